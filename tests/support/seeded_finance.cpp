// The seeded demo's financial accounts: a global cash box, a mobile-money wallet in each branch and a
// closed bank account, as GET "/finance/accounts" lists them, with the ledger every money route goes
// through (seeded_ledger.h): a new account, a transfer, an owner's withdrawal and a deposit change the
// balances they touch; a transfer or withdrawal above the account's balance is refused with a 422. And
// the tax rates of each branch (VAT 5 %
// and a 7.5 % regional tax, whose id the service sends as text, in the first, a service tax of 10 % in
// the second, a 2.5 % city levy in both), as GET "/tax-rates" lists them for the "branch_id" asked
// (every rate without one).
#include "route_table.h"
#include "seeded_ledger.h"
#include "seeded_replies.h"
#include "seeded_service.h"
#include "seeded_state.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace fake {

namespace {

constexpr qint64 financeBusinessId = 3; // the demo workshop

// A null branch marks an account that every branch may use. The active flag is stored as the
// number 1 or 0, and accountMovementRefusal compares it with 1, so a JSON true would count as
// closed.
Json financeAccount(qint64 id, const Json &branchId, const std::string &name, const std::string &type,
                    const std::string &balance, bool active, const Json &number = nullptr) {
    return Json{{"id", id},
                {"business_id", financeBusinessId},
                {"branch_id", branchId},
                {"account_name", name},
                {"account_type", type},
                {"account_number", number},
                {"current_balance", balance},
                {"is_active", active ? 1 : 0}};
}

// Id and rate are taken as Json because both occur as numbers and as text; code that reads a
// stored rate must cope with either.
Json financeTaxRate(const Json &id, const std::string &name, const Json &rate, const Json &branchId) {
    return Json{{"id", id},
                {"business_id", financeBusinessId},
                {"name", name},
                {"rate", rate},
                {"branch_id", branchId}};
}

// Opening accounts, withdrawals, deposits and changes to tax rates are kept to this role.
bool financeOwner(const Caller &caller) { return caller.user.value("role", std::string()) == "owner"; }

// Transfers are also open to branch managers, but accountMovementRefusal still limits which
// accounts they can use.
bool financeManager(const Caller &caller) {
    const std::string role = caller.user.value("role", std::string());
    return role == "owner" || role == "branch_manager";
}

// Same reply shape as the other 422 answers: the message at the top and again in the list under
// the field's name.
Response financeRefusal(const std::string &field, const std::string &message) {
    return Response::json(422, Json{{"message", message}, {"errors", Json{{field, Json::array({message})}}}});
}

// Each balance is held twice, as text in the account and as whole cents in financeCents. The two
// must agree here, as later moves start from the cents and overwrite the text.
void seedFinanceAccounts(DemoState &state) {
    state.financeAccounts =
        Json::array({financeAccount(1, nullptr, "Khasnadda", "Cash", "1250.50", true),
                     financeAccount(2, 11, "EVC Plus", "Mobile Money", "310", true, "252615550011"),
                     financeAccount(3, 12, "Zaad", "Mobile Money", "95.25", true, "252635550012"),
                     financeAccount(4, 11, "Bangiga (xiran)", "Bank", "0", false, "DB-0042-11")});
    // The keys are the account ids above, and "1250.50" corresponds to 125050.
    state.financeCents = {{1, 125050}, {2, 31000}, {3, 9525}, {4, 0}};
    // Must be the highest id seeded, because the next account takes this value plus one.
    state.lastFinanceAccountId = 4;
}

// Missing, null, fractional and text ids all come back empty, so a caller has one case to handle.
std::optional<qint64> financeId(const Json &body, const char *key) {
    const Json value = body.value(key, Json());
    if (!value.is_number_integer())
        return std::nullopt;
    return value.get<qint64>();
}

// The stored rate whose id (a number or its text) reads as `id`.
Json *taxRateOf(DemoState &state, const QString &id) {
    for (Json &rate : state.taxRates) {
        // The id in the path is always text, so a numeric id is turned into text for the
        // comparison: 3 becomes "3", and the seeded "4" is taken as it is, without the quotes that
        // dump() would add.
        const Json &rateId = rate["id"];
        if (QString::fromStdString(rateId.is_string() ? rateId.get<std::string>() : rateId.dump()) == id)
            return &rate;
    }
    return nullptr;
}

// The service's checks of a tax rate's body: a name, a decimal rate and, when creating, no branch or
// one of the workshop's.
std::optional<Response> taxRateRefusal(const DemoState &state, const Json &body, bool creating) {
    // Errors are gathered for all fields before replying, so one answer can name a missing name
    // and a bad rate together.
    Json errors = Json::object();
    // A body that is not an object fails here and at the rate below, and is_object() is tested
    // first because value() throws on other types.
    if (!body.is_object() || !body.value("name", Json()).is_string() ||
        textOf(body, "name").trimmed().isEmpty())
        errors["name"] = Json::array({"The name field is required."});
    bool numeric = false;
    const Json rate = body.is_object() ? body.value("rate", Json()) : Json();
    // Text counts as a rate if it parses as a whole: "7.5" passes and "7.5%" does not. Only the
    // success flag is of interest, so the parsed value is dropped.
    if (rate.is_number())
        numeric = true;
    else if (rate.is_string())
        (void)QString::fromStdString(rate.get<std::string>()).trimmed().toDouble(&numeric);
    if (!numeric)
        errors["rate"] = Json::array({"The rate must be a number."});
    // Checked on creation only, since a change never writes the branch. An absent or null branch
    // means the rate holds for all branches.
    if (creating && body.is_object() && body.contains("branch_id") && !body["branch_id"].is_null()) {
        bool known = false;
        for (const Json &branch : state.branches)
            known = known || branch.value("id", Json()) == body["branch_id"];
        if (!known)
            errors["branch_id"] = Json::array({"The selected branch id is invalid."});
    }
    // An empty result means the body is accepted, so callers return early only when a response is
    // present.
    if (errors.empty())
        return std::nullopt;
    return Response::json(422, Json{{"message", "The given data was invalid."}, {"errors", errors}});
}

} // namespace

// The pointer leads into the account list: writes through it change the state, and it must not be
// kept across the creation of an account.
Json *financeAccountOf(DemoState &state, qint64 accountId) {
    for (Json &account : state.financeAccounts)
        if (account["id"] == accountId)
            return &account;
    return nullptr;
}

// An unknown account reads as 0, just like an empty one, so check that it exists first if the
// difference matters.
qint64 financeBalanceCents(const DemoState &state, qint64 accountId) {
    return state.financeCents.value(accountId, 0);
}

// Changes the cents, the balance text and the ledger together, which keeps them in step. Positive
// cents come in and negative cents go out. It does not compare the amount with the balance, so
// callers must do that before taking money out. An unknown account returns false and changes
// nothing.
bool moveFinanceMoney(DemoState &state, qint64 accountId, qint64 cents, const std::string &kind,
                      const std::string &note) {
    Json *account = financeAccountOf(state, accountId);
    if (!account)
        return false;
    // Whole cents keep the sum exact: 125050 less a withdrawal of 2025 leaves 123025. The text in
    // the account is then written from this result.
    const qint64 balance = state.financeCents.value(accountId, 0) + cents;
    state.financeCents.insert(accountId, balance);
    (*account)["current_balance"] = centsText(balance);
    // The id is the entry's position counted from 1. It stays unique because entries are only
    // appended; removing one would let an id come up again.
    state.financeLedger.push_back(
        Json{{"id", static_cast<qint64>(state.financeLedger.size()) + 1},
             {"account_id", accountId},
             {"type", kind},
             {"amount", centsText(cents)},
             {"note", note},
             {"date",
              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()}});
    return true;
}

// Changes whichever ledger entry is last, so it has to be called straight after the
// moveFinanceMoney it belongs to, with no other movement in between.
void dateLastMovement(DemoState &state, const QDate &day) {
    if (!day.isValid() || state.financeLedger.empty())
        return;
    // Only the day is replaced; the time is that of the call. The entry keeps its place, so the
    // ledger stays in booking order and not in date order.
    const QDateTime at(day, QTime::currentTime());
    state.financeLedger.back()["date"] = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// Decides by role first, then by branch: the owner may use all accounts, everyone may use an
// account without a branch, and other accounts need the user's own branch.
bool financeAccountAllowed(const Json &account, const Json &user) {
    if (user.value("role", std::string()) == "owner")
        return true;
    // A missing branch is treated like a null one, that is, as a shared account.
    const Json &branch = account.contains("branch_id") ? account["branch_id"] : Json();
    if (branch.is_null())
        return true;
    const Json &own = user.contains("branch_id") ? user["branch_id"] : Json();
    // The user's branch as the service keeps it: a number, or a number written as text.
    qint64 ownId = own.is_number_integer() ? own.get<qint64>() : 0;
    // Text that is no number gives 0, as does a user without a branch. That matches neither 11 nor
    // 12, so such a user is left with the shared accounts.
    if (own.is_string())
        ownId = QString::fromStdString(own.get<std::string>()).toLongLong();
    return branch.is_number_integer() && branch.get<qint64>() == ownId;
}

// The order of the checks sets the answer: an unknown account gives 422, one of another branch
// 403, and a closed one 422. An empty result means the account may be used. The balance is not
// looked at, so that check stays with the caller.
std::optional<Response> accountMovementRefusal(const DemoState &state, const Json &accountId,
                                               const Json &user, const std::string &field) {
    const Json *account = nullptr;
    // An id sent as text is not looked up and ends in the "not found" refusal.
    if (accountId.is_number_integer())
        for (const Json &held : state.financeAccounts)
            if (held["id"] == accountId)
                account = &held;
    if (!account)
        return financeRefusal(field, "Account-ka lama helin.");
    if (!financeAccountAllowed(*account, user))
        return Response::json(403, Json{{"message", "Account-kan laan kale ayuu leeyahay."}});
    // Seeded account 4 is such a case: it is listed, but no money can be moved on it.
    if ((*account)["is_active"] != 1)
        return financeRefusal(field, "Account-kan waa xiran yahay.");
    return std::nullopt;
}

// Turns a JSON amount into cents, with -1 for anything unusable. Since 0 is a valid result,
// callers that need a real amount test for <= 0 and the opening balance tests for < 0.
qint64 centsOfAmount(const Json &value) {
    if (!value.is_number())
        return -1;
    const double dollars = value.get<double>();
    // The upper limit keeps the product below at 1e14 or less, well inside qint64. NaN and
    // infinity are caught first because llround has no defined result for them.
    if (!std::isfinite(dollars) || dollars < 0 || dollars > 1e12)
        return -1;
    // Rounds to the nearest cent: 20.25 gives 2025, while 0.004 gives 0 and is then refused by the
    // routes that want more than zero.
    return std::llround(dollars * 100);
}

// Returned by value, so changes to the result do not reach the state.
Json seededAccounts(const DemoState &state) { return state.financeAccounts; }

// A plain booking without a note; the sign of the cents sets the direction as in moveFinanceMoney.
// An unknown account leaves everything unchanged.
void bookOnAccount(DemoState &state, qint64 accountId, qint64 cents) {
    moveFinanceMoney(state, accountId, cents, "booking", "");
}

// The set mixes numbers and text for both id and rate, so whoever reads the list meets both forms.
Json seededTaxRates() {
    return Json::array({financeTaxRate(1, "VAT", 5, 11), financeTaxRate(2, "Canshuurta Adeegga", 10, 12),
                        financeTaxRate(3, "Canshuurta Degmada", "2.5", nullptr),
                        financeTaxRate("4", "Canshuurta Gobolka", "7.5", 11)});
}

// Replaces the accounts and tax rates in the state, so it must run before anything that looks
// accounts up, such as the seeding of fabric sales. The handlers keep a pointer to the state,
// which therefore has to outlive the routes.
void addFinanceRoutes(RouteTable &routes, DemoState &state) {
    seedFinanceAccounts(state);
    DemoState *s = &state;
    routes.add(
        "GET", "/finance/accounts", [s](const Request &request, const Captures &, const Caller &caller) {
            if (caller.user.value("role", std::string()) == "global_customer")
                return forbidden();
            // Presence is tested apart from the value: without the parameter there is no branch
            // filter, while an unreadable value becomes 0 and leaves only the shared accounts.
            const bool branchAsked = request.query.hasQueryItem(QStringLiteral("branch_id"));
            const qint64 branch = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
            Json some = Json::array();
            // Both the branch asked for and the user's rights must fit. A manager of branch 11 who
            // asks for branch 12 gets only account 1, the shared one. Closed accounts are listed
            // too.
            for (const Json &account : s->financeAccounts)
                if ((!branchAsked || account["branch_id"].is_null() || account["branch_id"] == branch) &&
                    financeAccountAllowed(account, caller.user))
                    some.push_back(account);
            return Response::json(200, some);
        });
    routes.add(
        "POST", "/finance/accounts", [s](const Request &request, const Captures &, const Caller &caller) {
            if (!financeOwner(caller))
                return forbidden();
            const Json body = request.json();
            const QString name = textOf(body, "account_name").trimmed();
            if (name.isEmpty())
                return financeRefusal("account_name", "Magaca account-ka waa qasab.");
            // A missing opening balance counts as 0 and is accepted; one sent as text or below
            // zero is refused.
            const qint64 initial = centsOfAmount(body.value("initial_balance", Json(0)));
            if (initial < 0)
                return financeRefusal("initial_balance", "Haraaga bilowga waa inuu noqdaa lambar.");
            // No branch creates an account shared by all branches; otherwise the id must be one of
            // the stored branches.
            const Json branch = body.value("branch_id", Json());
            const bool knownBranch =
                branch.is_null() || std::any_of(s->branches.begin(), s->branches.end(),
                                                [&](const Json &known) { return known["id"] == branch; });
            if (!knownBranch)
                return financeRefusal("branch_id", "Laantan lama helin.");
            // Taken after the checks, so a refused request uses up no id.
            const qint64 id = ++s->lastFinanceAccountId;
            const Json number = body.value("account_number", Json());
            // The account starts at "0.00" and the opening amount is booked afterwards as a
            // movement. Putting the amount in here as well would count it twice.
            s->financeAccounts.push_back(financeAccount(id, branch, name.toStdString(),
                                                        textOf(body, "account_type").toStdString(), "0.00",
                                                        true, number.is_string() ? number : Json()));
            // Gives the account its entry in cents even when no opening amount follows.
            s->financeCents.insert(id, 0);
            // An opening balance of 0 leaves no entry in the ledger.
            if (initial > 0)
                moveFinanceMoney(*s, id, initial, "opening_balance", "");
            // The account is read back from the state so that the reply shows the balance after
            // the opening booking.
            return Response::json(201,
                                  Json{{"message", "Account created"}, {"data", *financeAccountOf(*s, id)}});
        });
    routes.add("POST", "/finance/transfer",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   if (!financeManager(caller))
                       return forbidden();
                   const Json body = request.json();
                   const std::optional<qint64> from = financeId(body, "from_account_id");
                   const std::optional<qint64> to = financeId(body, "to_account_id");
                   // Existence is tested for each side first so that each has its own message. The
                   // shared check that follows would give the same text for both.
                   if (!from || !financeAccountOf(*s, *from))
                       return financeRefusal("from_account_id", "Account-ka laga wareejinayo lama helin.");
                   // Source and target must differ, as a transfer to the same account would only
                   // write two ledger entries that cancel out.
                   if (!to || !financeAccountOf(*s, *to) || *to == *from)
                       return financeRefusal("to_account_id", "Account-ka loo wareejinayo lama helin.");
                   // The caller must be allowed to use both sides. A manager of branch 11 can move
                   // money between accounts 1 and 2, but a transfer to account 3 is answered with
                   // 403.
                   for (const char *side : {"from_account_id", "to_account_id"})
                       if (std::optional<Response> refused =
                               accountMovementRefusal(*s, body.value(side, Json()), caller.user, side))
                           return *refused;
                   const qint64 cents = centsOfAmount(body.value("amount", Json()));
                   if (cents <= 0)
                       return financeRefusal("amount", "Lacagta waa inay ka badnaataa eber.");
                   // Tested before either movement, so a transfer is never booked on one side
                   // only. Taking out the exact balance is allowed.
                   if (cents > financeBalanceCents(*s, *from))
                       return financeRefusal("amount", "Haraaga account-ka kuma filna lacagtan.");
                   const std::string note = textOf(body, "description").toStdString();
                   // The two entries carry the same amount with opposite signs, so the total over
                   // all accounts does not change.
                   moveFinanceMoney(*s, *from, -cents, "transfer_out", note);
                   moveFinanceMoney(*s, *to, cents, "transfer_in", note);
                   return Response::json(200, Json{{"message", "Transfer successful"}});
               });
    routes.add("POST", "/finance/withdraw",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   if (!financeOwner(caller))
                       return forbidden();
                   const Json body = request.json();
                   // May be empty at this point. It is dereferenced further down only after
                   // accountMovementRefusal has accepted the same field, which requires an integer
                   // id.
                   const std::optional<qint64> account = financeId(body, "financial_account_id");
                   const Json paying = body.value("financial_account_id", Json());
                   if (std::optional<Response> refused =
                           accountMovementRefusal(*s, paying, caller.user, "financial_account_id"))
                       return *refused;
                   const qint64 cents = centsOfAmount(body.value("amount", Json()));
                   if (cents <= 0)
                       return financeRefusal("amount", "Lacagta waa inay ka badnaataa eber.");
                   // moveFinanceMoney would let the balance go below zero, so the limit has to be
                   // enforced here.
                   if (cents > financeBalanceCents(*s, *account))
                       return financeRefusal("amount", "Haraaga account-ka kuma filna lacagtan.");
                   moveFinanceMoney(*s, *account, -cents, "withdrawal", textOf(body, "note").toStdString());
                   return Response::json(200, Json{{"message", "Withdrawal recorded"}});
               });
    routes.add("POST", "/wallet/deposit",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   if (!financeOwner(caller))
                       return forbidden();
                   const Json body = request.json();
                   // As with a withdrawal, the value is used only once the check below has shown
                   // it to be the integer id of an open account.
                   const std::optional<qint64> account = financeId(body, "account_id");
                   const Json receiving = body.value("account_id", Json());
                   if (std::optional<Response> refused =
                           accountMovementRefusal(*s, receiving, caller.user, "account_id"))
                       return *refused;
                   const qint64 cents = centsOfAmount(body.value("amount", Json()));
                   if (cents <= 0)
                       return financeRefusal("amount", "Lacagta waa inay ka badnaataa eber.");
                   // The date is required and must have exactly this form, time included. It is
                   // parsed before the money moves, so a bad date leaves the balance as it was.
                   const QDateTime date =
                       QDateTime::fromString(textOf(body, "date"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                   if (!date.isValid())
                       return financeRefusal("date", "Taariikhda lama aqoonsan.");
                   moveFinanceMoney(*s, *account, cents, "deposit", textOf(body, "note").toStdString());
                   // Only the day of the given date is used. This must directly follow the
                   // deposit's own movement, which is then the last in the ledger.
                   dateLastMovement(*s, date.date());
                   return Response::json(200, Json{{"message", "Deposit successful"}});
               });
    state.taxRates = seededTaxRates();
    // Covers the rate whose id is the text "4" as well, so the first new rate gets 5.
    state.lastTaxRateId = 4;
    routes.add("GET", "/tax-rates", [s](const Request &request, const Captures &, const Caller &) {
        if (!request.query.hasQueryItem(QStringLiteral("branch_id")))
            return Response::json(200, s->taxRates);
        // With the seeded rates, branch 12 gets ids 2 and 3, and branch 11 gets 1, 3 and "4". A
        // value that is no number becomes 0 and returns only the rates without a branch.
        const qint64 branch = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
        Json some = Json::array();
        for (const Json &rate : s->taxRates)
            if (rate["branch_id"].is_null() || rate["branch_id"] == branch)
                some.push_back(rate);
        return Response::json(200, some);
    });
    // The owner's tax rates: a name and a decimal rate (a number or its text), a branch of the
    // workshop or none for every branch; a change keeps the rate's branch.
    routes.add("POST", "/tax-rates", [s](const Request &request, const Captures &, const Caller &caller) {
        if (!financeOwner(caller))
            return forbidden();
        const Json body = request.json();
        if (std::optional<Response> refused = taxRateRefusal(*s, body, true))
            return *refused;
        // New rates have a numeric id, but their rate is kept as text. The id is counted up only
        // after the body has been accepted.
        Json rate = financeTaxRate(++s->lastTaxRateId, textOf(body, "name").toStdString(),
                                   textOf(body, "rate").toStdString(), body.value("branch_id", Json()));
        s->taxRates.push_back(rate);
        return Response::json(201, rate);
    });
    routes.add("PUT", "/tax-rates/{id}",
               [s](const Request &request, const Captures &captures, const Caller &caller) {
                   if (!financeOwner(caller))
                       return forbidden();
                   // The pointer leads into the stored list, so the change below is made in place
                   // and the rate keeps its position, id and branch. An unknown id is answered
                   // before the body is checked.
                   Json *rate = taxRateOf(*s, captures.value(QStringLiteral("id")));
                   if (!rate)
                       return notFound();
                   const Json body = request.json();
                   // Name and rate are both required on a change too; a body with only one of them
                   // is refused and nothing is altered.
                   if (std::optional<Response> refused = taxRateRefusal(*s, body, false))
                       return *refused;
                   (*rate)["name"] = textOf(body, "name").toStdString();
                   (*rate)["rate"] = textOf(body, "rate").toStdString();
                   return Response::json(200, *rate);
               });
    routes.add("DELETE", "/tax-rates/{id}",
               [s](const Request &, const Captures &captures, const Caller &caller) {
                   if (!financeOwner(caller))
                       return forbidden();
                   const Json *rate = taxRateOf(*s, captures.value(QStringLiteral("id")));
                   if (!rate)
                       return notFound();
                   // Copied because rate points into the list that is about to lose this element.
                   // The copy keeps its type, so the text id "4" is compared as text.
                   const Json id = (*rate)["id"];
                   for (auto it = s->taxRates.begin(); it != s->taxRates.end(); ++it)
                       if ((*it)["id"] == id) {
                           s->taxRates.erase(it);
                           // Erasing invalidates the iterator, so the loop has to end here and
                           // must not advance it.
                           break;
                       }
                   return Response::json(200, Json{{"message", "Tax rate deleted"}});
               });
}

} // namespace fake
