/*
 * Loads the salary status of a month and pays salaries, keeping what the pages show in step with
 * both. Each operation hands a lambda to call(), which supplies the session; the lambda marks the
 * work as begun, and the code after the await applies the outcome. A dropped outcome returns
 * before any member is touched. heldFor_ ties the two together: a payment marks a held row when
 * its month matches.
 */
#include "data/finance/salary_provider.h"

#include "core/error_text.h"

#include <utility>

namespace {
// How a salary's failure is told: the service's message, or the failure's text.
holder_call::Rules salaryRules() { return {.prefix = ExceptionPrefix::every, .messageAlone = true}; }
} // namespace

SalaryProvider::SalaryProvider(QObject *parent) : AccountScopedHolder(parent) {}

SalaryProvider::~SalaryProvider() = default;

bool SalaryProvider::clearAccountData() {
    statusRead_.cancel();
    keys_->clear();
    // Worked out before the resets below, which would otherwise make it false in all cases.
    const bool held =
        !salaryStatus_.isEmpty() || errorMessage_ || heldFor_ || isLoading_ || !paying_.isEmpty();
    salaryStatus_.clear();
    errorMessage_.reset();
    heldFor_.reset();
    isLoading_ = false;
    paying_.clear();
    return held;
}

QCoro::Task<> SalaryProvider::fetchSalaryStatus(QString month, std::optional<qint64> branchId) {
    // Made before it is awaited: GCC 12 destroys a lambda built inside a co_await expression twice.
    auto readCall = call(
        [=, this](RequestSession session) {
            const Query query{month, branchId};
            // An unset heldFor_ counts as different. Reloading 01-2025 for the same branch keeps
            // the rows in view while it runs; 02-2025, or another branch, empties them first.
            if (heldFor_ != query)
                salaryStatus_.clear();
            heldFor_ = query;
            isLoading_ = true;
            errorMessage_.reset();
            // Tells listeners of the loading state before the request starts.
            notifyListeners();
            SalaryService *service = &service_;
            return statusRead_.run([=](std::shared_ptr<ApiCancellation> cancel) {
                return service->getEmployeesStatus({session.token, std::move(cancel)}, month, branchId);
            });
        },
        salaryRules());
    const Called<QList<SalaryStatusRow>> read = co_await std::move(readCall);
    // isLoading_ is left alone here, since it may already belong to the newer load.
    if (read.dropped())
        co_return; // a newer load (or a change of account) took over
    isLoading_ = false;
    if (read.ok()) {
        salaryStatus_ = *read.value;
    } else {
        // Needed for a repeat of the same query, whose old rows were kept while it ran.
        salaryStatus_.clear();
        errorMessage_ = read.outcome.text;
    }
    notifyListeners();
}

QCoro::Task<WriteOutcome> SalaryProvider::paySalary(qint64 userId, QString month, qint64 accountId,
                                                    QString paymentDate) {
    // Tested before the payment is begun; the matching insert is in the lambda below.
    if (paying_.contains(userId))
        co_return WriteOutcome::failed(QString());
    // Names the payment by all its inputs, such as "pay-salary|7|01-2025|3|2025-01-31". Another
    // account or date makes it a different action for keys_.
    const QString action =
        QStringLiteral("pay-salary|%1|%2|%3|%4").arg(userId).arg(month).arg(accountId).arg(paymentDate);
    auto sentCall = call(
        [=, this](RequestSession session) {
            paying_.insert(userId);
            notifyListeners();
            SalaryService *service = &service_;
            return sendAction<void>(keys_, action, [=](QString key) {
                return service->paySalary(session, userId, month, accountId, paymentDate, std::move(key));
            });
        },
        salaryRules());
    const Called<void> sent = co_await std::move(sentCall);
    // paying_ is not touched: clearAccountData empties it, so a mark found now may belong to a
    // later payment.
    if (sent.dropped())
        co_return sent.outcome;
    paying_.remove(userId);
    // Rows of another month say nothing of this month's payment.
    if (sent.ok() && heldFor_ && heldFor_->month == month) {
        // The branch is not compared, as the id picks the row. A row without an id matches no
        // userId.
        for (SalaryStatusRow &row : salaryStatus_) {
            if (row.id == userId) {
                row.paid = true;
                break;
            }
        }
    }
    // Sent after a failure too, because isPaying() has changed.
    notifyListeners();
    co_return sent.outcome;
}
