#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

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
    OptionalJson reply; // the answer's body when it is a JSON object
    // The service's own words for a refusal or a failing status (its field errors as JSON text, else
    // its message); empty when it gave none.
    QString message;
};

// Sends one operation with its id as the Idempotency-Key and tells how it ended. Never resent here.
QCoro::Task<OperationResult> deliverOperation(PendingOperation operation, QString token);

// The service's words in a failing answer: its field errors as JSON text, else its message; empty
// when it gave none (see OperationResult::message).
QString operationMessageOf(const Json &reply);
