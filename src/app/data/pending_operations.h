#pragma once

#include "core/pending_operation.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class PreferenceStore;

// The store-before-send queue: each operation is written to the preference store under a key of its
// owner's before it is sent, and stays there until the service applies or definitely rejects it, so
// that a lost answer, a closed page or a restart can only ever lead to the same operation being sent
// again. Each operation has a key of its own, so an unreadable record never takes another with it. The
// store's writes are atomic (the preference file is written whole to a temporary file and renamed).
//
// Nothing here resends by itself: a kept operation goes out again only when its owner sends it.
class PendingOperations {
public:
    // The queue in the program's preference store.
    PendingOperations();
    explicit PendingOperations(std::shared_ptr<PreferenceStore> store);

    // What a key holds: nothing, an operation, or a record that cannot be read (left as it is).
    struct Stored {
        bool present = false;
        std::optional<PendingOperation> operation;
        bool unreadable() const { return present && !operation; }
    };
    // Reads the operation kept under `key`. A JSON body with an "operation_id" is kept as its own text
    // (posted to `path`); any other operation is kept in a small envelope that names its method, path
    // and content type.
    Stored read(const QString &key, const QString &path) const;
    // Writes `operation` under `key`; false when the store does not confirm the write.
    bool keep(const QString &key, const PendingOperation &operation);
    bool forget(const QString &key);

    // Keeps the operation under `key`, then sends it; NotSent, without sending, when the write fails.
    // Applied and Rejected remove it from the store; after any other outcome it stays there.
    QCoro::Task<OperationResult> send(QString key, PendingOperation operation, QString token);

    // Sends an operation its owner keeps in a record of its own (a batch of orders keeps each order's
    // draft, from which the same bytes are built again, and the stock intake its draft), and tells how
    // it ended. Never resent here.
    static QCoro::Task<OperationResult> deliver(PendingOperation operation, QString token);

private:
    std::shared_ptr<PreferenceStore> store_;
};

// The texts an owner of queued operations gives for what the service did not say itself.
struct OperationTexts {
    QString refused;     // a refusal, or a failing status, without the service's own words
    QString unreadable;  // an answer came that cannot be read: it may have been applied
    QString unconfirmed; // no answer came, or the request never left: only the same one may go again
};

// The one reading of how a queued operation ended, for every owner: empty when it was applied (the
// owner says so in its own words); the service's words for a refusal or a failing status, else
// `texts.refused`; `texts.unreadable` for an answer that cannot be read; `texts.unconfirmed` when no
// answer came; for a request that never left, its own reason (a file of its body is gone) or
// `texts.unconfirmed`.
QString operationOutcomeText(const OperationResult &result, const OperationTexts &texts);
