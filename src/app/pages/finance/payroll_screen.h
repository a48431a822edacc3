#pragma once

#include "data/finance/salary_provider.h"
#include "data/finance/salary_service.h"
#include "ui/binding/watch.h"
#include "ui/kit/page_scope.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppLoading;
class AppSectionTabs;
class AuthProvider;
class BranchProvider;
class BusinessEmptyState;
class FinanceProvider;
class PageAppBar;
class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;
class ReportProvider;

// The monthly salaries: the month's staff with a fixed salary, each paid from an account on a
// chosen day ("Bixi"), and the salaries paid in the month. The month steps by arrows without bounds;
// the owner also filters by branch ("Dhamaan": every branch). Both tabs show only what was loaded for
// the month and branch on screen: a change empties them until the newest answer comes, and a failed
// load shows its error with a retry.
class PayrollScreen : public QWidget {
    Q_OBJECT
public:
    explicit PayrollScreen(QWidget *parent = nullptr);

    QDate month() const { return month_; }
    std::optional<qint64> branchFilter() const { return branch_; }
    void setMonth(QDate month);
    void setBranchFilter(std::optional<qint64> branchId);

    QToolButton *previousButton() const { return previous_; }
    QToolButton *nextButton() const { return next_; }
    QLabel *monthLabel() const { return monthLabel_; }
    QComboBox *branchBox() const { return branchBox_; }
    // The cards of the pay tab and of the report tab, in order.
    QList<QWidget *> salaryCards() const { return salaryCards_; }
    BusinessEmptyState *payState() const { return payState_; }
    BusinessEmptyState *reportState() const { return reportState_; }
    // The paid-salaries report shown, when one is held for the month and branch on screen.
    const std::optional<PaidSalariesReport> &shownReport() const { return report_; }
    // Whether the report tab's newest load still runs (the page's own, not the shared holder's flag).
    bool isReportLoading() const { return reportBusy_; }

    // Reloads both tabs for the month and branch on screen.
    void loadData();
    // Opens the pay dialog for a held row; nothing while that salary is being paid.
    QCoro::Task<> payRow(SalaryStatusRow row);

private:
    QCoro::Task<> loadReport(QDate month, std::optional<qint64> branch);
    void refreshPage();
    void redrawPayTab(bool owner);
    void redrawReportTab();
    QWidget *salaryCard(const SalaryStatusRow &row, bool owner);
    QWidget *reportCard(const PaidSalariesReport::Row &row);

    Watched<SalaryProvider> salaries_;
    Watched<ReportProvider> reports_;
    Watched<FinanceProvider> finance_;
    Watched<BranchProvider> branches_;
    Watched<AuthProvider> auth_;
    QDate month_;
    std::optional<qint64> branch_;
    // The report tab: what its newest load was for, and what it brought.
    quint64 reportGeneration_ = 0;
    bool reportBusy_ = false;
    std::optional<QString> reportError_;
    std::optional<PaidSalariesReport> report_;
    bool dialogOpen_ = false;

    PageAppBar *appBar_;
    QToolButton *refresh_;
    AppSectionTabs *tabBar_;
    QToolButton *previous_;
    QToolButton *next_;
    QLabel *monthLabel_;
    QComboBox *branchBox_;
    AppLoading *payLoading_;
    BusinessEmptyState *payState_;
    QVBoxLayout *payColumn_;
    QList<QWidget *> salaryCards_;
    AppLoading *reportLoading_;
    BusinessEmptyState *reportState_;
    QWidget *summary_;
    QLabel *reportTotalLabel_;
    QLabel *reportTotal_;
    QLabel *reportCountLabel_;
    QLabel *reportCount_;
    QLabel *reportEmpty_;
    QVBoxLayout *reportColumn_;
    QList<QWidget *> reportCards_;
    PageScope scope_;
};
