/*
 * Builds the requests of the staff paths and checks the outer shape of the replies it reads before
 * making records of them. Each method moves the session's token into a single request. The two
 * reads also hand over the session's cancellation, while the four writes pass an idempotency key
 * instead. Nothing is kept between calls, so a copy of the service works as well as the original.
 */
#include "data/settings/user_service.h"

#include "core/api_client.h"
#include "core/json.h"
#include "core/service_reads.h"

using namespace std::chrono_literals;

QCoro::Task<QList<User>> UserService::getUsers(RequestSession session) {
    const Json reply = co_await service::get(QStringLiteral("/users"), std::move(session.token), FormFields(),
                                             std::move(session.cancellation), 15s);
    if (!reply.is_array())
        throw ReplyShapeError("The staff list is not a list");
    QList<User> users;
    // One malformed row fails the whole read, since fromJson throws; no partial list is returned.
    // An empty array gives an empty list.
    for (const Json &row : reply)
        users.append(User::fromJson(row));
    co_return users;
}

QCoro::Task<User> UserService::getUser(RequestSession session, qint64 id) {
    QString path = QStringLiteral("/users/%1").arg(id);
    const Json reply = co_await service::get(std::move(path), std::move(session.token), FormFields(),
                                             std::move(session.cancellation));
    if (!reply.is_object())
        throw ReplyShapeError("The staff member is not a map");
    // A "user" that is null or no map falls through to "data". The check also ensures that the key
    // is there before the const reply is indexed.
    if (json::field(reply, "user").is_object())
        co_return User::fromJson(reply["user"]);
    if (json::field(reply, "data").is_object())
        co_return User::fromJson(reply["data"]);
    co_return User::fromJson(reply);
}

QCoro::Task<Json> UserService::createUser(RequestSession session, Json body, QString idempotencyKey) {
    std::optional<Json> sent = std::move(body);
    Json reply = co_await ApiClient::authPost(QStringLiteral("/users"), std::move(session.token),
                                              std::move(sent), std::move(idempotencyKey));
    // The service has already answered here, so this error does not prove that no member was
    // created.
    if (!reply.is_object())
        throw ReplyShapeError("The new staff member is not a map");
    co_return reply;
}

QCoro::Task<User> UserService::updateUser(RequestSession session, qint64 id, Json body,
                                          QString idempotencyKey) {
    const Json reply =
        co_await ApiClient::authPut(QStringLiteral("/users/%1").arg(id), std::move(session.token),
                                    std::move(body), std::move(idempotencyKey));
    if (!reply.is_object())
        throw ReplyShapeError("The changed staff member is not a map");
    // Unwrapped in the same order as in getUser; keep the two alike.
    if (json::field(reply, "user").is_object())
        co_return User::fromJson(reply["user"]);
    if (json::field(reply, "data").is_object())
        co_return User::fromJson(reply["data"]);
    co_return User::fromJson(reply);
}

QCoro::Task<> UserService::sendInlineOtp(RequestSession session, QString phone, QString idempotencyKey) {
    std::optional<Json> body = Json{{"phone", json::toStd(phone)}};
    (void)co_await ApiClient::authPost(QStringLiteral("/users/send-inline-otp"), std::move(session.token),
                                       std::move(body), std::move(idempotencyKey));
}

QCoro::Task<> UserService::verifyInlineOtp(RequestSession session, QString phone, QString code,
                                           QString idempotencyKey) {
    // The code travels as text, so "042137" keeps its leading zero.
    std::optional<Json> body = Json{{"phone", json::toStd(phone)}, {"otp", json::toStd(code)}};
    (void)co_await ApiClient::authPost(QStringLiteral("/users/verify-inline-otp"), std::move(session.token),
                                       std::move(body), std::move(idempotencyKey));
}
