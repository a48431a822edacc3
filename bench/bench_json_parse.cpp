// Reading replies: the program's parse (ordered keys with a hash index, value and depth limits) beside
// a plain nlohmann::json parse (std::map objects) of the same text, for wide objects and long lists;
// then how long the interface thread's event loop waits while a large reply is read the way the
// client reads it (a 1 ms timer's longest gap, wall clock). Parse figures: median of several runs
// of the thread's processor time, in ms, freeing the value included.
//
//     bench_json_parse [runs]
#include "bench_support.h"
#include "core/json.h"
#include "core/json_reply.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

namespace {

QByteArray wideObject(int keys) {
    QByteArray text = "{";
    for (int i = 0; i < keys; ++i)
        text += (i ? ",\"key_" : "\"key_") + QByteArray::number(i) + "\":" + QByteArray::number(i % 1000);
    return text + "}";
}

// Small values of every kind in turn: numbers, decimals, short texts, booleans, nulls.
QByteArray smallValues(int count) {
    static const char *const kinds[] = {"7", "12.5", "\"ab\"", "true", "null"};
    QByteArray text;
    text.reserve(count * 5);
    text += '[';
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ',';
        text += kinds[i % 5];
    }
    return text + ']';
}

// The calling thread's processor time: on a shared machine the wall clock also counts the time other
// programs held the processor, which swamps a comparison of two parses.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

template <typename Parse>
double medianParse(const QByteArray &text, int runs, Parse parse) {
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        const double start = threadCpuMs();
        parse(text);
        samples.push_back(threadCpuMs() - start);
    }
    return bench::median(samples);
}

// The longest the event loop went without running a 1 ms timer while `work` ran to its end.
struct LoopProbe {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;

    LoopProbe() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }
    void start() {
        longest = 0;
        clock.start();
        last = 0;
        timer.start();
    }
    double stopMs() {
        timer.stop();
        longest = std::max(longest, clock.nsecsElapsed() - last);
        return static_cast<double>(longest) / 1e6;
    }
};

QCoro::Task<std::optional<Json>> readLikeTheClient(QByteArray text) {
    co_return co_await json::parseInBackground(std::move(text));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = bench::countArgument(app.arguments(), 1, 7);

    struct Case {
        const char *name;
        QByteArray text;
    };
    std::vector<Case> cases;
    cases.push_back({"object, 10k keys", wideObject(10000)});
    cases.push_back({"object, 40k keys", wideObject(40000)});
    cases.push_back({"object, 160k keys", wideObject(160000)});
    cases.push_back({"list, 1M small values", smallValues(1000000)});

    std::printf("%-24s %9s %12s %14s %7s\n", "text", "size KB", "program ms", "nlohmann ms", "ratio");
    bool within = true;
    for (const Case &c : cases) {
        // Above the program's value limit too: the parse itself must stay linear.
        const double ours = medianParse(c.text, runs, [](const QByteArray &text) {
            const std::optional<Json> value = json::parse(text, 4 * json::maxValues);
            if (!value)
                std::abort();
        });
        const double plain = medianParse(c.text, runs, [](const QByteArray &text) {
            const nlohmann::json value = nlohmann::json::parse(text.constBegin(), text.constEnd());
        });
        const double ratio = ours / plain;
        within = within && ratio <= 2.0;
        const auto kilobytes = static_cast<long long>(c.text.size() / 1024);
        std::printf("%-24s %9lld %12.1f %14.1f %6.2fx\n", c.name, kilobytes,
                    ours, plain, ratio);
    }
    // The former reader, a key scan per key, for scale (larger sizes take seconds to minutes).
    const double ordered = medianParse(cases[0].text, 1, [](const QByteArray &text) {
        const auto value = nlohmann::ordered_json::parse(text.constBegin(), text.constEnd());
    });
    std::printf("%-24s %9s %12s %14.1f   (nlohmann::ordered_json, the former reader)\n", "object, 10k keys",
                "", "", ordered);
    std::printf("every size within 2x of the plain parse: %s\n\n", within ? "yes" : "NO");

    std::printf("%-24s %16s %16s %14s %14s\n", "interface thread", "on the thread ms", "client read ms",
                "freeing it ms", "(processor ms)");
    LoopProbe probe;
    bool responsive = true;
    // The largest object above, and a list at the program's value limit (a larger reply is refused).
    const Case atLimit{"list, at the value limit", smallValues(static_cast<int>(json::maxValues - 1))};
    for (const Case &c : {cases[2], atLimit}) {
        // Baseline: the same parse on the interface thread blocks it throughout.
        const double blocked = bench::timeMs([&] { const std::optional<Json> value = json::parse(c.text); });

        // As the client reads a reply: parsed on a worker, moved back, read and then dropped here.
        std::vector<double> gaps;
        std::vector<double> frees;
        std::vector<double> freeCpu;
        for (int run = 0; run < runs; ++run) {
            probe.start();
            std::optional<Json> value = QCoro::waitFor(readLikeTheClient(c.text));
            gaps.push_back(probe.stopMs());
            if (!value)
                std::abort();
            const double cpuStart = threadCpuMs();
            frees.push_back(bench::timeMs([&] { value.reset(); }));
            freeCpu.push_back(threadCpuMs() - cpuStart);
        }
        const double gap = *std::max_element(gaps.begin(), gaps.end());
        const double freed = *std::max_element(frees.begin(), frees.end());
        responsive = responsive && gap <= 50 && freed <= 50;
        std::printf("%-24s %16.1f %16.1f %14.1f %14.1f\n", c.name, blocked, gap, freed,
                    *std::max_element(freeCpu.begin(), freeCpu.end()));
    }
    std::printf("longest wait of the interface thread on a client read (worst of %d) within 50 ms: %s\n",
                runs,
                responsive ? "yes" : "NO");
    return 0;
}
