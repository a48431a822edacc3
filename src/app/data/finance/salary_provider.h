#pragma once

#include "core/action_keys.h"
#include "core/latest_request.h"
#include "data/account/account_scoped.h"
#include "data/finance/salary_service.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The salary status of one month (and branch) and the payments of salaries. The rows held always
// belong to the month and branch in `heldFor()`: a load for another month or branch empties them at
// once, only the newest load lands, and a failed load leaves no rows beside its error. Like every
// holder of business data it empties with a change of account. None of its operations throws.
class SalaryProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    struct Query {
        QString month; // MM-yyyy
        std::optional<qint64> branchId;
        bool operator==(const Query &) const = default;
    };

    explicit SalaryProvider(QObject *parent = nullptr);
    ~SalaryProvider() override;

    const QList<SalaryStatusRow> &salaryStatus() const { return salaryStatus_; }
    bool isLoading() const { return isLoading_; }
    // The failure of the last status load.
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    // The month and branch of the last load asked for.
    const std::optional<Query> &heldFor() const { return heldFor_; }
    // Whether a payment of this member of staff is on its way.
    bool isPaying(qint64 userId) const { return paying_.contains(userId); }

    // Loads the month's list for the branch (none: every branch the caller may see). An answer
    // overtaken by a newer load is dropped.
    QCoro::Task<> fetchSalaryStatus(QString month, std::optional<qint64> branchId);
    // Pays one salary. A second payment of the same member of staff while one runs fails at once
    // without a request (and without a text). On success the first held row of that id turns
    // paid when the rows held are of the month paid. A payment whose answer was lost keeps its
    // Idempotency-Key, so that the user's repeat of it is applied once.
    QCoro::Task<WriteOutcome> paySalary(qint64 userId, QString month, qint64 accountId, QString paymentDate);

protected:
    bool clearAccountData() override;

private:
    SalaryService service_;
    LatestRequest<QList<SalaryStatusRow>> statusRead_;
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
    QList<SalaryStatusRow> salaryStatus_;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    std::optional<Query> heldFor_;
    QSet<qint64> paying_;
};
