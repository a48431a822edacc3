// Memory at the home page with the promotion carousel in view: a cold process builds the program's
// frame (MyApp) and talks to the seeded fake service, which runs in a process of its own (the build's
// fake_service, started once by this benchmark: none of its memory is counted), the demo owner signs in
// through the sign-in page, the service's figures show, the home scrolls the carousel into view and the
// pictures it shows are drawn; after a short settling time the process reads its resident memory
// (VmRSS). The baseline is a cold process showing a minimal QMainWindow of the same size. The processes
// of the three kinds in turns; median of several cold processes each, in MB. The offscreen platform
// unless the caller chose one.
//
//     bench_home_memory [runs]
//     bench_home_memory --program | --program-hidden SERVICE | --baseline   (one process; prints its
//                                                                           figures; SERVICE: its origin)
//
// "--program-hidden" does the same as "--program" but hides the carousel before it comes into view:
// the difference between the two is what the carousel costs.
#include "bench_demo_start.h"
#include "bench_support.h"
#include "core/app_config.h"
#include "pages/account/login_screen.h"
#include "pages/home/dashboard_page.h"
#include "shell/my_app.h"
#include "ui/kit/app_button.h"
#include "ui/market/market_promo_carousel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QMap>
#include <QProcess>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int settleMs = 1500;

void runEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The process's memory from /proc/self/status, in kB: resident, of it anonymous and file-backed; and
// the shared objects it has mapped.
struct Memory {
    double rss = -1;
    double anon = -1;
    double file = -1;
    double libraries = -1;
};

// The shared objects mapped into this process (with QUORVANE_BENCH_LIBRARIES set, their names go to
// the standard error with the resident memory of each in kB, to compare the program's with the
// baseline's; with QUORVANE_BENCH_FILES set too, every file mapped, the program itself and the fonts
// among them).
int sharedObjects() {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QMap<QByteArray, qint64> resident; // kB per shared object
    QByteArray current;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (line.startsWith("Rss:")) {
            if (!current.isEmpty())
                resident[current] += line.mid(4).trimmed().split(' ').value(0).toLongLong();
            continue;
        }
        // A mapping's first line: its range, its rights, ..., and the file mapped, if any.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5 || !fields.at(0).contains('-') || fields.at(0).endsWith(':'))
            continue;
        const qsizetype slash = line.indexOf('/');
        current = slash >= 0 && (line.contains(".so") || qEnvironmentVariableIsSet("QUORVANE_BENCH_FILES"))
                      ? line.mid(slash)
                      : QByteArray();
        if (!current.isEmpty())
            resident.insert(current, resident.value(current));
    }
    if (qEnvironmentVariableIsSet("QUORVANE_BENCH_LIBRARIES"))
        for (auto it = resident.constBegin(); it != resident.constEnd(); ++it)
            std::fprintf(stderr, "%8lld %s\n", static_cast<long long>(it.value()), it.key().constData());
    return static_cast<int>(resident.size());
}

Memory readMemory() {
    Memory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        const double kb = parts.at(1).toDouble();
        if (parts.at(0) == "VmRSS:")
            memory.rss = kb;
        else if (parts.at(0) == "RssAnon:")
            memory.anon = kb;
        else if (parts.at(0) == "RssFile:")
            memory.file = kb;
    }
    return memory;
}

// The carousel's shown picture and its neighbours are no longer waiting for their decoding.
bool shownPicturesDecoded(const MarketPromoCarousel *carousel) {
    const int count = static_cast<int>(carousel->params().images.size());
    for (int i = carousel->currentIndex() - 1; i <= carousel->currentIndex() + 1; ++i)
        if (i >= 0 && i < count && carousel->pictureState(i) == MarketPromoCarousel::PictureState::pending)
            return false;
    return true;
}

bool failed(const char *why) {
    std::fprintf(stderr, "%s\n", why);
    return false;
}

// The program: signed in, figures shown, the carousel scrolled into view (or hidden), settled.
bool programAtHome(bool carouselHidden, const QString &service) {
    bench::prepareFreshStart();
    AppConfig::overrideServiceBaseForTesting(service);

    MyApp app;
    app.resize(1280, 720);
    app.show();
    LoginScreen *login = bench::typeDemoOwner(&app);
    if (!login)
        return failed("no sign-in page");
    QTest::mouseClick(login->signInButton(), Qt::LeftButton);
    if (!bench::waitFor([&] { return bench::demoFiguresShown(&app); }))
        return failed("the figures did not show");

    DashboardPage *home = bench::shownPage<DashboardPage>(&app);
    MarketPromoCarousel *carousel = home ? home->findChild<MarketPromoCarousel *>() : nullptr;
    if (!carousel)
        return failed("no carousel");
    if (carouselHidden) {
        carousel->hide();
        runEventsFor(settleMs);
    } else {
        // The page may still grow as its parts are laid out: scrolled again until the carousel stays.
        const auto shown = [&] {
            home->scrollArea()->ensureWidgetVisible(carousel, 0, 0);
            return carousel->isInView() && shownPicturesDecoded(carousel);
        };
        if (!bench::waitFor(shown))
            return failed("the carousel's pictures did not show");
        runEventsFor(settleMs);
        if (!shown())
            return failed("the carousel left the view");
    }
    const Memory memory = readMemory();
    std::printf("%.0f %.0f %.0f %d\n", memory.rss, memory.anon, memory.file, sharedObjects());
    return memory.rss > 0;
}

// The baseline: a minimal main window of the same size, shown and settled.
bool minimalWindow() {
    QMainWindow window;
    window.resize(1280, 720);
    window.show();
    runEventsFor(settleMs);
    const Memory memory = readMemory();
    std::printf("%.0f %.0f %.0f %d\n", memory.rss, memory.anon, memory.file, sharedObjects());
    return memory.rss > 0;
}

// Starts this program again as one cold process and reads its figures (kB).
Memory coldProcess(const QString &what, const QString &service) {
    const std::optional<QByteArray> printed = bench::runSelf(what, {service});
    const QList<QByteArray> parts = printed ? printed->split(' ') : QList<QByteArray>();
    if (parts.size() != 4)
        return {};
    return {parts.at(0).toDouble(), parts.at(1).toDouble(), parts.at(2).toDouble(), parts.at(3).toDouble()};
}

struct Figures {
    std::vector<double> rss, anon, file, libraries;
    bool failed = false;
    void add(const Memory &m) {
        failed = failed || m.rss < 0;
        rss.push_back(m.rss / 1024);
        anon.push_back(m.anon / 1024);
        file.push_back(m.file / 1024);
        libraries.push_back(m.libraries);
    }
};

void printRow(const char *name, const Figures &f) {
    std::printf("%-16s %8.1f %8.1f %8.1f %8.0f\n", name, bench::median(f.rss), bench::median(f.anon),
                bench::median(f.file), bench::median(f.libraries));
}

} // namespace

int main(int argc, char *argv[]) {
    bench::preferOffscreen();
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--"))) {
        const QString what = args.at(1);
        bool ok = false;
        if (what == QStringLiteral("--program"))
            ok = programAtHome(false, args.value(2));
        else if (what == QStringLiteral("--program-hidden"))
            ok = programAtHome(true, args.value(2));
        else if (what == QStringLiteral("--baseline"))
            ok = minimalWindow();
        return ok ? 0 : 1;
    }
    const int runs = bench::countArgument(args, 1, 5);
    // The seeded fake service in a process of its own, on a free port; its origin from what it prints.
    QProcess fakeService;
    fakeService.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fakeService.start(QString::fromUtf8(QUORVANE_FAKE_SERVICE),
                      {QStringLiteral("--port"), QStringLiteral("0")});
    QString service;
    if (fakeService.waitForStarted() && fakeService.waitForReadyRead(20000)) {
        const QString line = QString::fromUtf8(fakeService.readLine()).trimmed();
        const qsizetype at = line.indexOf(QStringLiteral("http://"));
        if (at >= 0 && line.endsWith(QStringLiteral("/api")))
            service = line.mid(at, line.size() - at - 4);
    }
    if (service.isEmpty()) {
        std::fprintf(stderr, "the fake service (%s) did not start\n", QUORVANE_FAKE_SERVICE);
        return 1;
    }
    Figures program, hidden, baseline;
    for (int i = 0; i < runs; ++i) {
        program.add(coldProcess(QStringLiteral("--program"), service));
        hidden.add(coldProcess(QStringLiteral("--program-hidden"), service));
        baseline.add(coldProcess(QStringLiteral("--baseline"), QString()));
    }
    fakeService.terminate();
    fakeService.waitForFinished(5000);
    if (program.failed || hidden.failed || baseline.failed)
        std::printf("a process did not reach its measuring point\n");
    std::printf("resident memory at the home page, carousel in view; median of %d cold processes (MB)\n",
                runs);
    std::printf("%-16s %8s %8s %8s %8s\n", "", "VmRSS", "anon", "file", "objects");
    printRow("program", program);
    printRow("carousel hidden", hidden);
    printRow("baseline", baseline);
    std::printf("baseline: a minimal QMainWindow of the same size; carousel hidden: the program with the "
                "carousel hidden before it came into view\n");
    std::printf("ratio %.2fx (goal 2.0x or less)\n",
                bench::median(program.rss) / bench::median(baseline.rss));
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("load average: %s\n", loadavg.readAll().trimmed().constData());
    return 0;
}
