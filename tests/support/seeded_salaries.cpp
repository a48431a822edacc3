// The demo's fixed monthly salaries: the cutters, the finishers and the demo tailor are paid by the
// month. GET "/salary-status?month=MM-yyyy[&branch_id=]" lists them with the month's status, POST
// "/pay-salary" pays one (booked on the paying account's ledger) and GET "/fixed-salary" sums the
// salaries paid between two payment dates. Last month's salaries are all paid, and the first
// cutter's of this month. GET "/wallet/all-payouts" lists the payouts of the workers' wallets
// (seeded_wallets.cpp) between two days. An owner sees every branch (or the one asked for), anyone
// else their own branch.
#include "route_table.h"
#include "seeded_ledger.h"
#include "seeded_replies.h"
#include "seeded_service.h"
#include "seeded_state.h"

#include <QDate>

namespace fake {

namespace {

// Keeps the monthly salaries of the demo staff in whole cents and turns them into text with two
// decimals just for the replies. Who is paid by the month is decided by state.fixedSalaryCents,
// and what was paid by state.salaryPayments; the status list, the payment and the two payout
// reports all work from these. Paying checks the whole request first, then moves the money on the
// finance ledger and last adds the payment record. Registering the routes seeds both stores from
// state.staff, so the staff must be in the state by then.
QString salaryMoneyText(qint64 cents) { return QString::number(cents / 100.0, 'f', 2); }

bool salaryOwner(const Json &user) { return user.value("role", std::string()) == "owner"; }

// The gate of all four routes here; any other role gets the 403 before its request is read
// further.
bool salaryManager(const Json &user) {
    const std::string role = user.value("role", std::string());
    return role == "owner" || role == "branch_manager";
}

// The branch whose staff the caller reads: the asked one for an owner (none: all), else their own.
std::optional<qint64> salaryBranchOf(const Request &request, const Json &user) {
    if (salaryOwner(user)) {
        if (!request.query.hasQueryItem(QStringLiteral("branch_id")))
            return std::nullopt;
        // A branch that is no number reads as 0, which is still a limit and not the same as asking
        // for every branch.
        return request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
    }
    const Json &branch = user.contains("branch_id") ? user["branch_id"] : Json();
    // A caller without a branch gets -1 and not an empty optional, because empty means every
    // branch to salaryVisible.
    return branch.is_number_integer() ? branch.get<qint64>() : -1;
}

// Compares the id as JSON, so a null or unknown branch id simply finds nothing and gives an empty
// name.
std::string salaryBranchName(const DemoState &state, const Json &branchId) {
    for (const Json &branch : state.branches)
        if (branch["id"] == branchId)
            return branch.value("name", std::string());
    return {};
}

// Points into state.staff, so the result holds until that list changes; null for an unknown id.
const Json *salaryMember(const DemoState &state, qint64 id) {
    for (const Json &member : state.staff)
        if (member["id"] == id)
            return &member;
    return nullptr;
}

// The payment of one worker for one month, or null while it is unpaid. The month is compared as
// text in the form "MM-yyyy", so payments must be recorded in exactly that form to be found.
const Json *salaryPaymentOf(const DemoState &state, qint64 userId, const std::string &month) {
    for (const Json &payment : state.salaryPayments)
        if (payment["user_id"] == userId && payment["month"] == month)
            return &payment;
    return nullptr;
}

// Copies the salary's cents into the record, so a later change of the salary leaves past payments
// as they were. It neither looks for an earlier payment of that month nor touches the ledger; both
// are up to the caller. A worker missing from fixedSalaryCents would be booked with 0.
void recordSalary(DemoState &state, qint64 userId, const std::string &month, qint64 accountId, QDate day) {
    state.salaryPayments.push_back(Json{{"user_id", userId},
                                        {"month", month},
                                        {"cents", state.fixedSalaryCents.value(userId)},
                                        {"account_id", accountId},
                                        {"payment_date", day.toString(Qt::ISODate).toStdString()}});
}

// Gives the cutters, the finishers and the member with id 2 a salary and books their past
// payments. These seeded payments name account 1 but make no ledger entry, so they don't change
// its balance.
void seedSalaries(DemoState &state) {
    bool firstCutter = true;
    const QDate today = QDate::currentDate();
    // addMonths falls back to the last day of a shorter month, so from 31 March this is still a
    // day in February and never skips a month.
    const QDate lastMonth = today.addMonths(-1);
    const std::string lastMonthText = lastMonth.toString(QStringLiteral("MM-yyyy")).toStdString();
    for (const Json &member : state.staff) {
        const std::string role = member.value("role", std::string());
        const qint64 id = member["id"].get<qint64>();
        if (role != "cutter" && role != "finisher" && id != 2)
            continue;
        // In cents: 350.00 for a cutter, 300.00 for a finisher and 400.00 for member 2 in another
        // role. The insert has to come before recordSalary, which reads the amount back from this
        // map.
        state.fixedSalaryCents.insert(id, role == "cutter" ? 35000 : role == "finisher" ? 30000 : 40000);
        // Day 28 exists in every month, so the date is valid whichever month this is.
        recordSalary(state, id, lastMonthText, 1, QDate(lastMonth.year(), lastMonth.month(), 28));
        // Paying one cutter for the current month puts both "Paid" and "Pending" into this month's
        // list. The first of the month is used because it can't lie in the future.
        if (role == "cutter" && firstCutter) {
            firstCutter = false;
            recordSalary(state, id, today.toString(QStringLiteral("MM-yyyy")).toStdString(), 1,
                         QDate(today.year(), today.month(), 1));
        }
    }
}

// An empty branch lets every member through; otherwise the member's branch must be equal, so a
// member with a null branch is seen by an unlimited caller alone.
bool salaryVisible(const Json &member, const std::optional<qint64> &branch) {
    return !branch || member["branch_id"] == *branch;
}

// Lists the members with a fixed salary whom the caller may see, marking each as "Paid" or
// "Pending" for the month. The status is worked out from the payment records at each request and
// isn't stored.
Response salaryStatus(const DemoState &state, const Request &request, const Json &user) {
    if (!salaryManager(user))
        return forbidden();
    const QString month = request.query.queryItemValue(QStringLiteral("month"));
    // Putting "01-" in front makes a full date that QDate can check: "05-2024" passes as
    // 01-05-2024, while "13-2024" and a missing month fail.
    if (!QDate::fromString(QStringLiteral("01-") + month, QStringLiteral("dd-MM-yyyy")).isValid())
        return Response::json(422, Json{{"message", "The month field must match the format m-Y."}});
    const std::optional<qint64> branch = salaryBranchOf(request, user);
    Json rows = Json::array();
    for (const Json &member : state.staff) {
        const qint64 id = member["id"].get<qint64>();
        if (!state.fixedSalaryCents.contains(id) || !salaryVisible(member, branch))
            continue;
        const bool paid = salaryPaymentOf(state, id, month.toStdString()) != nullptr;
        rows.push_back(Json{{"id", id},
                            {"name", member["full_name"]},
                            {"fixed_salary", salaryMoneyText(state.fixedSalaryCents.value(id)).toStdString()},
                            {"branch_name", salaryBranchName(state, member["branch_id"])},
                            {"status", paid ? "Paid" : "Pending"}});
    }
    return Response::json(200, rows);
}

// The 422 body carries the message twice: at the top, and as a one-element list under the name of
// the field in "errors".
Response salaryInvalid(const char *field, const std::string &message) {
    return Response::json(422, Json{{"message", message}, {"errors", Json{{field, Json::array({message})}}}});
}

// Pays one worker's salary for one month. Each check returns before anything is changed, so a
// refused request leaves the ledger and the payments as they were.
Response paySalary(DemoState &state, const Request &request, const Json &user) {
    if (!salaryManager(user))
        return forbidden();
    const Json body = request.json();
    if (!body.is_object() || !body.value("user_id", Json()).is_number_integer())
        return salaryInvalid("user_id", "The user id field is required.");
    const qint64 userId = body["user_id"].get<qint64>();
    const Json *member = salaryMember(state, userId);
    // A payment is limited by the caller's own branch and takes no branch from the query. An owner
    // has no limit, and a manager with no "branch_id" gets -1.
    const std::optional<qint64> ownBranch =
        salaryOwner(user) ? std::nullopt
                          : std::optional<qint64>(user.value("branch_id", Json(-1)).get<qint64>());
    // An unknown worker, one without a fixed salary and one of another branch get the same answer,
    // so the reply doesn't tell which it was.
    if (!member || !state.fixedSalaryCents.contains(userId) || !salaryVisible(*member, ownBranch))
        return salaryInvalid("user_id", "The selected user id is invalid.");
    // A month that is missing or no text becomes "", which then fails the date check below, so
    // there is one message for both cases.
    const std::string month = body.value("month", Json()).is_string() ? body["month"].get<std::string>() : "";
    if (!QDate::fromString(QStringLiteral("01-") + QString::fromStdString(month),
                           QStringLiteral("dd-MM-yyyy"))
             .isValid())
        return salaryInvalid("month", "The month field must match the format m-Y.");
    const std::string dateText =
        body.value("payment_date", Json()).is_string() ? body["payment_date"].get<std::string>() : "";
    const QDate day = QDate::fromString(QString::fromStdString(dateText), Qt::ISODate);
    if (!day.isValid())
        return salaryInvalid("payment_date", "The payment date is not a valid date.");
    // Keeps to one payment per worker and month. The payment date has no part in this: a second
    // payment for the same month is refused on any day.
    if (salaryPaymentOf(state, userId, month))
        return salaryInvalid("user_id", "Mushaarka bishan horay ayaa loo bixiyay.");
    const Json &accountId = body.value("financial_account_id", Json());
    // The account stays null when the id is no integer, and the next check answers that in the
    // same way as an unknown account.
    Json *account =
        accountId.is_number_integer() ? financeAccountOf(state, accountId.get<qint64>()) : nullptr;
    // "is_active" is compared with the number 1; a JSON true would not be equal to it.
    if (!account || (*account)["is_active"] != 1)
        return salaryInvalid("financial_account_id", "The selected financial account id is invalid.");
    // An account that exists and is active may still be refused for this user; the shared check
    // then supplies the finished reply, which is passed on as it is.
    if (std::optional<Response> refused =
            accountMovementRefusal(state, accountId, user, "financial_account_id"))
        return *refused;
    const qint64 cents = state.fixedSalaryCents.value(userId);
    // The balance may be used up exactly: with a salary of 35000 cents, 35000 is enough and 34999
    // is refused.
    if (financeBalanceCents(state, accountId.get<qint64>()) < cents)
        return salaryInvalid("financial_account_id", "Lacagta akoonka kuma filna.");
    // The amount is negative because the money leaves the account. The date is then set on the
    // last ledger entry, so nothing may add another entry between these two steps, or the wrong
    // one would be dated.
    moveFinanceMoney(state, accountId.get<qint64>(), -cents, "salary",
                     "Mushaarka " + month + ": " + (*member)["full_name"].get<std::string>());
    // Booked on the day it was paid, as the salary records it.
    state.financeLedger.back()["date"] = day.toString(Qt::ISODate).toStdString() + " 12:00:00";
    // This record is what turns the month to "Paid" and blocks a second payment, so it follows
    // once the money has moved.
    recordSalary(state, userId, month, accountId.get<qint64>(), day);
    return Response::json(200, Json{{"message", "Mushaarka waa la bixiyay."}});
}

// Lists the salary payments by the day they were paid, not by the month they are for: last month's
// salary paid today belongs to today's range.
Response fixedSalaryReport(DemoState &state, const Request &request, const Json &user) {
    if (!salaryManager(user))
        return forbidden();
    const std::optional<qint64> branch = salaryBranchOf(request, user);
    const QDate start =
        QDate::fromString(request.query.queryItemValue(QStringLiteral("start_date")), Qt::ISODate);
    const QDate end =
        QDate::fromString(request.query.queryItemValue(QStringLiteral("end_date")), Qt::ISODate);
    Json rows = Json::array();
    qint64 total = 0;
    for (const Json &payment : state.salaryPayments) {
        const Json *member = salaryMember(state, payment["user_id"].get<qint64>());
        // Payments are filtered by the branch the worker has now, since the payment record holds
        // no branch. A payment whose worker is no longer in the staff list is left out.
        if (!member || !salaryVisible(*member, branch))
            continue;
        const QDate day = QDate::fromString(
            QString::fromStdString(payment["payment_date"].get<std::string>()), Qt::ISODate);
        // Both days are included, and a missing or invalid one leaves its side open.
        if ((start.isValid() && day < start) || (end.isValid() && day > end))
            continue;
        // An account that can't be found gives a null name, and the payment still counts in the
        // total.
        const Json *account = financeAccountOf(state, payment["account_id"].get<qint64>());
        const qint64 cents = payment["cents"].get<qint64>();
        total += cents;
        rows.push_back(Json{{"staff_name", (*member)["full_name"]},
                            {"payment_date", payment["payment_date"]},
                            {"financial_account", account ? (*account)["account_name"] : Json(nullptr)},
                            {"branch_name", salaryBranchName(state, (*member)["branch_id"])},
                            {"amount", salaryMoneyText(cents).toStdString()}});
    }
    // "total_staff_paid" is the number of payments listed, so a worker paid for two months within
    // the range counts as two.
    return Response::json(200, Json{{"summary", Json{{"total_paid", salaryMoneyText(total).toStdString()},
                                                     {"total_staff_paid", static_cast<qint64>(rows.size())}}},
                                    {"data", rows}});
}

// The payouts of every worker's wallet and the fixed salaries paid between two days, for the owner's
// branch asked (none: all) or anyone else's own branch.
Response allStaffPayouts(const DemoState &state, const Request &request, const Json &user) {
    // The reply joins two sources: first the wallet payouts, member by member, then the salary
    // payments. They are not sorted by date across the two.
    if (!salaryManager(user))
        return forbidden();
    const std::optional<qint64> branch = salaryBranchOf(request, user);
    const QDate start =
        QDate::fromString(request.query.queryItemValue(QStringLiteral("start_date")), Qt::ISODate);
    const QDate end =
        QDate::fromString(request.query.queryItemValue(QStringLiteral("end_date")), Qt::ISODate);
    Json payouts = Json::array();
    qint64 total = 0;
    for (const Json &member : state.staff) {
        if (!salaryVisible(member, branch))
            continue;
        // A member without a wallet gets an empty list here, and log entries of another type than
        // "payout" are passed over.
        for (const Json &log : state.walletLogs.value(member["id"].get<qint64>(), Json::array())) {
            if (log.value("type", std::string()) != "payout")
                continue;
            const Json payoutDay = walletPayoutDay(log);
            const QString at = payoutDay.is_string() ? QString::fromStdString(payoutDay.get<std::string>())
                                                     : QString();
            const QDate day = QDate::fromString(at, Qt::ISODate);
            if ((start.isValid() && day < start) || (end.isValid() && day > end))
                continue;
            // Rounds instead of cutting off, because a decimal amount is often slightly off as a
            // double: "19.99" times 100 comes to just under 1999 and would lose a cent.
            const qint64 cents =
                qRound64(QString::fromStdString(log.value("amount", std::string("0"))).toDouble() * 100);
            total += cents;
            const std::string note = log.value("note", std::string());
            // The member was just read from state.staff, so the lookup finds an entry and the
            // result can be used without a null check. The note follows the name after a dash, or
            // the name stands alone when it is empty.
            Json payout{{"description",
                         staffName(*salaryMember(state, member["id"].get<qint64>())) +
                             (note.empty() ? "" : " - " + note)},
                        {"amount", salaryMoneyText(cents).toStdString()},
                        {"expense_date", at.toStdString()}};
            // A log with a category passes it on with its method, which is null if it was not
            // given.
            if (log.contains("category")) {
                payout["payment_method"] = log.value("payment_method", Json());
                payout["category"] = log["category"];
            } else if (cents % 3 != 0) {
                // Some payouts were booked before method and category were kept.
                payout["payment_method"] = "Cash";
                payout["category"] = "Mushaar";
            }
            payouts.push_back(payout);
        }
    }
    // The fixed salaries paid are the staff's money as well.
    for (const Json &payment : state.salaryPayments) {
        // The same branch and date rules as for the wallets apply, and the cents go into the same
        // total.
        const Json *member = salaryMember(state, payment["user_id"].get<qint64>());
        if (!member || !salaryVisible(*member, branch))
            continue;
        const QString paid = QString::fromStdString(payment["payment_date"].get<std::string>());
        const QDate day = QDate::fromString(paid, Qt::ISODate);
        if ((start.isValid() && day < start) || (end.isValid() && day > end))
            continue;
        const qint64 cents = payment["cents"].get<qint64>();
        total += cents;
        // The method is written as "Cash" whichever account paid, as the payment record holds an
        // account id but no method.
        payouts.push_back(Json{{"description", (*member)["full_name"].get<std::string>() + " - Mushaarka " +
                                                   payment["month"].get<std::string>()},
                               {"amount", salaryMoneyText(cents).toStdString()},
                               {"expense_date", payment["payment_date"]},
                               {"payment_method", "Cash"},
                               {"category", "Mushaar"}});
    }
    return Response::json(200,
                          Json{{"summary", Json{{"total_payouts", salaryMoneyText(total).toStdString()}}},
                               {"payouts", payouts}});
}

} // namespace

// The seeding appends payments, so a second call on the same state would add them again. The
// handlers hold `state` by reference, and it must live as long as the routes do.
void addSalaryRoutes(RouteTable &routes, DemoState &state) {
    seedSalaries(state);
    routes.add("GET", QStringLiteral("/salary-status"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return salaryStatus(state, request, caller.user);
               });
    routes.add("POST", QStringLiteral("/pay-salary"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return paySalary(state, request, caller.user);
               });
    routes.add("GET", QStringLiteral("/wallet/all-payouts"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return allStaffPayouts(state, request, caller.user);
               });
    routes.add("GET", QStringLiteral("/fixed-salary"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return fixedSalaryReport(state, request, caller.user);
               });
}

} // namespace fake
