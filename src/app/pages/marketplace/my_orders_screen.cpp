/*
 * Connects a paged order history to a list shell. The model turns each order into a card record
 * and a chip, bindHistoryList ties shell and history to redraw(), and redraw() hands the history's
 * list to both through showPagedList. Theme changes take a second path, which restyles the intro
 * label and refreshes the cards without touching the history.
 */
#include "pages/marketplace/my_orders_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "pages/marketplace/customer_history_cards.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/list_binding.h"
#include "ui/lists/list_page_shell.h"
#include "ui/market/market_item_grid.h"
#include "ui/reports/report_record.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Kept as source text and passed through appText on each run of the theme callback, so the label
// can be set again in the language of that moment.
const QString ordersIntroText =
    QStringLiteral("Halkaan kala soco xaaladda dalabkaaga iyo taariikhda ballanta.");

} // namespace

MyOrdersScreen::MyOrdersScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MyOrdersScreen"));
    // The language is read inside the callback, at each call, so cards made again by
    // refreshCards() follow a change of language without a new model.
    model_ = new RecordListModel<CustomerOrder>(
        [this](const CustomerOrder &order) {
            return customerOrderRecord(currentLanguage(this), order).card();
        },
        [](const CustomerOrder &order) { return order.serial; }, this);
    // A card's height from the order itself: laying out thousands of orders builds none of their cards.
    model_->setLineCount(customerOrderLineCount);
    model_->setBadge(
        [this](const CustomerOrder &order) { return customerOrderChip(currentLanguage(this), order); });

    intro_ = kit::wrappedLabel(nullptr, "myOrdersIntro");
    section_ = new ReportSection({QStringLiteral("Dalabaadkeyga"), kitIcon(KitIcon::receipt), {intro_}});
    section_->setObjectName(QStringLiteral("myOrdersSection"));
    ListPageShell::Params params;
    params.title = QStringLiteral("Dalabaadkeyga");
    params.searchable = false;
    params.header = section_;
    params.emptyText = QStringLiteral("Dalabaad ma lahan");
    params.emptyMessage = QStringLiteral("Weli wax dalab ah kamaadan samayn xarqaanleyda QuorvaMarkets.");
    params.emptyIcon = marketIcon(MarketIcon::shoppingBag);
    params.errorTitle = QString(); // the error itself heads the failed first load
    params.loadMoreLabel = QStringLiteral("Soo rar kuwo kale");
    params.loadMoreOnScroll = false;
    shell_ = new ListPageShell(std::move(params), model_, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell_);

    // The callback captures the page itself, so shell_ and model_ must be set by now: redraw()
    // uses both.
    bindHistoryList(this, shell_, &history_, [this] { redraw(); });
    kit::bindTheme(this, [this] {
        kit::styleLabel(intro_, kit::colors(this).onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        intro_->setText(appText(this, ordersIntroText));
        model_->refreshCards();
    });
    redraw();
}

// A destructor's body runs before members and child widgets are destroyed, so the history is
// disposed of while the shell and the model that redraw() reaches still exist.
MyOrdersScreen::~MyOrdersScreen() { history_.dispose(); }

void MyOrdersScreen::redraw() { showPagedList(shell_, model_, history_.list()); }
