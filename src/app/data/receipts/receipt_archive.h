#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "core/workflow_service.h"
#include "data/account/user.h"
#include "data/orders/order.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// One receipt the service keeps of an order saved through batch orders.
struct ReceiptArchiveEntry {
    OptionalJson receipt; // the order map as saved; none when the entry has none (it is not shown)
    QString createdAt;    // "created_at" in its text form; empty when absent or null
    OptionalJson batchId; // "batch_id" as sent; none when absent or null

    bool hasReceipt() const { return receipt.has_value(); }
    // The receipt's "id" as a number (0 without one): it tells the rows of a list apart.
    qint64 receiptId() const;
    // The receipt's customer's "name", else "Macmiil", then " · #" and the receipt's "id".
    QString title() const;
    // The part of the batch id's text form before its first "-"; "—" when there is no batch id.
    QString batchLabel() const;

    // The receipt read as an order; none without a receipt or when it has an unexpected shape.
    std::optional<OrderGroup> order() const;
    // The business name its receipt prints for `user` (receiptBusinessName).
    QString businessName(const SessionUser &user) const;

    // A value that is no map gives an entry without a receipt.
    static ReceiptArchiveEntry fromJson(const Json &map);
};

// One page of the archive. The page numbers are none when the answer's are not whole numbers; the
// entries are read all the same.
struct ReceiptArchivePage {
    QList<ReceiptArchiveEntry> entries;
    std::optional<int> currentPage;
    std::optional<int> lastPage;

    // ReplyShapeError when the answer is not a map or its "data" is not a list.
    static ReceiptArchivePage fromJson(const Json &answer);
};

// Reads the archive page by page: GET "/workflow/receipts" with "page" and, for a branch, "branch_id".
class AuthProvider;

class ReceiptArchiveService {
public:
    QCoro::Task<ReceiptArchivePage> page(QString token, std::optional<qint64> branchId, int page);
    // The same with the token of `session` (AuthException 401 without one).
    QCoro::Task<ReceiptArchivePage> page(const AuthProvider *session, std::optional<qint64> branchId,
                                         int page);

private:
    WorkflowService workflow_;
};
