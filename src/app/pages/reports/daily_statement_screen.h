#pragma once

#include "pages/reports/range_statement_page.h"
#include "ui/binding/watch.h"

#include <QString>

#include <QCoroTask>

#include <optional>

class FinanceProvider;
class QToolButton;
class ReportProvider;
struct DailyStatement;

// The money and orders of a date range, today at first: the summary, the live balance of each account
// of the page's branch, the orders taken, the income and the outflow with their details, and the cash
// movements. The owner filters by branch; any other user reads the branch of the user record.
class DailyStatementScreen : public RangeStatementPage {
    Q_OBJECT
public:
    explicit DailyStatementScreen(QWidget *parent = nullptr);
    ~DailyStatementScreen() override;

    QToolButton *refreshButton() const { return refresh_; }

protected:
    QCoro::Task<std::optional<QString>> pass() override;
    void redraw() override;
    void startReads() override;

private:
    void buildSections(const DailyStatement &statement);

    Watched<ReportProvider> reports_;
    Watched<FinanceProvider> finance_;
    QToolButton *refresh_;
};
