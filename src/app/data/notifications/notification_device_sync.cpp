/*
 * Registers this installation with the notification service and keeps trying until the service
 * confirms the current state. A change, a manual retry, a flush or the retry timer starts a run;
 * run drives sendLoop, which asks for a push token, stores the next revision and sends it through
 * registerDevice. A failed run hands back a text, which leads to scheduleRetry. The parts share
 * generation_: the loop copies it before it waits and starts afresh once the two differ, so a
 * change during a send needs no second run. running_ keeps runs from overlapping.
 */
#include "data/notifications/notification_device_sync.h"

#include "core/app_config.h"
#include "core/http_transport.h"
#include "core/json.h"
#include "core/preference_keys.h"
#include "core/workflow_service.h"
#include "data/holder_call.h"

#include <platform/preferences.h>

#include <algorithm>

// The parameter is moved from by the time text_ is built, so the member is read through this.
// text_ keeps the UTF-8 bytes alive for the pointer that what() returns.
NotificationDeviceFailure::NotificationDeviceFailure(QString message)
    : message(std::move(message)), text_(this->message.toUtf8()) {}

// ---- NotificationDeviceApi ----

// Stateless: nothing of the object is touched once the request is on its way.
QCoro::Task<Json> NotificationDeviceApi::registerDevice(QString accessToken, Json body) {
    HttpRequest request;
    request.method = "PUT";
    request.url = serviceUrl(AppConfig::apiBase(), QStringLiteral("/notification-device"));
    request.headers = {{"Authorization", "Bearer " + accessToken.toUtf8()},
                       {"Accept", "application/json"},
                       {"Content-Type", "application/json; charset=utf-8"}};
    request.body = json::dump(body);
    request.timeout = requestTimeout;
    const HttpReply reply = co_await sendHttp(std::move(request));
    // The body is read before the status: a body that is not JSON fails whatever the status.
    const std::optional<Json> decoded = json::parse(reply.body);
    if (!decoded)
        throw NotificationDeviceFailure(QStringLiteral("Notification preference reply is not JSON."));
    if (reply.status != 200 || !decoded->is_object())
        throw NotificationDeviceFailure(QStringLiteral("Notification preference update failed."));
    co_return *decoded;
}

// ---- NotificationDeviceSync ----

namespace {

// Shared by readToken and askPushToken, so that an answer arriving after the time limit still has
// somewhere to go.
struct TokenAnswer {
    std::optional<QString> token;
    Latch answered;
};

// Asks the source; its failure counts as no token. The answer's latch owns the wait.
QCoro::Task<> readToken(NotificationDeviceSync::TokenSource source, std::shared_ptr<TokenAnswer> answer) {
    QCoro::Task<holder_call::Waited<std::optional<QString>>> asking =
        holder_call::outlive(&answer->answered, std::move(source));
    const holder_call::Waited<std::optional<QString>> asked = co_await std::move(asking);
    // The outer value is missing when the source failed; the inner one is missing when the source
    // has no token. Both leave token empty.
    if (asked.value)
        answer->token = *asked.value;
    // Fired after a failure too, or askPushToken would sit out its whole time limit.
    answer->answered.fire();
}

// The reply's "revision" into `revision`: its integer part; none when absent or null. false for any
// other value.
bool readRevision(const Json &reply, std::optional<qint64> &revision) {
    const Json &value = json::field(reply, "revision");
    revision.reset();
    if (value.is_null())
        return true;
    revision = value.is_number() ? json::optInteger(value) : std::nullopt;
    return revision.has_value();
}

// The text of a failed registration.
QString deviceFailureText(const std::exception &failure) {
    // The two known types carry their text as a QString; for others what() is read as UTF-8.
    if (const auto *device = dynamic_cast<const NotificationDeviceFailure *>(&failure))
        return device->message;
    if (const auto *network = dynamic_cast<const NetworkFailure *>(&failure))
        return network->message;
    return QString::fromUtf8(failure.what());
}

} // namespace

NotificationDeviceSync::NotificationDeviceSync(TokenSource tokenSource, std::shared_ptr<OneShotClock> clock,
                                               QObject *parent)
    : QObject(parent), tokenSource_(std::move(tokenSource)),
      clock_(clock ? std::move(clock) : OneShotClock::system()) {}

NotificationDeviceSync::~NotificationDeviceSync() { dispose(); }

// Limiting the exponent also keeps the shift from overflowing on a long series of failures. 0
// gives 15 s, 1 gives 30 s and 4 gives 240 s; 5 would give 480 s and is cut to 300 s.
std::chrono::milliseconds NotificationDeviceSync::retryDelay(qint64 failures) {
    const qint64 n = std::clamp<qint64>(failures, 0, 5);
    const auto delay = std::chrono::milliseconds(retryBase.count() << n);
    return std::clamp(delay, std::chrono::milliseconds(1), maxRetryDelay);
}

// The language is normalized before the comparison, so going from "so" to an unknown language is
// no change. A real change starts the back-off over. A run in progress is not restarted: it sees
// the new generation_ after its current wait, and stops there if the user has signed out.
void NotificationDeviceSync::update(std::optional<QString> accessToken, std::optional<QString> userId,
                                    QString language) {
    if (disposed_)
        return;
    const QString normalized = language == u"en" ? QStringLiteral("en") : QStringLiteral("so");
    if (accessToken == accessToken_ && userId == userId_ && normalized == language_)
        return;
    accessToken_ = std::move(accessToken);
    userId_ = std::move(userId);
    language_ = normalized;
    ++generation_;
    cancelRetry();
    failures_ = 0;
    if (isSignedIn() && !running_)
        startRun();
}

// Unlike update, this leaves failures_ alone, so a further failure continues the longer delays. A
// run already waiting for an answer sends again because of the new generation.
void NotificationDeviceSync::retryNow() {
    if (disposed_ || !isSignedIn())
        return;
    cancelRetry();
    // A new generation: an acknowledged state is sent again.
    ++generation_;
    if (!running_)
        startRun();
}

QCoro::Task<> NotificationDeviceSync::flush() {
    if (disposed_)
        co_return;
    // Also runs when signed out: sendLoop then stores the device id and ends without sending. The
    // run can be over before startRun returns, which leaves running_ null.
    if (!running_)
        startRun();
    const std::shared_ptr<Run> current = running_;
    if (current)
        co_await current->done.wait();
}

// A request on its way is not stopped; sendLoop sees disposed_ when it resumes and drops the
// answer.
void NotificationDeviceSync::dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    ++generation_;
    cancelRetry();
}

void NotificationDeviceSync::startRun() {
    auto current = std::make_shared<Run>();
    // Set before run is called, because a QCoro task starts at once. If it finished without
    // suspending, setting running_ afterwards would leave a finished run there and block later
    // ones.
    running_ = current;
    run(current);
}

QCoro::Task<> NotificationDeviceSync::run(std::shared_ptr<Run> current) {
    QCoro::Task<holder_call::Waited<std::optional<QString>>> sending =
        holder_call::outlive(this, [this] { return sendLoop(); });
    holder_call::Waited<std::optional<QString>> sent = co_await std::move(sending);
    // The object is gone, so no member may be touched. The latch belongs to the shared Run and is
    // still fired to release the waiters.
    if (!sent.outlived) {
        current->done.fire();
        co_return;
    }
    if (sent.failure)
        std::rethrow_exception(sent.failure);
    if (const std::optional<QString> &failure = *sent.value) {
        lastFailure_ = *failure;
        // The timer set here also keeps the check at the end of this method from starting the next
        // run without a delay.
        scheduleRetry();
    }
    if (running_ == current)
        running_.reset();
    current->done.fire();
    // A change that came while the run was ending is sent at once (the waiters resume later).
    if (!disposed_ && !running_ && isSignedIn() && !isAcknowledged() && !isRetryPending())
        startRun();
}

QCoro::Task<std::optional<QString>> NotificationDeviceSync::askPushToken() {
    auto answer = std::make_shared<TokenAnswer>();
    if (tokenSource_)
        readToken(tokenSource_, answer);
    else
        answer->answered.fire();
    // A source that takes too long is not waited for; its later answer is dropped.
    const std::unique_ptr<OneShotClock::Timer> limit =
        clock_->start(tokenWait, [answer] { answer->answered.fire(); });
    // Resumes on the answer or on the 5 s limit, whichever comes first; after the limit the token
    // is still empty.
    co_await answer->answered.wait();
    co_return answer->token;
}

QCoro::Task<std::optional<QString>> NotificationDeviceSync::sendLoop() {
    const std::shared_ptr<PreferenceStore> store = preferenceStore();
    if (disposed_)
        co_return std::nullopt;

    // The device id is made once and never replaced; it is written on every run.
    if (!deviceId_) {
        // An empty stored id counts as missing and is replaced by a new one.
        const std::optional<QString> stored = store->text(prefkeys::notificationDeviceId);
        deviceId_ = stored && !stored->isEmpty() ? *stored : workflowId();
    }
    if (!store->setValue(prefkeys::notificationDeviceId, *deviceId_))
        co_return QStringLiteral("Device identity not saved.");
    // The larger number wins: with 7 stored and 0 in memory after a restart, the next send uses 8.
    if (const std::optional<qint64> stored = store->integer(prefkeys::notificationDeviceRevision);
        stored && *stored > revision_)
        revision_ = *stored;

    // Each pass is one attempt. A continue leads back to the check below, which either ends the
    // run or takes up the newest state.
    while (!disposed_) {
        if (!isSignedIn() || acknowledged_ == generation_)
            co_return std::nullopt;
        // Copies, because update can change the members during the waits below. Reading the access
        // token is valid here since isSignedIn has just been checked.
        const qint64 generation = generation_;
        const QString accessToken = *accessToken_;
        const QString language = language_;
        const std::optional<QString> pushBefore = pushToken_;

        QCoro::Task<holder_call::Waited<std::optional<QString>>> asking =
            holder_call::outlive(this, [this] { return askPushToken(); });
        const holder_call::Waited<std::optional<QString>> asked = co_await std::move(asking);
        if (!asked.outlived || disposed_)
            co_return std::nullopt;
        // With no fresh token the last known one stays in use.
        if (const std::optional<QString> &fresh = *asked.value; fresh && pushToken_ == pushBefore)
            pushToken_ = fresh;
        // Checked before the revision is raised, so an outdated pass uses up no number.
        if (generation_ != generation)
            continue;

        // The revision is stored before anything is sent, so that it never goes back after a restart.
        const qint64 sent = ++revision_;
        if (!store->setValue(prefkeys::notificationDeviceRevision, sent))
            co_return QStringLiteral("Device revision not saved.");
        if (generation_ != generation)
            continue;

        Json body = Json::object();
        body["device_id"] = json::toStd(*deviceId_);
        body["revision"] = sent;
        body["language"] = json::toStd(language);
        body["platform"] = platform;
        if (pushToken_)
            body["fcm_token"] = json::toStd(*pushToken_);
        // The body is fixed from here on; a change during the request shows up as a new
        // generation_ after the wait.
        auto sending =
            holder_call::run(this, accessToken, {},
                             [this, body](RequestSession session) {
                                 return api_.registerDevice(std::move(session.token), body);
                             },
                             {.unexpectedText = QStringLiteral("Unknown failure."),
                              .failureText = deviceFailureText,
                              .noSessionText = QStringLiteral("Notification preference update failed.")});
        const Called<Json> answer = co_await std::move(sending);
        // Dropped: the holder went (the request carries no cancellation of its own).
        if (answer.dropped() || disposed_)
            co_return std::nullopt;
        // A newer change makes this answer stale: the next attempt goes out at once.
        if (generation_ != generation)
            continue;
        if (!answer.ok()) // without a token nothing was sent
            co_return answer.outcome.text;

        const Json &reply = *answer.value;
        std::optional<qint64> answered;
        if (!readRevision(reply, answered))
            co_return QStringLiteral("Notification preference reply has no valid revision.");
        // Taking over the service's number lets the next attempt pass it: if 4 was sent and 9
        // comes back, 9 is stored and the retry sends 10. It still counts as a failure, so that
        // retry waits for the back-off.
        if (json::field(reply, "stale") == Json(true) && answered) {
            revision_ = std::max(revision_, *answered);
            store->setValue(prefkeys::notificationDeviceRevision, revision_); // a failure changes nothing
            co_return QStringLiteral("Device revision was superseded.");
        }
        const Json &replyLanguage = json::field(reply, "language");
        // A reply without a revision passed readRevision but fails here, since an empty value
        // never equals the number sent.
        if (json::field(reply, "success") == Json(true) && replyLanguage.is_string() &&
            json::toQString(replyLanguage.get<std::string>()) == language && answered == sent) {
            // Nothing has suspended since the generation check, so this copy still equals
            // generation_ and the next pass ends the run.
            acknowledged_ = generation;
            failures_ = 0;
            lastFailure_.clear();
            continue;
        }
        co_return QStringLiteral("Preference acknowledgement did not match.");
    }
    co_return std::nullopt;
}

void NotificationDeviceSync::scheduleRetry() {
    if (disposed_ || !isSignedIn())
        return;
    // The delay uses the count before this failure: the first failure waits 15 s, the second 30 s.
    const qint64 failuresBefore = failures_;
    ++failures_;
    cancelRetry();
    // The timer belongs to the holder: destroyed with it, it never fires after.
    retry_ = clock_->start(retryDelay(failuresBefore), [this] {
        if (!disposed_ && !running_)
            startRun();
    });
}
