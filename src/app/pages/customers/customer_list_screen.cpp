/*
 * Shows customers as searchable record cards and leads from them to the detail page, the add/edit
 * form and deletion. The shell reports searches, scrolling and clicks; the binding turns them into
 * provider calls for the selected branch, and the provider's list fills the model that the shell
 * draws. Row actions copy what they need from the model before any wait, and a successful save or
 * delete ends by asking the shell to reload rather than by editing the model.
 */
#include "pages/customers/customer_list_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/customers/customer_provider.h"
#include "pages/customers/customer_icons.h"
#include "pages/customers/customers_keys.h"
#include "ui/binding/session_open.h"
#include "ui/feedback/app_toast.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/list_binding.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QVBoxLayout>

// Turns a customer into a card with the phone line first and the address second when there is one.
// An empty name gets "?" as its avatar, since reading its first character would be out of range.
RecordCard CustomerListScreen::cardOf(const Customer &customer) {
    RecordCard card;
    card.title = customer.name;
    if (customer.name.isEmpty()) {
        card.avatarText = QStringLiteral("?");
    } else {
        // QString counts UTF-16 units, so a first character outside the basic plane takes two.
        // Taking 2 units for a leading high surrogate keeps the pair whole; "Asha" takes 1 and
        // gives "A".
        const int length = customer.name.at(0).isHighSurrogate() && customer.name.size() > 1 ? 2 : 1;
        card.avatarText = customer.name.left(length).toUpper();
    }
    card.lines.append({kitIcon(KitIcon::phone), customer.phone});
    if (customer.address && !customer.address->isEmpty())
        card.lines.append({customer_icons::location(), *customer.address});
    card.hasMenu = true;
    return card;
}

CustomerListScreen::CustomerListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("customerListScreen"));
    kit::markAsPage(this);
    model_ = new RecordListModel<Customer>(&CustomerListScreen::cardOf, this);
    // Must use the same address test as cardOf, so that the count matches the lines it appends: 2
    // with a non-empty address, 1 when it is absent or empty.
    model_->setLineCount(
        [](const Customer &customer) { return customer.address && !customer.address->isEmpty() ? 2 : 1; });

    shell_ = new ListPageShell({.title = QStringLiteral("Macaamiisha"),
                                .searchHint = QStringLiteral("Raadi Macaamiil (Magac ama Tel)..."),
                                .emptyText = QStringLiteral("Ma jiraan wax macmiil ah."),
                                .emptyIcon = kitIcon(KitIcon::people),
                                .addLabel = QStringLiteral("Ku dar"),
                                .addIcon = kitIcon(KitIcon::add),
                                .onAdd = [this] { openForm(std::nullopt); },
                                .onOpen = [this](int row) { openCustomer(row); },
                                .rowActions = [this](int row) { return actionsFor(row); },
                                .searchDelayMs = 350},
                               model_, this);
    kit::column(this)->addWidget(shell_);

    // Ties the provider's list to the shell and model. The calls that need the branch go through
    // this screen's methods, while the others go straight to the provider.
    customers_ = bindList<CustomerProvider>(
        this, shell_, model_,
        {.list = &CustomerProvider::list,
         .reload = [this](CustomerProvider &provider, QString search) { return reload(provider, search); },
         .loadMore = [this](CustomerProvider &provider) { return loadMore(provider); },
         .prepare = [](CustomerProvider &provider, const QString &search) { provider.prepareSearch(search); },
         // Drops any answer still on its way; the rows stay in the holder for the next visit.
         .cancel = [](CustomerProvider &provider) { provider.cancelSearch(); },
         .busy = [](const CustomerProvider &provider) { return provider.isLoading(); }});
    // A branch notification reloads the list; reload reads the selected branch at call time, so
    // the new request uses the current one.
    branches_ = watch<BranchProvider>(this, [this] { shell_->reloadNow(); });
}

CustomerListScreen::~CustomerListScreen() = default;

// A plain function that passes on the provider's task instead of awaiting it. Without a signed-in
// session it returns the shell's empty task, so no request is made.
QCoro::Task<> CustomerListScreen::reload(CustomerProvider &provider, QString search) {
    AuthProvider *auth = authFor(this);
    if (!auth || !auth->isSignedIn())
        return ListPageShell::nothing();
    return provider.searchCustomer(std::move(search), auth->selectedBranchId());
}

// Has the same session guard as reload, but hands over only the branch and no search text.
QCoro::Task<> CustomerListScreen::loadMore(CustomerProvider &provider) {
    AuthProvider *auth = authFor(this);
    if (!auth || !auth->isSignedIn())
        return ListPageShell::nothing();
    return provider.fetchCustomers(auth->selectedBranchId(), false);
}

// Ignores a row outside the model. The customer is copied out, so the page gets its own record
// whatever happens to the rows later.
void CustomerListScreen::openCustomer(int row) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator || row < 0 || row >= model_->rowCount())
        return;
    const Customer customer = model_->at(row);
    navigator->push(PageCatalogue::make(pages::CustomerDetail{customer}, customer.name));
}

// The actions capture the customer or its id, not the row number, so a reload while the menu is
// open cannot point them at another record.
QList<ListPageShell::RowAction> CustomerListScreen::actionsFor(int row) {
    if (row < 0 || row >= model_->rowCount())
        return {};
    const Customer customer = model_->at(row);
    const qint64 id = customer.id;
    return {{QStringLiteral("Wax ka bedel"), kitIcon(KitIcon::edit),
             [this, customer] { scope_.launch(openForm(customer)); }},
            {QStringLiteral("Tirtir"), kitIcon(KitIcon::deleteBin),
             [this, id] { scope_.launch(confirmDelete(sessionOpenFor(this), id)); }}};
}

// Opens the form empty for nullopt or filled for an existing customer, then waits for the page's
// result.
QCoro::Task<> CustomerListScreen::openForm(std::optional<Customer> customer) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    const bool editing = customer.has_value();
    QWidget *form = PageCatalogue::make(pages::AddEditCustomer{customer},
                                        editing ? QStringLiteral("Wax ka beddel Macmiilka")
                                                : QStringLiteral("Abuur Macmiil Cusub"));
    const Navigator::Result result = co_await scope_(navigator->push(form));
    // Leaving the form with no result, or with false, ends here without a reload or message.
    if (!result || !result->toBool())
        co_return;
    shell_->reloadNow();
    showGlobalSnackBar(editing ? QStringLiteral("Macmiilka waa la cusbooneysiiyay. ✅")
                               : QStringLiteral("Macmiilka waa la diiwaangaliyay. ✅"));
}

// Asks first, then deletes only if the user agreed and signedIn was true; otherwise it ends
// silently.
QCoro::Task<> CustomerListScreen::confirmDelete(bool signedIn, qint64 customerId) {
    const bool confirmed = co_await scope_(AppDialog::confirm(
        this, appText(this, QStringLiteral("Xaqiijin")),
        appText(this,
                QStringLiteral(
                    "Ma hubtaa inaad tirtirto macmiilkaan? Tani waxay tirtiri kartaa dhammaan xogtiisa.")),
        appText(this, QStringLiteral("Haa, Tirtir")), appText(this, QStringLiteral("Maya")), true));
    if (!confirmed || !signedIn)
        co_return;
    // Read after the dialog has closed, so the provider is the one held now, not the one from
    // before the wait.
    CustomerProvider *provider = customers_;
    if (!provider)
        co_return;
    showGlobalSnackBar(QStringLiteral("Fadlan sug..."));
    const WriteOutcome outcome = co_await scope_(provider->deleteCustomer(customerId));
    if (outcome.isSaved()) {
        showGlobalSnackBar(QStringLiteral("Macmiilka si guul leh ayaa loo tirtiray. ✅"));
        shell_->reloadNow();
    } else if (!outcome.text.isEmpty()) {
        // A failed delete leaves the list as it is and shows the outcome's text; an outcome with
        // no text shows nothing more.
        showGlobalSnackBar(outcome.text, true);
    }
}
