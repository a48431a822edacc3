#pragma once

#include "core/json.h"
#include "data/account/user.h"
#include "data/pending_operations.h"

#include <QList>
#include <QString>

#include <optional>

struct Customer;

// One entry of a batch as the batch page shows it, read from its stored map (never throws).
struct OrderBatchEntry {
    QString operationId;
    QString customerName;
    bool attempted = false;
    bool hasDraft = false;
    bool hasReceipt = false;
    QString receiptId;            // the saved order's "id" as text
    std::optional<QString> error; // the text kept with the entry
    // The draft's summary: its item count, its branch as stored ("—" when none), and its total and
    // amount due with two decimals ("—" when none).
    int itemCount = 0;
    QString branchText;
    QString totalText;
    QString dueText;

    static OrderBatchEntry fromJson(const Json &entry);
};

// The batch of orders kept on this machine while several customers' orders are entered and saved one
// by one: its id and its entries (JSON objects, see the batch orders page), stored as JSON text in the
// preference store under a key of the signed-in business and user.
struct OrderBatch {
    QString batchId;
    QList<Json> entries;

    // How an entry stands, as its status line tells it.
    enum class EntryState { Saved, Awaiting, Ready, Empty };
    static EntryState stateOf(const Json &entry);

    // The store key: "order_batch_", the user's "business_id", "_", the user's "id" (a missing value
    // written as "null").
    static QString storeKey(const SessionUser &user);

    // Reads the stored text: nullopt when it is no JSON object, when its "entries" is not a list of
    // objects, or when an id it holds (batch, operation, customer) is not an integer or a UUID-shaped
    // text. No stored text, or no "batch_id", gives a new batch id.
    static std::optional<OrderBatch> read(const std::optional<QString> &stored);
    // {"batch_id", "entries"} as JSON text.
    QString text() const;
    // The batch kept under `key` in the program's preference store (see read); a kept value of another
    // kind than text is as unreadable as bad text, and stays where it is.
    static std::optional<OrderBatch> readStored(const QString &key);
    // Writes the batch under `key`; false when the store does not take it.
    bool store(const QString &key) const;

    // True for a whole number written in digits, or a UUID-shaped text (8-4-4-4-12 hexadecimal digits).
    static bool isSafeId(const QString &id);
    // The photo folder of an entry: `root`/`key`/batch id/operation id; nullopt without a root or when a
    // part of it is not an id (the key's business and user parts are checked too), so that stored text
    // never leads outside the batch's folder.
    static std::optional<QString> photoFolder(const QString &root, const QString &key, const QString &batchId,
                                              const QString &operationId);

    // The error of an entry whose send was not confirmed.
    static const QString uncertainText;
    // Records in `entry` how its send ended: a confirmed order becomes its "receipt"; a definite
    // refusal releases the entry for correction ("attempted" false) with the service's words; any other
    // end keeps it locked with the reason, to be sent again unchanged. True when the batch may go on
    // with its next entry.
    static bool recordOutcome(Json &entry, const OperationResult &result);

    // A new entry for `customer`, not yet attempted, under a new operation id.
    static Json newEntry(const Customer &customer);
    static QString operationIdOf(const Json &entry);
    // The entry's customer; throws ReplyShapeError for a stored customer of the wrong shape.
    static Customer customerOf(const Json &entry);
    static bool isAttempted(const Json &entry);
    // The entry's draft; null when it has none.
    static const Json &draftOf(const Json &entry);
    // The saved order the service confirmed; null before that.
    static const Json &receiptOf(const Json &entry);
    // Gives the entry a (corrected) draft; its old error goes.
    static void setDraft(Json &entry, Json draft);
    // Keeps `message` with the entry; it stays as attempted as it was.
    static void setError(Json &entry, const QString &message);
    // Marks the entry as sent (before it is sent); its old error goes.
    static void markAttempted(Json &entry);
    // Releases the entry for correction with `message`: it is no longer attempted.
    static void release(Json &entry, const QString &message);
    // Deletes the picked photo copies (fabric and design) a draft from the order wizard refers to.
    static void removePickedCopies(const Json &draft);

    // The customer "id" of an entry or a draft as text (empty when missing).
    static QString customerIdOf(const Json &map);
    // The draft's photo paths (fabric and design) that are not files on the disk.
    static QStringList missingPhotos(const Json &draft);
};
