// From the start of a process to its first painted frame: the real program as a user starts it (the
// host quorvane_app, which loads data/app.so and builds the frame) beside a minimal Qt Widgets program
// that shows an empty QMainWindow of the same size (this program run again with --window). Every start
// is a cold process of its own; the two are started in turn. A process reports its first frame on
// stdout ("first-frame <ns> cpu <ns>": the monotonic clock, and the processor time it has used) once
// the frame is painted and then quits; the time counted is from just before the process is started to
// that moment. Median and 90th percentile of the runs, in ms; the ratio of the medians and the median
// of the ratios of each start to the baseline start after it. The processor time to the first frame
// is given beside, as it moves less than the wall time on a busy machine. The median is the headline;
// the lower quartile and the fastest start of each side, and their ratios, are printed after it: a
// start on a shared machine is only ever delayed by the others' work, never sped up, so the fastest
// starts are the ones it disturbed least. The offscreen platform when there is no display and the
// caller chose none.
//
//     bench_first_frame [runs] [host program]
#include "bench_support.h"
#include "first_frame_probe.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

long long monotonicNs() {
    return static_cast<long long>(
        std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count());
}

int runMinimalWindow(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.setGeometry(10, 10, 1280, 720);
    FirstFrameProbe probe(&window);
    application.installEventFilter(&probe);
    window.show();
    return application.exec();
}

struct FirstFrame {
    double wallMs = 0; // from just before the process starts to its first painted frame
    double cpuMs = 0;  // the processor time the process used until then
};

// One cold start.
std::optional<FirstFrame> startToFirstFrame(const QString &program, const QStringList &arguments,
                                            const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const long long started = monotonicNs();
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    const QByteArray output = process.readAllStandardOutput();
    const qsizetype at = output.indexOf("first-frame ");
    if (at < 0) {
        std::fprintf(stderr, "%s reported no frame: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    const qsizetype end = output.indexOf('\n', at);
    const QList<QByteArray> fields = output.mid(at, end < 0 ? -1 : end - at).simplified().split(' ');
    if (fields.size() < 4 || fields.at(2) != "cpu")
        return std::nullopt;
    return FirstFrame{static_cast<double>(fields.at(1).toLongLong() - started) / 1e6,
                      static_cast<double>(fields.at(3).toLongLong()) / 1e6};
}

double percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const double rank = std::ceil(fraction * static_cast<double>(samples.size()));
    const auto index = static_cast<std::size_t>(rank) - 1;
    return samples[std::min(index, samples.size() - 1)];
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0)
        return runMinimalWindow(argc, argv);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int runs = bench::countArgument(args, 1, 15);
    const QString host =
        args.size() > 2
            ? args.at(2)
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../quorvane_app"));
    const QString self = QCoreApplication::applicationFilePath();

    // The host keeps its preferences and caches under the user's folders: a private home for the runs.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QUORVANE_EXIT_ON_FIRST_FRAME"), QStringLiteral("1"));

    std::printf("start -> first painted frame, %d cold starts each, platform %s\n", runs,
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "default"
                                                               : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("program: %s\n", qPrintable(QFileInfo(host).absoluteFilePath()));

    // One start of each first, not counted: the folders are made and the files are in the page cache,
    // as on a user's machine that has run the program before.
    if (!startToFirstFrame(host, {}, environment) ||
        !startToFirstFrame(self, {QStringLiteral("--window")}, environment))
        return 1;
    std::vector<double> program, minimal, programCpu, minimalCpu;
    for (int run = 0; run < runs; ++run) {
        const auto programStart = startToFirstFrame(host, {}, environment);
        const auto minimalStart = startToFirstFrame(self, {QStringLiteral("--window")}, environment);
        if (!programStart || !minimalStart)
            return 1;
        program.push_back(programStart->wallMs);
        minimal.push_back(minimalStart->wallMs);
        programCpu.push_back(programStart->cpuMs);
        minimalCpu.push_back(minimalStart->cpuMs);
    }

    std::printf("%-28s %26s %26s\n", "", "wall time", "processor time");
    const auto line = [](const char *name, const std::vector<double> &wall, const std::vector<double> &cpu) {
        std::printf("%-28s median %6.1f  p90 %6.1f ms  median %6.1f  p90 %6.1f ms\n", name,
                    bench::median(wall), percentile(wall, 0.9), bench::median(cpu), percentile(cpu, 0.9));
    };
    line("program (quorvane_app)", program, programCpu);
    line("baseline (minimal window)", minimal, minimalCpu);
    // Each program start beside the baseline start right after it: a machine whose speed drifts
    // during the run (a shared host) moves both halves of a pair alike.
    const auto pairs = [](const std::vector<double> &a, const std::vector<double> &b) {
        std::vector<double> ratios;
        for (std::size_t run = 0; run < a.size(); ++run)
            ratios.push_back(a[run] / b[run]);
        return bench::median(ratios);
    };
    std::printf("ratio (median)               %25.2fx %25.2fx\n",
                bench::median(program) / bench::median(minimal),
                bench::median(programCpu) / bench::median(minimalCpu));
    std::printf("ratio (median of pairs)      %25.2fx %25.2fx\n", pairs(program, minimal),
                pairs(programCpu, minimalCpu));

    // Less sensitive to a loaded machine: the lower quartile and the minimum of each side.
    const auto fastest = [](const std::vector<double> &samples) {
        return *std::min_element(samples.begin(), samples.end());
    };
    std::printf("%-28s %26s %26s\n", "fastest starts", "wall time", "processor time");
    const auto lowLine = [&](const char *name, const std::vector<double> &wall,
                             const std::vector<double> &cpu) {
        std::printf("%-28s    q25 %6.1f  min %6.1f ms     q25 %6.1f  min %6.1f ms\n", name,
                    percentile(wall, 0.25), fastest(wall), percentile(cpu, 0.25), fastest(cpu));
    };
    lowLine("program (quorvane_app)", program, programCpu);
    lowLine("baseline (minimal window)", minimal, minimalCpu);
    std::printf("ratio (lower quartile)       %25.2fx %25.2fx\n",
                percentile(program, 0.25) / percentile(minimal, 0.25),
                percentile(programCpu, 0.25) / percentile(minimalCpu, 0.25));
    std::printf("ratio (minimum)              %25.2fx %25.2fx\n", fastest(program) / fastest(minimal),
                fastest(programCpu) / fastest(minimalCpu));
    return 0;
}
