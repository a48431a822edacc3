#pragma once

#include "data/finance/salary_provider.h"
#include "data/finance/salary_service.h"
#include "ui/binding/watch.h"
#include "ui/reports/report_page.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class FinanceProvider;
class QLabel;
class QToolButton;

// The monthly salaries on two tabs of the report frame: the month's staff with
// a fixed salary, each paid from an account on a chosen day ("Bixi"), and the
// salaries paid in the month. The month steps by arrows without bounds; the
// owner also filters by branch ("Dhamaan": every branch). Both tabs show only
// what their newest load brought for the month and branch on screen: a change
// empties them until that answer comes, and a failed load shows its error with
// a retry.
class PayrollScreen : public ReportPage {
    Q_OBJECT
public:
    explicit PayrollScreen(QWidget *parent = nullptr);

    QDate month() const { return month_; }
    std::optional<qint64> branchFilter() const { return branch(); }
    void setMonth(QDate month);
    void setBranchFilter(std::optional<qint64> branchId);

    QToolButton *previousButton() const { return previous_; }
    QToolButton *nextButton() const { return next_; }
    QLabel *monthLabel() const { return monthLabel_; }
    // The cards of the pay tab, in order.
    QList<QWidget *> salaryCards() const { return salaryCards_; }
    BusinessEmptyState *payState() const { return tab(0)->state(); }
    BusinessEmptyState *reportState() const { return tab(1)->state(); }
    // The paid-salaries report shown, when one is held for the month and branch
    // on screen.
    const std::optional<PaidSalariesReport> &shownReport() const { return report_; }
    // Whether the report tab's newest load still runs (the page's own, not the
    // shared holder's flag).
    bool isReportLoading() const { return tab(1)->load().isLoading(); }

    // Reloads both tabs for the month and branch on screen.
    void loadData();
    void refresh() override { loadData(); }
    // Opens the pay dialog for a held row; nothing while that salary is being
    // paid.
    QCoro::Task<> payRow(SalaryStatusRow row);

protected:
    void startReads() override;
    void redrawData() override;

private:
    SalaryProvider::Query shownQuery() const;
    bool holdsSalaries() const;
    void reloadReport();
    QCoro::Task<std::optional<QString>> payPass();
    QCoro::Task<std::optional<QString>> reportPass();
    void redrawPayTab();
    void redrawReportTab();
    QWidget *salaryCard(const SalaryStatusRow &row, bool owner);
    QWidget *reportCard(const PaidSalariesReport::Row &row);

    Watched<SalaryProvider> salaries_;
    Watched<FinanceProvider> finance_;
    QDate month_;
    std::optional<PaidSalariesReport> report_;
    bool dialogOpen_ = false;

    QToolButton *previous_;
    QToolButton *next_;
    QLabel *monthLabel_;
    QList<QWidget *> salaryCards_;
    QWidget *summary_;
    QLabel *reportTotalLabel_;
    QLabel *reportTotal_;
    QLabel *reportCountLabel_;
    QLabel *reportCount_;
    QLabel *reportEmpty_;
};
