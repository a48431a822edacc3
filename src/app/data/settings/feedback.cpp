/*
 * Sends one feedback message with the sender's name and phone taken from the user record. send()
 * settles the sender, builds the body and posts it through sendAction, which gets one ActionKeys
 * shared by all sends and the body's text, so that a repeat can be matched to the earlier try.
 */
#include "data/settings/feedback.h"

#include "core/action_keys.h"
#include "core/api_client.h"
#include "core/json.h"
#include "data/account/auth_provider.h"

#include <memory>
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
    // The provider may already be gone, and the QPointer then reads null; a null user leads
    // senderOf to its fallback names. The sender is settled before the wait, so a later change of
    // user does not alter the body.
    const Sender sender = senderOf(auth ? auth->user() : Json(), isCustomer);
    Json body{{"sender_name", json::toStd(sender.name)},
              {"sender_phone", json::toStd(sender.phone)},
              {"user_type", isCustomer ? "Customer" : "Tailor"},
              {"feedback_type", json::toStd(type)},
              {"message", json::toStd(message)}};
    // The same feedback sent again after an unknown outcome carries the same key.
    static const std::shared_ptr<ActionKeys> keys = std::make_shared<ActionKeys>();
    // The body's text identifies the action: the same sender, type and message give the same text,
    // while one changed letter gives another. The closure holds its own copy of the body.
    QCoro::Task<Json> request = sendAction<Json>(keys, json::dumpText(body), [body](QString key) {
        return ApiClient::post(QStringLiteral("/feedback"), body, std::move(key));
    });
    co_await std::move(request);
}
