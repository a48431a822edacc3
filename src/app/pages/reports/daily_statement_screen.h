#pragma once

#include "ui/binding/watch.h"
#include "ui/reports/report_page.h"

#include <QString>

#include <QCoroTask>

#include <optional>

class FinanceProvider;

// The money and orders of a date range, today at first: the summary, the live balance of each account
// of the page's branch, the orders taken, the income and the outflow with their details, and the cash
// movements. The owner filters by branch; any other user reads the branch of the user record.
class DailyStatementScreen : public ReportPage {
    Q_OBJECT
public:
    explicit DailyStatementScreen(QWidget *parent = nullptr);
    ~DailyStatementScreen() override;

protected:
    QCoro::Task<std::optional<QString>> pass() override;
    void redrawData() override;
    std::optional<QString> emptyText() const override;
    void startReads() override;

private:
    Watched<FinanceProvider> finance_;
};
