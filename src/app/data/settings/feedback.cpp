#include "data/settings/feedback.h"

#include "core/api_client.h"
#include "core/json.h"
#include "data/account/auth_provider.h"

#include <optional>

namespace {

std::optional<QString> feedbackText(const Json &map, std::string_view key) {
    return json::optText(json::field(map, key));
}

} // namespace

Feedback::Sender Feedback::senderOf(const Json &user, bool isCustomer) {
    if (!user.is_object())
        return isCustomer ? Sender{QStringLiteral("Global Customer"), QStringLiteral("App User")}
                          : Sender{QStringLiteral("Unknown"), QStringLiteral("Unknown")};
    const std::optional<QString> fullName = feedbackText(user, "full_name");
    const std::optional<QString> username = feedbackText(user, "username");
    if (isCustomer)
        return {fullName.value_or(QStringLiteral("Global Customer")),
                username.value_or(QStringLiteral("Unknown Phone"))};
    QString name = fullName ? *fullName
                            : feedbackText(json::field(user, "business"), "owner_name")
                                  .value_or(QStringLiteral("Tailor User"));
    QString phone =
        username ? *username : feedbackText(user, "owner_phone").value_or(QStringLiteral("Unknown Phone"));
    return {std::move(name), std::move(phone)};
}

QCoro::Task<> Feedback::send(QPointer<AuthProvider> auth, bool isCustomer, QString type, QString message) {
    const Sender sender = senderOf(auth ? auth->user() : Json(), isCustomer);
    Json body{{"sender_name", json::toStd(sender.name)},
              {"sender_phone", json::toStd(sender.phone)},
              {"user_type", isCustomer ? "Customer" : "Tailor"},
              {"feedback_type", json::toStd(type)},
              {"message", json::toStd(message)}};
    QCoro::Task<Json> request = ApiClient::post(QStringLiteral("/feedback"), std::move(body));
    co_await std::move(request);
}
