#pragma once

#include "data/reports/staff_payouts_report.h"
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

// The money paid out of the workers' wallets over a range (this month to today at first), with the
// total. The owner starts at the branch chosen on the home page and may pick every branch ("Dhammaan
// Laamaha"); anyone else reads the branch of their record, else the chosen one.
class StaffPayoutsReportScreen : public BaseReportWidget {
    Q_OBJECT
public:
    explicit StaffPayoutsReportScreen(QWidget *parent = nullptr);

    std::optional<qint64> branch() const { return branch_; }
    void setBranch(std::optional<qint64> branch);
    QComboBox *branchBox() const { return branchBox_; }
    QLabel *totalLabel() const { return total_; }
    RecordListModel<StaffPayoutRow> *model() const { return model_; }
    GenericListReportView *listView() const { return view_; }

protected:
    QCoro::Task<> fetch(std::optional<ReportRange> range) override;
    bool hasData() const override { return loaded_; }
    std::optional<ReportRange> heldRange() const override { return std::nullopt; }
    void redrawData() override;
    QDate lastPickableDate() const override { return {2030, 1, 1}; }
    void showEvent(QShowEvent *event) override;

private:
    void fillBranches();

    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    std::optional<qint64> branch_;
    bool branchTaken_ = false;
    bool loaded_ = false;
    bool branchesAsked_ = false;
    ReportBranchBox *branchBox_;
    QLabel *totalTitle_;
    QLabel *total_;
    RecordListModel<StaffPayoutRow> *model_;
    GenericListReportView *view_;
};
