/*
 * Shows customers page by page and completes the route with the one tapped or with a gathered
 * list. User actions reach fetch through the shell's callbacks; fetch notes the holder and the
 * branch, then asks customers_ to load, and the read function given to customers_ uses those two
 * with the search text of that moment. The model turns each customer into a card, marking it by
 * looking its id up in chosen_. In multi mode, choose edits chosen_ and confirm returns it.
 */
#include "pages/orders/select_customer_screen.h"

#include "core/api_errors.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "pages/customers/customers_keys.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/list_binding.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString &customerPickerFailure() {
    static const QString text = QStringLiteral("Macaamiisha lama soo rari karin. Dib u tijaabi.");
    return text;
}

const KeptIcon personAddIcon{R"(<circle cx="9" cy="8" r="4"/>)"
                             R"(<path d="M2 21v-1a6 6 0 0 1 6-6h2a6 6 0 0 1 6 6v1M19 8v6M16 11h6"/>)"};

} // namespace

RecordCard SelectCustomerScreen::cardOf(const Customer &customer, bool multiSelect, bool chosen) {
    RecordCard card;
    card.title = customer.name;
    // A first character outside the basic plane, such as an emoji, takes two QChars; cutting after
    // one would leave half a pair as the avatar.
    const int length = !customer.name.isEmpty() && customer.name.at(0).isHighSurrogate() ? 2 : 1;
    card.avatarText = customer.name.isEmpty() ? QStringLiteral("?") : customer.name.left(length).toUpper();
    card.lines.append({kitIcon(KitIcon::phone), customer.phone});
    if (multiSelect)
        card.trailingText = chosen ? QStringLiteral("●") : QStringLiteral("○");
    else
        card.trailingText = QStringLiteral("›");
    return card;
}

SelectCustomerScreen::SelectCustomerScreen(bool multiSelect, QWidget *parent)
    : QWidget(parent), multiSelect_(multiSelect) {
    setObjectName(QStringLiteral("selectCustomerScreen"));
    kit::markAsPage(this);
    customers_ = new PagedList<Customer>(
        [this](int page, std::shared_ptr<ApiCancellation> cancellation) {
            // holder_ is a QPointer, so a holder destroyed since fetch noted it reads as null here
            // and the load fails as unauthenticated.
            CustomerProvider *holder = holder_;
            if (!holder)
                throw AuthException(QStringLiteral("Unauthenticated."), 401);
            return holder->readPickerPage(branchId_, page, shell_->searchText(), std::move(cancellation));
        },
        this);
    // Whatever went wrong, the page says the same; the failure's own text is never shown.
    customers_->describeFailuresWith([](std::exception_ptr) { return customerPickerFailure(); });
    model_ = new RecordListModel<Customer>(
        [this](const Customer &customer) {
            // Compared by id, so a customer stays marked when a later read brings a new copy of
            // the record.
            const bool chosen = std::any_of(chosen_.cbegin(), chosen_.cend(),
                                            [&](const Customer &held) { return held.id == customer.id; });
            return cardOf(customer, multiSelect_, chosen);
        },
        this);
    model_->setLineCount([](const Customer &) { return 1; }); // the phone (cardOf)

    ListPageShell::Params params;
    params.title = QStringLiteral("Dooro Macmiil");
    params.searchHint = QStringLiteral("Raadi macmiil (Magac/Telefoon)");
    params.emptyText = QStringLiteral("Lama helin macmiil u dhigma.");
    params.emptyIcon = kitIcon(KitIcon::people);
    params.onSearchEdited = [this](const QString &) {
        // The answer still under way is dropped; the list empties while the search waits.
        customers_->clear();
        // clear alone drops the rows; prepare follows so that the list is ready for the search
        // that starts after the delay.
        customers_->prepare();
    };
    // A failure is said in the footer under the customers with its retry, or in place of the list
    // when none is held; the footer also offers the next page.
    params.errorTitle = QString();
    params.loadMoreLabel = QStringLiteral("Soo rar kuwo kale");
    params.onRetry = [this] { fetch(false); };
    params.onOpen = [this](int row) { choose(row); };
    params.searchDelayMs = 350;
    shell_ = new ListPageShell(std::move(params), model_, this);

    QToolButton *add = kit::named(kit::iconButton(personAddIcon(), {}, this), "newCustomerButton");
    kit::bindTheme(add, [add] { kit::setTip(add, appText(add, QStringLiteral("Macmiil cusub"))); });
    connect(add, &QToolButton::clicked, this, [this] { scope_.launch(addCustomer()); });
    // The bar's parameters are copied, extended and set again as a whole, which keeps the title
    // and whatever else the shell put there.
    PageAppBar::Params bar = shell_->appBar()->params();
    bar.actions.append(add);
    shell_->appBar()->setParams(bar);

    QVBoxLayout *layout = kit::column(this, 0);
    layout->addWidget(shell_, 1);
    // In single mode this block is skipped and confirm_ stays null, which refreshConfirm checks
    // for.
    if (multiSelect_) {
        auto *bottom = kit::named(new QWidget(this), "selectCustomerBottomBar");
        QHBoxLayout *row = kit::row(bottom, -1, {16, 8, 16, 12});
        confirm_ = kit::named(new QPushButton(bottom), "confirmCustomersButton");
        confirm_->setProperty("role", QStringLiteral("filled"));
        confirm_->setMinimumHeight(48);
        connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
        row->addWidget(confirm_);
        layout->addWidget(bottom);
    }
    // The search string handed to reload is ignored, because the read function asks the shell for
    // the text itself.
    bindOwnList(
        shell_, model_, customers_,
        {.reload = [this](QString) { return fetch(true); }, .loadMore = [this] { return fetch(false); }},
        [this] { refreshConfirm(); });
    kit::bindTheme(this, [this] { refreshConfirm(); });
}

// The delayed search is cancelled first, so it cannot start a new read once the list is disposed.
SelectCustomerScreen::~SelectCustomerScreen() {
    shell_->cancelPendingSearch();
    customers_->dispose(); // abandons a read in flight
}

// A request for the next page gives way to a load under way, so repeated scrolling or retries do
// not stack up. A refresh goes through regardless, since a new search must replace the old answer.
QCoro::Task<> SelectCustomerScreen::fetch(bool refresh) {
    if (!refresh && (customers_->isLoading() || customers_->isLoadingMore()))
        co_return;
    Registry *registry = Registry::of(this);
    AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    holder_ = registry ? registry->read<CustomerProvider>() : nullptr;
    if (!auth || !auth->isSignedIn() || !holder_) {
        // Without a signed-in user or a holder no read starts; an older one is cancelled before
        // the error is set.
        customers_->cancel();
        customers_->setError(customerPickerFailure());
        co_return;
    }
    // Noted again at each fetch, so a branch switched while the page is open counts from the next
    // load on.
    branchId_ = auth->selectedBranchId();
    if (refresh)
        co_await customers_->reload(PagedListBase::Reload::ClearRows);
    else
        co_await customers_->loadMore();
}

void SelectCustomerScreen::choose(int row) {
    const Customer customer = model_->at(row);
    if (!multiSelect_) {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop(QVariant::fromValue(customer));
        return;
    }
    // Toggles by comparing sizes: with customers 3 and 8 held, tapping 8 shrinks the list to one
    // and nothing is added, while tapping 5 removes nothing, so 5 goes to the end.
    const qsizetype before = chosen_.size();
    chosen_.removeIf([&](const Customer &held) { return held.id == customer.id; });
    if (chosen_.size() == before)
        chosen_.append(customer);
    // The mark is part of the card, so the cards must be made anew after chosen_ changes.
    model_->refreshCards();
    refreshConfirm();
}

void SelectCustomerScreen::confirm() {
    if (chosen_.isEmpty())
        return;
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(QVariant::fromValue(chosen_));
}

QCoro::Task<> SelectCustomerScreen::addCustomer() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QWidget *form = PageCatalogue::make(pages::AddEditCustomer{}, QStringLiteral("Abuur Macmiil Cusub"));
    // Awaited through scope_, which ties the wait to this page's life: the lines below use the
    // page again after the form closes.
    const Navigator::Result result = co_await scope_(navigator->push(form));
    // Going back gives no result and leaves the list as it is; a result that reads as true reloads
    // it from the first page.
    if (!result || !result->toBool())
        co_return;
    fetch(true);
}

// Also called in single mode, by the list binding and the theme callback, where there is no button
// to update.
void SelectCustomerScreen::refreshConfirm() {
    if (confirm_) {
        confirm_->setText(appText(this, QStringLiteral("Dooro {count} macmiil"),
                                  {{"count", QString::number(chosen_.size())}}));
        confirm_->setEnabled(!chosen_.isEmpty());
    }
}
