#pragma once

#include "pages/reports/report_page.h"
#include "ui/binding/watch.h"
#include "ui/kit/page_scope.h"

#include <QDate>
#include <QWidget>

#include <optional>

class BusinessEmptyState;
struct FinancialSummary;
class PageAppBar;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ReportProvider;

// The profit and loss of a range, the month to date at first: revenue and its sources, the direct
// costs, gross profit, running costs and net profit with its margin. No branch filter: the report
// holder sends the user's current branch.
class FinancialSummaryScreen : public QWidget {
    Q_OBJECT
public:
    static QDate firstPickableDate() { return {2023, 1, 1}; }

    explicit FinancialSummaryScreen(QWidget *parent = nullptr);
    ~FinancialSummaryScreen() override;

    QDate startDate() const { return start_; }
    QDate endDate() const { return end_; }
    const ReportLoad &load() const { return load_; }
    QToolButton *dateButton() const { return dates_; }
    QToolButton *refreshButton() const { return refresh_; }
    QProgressBar *progressBar() const { return progress_; }
    // Whether the figures show (else the state view).
    bool showsFigures() const;

    void setRange(QDate start, QDate end);
    void fetch() { load_.run(); }

private:
    QCoro::Task<std::optional<QString>> pass();
    QCoro::Task<> pickDates();
    void redraw();
    void buildFigures(const FinancialSummary &summary);

    Watched<ReportProvider> reports_;
    QDate start_;
    QDate end_;
    PageAppBar *appBar_;
    QToolButton *dates_;
    QToolButton *refresh_;
    QLabel *rangeLabel_;
    QProgressBar *progress_;
    QStackedWidget *stack_;
    BusinessEmptyState *state_;
    QWidget *figures_;
    QVBoxLayout *figuresLayout_;
    PageScope scope_;
    ReportLoad load_;
};
