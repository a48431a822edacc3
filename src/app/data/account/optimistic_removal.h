#pragma once

#include "core/error_text.h"
#include "data/holder_call.h"
#include "data/write_outcome.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

// Deletes rows of a holder's list the way a delete should feel: the rows `matches` picks leave the
// list at once and the observers are told, then `send(session)` asks the service through the holder's
// call. When the delete fails while the account is still the same, the list is put back as it was,
// `error` takes the failure text (the list tells why the row came back) and the observers are told
// again. When no answer came back (the delete may have been applied), `reread()` then reads the list
// again, so that it shows what the service holds. The delete's outcome is returned.
template <typename Holder, typename Row, typename Matches, typename Send, typename Reread>
QCoro::Task<WriteOutcome> removeOptimistically(Holder *holder, QList<Row> Holder::*rows,
                                               std::optional<QString> Holder::*error, Matches matches,
                                               Send send, Reread reread) {
    const QList<Row> kept = holder->*rows;
    (holder->*rows).removeIf(matches);
    holder->notifyListeners();
    // Named locals: GCC 12 mishandles temporaries inside a co_await.
    holder_call::Rules rules{.prefix = ExceptionPrefix::every};
    QCoro::Task<Called<void>> sending = holder->call(std::move(send), std::move(rules));
    const Called<void> sent = co_await std::move(sending);
    if (sent.ok() || sent.dropped())
        co_return sent.outcome;
    holder->*rows = kept;
    holder->*error = sent.outcome.text;
    holder->notifyListeners();
    if (sent.unknown())
        co_await reread();
    co_return sent.outcome;
}
