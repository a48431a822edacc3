/*
 * Shows the orders that OrderProvider holds as cards and turns searches, filter choices, retries
 * and scrolling into fetches. Search text, status and branch are kept in members, and loadOrders
 * reads them at each call, so a handler first stores its value and then loads. The provider's list
 * reaches the cards through bindList, which ties provider, shell and model together. Opening an
 * order or the new-order page goes through openPage, which loads the first page again afterwards.
 * Changes of the signed-in user, the branches or the theme rebuild the texts and filters through
 * retranslate.
 */
#include "pages/orders/order_list_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/orders/order_provider.h"
#include "pages/orders/order_dates.h"
#include "pages/orders/order_icons.h"
#include "pages/orders/orders_keys.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/list_binding.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QToolButton>

namespace {

// The status filter's entries: 0 for every status, then the statuses from 1 on.
constexpr qint64 everyStatusEntry = 0;

} // namespace

BusinessTone OrderListScreen::cardStatusTone(const QString &status) {
    if (status == order_status::cancelled)
        return BusinessTone::warning;
    if (status == order_status::completed)
        return BusinessTone::success;
    if (status == order_status::readyForCollection)
        return BusinessTone::primary;
    return BusinessTone::neutral;
}

// Text that orderDayOf cannot read as a day is returned unchanged, so the card still shows what
// was sent. A day such as 5 March 2024 becomes 05-03-2024.
QString OrderListScreen::cardDate(const QString &text) {
    const QDate day = orderDayOf(text);
    return day.isValid() ? day.toString(QStringLiteral("dd-MM-yyyy")) : text;
}

// The status badge comes first, followed by at most one more: days overdue, else the payment due
// date, else the needed date. cardHeightKey repeats these branches, so change both together.
QList<RecordCardBadge> OrderListScreen::cardBadges(const OrderGroup &order, const Translate &text) {
    QList<RecordCardBadge> badges;
    badges.append({text(order.status, {}), order_icons::circle(), cardStatusTone(order.status)});
    if (order.daysOverdue >= 1 && order.status != order_status::completed) {
        badges.append({text(QStringLiteral("Dhaaftay {v0} maalin"), QString::number(order.daysOverdue)),
                       order_icons::clock(), BusinessTone::warning});
        // The overdue badge takes the place of the date badge. With daysOverdue 3 the card says
        // "Dhaaftay 3 maalin" and no date; a completed order skips this branch and keeps its date.
        return badges;
    }
    // A payment due date that is present but empty counts as not owing, and the needed date is
    // used instead.
    const bool owing = order.paymentDueDate && !order.paymentDueDate->isEmpty();
    const QString date = owing ? *order.paymentDueDate : order.neededDate.value_or(QString());
    if (!date.isEmpty()) {
        const QString label = text(owing ? QStringLiteral("Deyn") : QStringLiteral("Balan"), {});
        badges.append(
            {label + QStringLiteral(": ") + cardDate(date), order_icons::calendar(), BusinessTone::neutral});
    }
    return badges;
}

// The letter after the line break tells which badge follows the status: o for overdue, d for a
// payment date, n for a needed date. An order 3 days overdue gives its status plus "\no3". Without
// the letter, a payment date and a needed date on the same day would share a key although their
// labels differ.
QString OrderListScreen::cardHeightKey(const OrderGroup &order) {
    if (order.daysOverdue >= 1 && order.status != order_status::completed)
        return order.status + QStringLiteral("\no") + QString::number(order.daysOverdue);
    const bool owing = order.paymentDueDate && !order.paymentDueDate->isEmpty();
    return order.status + (owing ? QStringLiteral("\nd") + *order.paymentDueDate
                                 : QStringLiteral("\nn") + order.neededDate.value_or(QString()));
}

RecordCard OrderListScreen::cardOf(const OrderGroup &order, const Translate &text) {
    RecordCard card;
    card.title = order.displayId();
    card.avatarIcon = order_icons::receipt();
    card.lines.append({QIcon(), order.customer ? order.customer->name : text(QStringLiteral("Macmiil"), {})});
    card.trailingText = format::money(order.totalPrice);
    return card;
}

// The order of steps matters: the shell takes the finished model and filter panel, bindList needs
// both shell and model, and the new-order button joins an app bar that the shell has already made.
OrderListScreen::OrderListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("orderListScreen"));
    kit::markAsPage(this);

    const Translate translate = [this](const QString &source, const QString &v0) {
        // A null v0 means the text has no placeholder to fill; callers pass {} for that. An empty
        // but non-null string would still be sent as a parameter.
        return appText(this, source, v0.isNull() ? TextParams() : TextParams{{QStringLiteral("v0"), v0}});
    };
    model_ = new RecordListModel<OrderGroup>(
        [translate](const OrderGroup &order) { return cardOf(order, translate); }, this);
    // Matches the single line that cardOf appends; a second line there needs a new count here.
    model_->setLineCount([](const OrderGroup &) { return 1; });
    model_->setBadges([translate](const OrderGroup &order) { return cardBadges(order, translate); });
    // Orders whose badges are made from the same texts are as high: one of them is measured.
    model_->setHeightKey(cardHeightKey);

    filters_ = kit::named(new QWidget, "orderFilters");
    filterLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, filters_);
    filterLayout_->setContentsMargins(0, 0, 0, 0);
    filterLayout_->setSpacing(filterGap);
    statusFilter_ = kit::named(new AppChoiceField({}, filters_), "orders-status");
    branchFilter_ = kit::named(new AppChoiceField({}, filters_), "orders-branch");
    filterLayout_->addWidget(statusFilter_, 1);
    filterLayout_->addWidget(branchFilter_, 1);
    connect(statusFilter_, &AppChoiceField::chosen, this, [this](qint64 entry) {
        const QList<QString> &statuses = order_status::all();
        // Entries are one above the list index: entry 3 picks statuses.at(2). Entry 0, or one
        // beyond the list, clears the filter.
        status_ = entry > everyStatusEntry && entry <= statuses.size()
                      ? std::optional<QString>(statuses.at(entry - 1))
                      : std::nullopt;
        loadOrders(true);
    });
    connect(branchFilter_, &AppChoiceField::chosen, this, [this](qint64 entry) {
        branchId_ = filteredBranch(entry);
        loadOrders(true);
    });

    ListPageShell::Params params;
    params.title = QStringLiteral("Dalabyada");
    params.searchHint = QStringLiteral("Raadi Order #, Magac, Tel...");
    params.emptyText = QStringLiteral("Lama helin wax dalabyo ah.");
    params.emptyIcon = kitIcon(KitIcon::receipt);
    params.loadMoreDistance = 180;
    params.retryLabel = QStringLiteral("Isku day mar kale");
    params.searchWhileTyping = false;
    params.onSearch = [this](const QString &text) { search(text); };
    params.onRetry = [this] { loadOrders(true); };
    params.onOpen = [this](int row) {
        // A copy, because a later load may replace the rows while the order page is open.
        const OrderGroup order = model_->at(row);
        scope_.launch(openPage(PageCatalogue::make(pages::OrderDetail{order}, order.displayId())));
    };
    params.filters = filters_;
    shell_ = new ListPageShell(std::move(params), model_, this);
    shell_->searchField()->setObjectName(QStringLiteral("orders-search"));
    orders_ =
        bindList<OrderProvider>(this, shell_, model_,
                                {.list = [](const OrderProvider &provider) -> const PagedList<OrderGroup> & {
                                     return provider.list();
                                 },
                                 .reload = [this](OrderProvider &, QString) { return loadOrders(true); },
                                 .loadMore = [this](OrderProvider &) { return loadOrders(false); },
                                 .firstLoad =
                                     [this] {
                                         loadOrders(true);
                                         readBranchesForOwner(auth_, branches_);
                                     }});
    // The new order is an action of the title bar, beside the refresh.
    newOrder_ = kit::named(kit::iconButton(kitIcon(KitIcon::add), QString(), this), "orders-new");
    connect(newOrder_, &QToolButton::clicked, this, [this] {
        scope_.launch(openPage(PageCatalogue::make(pages::CreateOrder{}, QStringLiteral("Dalab cusub"))));
    });
    kit::bindTheme(newOrder_,
                   [this] { kit::setTip(newOrder_, appText(this, QStringLiteral("Dalab cusub"))); });
    // The bar's present parameters are read, extended and set again, so the actions already there
    // stay.
    PageAppBar::Params bar = shell_->appBar()->params();
    bar.actions.append(newOrder_);
    shell_->appBar()->setParams(bar);
    kit::column(this)->addWidget(shell_);

    // The title and the branch filter depend on the user's role, so a change of user has to
    // rebuild them.
    auth_ = watch<AuthProvider>(this, [this] { retranslate(); });
    branches_ = watch<BranchProvider>(this, [this] { retranslate(); });
    kit::bindTheme(this, [this] {
        retranslate();
        // Cards hold texts that were translated when they were made, so they are made anew as
        // well.
        model_->refreshCards();
    });
}

bool OrderListScreen::isProductionWorker() const {
    return signedInUser(auth_).isProductionWorker();
}

void OrderListScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layOutFilters();
}

// Only an owner sees the branch filter. At a panel width of 620 an owner gets both filters side by
// side, at 619 one above the other.
void OrderListScreen::layOutFilters() {
    const bool owner = signedInUser(auth_).isOwner();
    branchFilter_->setVisible(owner);
    const bool twoColumns = owner && filters_->width() >= twoColumnWidth;
    filterLayout_->setDirection(twoColumns ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Replaces the choices in the current language and sets the chosen entry again from status_ and
// branchId_, so a rebuild keeps the user's selection. No orders are loaded here.
void OrderListScreen::retranslate() {
    shell_->setTitle(isProductionWorker() ? QStringLiteral("Shaqooyinkeyga") : QStringLiteral("Dalabyada"));

    AppChoiceField::Params status;
    status.label = appText(this, QStringLiteral("Xaaladda"));
    status.choices.append({everyStatusEntry, appText(this, QStringLiteral("Dhamaan Xaaladaha"))});
    const QList<QString> &statuses = order_status::all();
    qint64 chosenStatus = everyStatusEntry;
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        status.choices.append({i + 1, appText(this, statuses.at(i))});
        // An empty status_ equals no status, which leaves the entry for every status chosen.
        if (status_ == statuses.at(i))
            chosenStatus = i + 1;
    }
    status.value = chosenStatus;
    statusFilter_->setParams(status);

    showBranchFilter(branchFilter_, {.label = appText(this, QStringLiteral("Laanta"))},
                     appText(this, QStringLiteral("Dhamaan Laamaha")), branches_, branchId_);
    layOutFilters();
}

void OrderListScreen::search(const QString &text) {
    search_ = text.trimmed();
    loadOrders(true);
}

// With refresh true it loads the first page, even while another load runs; with false it asks for
// the next page. Without a provider or a signed-in user it does nothing.
QCoro::Task<> OrderListScreen::loadOrders(bool refresh) {
    AuthProvider *auth = auth_;
    OrderProvider *provider = orders_;
    if (!auth || !provider || !auth->isSignedIn())
        co_return;
    // A next page needs a list to continue. After an error, scrolling loads nothing more until a
    // refresh, such as the retry button, gets through.
    if (!refresh && (provider->errorMessage() || provider->orders().isEmpty() || provider->isLoading() ||
                     provider->isLoadingMore() || !provider->hasMore()))
        co_return;
    // A non-owner's list carries no branch.
    const std::optional<qint64> branch = signedInUser(auth_).isOwner() ? branchId_ : std::nullopt;
    // Nothing follows this wait, so the page's members are not touched once the answer is in.
    co_await provider->fetchOrders(branch, refresh, search_, status_);
}

// Takes over the page it is given: without a navigator it deletes the page, otherwise the
// navigator receives it.
QCoro::Task<> OrderListScreen::openPage(QWidget *page) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator) {
        delete page;
        co_return;
    }
    co_await scope_(navigator->push(page));
    // The opened page may have changed or added orders and reports nothing back, so the list is
    // read again regardless.
    loadOrders(true);
}
