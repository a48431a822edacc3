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

Response SeededService::login(const Request &request) {
    const Json body = request.json();
    const QString username = QString::fromStdString(body.value("username", std::string()));
    const std::string password = body.value("password", std::string());
    const auto user = users_.constFind(username);
    if (user == users_.constEnd() || password != demoPassword)
        return Response::json(401, Json{{"message", "Lambarka ama furaha sirta ah waa khalad."}});
    const QString token = QStringLiteral("demo-token-%1-%2").arg(++issued_).arg(username);
    sessions_.insert(token, username);
    return Response::json(200, Json{{"access_token", token.toStdString()}, {"token_type", "Bearer"}, {"user", *user}});
}

Response SeededService::handle(const Request &request) {
    if (request.method == "POST" && request.path == u"/login")
        return login(request);

    const Json *user = caller(request);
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
