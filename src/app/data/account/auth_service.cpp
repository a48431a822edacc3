/*
 * Turns each account operation into a request through ApiClient and hands the JSON reply back to
 * the caller. Text arguments become a JSON body or form fields, and calls for a signed-in account
 * use the token of the RequestSession they receive. Replies that are returned whole pass through
 * requireMap first, so the caller gets a map or a ReplyShapeError. The one piece of state is
 * accountStatusUnsupported_, which getAccountStatus sets and which sends its later calls straight
 * to getProfile.
 */
#include "data/account/auth_service.h"

#include "core/api_client.h"

#include "core/json.h"
#include "core/preference_keys.h"
#include "core/service_reads.h"
#include <platform/preferences.h>

namespace {
// Returns a copy, so the result stays valid after the temporary reply of the co_await expression
// is gone. An empty map passes; a list, a text or null throws.
Json requireMap(const Json &reply) {
    if (!reply.is_object())
        throw ReplyShapeError("The reply is not a map");
    return reply;
}

// toStdString gives UTF-8, the encoding the JSON library expects of its strings.
std::string s(const QString &text) { return text.toStdString(); }
} // namespace

// The arguments are taken by value, here and in the other calls, so the coroutine's frame owns
// them while the request is pending, whatever the caller does with its own.
QCoro::Task<Json> AuthService::login(QString username, QString password) {
    Json body{{"username", s(username)}, {"password", s(password)}};
    co_return requireMap(co_await ApiClient::post(QStringLiteral("/login"), std::move(body)));
}

QCoro::Task<Json> AuthService::registerOwner(QString ownerPhone, QString password, QString confirmation) {
    Json body{{"owner_phone", s(ownerPhone)},
              {"password", s(password)},
              {"password_confirmation", s(confirmation)}};
    co_return requireMap(co_await ApiClient::post(QStringLiteral("/register"), std::move(body)));
}

QCoro::Task<Json> AuthService::registerCustomer(QString phone, QString password, QString confirmation) {
    Json body{{"phone", s(phone)}, {"password", s(password)}, {"password_confirmation", s(confirmation)}};
    co_return requireMap(co_await ApiClient::post(QStringLiteral("/customer/register"), std::move(body)));
}

// The identifier travels under "email" whatever text it holds; its form is not checked here.
// resendOtp, forgotPassword and resetPassword use the same key, so the four must change together.
QCoro::Task<Json> AuthService::verifyOtp(QString identifier, QString otp) {
    Json body{{"email", s(identifier)}, {"otp", s(otp)}};
    co_return requireMap(co_await ApiClient::post(QStringLiteral("/verify-otp"), std::move(body)));
}

QCoro::Task<Json> AuthService::resendOtp(QString identifier) {
    Json body{{"email", s(identifier)}};
    co_return requireMap(co_await ApiClient::post(QStringLiteral("/resend-otp"), std::move(body)));
}

SuspensionCheck SuspensionCheck::fromJson(const Json &reply) {
    const Json &suspended = json::field(reply, "is_suspended");
    // The type test has to come first, because get<bool>() throws on a value that is not a
    // boolean. An "is_suspended" of 1 therefore gives false without reaching it.
    return SuspensionCheck{suspended.is_boolean() && suspended.get<bool>()};
}

// The reply is not put through requireMap, since only the flag that fromJson reads leaves this
// method.
QCoro::Task<SuspensionCheck> AuthService::checkSuspension(QString userName) {
    Json body{{"username", s(userName)}};
    const Json reply = co_await ApiClient::post(QStringLiteral("/check-account-status"), std::move(body));
    co_return SuspensionCheck::fromJson(reply);
}

QCoro::Task<Json> AuthService::forgotPassword(QString identifier) {
    Json body{{"email", s(identifier)}};
    co_return requireMap(co_await ApiClient::post(QStringLiteral("/forgot-password"), std::move(body)));
}

// The code and the new password go out in one request. Nothing is kept from forgotPassword, so the
// caller must pass the identifier again.
QCoro::Task<Json> AuthService::resetPassword(QString identifier, QString otp, QString password,
                                             QString confirmation) {
    Json body{{"email", s(identifier)},
              {"otp", s(otp)},
              {"password", s(password)},
              {"password_confirmation", s(confirmation)}};
    co_return requireMap(co_await ApiClient::post(QStringLiteral("/reset-password"), std::move(body)));
}

// If the first call meets a 404, it makes two requests, "/account-status" and then "/profile"; the
// next call on this instance makes only the second. A 500 is thrown to the caller and leaves the
// flag alone, so the next call tries "/account-status" again.
QCoro::Task<Json> AuthService::getAccountStatus(RequestSession session) {
    if (!accountStatusUnsupported_) {
        bool unsupported = false;
        try {
            // The token is copied here, not moved, because the fallback below still needs the
            // session.
            const Json reply = co_await ApiClient::authGet(QStringLiteral("/account-status"), session.token);
            const Json &user = json::field(reply, "user");
            if (!user.is_object())
                throw ReplyShapeError("The account status has no user map");
            // An explicit copy: `user` is a reference, and `reply` ends with this block.
            co_return Json(user);
        } catch (const AuthException &e) {
            if (e.statusCode != 404 && e.statusCode != 405)
                throw;
            // The handler only takes a note, as C++ allows no co_await inside a catch block; the
            // fallback request has to wait until after it.
            unsupported = true;
        }
        // Reached only after a 404 or 405, since success returns and other failures leave by
        // exception. Nothing in this class sets the flag back to false afterwards.
        accountStatusUnsupported_ = unsupported;
    }
    // The fallback returns the whole "/profile" map and does not look for a "user" key in it.
    co_return co_await getProfile(std::move(session));
}

QCoro::Task<Json> AuthService::getProfile(RequestSession session) {
    co_return requireMap(co_await ApiClient::authGet(QStringLiteral("/profile"), std::move(session.token)));
}

QCoro::Task<Json> AuthService::completeProfile(QString businessName, QString ownerName, QString genderFocus,
                                               QString signboardPath, RequestSession session) {
    // Only the path is handed on; the image is neither opened nor checked for existence here.
    FormFields files{{QStringLiteral("signboard_image"), signboardPath}};
    FormFields fields{{QStringLiteral("business_name"), businessName},
                      {QStringLiteral("owner_name"), ownerName},
                      {QStringLiteral("gender_focus"), genderFocus}};
    co_return requireMap(co_await ApiClient::authMultipartPost(
        QStringLiteral("/profile/complete"), std::move(session.token), std::move(files), std::move(fields)));
}

QCoro::Task<Json> AuthService::uploadSignboard(QString signboardPath, RequestSession session) {
    FormFields files{{QStringLiteral("signboard_image"), signboardPath}};
    co_return requireMap(co_await ApiClient::authMultipartPost(QStringLiteral("/profile/upload-signboard"),
                                                               std::move(session.token), std::move(files)));
}

QCoro::Task<Json> AuthService::requestManualVerification(RequestSession session) {
    co_return requireMap(co_await ApiClient::authPost(QStringLiteral("/request-manual-verification"),
                                                      std::move(session.token)));
}

// `body` is sent as the caller built it. No key is generated here, so a caller that wants a retry
// recognised as the same change must pass the same idempotencyKey again.
QCoro::Task<Json> AuthService::updateProfile(Json body, RequestSession session, QString idempotencyKey) {
    co_return requireMap(co_await ApiClient::authPut(QStringLiteral("/profile"), std::move(session.token),
                                                     std::move(body), std::move(idempotencyKey)));
}

QCoro::Task<Json> AuthService::requestAccountDeletion(RequestSession session) {
    co_return requireMap(
        co_await ApiClient::authPost(QStringLiteral("/request-account-deletion"), std::move(session.token)));
}

QCoro::Task<Json> AuthService::cancelAccountDeletion(RequestSession session) {
    co_return requireMap(
        co_await ApiClient::authPost(QStringLiteral("/cancel-account-deletion"), std::move(session.token)));
}

QCoro::Task<> AuthService::logout(RequestSession session) {
    // The preference read and the building of the body are inside the try as well, so a failure
    // there is swallowed like one of the request.
    try {
        // Starts as an empty map, so that without a stored device id the body is {} and not null.
        Json body = Json::object();
        if (const auto deviceId = preferenceStore()->text(prefkeys::notificationDeviceId))
            body["notification_device_id"] = s(*deviceId);
        co_await ApiClient::authPost(QStringLiteral("/logout"), std::move(session.token), std::move(body));
    } catch (...) {
        // The local sign-out has already happened; the service's answer does not matter.
    }
}

