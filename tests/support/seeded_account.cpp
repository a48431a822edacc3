// Accounts of the demo workshop: sign-in with its lock after repeated wrong passwords, sign-up, code
// checks, password reset, sign-out, profile, account status and branches (tax rates: seeded_finance.cpp).
#include "seeded_replies.h"
#include "seeded_service.h"

#include <QDateTime>
#include <QString>

namespace fake {

namespace {

// Record of workshop 3, returned by value, so each account seeded with it holds a copy of its own.
// A change to one copy does not show in the others, which is why PUT /profile walks through the
// users and rewrites the copy in each account of the workshop.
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

// Fills the users, keyed by phone, and the branches. No password is stored here, so login falls
// back on demoPassword for these accounts until a reset stores one. The ids given here stay below
// 100, because signUp numbers new accounts from 100 upwards.
void seedAccounts(DemoState &state) {
    using S = SeededService;
    // The phone serves as map key, "username" and "phone" alike. login looks accounts up by the
    // username sent, so the key and that field have to stay equal.
    state.users.insert(S::ownerPhone(), Json{{"id", 1},
                                             {"role", "owner"},
                                             {"status", "active"},
                                             {"full_name", "Hodan Cali"},
                                             {"username", S::ownerPhone().toStdString()},
                                             {"phone", S::ownerPhone().toStdString()},
                                             {"email", "hodan@example.so"},
                                             {"business_id", 3},
                                             {"branch_id", 11},
                                             {"business", business()}});
    // Branch 12 decides what this account sees: GET /branches gives it that one branch, while the
    // owner of the same workshop gets both.
    state.users.insert(S::workerPhone(), Json{{"id", 2},
                                              {"role", "tailor"},
                                              {"status", "active"},
                                              {"full_name", "Axmed Yuusuf"},
                                              {"username", S::workerPhone().toStdString()},
                                              {"phone", S::workerPhone().toStdString()},
                                              {"business_id", 3},
                                              {"branch_id", 12},
                                              {"business", business()}});
    // A marketplace customer has neither "business" nor "business_id". PUT /profile turns such an
    // account away on its role, and PUT /customer/profile accepts it on the same role.
    state.users.insert(S::customerPhone(), Json{{"id", 3},
                                                {"role", "global_customer"},
                                                {"status", "active"},
                                                {"full_name", "Faadumo Maxamed"},
                                                {"username", S::customerPhone().toStdString()},
                                                {"phone", S::customerPhone().toStdString()}});
    // Owners held on an access page, one per account state, and a manager whose workshop has no
    // verified signboard yet.
    const auto owner = [](int id, const char *phone, const char *name, const char *userStatus,
                          Json business) {
        // The account's id doubles as its "business_id", so each owner made this way has a
        // workshop apart from workshop 3. The phone literal passed in has to equal the key the
        // record is inserted under, since later lookups go by the key.
        return Json{{"id", id},          {"role", "owner"}, {"status", userStatus}, {"full_name", name},
                    {"username", phone}, {"phone", phone},  {"business_id", id},    {"business", business}};
    };
    // The signboard is a Json so that a caller can pass nullptr: the field is then present with
    // the value null instead of being left out.
    const auto businessIn = [](int id, const char *status, Json signboard) {
        return Json{{"id", id}, {"name", "Xarun Tijaabo"}, {"business_name", "Xarun Tijaabo"},
                    {"status", status}, {"signboard_image", signboard}};
    };
    // Same workshop status that toReview sets once a photo is uploaded or a manual review is
    // requested.
    state.users.insert(S::pendingPhone(),
                       owner(4, "252610000004", "Sahra Warsame", "active",
                             businessIn(4, "pending_verification", "signboards/sahra.jpg")));
    Json rejected = businessIn(5, "rejected", "signboards/nuur.jpg");
    // The reason exists only beside the rejected status; toReview erases it when the workshop goes
    // back to review.
    rejected["rejection_reason"] = "Sawirka boorka si cad uma muuqdo.";
    state.users.insert(S::rejectedPhone(), owner(5, "252610000005", "Nuur Jaamac", "active", rejected));
    // The suspension sits on the account while the business stays active. isSuspended looks at
    // both places, so either one is enough.
    state.users.insert(S::suspendedPhone(), owner(6, "252610000006", "Cabdi Faarax", "suspended",
                                                  businessIn(6, "active", "signboards/cabdi.jpg")));
    // The full name is empty until /profile/complete fills it from the "owner_name" part.
    state.users.insert(S::incompletePhone(), owner(7, "252610000007", "", "incomplete_profile",
                                                   businessIn(7, "incomplete_profile", nullptr)));
    state.users.insert(S::noSignboardPhone(), owner(8, "252610000008", "Ifrah Aadan", "active",
                                                    businessIn(8, "active", nullptr)));
    // The status completeProfile gives after a second signboard miss, seeded directly so that this
    // state is there without two uploads.
    state.users.insert(S::failedTwicePhone(),
                       owner(10, "252610000010", "Hibo Cali", "active",
                             businessIn(10, "ocr_failed_twice", "signboards/hibo.jpg")));
    // A new workshop whose signboard does not show its registered name: its profile completion is not
    // verified at once (the incomplete owner's is).
    Json placeholderBusiness = businessIn(14, "incomplete_profile", nullptr);
    // These three fields are already filled before the profile is completed, unlike those of the
    // incomplete owner above. completeProfile recognises this account by its phone, not by this
    // business name, so the number has to stay the same in both places.
    placeholderBusiness["business_name"] = "Quorvane 252610000014";
    placeholderBusiness["owner_name"] = "Ayaan Yuusuf";
    placeholderBusiness["gender_focus"] = "women";
    state.users.insert(QStringLiteral("252610000014"),
                       owner(14, "252610000014", "", "incomplete_profile", placeholderBusiness));
    // Built with the owner helper for its common fields; the role is then overwritten, which shuts
    // the account out of the routes that demand "owner".
    Json manager = owner(9, "252610000009", "Maxamed Cumar", "active", businessIn(8, "active", nullptr));
    manager["role"] = "branch_manager";
    state.users.insert(S::unverifiedManagerPhone(), manager);
    state.users.insert(S::branchManagerPhone(), Json{{"id", 15},
                                                     {"role", "branch_manager"},
                                                     {"status", "active"},
                                                     {"full_name", "Cabdiraxmaan Xuseen"},
                                                     {"username", S::branchManagerPhone().toStdString()},
                                                     {"phone", S::branchManagerPhone().toStdString()},
                                                     {"business_id", 3},
                                                     {"branch_id", 11},
                                                     {"business", business()}});

    // Ids 11 and 12 are what the accounts' "branch_id" values refer to. POST /branches numbers on
    // from the highest id, so the first branch added to this list gets 13.
    state.branches = Json::array({Json{{"id", 11},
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
}

// The branch with the id of a path segment, none when there is no such branch.
Json *branchById(DemoState &state, const QString &segment) {
    // toLongLong reports through ok whether the whole segment was a number. "12" looks for branch
    // 12, while "abc" gives nullptr and so the callers' 404 instead of a search for id 0.
    bool ok = false;
    const qint64 id = segment.toLongLong(&ok);
    if (!ok)
        return nullptr;
    // The loop runs by reference because the address of the element is returned. The pointer
    // reaches into state.branches itself, so writing through it changes the stored branch, and
    // adding or erasing a branch can leave it dangling.
    for (Json &branch : state.branches)
        if (branch.value("id", qint64(0)) == id)
            return &branch;
    return nullptr;
}

// The service's 422 for a branch body without a name or a phone; none when the body passes.
std::optional<Response> branchRefusal(const Json &body) {
    // Both fields are checked before answering, so a body lacking name and phone gets both
    // messages in one reply. Each message is an array of one text under its field's name.
    Json errors = Json::object();
    // Trimming serves the check alone: a name of spaces is refused, but writeBranch stores an
    // accepted name with the spaces it was sent with.
    if (textOf(body, "name").trimmed().isEmpty())
        errors["name"] = {"The name field is required."};
    if (textOf(body, "phone").trimmed().isEmpty())
        errors["phone"] = {"The phone field is required."};
    if (errors.empty())
        return std::nullopt;
    return Response::json(422, Json{{"message", "The given data was invalid."}, {"errors", errors}});
}

// Stores the body's fields as the service does: texts as sent, the position only when sent.
void writeBranch(Json &branch, const Json &body) {
    // Callers run branchRefusal first, so name and phone are filled by now. The id and
    // "business_id" are left alone, which lets POST and PUT share this function.
    branch["name"] = body.value("name", Json(""));
    // A missing field becomes null instead of keeping its old value, so a PUT replaces the branch
    // as a whole: leaving out "latitude" clears it. The contains check is needed because reading a
    // missing key of a const Json with [] is not allowed.
    branch["location"] = body.contains("location") ? body["location"] : Json(nullptr);
    branch["phone"] = body.value("phone", Json(""));
    branch["latitude"] = body.contains("latitude") ? body["latitude"] : Json(nullptr);
    branch["longitude"] = body.contains("longitude") ? body["longitude"] : Json(nullptr);
}

Response tooManyAttempts(qint64 secondsLeft) {
    // Seconds are rounded up to whole minutes: 61 seconds give (61 + 59) / 60 = 2, and 60 seconds
    // give 119 / 60 = 1. The lower bound of 1 keeps a lock with less than a second left from
    // reporting 0 minutes.
    return Response::json(429, Json{{"message", "Too Many Attempts."},
                                    {"attempts_left", 0},
                                    {"retry_after_minutes", std::max<qint64>(1, (secondsLeft + 59) / 60)}});
}

Response unknownAccount() { return Response::json(404, Json{{"message", "Akoonkan lama helin."}}); }

// The message appears twice: at the top for the reply as a whole and under "otp" for that field.
// Both checks of the code, in verifyCode and resetPassword, answer with it.
Response wrongCode() {
    return Response::json(
        422, Json{{"message", "Koodhku waa khalad."}, {"errors", {{"otp", {"Koodhku waa khalad."}}}}});
}

// "error_code" lets a client tell this 403 from others without reading the message text.
Response accountSuspended() {
    return Response::json(
        403, Json{{"message", "Akoonkaaga waa la xannibay."}, {"error_code", "ACCOUNT_SUSPENDED"}});
}

// An account whose suspension time has come is suspended now.
bool isSuspended(DemoState &state, const QString &phone) {
    // This check has to come first, since [] on the users would insert an empty account for an
    // unknown phone. Unknown phones count as not suspended.
    if (!state.users.contains(phone))
        return false;
    // No timer runs: a due suspension takes effect when this function is next asked about the
    // phone, so the question itself may change the account. Removing the entry makes the change
    // happen once.
    if (state.suspendAt.contains(phone) && QDateTime::currentDateTime() >= state.suspendAt[phone]) {
        state.suspendAt.remove(phone);
        state.users[phone]["status"] = "suspended";
    }
    const Json &user = state.users[phone];
    const std::string status = user.value("status", std::string());
    // The default covers an account without a business, and the is_object test below covers one
    // whose business is stored as null, where reading a status would throw.
    const Json business = user.value("business", Json::object());
    // "inactive" counts as suspended for an account, but for a business only "suspended" does.
    return status == "suspended" || status == "inactive" ||
           (business.is_object() && business.value("status", std::string()) == "suspended");
}

Response openSession(DemoState &state, const QString &phone) {
    // The running number makes each token different even for the same phone. Sessions are keyed by
    // token, so one account can hold several at once and a new sign-in does not end an earlier
    // one.
    const QString token = QStringLiteral("demo-token-%1-%2").arg(++state.issuedTokens).arg(phone);
    state.sessions.insert(token, phone);
    return Response::json(200, Json{{"access_token", token.toStdString()},
                                    {"token_type", "Bearer"},
                                    {"user", state.users[phone]}});
}

// The lock is checked first, then the password, then the failure is counted. Account and business
// status play no part, so a suspended or unfinished account gets a session too and its state
// travels in the "user" of the reply.
Response login(DemoState &state, const Request &request) {
    const Json body = request.json();
    const QString username = textOf(body, "username");
    const QString password = textOf(body, "password");
    const QDateTime now = QDateTime::currentDateTime();
    // Tested before the password, so even the right one is refused while the lock lasts, and
    // attempts made meanwhile are not counted. An entry whose time has passed no longer blocks.
    if (state.lockedUntil.contains(username) && now < state.lockedUntil[username])
        return tooManyAttempts(now.secsTo(state.lockedUntil[username]));
    const bool known = state.users.contains(username);
    // state.passwords holds an entry once an account signed up or reset its password; for the
    // others the demo password applies.
    const QString expected =
        state.passwords.value(username, QString::fromLatin1(SeededService::demoPassword));
    if (known && password == expected) {
        // A success wipes earlier failures, so only wrong attempts since the last sign-in add up
        // to a lock.
        state.wrongAttempts.remove(username);
        state.lockedUntil.remove(username);
        return openSession(state, username);
    }
    // [] starts a missing count at 0. Unknown usernames are counted and locked like known ones and
    // get the same message, so the reply does not tell whether an account exists.
    const int wrong = ++state.wrongAttempts[username];
    // Were allowedAttempts 3, the first wrong password would leave 2, the second 1, and the third
    // 0, which locks at once instead of answering 422.
    const int left = std::max(0, SeededService::allowedAttempts - wrong);
    if (left == 0) {
        // The count is dropped as the lock begins; otherwise the first wrong password after the
        // lock would bring the next lock immediately instead of a full set of attempts.
        state.wrongAttempts.remove(username);
        state.lockedUntil[username] = now.addSecs(60LL * SeededService::lockoutMinutes);
        return tooManyAttempts(60LL * SeededService::lockoutMinutes);
    }
    return Response::json(422, Json{{"message", "Lambarka ama furaha sirta ah waa khalad."},
                                    {"errors",
                                     {{"password", {"Lambarka ama furaha sirta ah waa khalad."}},
                                      {"attempts_left", left}}}});
}

// Serves both kinds of sign-up; the flag picks the phone's field name, the role and the starting
// status. No session is opened here: the client goes on to /verify-otp, which opens one.
Response signUp(DemoState &state, const Request &request, bool customer) {
    const Json body = request.json();
    // Owners send their number as "owner_phone", yet a complaint about it is filed under "phone"
    // for both kinds.
    const QString phone = textOf(body, customer ? "phone" : "owner_phone");
    const QString password = textOf(body, "password");
    Json errors = Json::object();
    // Length is counted in characters and nothing checks for digits. Being too short and being
    // taken exclude each other, so at most one phone message is given.
    if (phone.size() < 9)
        errors["phone"] = {"Fadlan geli lambar sax ah."};
    else if (state.users.contains(phone))
        errors["phone"] = {"Lambarkan horay ayaa loo diiwaangeliyay."};
    if (password.size() < 6)
        errors["password"] = {"Ugu yaraan 6 xaraf."};
    if (password != textOf(body, "password_confirmation"))
        errors["password_confirmation"] = {"Labada furood isma laha."};
    if (!errors.empty())
        return Response::json(422, Json{{"message", "Fadlan sax xogta."}, {"errors", errors}});
    // Counts up with the number of accounts: with 12 present the new id is 112. The ids stay
    // distinct as long as accounts are not removed from the map.
    const int id = 100 + static_cast<int>(state.users.size());
    Json user{{"id", id},
              {"role", customer ? "global_customer" : "owner"},
              {"status", customer ? "active" : "incomplete_profile"},
              {"full_name", ""},
              {"username", phone.toStdString()},
              {"phone", phone.toStdString()}};
    // A new owner starts with a workshop that has no signboard and shares the account's id;
    // /profile/complete fills it in. A customer gets no business at all.
    if (!customer)
        user["business"] = Json{{"id", id}, {"status", "incomplete_profile"}, {"signboard_image", nullptr}};
    state.users.insert(phone, user);
    state.passwords.insert(phone, password);
    // For this one number a moment of suspension is noted. The account works until then, and
    // isSuspended carries the suspension out when asked afterwards.
    if (phone == SeededService::suspendedSignUpPhone())
        state.suspendAt.insert(phone, QDateTime::currentDateTime().addSecs(state.signUpSuspensionSeconds));
    return Response::json(201, Json{{"message", "Koodhka xaqiijinta waa laguu soo diray."}});
}

Response verifyCode(DemoState &state, const Request &request) {
    const Json body = request.json();
    // The phone arrives in a field called "email", here as in resetPassword and sendCode.
    const QString phone = textOf(body, "email");
    if (!state.users.contains(phone))
        return unknownAccount();
    // Suspension is tested before the code, so a suspended account gets the 403 whether or not its
    // code is right.
    if (isSuspended(state, phone))
        return accountSuspended();
    if (textOf(body, "otp") != QString::fromLatin1(SeededService::demoCode))
        return wrongCode();
    return openSession(state, phone);
}

Response resetPassword(DemoState &state, const Request &request) {
    const Json body = request.json();
    const QString phone = textOf(body, "email");
    if (!state.users.contains(phone))
        return unknownAccount();
    if (textOf(body, "otp") != QString::fromLatin1(SeededService::demoCode))
        return wrongCode();
    // insert replaces any stored password, and from then on the demo password no longer opens the
    // account.
    state.passwords.insert(phone, textOf(body, "password"));
    // Without lifting the lock, login would keep refusing the new password until the old lock ran
    // out. No session is opened, so the client has to sign in afterwards.
    state.lockedUntil.remove(phone);
    return Response::json(200, Json{{"message", "Furaha waa la beddelay."}});
}

Response sendCode(DemoState &state, const Request &request) {
    const QString phone = textOf(request.json(), "email");
    if (!state.users.contains(phone))
        return unknownAccount();
    // One handler serves two paths, and the path decides: a suspended account is refused a resent
    // code but may still ask for one through /forgot-password. Nothing is stored, because the
    // checks compare with the fixed demo code.
    if (request.path == u"/resend-otp" && isSuspended(state, phone))
        return accountSuspended();
    return Response::json(200, Json{{"message", "Koodhka waa laguu soo diray."}});
}

// The workshop's signboard goes to review: a new photo, or a manual review asked for.
Json toReview(DemoState &state, const QString &phone) {
    // A reference, so the edits below land in the stored account, while the function returns a
    // copy of it. Changes made to that copy have to be written back by the caller.
    Json &user = state.users[phone];
    if (!user["business"].is_object())
        user["business"] = Json::object();
    user["business"]["status"] = "pending_verification";
    // Erasing a key that is not there does nothing, so this also fits workshops that were never
    // rejected.
    user["business"].erase("rejection_reason");
    return user;
}

// The business profile of a new workshop with its signboard photo, checked at once: the
// workshop 252610000014's signboard never shows its name (a first miss asks for a second attempt, a
// second miss goes to a manual review); every other workshop is verified.
Response completeProfile(DemoState &state, const Request &request, const QString &phone) {
    // A missing part reads as an empty text, so absent and empty fields fail the same checks
    // below.
    const auto textPart = [&request](const char *name) {
        const Part *part = request.part(QString::fromLatin1(name));
        return part ? part->data.toStdString() : std::string();
    };
    // The form's parts are gathered into a Json so that textOf can read them as it reads a JSON
    // body.
    const Json fields{{"business_name", textPart("business_name")},
                      {"owner_name", textPart("owner_name")},
                      {"gender_focus", textPart("gender_focus")}};
    Json errors = Json::object();
    if (textOf(fields, "business_name").trimmed().isEmpty())
        errors["business_name"] = {"Magaca ganacsiga waa loo baahan yahay."};
    if (textOf(fields, "owner_name").trimmed().isEmpty())
        errors["owner_name"] = {"Magaca milkiilaha waa loo baahan yahay."};
    const QString focus = textOf(fields, "gender_focus");
    if (focus != u"men" && focus != u"women" && focus != u"both")
        errors["gender_focus"] = {"Doorashada dharka waa khalad."};
    const Part *photo = request.part(QStringLiteral("signboard_image"));
    if (!photo || photo->data.isEmpty())
        errors["signboard_image"] = {"Sawirka boorka waa loo baahan yahay."};
    if (!errors.empty())
        return Response::json(422, Json{{"message", "The given data was invalid."}, {"errors", errors}});
    // Taken after the checks, so a refused request leaves the account untouched.
    Json &user = state.users[phone];
    // The owner's own name is the account's name.
    user["name"] = fields["owner_name"];
    user["full_name"] = fields["owner_name"];
    // Covers an account without a business map, which then gets one under the account's
    // "business_id", or 0 when it has none.
    if (!user["business"].is_object())
        user["business"] = Json{{"id", user.value("business_id", 0)}};
    Json &business = user["business"];
    business["business_name"] = fields["business_name"];
    business["name"] = fields["business_name"];
    business["owner_name"] = fields["owner_name"];
    business["gender_focus"] = fields["gender_focus"];
    business["signboard_image"] = "signboards/complete.jpg";
    // The account becomes active even when the signboard does not match; in that case the
    // workshop's own status is what still holds it back.
    user["status"] = "active";
    const bool mismatch = phone == u"252610000014";
    if (!mismatch) {
        business["status"] = "active";
        return Response::json(200, Json{{"auto_verified", true}, {"user", user}});
    }
    // The earlier status is the only memory of a first miss. Starting from "incomplete_profile"
    // the first try gives "ocr_rejected", and the next try finds that value and gives
    // "ocr_failed_twice". The old status therefore has to be read before it is overwritten.
    const bool secondMiss = business.value("status", std::string()) == "ocr_rejected";
    business["status"] = secondMiss ? "ocr_failed_twice" : "ocr_rejected";
    return Response::json(200, Json{{"auto_verified", false},
                                    {"message", "Magaca boorka kuma qorna magaca ganacsiga."},
                                    {"user", user}});
}

} // namespace

// Seeds the accounts and branches, then adds the routes. Handlers that change the state look the
// account up again by caller.phone, because caller.user is a copy from the request's arrival and
// edits to it would be lost.
void addAccountRoutes(RouteTable &routes, DemoState &state) {
    seedAccounts(state);
    // The handlers copy this pointer and stay in the route table, so the state has to outlive the
    // table.
    DemoState *s = &state;

    routes.addPublic("POST", "/login",
                     [s](const Request &request, const Captures &) { return login(*s, request); });
    routes.addPublic("POST", "/register",
                     [s](const Request &request, const Captures &) { return signUp(*s, request, false); });
    routes.addPublic("POST", "/customer/register",
                     [s](const Request &request, const Captures &) { return signUp(*s, request, true); });
    routes.addPublic("POST", "/verify-otp",
                     [s](const Request &request, const Captures &) { return verifyCode(*s, request); });
    routes.addPublic("POST", "/reset-password",
                     [s](const Request &request, const Captures &) { return resetPassword(*s, request); });
    // Both paths share sendCode, which tells them apart by the request's path.
    for (const char *path : {"/resend-otp", "/forgot-password"})
        routes.addPublic("POST", QString::fromLatin1(path),
                         [s](const Request &request, const Captures &) { return sendCode(*s, request); });

    // The code page asks while it is open whether the new account has been suspended.
    routes.addPublic("POST", "/check-account-status", [s](const Request &request, const Captures &) {
        // Asking also carries out a suspension that has come due, so repeated calls see the answer
        // turn from false to true. An unknown username answers false, not 404.
        return Response::json(200,
                              Json{{"is_suspended", isSuspended(*s, textOf(request.json(), "username"))}});
    });
    routes.add("POST", "/profile/upload-signboard",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   const Part *photo = request.part(QStringLiteral("signboard_image"));
                   // Tested before toReview, so an upload without a photo leaves the workshop's
                   // status as it was.
                   if (!photo || photo->data.isEmpty())
                       return Response::json(
                           422, Json{{"message", "Sawirka boorka waa loo baahan yahay."},
                                     {"errors", {{"signboard_image", {"Sawirka waa loo baahan yahay."}}}}});
                   // toReview has already stored the new status; this copy adds the picture's path
                   // and is then written back whole. The path is a fixed text, and the uploaded
                   // bytes are not kept.
                   Json user = toReview(*s, caller.phone);
                   user["business"]["signboard_image"] = "signboards/new.jpg";
                   s->users[caller.phone] = user;
                   return Response::json(200, Json{{"message", "Sawirka waa la gudbiyay."}, {"user", user}});
               });
    routes.add("POST", "/profile/complete",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   return completeProfile(*s, request, caller.phone);
               });
    routes.add("POST", "/request-manual-verification",
               [s](const Request &, const Captures &, const Caller &caller) {
                   // The returned copy is not needed here, since the stored account has already
                   // changed.
                   toReview(*s, caller.phone);
                   return Response::json(200, Json{{"message", "Dalabkaaga waa la gudbiyay."}});
               });
    routes.add("POST", "/logout", [s](const Request &, const Captures &, const Caller &caller) {
        // Ends the session of this token alone; other sessions of the same account go on.
        s->sessions.remove(caller.token);
        return Response::json(200, Json{{"message", "Logged out"}});
    });
    // The marketplace customer's own name; workshop accounts change theirs elsewhere.
    routes.add("PUT", "/customer/profile",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   if (caller.user.value("role", std::string()) != "global_customer")
                       return forbidden();
                   // Trimmed before both the check and the storing, so a name of spaces is refused
                   // and outer spaces are never saved.
                   const QString name = textOf(request.json(), "full_name").trimmed();
                   if (name.isEmpty())
                       return Response::json(
                           422, Json{{"message", "The full name field is required."},
                                     {"errors", {{"full_name", {"The full name field is required."}}}}});
                   Json &user = s->users[caller.phone];
                   user["full_name"] = name.toStdString();
                   return Response::json(200, Json{{"message", "Profile updated"}, {"user", user}});
               });
    // Feedback needs no session; every field is a required text.
    routes.addPublic("POST", "/feedback", [s](const Request &request, const Captures &) {
        const Json body = request.json();
        Json errors = Json::object();
        for (const char *key : {"sender_name", "sender_phone", "user_type", "feedback_type", "message"})
            if (!body.is_object() || !body.value(key, Json()).is_string() ||
                textOf(body, key).trimmed().isEmpty())
                errors[key] = Json::array({std::string("The ") + key + " field is required."});
        if (!errors.empty())
            return Response::json(422, Json{{"message", "The given data was invalid."}, {"errors", errors}});
        // The body is kept as sent, including fields beyond the five checked ones.
        s->feedback.push_back(body);
        return Response::json(201, Json{{"status", "success"}, {"message", "Feedback received"}});
    });
    // A workshop user's business profile. The service wants an owner's name of three characters or
    // more; the change reaches the business map of every account of the workshop.
    routes.add("PUT", "/profile", [s](const Request &request, const Captures &, const Caller &caller) {
        const std::string role = caller.user.value("role", std::string());
        // A customer or an account without a business map has no workshop profile to change.
        if (role == "global_customer" || !caller.user.value("business", Json()).is_object())
            return forbidden();
        const Json body = request.json();
        Json errors = Json::object();
        for (const char *key : {"business_name", "owner_name", "gender_focus"})
            if (!body.is_object() || !body.value(key, Json()).is_string() || textOf(body, key).isEmpty())
                errors[key] = Json::array({std::string("The ") + key + " field is required."});
        // The length is checked only when the field passed the first test, so the "required"
        // message is not replaced. "Al" has 2 characters and is refused.
        if (!errors.contains("owner_name") && textOf(body, "owner_name").size() < 3)
            errors["owner_name"] = Json::array({"The owner name must be at least 3 characters."});
        const QString focus = textOf(body, "gender_focus");
        if (!errors.contains("gender_focus") && focus != u"both" && focus != u"men" && focus != u"women")
            errors["gender_focus"] = Json::array({"The selected gender focus is invalid."});
        if (!errors.empty())
            return Response::json(422, Json{{"message", "The given data was invalid."}, {"errors", errors}});
        const Json businessId = caller.user.value("business_id", Json());
        // Each account holds its own copy of the business, so all accounts with the caller's
        // "business_id" are rewritten. For workshop 3 these include the owner, the tailor and the
        // branch manager seeded above.
        for (auto it = s->users.begin(); it != s->users.end(); ++it) {
            if (it.value().value("business_id", Json()) != businessId || !it.value()["business"].is_object())
                continue;
            Json &business = it.value()["business"];
            for (const char *key : {"business_name", "owner_name", "gender_focus"})
                business[key] = body[key];
            // The record carries the name under two keys, and both have to change together or
            // readers of "name" would see the old one.
            business["name"] = body["business_name"];
        }
        Json &user = s->users[caller.phone];
        // The owner's name is also the owner's account name. When a member of the staff makes the
        // change, their own full name stays as it is.
        if (role == "owner")
            user["full_name"] = body["owner_name"];
        return Response::json(200, Json{{"message", "Profile updated successfully"},
                                        {"user", user},
                                        {"business", user["business"]}});
    });
    // The owner's request to delete the account, kept as "deletion_requested_at" until taken back.
    routes.add("POST", "/request-account-deletion",
               [s](const Request &, const Captures &, const Caller &caller) {
                   if (caller.user.value("role", std::string()) != "owner")
                       return forbidden();
                   Json &user = s->users[caller.phone];
                   // value() gives null both for a missing field and for one set to null, so a
                   // first request and one made after a cancellation both pass. A standing request
                   // answers 400 and keeps its original time.
                   if (!user.value("deletion_requested_at", Json()).is_null())
                       return Response::json(400, Json{{"message", "Codsi tirtiris hore ayaa jira."}});
                   const std::string now = QDateTime::currentDateTimeUtc()
                                               .toString(Qt::ISODate).toStdString();
                   user["deletion_requested_at"] = now;
                   return Response::json(200, Json{{"message", "Codsigaaga tirtirista waa la gudbiyay."},
                                                   {"deletion_requested_at", now}});
               });
    routes.add("POST", "/cancel-account-deletion",
               [s](const Request &, const Captures &, const Caller &caller) {
                   if (caller.user.value("role", std::string()) != "owner")
                       return forbidden();
                   Json &user = s->users[caller.phone];
                   if (user.value("deletion_requested_at", Json()).is_null())
                       return Response::json(400, Json{{"message", "Ma jiro codsi tirtiris ah."}});
                   // Set to null instead of erased; the two routes treat null and a missing field
                   // alike.
                   user["deletion_requested_at"] = nullptr;
                   return Response::json(200, Json{{"message", "Codsiga tirtirista waa laga noqday."}});
               });
    routes.add("GET", "/profile", [](const Request &, const Captures &, const Caller &caller) {
        return Response::json(200, caller.user);
    });
    routes.add("GET", "/account-status", [](const Request &, const Captures &, const Caller &caller) {
        return Response::json(200, Json{{"user", caller.user}});
    });
    // Branches belong to the owner, who reads them all; a member of the staff reads the branch they
    // work at (its name is shown wherever the branch is), a customer none, as the service does.
    routes.add("GET", "/branches", [s](const Request &, const Captures &, const Caller &caller) {
        const std::string role = caller.user.value("role", std::string());
        if (role == "owner")
            return Response::json(200, s->branches);
        if (role.empty() || role == "global_customer")
            return forbidden();
        // A const Json must not be read with [] at a missing key, hence the contains test. An
        // account without a branch gives null and so the id 0 below.
        const Json &own = caller.user.contains("branch_id") ? caller.user["branch_id"] : Json();
        qint64 ownId = own.is_number_integer() ? own.get<qint64>() : 0;
        // The id may also be stored as text: "12" becomes 12, and text that is not a number
        // becomes 0.
        if (own.is_string())
            ownId = QString::fromStdString(own.get<std::string>()).toLongLong();
        Json readable = Json::array();
        // Both the branch's id and its workshop have to match, and 0 matches nothing. The tailor
        // with branch 12 gets an array of one; staff without a matching branch get an empty array
        // with 200, not a 403.
        for (const Json &branch : s->branches)
            if (ownId != 0 && branch.value("id", qint64(0)) == ownId &&
                branch.value("business_id", Json()) == caller.user.value("business_id", Json()))
                readable.push_back(branch);
        return Response::json(200, readable);
    });
    routes.add("POST", "/branches", [s](const Request &request, const Captures &, const Caller &caller) {
        if (caller.user.value("role", std::string()) != "owner")
            return forbidden();
        const Json body = request.json();
        if (std::optional<Response> refusal = branchRefusal(body))
            return *refusal;
        // One more than the highest id: 11 and 12 give 13, and an empty list gives 1.
        qint64 next = 1;
        for (const Json &branch : s->branches)
            next = std::max<qint64>(next, branch.value("id", qint64(0)) + 1);
        Json branch{{"id", next}, {"business_id", 3}};
        writeBranch(branch, body);
        s->branches.push_back(branch);
        return Response::json(201, branch);
    });
    routes.add("PUT", "/branches/{id}",
               [s](const Request &request, const Captures &captures, const Caller &caller) {
                   if (caller.user.value("role", std::string()) != "owner")
                       return forbidden();
                   // The branch is looked up before the body is checked, so an unknown id answers
                   // 404 even when the body is invalid too.
                   Json *branch = branchById(*s, captures.value(QStringLiteral("id")));
                   if (!branch)
                       return notFound();
                   const Json body = request.json();
                   if (std::optional<Response> refusal = branchRefusal(body))
                       return *refusal;
                   // Writes into the stored branch through the pointer, so nothing has to be put
                   // back afterwards.
                   writeBranch(*branch, body);
                   return Response::json(200, *branch);
               });
    routes.add("DELETE", "/branches/{id}",
               [s](const Request &, const Captures &captures, const Caller &caller) {
                   if (caller.user.value("role", std::string()) != "owner")
                       return forbidden();
                   const Json *branch = branchById(*s, captures.value(QStringLiteral("id")));
                   if (!branch)
                       return notFound();
                   // The id is copied out because the pointer refers to an element that is about
                   // to be erased.
                   const qint64 id = (*branch)["id"].get<qint64>();
                   // branchById gives a pointer, but erase needs an iterator, so the array is
                   // searched once more by id. The loop has to stop right after erasing, since the
                   // iterator is no longer valid then.
                   for (auto it = s->branches.begin(); it != s->branches.end(); ++it) {
                       if ((*it)["id"].get<qint64>() == id) {
                           s->branches.erase(it);
                           break;
                       }
                   }
                   return Response::json(200, Json{{"message", "Branch deleted"}});
               });
}

} // namespace fake
