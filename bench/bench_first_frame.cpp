// From the start of a process to its first painted frame: the real program as a user starts it (the
// host quorvane_app, which loads data/app.so and builds the frame) beside a minimal Qt Widgets program
// that shows an empty QMainWindow of the same size (this program run again with --window). Every start
// is a cold process of its own; the two are started in turn. A process reports its first frame on
// stdout ("first-frame <ns>", the monotonic clock) once the frame is painted and then quits; the time
// counted is from just before the process is started to that moment. Median and 90th percentile of
// the runs, in ms; the ratio of the medians and the median of the ratios of each start to the
// baseline start after it. The offscreen platform when there is no display and the caller chose none.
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

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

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

// One cold start: the time in ms from just before the process starts to its first painted frame.
std::optional<double> startToFirstFrame(const QString &program, const QStringList &arguments,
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
    const long long painted = output.mid(at + 12, end < 0 ? -1 : end - at - 12).trimmed().toLongLong();
    return static_cast<double>(painted - started) / 1e6;
}

double percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size()))) - 1;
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
    const QString host = args.size() > 2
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
    if (!startToFirstFrame(host, {}, environment) || !startToFirstFrame(self, {QStringLiteral("--window")}, environment))
        return 1;
    std::vector<double> program;
    std::vector<double> minimal;
    for (int run = 0; run < runs; ++run) {
        const auto programMs = startToFirstFrame(host, {}, environment);
        const auto minimalMs = startToFirstFrame(self, {QStringLiteral("--window")}, environment);
        if (!programMs || !minimalMs)
            return 1;
        program.push_back(*programMs);
        minimal.push_back(*minimalMs);
    }

    const double programMedian = bench::median(program);
    const double minimalMedian = bench::median(minimal);
    std::printf("%-28s median %7.1f ms   p90 %7.1f ms\n", "program (quorvane_app)", programMedian,
                percentile(program, 0.9));
    std::printf("%-28s median %7.1f ms   p90 %7.1f ms\n", "baseline (minimal window)", minimalMedian,
                percentile(minimal, 0.9));
    std::printf("ratio (median)               %.2fx\n", programMedian / minimalMedian);
    // Each program start beside the baseline start right after it: a machine whose speed drifts
    // during the run (a shared host) moves both halves of a pair alike.
    std::vector<double> pairs;
    for (std::size_t run = 0; run < program.size(); ++run)
        pairs.push_back(program[run] / minimal[run]);
    std::printf("ratio (median of pairs)      %.2fx\n", bench::median(pairs));
    return 0;
}
