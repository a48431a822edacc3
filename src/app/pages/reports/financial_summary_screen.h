#pragma once

#include "ui/reports/report_page.h"

#include <QDate>

#include <optional>

// The profit and loss of a range, the month to date at first: revenue and its sources, the direct
// costs, gross profit, running costs and net profit with its margin. No branch filter: the report
// holder sends the user's current branch. The figures show only after the page's own load succeeded.
class FinancialSummaryScreen : public ReportPage {
    Q_OBJECT
public:
    explicit FinancialSummaryScreen(QWidget *parent = nullptr);
    ~FinancialSummaryScreen() override;

protected:
    QCoro::Task<std::optional<QString>> pass() override;
    bool hasData() const override;
    void redrawData() override;
    std::optional<QString> emptyText() const override { return std::nullopt; }
    void startReads() override { fetchData(); }
};
