/*
 * Builds the requests for accounts, transfers, withdrawals and deposits and sends each with the
 * token of the given session. The account list is the only answer parsed into objects; the other
 * replies are checked to be maps and returned as raw JSON, except the deposit's, which is ignored.
 * Each post hands the caller's idempotency key on unchanged, so repeating an action under the same
 * key is up to the caller.
 */
#include "data/finance/finance_service.h"

#include "core/json.h"
#include "core/service_reads.h"

#include <QLocale>

#include <chrono>
#include <memory>
#include <utility>

namespace {

// Runs once the service has answered, so its exception tells of an unreadable reply and not of a
// refused request. `what` completes the message, as in "finance: the reply to a transfer is not a
// map".
Json financeMapReply(const Json &reply, const char *what) {
    if (!reply.is_object())
        throw ReplyShapeError(std::string("finance: the reply to ") + what + " is not a map");
    return reply;
}

// Only an absent text becomes null; an empty one is sent as "".
Json financeOptionalText(const std::optional<QString> &text) {
    return text ? Json(json::toStd(*text)) : Json(nullptr);
}

} // namespace

QCoro::Task<QList<FinancialAccount>> FinanceService::getAccounts(RequestSession session,
                                                                 std::optional<qint64> branchId) {
    QString path = QStringLiteral("/finance/accounts");
    // Branch 4 gives "/finance/accounts?branch_id=4"; without a branch the path stays bare.
    if (branchId)
        path += QStringLiteral("?branch_id=%1").arg(*branchId);
    const std::optional<std::chrono::milliseconds> timeout = std::chrono::milliseconds(accountsTimeoutMs);
    // Stays empty, because the branch is already part of the path; adding it here as well would
    // send it twice.
    FormFields query;
    std::shared_ptr<ApiCancellation> cancellation;
    const Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                             std::move(cancellation), timeout);
    co_return FinancialAccount::listFromJson(reply);
}

QCoro::Task<Json> FinanceService::createAccount(RequestSession session, QString accountName,
                                                QString accountType, std::optional<QString> accountNumber,
                                                std::optional<qint64> branchId, Money initialBalance,
                                                QString idempotencyKey) {
    Json body = Json::object();
    body["account_name"] = json::toStd(accountName);
    body["account_type"] = json::toStd(accountType);
    body["account_number"] = financeOptionalText(accountNumber);
    body["initial_balance"] = initialBalance.toDouble();
    // The key is sent even without a branch. An account whose branch is null is one that
    // FinanceProvider::getAccountsForBranch() offers in every branch.
    body["branch_id"] = branchId ? Json(*branchId) : Json(nullptr);
    std::optional<Json> sent = std::move(body);
    const Json reply =
        co_await ApiClient::authPost(QStringLiteral("/finance/accounts"), std::move(session.token),
                                     std::move(sent), std::move(idempotencyKey));
    co_return financeMapReply(reply, "a new account");
}

QCoro::Task<Json> FinanceService::transferMoney(RequestSession session, qint64 fromAccountId,
                                                qint64 toAccountId, QString description, Money amount,
                                                QString idempotencyKey) {
    // Both sides of the transfer travel in one request, so there is no half-done state to handle
    // between two calls here.
    Json body = Json::object();
    body["from_account_id"] = fromAccountId;
    body["to_account_id"] = toAccountId;
    body["amount"] = amount.toDouble();
    body["description"] = json::toStd(description);
    std::optional<Json> sent = std::move(body);
    const Json reply =
        co_await ApiClient::authPost(QStringLiteral("/finance/transfer"), std::move(session.token),
                                     std::move(sent), std::move(idempotencyKey));
    co_return financeMapReply(reply, "a transfer");
}

QCoro::Task<Json> FinanceService::ownerWithdraw(RequestSession session, qint64 accountId, QString note,
                                                Money amount, QString idempotencyKey) {
    Json body = Json::object();
    // The name of the account's key differs by endpoint: "financial_account_id" here, "account_id"
    // for a deposit. The two bodies cannot share a builder as they are.
    body["financial_account_id"] = accountId;
    body["amount"] = amount.toDouble();
    body["note"] = json::toStd(note);
    std::optional<Json> sent = std::move(body);
    const Json reply =
        co_await ApiClient::authPost(QStringLiteral("/finance/withdraw"), std::move(session.token),
                                     std::move(sent), std::move(idempotencyKey));
    co_return financeMapReply(reply, "a withdrawal");
}

QCoro::Task<> FinanceService::deposit(RequestSession session, qint64 accountId, Money amount, QString note,
                                      QDateTime date, QString idempotencyKey) {
    Json body = Json::object();
    body["account_id"] = accountId;
    body["amount"] = amount.toDouble();
    body["note"] = json::toStd(note);
    // Sent as text without a zone or offset, so the service receives only the clock time that
    // `date` itself shows.
    body["date"] = json::toStd(depositDateText(date));
    std::optional<Json> sent = std::move(body);
    // The answer's body is dropped without a shape check, unlike the other posts; a failure thrown
    // by the client still reaches the caller.
    co_await ApiClient::authPost(QStringLiteral("/wallet/deposit"), std::move(session.token), std::move(sent),
                                 std::move(idempotencyKey));
}

// The fixed locale keeps the digits and the layout the same whatever language the user's system
// runs in. Hours count to 23, so five past two in the afternoon is written "14:05:00".
QString FinanceService::depositDateText(const QDateTime &date) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
