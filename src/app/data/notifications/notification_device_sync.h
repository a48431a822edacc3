#pragma once

#include "core/async_wait.h"
#include "core/json_fwd.h"
#include "core/one_shot_clock.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// A failed attempt to register the device; never shown, only retried.
class NotificationDeviceFailure : public std::exception {
public:
    explicit NotificationDeviceFailure(QString message);
    const QString message;
    const char *what() const noexcept override { return text_.constData(); }

private:
    QByteArray text_;
};

// The one request that registers this installation for notifications: PUT "/notification-device",
// sent on its own (no ApiClient headers, retries, status mapping or session hooks), each on an HTTP
// client of its own.
class NotificationDeviceApi {
public:
    static constexpr std::chrono::milliseconds requestTimeout{15000};

    // The service's reply, a JSON object. Fails on a transport failure or time-out, a body that is not
    // JSON (whatever the status), a status other than 200 and a reply that is not an object.
    QCoro::Task<Json> registerDevice(QString accessToken, Json body);
};

// Keeps the service told of this installation's notification preferences (device id, language,
// platform and, when known, the push token). Every change that must reach the service counts up a
// generation; a send counts as done only when the service acknowledges exactly the revision and the
// language sent. The revision only grows and is stored before each send; a failed run is retried
// after 15 s doubling up to 300 s, and a newer change takes over from a send still on its way.
class NotificationDeviceSync : public QObject {
    Q_OBJECT
public:
    // Answers with the push token, or nothing when there is none.
    using TokenSource = std::function<QCoro::Task<std::optional<QString>>()>;

    static constexpr std::chrono::milliseconds retryBase{15000};
    static constexpr std::chrono::milliseconds maxRetryDelay{300000};
    static constexpr std::chrono::milliseconds tokenWait{5000};
    static constexpr const char *platform = "windows";

    explicit NotificationDeviceSync(TokenSource tokenSource,
                                    std::shared_ptr<OneShotClock> clock = OneShotClock::system(),
                                    QObject *parent = nullptr);
    ~NotificationDeviceSync() override;

    // The current session and interface language; a change is sent when signed in.
    void update(std::optional<QString> accessToken, std::optional<QString> userId, QString language);
    // Sends again at once with the next revision (network back, program back in the foreground).
    void retryNow();
    // Starts a run unless one runs; ends when the run in progress ends.
    QCoro::Task<> flush();
    void dispose();

    // The back-off delay after `failures` failed runs before this one: 15 s times 2^n, n at most 5,
    // at most 300 s.
    static std::chrono::milliseconds retryDelay(qint64 failures);

    bool isSignedIn() const { return accessToken_.has_value() && userId_.has_value(); }
    std::optional<QString> accessToken() const { return accessToken_; }
    bool isRunning() const { return running_ != nullptr; }
    bool isRetryPending() const { return retry_ && retry_->isPending(); }
    bool isAcknowledged() const { return acknowledged_ == generation_; }
    bool isDisposed() const { return disposed_; }
    qint64 revision() const { return revision_; }
    qint64 failures() const { return failures_; }
    std::optional<QString> deviceId() const { return deviceId_; }
    QString language() const { return language_; }
    // The failure of the last run that failed, for tests; cleared by an acknowledgement.
    QString lastFailure() const { return lastFailure_; }

private:
    struct Run {
        Latch done;
    };
    void startRun();
    QCoro::Task<> run(std::shared_ptr<Run> run);
    // Sends until the state is acknowledged or the run stops; the failure's text, none without one.
    QCoro::Task<std::optional<QString>> sendLoop();
    QCoro::Task<std::optional<QString>> askPushToken();
    void scheduleRetry();
    void cancelRetry() { retry_.reset(); }

    TokenSource tokenSource_;
    std::shared_ptr<OneShotClock> clock_;
    NotificationDeviceApi api_;
    std::optional<QString> accessToken_;
    std::optional<QString> userId_;
    std::optional<QString> pushToken_;
    std::optional<QString> deviceId_;
    QString language_ = QStringLiteral("so");
    qint64 generation_ = 0;
    qint64 acknowledged_ = -1;
    qint64 revision_ = 0;
    qint64 failures_ = 0;
    bool disposed_ = false;
    std::unique_ptr<OneShotClock::Timer> retry_;
    std::shared_ptr<Run> running_;
    QString lastFailure_;
};
