#pragma once

// What the benchmarks of the customer's pages share: the test frame of app_fixture.h (the program's
// holders wired to the seeded fake service in this process, the theme holder at the frame's root, so
// that every text looks its language up as the program's pages do) signed in as the demo customer, a
// page pushed on its navigator and timed through its real loads: the request, the reply parsed off the
// interface thread, the holder, the page's record model, the rows laid out and painted. Beside it the
// plain side of bench_report_pages.h: the bare request, a bare parse and a plain QListView of uniform
// rows over the rows' titles, laid out and painted. Each run times one pair, the two sides in turns
// (the side that goes first alternates), after a warm-up of each.

#include "app_fixture.h"
#include "bench_report_pages.h"

#include <QAbstractScrollArea>

#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// The demo customer signed in in a test frame of `size`.
class CustomerFrame {
public:
    explicit CustomerFrame(QSize size = {480, 900}) : fx(size) {}

    bool start() { return fx.signIn(fake::SeededService::customerPhone()) && fx.show(); }
    QString token() const { return fx.auth->token().value_or(QString()); }

    testing::AppFixture fx;
};

// How a page side is driven: `load` opens the page (or asks for its first rows) and waits until they
// show; `reload` asks for them again and waits until the new rows show; `view` is the list scrolled
// after them; `close` (untimed) ends the run. Each returns false when it failed.
struct CustomerPageSide {
    std::function<bool()> load;
    std::function<bool()> reload;
    std::function<QAbstractScrollArea *()> view;
    std::function<void()> close;
};

// `runs` pairs after one warm-up pair: the page's load, reload and scroll step, and the plain side's,
// in turns. False when a side failed.
inline bool measurePairs(int runs, const CustomerPageSide &page, PlainReport &plain, PageFigures &ours,
                         PageFigures &base) {
    for (int run = 0; run <= runs; ++run) {
        const bool kept = run > 0;
        const auto pageRun = [&] {
            bool loaded = false;
            const double load = timeMs([&] { loaded = page.load(); });
            bool reloaded = false;
            const double reload = timeMs([&] { reloaded = loaded && page.reload(); });
            if (!reloaded)
                return false;
            const double scroll = scrollStepMs(page.view());
            page.close();
            if (kept) {
                ours.load.push_back(load);
                ours.reload.push_back(reload);
                ours.scroll.push_back(scroll);
            }
            return true;
        };
        const auto plainRun = [&] {
            plain.clear();
            bool loaded = false;
            const double load = timeMs([&] { loaded = plain.load(); });
            const double reload = timeMs([&] { loaded = loaded && plain.load(); });
            if (!loaded)
                return false;
            const double scroll = scrollStepMs(plain.view());
            if (kept) {
                base.load.push_back(load);
                base.reload.push_back(reload);
                base.scroll.push_back(scroll);
            }
            return true;
        };
        const bool pageFirst = run % 2 == 0;
        if (!(pageFirst ? pageRun() && plainRun() : plainRun() && pageRun()))
            return false;
    }
    return true;
}

// The median of each figure on both sides, their ratio and the lowest and highest ratio of a run's pair.
inline void printPairs(const char *name, int rows, int runs, const PageFigures &ours,
                       const PageFigures &plain) {
    std::printf("%s, %d rows, median of %d pairs in ms; the ratio of each run's pair, lowest and highest\n",
                name, rows, runs);
    std::printf("%-24s %10s %10s %8s %17s\n", "", "page", "plain", "ratio", "runs' ratios");
    const auto line = [](const char *what, const std::vector<double> &a, const std::vector<double> &b) {
        std::vector<double> ratios;
        for (std::size_t run = 0; run < a.size() && run < b.size(); ++run)
            ratios.push_back(b[run] > 0 ? a[run] / b[run] : 0.0);
        const double page = median(a);
        const double base = median(b);
        std::printf("%-24s %10.2f %10.2f %7.2fx %7.2fx-%6.2fx (median of ratios %.2fx)\n", what, page, base,
                    base > 0 ? page / base : 0.0, percentile(ratios, 0), percentile(ratios, 1),
                    median(ratios));
    };
    line("load", ours.load, plain.load);
    line("reload", ours.reload, plain.reload);
    line("scroll step and paint", ours.scroll, plain.scroll);
}

// The load average of the machine over the last minute, as the figures' context.
inline void printLoad() {
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("load average: %s\n", loadavg.readAll().trimmed().constData());
}

} // namespace bench
