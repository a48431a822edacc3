#include "data/finance/finance_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/service_reads.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

QCoro::Task<> FinanceProvider::fetchAccounts(QString token, std::optional<qint64> branchId) {
    const QPointer<FinanceProvider> self(this);
    const quint64 epoch = accountEpoch();
    ++loads_;
    errorMessage_.reset();
    notifyListeners();
    QString path = QStringLiteral("/finance/accounts");
    if (branchId)
        path += QStringLiteral("?branch_id=%1").arg(*branchId);
    std::optional<QList<FinancialAccount>> read;
    std::optional<QString> failure;
    try {
        const std::optional<std::chrono::milliseconds> timeout = std::chrono::milliseconds(accountsTimeoutMs);
        FormFields query;
        std::shared_ptr<ApiCancellation> cancellation;
        const Json reply = co_await service::get(std::move(path), std::move(token), std::move(query),
                                                 std::move(cancellation), timeout);
        read = FinancialAccount::listFromJson(reply);
    } catch (const AuthException &error) {
        if (!error.errors)
            failure = error.message;
    } catch (const ApiRequestCancelled &) {
    } catch (...) {
        failure = errorTextOf(std::current_exception());
    }
    if (!self || accountEpoch() != epoch)
        co_return;
    if (read)
        accounts_ = std::move(*read);
    if (failure)
        errorMessage_ = failure;
    loads_ = std::max(0, loads_ - 1);
    notifyListeners();
}

QList<FinancialAccount> FinanceProvider::getAccountsForBranch(std::optional<qint64> branchId) const {
    QList<FinancialAccount> usable;
    for (const FinancialAccount &account : accounts_)
        if (!account.branchId || (branchId && account.branchId == branchId))
            usable.append(account);
    return usable;
}

bool FinanceProvider::clearAccountData() {
    const bool held = !accounts_.isEmpty() || errorMessage_ || loads_ > 0;
    accounts_.clear();
    errorMessage_.reset();
    loads_ = 0;
    return held;
}
