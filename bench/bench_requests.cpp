// One request on loopback: the program's HTTP layer (sendHttp, as every service call goes) beside a
// bare QNetworkAccessManager kept for the whole run, each sending the same small GET one after another
// to the fake service in this process; then the same for a POST with a JSON body. Wall time and CPU
// time of this process per request (median of several rounds), in ms.
//
//     bench_requests [requests per round] [rounds]
#include "bench_support.h"
#include "core/http_transport.h"
#include "fake_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QCoroTask>

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct PerRequest {
    double wall;
    double cpu;
};

PerRequest measure(int count, const std::function<void()> &one) {
    const double cpuStart = cpuMs();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        one();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6 / count, (cpuMs() - cpuStart) / count};
}

void waitUntil(const std::function<bool()> &done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QCoro::Task<> sendOne(HttpRequest request, bool *done) {
    try {
        co_await sendHttp(std::move(request));
    } catch (...) {
    }
    *done = true;
}

void programRequest(const QUrl &url, const QByteArray &method) {
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    if (method != "GET")
        request.body = QByteArray(R"({"amount":"10.00"})");
    bool done = false;
    const QCoro::Task<> task = sendOne(std::move(request), &done);
    waitUntil([&] { return done; });
}

void bareRequest(QNetworkAccessManager &manager, const QUrl &url, const QByteArray &method) {
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    QNetworkReply *reply = method == "GET"
                               ? manager.get(request)
                               : manager.sendCustomRequest(request, method, R"({"amount":"10.00"})");
    waitUntil([&] { return reply->isFinished(); });
    reply->readAll();
    reply->deleteLater();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = bench::countArgument(args, 1, 200);
    const int rounds = bench::countArgument(args, 2, 5);
    fake::FakeService service;
    service.listen();
    service.setRequireIdempotencyKeys(false); // the bare baseline's POST carries none
    service.on("GET", "/ping", fake::Response::json(200, fake::Json{{"ok", true}}));
    service.on("POST", "/ping", fake::Response::json(200, fake::Json{{"ok", true}}));
    const QUrl url(service.origin() + QStringLiteral("/api/ping"));
    QNetworkAccessManager manager;

    std::printf("%-6s %14s %14s %14s %14s\n", "", "ours wall ms", "ours cpu ms", "bare wall ms",
                "bare cpu ms");
    for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
        std::vector<double> oursWall, oursCpu, bareWall, bareCpu;
        for (int round = 0; round < rounds + 1; ++round) {
            const PerRequest ours = measure(count, [&] { programRequest(url, method); });
            const PerRequest bare = measure(count, [&] { bareRequest(manager, url, method); });
            if (round == 0)
                continue; // warm-up
            oursWall.push_back(ours.wall);
            oursCpu.push_back(ours.cpu);
            bareWall.push_back(bare.wall);
            bareCpu.push_back(bare.cpu);
        }
        std::printf("%-6s %14.3f %14.3f %14.3f %14.3f\n", method.constData(), bench::median(oursWall),
                    bench::median(oursCpu), bench::median(bareWall), bench::median(bareCpu));
    }
    return 0;
}
