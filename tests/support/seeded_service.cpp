#include "seeded_service.h"

namespace fake {

namespace {
Json business() {
    return Json{{"id", 3},
                {"name", "Xarunta Tolmada Hodan"},
                {"business_name", "Xarunta Tolmada Hodan"},
                {"owner_name", "Hodan Cali"},
                {"owner_phone", "252610000001"},
                {"status", "active"},
                {"signboard_image", "signboards/hodan.jpg"},
                {"gender_focus", "both"},
                {"sms_balance", 120},
                {"sms_limit", 500},
                {"sms_expires_at", "2027-06-30"}};
}

Response notFound() { return Response::json(404, Json{{"message", "Not found"}}); }
Response unauthenticated() { return Response::json(401, Json{{"message", "Unauthenticated."}}); }
} // namespace

SeededService::SeededService(FakeService &service) : service_(service) {
    users_.insert(ownerPhone(), Json{{"id", 1},
                                     {"role", "owner"},
                                     {"status", "active"},
                                     {"full_name", "Hodan Cali"},
                                     {"username", ownerPhone().toStdString()},
                                     {"phone", ownerPhone().toStdString()},
                                     {"email", "hodan@example.so"},
                                     {"business_id", 3},
                                     {"branch_id", 11},
                                     {"business", business()}});
    users_.insert(workerPhone(), Json{{"id", 2},
                                      {"role", "tailor"},
                                      {"status", "active"},
                                      {"full_name", "Axmed Yuusuf"},
                                      {"username", workerPhone().toStdString()},
                                      {"phone", workerPhone().toStdString()},
                                      {"business_id", 3},
                                      {"branch_id", 12},
                                      {"business", business()}});
    users_.insert(customerPhone(), Json{{"id", 3},
                                        {"role", "global_customer"},
                                        {"status", "active"},
                                        {"full_name", "Faadumo Maxamed"},
                                        {"username", customerPhone().toStdString()},
                                        {"phone", customerPhone().toStdString()}});
    // Owners held on an access page, one per account state, and a manager whose workshop has no
    // verified signboard yet.
    const auto owner = [](int id, const char *phone, const char *name, const char *userStatus, Json business) {
        return Json{{"id", id},          {"role", "owner"},   {"status", userStatus}, {"full_name", name},
                    {"username", phone}, {"phone", phone},    {"business_id", id},    {"business", business}};
    };
    const auto businessIn = [](int id, const char *status, Json signboard) {
        return Json{{"id", id}, {"name", "Xarun Tijaabo"}, {"business_name", "Xarun Tijaabo"},
                    {"status", status}, {"signboard_image", signboard}};
    };
    users_.insert(pendingPhone(), owner(4, "252610000004", "Sahra Warsame", "active",
                                        businessIn(4, "pending_verification", "signboards/sahra.jpg")));
    Json rejected = businessIn(5, "rejected", "signboards/nuur.jpg");
    rejected["rejection_reason"] = "Sawirka boorka si cad uma muuqdo.";
    users_.insert(rejectedPhone(), owner(5, "252610000005", "Nuur Jaamac", "active", rejected));
    users_.insert(suspendedPhone(), owner(6, "252610000006", "Cabdi Faarax", "suspended",
                                          businessIn(6, "active", "signboards/cabdi.jpg")));
    users_.insert(incompletePhone(), owner(7, "252610000007", "", "incomplete_profile",
                                           businessIn(7, "incomplete_profile", nullptr)));
    users_.insert(noSignboardPhone(), owner(8, "252610000008", "Ifrah Aadan", "active",
                                            businessIn(8, "active", nullptr)));
    Json manager = owner(9, "252610000009", "Maxamed Cumar", "active", businessIn(8, "active", nullptr));
    manager["role"] = "branch_manager";
    users_.insert(unverifiedManagerPhone(), manager);

    branches_ = Json::array({Json{{"id", 11},
                                  {"business_id", 3},
                                  {"name", "Laanta Waaberi"},
                                  {"location", "Hargeysa, Waaberi"},
                                  {"phone", "252610000011"},
                                  {"latitude", 9.5624},
                                  {"longitude", 44.0770}},
                             Json{{"id", 12},
                                  {"business_id", 3},
                                  {"name", "Laanta Jigjiga Yar"},
                                  {"location", "Hargeysa, Jigjiga Yar"},
                                  {"phone", "252610000012"},
                                  {"latitude", 9.5712},
                                  {"longitude", 44.0655}}});
    service_.setFallback([this](const Request &request) { return handle(request); });
}

const Json &SeededService::userByPhone(const QString &phone) const {
    static const Json none;
    const auto it = users_.constFind(phone);
    return it == users_.constEnd() ? none : *it;
}

const Json *SeededService::caller(const Request &request) const {
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return nullptr;
    const auto session = sessions_.constFind(QString::fromUtf8(authorization.mid(7)));
    if (session == sessions_.constEnd())
        return nullptr;
    const auto user = users_.constFind(*session);
    return user == users_.constEnd() ? nullptr : &*user;
}

namespace {
QString textOf(const Json &body, const char *key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

Response tooManyAttempts(qint64 secondsLeft) {
    return Response::json(429, Json{{"message", "Too Many Attempts."},
                                    {"attempts_left", 0},
                                    {"retry_after_minutes", std::max<qint64>(1, (secondsLeft + 59) / 60)}});
}
} // namespace

Response SeededService::openSession(const QString &phone) {
    const QString token = QStringLiteral("demo-token-%1-%2").arg(++issued_).arg(phone);
    sessions_.insert(token, phone);
    return Response::json(200,
                          Json{{"access_token", token.toStdString()}, {"token_type", "Bearer"}, {"user", users_[phone]}});
}

Response SeededService::login(const Request &request) {
    const Json body = request.json();
    const QString username = textOf(body, "username");
    const QString password = textOf(body, "password");
    const QDateTime now = QDateTime::currentDateTime();
    if (lockedUntil_.contains(username) && now < lockedUntil_[username])
        return tooManyAttempts(now.secsTo(lockedUntil_[username]));
    const bool known = users_.contains(username);
    if (known && password == passwords_.value(username, QString::fromLatin1(demoPassword))) {
        wrongAttempts_.remove(username);
        lockedUntil_.remove(username);
        return openSession(username);
    }
    const int wrong = ++wrongAttempts_[username];
    const int left = std::max(0, allowedAttempts - wrong);
    if (left == 0) {
        wrongAttempts_.remove(username);
        lockedUntil_[username] = now.addSecs(60LL * lockoutMinutes);
        return tooManyAttempts(60LL * lockoutMinutes);
    }
    return Response::json(422, Json{{"message", "Lambarka ama furaha sirta ah waa khalad."},
                                    {"errors",
                                     {{"password", {"Lambarka ama furaha sirta ah waa khalad."}},
                                      {"attempts_left", left}}}});
}

Response SeededService::signUp(const Request &request, bool customer) {
    const Json body = request.json();
    const QString phone = textOf(body, customer ? "phone" : "owner_phone");
    const QString password = textOf(body, "password");
    Json errors = Json::object();
    if (phone.size() < 9)
        errors["phone"] = {"Fadlan geli lambar sax ah."};
    else if (users_.contains(phone))
        errors["phone"] = {"Lambarkan horay ayaa loo diiwaangeliyay."};
    if (password.size() < 6)
        errors["password"] = {"Ugu yaraan 6 xaraf."};
    if (password != textOf(body, "password_confirmation"))
        errors["password_confirmation"] = {"Labada furood isma laha."};
    if (!errors.empty())
        return Response::json(422, Json{{"message", "Fadlan sax xogta."}, {"errors", errors}});
    const int id = 100 + static_cast<int>(users_.size());
    Json user{{"id", id},
              {"role", customer ? "global_customer" : "owner"},
              {"status", customer ? "active" : "incomplete_profile"},
              {"full_name", ""},
              {"username", phone.toStdString()},
              {"phone", phone.toStdString()}};
    if (!customer)
        user["business"] = Json{{"id", id}, {"status", "incomplete_profile"}, {"signboard_image", nullptr}};
    users_.insert(phone, user);
    passwords_.insert(phone, password);
    return Response::json(201, Json{{"message", "Koodhka xaqiijinta waa laguu soo diray."}});
}

Response SeededService::verifyCode(const Request &request) {
    const Json body = request.json();
    const QString phone = textOf(body, "email");
    if (!users_.contains(phone))
        return Response::json(404, Json{{"message", "Akoonkan lama helin."}});
    if (textOf(body, "otp") != QString::fromLatin1(demoCode))
        return Response::json(422, Json{{"message", "Koodhku waa khalad."}, {"errors", {{"otp", {"Koodhku waa khalad."}}}}});
    return openSession(phone);
}

Response SeededService::resetPassword(const Request &request) {
    const Json body = request.json();
    const QString phone = textOf(body, "email");
    if (!users_.contains(phone))
        return Response::json(404, Json{{"message", "Akoonkan lama helin."}});
    if (textOf(body, "otp") != QString::fromLatin1(demoCode))
        return Response::json(422, Json{{"message", "Koodhku waa khalad."}, {"errors", {{"otp", {"Koodhku waa khalad."}}}}});
    passwords_.insert(phone, textOf(body, "password"));
    lockedUntil_.remove(phone);
    return Response::json(200, Json{{"message", "Furaha waa la beddelay."}});
}

Response SeededService::handle(const Request &request) {
    if (request.method == "POST") {
        if (request.path == u"/login")
            return login(request);
        if (request.path == u"/register")
            return signUp(request, false);
        if (request.path == u"/customer/register")
            return signUp(request, true);
        if (request.path == u"/verify-otp")
            return verifyCode(request);
        if (request.path == u"/reset-password")
            return resetPassword(request);
        if (request.path == u"/resend-otp" || request.path == u"/forgot-password") {
            if (!users_.contains(textOf(request.json(), "email")))
                return Response::json(404, Json{{"message", "Akoonkan lama helin."}});
            return Response::json(200, Json{{"message", "Koodhka waa laguu soo diray."}});
        }
    }

    const Json *user = caller(request);
    if (user) {
        if (auto answer = businessRoute(request, *user))
            return *answer;
    }
    const bool known = request.path == u"/profile" || request.path == u"/account-status" ||
                       request.path == u"/branches" || request.path == u"/logout" || request.path == u"/tax-rates";
    if (!known)
        return notFound();
    if (!user)
        return unauthenticated();

    if (request.method == "POST" && request.path == u"/logout") {
        sessions_.remove(QString::fromUtf8(request.header("Authorization").mid(7)));
        return Response::json(200, Json{{"message", "Logged out"}});
    }
    if (request.method != "GET")
        return notFound();
    if (request.path == u"/profile")
        return Response::json(200, *user);
    if (request.path == u"/account-status")
        return Response::json(200, Json{{"user", *user}});
    if (request.path == u"/tax-rates")
        return Response::json(200, Json::array({Json{{"id", 1}, {"name", "VAT"}, {"rate", 5}, {"branch_id", 11}}}));
    // Branches belong to the owner; other roles are refused as the service does.
    if (user->value("role", std::string()) != "owner")
        return Response::json(403, Json{{"message", "Ogolaansho la'aan."}});
    return Response::json(200, branches_);
}

} // namespace fake
