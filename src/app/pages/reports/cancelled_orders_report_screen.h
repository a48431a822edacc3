#pragma once

#include "data/reports/cancelled_orders.h"
#include "pages/reports/base_report_widget.h"
#include "pages/reports/report_branch_box.h"
#include "ui/binding/watch.h"
#include "ui/lists/record_list_model.h"

#include <optional>

class AuthProvider;
class BranchProvider;
class GenericListReportView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The cancelled orders with the revenue each lost, page by page, over all time until a range is
// picked, searched by number, customer or phone. Every change of search, range or branch reads again
// from page 1; "Soo rar dheeraad" appends the next page. While any load runs no rows show.
class CancelledOrdersReportScreen : public BaseReportWidget {
    Q_OBJECT
public:
    explicit CancelledOrdersReportScreen(QWidget *parent = nullptr);

    std::optional<qint64> branch() const { return branch_; }
    void setBranch(std::optional<qint64> branch);
    // The next page; dropped while a load runs.
    void loadMore();

    const CancelledOrdersPager &pager() const { return *pager_; }
    QComboBox *branchBox() const { return branchBox_; }
    QLineEdit *searchField() const { return search_; }
    QToolButton *searchClearButton() const { return searchClear_; }
    QWidget *summaryBox() const { return summary_; }
    QLabel *countLabel() const { return count_; }
    QLabel *lostLabel() const { return lost_; }
    QPushButton *loadMoreButton() const { return more_; }
    RecordListModel<CancelledOrder> *model() const { return model_; }
    GenericListReportView *listView() const { return view_; }

protected:
    QCoro::Task<> fetch(std::optional<ReportRange> range) override;
    // An error of the pager shows as the page's error, with its retry from page 1.
    bool hasData() const override { return asked_ && !pager_->error(); }
    std::optional<ReportRange> heldRange() const override { return std::nullopt; }
    void redrawData() override;
    void showEvent(QShowEvent *event) override;

private:
    void fillBranches();

    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    CancelledOrdersPager *pager_;
    std::optional<qint64> branch_;
    bool branchTaken_ = false;
    bool branchesAsked_ = false;
    bool moreNext_ = false;
    bool asked_ = false;
    ReportBranchBox *branchBox_;
    QLineEdit *search_;
    QToolButton *searchClear_;
    QWidget *summary_;
    QLabel *summaryTitle_;
    QLabel *countTitle_;
    QLabel *count_;
    QLabel *lostTitle_;
    QLabel *lost_;
    QPushButton *more_;
    RecordListModel<CancelledOrder> *model_;
    GenericListReportView *view_;
};
