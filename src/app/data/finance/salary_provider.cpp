#include "data/finance/salary_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"

#include <QPointer>

namespace {
std::optional<QString> salaryFailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException &e) {
        return e.message;
    } catch (...) {
        return failureText(std::current_exception(), ExceptionPrefix::every);
    }
}
} // namespace

SalaryProvider::SalaryProvider(QObject *parent) : AccountScopedHolder(parent) {}

SalaryProvider::~SalaryProvider() = default;

bool SalaryProvider::clearAccountData() {
    statusRead_.cancel();
    keys_->clear();
    const bool held =
        !salaryStatus_.isEmpty() || errorMessage_ || heldFor_ || isLoading_ || !paying_.isEmpty();
    salaryStatus_.clear();
    errorMessage_.reset();
    paymentError_.reset();
    heldFor_.reset();
    isLoading_ = false;
    paying_.clear();
    return held;
}

QCoro::Task<> SalaryProvider::fetchSalaryStatus(QString month, std::optional<qint64> branchId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const Query query{month, branchId};
    if (heldFor_ != query)
        salaryStatus_.clear();
    heldFor_ = query;
    isLoading_ = true;
    errorMessage_.reset();
    notifyListeners();

    const QPointer<SalaryProvider> self(this);
    const quint64 epoch = accountEpoch();
    SalaryService *service = &service_;
    std::optional<QList<SalaryStatusRow>> rows;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<SalaryStatusRow>> read = statusRead_.run([=](auto cancel) {
            return service->getEmployeesStatus(token, month, branchId, std::move(cancel));
        });
        const QList<SalaryStatusRow> answer = co_await std::move(read);
        rows = answer;
    } catch (const ApiRequestCancelled &) {
        co_return; // a newer load (or a change of account) took over
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return;
    isLoading_ = false;
    if (rows) {
        salaryStatus_ = *rows;
    } else {
        salaryStatus_.clear();
        errorMessage_ = salaryFailureText(failure);
    }
    notifyListeners();
}

QCoro::Task<bool> SalaryProvider::paySalary(qint64 userId, QString month, qint64 accountId,
                                            QString paymentDate) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    if (paying_.contains(userId))
        co_return false;
    const QPointer<SalaryProvider> self(this);
    const quint64 epoch = accountEpoch();
    paying_.insert(userId);
    paymentError_.reset();
    notifyListeners();
    const QString action =
        QStringLiteral("pay-salary|%1|%2|%3|%4").arg(userId).arg(month).arg(accountId).arg(paymentDate);
    SalaryService *service = &service_;
    std::exception_ptr failure;
    try {
        QCoro::Task<> sent = sendAction<void>(keys_, action, [=](QString key) {
            return service->paySalary(token, userId, month, accountId, paymentDate, std::move(key));
        });
        co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return false;
    paying_.remove(userId);
    if (failure) {
        paymentError_ = salaryFailureText(failure);
        notifyListeners();
        co_return false;
    }
    // Rows of another month say nothing of this month's payment.
    if (heldFor_ && heldFor_->month == month) {
        for (SalaryStatusRow &row : salaryStatus_) {
            if (row.id == userId) {
                row.paid = true;
                break;
            }
        }
    }
    notifyListeners();
    co_return true;
}
