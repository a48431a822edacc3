// The demo workshop's register of running costs: about sixty expenses over both branches, every
// category and the last months (some without description, account, recorder or branch), listed by
// GET "/operational-expenses" (of one branch with "branch_id"; a branch manager sees their own
// branch), recorded, changed and deleted, each booked on the account it was paid from. A payment
// that the account cannot cover, or from an account the branch may not use, is refused with 422 and
// field errors.
#include "route_table.h"
#include "seeded_ledger.h"
#include "seeded_replies.h"
#include "seeded_service.h"
#include "seeded_state.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <optional>

namespace fake {

namespace {

// The day of an expense's "expense_date" (its first ten characters); invalid when it has none.
QDate expenseDay(const Json &date) {
    // Callers pass whatever the body or record holds, so a null or non-text value becomes an
    // invalid day rather than an exception.
    if (!date.is_string())
        return QDate();
    return QDate::fromString(QString::fromStdString(date.get<std::string>()).left(10),
                             QStringLiteral("yyyy-MM-dd"));
}

// seedExpenses picks with i % 11, so the number of texts and that divisor must change together.
const char *const expenseCategoryTexts[] = {"Kiro (Rent)",
                                            "Biyo",
                                            "Koronto (Electricity)",
                                            "Cunto & Martiqaad",
                                            "Gaadiid (Transportation)",
                                            "Isgaarsiin (Internet & Phone)",
                                            "Agab sida Feero, Barees, laanbad, iwm",
                                            "Duman, Galuusman, Kaanim, iwm",
                                            "Suuqgeyn (Marketing)",
                                            "Sako",
                                            "Kharashyo Kale (Miscellaneous)"};

// The reverse of expenseCents: 550 becomes "5.50". Amounts are calculated in whole cents and
// turned into text only for the record.
QString expenseMoneyText(qint64 cents) { return QString::number(cents / 100.0, 'f', 2); }

// Reads both forms an amount takes in the register, number and text: 5.5 and "5.50" both give 550.
// Null, other types and text that is no number give no value, which differs from an amount of 0.
std::optional<qint64> expenseCents(const Json &value) {
    double amount = 0;
    if (value.is_number())
        amount = value.get<double>();
    else if (value.is_string()) {
        bool ok = false;
        amount = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else
        return std::nullopt;
    // Text such as "inf" converts without an error, so it has to be caught here, before rounding
    // to an integer.
    if (!std::isfinite(amount))
        return std::nullopt;
    return qRound64(amount * 100);
}

// Returns a pointer into state.branches, or null for an unknown id, which the POST route uses as
// its test that the branch exists.
const Json *expenseBranch(const DemoState &state, qint64 id) {
    for (const Json &branch : state.branches)
        if (branch.value("id", qint64(0)) == id)
            return &branch;
    return nullptr;
}

// Hands back a copy, so its balance is the one at the time of this call; later bookings do not
// show in it.
std::optional<Json> expenseAccount(const DemoState &state, qint64 id) {
    for (const Json &account : seededAccounts(state))
        if (account["id"] == id)
            return account;
    return std::nullopt;
}

// Builds the whole record for seeding, creating and updating alike, so the three have the same
// fields. It only looks things up: booking the money and storing the record are left to the
// caller.
Json expenseRecord(const DemoState &state, qint64 id, const Json &branchId, const std::string &category,
                   const Json &amount, const Json &description, const std::string &date,
                   const Json &accountId, const Json *user, const std::string &createdAt) {
    // Stays null when the expense has no branch or the id is unknown.
    Json branch = nullptr;
    if (branchId.is_number_integer())
        if (const Json *found = expenseBranch(state, branchId.get<qint64>()))
            branch = Json{{"id", (*found)["id"]}, {"name", (*found)["name"]}};
    // The payment method follows the account's type and is not taken from the request. Without a
    // known account it is "Cash".
    std::string method = "Cash";
    if (accountId.is_number_integer())
        if (const std::optional<Json> account = expenseAccount(state, accountId.get<qint64>()))
            method = (*account)["account_type"].get<std::string>();
    return Json{
        {"id", id},
        {"business_id", 3},
        {"branch_id", branchId},
        {"category", category},
        {"amount", amount},
        {"description", description},
        {"expense_date", date},
        {"payment_method", method},
        {"financial_account_id", accountId},
        {"created_by_user_id", user ? (*user)["id"] : Json(nullptr)},
        {"created_at", createdAt},
        {"user", user ? Json{{"id", (*user)["id"]}, {"full_name", (*user)["full_name"]}} : Json(nullptr)},
        {"branch", branch}};
}

void seedExpenses(DemoState &state) {
    // The users must already be in state, as their id and full name go into the records. The
    // branches and accounts should be there too, because expenseRecord looks them up.
    const Json owner = state.users.value(SeededService::ownerPhone());
    const Json manager = state.users.value(SeededService::branchManagerPhone());
    const char *const notes[] = {"Bishan", "Lacag caddaan ah", "Biilka bisha", "Suuqa Waaberi", ""};
    // Oldest first; the register lists them newest first.
    Json made = Json::array();
    for (int i = 0; i < 60; ++i) {
        const qint64 id = ++state.lastExpenseId;
        // Every third expense (i = 2, 5, 8 and so on) belongs to branch 12 and the others to
        // branch 11, except where the next line leaves the branch out, at i = 16, 33 and 50.
        const bool second = i % 3 == 2;
        const Json branchId = i % 17 == 16 ? Json(nullptr) : Json(second ? 12 : 11);
        const std::string category = expenseCategoryTexts[i % 11];
        // Spreads the amounts from 500 to 24549 cents, so none is zero or negative. For i = 1 it
        // is 500 + 2371 + 50 = 2921, shown as 29.21.
        const qint64 cents = 500 + (i * 2371) % 24000 + (i % 4 == 0 ? 0 : 50);
        // The service sends amounts as text with two decimals, and some as plain numbers.
        const Json amount = i % 5 == 0 ? Json(cents / 100.0) : Json(expenseMoneyText(cents).toStdString());
        // The days do not rise strictly with the ids: expense i = 4 falls 12 days after the start
        // and i = 5 only 10. Sorting by date and by id therefore gives different orders.
        const QDate day = QDate(2026, 7, 1).addDays(i * 2 + i % 5);
        const std::string note = notes[i % 5];
        // The condition covers both tests: an empty note or i % 7 == 3 gives null. For i = 3 the
        // note "Suuqa Waaberi" is dropped this way.
        const Json description = note.empty() || i % 7 == 3 ? Json(nullptr) : Json(note);
        // Branch 12 pays from account 3, while branch 11 alternates between 1 and 2.
        Json accountId = second ? Json(3) : Json(i % 2 == 0 ? 1 : 2);
        if (i % 13 == 5)
            accountId = nullptr;
        // Comes last so that it overrides the choice above: i = 50 would have account 3 as a
        // branch 12 expense, but has no branch and so gets account 1.
        if (branchId.is_null())
            accountId = 1;
        // Null at i = 7, 18, 29, 40 and 51, which leaves those records without a recorder.
        // Otherwise it points at one of the two local copies above, which outlive the loop.
        const Json *recorder = i % 11 == 7 ? nullptr : (i % 2 == 0 ? &owner : &manager);
        const std::string created =
            day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "T09:05:00.000000Z";
        made.push_back(expenseRecord(state, id, branchId, category, amount, description,
                                     day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(), accountId,
                                     recorder, created));
    }
    // The seeded balances are those after these expenses: nothing is booked for them.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        state.expenses.push_back(*it);
}

// The first gate of all four routes. A user without a role, or with one not listed, is refused.
bool expenseManager(const Json &user) {
    const std::string role = user.value("role", std::string());
    return role == "owner" || role == "branch_manager" || role == "manager" || role == "cashier" ||
           role == "receptionist";
}

bool expenseOwner(const Json &user) { return user.value("role", std::string()) == "owner"; }

// The branch a non-owner is bound to.
qint64 expenseUserBranch(const Json &user) {
    // The conditional yields a temporary copy, and binding it to a const reference keeps it alive
    // to the end of the function.
    const Json &branch = user.contains("branch_id") ? user["branch_id"] : Json();
    return branch.is_number_integer() ? branch.get<qint64>() : 0;
}

bool expenseVisible(const Json &expense, const Json &user) {
    if (expenseOwner(user))
        return true;
    // An expense without a branch fails this test, so the owner alone sees it.
    return expense["branch_id"].is_number_integer() &&
           expense["branch_id"].get<qint64>() == expenseUserBranch(user);
}

Response expenseInvalid(const char *field, const std::string &message) {
    return Response::json(422, Json{{"message", message}, {"errors", Json{{field, Json::array({message})}}}});
}

// Checks a paying account for the branch and the amount; an answer when refused.
std::optional<Response> expensePaymentRefusal(const DemoState &state, const Json &accountId, qint64 branchId,
                                              qint64 cents, qint64 refundedCents) {
    // Callers may read the account id as an integer once this function has returned nothing,
    // because other types stop here.
    if (!accountId.is_number_integer())
        return expenseInvalid("financial_account_id", "The financial account id field is required.");
    const std::optional<Json> account = expenseAccount(state, accountId.get<qint64>());
    if (!account || (*account)["is_active"] != 1)
        return expenseInvalid("financial_account_id", "The selected financial account id is invalid.");
    const Json &accountBranch = (*account)["branch_id"];
    // An account with a null branch serves both branches; any other serves only its own. An update
    // of an expense without a branch passes 0 and so needs an account without one.
    if (!accountBranch.is_null() && accountBranch.get<qint64>() != branchId)
        return expenseInvalid("financial_account_id", "Akoonkan laantan ma laha.");
    const std::optional<qint64> balance = expenseCents((*account)["current_balance"]);
    // refunded is what an update is about to give back to the same account. With a balance of 1000
    // cents and an old expense of 600, a new amount of 1500 passes, since 1600 are available.
    // Spending the balance down to exactly zero is allowed.
    if (balance && *balance + refundedCents < cents)
        return expenseInvalid("amount", "Lacagta akoonka kuma filna kharashkan.");
    return std::nullopt;
}

// cents is set only once the amount has passed, so callers may use it only when nothing is
// returned. The checks stop at the first failure, so the answer names a single field.
std::optional<Response> expenseFieldRefusal(const Json &body, qint64 &cents) {
    if (!body.value("category", Json()).is_string() || body["category"].get<std::string>().empty())
        return expenseInvalid("category", "The category field is required.");
    // Requests must send the amount as a JSON number. The text "5.50" is refused here, although
    // expenseCents could read it from a stored record.
    const std::optional<qint64> amount =
        body.contains("amount") && body["amount"].is_number() ? expenseCents(body["amount"]) : std::nullopt;
    // Tested after rounding, so 0.004 counts as 0 cents and is refused as well.
    if (!amount || *amount <= 0)
        return expenseInvalid("amount", "The amount must be greater than 0.");
    cents = *amount;
    // The whole text must be a day. A date with a time behind it is refused here, while expenseDay
    // would cut it to ten characters.
    const Json &date = body.contains("expense_date") ? body["expense_date"] : Json();
    if (!date.is_string() ||
        !QDate::fromString(QString::fromStdString(date.get<std::string>()), QStringLiteral("yyyy-MM-dd"))
             .isValid())
        return expenseInvalid("expense_date", "The expense date is not a valid date.");
    if (body.contains("description") && !body["description"].is_null() && !body["description"].is_string())
        return expenseInvalid("description", "The description must be a string.");
    return std::nullopt;
}

// The pointer leads into state.expenses and must not be used after an insert or erase there. Text
// that is no whole number gives null, like an unknown id.
Json *expenseById(DemoState &state, const QString &segment) {
    bool ok = false;
    const qint64 id = segment.toLongLong(&ok);
    if (!ok)
        return nullptr;
    for (Json &expense : state.expenses)
        if (expense["id"] == id)
            return &expense;
    return nullptr;
}

// The amount an expense booked, in cents.
qint64 bookedExpenseCents(const Json &expense) { return expenseCents(expense["amount"]).value_or(0); }

} // namespace

// The handlers hold state by reference, so it must outlive the routes.
void addExpenseRoutes(RouteTable &routes, DemoState &state) {
    seedExpenses(state);
    routes.add("GET", QStringLiteral("/operational-expenses"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   if (!expenseManager(caller.user))
                       return forbidden();
                   // Compared as text with the branch number, so "011" does not find branch 11. An
                   // empty value means no filter; any other also drops the expenses without a
                   // branch.
                   const QString asked = request.query.queryItemValue(QStringLiteral("branch_id"));
                   Json rows = Json::array();
                   for (const Json &expense : state.expenses) {
                       // Visibility is applied apart from the filter, so a manager who asks for
                       // another branch gets an empty list and not a refusal.
                       if (!expenseVisible(expense, caller.user))
                           continue;
                       if (!asked.isEmpty() && (!expense["branch_id"].is_number_integer() ||
                                                QString::number(expense["branch_id"].get<qint64>()) != asked))
                           continue;
                       rows.push_back(expense);
                   }
                   return Response::json(200, rows);
               });
    routes.add("POST", QStringLiteral("/operational-expenses"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   if (!expenseManager(caller.user))
                       return forbidden();
                   const Json body = request.json();
                   // Reading a field with value() throws on anything but an object, so other
                   // bodies are turned away first.
                   if (!body.is_object())
                       return expenseInvalid("category", "The category field is required.");
                   const Json &branchId = body.contains("branch_id") ? body["branch_id"] : Json();
                   if (!branchId.is_number_integer() || !expenseBranch(state, branchId.get<qint64>()))
                       return expenseInvalid("branch_id", "The selected branch id is invalid.");
                   // The branch must exist before the user's right to it is tested: an unknown one
                   // is a 422, another's is forbidden.
                   if (!expenseOwner(caller.user) && branchId.get<qint64>() != expenseUserBranch(caller.user))
                       return forbidden();
                   qint64 cents = 0;
                   if (std::optional<Response> refused = expenseFieldRefusal(body, cents))
                       return *refused;
                   const Json accountId = body.value("financial_account_id", Json());
                   if (std::optional<Response> refused =
                           expensePaymentRefusal(state, accountId, branchId.get<qint64>(), cents, 0))
                       return *refused;
                   // All checks are done by now, so a refused expense takes no money. The negative
                   // sign takes the amount out of the account.
                   bookOnAccount(state, accountId.get<qint64>(), -cents);
                   // Has to follow its booking directly, as it dates the last movement. Another
                   // booking in between would receive this day instead.
                   dateLastMovement(state, expenseDay(body.value("expense_date", Json())));
                   const QString now = QDateTime::currentDateTimeUtc().toString(
                       QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z"));
                   // The amount is written from the rounded cents as text, so 12.345 or 7 in the
                   // request is stored with two decimals, and a later refund equals what was
                   // booked.
                   const Json record = expenseRecord(
                       state, ++state.lastExpenseId, branchId, body["category"].get<std::string>(),
                       Json(expenseMoneyText(cents).toStdString()), body.value("description", Json()),
                       body["expense_date"].get<std::string>(), accountId, &caller.user, now.toStdString());
                   // Goes in at the front, because the register is kept newest first and GET sends
                   // it in stored order.
                   state.expenses.insert(state.expenses.begin(), record);
                   return Response::json(201, record);
               });
    routes.add("PUT", QStringLiteral("/operational-expenses/{id}"),
               [&state](const Request &request, const Captures &captures, const Caller &caller) {
                   if (!expenseManager(caller.user))
                       return forbidden();
                   Json *expense = expenseById(state, captures.value(QStringLiteral("id")));
                   // An expense of another branch is answered like a missing one, so the reply
                   // does not reveal that it exists.
                   if (!expense || !expenseVisible(*expense, caller.user))
                       return notFound();
                   const Json body = request.json();
                   if (!body.is_object())
                       return expenseInvalid("category", "The category field is required.");
                   qint64 cents = 0;
                   if (std::optional<Response> refused = expenseFieldRefusal(body, cents))
                       return *refused;
                   // Copied because the record is replaced further down. A body without the
                   // account key keeps this account, while an explicit null is refused by the
                   // payment check, as is leaving the key out when the expense never had an
                   // account.
                   const Json oldAccount = (*expense)["financial_account_id"];
                   const Json accountId =
                       body.contains("financial_account_id") ? body["financial_account_id"] : oldAccount;
                   const qint64 oldCents = bookedExpenseCents(*expense);
                   const qint64 branch = (*expense)["branch_id"].is_number_integer()
                                             ? (*expense)["branch_id"].get<qint64>()
                                             : 0;
                   // The old amount counts as available only if the account stays the same; with a
                   // new account it returns to the old one and cannot help pay.
                   const qint64 refunded = accountId == oldAccount ? oldCents : 0;
                   if (std::optional<Response> refused =
                           expensePaymentRefusal(state, accountId, branch, cents, refunded))
                       return *refused;
                   // The old booking is given back on its own day, the new one made on the new day.
                   if (oldAccount.is_number_integer()) {
                       // Giving back and booking anew are two movements: changing 600 cents to
                       // 1500 on one account books +600 and then -1500. Each is dated before the
                       // next is booked.
                       bookOnAccount(state, oldAccount.get<qint64>(), oldCents);
                       dateLastMovement(state, expenseDay((*expense)["expense_date"]));
                   }
                   bookOnAccount(state, accountId.get<qint64>(), -cents);
                   dateLastMovement(state, expenseDay(body.value("expense_date", Json())));
                   const Json *recorder = nullptr;
                   // An edit does not change who recorded the expense. The stored user is saved
                   // before the record is replaced and put back afterwards, because expenseRecord
                   // is called without a recorder and writes null.
                   const Json user = (*expense)["user"];
                   *expense = expenseRecord(
                       state, (*expense)["id"].get<qint64>(), (*expense)["branch_id"],
                       body["category"].get<std::string>(), Json(expenseMoneyText(cents).toStdString()),
                       body.contains("description") ? body["description"] : (*expense)["description"],
                       body["expense_date"].get<std::string>(), accountId, recorder,
                       (*expense)["created_at"].get<std::string>());
                   (*expense)["user"] = user;
                   (*expense)["created_by_user_id"] = user.is_object() ? user["id"] : Json(nullptr);
                   return Response::json(200, *expense);
               });
    routes.add("DELETE", QStringLiteral("/operational-expenses/{id}"),
               [&state](const Request &, const Captures &captures, const Caller &caller) {
                   if (!expenseManager(caller.user))
                       return forbidden();
                   Json *expense = expenseById(state, captures.value(QStringLiteral("id")));
                   if (!expense || !expenseVisible(*expense, caller.user))
                       return notFound();
                   // An expense without an account has nothing to return to. Otherwise the stored
                   // amount goes back, dated on the expense's own day, while the record still
                   // exists to be read.
                   if ((*expense)["financial_account_id"].is_number_integer()) {
                       bookOnAccount(state, (*expense)["financial_account_id"].get<qint64>(),
                                     bookedExpenseCents(*expense));
                       dateLastMovement(state, expenseDay((*expense)["expense_date"]));
                   }
                   // A copy, since the record that expense points to is erased in the loop. The
                   // loop must stop right after, as the iterator is no longer valid.
                   const Json id = (*expense)["id"];
                   for (auto it = state.expenses.begin(); it != state.expenses.end(); ++it) {
                       if ((*it)["id"] == id) {
                           state.expenses.erase(it);
                           break;
                       }
                   }
                   return Response::json(200, Json{{"message", "Kharashka waa la tirtiray."}});
               });
}

} // namespace fake
