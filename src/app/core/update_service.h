#pragma once

#include "core/api_errors.h"

#include <QObject>

#include <QCoroTask>

#include <memory>

// The start gate: the splash page waits until it lets the application run. In this system it lets the
// application run at once and never changes its state.
class UpdateService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> initialize() { co_return; }
    // Raises ApiRequestCancelled when the token was cancelled meanwhile.
    QCoro::Task<> waitUntilAllowed(std::shared_ptr<ApiCancellation> cancellation);
    void dispose() { disposed_ = true; }
    bool isDisposed() const { return disposed_; }

signals:
    void changed();

private:
    bool disposed_ = false;
};
