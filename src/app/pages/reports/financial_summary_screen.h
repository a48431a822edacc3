#pragma once

#include "core/json_fwd.h"
#include "pages/reports/report_page.h"

#include <QDate>
#include <QWidget>

#include <optional>

// The profit and loss of a range, the month to date at first: revenue and its sources, the direct
// costs, gross profit, running costs and net profit with its margin. No branch filter: the report
// holder sends the user's current branch. The figures show only after the page's own load has
// ended well; while it runs, or when it failed, the frame's state stands in their place.
class FinancialSummaryScreen : public ReportPage {
    Q_OBJECT
public:
    static QDate firstPickableDate() { return {2023, 1, 1}; }

    explicit FinancialSummaryScreen(QWidget *parent = nullptr);
    ~FinancialSummaryScreen() override;

protected:
    QCoro::Task<std::optional<QString>> pass() override;
    bool hasData() const override;
    void redrawData() override;
    std::optional<QString> emptyText() const override;
    // Every opening reads the range afresh: figures held from another visit may be of another range.
    void startReads() override { fetchData(); }

private:
    const Json &summary() const;
};
