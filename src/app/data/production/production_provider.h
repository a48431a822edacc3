#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "data/account/account_scoped.h"
#include "data/production/production_service.h"
#include "data/write_outcome.h"

#include <QString>

#include <QCoroTask>

#include <optional>

// The production work of order items for the pages: assigning a task's quantity to a worker,
// completing and undoing a task, an item's history and a worker's figures. It keeps the last results
// and the text of the last read's failure; a write returns its own outcome; no operation throws. Several
// operations may run at once and each writes the shared fields as it ends, so `lastHistory` belongs only to
// the item `lastItemId` names. Like every holder of business data it empties with a change of account.
class ProductionProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;

    // The order item ("dalab_id") of the last successful assignment or completion, and the history
    // its reply carried (none when the reply held no "history" list).
    const std::optional<qint64> &lastItemId() const { return lastItemId_; }
    const std::optional<QList<ProductionHistoryRow>> &lastHistory() const { return lastHistory_; }
    // The failure of the last read (history or figures).
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    // The history last read by fetchProductionHistory, or the one the last assignment returned.
    const QList<ProductionHistoryRow> &history() const { return history_; }
    const OptionalJson &workerStats() const { return workerStats_; }
    bool isDisposed() const { return disposed_; }

    QCoro::Task<WriteOutcome> assignTask(qint64 itemId, QString taskType, qint64 workerId, qint64 quantity);
    // The history a completion returns goes to lastHistory() only.
    QCoro::Task<WriteOutcome> completeTask(qint64 itemId, QString taskType);
    // Undoes the completion, then reloads history(); saved when the undo itself succeeded.
    QCoro::Task<WriteOutcome> revertTask(qint64 itemId, QString taskType);
    QCoro::Task<> fetchProductionHistory(qint64 itemId);
    QCoro::Task<> fetchWorkerDailyStats(qint64 userId, QString startDate, QString endDate);

    // Later notices are not sent; operations still running end silently.
    void dispose() { disposed_ = true; }

    // The failure texts. An AuthException of an assignment or completion gives its message alone;
    // another failure its text (with every "Exception: " removed for an assignment). Undo and the reads
    // give every failure's full text with every "Exception: " removed.
    enum class Operation { assign, complete, revert, history, stats };

protected:
    bool clearAccountData() override;

private:
    void notify();
    // How a failure of the operation is told (see Operation).
    static holder_call::Rules rulesOf(Operation operation);
    QCoro::Task<WriteOutcome> runTaskWrite(Operation operation, qint64 itemId, QString taskType,
                                           qint64 workerId, qint64 quantity);

    ProductionService service_;
    std::optional<qint64> lastItemId_;
    std::optional<QList<ProductionHistoryRow>> lastHistory_;
    bool disposed_ = false;
    std::optional<QString> errorMessage_;
    QList<ProductionHistoryRow> history_;
    OptionalJson workerStats_;
};
