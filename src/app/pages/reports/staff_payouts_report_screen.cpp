/*
 * Shows wallet payouts as cards under a total, on the frame that `ReportPage` supplies. `pass`
 * asks the provider for the payouts of the filters' branch and range; `redrawData` then reads the
 * JSON stored in the provider, not a value returned by `pass`, and fills the total and the card
 * model from it. `asked_` ties the two together: until this page has sent a request, data already
 * in the provider isn't shown.
 */
#include "pages/reports/staff_payouts_report_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "data/reports/report_provider.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/reports/report_icons.h"

#include <QLabel>

namespace {
ReportPage::Params payoutsParams() {
    // Read once, so both ends of the range come from the same day even at midnight. Opened on 17
    // March, the page starts with 1 to 17 March; opened on the 1st, both ends are that day.
    const QDate today = QDate::currentDate();
    return {.title = QStringLiteral("Warbixinta Mushaarka"),
            .filters = ReportPage::FilterStyle::section,
            .refreshKey = QString(),
            .range = DateRange{QDate(today.year(), today.month(), 1), today},
            .lastPickable = QDate(2030, 1, 1),
            .followsReports = true};
}
} // namespace

StaffPayoutsReportScreen::StaffPayoutsReportScreen(QWidget *parent) : ReportPage(payoutsParams(), parent) {
    setObjectName(QStringLiteral("StaffPayoutsReportScreen"));
    total_ = kit::named(new QLabel, "payouts-total");
    totalSection_ = addSection("payouts-summary", QStringLiteral("Wadarta Guud Ee La Bixiyay"),
                               kitIcon(KitIcon::barChart), {total_});

    model_ = new RecordListModel<StaffPayoutRow>(
        [this](const StaffPayoutRow &row) {
            return RecordCard{.title =
                                  row.description.value_or(appText(this, QStringLiteral("Mushaar Bixin"))),
                              .avatarIcon = reportIcon(ReportIcon::person)};
        },
        [](const StaffPayoutRow &row) { return row.position; }, this);
    model_->setBadges([this](const StaffPayoutRow &row) {
        return QList<RecordCardBadge>{{format::money(row.amount), QIcon(), BusinessTone::primary},
                                      {row.expenseDay, QIcon(), BusinessTone::neutral},
                                      {appText(this, row.paymentMethod.value_or(QStringLiteral("Cash"))),
                                       QIcon(), BusinessTone::neutral},
                                      {appText(this, row.category.value_or(QStringLiteral("Mushaar"))),
                                       QIcon(), BusinessTone::neutral}};
    });
    setRecords(model_);
    // `redrawData` uses the total, its section and the model without null checks, so all three are
    // set before this call.
    ready();
}

void StaffPayoutsReportScreen::prepareFirstShow() {
    // The owner starts at the branch chosen on the home page; anyone else at their own (the frame).
    if (const AuthProvider *auth = auth_; auth && signedInUser(auth).isOwner())
        presetBranch(auth->selectedBranchId());
}

QCoro::Task<std::optional<QString>> StaffPayoutsReportScreen::pass() {
    ReportProvider *reports = this->reports();
    const std::optional<ReportRange> range = rangeToSend();
    if (!reports || !range)
        co_return std::nullopt;
    asked_ = true; // what is held from now on was asked for by this page
    const std::optional<qint64> branch = this->branch();
    const ReportRange sent = *range;
    // No chosen branch means every branch: `!branch` sends true beside an empty id. With branch 7
    // chosen it sends false and 7.
    co_return co_await scope_(reports->fetchAllStaffPayouts(!branch, branch, sent));
}

std::optional<QString> StaffPayoutsReportScreen::emptyText() const {
    return QStringLiteral("Ma jirto lacag la bixiyay muddadan.");
}

void StaffPayoutsReportScreen::redrawData() {
    const ColorScheme &c = kit::colors(this);
    ReportProvider *reports = this->reports();
    const bool shown = !isPageLoading() && !load().error();
    // While loading, after an error or before the first request, an empty list stands in, so old
    // rows leave the screen and can't pass for those of the new range.
    const StaffPayoutList list = shown && asked_ && reports && reports->staffPayouts()
                                     ? StaffPayoutList::fromJson(*reports->staffPayouts())
                                     : StaffPayoutList{};
    kit::styleLabel(total_, c.onSurface, kit::fontOfSize(24, 800), format::money(list.totalPayouts));
    totalSection_->setVisible(shown);
    model_->setRows(list.rows);
    model_->refreshCards();
}
