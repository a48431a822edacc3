#pragma once

#include "data/reports/cancelled_orders.h"
#include "ui/lists/record_list_model.h"
#include "ui/reports/report_filters.h"
#include "ui/reports/report_page.h"

#include <optional>

class QLabel;
class QPushButton;
class ReportField;

// The cancelled orders with the revenue each lost, page by page, over all time until a range is
// picked, searched by number, customer or phone. Every change of search, range or branch reads again
// from page 1; "Soo rar dheeraad" appends the next page. While any load runs no rows show.
class CancelledOrdersReportScreen : public ReportPage {
    Q_OBJECT
public:
    explicit CancelledOrdersReportScreen(QWidget *parent = nullptr);

    // The next page; dropped while a load runs.
    void loadMore();

    const CancelledOrdersPager &pager() const { return *pager_; }
    QLineEdit *searchField() const { return search_->field(); }
    QToolButton *searchClearButton() const { return search_->clearButton(); }
    QLabel *countLabel() const;
    QPushButton *loadMoreButton() const { return more_; }
    RecordListModel<CancelledOrder> *model() const { return model_; }

protected:
    QCoro::Task<std::optional<QString>> pass() override;
    void redrawData() override;
    std::optional<QString> emptyText() const override;

private:
    CancelledOrdersPager *pager_;
    bool moreNext_ = false;
    ReportSearchRow *search_;
    QWidget *summary_;
    ReportField *count_;
    ReportField *lost_;
    QPushButton *more_;
    RecordListModel<CancelledOrder> *model_;
};
