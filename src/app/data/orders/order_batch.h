#pragma once

#include "core/json_value.h"
#include "data/account/user.h"
#include "data/customers/customer.h"
#include "data/pending_operations.h"

#include <QList>
#include <QString>

#include <optional>

// One entry of a batch: the customer it is for, its operation id, whether it was sent, the draft from
// the order wizard (kept as the map the wizard hands over and sends), and what the service answered.
// Stored as {"operation_id", "customer", "attempted", "draft", "receipt", "error"} (the last three only
// when present), the order in which entries have always been written.
struct OrderBatchEntry {
    QString operationId;
    Customer customer;
    bool attempted = false;
    Json draft;                   // null when the entry has none
    Json receipt;                 // the saved order the service confirmed; null before that
    std::optional<QString> error; // the text kept with the entry

    // How an entry stands, as its status line tells it.
    enum class State { Saved, Awaiting, Ready, Empty };
    State state() const;

    // A new entry for `customer`, not yet attempted, under a new operation id.
    static OrderBatchEntry forCustomer(const Customer &customer);
    // Reads a stored entry; nullopt when it is no map, when its operation id is not a whole number or
    // a UUID-shaped text (see isSafeId; a JSON integer by its digits), when its customer id is not a
    // whole number in the integer range, or when its customer is of the wrong shape. Every entry it
    // reads is written back in a form it reads again.
    static std::optional<OrderBatchEntry> fromJson(const Json &entry);
    Json toJson() const;

    // The saved order's "id" as text (empty before it is saved).
    QString receiptId() const;
    // The draft's summary: its item count, its branch as stored ("—" when none), and its total and
    // amount due with two decimals ("—" when none).
    int itemCount() const;
    QString branchText() const;
    QString totalText() const;
    QString dueText() const;

    // Gives the entry a (corrected) draft; its old error goes.
    void setDraft(Json map);
    // Marks the entry as sent (before it is sent); its old error goes.
    void markAttempted();
    // Releases the entry for correction with `message`: it is no longer attempted.
    void release(const QString &message);
    // Records how its send ended: a confirmed order becomes its receipt; a definite refusal releases the
    // entry for correction with the service's words; any other end keeps it locked with the reason, to
    // be sent again unchanged. True when the batch may go on with its next entry.
    bool recordOutcome(const OperationResult &result);

    bool operator==(const OrderBatchEntry &other) const = default;
};

// The batch of orders kept on this machine while several customers' orders are entered and saved one
// by one: its id and its entries, stored as JSON text in the preference store under a key of the
// signed-in business and user.
struct OrderBatch {
    QString batchId;
    QList<OrderBatchEntry> entries;

    // The store key: "order_batch_", the user's "business_id", "_", the user's "id" (a missing value
    // written as "null").
    static QString storeKey(const SessionUser &user);

    // Reads the stored text: nullopt when it is no JSON object, when its "entries" is not a list of
    // objects, or when an id it holds (batch, operation, customer) is not one the writer keeps (a whole
    // number of up to 19 digits, a JSON integer by its digits, or a UUID-shaped text; see
    // OrderBatchEntry::fromJson). No stored text, or no "batch_id", gives a new batch id.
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

    // Deletes the picked photo copies (fabric and design) a draft from the order wizard refers to.
    static void removePickedCopies(const Json &draft);

    // The customer "id" of a draft as text (empty when missing).
    static QString customerIdOf(const Json &draft);
    // The draft's photo paths (fabric and design) that are not files on the disk.
    static QStringList missingPhotos(const Json &draft);
};
