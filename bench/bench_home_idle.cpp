// The processor time the program spends while nothing happens at the home page with the promotion
// carousel in view: a cold process builds the program's frame (MyApp) beside the seeded fake service in
// the same process (bench_report_pages.h), the demo owner signs in, the service's figures show, the home
// scrolls the carousel into view and, once a turn of the carousel has ended, the process sleeps in its
// event loop for a whole span (a minute unless given: the carousel turns every 5 s, so the span holds
// its turns, about one per 5 s) and reads the processor time it used (user and system), the carousel's
// turns and what the event loop delivered in that span (paints, timer events by the receiver's class).
// The baseline is a cold process showing a minimal QMainWindow of the same size for the same span. Median
// of several cold processes each, in per cent of one core.
//
//     bench_home_idle [runs] [seconds]
//     bench_home_idle --program | --baseline [ms]   (one process; prints its figures)
#include "bench_report_pages.h"
#include "pages/home/dashboard_page.h"
#include "ui/market/market_promo_carousel.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QMap>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

// A whole minute: twelve of the carousel's turns.
constexpr int defaultIdleMs = 60000;
int idleMs = defaultIdleMs;

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// What the event loop delivers while it is counted: paints, and timer events by the receiver's class.
class EventCounter : public QObject {
public:
    int paints = 0;
    QMap<QByteArray, int> timers;
    bool counting = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (counting) {
            if (event->type() == QEvent::Paint)
                ++paints;
            else if (event->type() == QEvent::Timer)
                ++timers[watched->metaObject()->className()];
        }
        return false;
    }
};

// Sleeps in the event loop for `ms` (no polling) and returns the processor time used, in ms.
double idleSpan(EventCounter &counter, int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    counter.counting = true;
    const double before = processCpuMs();
    loop.exec();
    const double used = processCpuMs() - before;
    counter.counting = false;
    return used;
}

void printSpan(double usedMs, const EventCounter &counter, int turns) {
    // The first two figures are read by the parent (the share, the turns); the rest tells a reader what ran.
    std::printf("%.3f %d %d", usedMs / idleMs * 100, turns, counter.paints);
    for (auto it = counter.timers.constBegin(); it != counter.timers.constEnd(); ++it)
        std::printf(" %s=%d", it.key().constData(), it.value());
    std::printf("\n");
}

bool failed(const char *why) {
    std::fprintf(stderr, "%s\n", why);
    return false;
}

bool programAtHome() {
    bench::SignedInProgram program;
    if (!program.start({1280, 720}))
        return failed("the demo owner did not reach the home's figures");
    DashboardPage *home = bench::shownPage<DashboardPage>(program.app());
    MarketPromoCarousel *carousel = home ? home->findChild<MarketPromoCarousel *>() : nullptr;
    if (!carousel)
        return failed("no carousel");
    if (!bench::waitFor([&] {
            home->scrollArea()->ensureWidgetVisible(carousel, 0, 0);
            return carousel->isInView() && carousel->isTimerRunning();
        }))
        return failed("the carousel did not come into view");
    // Right after a turn has ended: the next one is a whole interval away. Sections of the home that
    // arrive after its figures can push the carousel out of the view again, which stops its timer, so
    // it is kept in view until it has turned.
    const int first = carousel->currentIndex();
    if (!bench::waitFor(
            [&] {
                home->scrollArea()->ensureWidgetVisible(carousel, 0, 0);
                return carousel->currentIndex() != first && !carousel->isAnimating();
            },
            15000))
        return failed("the carousel did not turn");
    EventCounter counter;
    qApp->installEventFilter(&counter);
    // A turn is a tick of the carousel's timer (its index changes several times in one turn: each page
    // passed on the way back to the first).
    int turns = 0;
    QObject::connect(carousel->timer(), &QTimer::timeout, carousel, [&turns] { ++turns; });
    const double used = idleSpan(counter, idleMs);
    if (!carousel->isInView())
        return failed("the carousel left the view");
    printSpan(used, counter, turns);
    return true;
}

bool minimalWindow() {
    QMainWindow window;
    window.resize(1280, 720);
    window.show();
    bench::waitFor([] { return false; }, 1000);
    EventCounter counter;
    qApp->installEventFilter(&counter);
    printSpan(idleSpan(counter, idleMs), counter, 0);
    return true;
}

std::optional<double> coldProcess(const QString &what, QByteArray &printed) {
    const std::optional<QByteArray> out = bench::runSelf(what, {QString::number(idleMs)});
    if (!out)
        return std::nullopt;
    printed = *out;
    bool ok = false;
    const double share = out->split(' ').value(0).toDouble(&ok);
    return ok ? std::optional<double>(share) : std::nullopt;
}

} // namespace

int main(int argc, char *argv[]) {
    bench::preferOffscreen();
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--"))) {
        const QString what = args.at(1);
        idleMs = bench::countArgument(args, 2, defaultIdleMs);
        if (what == QStringLiteral("--program"))
            return programAtHome() ? 0 : 1;
        if (what == QStringLiteral("--baseline"))
            return minimalWindow() ? 0 : 1;
        return 1;
    }
    const int runs = bench::countArgument(args, 1, 5);
    idleMs = bench::countArgument(args, 2, defaultIdleMs / 1000) * 1000;
    std::vector<double> program, baseline, turns;
    QByteArray lastProgram, lastBaseline;
    for (int i = 0; i < runs; ++i) {
        if (const std::optional<double> share = coldProcess(QStringLiteral("--program"), lastProgram)) {
            program.push_back(*share);
            turns.push_back(lastProgram.split(' ').value(1).toDouble());
        }
        if (const std::optional<double> share = coldProcess(QStringLiteral("--baseline"), lastBaseline))
            baseline.push_back(*share);
    }
    if (program.size() != static_cast<size_t>(runs) || baseline.size() != static_cast<size_t>(runs))
        std::printf("a process did not reach its measuring point\n");
    std::printf("processor time over %d ms at the home with the carousel in view, its turns counted; "
                "median of %d cold processes (%% of one core)\n",
                idleMs, runs);
    std::printf("carousel turns in the span: median %.0f, fewest %.0f, most %.0f (one per %d ms expected)\n",
                bench::median(turns), bench::percentile(turns, 0), bench::percentile(turns, 1),
                MarketPromoCarousel::intervalMs);
    std::printf("%-10s %8.2f   last run: %s\n", "program", bench::median(program), lastProgram.constData());
    std::printf("%-10s %8.2f   last run: %s\n", "baseline", bench::median(baseline),
                lastBaseline.constData());
    std::printf("(last run: the share, the turns, the paints, then the timer events by receiver's class; "
                "goal 0.3 %% or less)\n");
    return 0;
}
