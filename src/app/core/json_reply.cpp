#include "core/json_reply.h"

#include "core/async_wait.h"
#include "core/json.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <utility>

namespace json {

namespace {

// The one thread that parses large replies and frees them. A value's many small parts come from the
// memory pool of the thread that builds them, and go back to it when freed: on one thread the next
// reply is built in the memory the last one gave back. Spread over the threads of the global pool,
// each parse grew a pool that had been given back to the system, and paid for every page again (a
// reply of 10,000 rows took four times as long as on a thread whose memory is in use).
// Made on the interface thread, with the application (and again with a new one).
QThreadPool *jsonThread() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1); // kept for the life of the application, with its memory
    }
    return pool;
}

} // namespace

QCoro::Task<std::optional<Json>> parseInBackground(QByteArray text) {
    if (text.size() <= inlineParseBytes)
        co_return parse(text);
    // Awaiting the future itself would copy its result on this thread; the watcher says when it is
    // ready and takeResult() moves it out.
    QFuture<std::optional<Json>> work =
        QtConcurrent::run(jsonThread(), [text = std::move(text)] { return parse(text); });
    QFutureWatcher<std::optional<Json>> watcher;
    Latch latch;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &latch, [&latch] { latch.fire(); });
    watcher.setFuture(work);
    if (work.isFinished())
        latch.fire();
    co_await latch.wait();
    co_return work.takeResult();
}

namespace {

// Whether `value` holds more than `limit` entries, counting those of the lists and maps it holds
// directly; stops counting once past the limit.
bool holdsMoreThan(const Json &value, std::size_t limit) {
    if (!value.is_structured())
        return false;
    std::size_t count = value.size();
    for (auto item = value.begin(); item != value.end() && count <= limit; ++item)
        if (item->is_structured())
            count += item->size();
    return count > limit;
}

} // namespace

void releaseInBackground(Json value) {
    if (!holdsMoreThan(value, inlineReleaseEntries))
        return; // freed here, with the parameter
    auto held = std::make_shared<Json>(std::move(value));
    jsonThread()->start([held] { *held = Json(); });
}

} // namespace json
