// From the sign-in click to the service's figures on screen: the program's frame as it is built
// (MyApp), the seeded fake service in the same process, the demo owner signing in through the sign-in
// page; the figures count as shown once the cards holding the service's numbers (not the placeholders
// the page shows while it waits) have been painted, not when the event loop next finds them in place
// (which would also count whatever else ran in the same turn after the paint). The baseline is the same
// service calls made one after another with a bare QNetworkAccessManager (sign-in, account status, branches,
// dashboard): what no client can go below. Every start, program and baseline alike, is a process of its own
// started cold; median of several, in ms. Then the program's phases: when each of its requests reached the
// service after the click, so that the time between the answer of one and the next request (and between the
// dashboard's answer and the figures shown) can be read. The offscreen platform unless the caller chose one.
// The fake service runs on a thread of its own, as a real service answers from elsewhere: it reads a
// request and sends its answer while the program's thread is busy, and a request's arrival is noted
// when the service reads it, not once the program's thread is free again.
//
//     bench_startup [runs]
//
// With QUORVANE_BENCH_CLICK set, each start prints the click's time on the monotonic clock to the
// standard error, to line a profile of one start (bench_startup --program) up with the click.
#include "bench_demo_start.h"
#include "bench_support.h"
#include "core/app_config.h"
#include "pages/account/login_screen.h"
#include "pages/home/dashboard_cards.h"
#include "shell/my_app.h"
#include "ui/kit/app_button.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

qint64 monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The seeded fake service on a thread of its own. It notes each request it reads: its path and the
// time in ms after `markStart` ("path@ms").
class ServiceThread {
public:
    explicit ServiceThread(bool requireIdempotencyKeys) {
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(
            &context_,
            [this, requireIdempotencyKeys] {
                service_ = std::make_unique<fake::FakeService>();
                service_->setRequireIdempotencyKeys(requireIdempotencyKeys);
                seeded_ = std::make_unique<fake::SeededService>(*service_);
                QObject::connect(service_.get(), &fake::FakeService::requestArrived, service_.get(),
                                 [this](int index) {
                                     const qint64 start = start_.load();
                                     if (start == 0)
                                         return;
                                     const double ms = double(monotonicNs() - start) / 1e6;
                                     const QMutexLocker lock(&mutex_);
                                     phases_ << service_->requests().at(index).path.toUtf8() + '@' +
                                                    QByteArray::number(ms, 'f', 1);
                                 });
                if (service_->listen())
                    origin_ = service_->origin();
            },
            Qt::BlockingQueuedConnection);
    }

    ~ServiceThread() {
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                seeded_.reset();
                service_.reset();
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    // Empty when the service could not listen.
    QString origin() const { return origin_; }
    void markStart() { start_ = monotonicNs(); }
    QByteArrayList phases() const {
        const QMutexLocker lock(&mutex_);
        return phases_;
    }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<fake::FakeService> service_;
    std::unique_ptr<fake::SeededService> seeded_;
    QString origin_;
    std::atomic<qint64> start_{0};
    mutable QMutex mutex_;
    QByteArrayList phases_;
};

// Notes when the cards of the demo owner's branch figures (in progress 7, ready 3) are first painted,
// in ms on `timer`.
class FiguresPainted : public QObject {
public:
    explicit FiguresPainted(const QElapsedTimer &timer) : timer_(timer) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FiguresPainted() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool done() const { return inProgress_ >= 0 && ready_ >= 0; }
    double ms() const { return std::max(inProgress_, ready_); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint)
            return false;
        if (const auto *card = dynamic_cast<const StatCard *>(watched)) {
            const double now = double(timer_.nsecsElapsed()) / 1e6;
            if (inProgress_ < 0 && card->value() == QStringLiteral("7"))
                inProgress_ = now;
            if (ready_ < 0 && card->value() == QStringLiteral("3"))
                ready_ = now;
        }
        return false;
    }

private:
    const QElapsedTimer &timer_;
    double inProgress_ = -1;
    double ready_ = -1;
};

// One fresh start: the frame up on the sign-in page, then the click timed until the figures show. The
// phases: when each request reached the service, in ms after the click ("path@ms" in `phases`).
double signInToFigures(ServiceThread &service, QByteArrayList &phases) {
    MyApp app;
    app.resize(1280, 720);
    app.show();
    LoginScreen *login = bench::typeDemoOwner(&app);
    if (!login)
        return -1;
    QElapsedTimer timer;
    FiguresPainted figures(timer);
    service.markStart();
    timer.start();
    if (qEnvironmentVariableIsSet("QUORVANE_BENCH_CLICK"))
        std::fprintf(stderr, "click at %lld ns\n", static_cast<long long>(monotonicNs()));
    QTest::mouseClick(login->signInButton(), Qt::LeftButton);
    if (!bench::waitFor([&] { return figures.done(); }))
        return -1;
    const double ms = figures.ms();
    // Only the requests that came before the figures showed.
    for (const QByteArray &phase : service.phases())
        if (phase.mid(phase.lastIndexOf('@') + 1).toDouble() <= ms)
            phases << phase;
    return ms;
}

// The same calls with nothing around them.
double bareCalls(const QString &origin) {
    QNetworkAccessManager manager;
    QElapsedTimer timer;
    timer.start();
    const auto call = [&](const QByteArray &method, const QString &path, const QByteArray &body,
                          const QByteArray &token) -> QByteArray {
        QNetworkRequest request(QUrl(origin + QStringLiteral("/api") + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
        bench::waitFor([&] { return reply->isFinished(); });
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return answer;
    };
    const QByteArray login = call("POST", QStringLiteral("/login"),
                                  R"({"username":")" + fake::SeededService::ownerPhone().toUtf8() +
                                      R"(","password":")" + fake::SeededService::demoPassword + R"("})",
                                  {});
    const QByteArray token =
        QJsonDocument::fromJson(login).object().value(QStringLiteral("access_token")).toString().toUtf8();
    call("GET", QStringLiteral("/account-status"), {}, token);
    call("GET", QStringLiteral("/branches"), {}, token);
    call("GET", QStringLiteral("/dashboard?branch_id=11"), {}, token);
    return double(timer.nsecsElapsed()) / 1e6;
}

// One start in this process: "--program" or "--bare". Prints the time in ms.
int oneStart(const QString &what) {
    bench::prepareFreshStart();
    const bool program = what == QStringLiteral("--program");
    // The bare sign-in carries no idempotency key.
    ServiceThread service(program);
    if (service.origin().isEmpty())
        return 1;
    double ms = -1;
    QByteArrayList phases;
    if (program) {
        AppConfig::overrideServiceBaseForTesting(service.origin());
        ms = signInToFigures(service, phases);
    } else {
        ms = bareCalls(service.origin());
    }
    std::printf("%.3f %s\n", ms, phases.join(' ').constData());
    return ms < 0 ? 1 : 0;
}

struct Start {
    double ms = -1;
    QByteArrayList phases;
};

// Starts this program again for one start and reads its time and phases.
Start coldStart(const QString &what) {
    const std::optional<QByteArray> printed = bench::runSelf(what);
    if (!printed)
        return {};
    QByteArrayList fields = printed->split(' ');
    Start start;
    start.ms = fields.takeFirst().toDouble();
    start.phases = fields;
    return start;
}

// The median time after the click at which each request reached the service, in the order of the
// medians (a path asked for twice counts as two requests: "path #2").
void printPhases(const std::vector<QByteArrayList> &runs, double figuresMs) {
    QMap<QByteArray, std::vector<double>> times;
    for (const QByteArrayList &phases : runs) {
        QMap<QByteArray, int> seen;
        for (const QByteArray &phase : phases) {
            const qsizetype at = phase.lastIndexOf('@');
            QByteArray path = phase.left(at);
            if (const int count = ++seen[path]; count > 1)
                path += " #" + QByteArray::number(count);
            times[path].push_back(phase.mid(at + 1).toDouble());
        }
    }
    std::vector<std::pair<double, QByteArray>> ordered;
    for (auto it = times.constBegin(); it != times.constEnd(); ++it)
        ordered.emplace_back(bench::median(it.value()), it.key());
    std::sort(ordered.begin(), ordered.end());
    std::printf("the program's phases: median ms after the click at which each request reached the "
                "service\n");
    for (const auto &[ms, path] : ordered)
        std::printf("  %8.1f  %s (%zu of %zu runs)\n", ms, path.constData(), times[path].size(), runs.size());
    std::printf("  %8.1f  the figures painted\n", figuresMs);
}

} // namespace

int main(int argc, char *argv[]) {
    bench::preferOffscreen();
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--")))
        return oneStart(args.at(1));
    const int runs = bench::countArgument(args, 1, 7);
    std::vector<double> program;
    std::vector<double> bare;
    std::vector<QByteArrayList> phases;
    for (int i = 0; i < runs; ++i) {
        const Start start = coldStart(QStringLiteral("--program"));
        program.push_back(start.ms);
        phases.push_back(start.phases);
        bare.push_back(coldStart(QStringLiteral("--bare")).ms);
    }
    if (std::find(program.begin(), program.end(), -1.0) != program.end())
        std::printf("a start did not show the figures\n");
    std::printf("sign-in click to the service's figures painted, %d cold starts each (ms)\n", runs);
    std::printf("%-10s %8s %8s %8s\n", "", "median", "p90", "max");
    std::printf("%-10s %8.1f %8.1f %8.1f\n", "program", bench::median(program),
                bench::percentile(program, 0.9), bench::percentile(program, 1));
    std::printf("%-10s %8.1f %8.1f %8.1f\n", "baseline", bench::median(bare), bench::percentile(bare, 0.9),
                bench::percentile(bare, 1));
    std::printf("baseline: the same service calls with a bare QNetworkAccessManager\n");
    std::printf("ratio %.2fx\n", bench::median(program) / bench::median(bare));
    printPhases(phases, bench::median(program));
    return 0;
}
