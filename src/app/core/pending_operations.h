#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class PreferenceStore;

// A request that changes data on the service and must never be applied twice: sent with its operation
// id as the Idempotency-Key, and every time with the very same bytes.
struct PendingOperation {
    QString id;
    QByteArray method = "POST";
    QString path;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    std::chrono::milliseconds timeout{90000};
    // Set for large bodies (photos): the time-out covers the sending and the answer's head only.
    bool timeoutCoversHeadOnly = false;

    // A JSON body posted to `path`; its "operation_id" is the operation's id.
    static PendingOperation ofJson(const QString &path, const Json &body);
};

// How a send ended. Applied: the service confirmed it. Rejected: the service refused it for good, and a
// corrected request is a new operation. Unconfirmed: it may have been applied (a lost or unreadable
// answer, a failing status); only the same operation may be sent again. NotSent: it never left this
// machine (the store did not take it, no connection, a file of its body is gone).
enum class OperationOutcome { Applied, Rejected, Unconfirmed, NotSent };
Q_DECLARE_METATYPE(OperationOutcome)

struct OperationResult {
    OperationOutcome outcome = OperationOutcome::NotSent;
    int status = 0;            // the answer's status; 0 without an answer
    std::optional<Json> reply; // the answer's body when it is a JSON object
    // The service's own words for a refusal or a failing status (its field errors as JSON text, else
    // its message); empty when it gave none.
    QString message;
};

// The store-before-send queue: each operation is written to the preference store under a key of its
// owner's before it is sent, and stays there until the service applies or definitely rejects it, so
// that a lost answer, a closed page or a restart can only ever lead to the same operation being sent
// again. Each operation has a key of its own, so an unreadable record never takes another with it. The
// store's writes are atomic (the preference file is written whole to a temporary file and renamed).
//
// Nothing here resends by itself: a kept operation goes out again only when its owner sends it.
class PendingOperations {
public:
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
    // draft, from which the same bytes are built again), and tells how it ended. Never resent here.
    static QCoro::Task<OperationResult> deliver(PendingOperation operation, QString token);

    // The service's words in a failing answer (see OperationResult::message).
    static QString messageOf(const Json &reply);

private:
    std::shared_ptr<PreferenceStore> store_;
};
