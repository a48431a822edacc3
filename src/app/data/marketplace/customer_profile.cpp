#include "data/marketplace/customer_profile.h"

#include "core/app_config.h"
#include "core/http_transport.h"
#include "core/json.h"
#include "data/account/auth_provider.h"

#include <QtDebug>

#include <optional>

QCoro::Task<bool> CustomerProfile::updateName(QPointer<AuthProvider> auth, QString name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !auth || !auth->token())
        co_return false;
    const QString identity = auth->sessionIdentity();
    HttpRequest request;
    request.method = "PUT";
    request.url = serviceUrl(AppConfig::apiBase(), QStringLiteral("/customer/profile"));
    request.headers = {{"Authorization", "Bearer " + auth->token()->toUtf8()},
                       {"Content-Type", "application/json"},
                       {"Accept", "application/json"}};
    request.body = json::dump(Json{{"full_name", json::toStd(trimmed)}});
    request.timeout = timeout;
    HttpReply reply;
    try {
        QCoro::Task<HttpReply> sending = sendHttp(std::move(request));
        reply = co_await std::move(sending);
    } catch (const std::exception &e) {
        qDebug("Name change failed: %s", e.what());
        co_return false;
    }
    if (reply.status != 200)
        co_return false;
    const std::optional<Json> answer = json::parse(reply.body);
    if (!answer)
        co_return false;
    const Json &user = json::field(*answer, "user");
    if (!user.is_object() || !auth || auth->sessionIdentity() != identity)
        co_return false;
    auth->updateUser(user);
    co_return true;
}
