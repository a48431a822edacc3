#pragma once

#include "core/api_client.h"
#include "core/app_config.h"
#include "fake_service.h"

#include <QCoroTask>
#include <QTest>

#include <exception>
#include <optional>

// Two JSON values compared as their texts (keys in the order they were sent).
#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromStdString((actual).dump()), QString::fromStdString((expected).dump()))

namespace testing {

// The outcome of a task run to its end in the test's event loop.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;

    template <typename E>
    std::optional<E> errorAs() const {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
    bool failedWith(const QString &message) const {
        const auto e = errorAs<AuthException>();
        return e && e->message == message;
    }
};

template <typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task) {
    Outcome<T> outcome;
    try {
        outcome.value.emplace(co_await task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// Runs the task in a nested event loop. (QCoro's waitFor never returns when the task throws, so the
// failure is caught inside the awaited coroutine.)
template <typename T>
Outcome<T> run(QCoro::Task<T> task) {
    return QCoro::waitFor(capture(std::move(task)));
}

// A task without a value: `value` holds true when it ended normally.
inline QCoro::Task<Outcome<bool>> captureVoid(QCoro::Task<> task) {
    Outcome<bool> outcome;
    try {
        co_await task;
        outcome.value = true;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

inline Outcome<bool> run(QCoro::Task<> task) { return QCoro::waitFor(captureVoid(std::move(task))); }

// JSON text nesting `depth` arrays ([[...]]) or objects ({"a":{"a":...1...}}).
inline QByteArray nestedArrays(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }
inline QByteArray nestedObjects(int depth) {
    QByteArray text = QByteArray("{\"a\":").repeated(depth);
    text += '1';
    text += QByteArray(depth, '}');
    return text;
}

// Collects the program's debug and warning output while it lives (to check that no secret is printed).
class CapturedMessages {
public:
    CapturedMessages() : previous_(qInstallMessageHandler(&CapturedMessages::capture)) { text().clear(); }
    ~CapturedMessages() { qInstallMessageHandler(previous_); }
    static QString &text() {
        static QString captured;
        return captured;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext &, const QString &message) {
        text() += message + u'\n';
    }
    QtMessageHandler previous_;
};

// A fake service on a free port with the API base pointed at it, hook slots empty and the
// bot-challenge waits shortened to 1/20 of their length.
class ServiceFixture {
public:
    ServiceFixture() {
        if (!service.listen())
            qFatal("cannot start the fake service");
        AppConfig::overrideServiceBaseForTesting(service.origin());
        ApiClient::setRetryDelayUnitForTesting(std::chrono::milliseconds(50));
        clearHooks();
    }
    ~ServiceFixture() {
        clearHooks();
        AppConfig::clearOverrides();
        ApiClient::setRetryDelayUnitForTesting(std::chrono::milliseconds(1000));
    }
    static void clearHooks() {
        ApiClient::onUnauthorized = nullptr;
        ApiClient::onAccountSuspended = nullptr;
        ApiClient::onSuspensionRevoked = nullptr;
        ApiClient::sessionTokenProvider = nullptr;
    }
    fake::FakeService service;
};

} // namespace testing
