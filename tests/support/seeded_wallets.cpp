// The demo workers' wallets: a balance for every member of staff (seeded here from their id; one
// worker, 705, owes 12.50), listed by GET "/wallet/balances" in pages of 30 with a summary of the
// whole list, each worker's log by GET "/wallet/worker-log/{id}" (the nameless member 760 has a
// movement whose time was written unreadably), and payouts by POST "/wallet/payout", which lower the
// worker's balance and the account paid from. Managers read and pay; a production worker reads the
// balances and logs of their own branch.
#include "route_table.h"
#include "seeded_ledger.h"
#include "seeded_replies.h"
#include "seeded_service.h"
#include "seeded_state.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace fake {

namespace {

// Divides by 100.0 to keep the fraction and writes two decimals: -1250 becomes "-12.50".
QString walletMoneyText(qint64 cents) { return QString::number(cents / 100.0, 'f', 2); }

// Decides who may pay out; the branch limit is a separate test in walletVisible.
bool walletManager(const Json &user) {
    const std::string role = user.value("role", std::string());
    return role == "owner" || role == "branch_manager";
}

// Adds the three production trades to the managers. Another role, or none, is refused the balances
// and the logs.
bool walletReader(const Json &user) {
    const std::string role = user.value("role", std::string());
    return walletManager(user) || role == "tailor" || role == "cutter" || role == "finisher";
}

// The task type whose pay a role earns.
const char *walletTaskTypeOf(const Json &member) {
    // The key is tested first because a const object must not be read with [] for a key it lacks.
    // The conditional yields a temporary value, which the reference keeps alive until the function
    // ends.
    const Json &role = member.contains("role") ? member["role"] : Json();
    if (role == "cutter")
        return "jarjarid";
    if (role == "tailor")
        return "tolmo";
    if (role == "finisher")
        return "feynuus";
    // A member outside the three trades, such as a branch manager, has no task type; workerLog
    // tests for this before filling the breakdown.
    return nullptr;
}

// Gives 0 when the user has no whole-number branch, and walletVisible then compares the members'
// branches with 0.
qint64 walletUserBranch(const Json &user) {
    const Json &branch = user.contains("branch_id") ? user["branch_id"] : Json();
    return branch.is_number_integer() ? branch.get<qint64>() : 0;
}

// Takes the next number from a counter shared by the workers' logs, so the ids rise in the order
// the rows are made. The amount carries no hint of direction, which the type tells. The "Z" is
// fixed text and no zone is converted, so the time passed in must be UTC already.
Json walletLogRow(DemoState &state, const std::string &type, qint64 cents, const std::string &note,
                  const QDateTime &at) {
    return Json{{"id", ++state.lastWalletLogId},
                {"type", type},
                {"amount", walletMoneyText(cents).toStdString()},
                {"note", note},
                {"description", note.empty() ? Json() : Json(note)},
                {"created_at", at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z")).toStdString()}};
}

// Needs the staff list filled beforehand, since it walks it. The two opening movements add up to
// the balance: worker 705 earns 12.50 and is paid 25.00, which leaves -12.50.
void seedWallets(DemoState &state) {
    const QDateTime start(QDate(2026, 11, 2), QTime(10, 0), Qt::UTC);
    for (const Json &member : state.staff) {
        const qint64 id = member["id"].get<qint64>();
        // Spreads the balances by a fixed formula, so they are the same on each run. For id 706
        // the product 2625614 leaves 15614, or 156.14; for 702 it leaves 738, and as 702 divides
        // by three 50 is added, giving 7.88.
        const qint64 cents = id == 705 ? -1250 : (id * 3719) % 30000 + (id % 3 == 0 ? 50 : 0);
        state.walletCents.insert(id, cents);
        Json log = Json::array();
        log.push_back(walletLogRow(state, "income", cents + 2500, "Shaqo la dhammeeyay", start));
        log.push_back(walletLogRow(state, "payout", 2500, "Lacag bixin", start.addDays(7)));
        if (id == 760) {
            // A movement of nothing whose time the service wrote unreadably.
            Json odd = walletLogRow(state, "income", 0, "", start.addDays(8));
            // Replaces the well-formed time after the row is built. The amount is nothing, so the
            // log still adds up to the balance.
            odd["created_at"] = "waqti aan la garanayn";
            log.push_back(odd);
        }
        state.walletLogs.insert(id, log);
    }
}

// Returns a pointer into the staff array, or null when nobody has the id. Adding a member may move
// the array, so the pointer must not be kept beyond the request.
const Json *walletWorker(const DemoState &state, qint64 id) {
    for (const Json &member : state.staff)
        if (member["id"] == id)
            return &member;
    return nullptr;
}

// The balance is read from walletCents, not from the "balance" text a staff entry may carry; an id
// without an entry reads as 0.
Json walletRow(const DemoState &state, const Json &member) {
    const qint64 id = member["id"].get<qint64>();
    return Json{{"id", id},
                {"full_name", member["full_name"]},
                {"role", member["role"]},
                {"branch_id", member["branch_id"]},
                {"wallet_balance", walletMoneyText(state.walletCents.value(id)).toStdString()}};
}

// The owner sees the whole staff; for the others the member's branch must equal their own.
bool walletVisible(const Json &member, const Json &user) {
    return user.value("role", std::string()) == "owner" || member["branch_id"] == walletUserBranch(user);
}

Response walletInvalid(const char *field, const std::string &message) {
    return Response::json(422, Json{{"message", message}, {"errors", Json{{field, Json::array({message})}}}});
}

// Runs through the checks of worker, amount, balance and account before it writes anything, so a
// refused payout leaves the account, the wallet and the log as they were.
Response payout(DemoState &state, const Request &request, const Json &user) {
    if (!walletManager(user))
        return forbidden();
    const Json body = request.json();
    if (!body.is_object() || !body.value("worker_id", Json()).is_number_integer())
        return walletInvalid("worker_id", "The worker id field is required.");
    const Json *worker = walletWorker(state, body["worker_id"].get<qint64>());
    // A worker of another branch gets the same answer as an id that does not exist.
    if (!worker || !walletVisible(*worker, user))
        return walletInvalid("worker_id", "The selected worker id is invalid.");
    const Json &amount = body.contains("amount") ? body["amount"] : Json();
    if (!amount.is_number() || !std::isfinite(amount.get<double>()) || amount.get<double>() <= 0)
        return walletInvalid("amount", "The amount must be greater than 0.");
    const qint64 cents = qRound64(amount.get<double>() * 100);
    const qint64 workerId = (*worker)["id"].get<qint64>();
    // Compared in whole cents, so the full balance can be paid out to the last cent. A worker who
    // owes money, such as 705 at -1250, cannot be paid.
    if (cents > state.walletCents.value(workerId))
        return walletInvalid("amount", "Lacagta la bixinayo waxay ka badan tahay haraaga shaqaalaha.");
    const Json &accountId = body.contains("financial_account_id") ? body["financial_account_id"] : Json();
    // Holds a copy of the matching account, so it stays usable after the loop over the list has
    // ended.
    std::optional<Json> account;
    if (accountId.is_number_integer())
        for (const Json &held : seededAccounts(state))
            if (held["id"] == accountId)
                account = held;
    // An account without a branch can pay anyone the caller may pay; one with a branch pays that
    // branch's workers. The flag is compared with the number 1, which JSON true would not equal.
    if (!account || (*account)["is_active"] != 1 ||
        (!(*account)["branch_id"].is_null() && (*account)["branch_id"] != (*worker)["branch_id"]))
        return walletInvalid("financial_account_id", "The selected financial account id is invalid.");
    // The account keeps its balance as text, so it is turned into cents to compare like with like:
    // "12.50" becomes 1250.
    const qint64 accountCents =
        qRound64(QString::fromStdString((*account)["current_balance"].get<std::string>()).toDouble() * 100);
    if (accountCents < cents)
        return walletInvalid("amount", "Lacagta akoonka kuma filna.");
    const std::string note = body.value("note", Json()).is_string() ? body["note"].get<std::string>() : "";
    // The amount is negative because money leaves the account. The text joins the worker's name
    // and the note with " - ", or is the name alone when there is no note.
    moveFinanceMoney(state, accountId.get<qint64>(), -cents, "payout",
                     staffName(*worker) + (note.empty() ? "" : " - " + note));
    state.walletCents[workerId] -= cents;
    Json log = walletLogRow(state, "payout", cents, note, QDateTime::currentDateTimeUtc());
    log["account_id"] = accountId;
    // The payouts report shows what was sent: the category, the day chosen (today when none) and
    // the kind of account paid from.
    const Json &category = body.contains("category") ? body["category"] : Json();
    if (category.is_string() && !category.get<std::string>().empty())
        log["category"] = category;
    const Json &paid = body.contains("payment_date") ? body["payment_date"] : Json();
    // A day that does not exist, such as 2026-02-30, is left out without a refusal, and
    // walletPayoutDay then falls back on the day the payout was booked.
    if (paid.is_string() &&
        QDate::fromString(QString::fromStdString(paid.get<std::string>()), Qt::ISODate).isValid())
        log["payment_date"] = paid;
    log["payment_method"] = (*account)["account_type"];
    state.walletLogs[workerId].push_back(log);
    // The new balance is sent as a number, unlike the text in the wallet rows: 3750 cents go out
    // as 37.5.
    return Response::json(200, Json{{"message", "Lacagta waa la bixiyay."},
                                    {"new_balance", state.walletCents.value(workerId) / 100.0}});
}

// A worker's wallet as the statement reads it: the worker's row, the money earned by task type (the
// incoming movements, earned by the worker's trade) and the movements, newest first, paged.
Json workerLog(const DemoState &state, const Json &worker, const Request &request) {
    const Json logs = state.walletLogs.value(worker["id"].get<qint64>(), Json::array());
    Json breakdown{{"jarjarid", "0.00"}, {"tolmo", "0.00"}, {"feynuus", "0.00"}};
    qint64 earned = 0;
    Json newestFirst = Json::array();
    // Rows are appended as they happen, so walking the log backwards puts the newest first.
    for (auto it = logs.rbegin(); it != logs.rend(); ++it) {
        newestFirst.push_back(*it);
        // Payouts are left out of the earnings. The amounts are stored as text and are summed in
        // cents, so no fraction builds up an error.
        if ((*it)["type"] == "income")
            earned += qRound64(QString::fromStdString((*it)["amount"].get<std::string>()).toDouble() * 100);
    }
    // The earnings go under the worker's present trade and the other two stay "0.00". For a member
    // without a trade the three remain "0.00".
    if (const char *type = walletTaskTypeOf(worker))
        breakdown[type] = walletMoneyText(earned).toStdString();
    // The breakdown covers the whole log, while the movements are cut into pages of 50.
    return Json{{"worker", walletRow(state, worker)},
                {"summary", Json{{"income_breakdown", breakdown}}},
                {"logs", pagedReply(newestFirst, request, 50)}};
}

} // namespace

// Gives the day chosen for the payout if there is one, else the first ten characters of the
// booking time: "2026-11-09T10:00:00.000000Z" gives "2026-11-09". With neither as text the result
// is null.
Json walletPayoutDay(const Json &log) {
    const Json &paid = log.contains("payment_date") ? log["payment_date"] : Json();
    if (paid.is_string())
        return paid;
    const Json &booked = log.contains("created_at") ? log["created_at"] : Json();
    return booked.is_string() ? Json(booked.get<std::string>().substr(0, 10)) : Json();
}

Response walletBalances(const DemoState &state, const Request &request, const Json &user) {
    if (!walletReader(user))
        return forbidden();
    const QString branch = request.query.queryItemValue(QStringLiteral("branch_id"));
    const QString search = request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    Json rows = Json::array();
    qint64 total = 0;
    for (const Json &member : state.staff) {
        // The caller's own limit applies before the filters, so a manager who asks for another
        // branch gets an empty list, not a refusal.
        if (!walletVisible(member, user))
            continue;
        // The filter is compared as text; an empty or absent one lets every branch through.
        if (!branch.isEmpty() && staffBranchText(member) != branch)
            continue;
        if (!search.isEmpty() &&
            !QString::fromStdString(staffName(member)).contains(search, Qt::CaseInsensitive))
            continue;
        rows.push_back(walletRow(state, member));
        // Summed over the rows that pass the filters, before paging, so the summary stays the same
        // from page to page.
        total += state.walletCents.value(member["id"].get<qint64>());
    }
    Json reply = pagedReply(rows, request, 30);
    reply["summary"] = Json{{"total_balance", walletMoneyText(total).toStdString()},
                            {"staff_count", static_cast<qint64>(rows.size())}};
    return Response::json(200, reply);
}

void addWalletRoutes(RouteTable &routes, DemoState &state) {
    // Seeds when the routes are registered, so the staff must be in the state by then. A second
    // call would overwrite the balances and logs.
    seedWallets(state);
    routes.add("GET", QStringLiteral("/wallet/worker-log/{id}"),
               [&state](const Request &request, const Captures &captures, const Caller &caller) {
                   if (!walletReader(caller.user))
                       return forbidden();
                   const Json *worker =
                       walletWorker(state, captures.value(QStringLiteral("id")).toLongLong());
                   // An unknown worker and one outside the caller's branch get the same not-found
                   // answer.
                   if (!worker || !walletVisible(*worker, caller.user))
                       return notFound();
                   return Response::json(200, workerLog(state, *worker, request));
               });
    routes.add("POST", QStringLiteral("/wallet/payout"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return payout(state, request, caller.user);
               });
}

} // namespace fake
