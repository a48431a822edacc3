// The staff records of the demo workshop behind "/users": the list (the owner sees every member, a
// branch manager those of their branch), one member's full record, a new member (the owner only,
// once their phone passed the inline code, which is always 123456) and a change. The records are the
// staff the wallets, the payroll and the staff picker list, so that a new member shows there too,
// with an empty wallet.
#include "route_table.h"
#include "seeded_replies.h"
#include "seeded_service.h"
#include "seeded_state.h"

#include <QLocale>

namespace fake {

namespace {

// userRecord writes this business id into the records it builds; the staff entries are not asked
// for one.
constexpr qint64 usersBusinessId = 3;
// The verify route compares the typed code with this text. The send route neither makes nor stores
// a code.
const char *const usersOtp = "123456";

// A user without a role reads as an empty string and so does not count as the owner.
bool usersOwner(const Json &user) { return user.value("role", std::string()) == "owner"; }

// The owner passes this test too, so the list and detail routes ask it first and then ask
// usersOwner to decide whether the branch matters.
bool usersManager(const Json &user) {
    return usersOwner(user) || user.value("role", std::string()) == "branch_manager";
}

// Puts one message in two places, at the top and as a one-element list under the field's name in
// "errors", so a form can show it beside the right input.
Response usersInvalid(const char *field, const std::string &message) {
    return Response::json(422, Json{{"message", message}, {"errors", Json{{field, Json::array({message})}}}});
}

// Builds the reply from the staff entry and two maps of cents keyed by member id. An id missing
// from a map reads as 0 and shows as "0.00", and 1250 cents show as "12.50". A member without a
// stored username gets a number made from the id: 705 becomes "+252610700705".
Json userRecord(const DemoState &state, const Json &member) {
    const qint64 id = member["id"].get<qint64>();
    const qint64 cents = state.walletCents.value(id);
    return Json{
        {"id", id},
        {"business_id", usersBusinessId},
        {"branch_id", member["branch_id"]},
        {"username", member.value("username", Json("+" + std::to_string(252610700000LL + id)))},
        {"full_name", member["full_name"]},
        {"role", member["role"]},
        {"status", member.value("status", Json("active"))},
        {"email", nullptr},
        {"wallet_balance", QString::number(cents / 100.0, 'f', 2).toStdString()},
        {"fixed_salary", QString::number(state.fixedSalaryCents.value(id) / 100.0, 'f', 2).toStdString()},
        {"deletion_requested_at", nullptr}};
}

// Compares JSON values, so the text "11" does not match a branch whose id is the number 11.
bool branchKnown(const DemoState &state, const Json &id) {
    for (const Json &branch : state.branches)
        if (branch["id"] == id)
            return true;
    return false;
}

// The body of a new or changed member; the refusal when a field is wrong.
std::optional<Response> staffBodyRefusal(const DemoState &state, const Json &body, bool creating) {
    // The checks run in a fixed order and stop at the first failure, so a reply names one field. A
    // body that is not an object is answered as a missing name, since that is the first field
    // required.
    if (!body.is_object())
        return usersInvalid("full_name", "The full name field is required.");
    const QString name = textOf(body, "full_name");
    if (name.trimmed().isEmpty())
        return usersInvalid("full_name", "The full name field is required.");
    const QString phone = textOf(body, "username");
    // The plus sign counts towards the eight characters, so "+2526107" is the shortest length that
    // passes.
    if (!phone.startsWith(u'+') || phone.size() < 8)
        return usersInvalid("username", "The username must be a phone number in international form.");
    for (const Json &member : state.staff)
        if (member.value("username", Json()) == phone.toStdString() && creating)
            return usersInvalid("username", "The username has already been taken.");
    // The set is filled by the verify route and the number is taken out once the member is
    // created. One verification therefore serves one new member, while a body refused for another
    // field keeps it for the next try.
    if (creating && !state.verifiedStaffPhones.contains(phone))
        return usersInvalid("username", "Lambarka lama xaqiijin.");
    const QString role = textOf(body, "role");
    // The owner's role is not in the list, so neither a new member nor a change can be given it
    // through these routes.
    if (!QStringList{"branch_manager", "tailor", "cutter", "finisher"}.contains(role))
        return usersInvalid("role", "The selected role is invalid.");
    // The type test has to come first. The body is const, and reading a missing key of a const
    // object with [] is undefined, while value() yields null, which fails the test and ends the
    // condition there.
    if (!body.value("branch_id", Json()).is_number_integer() || !branchKnown(state, body["branch_id"]))
        return usersInvalid("branch_id", "The selected branch id is invalid.");
    const QString status = textOf(body, "status");
    if (status != QLatin1String("active") && status != QLatin1String("inactive"))
        return usersInvalid("status", "The selected status is invalid.");
    // Zero is accepted and means no fixed salary, which applyStaffBody turns into no entry in the
    // map.
    if (!body.value("fixed_salary", Json()).is_number() || body["fixed_salary"].get<double>() < 0)
        return usersInvalid("fixed_salary", "The fixed salary must be a number.");
    // The salary column holds cents: an amount with more decimals is refused, not rounded.
    const QString salary =
        QString::number(body["fixed_salary"].get<double>(), 'f', QLocale::FloatingPointShortest);
    // The shortest text that gives the same number back is used, so 12.5 is "12.5" with one
    // decimal and passes, while 12.345 has three (6 characters, the point at index 2) and is
    // refused.
    if (salary.contains(u'.') && salary.size() - salary.indexOf(u'.') - 1 > 2)
        return usersInvalid("fixed_salary", "The fixed salary field must have 0-2 decimal places.");
    return std::nullopt;
}

// Expects a body that staffBodyRefusal has let through, because it reads the keys without testing
// them. The member must already hold its id, since the salary is stored in a separate map under
// that id.
void applyStaffBody(DemoState &state, Json &member, const Json &body) {
    member["full_name"] = body["full_name"];
    member["username"] = body["username"];
    member["role"] = body["role"];
    member["branch_id"] = body["branch_id"];
    member["status"] = body["status"];
    // Rounding is needed because a product such as 0.29 * 100 comes out just below 29, and plain
    // truncation would store 28 cents.
    const qint64 salary = qRound64(body["fixed_salary"].get<double>() * 100);
    // A salary of zero removes the entry, so lowering a salary to nothing leaves no old amount
    // behind; userRecord still shows "0.00" for it.
    if (salary > 0)
        state.fixedSalaryCents.insert(member["id"].get<qint64>(), salary);
    else
        state.fixedSalaryCents.remove(member["id"].get<qint64>());
}

// Returns a response in both cases: 422 for a malformed number, 200 with "OK" for a good one. The
// send route passes it on as its answer, while the verify route looks at the status to decide
// whether to go on. The format rule is the one staffBodyRefusal applies to the username.
Response phoneRefusal(const Json &body) {
    const QString phone = textOf(body, "phone");
    if (!phone.startsWith(u'+') || phone.size() < 8)
        return usersInvalid("phone", "The phone must be a number in international form.");
    return Response::json(200, Json{{"message", "OK"}});
}

} // namespace

// The handlers hold the state by reference, so it must outlive the route table. Changes made by
// one route are seen by the next request to another.
void addUserRoutes(RouteTable &routes, DemoState &state) {
    routes.add(
        "GET", QStringLiteral("/users"), [&state](const Request &, const Captures &, const Caller &caller) {
            if (!usersManager(caller.user))
                return forbidden();
            Json rows = Json::array();
            // A manager's branch is compared as a JSON value; a manager without a branch compares
            // as null and so matches no member who has one.
            for (const Json &member : state.staff)
                if (usersOwner(caller.user) || member["branch_id"] == caller.user.value("branch_id", Json()))
                    rows.push_back(userRecord(state, member));
            return Response::json(200, rows);
        });
    // One member's full record: the owner's, or a branch manager's of their own branch.
    routes.add("GET", QStringLiteral("/users/{id}"),
               [&state](const Request &, const Captures &captures, const Caller &caller) {
                   if (!usersManager(caller.user))
                       return forbidden();
                   // Text that is not a number becomes 0 and is then looked up like another id.
                   const qint64 id = captures.value(QStringLiteral("id")).toLongLong();
                   for (const Json &member : state.staff) {
                       if (member["id"] != id)
                           continue;
                       // A manager asking for a member of another branch is told it is forbidden,
                       // whereas an id nobody has ends in not found.
                       if (!usersOwner(caller.user) &&
                           member["branch_id"] != caller.user.value("branch_id", Json()))
                           return forbidden();
                       return Response::json(200, Json{{"user", userRecord(state, member)}});
                   }
                   return notFound();
               });
    routes.add("POST", QStringLiteral("/users"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   if (!usersOwner(caller.user))
                       return forbidden();
                   const Json body = request.json();
                   if (std::optional<Response> refusal = staffBodyRefusal(state, body, true))
                       return *refusal;
                   // The new id is one above the highest in the list, but at least 800. With 760
                   // as the highest, 761 loses to 800; the member after that gets 801.
                   qint64 id = 800;
                   for (const Json &member : state.staff)
                       id = std::max(id, member["id"].get<qint64>() + 1);
                   // The id has to be set before applyStaffBody runs, because the salary is filed
                   // under it.
                   Json member{{"id", id}, {"balance", "0.00"}};
                   applyStaffBody(state, member, body);
                   state.staff.push_back(member);
                   state.walletCents.insert(id, 0);
                   state.walletLogs.insert(id, Json::array());
                   // Comes after the member is stored, so that a refused request does not use up
                   // the verified number.
                   state.verifiedStaffPhones.remove(textOf(body, "username"));
                   return Response::json(201, Json{{"message", "Shaqaalaha waa la diiwaangeliyay."},
                                                   {"user", userRecord(state, member)}});
               });
    routes.add("PUT", QStringLiteral("/users/{id}"),
               [&state](const Request &request, const Captures &captures, const Caller &caller) {
                   if (!usersOwner(caller.user))
                       return forbidden();
                   const qint64 id = captures.value(QStringLiteral("id")).toLongLong();
                   // The entry is taken by non-const reference so that the change lands in the
                   // shared staff list. The id is searched before the body is read, so an unknown
                   // id is not found whatever the body holds.
                   for (Json &member : state.staff) {
                       if (member["id"] != id)
                           continue;
                       const Json body = request.json();
                       // Passing false skips the taken-number and verification checks. A refusal
                       // leaves the member as it was, since nothing is written before this point.
                       if (std::optional<Response> refusal = staffBodyRefusal(state, body, false))
                           return *refusal;
                       applyStaffBody(state, member, body);
                       return Response::json(200, Json{{"message", "Waa la cusbooneysiiyay."},
                                                       {"user", userRecord(state, member)}});
                   }
                   return notFound();
               });
    routes.add("POST", QStringLiteral("/users/send-inline-otp"),
               [](const Request &request, const Captures &, const Caller &caller) {
                   if (!usersOwner(caller.user))
                       return forbidden();
                   return phoneRefusal(request.json());
               });
    routes.add("POST", QStringLiteral("/users/verify-inline-otp"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   if (!usersOwner(caller.user))
                       return forbidden();
                   const Json body = request.json();
                   const Response refusal = phoneRefusal(body);
                   if (refusal.status != 200)
                       return refusal;
                   // Reached only with a well-formed phone, so a bad number is reported before a
                   // wrong code.
                   if (textOf(body, "otp") != QLatin1String(usersOtp))
                       return usersInvalid("otp", "Koodhka waa khalad.");
                   // The number is kept as the text sent here, and the new member's username must
                   // be that same text to be accepted.
                   state.verifiedStaffPhones.insert(textOf(body, "phone"));
                   return Response::json(200, Json{{"message", "Lambarka waa la xaqiijiyay."}});
               });
}

} // namespace fake
