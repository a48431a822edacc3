#pragma once

#include "core/action_keys.h"
#include "core/error_text.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <optional>
#include <stdexcept>

// Deletes rows of a holder's list the way a delete should feel: the rows `matches` picks leave the
// list at once and the observers are told, then `send()` asks the service. When the service refuses
// while the account is still the same, the list is put back as it was, `error` takes the failure text
// and the observers are told again; the failure goes on to the caller as a runtime_error with that text.
// When no answer came back (the delete may have been applied), `reread()` then reads the list again, so
// that it shows what the service holds.
template <typename Holder, typename Row, typename Matches, typename Send, typename Reread>
QCoro::Task<> removeOptimistically(Holder *holder, QList<Row> Holder::*rows, std::optional<QString> Holder::*error,
                                   Matches matches, Send send, Reread reread) {
    const QPointer<Holder> self(holder);
    const quint64 epoch = holder->accountEpoch();
    const QList<Row> kept = holder->*rows;
    (holder->*rows).removeIf(matches);
    holder->notifyListeners();
    std::exception_ptr failure;
    try {
        co_await send();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    const QString text = failureText(failure, ExceptionPrefix::every);
    if (self && self->accountEpoch() == epoch) {
        self.data()->*rows = kept;
        self.data()->*error = text;
        self->notifyListeners();
        if (ActionKeys::isOutcomeUnknown(failure)) {
            try {
                co_await reread();
            } catch (...) {
                // The list stays as it was; the delete's own failure is what the caller hears.
            }
        }
    }
    throw std::runtime_error(text.toStdString());
}
