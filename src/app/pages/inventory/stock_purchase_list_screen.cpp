/*
 * Lists stock purchases as record cards and requests them again whenever the branch, the dates or
 * the search changes. The provider holds the rows: load() sends it the current filters, and its
 * change notice leads to redraw(), which copies rows and load state into the model and the shell.
 * The first load waits for takeBranchScope(), so the branch is settled before a request carries
 * it. retranslate() renews the filter and the tips and ends in redraw(), so a change of session,
 * branches or theme also shows the provider's present state.
 */
#include "pages/inventory/stock_purchase_list_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/money.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/inventory/stock_purchase_provider.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/inputs/filter_range.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/list_page_shell.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

BusinessTone StockPurchaseListScreen::statusTone(const QString &status) {
    const QString lower = status.toLower();
    if (lower == QLatin1String("paid"))
        return BusinessTone::success;
    if (lower == QLatin1String("partial"))
        return BusinessTone::caution;
    if (lower == QLatin1String("pending"))
        return BusinessTone::warning;
    return BusinessTone::neutral;
}

RecordCard StockPurchaseListScreen::cardOf(const StockPurchase &row, bool owner, const QWidget *context) {
    RecordCard card;
    card.title = QStringLiteral("#") + row.invoice;
    card.avatarIcon = kitIcon(KitIcon::receipt);
    card.trailingText = row.dayText();
    const QString supplier = row.supplierName.value_or(appText(context, QStringLiteral("Unknown Supplier")));
    card.lines.append({kitIcon(KitIcon::store),
                       appText(context, QStringLiteral("Sup: {v0}"), {{QStringLiteral("v0"), supplier}})});
    // A missing branch name still adds the line, with nothing after the label, so an owner's card
    // keeps its three lines.
    if (owner)
        card.lines.append({QIcon(), appText(context, QStringLiteral("Branch: {v0}"),
                                            {{QStringLiteral("v0"), row.branchName.value_or(QString())}})});
    card.lines.append({QIcon(), row.itemName.value_or(appText(context, QStringLiteral("Multiple Items")))});
    return card;
}

QList<RecordCardBadge> StockPurchaseListScreen::badgesOf(const StockPurchase &row, const QWidget *context) {
    const QString &status = row.paymentStatus;
    QList<RecordCardBadge> badges;
    // The status as the service sent it is both the translation key and the input of the tone;
    // capitals are applied after translation, so the language cannot change the colour.
    badges.append({appText(context, status).toUpper(), QIcon(), statusTone(status)});
    const std::optional<Money> &total = row.totalCost;
    const std::optional<Money> &paid = row.amountPaid;
    badges.append({format::money(total.value_or(Money())), kitIcon(KitIcon::money), BusinessTone::neutral});
    // Both amounts must be known and the paid one smaller: 100.00 with 40.00 paid gives a due
    // badge of 60.00, while an equal, larger or missing payment gives none. A missing total still
    // shows above as zero.
    if (total && paid && *paid < *total)
        badges.append({appText(context, QStringLiteral("Due: ${v0}"),
                               {{QStringLiteral("v0"), (*total - *paid).text()}}),
                       QIcon(), BusinessTone::warning});
    return badges;
}

StockPurchaseListScreen::StockPurchaseListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stockPurchaseListScreen"));
    kit::markAsPage(this);
    // The callbacks read auth_ when a card is built, not now: it is assigned only further down in
    // this constructor, and the user may change later.
    model_ = new RecordListModel<StockPurchase>(
        [this](const StockPurchase &row) { return cardOf(row, signedInUser(auth_).isOwner(), this); },
        [](const StockPurchase &row) { return row.key; }, this);
    // Must agree with cardOf(): supplier and item for staff, with the branch between them for the
    // owner.
    model_->setLineCount([this](const StockPurchase &) { return signedInUser(auth_).isOwner() ? 3 : 2; });
    model_->setBadges([this](const StockPurchase &row) { return badgesOf(row, this); });

    auto *filters = new QWidget;
    auto *filterLayout = kit::row(filters);
    branchField_ = kit::named(new AppChoiceField({}, filters), "stock-purchases-branch");
    // As wide as its longest entry (never narrower than the filter's usual width): no name is cut.
    branchField_->setMinimumWidth(branchFieldWidth);
    branchField_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    branchField_->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(branchField_, &AppChoiceField::chosen, this,
            [this](qint64 entry) { chooseBranch(filteredBranch(entry)); });
    filterLayout->addWidget(branchField_);
    filterLayout->addStretch(1);

    ListPageShell::Params params;
    params.title = QStringLiteral("Shaandhee iibka");
    params.searchHint = QStringLiteral("Raadi Invoice, Supplier...");
    params.emptyText = QStringLiteral("Ma jiraan xog iibsi (No purchases found)");
    params.emptyIcon = kitIcon(KitIcon::receipt);
    params.retryLabel = QStringLiteral("Isku day mar kale");
    params.errorTitle = QStringLiteral("Cilad ayaa dhacday");
    params.searchDelayMs = searchDelayMs;
    params.filters = filters;
    shell_ = new ListPageShell(std::move(params), model_, this);
    shell_->searchField()->setObjectName(QStringLiteral("stock-purchases-search"));
    // The search text handed to reload is ignored because load() reads it from the shell, so a
    // reload from any filter sends the same text as one from the search.
    shell_->bind({.reload = [this](QString) { return load(true); },
                  .loadMore = [this] { return load(false); },
                  .firstLoad =
                      [this] {
                          // While signed out no request is made, as there is no branch to ask for.
                          if (takeBranchScope())
                              scope_.launch(load(true));
                      }});

    dateButton_ =
        kit::named(kit::iconButton(kitIcon(KitIcon::schedule), QString(), this), "stock-purchases-dates");
    connect(dateButton_, &QToolButton::clicked, this, [this] { scope_.launch(pickRange()); });
    clearDates_ =
        kit::named(kit::iconButton(kitIcon(KitIcon::close), QString(), this), "stock-purchases-clear-dates");
    connect(clearDates_, &QToolButton::clicked, this, [this] { setDateRange(std::nullopt); });
    // The bar's present parameters are taken and extended, so the actions the shell put there
    // stay. Each prepend goes to the front: the date button ends up first and the clear button
    // second.
    PageAppBar::Params bar = shell_->appBar()->params();
    bar.showBack = false;
    bar.actions.prepend(clearDates_);
    bar.actions.prepend(dateButton_);
    shell_->appBar()->setParams(bar);

    auto *layout = kit::column(this);
    layout->addWidget(shell_);

    // The watches follow the widgets because their callbacks use the filter, both buttons, the
    // model and the shell.
    auth_ = watch<AuthProvider>(this, [this] { retranslate(); });
    branches_ = watch<BranchProvider>(this, [this] { retranslate(); });
    purchases_ = watch<StockPurchaseProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this] {
        retranslate();
        model_->refreshCards();
    });
    retranslate();
}

bool StockPurchaseListScreen::takeBranchScope() {
    AuthProvider *auth = auth_;
    if (!auth || !auth->isSignedIn())
        return false;
    if (signedInUser(auth_).isOwner()) {
        // Drops an earlier choice, so the owner starts on every branch; the retranslate() below
        // makes the filter show it.
        branchId_.reset();
        readBranchesForOwner(auth, branches_);
    } else {
        branchId_ = auth->currentUser().branchId;
    }
    retranslate();
    return true;
}

void StockPurchaseListScreen::retranslate() {
    showBranchFilter(branchField_, {.hint = appText(this, QStringLiteral("Laan"))},
                     appText(this, QStringLiteral("Dhamaan")), branches_, branchId_);
    branchField_->setVisible(signedInUser(auth_).isOwner());
    kit::setTip(dateButton_, appText(this, QStringLiteral("Kala shaandhee Taariikh")));
    kit::setTip(clearDates_, appText(this, QStringLiteral("Nadiifi")));
    redraw();
}

void StockPurchaseListScreen::redraw() {
    // Set before the provider is checked, so the clear button follows the range even when there is
    // no provider.
    clearDates_->setVisible(range_.has_value());
    const StockPurchaseProvider *provider = purchases_;
    if (!provider)
        return;
    model_->setRows(provider->purchases());
    // More pages are offered only once the first has loaded; otherwise scrolling could ask for a
    // following page with nothing before it.
    shell_->setState({.loading = provider->isLoading(),
                      .loadingMore = provider->isLoadingMore(),
                      .confirmed = !provider->isLoading(),
                      .hasMore = provider->hasMore() && provider->firstPageLoaded(),
                      .error = provider->error().value_or(QString())});
}

void StockPurchaseListScreen::setDateRange(std::optional<DateRange> range) {
    range_ = std::move(range);
    // Shows or hides the clear button at once, without waiting for the load that follows.
    redraw();
    scope_.launch(load(true));
}

void StockPurchaseListScreen::chooseBranch(std::optional<qint64> branchId) {
    // Keeps staff on the branch takeBranchScope() gave them, whoever calls this.
    if (!signedInUser(auth_).isOwner())
        return;
    branchId_ = branchId;
    retranslate();
    scope_.launch(load(true));
}

QCoro::Task<> StockPurchaseListScreen::load(bool refresh) {
    const AuthProvider *auth = auth_;
    StockPurchaseProvider *provider = purchases_;
    if (!auth || !auth->isSignedIn() || !provider)
        co_return;
    // A refresh sends the text as it stands now, so a search still waiting out its delay would
    // only repeat it. Loading a further page leaves that search waiting.
    if (refresh)
        shell_->cancelPendingSearch();
    const std::optional<QDate> start = range_ ? std::optional<QDate>(range_->start) : std::nullopt;
    const std::optional<QDate> end = range_ ? std::optional<QDate>(range_->end) : std::nullopt;
    // The end day goes second and the start day last. Both have the same type, so swapping them
    // would compile and ask for the wrong range.
    co_await scope_(provider->fetchPurchases(branchId_, end, shell_->searchText(), refresh, start));
}

QCoro::Task<> StockPurchaseListScreen::pickRange() {
    QCoro::Task<std::optional<DateRange>> picking = pickFilterRange(
        this, QStringLiteral("Kala shaandhee Taariikh"), QDate(2020, 1, 1), QDate::currentDate(), range_);
    const std::optional<DateRange> range = co_await scope_(std::move(picking));
    // No range returned leaves the present filter alone and loads nothing; removing the filter is
    // the clear button's work.
    if (range)
        setDateRange(*range);
}
