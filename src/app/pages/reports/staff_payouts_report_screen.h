#pragma once

#include "data/reports/staff_payouts_report.h"
#include "ui/lists/record_list_model.h"
#include "ui/reports/report_page.h"

#include <optional>

class QLabel;

// The money paid out of the workers' wallets over a range (this month to today at first), with the
// total. The owner starts at the branch chosen on the home page and may pick every branch ("Dhammaan
// Laamaha"); anyone else reads the branch of their record, else the chosen one. The range always
// has both ends: there is no clearing it, so the filters say exactly the dates sent.
class StaffPayoutsReportScreen : public ReportPage {
    Q_OBJECT
public:
    explicit StaffPayoutsReportScreen(QWidget *parent = nullptr);

    QLabel *totalLabel() const { return total_; }
    RecordListModel<StaffPayoutRow> *model() const { return model_; }

protected:
    QCoro::Task<std::optional<QString>> pass() override;
    void redrawData() override;
    std::optional<QString> emptyText() const override;
    void prepareFirstShow() override;

private:
    bool asked_ = false;
    QWidget *totalSection_;
    QLabel *total_;
    RecordListModel<StaffPayoutRow> *model_;
};
