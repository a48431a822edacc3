#pragma once

#include "core/json.h"
#include "core/workflow_service.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// One receipt the service keeps of an order saved through batch orders.
struct ReceiptArchiveEntry {
    Json receipt;      // the order map as saved; null when the entry has none (it is not shown)
    QString createdAt; // "created_at" in its text form; empty when absent or null
    Json batchId;      // "batch_id" as sent

    bool hasReceipt() const { return receipt.is_object(); }
    // The receipt's "id" as a number (0 without one): it tells the rows of a list apart.
    qint64 receiptId() const;
    // The receipt's customer's "name", else "Macmiil", then " · #" and the receipt's "id".
    QString title() const;
    // The part of the batch id's text form before its first "-"; "—" when there is no batch id.
    QString batchLabel() const;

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
