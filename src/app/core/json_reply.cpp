#include "core/json_reply.h"

#include "core/async_wait.h"
#include "core/json.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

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

} // namespace json
