#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <optional>

struct PendingOperation;

// A random version-4 UUID from the system's cryptographically secure source: the id of an operation
// that must not be applied twice, and of batches, stock lines, draft photos and the notification device.
QString workflowId();

// The failure of a workflow operation. `rejected`: the service refused it for good and a corrected
// request is a new operation. Otherwise the outcome is unconfirmed and the caller resends the very same
// request, with the same operation id.
class WorkflowFailure : public std::exception {
public:
    WorkflowFailure(QString message, bool rejected);
    const QString message;
    const bool rejected;
    const char *what() const noexcept override { return text_.constData(); }

private:
    QByteArray text_;
};

// The operations that carry an operation id, sent with requests of their own (no ApiClient headers,
// retry, status mapping or session hooks), and two plain reads through ApiClient. Stateless.
class WorkflowService {
public:
    static constexpr std::chrono::milliseconds operationTimeout{90000};
    static const QString photoMissingText; // a photo of an order is no longer on the disk

    QCoro::Task<Json> stock(QString token, Json body);
    QCoro::Task<Json> production(QString token, Json body);
    QCoro::Task<Json> saveOrder(QString token, QString batchId, QString operationId, Json draft);
    // The order save as an operation of the store-before-send queue: the same draft (with its photos
    // unchanged on the disk) always gives the same bytes. Throws WorkflowFailure when a photo is gone.
    static PendingOperation orderOperation(const QString &batchId, const QString &operationId,
                                           const Json &draft);
    QCoro::Task<Json> tasks(QString token, std::optional<qint64> branchId, QString mode, int page,
                            QString search);
    QCoro::Task<Json> receipts(QString token, std::optional<qint64> branchId, int page);
};
