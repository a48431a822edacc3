#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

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
    static QString storeKey(const Json &user);

    // Reads the stored text: nullopt when it is no JSON object, when its "entries" is not a list of
    // objects, or when an id it holds (batch, operation, customer) is not an integer or a UUID-shaped
    // text. No stored text, or no "batch_id", gives a new batch id.
    static std::optional<OrderBatch> read(const std::optional<QString> &stored);
    // {"batch_id", "entries"} as JSON text.
    QString text() const;

    // True for a whole number written in digits, or a UUID-shaped text (8-4-4-4-12 hexadecimal digits).
    static bool isSafeId(const QString &id);
    // The photo folder of an entry: `root`/`key`/batch id/operation id; nullopt without a root or when a
    // part of it is not an id (the key's business and user parts are checked too), so that stored text
    // never leads outside the batch's folder.
    static std::optional<QString> photoFolder(const QString &root, const QString &key, const QString &batchId,
                                              const QString &operationId);

    // The customer "id" of an entry or a draft as text (empty when missing).
    static QString customerIdOf(const Json &map);
    // The draft's photo paths (fabric and design) that are not files on the disk.
    static QStringList missingPhotos(const Json &draft);
};
