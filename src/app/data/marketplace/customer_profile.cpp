/*
 * Sends a customer's new name to the service and, once the answer confirms it, puts the returned
 * user record into the session. updateName checks the input, notes whose session it is and hands
 * sendName to holder_call::run as the work to do with that session. sendName reports an unusable
 * answer by throwing, and updateName turns a result that is not ok into a failed outcome.
 */
#include "data/marketplace/customer_profile.h"

#include "core/app_config.h"
#include "core/http_transport.h"
#include "core/json.h"
#include "data/account/auth_provider.h"
#include "data/holder_call.h"

#include <optional>
#include <stdexcept>

const QString CustomerProfile::failedText = QStringLiteral("Cilad ayaa dhacday! Isku day mar kale.");

namespace {

// The name sent; the answer's "user" map, or a failure for any other answer.
QCoro::Task<Json> sendName(RequestSession session, QString name) {
    HttpRequest request;
    request.method = "PUT";
    request.url = serviceUrl(AppConfig::apiBase(), QStringLiteral("/customer/profile"));
    request.headers = {{"Authorization", "Bearer " + session.token.toUtf8()},
                       {"Content-Type", "application/json"},
                       {"Accept", "application/json"}};
    request.body = json::dump(Json{{"full_name", json::toStd(name)}});
    request.timeout = CustomerProfile::timeout;
    QCoro::Task<HttpReply> sending = sendHttp(std::move(request));
    const HttpReply reply = co_await std::move(sending);
    // The body is parsed for status 200 alone; any other status leaves `answer` empty and ends in
    // the throw below, as unparsable JSON does.
    const std::optional<Json> answer = reply.status == 200 ? json::parse(reply.body) : std::nullopt;
    if (!answer || !json::field(*answer, "user").is_object())
        throw std::runtime_error("the name change was not taken");
    co_return json::field(*answer, "user");
}

} // namespace

QCoro::Task<WriteOutcome> CustomerProfile::updateName(QPointer<AuthProvider> auth, QString name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !auth)
        co_return WriteOutcome::failed(failedText);
    // Taken before the first suspension, so the check passed to run can tell whether another
    // session has replaced this one.
    const QString identity = auth->sessionIdentity();
    QCoro::Task<Called<Json>> sentTask = holder_call::run(
        auth.data(), auth->token(), [auth, identity] { return auth->sessionIdentity() == identity; },
        [trimmed](RequestSession session) { return sendName(std::move(session), trimmed); }, {});
    const Called<Json> sent = co_await std::move(sentTask);
    // `auth` is tested again because the provider can be destroyed while the request is suspended;
    // the QPointer is then null.
    if (!sent.ok() || !auth)
        co_return WriteOutcome::failed(failedText);
    auth->updateUser(*sent.value);
    co_return WriteOutcome::saved();
}
