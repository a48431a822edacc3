#pragma once

#include "pages/reports/range_statement_page.h"
#include "ui/binding/watch.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

class FinanceProvider;
class FinanceReportProvider;
class FormNotice;
class QComboBox;
class QLabel;
class QVBoxLayout;
struct FinancialAccount;

// The movements of one financial account over a range, the last 30 days at first, with the money in,
// the money out and the current balance. Nothing is asked for until an account is chosen; a change of
// branch clears the choice and the error and waits for an account of the new branch.
class AccountStatementScreen : public RangeStatementPage {
    Q_OBJECT
public:
    explicit AccountStatementScreen(QWidget *parent = nullptr);
    ~AccountStatementScreen() override;

    std::optional<qint64> account() const { return account_; }
    QComboBox *accountField() const { return accountField_; }
    FormNotice *noAccountsNotice() const { return noAccounts_; }
    // The accounts the drop-down offers: those of the page's branch and the global ones.
    QList<FinancialAccount> offeredAccounts() const;

    void setBranch(std::optional<qint64> branch) override;
    // Reads the accounts again, then the statement.
    void refresh() override;
    void setAccount(std::optional<qint64> account);
    // Reads the accounts (and the owner's branches) again, drops a vanished choice, then loads.
    QCoro::Task<> reload();

protected:
    QCoro::Task<std::optional<QString>> pass() override;
    bool canLoad() const override;
    void redraw() override;
    void prepareFirstShow() override;
    void startReads() override;

private:
    void makeAccountField();

    Watched<FinanceProvider> finance_;
    Watched<FinanceReportProvider> reports_;
    std::optional<qint64> account_;
    QWidget *accountBox_;
    QVBoxLayout *accountBoxLayout_;
    QLabel *accountLabel_;
    QComboBox *accountField_ = nullptr;
    FormNotice *noAccounts_;
};

// The owner's withdrawals of money over a range, the last 30 days at first, with their total.
class WithdrawalReportScreen : public RangeStatementPage {
    Q_OBJECT
public:
    explicit WithdrawalReportScreen(QWidget *parent = nullptr);
    ~WithdrawalReportScreen() override;

protected:
    QCoro::Task<std::optional<QString>> pass() override;
    void redraw() override;
    void startReads() override;

private:
    Watched<FinanceReportProvider> reports_;
};
