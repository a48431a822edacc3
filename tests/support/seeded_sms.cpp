// The demo workshop's SMS centre: its sender names (two refused ones, so that a new name can be asked
// for), three bundles on sale and two bundles bought (one without a payment reference). A purchase is
// booked against the financial account chosen (the total with 5% tax) and adds the bundle to the
// business's "sms_limit" and "sms_balance", which "/profile" then reports; three payer numbers play the
// mobile-money faults: one refused without a message, one whose answer never comes (the purchase is
// booked) and one whose connection is dropped after it was booked. A sender-name request keeps the parts
// it carried and adds a pending name. A purchase paid again with the key of one already booked is
// answered as that one was, without booking it twice. The bulk send and the debt reminders take the SMS
// they use from the balance; a repeat of one with the key of one applied is answered as it was, without
// sending again. Planned faults: POST "/demo/sms-faults" (public) with {"send-bulk": [...],
// "send-reminders": [...]} plans the next answers of each: "applied_500" (sent, then a server error),
// "drop" and "timeout" (sent, no answer), "500" (a server error, nothing sent), "refuse" (a 422 with the
// reason under "phone_numbers", nothing sent) or "ok".
#include "route_table.h"
#include "seeded_ledger.h"
#include "seeded_replies.h"
#include "seeded_service.h"
#include "seeded_state.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace fake {

namespace {

// The owner and the branch managers may use the SMS centre. A user record without a role counts as
// not allowed.
bool smsAllowed(const Caller &caller) {
    const std::string role = caller.user.value("role", std::string());
    return role == "owner" || role == "branch_manager";
}

// Builds the 422 that the SMS operations share: the same text stands as the overall message and as
// the only entry under the field it concerns.
Response smsRefusal(const std::string &field, const std::string &message) {
    return Response::json(422, Json{{"message", message}, {"errors", Json{{field, Json::array({message})}}}});
}

// The balance of the caller's business as its users' records carry it.
qint64 smsBalanceOf(const DemoState &state, qint64 businessId) {
    // The first matching record is enough, because moveSmsBalance changes every user record of the
    // business alike. Records without a "business" object are passed over.
    for (const Json &user : state.users)
        if (user.value("business_id", Json()) == businessId && user.value("business", Json()).is_object()) {
            const Json &business = user["business"];
            const Json &limit = business.value("sms_limit", Json());
            // "sms_limit" wins whenever it is not null, even at 0: with a limit of 0 and a balance
            // of 40 the result is 0. Only a null or missing limit lets "sms_balance" count.
            const Json &balance = limit.is_null() ? business.value("sms_balance", Json()) : limit;
            return balance.is_number_integer() ? balance.get<qint64>() : 0;
        }
    return 0;
}

// Adds `count` SMS (negative: takes them) to the balance of every user record of the business.
void moveSmsBalance(DemoState &state, qint64 businessId, qint64 count) {
    // The business is stored inside each user's record, so a change has to reach all of its users.
    // Updating one alone would let two users of a business see different balances.
    for (Json &user : state.users) {
        if (user.value("business_id", Json()) != businessId || !user.value("business", Json()).is_object())
            continue;
        Json &business = user["business"];
        for (const char *key : {"sms_limit", "sms_balance"}) {
            const Json &held = business.value(key, Json());
            // A missing or non-integer value counts as 0 and is replaced by an integer.
            const qint64 now = held.is_number_integer() ? held.get<qint64>() : 0;
            // Stops at 0: taking 50 from 30 leaves 0, not -20. A caller that must refuse a
            // shortfall has to compare first, as spendSms does.
            business[key] = std::max<qint64>(0, now + count);
        }
    }
}

// The current UTC time in the form of the seeded "created_at" values. The fraction is literal
// zeros, so two calls within one second give the same text.
std::string smsNow() {
    return QDateTime::currentDateTimeUtc()
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z"))
        .toStdString();
}

// The rows differ in form on purpose of use: prices and counts come as numbers or text, "rejected"
// in two spellings, the reason under either key or left out. Code that reads them has to accept
// each form, as packageCount does for "sms_count".
void seedSms(DemoState &state) {
    state.smsSenderNames = Json::array({Json{{"id", 1},
                                             {"sender_name", "HODAN"},
                                             {"status", "Rejected"},
                                             {"rejected_reason", nullptr},
                                             {"rejection_reason", "Shatiga ganacsiga lama akhriyi karo."},
                                             {"license_document", "licenses/hodan.pdf"}},
                                        Json{{"id", 2},
                                             {"sender_name", "HODANTOLMO"},
                                             {"status", "rejected"},
                                             {"license_document", nullptr}}});
    state.smsPackages =
        Json::array({Json{{"id", 1}, {"name", "Xirmada Yar"}, {"sms_count", 100}, {"price", "5.00"}},
                     Json{{"id", 2}, {"name", "Xirmada Dhexe"}, {"sms_count", 500}, {"price", 20}},
                     Json{{"id", 3}, {"name", "Xirmada Weyn"}, {"sms_count", "1000"}, {"price", "35.50"}}});
    state.smsPurchases =
        Json::array({Json{{"id", 2},
                          {"package", Json{{"id", 2}, {"name", "Xirmada Dhexe"}, {"sms_count", 500}}},
                          {"amount", "20.00"},
                          {"tax_amount", "1.00"},
                          {"status", "completed"},
                          {"transaction_id", "EVC-2026-000142"},
                          {"created_at", "2026-11-02T09:14:00.000000Z"}},
                     Json{{"id", 1},
                          {"package", Json{{"id", 1}, {"name", "Xirmada Yar"}, {"sms_count", 100}}},
                          {"amount", "5.00"},
                          {"tax_amount", "0.25"},
                          {"status", "pending"},
                          {"transaction_id", nullptr},
                          {"created_at", "2026-10-20T16:40:00.000000Z"}}});
    // One counter serves both purchases and sender names. Both seeded lists end at id 2, so the
    // next row of either kind gets 3, and ids within one list may have gaps.
    state.lastSmsId = 2;
}

// Finds a bundle by its integer id; an id sent as text, such as "2", is not found. The pointer
// leads into state.smsPackages, so it must not be used after that list changes.
const Json *smsPackageOf(const DemoState &state, const Json &id) {
    if (!id.is_number_integer())
        return nullptr;
    for (const Json &package : state.smsPackages)
        if (package["id"] == id)
            return &package;
    return nullptr;
}

// Like the bundle lookup, this takes integer ids only, so a missing or null branch is unknown.
bool branchKnown(const DemoState &state, const Json &id) {
    if (!id.is_number_integer())
        return false;
    return std::any_of(state.branches.begin(), state.branches.end(),
                       [&](const Json &branch) { return branch["id"] == id; });
}

// Reads the bundle size in either stored form: 500 and "1000" give 500 and 1000. Text that is not
// a whole number gives 0.
qint64 packageCount(const Json &package) {
    const Json &count = package["sms_count"];
    if (count.is_number_integer())
        return count.get<qint64>();
    return count.is_string() ? QString::fromStdString(count.get<std::string>()).toLongLong() : 0;
}

// Checks everything first and changes the state only after the last refusal, so a refused purchase
// leaves no row, no money movement and no SMS behind.
Response purchase(DemoState &state, const Request &request, const Caller &caller) {
    if (!smsAllowed(caller))
        return forbidden();
    const std::string key = request.header("Idempotency-Key").toStdString();
    // Comes before the body is looked at: a known key gets its stored answer whatever the repeat
    // carries. The role check stays ahead of it, so a caller without access does not get that
    // answer.
    if (!key.empty() && state.smsPurchaseAnswers.contains(key))
        return Response::json(200, state.smsPurchaseAnswers[key]);
    const Json body = request.json();
    // The lookups below read fields by name, which a JSON value other than an object does not
    // allow, so such a body ends here as a missing bundle.
    if (!body.is_object())
        return smsRefusal("package_id", "The package id field is required.");
    const Json *package = smsPackageOf(state, body.value("package_id", Json()));
    if (!package)
        return smsRefusal("package_id", "Xirmadan lama helin.");
    const QString phone = textOf(body, "phone_number").trimmed();
    if (phone.isEmpty())
        return smsRefusal("phone_number", "The phone number field is required.");
    const Json branch = body.value("branch_id", Json());
    if (!branchKnown(state, branch))
        return smsRefusal("branch_id", "Laantan lama helin.");
    // An owner may buy for any known branch, a branch manager only for the branch in their own
    // record. This is a 403, since the field itself is valid.
    if (caller.user.value("role", std::string()) != "owner" &&
        caller.user.value("branch_id", Json()) != branch)
        return Response::json(403, Json{{"message", "Laantan adiga kuma lihid."}});
    const Json accountId = body.value("financial_account_id", Json());
    if (std::optional<Response> refused =
            accountMovementRefusal(state, accountId, caller.user, "financial_account_id"))
        return *refused;
    // Both the conversion to a number and the unchecked pointer rely on accountMovementRefusal
    // having turned unusable ids away, so this has to stay after it.
    const Json *account = financeAccountOf(state, accountId.get<qint64>());
    // An account whose branch is null serves every branch; any other has to belong to the branch
    // of the purchase.
    if (!(*account)["branch_id"].is_null() && (*account)["branch_id"] != branch)
        return smsRefusal("financial_account_id", "Account-kan laantan ma aha.");
    // Placed after the checks and before the booking: the request has to be valid to reach this
    // refusal, and nothing is booked or kept for it.
    if (phone == SeededService::smsRefusedPayerPhone())
        return Response::json(200, Json{{"success", false}});

    const std::optional<qint64> priceCents = lineCents(Json(1), (*package)["price"]);
    // The total is worked out from the price with the tax included, and the tax is the difference,
    // so the two amounts always add up to what is booked. For the bundle priced 20 that is 2000
    // and 2100 cents, a tax of "1.00". Without a total the price stands in, which makes the tax 0.
    const std::optional<qint64> totalCents = lineCents(Json(1.05), (*package)["price"]);
    const qint64 price = priceCents.value_or(0);
    const qint64 total = totalCents.value_or(price);
    const qint64 id = ++state.lastSmsId;
    // Pads the id to six digits: id 3 gives "EVC-2026-000003".
    const std::string reference = "EVC-2026-" + QString::number(id).rightJustified(6, u'0').toStdString();
    // Writes cents as text with two decimals: 525 gives "5.25" and 5 gives "0.05". It expects 0 or
    // more, as the remainder of a negative amount would carry its own minus sign.
    const auto money = [](qint64 cents) {
        return QStringLiteral("%1.%2")
            .arg(cents / 100)
            .arg(cents % 100, 2, 10, QLatin1Char('0'))
            .toStdString();
    };
    // Goes in at the front to keep the newest purchase first, as in the seeded list. The bundle's
    // fields are copied, so the row does not depend on the list of bundles later.
    state.smsPurchases.insert(state.smsPurchases.begin(),
                              Json{{"id", id},
                                   {"package", Json{{"id", (*package)["id"]},
                                                    {"name", (*package)["name"]},
                                                    {"sms_count", (*package)["sms_count"]}}},
                                   {"amount", money(price)},
                                   {"tax_amount", money(total - price)},
                                   {"status", "completed"},
                                   {"transaction_id", reference},
                                   {"created_at", smsNow()}});
    // Negative because the money leaves the account, and with the tax included.
    moveFinanceMoney(state, accountId.get<qint64>(), -total, "sms_purchase",
                     "SMS: " + (*package)["name"].get<std::string>());
    moveSmsBalance(state, businessOf(caller), packageCount(*package));
    const Json answer = Json{
        {"success", true}, {"message", "Lacag bixinta waa lagu guuleystay."}, {"transaction_id", reference}};
    // Has to come before the two payer faults below. Their callers see no answer, and
    // SeededService::answer keeps none for them, so the repeat arrives here again and finds this
    // success with its reference.
    if (!key.empty())
        state.smsPurchaseAnswers[key] = answer;
    if (phone == SeededService::smsHeldPayerPhone())
        return Response::hanging();
    if (phone == SeededService::smsDroppedPayerPhone())
        return Response::dropped();
    return Response::json(200, answer);
}

// Takes a multipart form rather than JSON. Both parts are checked before anything is stored, so a
// refused request adds neither a request record nor a pending name.
Response senderNameRequest(DemoState &state, const Request &request, const Caller &caller) {
    if (!smsAllowed(caller))
        return forbidden();
    const Part *name = request.part(QStringLiteral("sender_name"));
    const QString sender = name ? QString::fromUtf8(name->data).trimmed() : QString();
    if (sender.isEmpty())
        return smsRefusal("sender_name", "The sender name field is required.");
    // Counted after trimming, so spaces around the name do not use up the limit; "HODANTOLMO" with
    // its 10 characters fits.
    if (sender.size() > 11)
        return smsRefusal("sender_name", "The sender name may not be greater than 11 characters.");
    const Part *document = request.part(QStringLiteral("license_document"));
    // A plain text field under this name is not enough; the part has to be a file.
    if (!document || !document->isFile())
        return smsRefusal("license_document", "The license document field is required.");
    // Keeps what was sent, with the file's name and size but not its contents, separately from the
    // list that the sender-name route returns.
    state.smsSenderRequests.push_back(Json{{"sender_name", sender.toStdString()},
                                           {"file_name", document->fileName.toStdString()},
                                           {"size", document->data.size()}});
    state.smsSenderNames.push_back(
        Json{{"id", ++state.lastSmsId},
             {"sender_name", sender.toStdString()},
             {"status", "pending"},
             {"rejected_reason", nullptr},
             {"license_document", "licenses/" + document->fileName.toStdString()}});
    return Response::json(201, Json{{"success", true}, {"message", "Codsiga waa la helay."}});
}

// Sends `count` SMS from the business's balance, when it holds them.
Response spendSms(DemoState &state, const Caller &caller, qint64 count, const Json &sent) {
    // Compared before taking, because moveSmsBalance would quietly stop at 0. With a balance of
    // 100, a send of 100 passes and leaves 0, while 101 changes nothing. The shortfall is a 200
    // with "success" false, so callers have to read that field and not just the status.
    if (count > smsBalanceOf(state, businessOf(caller)))
        return Response::json(200, Json{{"success", false}, {"message", "Haraaga SMS kuma filna."}});
    moveSmsBalance(state, businessOf(caller), -count);
    state.smsSends.push_back(sent);
    return Response::json(
        200, Json{{"success", true}, {"message", "Fariimaha waa la diray."}, {"sent_count", count}});
}

Response sendBulk(DemoState &state, const Request &request, const Caller &caller) {
    const Json body = request.json();
    if (textOf(body, "message").trimmed().isEmpty())
        return smsRefusal("message", "The message field is required.");
    const Json all = body.value("send_to_all", Json());
    // Requires a real JSON boolean: a missing field, 1 or "true" is refused here, which also makes
    // the later get<bool>() valid.
    if (!all.is_boolean())
        return smsRefusal("send_to_all", "The send to all field must be true or false.");
    const Json numbers = body.value("phone_numbers", Json::array());
    // For chosen numbers the length of the list is the number of SMS. Anything but a list counts
    // as 0 and is refused further down.
    qint64 count = numbers.is_array() ? static_cast<qint64>(numbers.size()) : 0;
    if (all.get<bool>()) {
        // One SMS to each number of the branch's customers (none without a phone, one per shared one).
        const Json branch = body.value("branch_id", Json());
        QSet<QString> phones;
        // A null or missing branch takes in the customers of every branch.
        for (const Json &customer : state.customers)
            if (branch.is_null() || customer.value("branch_id", Json()) == branch)
                phones.insert(textOf(customer, "phone").trimmed());
        // Customers without a phone all fall together into one empty entry, removed here. Phones
        // A, A, B and an empty one leave two numbers, so two SMS.
        phones.remove(QString());
        count = phones.size();
    }
    // Covers both ways of choosing: an empty list, and a branch whose customers have no phone.
    if (count == 0)
        return smsRefusal("phone_numbers", "Dooro ugu yaraan hal macmiil.");
    return spendSms(state, caller, count, body);
}

Response sendReminders(DemoState &state, const Request &request, const Caller &caller) {
    const Json body = request.json();
    const Json branch = body.is_object() ? body.value("branch_id", Json()) : Json();
    qint64 count = 0;
    // Counts one SMS for each order still owing, not for each customer: a customer with two such
    // orders takes two from the balance.
    for (const Json &order : state.orders) {
        const Json &due = order.value("due_amount", Json());
        // The amount may be stored as a number or as text, so "12.50" and 12.5 both count as
        // owing. Null, a missing amount or unreadable text gives 0 and no reminder.
        const double owing = due.is_number()   ? due.get<double>()
                             : due.is_string() ? QString::fromStdString(due.get<std::string>()).toDouble()
                                               : 0;
        count += owing > 0 && (branch.is_null() || order.value("branch_id", Json()) == branch) ? 1 : 0;
    }
    // Starts from an empty object when the body is not one, because the count is added under a
    // name. With nothing owing the count is 0, and the run still succeeds and is recorded, unlike
    // a bulk send to nobody.
    Json sent = body.is_object() ? body : Json::object();
    sent["reminders"] = count;
    return spendSms(state, caller, count, sent);
}

// One bulk send or reminder run of `route` ("send-bulk", "send-reminders"): the planned fault, the
// answer of the same key already applied, or `apply` now.
Response smsSend(DemoState &state, const Request &request, const QString &route,
                 const std::function<Response()> &apply) {
    // A reference, so that taking the first word shortens the stored plan. Each call that gets
    // here uses one word, even when its answer then comes from the kept ones.
    QStringList &plan = state.smsFaults[route];
    const QString fault = plan.isEmpty() ? QStringLiteral("ok") : plan.takeFirst();
    // This fault and "refuse" return before `apply` and keep nothing, so a repeat with the same
    // key can still send.
    if (fault == u"500")
        return Response::json(500, Json{{"message", "Server Error"}});
    if (fault == u"refuse")
        return smsRefusal("phone_numbers", "Lambarka 252600000000 ma aha macmiil laantan.");
    const QByteArray key = request.header("Idempotency-Key");
    // The route is part of the key, so one key used for a bulk send and for reminders does not mix
    // up their answers.
    const QString replayKey = route + u'|' + QString::fromLatin1(key);
    Response result;
    if (!key.isEmpty() && state.smsSendAnswers.contains(replayKey)) {
        result = state.smsSendAnswers.value(replayKey);
    } else {
        result = apply();
        // A 422 is not kept, so the corrected request may use the same key again.
        if (!key.isEmpty() && result.status == 200)
            state.smsSendAnswers.insert(replayKey, result);
    }
    // From here on the send has been applied and its result kept. With a balance of 100 and the
    // plan ["drop"], a bulk send to three numbers leaves 97 and loses its answer; the repeat with
    // the same key finds the plan empty, gets the kept "sent_count" 3, and the balance stays at
    // 97.
    if (fault == u"applied_500")
        return Response::json(500, Json{{"message", "Server Error"}});
    if (fault == u"drop")
        return Response::dropped();
    if (fault == u"timeout")
        return Response::hanging();
    return result;
}

} // namespace

void addSmsRoutes(RouteTable &routes, DemoState &state) {
    seedSms(state);
    // The handlers hold this pointer, so the state has to outlive the route table. SeededService
    // declares its state before its routes, which destroys them in the right order.
    DemoState *s = &state;
    // Makes a handler from a pointer to one of the state's lists. The list is read when a request
    // comes, so new purchases and pending names show up without adding the route again.
    const auto list = [s](Json DemoState::*rows) {
        return [s, rows](const Request &, const Captures &, const Caller &caller) {
            if (!smsAllowed(caller))
                return forbidden();
            return Response::json(200, Json{{"data", s->*rows}});
        };
    };
    routes.add("GET", "/sms/sender-names", list(&DemoState::smsSenderNames));
    routes.add("GET", "/sms/packages", list(&DemoState::smsPackages));
    routes.add("GET", "/sms/purchase-history", list(&DemoState::smsPurchases));
    routes.add("POST", "/sms/packages/purchase",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   return purchase(*s, request, caller);
               });
    routes.add("POST", "/sms/sender-name",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   return senderNameRequest(*s, request, caller);
               });
    routes.add("POST", "/sms/send-bulk", [s](const Request &request, const Captures &, const Caller &caller) {
        // Checked outside smsSend, so that a caller without access neither uses up a planned fault
        // nor gets a kept answer. The reminders route does the same.
        if (!smsAllowed(caller))
            return forbidden();
        return smsSend(*s, request, QStringLiteral("send-bulk"),
                       [s, request, caller] { return sendBulk(*s, request, caller); });
    });
    routes.add("POST", "/sms/send-reminders",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   if (!smsAllowed(caller))
                       return forbidden();
                   return smsSend(*s, request, QStringLiteral("send-reminders"),
                                  [s, request, caller] { return sendReminders(*s, request, caller); });
               });
    routes.addPublic("POST", QStringLiteral("/demo/sms-faults"),
                     [s](const Request &request, const Captures &) {
                         const Json body = request.json();
                         if (!body.is_object())
                             return Response::json(422, Json{{"message", "Expected a JSON object."}});
                         // Sets both plans each time: an operation left out of the body gets an
                         // empty plan, so posting {} clears all the faults still waiting.
                         for (const char *route : {"send-bulk", "send-reminders"}) {
                             QStringList plan;
                             for (const Json &word : body.value(route, Json::array()))
                                 if (word.is_string())
                                     plan << QString::fromStdString(word.get<std::string>());
                             s->smsFaults[QString::fromLatin1(route)] = plan;
                         }
                         return Response::json(200, body);
                     });
}

} // namespace fake
