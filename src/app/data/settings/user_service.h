#pragma once

#include "core/json_fwd.h"
#include "data/request_session.h"
#include "data/settings/user.h"

#include <QList>
#include <QString>

#include <QCoroTask>

// The calls of the "/users" paths, one request each with the session's token as bearer. A failed request
// raises AuthException, a reply of the wrong shape ReplyShapeError. No state.
class UserService {
public:
    // GET "/users" (15 seconds): the reply must be the list itself.
    QCoro::Task<QList<User>> getUsers(RequestSession session);
    // GET "/users/{id}": one member's full record (the reply's "user" map, else its "data" map, else
    // the reply itself).
    QCoro::Task<User> getUser(RequestSession session, qint64 id);
    // The writes send `idempotencyKey` (their user action's key; empty: a fresh one).
    // POST "/users": the reply, which must be a map.
    QCoro::Task<Json> createUser(RequestSession session, Json body, QString idempotencyKey = {});
    // PUT "/users/{id}": the reply's "user" map, else its "data" map, else the reply itself.
    QCoro::Task<User> updateUser(RequestSession session, qint64 id, Json body, QString idempotencyKey = {});
    // POST "/users/send-inline-otp" {"phone"}; the reply is not read.
    QCoro::Task<> sendInlineOtp(RequestSession session, QString phone, QString idempotencyKey = {});
    // POST "/users/verify-inline-otp" {"phone", "otp"}; the reply is not read.
    QCoro::Task<> verifyInlineOtp(RequestSession session, QString phone, QString code,
                                  QString idempotencyKey = {});
};
