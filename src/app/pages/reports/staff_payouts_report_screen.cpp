#include "pages/reports/staff_payouts_report_screen.h"

#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/reports/report_provider.h"
#include "pages/reports/report_icons.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/report_components.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

StaffPayoutsReportScreen::StaffPayoutsReportScreen(QWidget *parent)
    : BaseReportWidget(QStringLiteral("Warbixinta Mushaarka"), parent) {
    setObjectName(QStringLiteral("StaffPayoutsReportScreen"));
    const QDate today = QDate::currentDate();
    presetDateRange(DateRange{QDate(today.year(), today.month(), 1), today});

    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    branchBox_ = new ReportBranchBox(header);
    branchBox_->setObjectName(QStringLiteral("payouts-branch"));
    connect(branchBox_, &ReportBranchBox::branchChosen, this, &StaffPayoutsReportScreen::setBranch);
    column->addWidget(branchBox_);
    totalTitle_ = kit::plainLabel(header);
    column->addWidget(totalTitle_);
    total_ = kit::plainLabel(header);
    total_->setObjectName(QStringLiteral("payouts-total"));
    column->addWidget(total_);

    model_ = new RecordListModel<StaffPayoutRow>(
        [this](const StaffPayoutRow &row) {
            return RecordCard{.title =
                                  row.description.value_or(appText(this, QStringLiteral("Mushaar Bixin"))),
                              .avatarIcon = reportIcon(ReportIcon::person)};
        },
        [](const StaffPayoutRow &row) { return row.position; }, this);
    model_->setBadges([this](const StaffPayoutRow &row) {
        return QList<RecordCardBadge>{{reportMoney(row.amount), QIcon(), BusinessTone::primary},
                                      {row.expenseDay, QIcon(), BusinessTone::neutral},
                                      {appText(this, row.paymentMethod.value_or(QStringLiteral("Cash"))),
                                       QIcon(), BusinessTone::neutral},
                                      {appText(this, row.category.value_or(QStringLiteral("Mushaar"))),
                                       QIcon(), BusinessTone::neutral}};
    });
    view_ = new GenericListReportView(model_, {new CollectionPanel(header, this)}, this);
    setContent(view_);

    auth_ = watch<AuthProvider>(this, [this] {
        fillBranches();
        refresh();
    });
    branches_ = watch<BranchProvider>(this, [this] { fillBranches(); });
}

void StaffPayoutsReportScreen::showEvent(QShowEvent *event) {
    if (!branchTaken_) {
        branchTaken_ = true;
        // The owner starts at the branch chosen on the home page; anyone else at their own.
        if (const AuthProvider *auth = auth_)
            branch_ = signedInUser(auth_).isOwner() ? auth->selectedBranchId() : auth->currentUser().branchId;
        fillBranches();
    }
    BaseReportWidget::showEvent(event);
}

void StaffPayoutsReportScreen::setBranch(std::optional<qint64> branch) {
    if (branch == branch_)
        return;
    branch_ = branch;
    fillBranches();
    fetchData();
}

void StaffPayoutsReportScreen::fillBranches() {
    const bool owner = signedInUser(auth_).isOwner();
    branchBox_->setVisible(owner);
    if (!owner)
        return;
    const BranchProvider *branches = branches_;
    branchBox_->fill(branches ? branches->branches() : QList<Branch>(), branch_, true);
}

namespace {
// Awaits the loads of the page without touching the page, which may close meanwhile.
QCoro::Task<> payoutsWithBranches(QCoro::Task<> payouts, std::optional<QCoro::Task<>> branches) {
    co_await std::move(payouts);
    if (branches)
        co_await std::move(*branches);
}
} // namespace

QCoro::Task<> StaffPayoutsReportScreen::fetch(std::optional<ReportRange> range) {
    ReportProvider *reports = provider();
    const QDate today = QDate::currentDate();
    const ReportRange sent =
        range.value_or(ReportRange{reportDay(QDate(today.year(), today.month(), 1)), reportDay(today)});
    // The owner's branches are read once, beside the first load.
    BranchProvider *branches = branches_;
    const AuthProvider *auth = auth_;
    const bool signedIn = auth && auth->isSignedIn();
    std::optional<QCoro::Task<>> branchList;
    if (!branchesAsked_ && signedInUser(auth_).isOwner() && branches && signedIn) {
        branchesAsked_ = true;
        branchList.emplace(branches->fetchBranches());
    }
    loaded_ = true; // what is held from now on was asked for by this page
    return payoutsWithBranches(reports->fetchAllStaffPayouts(!branch_, branch_, sent), std::move(branchList));
}

void StaffPayoutsReportScreen::redrawData() {
    const ColorScheme &c = kit::colors(this);
    ReportProvider *reports = provider();
    const bool error = reports && reports->errorMessage();
    const bool shown = !isPageLoading() && !error;
    const StaffPayoutList list = shown && loaded_ && reports->staffPayouts()
                                     ? StaffPayoutList::fromJson(*reports->staffPayouts())
                                     : StaffPayoutList{};
    kit::styleLabel(totalTitle_, c.onSurfaceVariant, kit::fontOfSize(13, 600));
    totalTitle_->setText(appText(this, QStringLiteral("Wadarta Guud Ee La Bixiyay")));
    kit::styleLabel(total_, c.onSurface, kit::fontOfSize(24, 800));
    total_->setText(reportMoney(list.totalPayouts));
    totalTitle_->setVisible(shown);
    total_->setVisible(shown);
    model_->setRows(list.rows);
    model_->refreshCards();
    view_->emptyState()->setParams(
        {error ? QString() : appText(this, QStringLiteral("Ma jirto lacag la bixiyay muddadan.")), QString(),
         kitIcon(KitIcon::barChart), QString(), nullptr});
}
