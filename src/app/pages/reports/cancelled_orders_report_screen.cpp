/*
 * Lists cancelled orders under a search row and two totals, with a button for the next page. The
 * orders, totals and error live in the pager: `pass` asks it for a new list or for the next page,
 * and `redrawData` copies what it holds into the widgets. The flag `moreNext_` carries that choice
 * from `loadMore` to `pass`, so it has to be set before `fetchData` is called. The pager's
 * `changed` signal also leads to a redraw.
 */
#include "pages/reports/cancelled_orders_report_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "ui/kit/app_button.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/named.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_filters.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The slash runs from 5.6 to 18.4 on both axes, 6.4 either side of the centre at 12; its ends are
// about 9.05 from the centre and so meet the circle of radius 9.
const KeptIcon cancelledBlockIcon{R"(<circle cx="12" cy="12" r="9"/><path d="M5.6 5.6l12.8 12.8"/>)"};

ReportPage::Params cancelledParams() {
    return {.title = QStringLiteral("Dalabyada La Joojiyay"),
            .filters = ReportPage::FilterStyle::section,
            .refreshKey = QString(),
            .canClearDates = true,
            .needsSession = true};
}

} // namespace

// The widgets and the model are made before `ready()`, since `redrawData` uses them without null
// checks.
CancelledOrdersReportScreen::CancelledOrdersReportScreen(QWidget *parent)
    : ReportPage(cancelledParams(), parent), pager_(new CancelledOrdersPager(this)) {
    setObjectName(QStringLiteral("CancelledOrdersReportScreen"));
    search_ = new ReportSearchRow({.fieldName = "cancelled-report-search",
                                   .clearName = "cancelled-search-clear",
                                   .hint = QStringLiteral("Order #, Magac, ama Tel..."),
                                   .onSearch = [this] { fetchData(); }});
    setSearchField(search_);

    count_ = new ReportField(QStringLiteral("Tirada La Joojiyay"), QString());
    count_->valueLabel()->setObjectName(QStringLiteral("cancelled-count"));
    lost_ = new ReportField(QStringLiteral("Dakhliga Lumay"), QString());
    lost_->valueLabel()->setObjectName(QStringLiteral("cancelled-lost"));
    summary_ = addSection("cancelled-summary", QStringLiteral("Kooban"), kitIcon(KitIcon::barChart),
                          {count_, lost_});

    model_ = new RecordListModel<CancelledOrder>(
        [this](const CancelledOrder &order) {
            const QString customer =
                order.customerName.value_or(appText(this, QStringLiteral("Macmiil La Tirtiray")));
            // An order without a number goes by its id: id 57 gives "#57".
            return RecordCard{
                .title = u'#' + order.orderNumber.value_or(QString::number(order.id)),
                .avatarIcon = cancelledBlockIcon(),
                .lines = {{QIcon(),
                           customer + QStringLiteral(" (") + order.customerPhone.value_or(QString()) + u')'},
                          {QIcon(), order.branchName.value_or(appText(this, QStringLiteral("Lama Yaqaan"))),
                           appText(this, QStringLiteral("Laanta"))}}};
        },
        [](const CancelledOrder &order) { return order.id; }, this);
    model_->setBadges([](const CancelledOrder &order) {
        return QList<RecordCardBadge>{
            {u'-' + reportMoney(order.lostValue.toDouble()), QIcon(), BusinessTone::warning},
            {order.day, QIcon(), BusinessTone::neutral}};
    });
    more_ = kit::named(kit::outlinedButton(QString(), kitIcon(KitIcon::expandMore)), "cancelled-load-more");
    connect(more_, &QPushButton::clicked, this, &CancelledOrdersReportScreen::loadMore);
    setTrailer(more_);
    connect(pager_, &CancelledOrdersPager::changed, this, [this] { redraw(); });
    setRecords(model_);
    ready();
}

QLabel *CancelledOrdersReportScreen::countLabel() const { return count_->valueLabel(); }

void CancelledOrdersReportScreen::loadMore() {
    // A click let through during a load could set `moreNext_` for a pass that was meant as a
    // refresh.
    if (isPageLoading() || pager_->isLoading() || !pager_->hasMore())
        return;
    moreNext_ = true;
    fetchData();
}

QCoro::Task<std::optional<QString>> CancelledOrdersReportScreen::pass() {
    const bool more = moreNext_;
    moreNext_ = false; // a further pass, asked for meanwhile, is a refresh
    AuthProvider *auth = auth_;
    // The flag is cleared by now, so a request for more that meets a signed-out session is not
    // carried into a later pass.
    if (!statement::signedIn(auth))
        co_return std::nullopt;
    if (more) {
        // Takes no query: search text, range or branch changed since the last refresh is not
        // handed over here.
        co_await scope_(pager_->loadMore());
    } else {
        CancelledOrdersPager::Query query;
        query.session = auth;
        query.branchId = branch();
        // Without a range both dates stay as a new query has them.
        if (const std::optional<ReportRange> range = rangeToSend()) {
            query.startDate = range->startDate;
            query.endDate = range->endDate;
        }
        query.search = search_->field()->text();
        co_await scope_(pager_->refresh(std::move(query)));
    }
    co_return pager_->error();
}

std::optional<QString> CancelledOrdersReportScreen::emptyText() const {
    return QStringLiteral("Lama helin dalabyo la joojiyay.");
}

void CancelledOrdersReportScreen::redrawData() {
    more_->setText(appText(this, QStringLiteral("Soo rar dheeraad")));
    // The pager announces its own changes, so its loading state counts beside that of the page.
    const bool loading = isPageLoading() || pager_->isLoading();
    const bool shown = !loading && !load().error();
    const std::optional<CancelledSummary> &summary = pager_->summary();
    summary_->setVisible(shown && summary);
    // Without a summary the fields keep their former text, out of sight because the section was
    // hidden just above.
    if (summary) {
        count_->setValue(summary->totalCancelled);
        lost_->setValue(format::money(summary->totalLostRevenue));
    }
    model_->setRows(shown ? pager_->orders() : QList<CancelledOrder>());
    // The cards hold texts from `appText` that are not part of the rows, so they are rebuilt even
    // when the rows are the same.
    model_->refreshCards();
    more_->setVisible(shown && pager_->hasMore());
}
