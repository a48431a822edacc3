#include "pages/reports/cancelled_orders_report_screen.h"

#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/reports/report_provider.h"
#include "pages/reports/report_icons.h"
#include "ui/kit/app_button.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/report_components.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QIcon &cancelledBlockIcon() {
    static const QIcon icon = outlineIcon(R"(<circle cx="12" cy="12" r="9"/><path d="M5.6 5.6l12.8 12.8"/>)");
    return icon;
}

// Awaits a load of the page without touching the page, which may close meanwhile; a load the pager
// ended with an error fails, so that the page shows it with its retry.
QCoro::Task<> cancelledLoad(QPointer<CancelledOrdersPager> pager, std::optional<QCoro::Task<>> load,
                            std::optional<QCoro::Task<>> branches) {
    if (load)
        co_await std::move(*load);
    if (branches)
        co_await std::move(*branches);
    if (pager && pager->error())
        throw std::runtime_error(pager->error()->toStdString());
}

} // namespace

CancelledOrdersReportScreen::CancelledOrdersReportScreen(QWidget *parent)
    : BaseReportWidget(QStringLiteral("Dalabyada La Joojiyay"), parent),
      pager_(new CancelledOrdersPager(this)) {
    setObjectName(QStringLiteral("CancelledOrdersReportScreen"));

    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    branchBox_ = new ReportBranchBox(header);
    branchBox_->setObjectName(QStringLiteral("cancelled-branch"));
    connect(branchBox_, &ReportBranchBox::branchChosen, this, &CancelledOrdersReportScreen::setBranch);
    column->addWidget(branchBox_);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(4);
    search_ = new QLineEdit(header);
    search_->setObjectName(QStringLiteral("cancelled-report-search"));
    search_->addAction(kitIcon(KitIcon::search), QLineEdit::LeadingPosition);
    search_->setMinimumHeight(44);
    connect(search_, &QLineEdit::returnPressed, this, &BaseReportWidget::fetchData);
    searchRow->addWidget(search_, 1);
    searchClear_ = kit::iconButton(kitIcon(KitIcon::close), QString(), header);
    searchClear_->setObjectName(QStringLiteral("cancelled-search-clear"));
    connect(searchClear_, &QToolButton::clicked, this, [this] {
        search_->clear();
        fetchData();
    });
    searchRow->addWidget(searchClear_);
    column->addLayout(searchRow);

    summary_ = new QWidget(header);
    summary_->setObjectName(QStringLiteral("cancelled-summary"));
    auto *summaryColumn = new QVBoxLayout(summary_);
    summaryColumn->setContentsMargins(0, 6, 0, 0);
    summaryColumn->setSpacing(6);
    summaryTitle_ = kit::plainLabel(summary_);
    summaryColumn->addWidget(summaryTitle_);
    const auto line = [this, summaryColumn](QLabel **title, QLabel **value, const char *name) {
        auto *row = new QHBoxLayout;
        *title = kit::plainLabel(summary_);
        *value = kit::plainLabel(summary_);
        (*value)->setObjectName(QString::fromLatin1(name));
        row->addWidget(*title, 1);
        row->addWidget(*value);
        summaryColumn->addLayout(row);
    };
    line(&countTitle_, &count_, "cancelled-count");
    line(&lostTitle_, &lost_, "cancelled-lost");
    column->addWidget(summary_);

    model_ = new RecordListModel<CancelledOrder>(
        [this](const CancelledOrder &order) {
            const QString customer =
                order.customerName.value_or(appText(this, QStringLiteral("Macmiil La Tirtiray")));
            return RecordCard{
                .title = u'#' + order.orderNumber.value_or(QString::number(order.id)),
                .avatarIcon = cancelledBlockIcon(),
                .lines = {
                    {QIcon(),
                     customer + QStringLiteral(" (") + order.customerPhone.value_or(QString()) + u')'},
                    {QIcon(), appText(this, QStringLiteral("Laanta")) + QStringLiteral(": ") +
                                  order.branchName.value_or(appText(this, QStringLiteral("Lama Yaqaan")))}}};
        },
        [](const CancelledOrder &order) { return order.id; }, this);
    model_->setBadges([](const CancelledOrder &order) {
        return QList<RecordCardBadge>{
            {u'-' + reportMoney(order.lostValue.toDouble()), QIcon(), BusinessTone::warning},
            {order.day, QIcon(), BusinessTone::neutral}};
    });
    auto *content = new QWidget(this);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    view_ = new GenericListReportView(model_, {new CollectionPanel(header, content)}, content);
    contentColumn->addWidget(view_, 1);
    more_ = kit::outlinedButton(QString(), kitIcon(KitIcon::expandMore), content);
    more_->setObjectName(QStringLiteral("cancelled-load-more"));
    connect(more_, &QPushButton::clicked, this, &CancelledOrdersReportScreen::loadMore);
    auto *moreRow = new QHBoxLayout;
    moreRow->setContentsMargins(16, 16, 16, 16);
    moreRow->addWidget(more_);
    contentColumn->addLayout(moreRow);
    setContent(content);

    connect(pager_, &CancelledOrdersPager::changed, this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] {
        fillBranches();
        refresh();
    });
    branches_ = watch<BranchProvider>(this, [this] { fillBranches(); });
}

void CancelledOrdersReportScreen::showEvent(QShowEvent *event) {
    if (!branchTaken_) {
        branchTaken_ = true;
        // The owner starts with every branch; anyone else with their own.
        if (const AuthProvider *auth = auth_; auth && !signedInUser(auth_).isOwner())
            branch_ = auth->currentUser().branchId;
        fillBranches();
    }
    BaseReportWidget::showEvent(event);
}

void CancelledOrdersReportScreen::setBranch(std::optional<qint64> branch) {
    if (branch == branch_)
        return;
    branch_ = branch;
    fillBranches();
    fetchData();
}

void CancelledOrdersReportScreen::loadMore() {
    if (isPageLoading() || pager_->isLoading() || !pager_->hasMore())
        return;
    moreNext_ = true;
    fetchData();
}

void CancelledOrdersReportScreen::fillBranches() {
    const bool owner = signedInUser(auth_).isOwner();
    branchBox_->setVisible(owner);
    if (!owner)
        return;
    const BranchProvider *branches = branches_;
    branchBox_->fill(branches ? branches->branches() : QList<Branch>(), branch_, false);
}

QCoro::Task<> CancelledOrdersReportScreen::fetch(std::optional<ReportRange> range) {
    AuthProvider *auth = auth_;
    asked_ = true;
    const bool more = moreNext_;
    moreNext_ = false; // a further pass, asked for meanwhile, is a refresh
    if (!auth || !auth->isSignedIn())
        return cancelledLoad(pager_, std::nullopt, std::nullopt);
    BranchProvider *branches = branches_;
    std::optional<QCoro::Task<>> branchList;
    if (!branchesAsked_ && signedInUser(auth_).isOwner() && branches) {
        branchesAsked_ = true;
        branchList.emplace(branches->fetchBranches());
    }
    if (more)
        return cancelledLoad(pager_, pager_->loadMore(), std::move(branchList));
    CancelledOrdersPager::Query query;
    query.session = auth;
    query.branchId = branch_;
    if (range) {
        query.startDate = range->startDate;
        query.endDate = range->endDate;
    }
    query.search = search_->text();
    return cancelledLoad(pager_, pager_->refresh(query), std::move(branchList));
}

void CancelledOrdersReportScreen::redrawData() {
    const ColorScheme &c = kit::colors(this);
    search_->setPlaceholderText(appText(this, QStringLiteral("Order #, Magac, ama Tel...")));
    searchClear_->setToolTip(appText(this, QStringLiteral("Nadiifi")));
    searchClear_->setAccessibleName(searchClear_->toolTip());
    more_->setText(appText(this, QStringLiteral("Soo rar dheeraad")));
    const bool loading = isPageLoading() || pager_->isLoading();
    const bool error = pager_->error().has_value();
    const bool shown = !loading && !error;
    const std::optional<CancelledSummary> &summary = pager_->summary();
    summary_->setVisible(shown && summary);
    if (summary) {
        kit::styleLabel(summaryTitle_, c.onSurface, kit::fontOfSize(15, 700));
        summaryTitle_->setText(appText(this, QStringLiteral("Kooban")));
        countTitle_->setText(appText(this, QStringLiteral("Tirada La Joojiyay")));
        count_->setText(summary->totalCancelled);
        lostTitle_->setText(appText(this, QStringLiteral("Dakhliga Lumay")));
        lost_->setText(reportMoney(summary->totalLostRevenue));
    }
    model_->setRows(shown ? pager_->orders() : QList<CancelledOrder>());
    model_->refreshCards();
    more_->setVisible(shown && pager_->hasMore());
    view_->emptyState()->setParams(
        {error ? QString() : appText(this, QStringLiteral("Lama helin dalabyo la joojiyay.")), QString(),
         cancelledBlockIcon(), QString(), nullptr});
}
