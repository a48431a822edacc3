#pragma once

#include "data/reports/statement_reports.h"
#include "ui/binding/watch.h"
#include "ui/lists/record_list_model.h"
#include "ui/reports/report_page.h"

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

// One movement of the account statement as its row shows it: closed, or open on its description.
struct StatementEntry {
    qint64 position = 0;
    AccountMovement movement;
    bool expanded = false;
    bool operator==(const StatementEntry &) const = default;
};

// One withdrawal as its row shows it.
struct WithdrawalEntry {
    qint64 position = 0;
    WithdrawalRow row;
    bool operator==(const WithdrawalEntry &) const = default;
};

// The movements of one financial account over a range, the last 30 days at first, with the money in,
// the money out and the current balance; a movement's row opens on its description. Nothing is asked
// for until an account is chosen; a change of branch clears the choice and the error and waits for
// an account of the new branch (a load still running for the old one no longer speaks for the page).
class AccountStatementScreen : public ReportPage {
    Q_OBJECT
public:
    explicit AccountStatementScreen(QWidget *parent = nullptr);
    ~AccountStatementScreen() override;

    std::optional<qint64> account() const { return account_; }
    QComboBox *accountField() const { return accountField_; }
    FormNotice *noAccountsNotice() const { return noAccounts_; }
    RecordListModel<StatementEntry> *model() const { return model_; }
    // The accounts the drop-down offers: those of the page's branch and the global ones.
    QList<FinancialAccount> offeredAccounts() const;

    void setBranch(std::optional<qint64> branch) override;
    // Reads the accounts again, then the statement.
    void refresh() override;
    void setAccount(std::optional<qint64> account);
    // Opens or closes the description of a movement.
    void toggleRow(int row);
    // Reads the accounts (and the owner's branches) again, drops a vanished choice, then loads.
    QCoro::Task<> reload();

protected:
    QCoro::Task<std::optional<QString>> pass() override;
    bool canLoad() const override;
    void redrawData() override;
    std::optional<QString> emptyText() const override;
    void prepareFirstShow() override;
    void startReads() override;
    void retry() override { refresh(); }

private:
    void makeAccountField();
    // Reads the accounts (and the owner's branches), drops a vanished choice, then loads unless a
    // statement request was sent after the `sentBefore`-th.
    QCoro::Task<> readAccountsThenLoad(quint64 sentBefore);

    Watched<FinanceProvider> finance_;
    Watched<FinanceReportProvider> reports_;
    std::optional<qint64> account_;
    // A load ended since the rows were filled: they are filled again from the holder's answer.
    bool fresh_ = false;
    // The statement requests sent so far.
    quint64 sent_ = 0;
    QWidget *accountBox_;
    QVBoxLayout *accountBoxLayout_;
    QLabel *accountLabel_;
    QComboBox *accountField_ = nullptr;
    FormNotice *noAccounts_;
    QWidget *summary_;
    QList<class ReportField *> totals_;
    RecordListModel<StatementEntry> *model_;
};

// The owner's withdrawals of money over a range, the last 30 days at first, with their total.
class WithdrawalReportScreen : public ReportPage {
    Q_OBJECT
public:
    explicit WithdrawalReportScreen(QWidget *parent = nullptr);
    ~WithdrawalReportScreen() override;

    RecordListModel<WithdrawalEntry> *model() const { return model_; }
    QLabel *totalLabel() const { return total_; }

protected:
    QCoro::Task<std::optional<QString>> pass() override;
    void redrawData() override;
    std::optional<QString> emptyText() const override;

private:
    Watched<FinanceReportProvider> reports_;
    bool fresh_ = false;
    QWidget *summary_;
    QLabel *total_;
    RecordListModel<WithdrawalEntry> *model_;
};
