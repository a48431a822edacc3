#pragma once

#include "core/json_fwd.h"
#include "core/money.h"
#include "data/account/user.h"
#include "data/pending_operations.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

// An open production task as the quick work list shows it ("/workflow/tasks"). The texts are kept as
// the service wrote them, for display.
struct QuickWorkTask {
    std::optional<qint64> id;
    std::optional<QString> item;
    QString taskType;
    QString customer;
    QString orderId;
    QString quantityText;
    qint64 quantity = 0; // the open quantity; 0 when missing or not a whole number
    QString costText;
    Money cost; // the pay of the whole open quantity; nothing when missing or unreadable
    QString workerName;
    std::optional<qint64> branchId;

    static QuickWorkTask fromJson(const Json &map);
};

// One page of open tasks. A reply that is not a map fails the read (ReplyShapeError from the reader).
struct QuickWorkTaskPage {
    QList<QuickWorkTask> tasks;
    int currentPage = 1;
    int lastPage = 1;

    // `requested`: the page asked for, used when the reply does not say which page it is.
    static QuickWorkTaskPage fromJson(const Json &map, int requested);
};

// The quick work page's reads and its one kind of operation.
class AuthProvider;

namespace quick_work {

inline constexpr QLatin1StringView operationPath{"/workflow/production"};

// The preference key of the user's pending request: "production_pending_", the user's "business_id",
// "_", the user's "id" (a missing value written as "null").
QString pendingKey(const SessionUser &user);

// GET "/workflow/tasks" of a mode ("unassigned" or "assigned"), a page and a search, for a branch.
QCoro::Task<QuickWorkTaskPage> tasks(QString token, std::optional<qint64> branchId, QString mode, int page,
                                     QString search);
// The same with the token of `session` (AuthException 401 without one).
QCoro::Task<QuickWorkTaskPage> tasks(const AuthProvider *session, std::optional<qint64> branchId,
                                     QString mode, int page, QString search);
// Keeps `operation` under `key` in `queue` and sends it with the token of `session`
// (PendingOperations::send; AuthException 401 without a session).
QCoro::Task<OperationResult> send(PendingOperations &queue, QString key, PendingOperation operation,
                                  const AuthProvider *session);

// What the program's store keeps under the user's key: nothing, the pending request, or a record that
// cannot be read (left as it is).
PendingOperations::Stored pending(const QString &key);
// As above, in the program's store.
QCoro::Task<OperationResult> send(QString key, PendingOperation operation, const AuthProvider *session);

// The request of an action ("assign", "assign_complete", "complete") on the ticked tasks (id and
// quantity, in ticking order), under a new operation id.
PendingOperation request(const QString &action, std::optional<qint64> workerId,
                         const QList<std::pair<qint64, int>> &entries);

// The "wallet_credit" of a confirmed answer, as the service wrote it.
QString walletCredit(const OperationResult &result);

} // namespace quick_work
