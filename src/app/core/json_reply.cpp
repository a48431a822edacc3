#include "core/json_reply.h"

#include "core/async_wait.h"
#include "core/json.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <utility>

namespace json {

QCoro::Task<std::optional<Json>> parseInBackground(QByteArray text) {
    if (text.size() <= inlineParseBytes)
        co_return parse(text);
    // Awaiting the future itself would copy its result on this thread; the watcher says when it is
    // ready and takeResult() moves it out.
    QFuture<std::optional<Json>> work = QtConcurrent::run([text = std::move(text)] { return parse(text); });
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
    QThreadPool::globalInstance()->start([held] { *held = Json(); });
}

} // namespace json
