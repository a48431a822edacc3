/*
 * Drives the page where an order is entered or edited, between its input fields and the order
 * holder, CreateOrderProvider. Construction builds the widgets and watches the providers; the
 * first show launches initializeOrder(), which fills holder and fields from a new cart, an
 * existing order or a draft, then connects the fields to the holder and fetches rates, branches
 * and accounts. Pickers and pages opened from here are awaited through scope_, and the holder is
 * looked up again before their result is written to it. The checks at the end return an error
 * text, or an empty string when the field passes.
 */
#include "pages/orders/create_order_screen.h"

#include "core/error_text.h"
#include "core/format.h"
#include "core/json_value.h"
#include "core/localization.h"
#include "core/money.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/orders/create_order_provider.h"
#include "data/orders/tax_rate_provider.h"
#include "pages/orders/order_icons.h"
#include "pages/orders/orders_keys.h"
#include "ui/feedback/app_toast.h"
#include "ui/feedback/app_workflow.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_validation.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/async/first_show.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

CreateOrderScreen::CreateOrderScreen(CreateOrderArgs args, QWidget *parent)
    : QWidget(parent), args_(std::move(args)), notes_(new TextController(this)) {
    setObjectName(QStringLiteral("CreateOrderScreen"));
    form_ = new FormController(static_cast<FormHost *>(this));
    form_->setSubmit(QStringLiteral("Keydi"), [this] { scope_.launch(submitOrder()); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    taxes_ = watch<TaxRateProvider>(this, {}); // read by the tax step when it loads
    order_ = watch<CreateOrderProvider>(this, [this] { refresh(); });
    branches_ = watch<BranchProvider>(this, [this] { refresh(); });
    finance_ = watch<FinanceProvider>(this, [this] { refreshAccounts(); });

    QVBoxLayout *layout = kit::column(this, 0);
    buildAppBar();
    layout->addWidget(appBar_);

    // The stack holds three pages: the spinner, the error text and the workflow. QStackedWidget
    // shows the first widget added to it, so the spinner is what appears until another page is
    // selected.
    body_ = new QStackedWidget(this);
    auto *waiting = new QWidget(body_);
    auto *waitingLayout = new QVBoxLayout(waiting);
    auto *spinner = kit::named(new AppLoading(32, waiting), "createOrderLoading");
    waitingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    body_->addWidget(waiting);
    errorText_ = kit::wrappedLabel(body_, "createOrderError", Qt::AlignCenter);
    body_->addWidget(errorText_);
    buildSteps();
    body_->addWidget(workflow_);
    layout->addWidget(body_, 1);

    kit::bindTheme(this, [this] {
        shownItemsKey_.clear();
        refresh();
    });
    // Opening waits for the first show. Until then the controllers are not yet connected by
    // initializeOrder(), so their text does not reach the holder through it.
    onFirstShow(this, [this] { scope_.launch(initializeOrder()); });
}

// disconnect(this) ends every connection from a controller that has this page as receiver or
// context, which covers the lambdas connected in initializeOrder().
CreateOrderScreen::~CreateOrderScreen() {
    // The controllers stop feeding the holder before anything of the page goes.
    paid_->disconnect(this);
    discount_->disconnect(this);
    notes_->disconnect(this);
    // The cart is entered anew each time the page opens: photos picked for it are needed no more,
    // unless they went with a draft handed back.
    if (CreateOrderProvider *order = order_.get())
        order->releasePickedCopies();
}

// Turns a date held as text into a QDate. Null, blank or unreadable text gives an invalid date, so
// callers test isValid() and choose their own default.
QDate CreateOrderScreen::heldDate(const std::optional<QString> &text) {
    if (!text || text->trimmed().isEmpty())
        return {};
    const QString trimmed = text->trimmed();
    // The first ten characters are enough for a plain date and for a timestamp:
    // "2024-03-05T22:30:00Z" gives 5 March 2024, the day as written, with no conversion to local
    // time. Parsing the whole text is only the fallback.
    QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    if (!date.isValid())
        date = QDateTime::fromString(trimmed, Qt::ISODate).date();
    return date;
}

// Keeps the active accounts among those the finance provider returns for the branch. The list is
// also empty when there is no provider, so an empty result does not prove that the branch has no
// accounts.
QList<FinancialAccount> CreateOrderScreen::openAccounts(std::optional<qint64> branchId) const {
    QList<FinancialAccount> open;
    if (const FinanceProvider *finance = finance_.get())
        for (const FinancialAccount &account : finance->getAccountsForBranch(branchId))
            if (account.isActive)
                open.append(account);
    return open;
}

// ---- opening ------------------------------------------------------------------------------------

QCoro::Task<> CreateOrderScreen::initializeOrder() {
    AuthProvider *auth = auth_.get();
    CreateOrderProvider *order = order_.get();
    // Nothing can be entered without the holder, so the opening ends here. ready_ is set together
    // with the error because the wait is over in this case too.
    if (!order) {
        ready_ = true;
        openingError_ = QStringLiteral("CreateOrderProvider");
        refresh();
        co_return;
    }
    try {
        // A draft takes precedence: if both a draft and an order are given, the draft is restored.
        // The cart is cleared before customer and branch are set, so that these land in an empty
        // cart. In all three cases the fields are filled before they are connected below, so
        // filling them does not write back into the holder.
        if (!args_.draft && !args_.order) {
            order->clearCart();
            if (args_.customer)
                order->setCustomer(args_.customer);
            paid_->setText(QStringLiteral("0"));
            discount_->setText(QStringLiteral("0"));
            if (auth && auth->selectedBranchId())
                order->setBranch(auth->selectedBranchId());
        } else if (!args_.draft) {
            order->loadOrderForEdit(*args_.order);
            paid_->setText(order->paid().text());
            discount_->setText(order->discount().text());
            notes_->setText(order->orderNotes().value_or(QString()));
        } else {
            order->restoreDraft(*args_.draft);
            syncPaymentInputs();
            notes_->setText(order->orderNotes().value_or(QString()));
        }
    } catch (...) {
        // When loading or restoring throws, the coroutine leaves before the connections are made
        // and before anything is fetched; the page keeps only the error text.
        openingError_ = errorTextOf(std::current_exception());
        ready_ = true;
        refresh();
        co_return;
    }
    // The fields feed the holder from here on (the page opens once).
    connect(paid_, &TextController::textChanged, this, [this](const QString &text) {
        if (CreateOrderProvider *holder = order_.get())
            holder->setPaid(text);
    });
    connect(discount_, &TextController::textChanged, this, [this](const QString &text) {
        if (CreateOrderProvider *holder = order_.get())
            holder->setDiscount(text);
    });
    connect(notes_, &TextController::textChanged, this, [this](const QString &text) {
        if (CreateOrderProvider *holder = order_.get())
            holder->setOrderNotes(text);
    });
    QCoro::Task<> fetching = fetchInitialData();
    co_await scope_(std::move(fetching));
    // Set only after the fetch has ended, so the refreshes that run during it still see a page
    // that is opening.
    ready_ = true;
    refresh();
}

// Reads what the form offers for choice: tax rates, branches and accounts. Without a signed-in
// user nothing is read.
QCoro::Task<> CreateOrderScreen::fetchInitialData() {
    AuthProvider *auth = auth_.get();
    if (!auth || !auth->isSignedIn())
        co_return;
    CreateOrderProvider *order = order_.get();
    BranchProvider *branches = branches_.get();
    FinanceProvider *finance = finance_.get();

    // An edited order supplies its own branch and rate. Otherwise the holder's branch is used,
    // possibly none, and no rate is passed for keeping, so a rate restored from a draft is not set
    // again here.
    const std::optional<qint64> taxBranch = isEditMode() ? std::optional<qint64>(args_.order->branchId)
                                                         : (order ? order->branchId() : std::nullopt);
    const std::optional<qint64> keptRate = isEditMode() ? args_.order->taxRateId : std::nullopt;
    // A QCoro::Task starts running when it is called, so the reads are all under way before the
    // first co_await below and overlap instead of adding up their waiting times.
    QCoro::Task<> rates = loadTaxRates(taxBranch, keptRate);
    std::optional<QCoro::Task<>> branchRead;
    // Branches are read only for an owner, and only while the provider holds none; a list that is
    // already there is reused.
    if (branches && auth->currentUser().isOwner() && branches->branches().isEmpty())
        branchRead.emplace(branches->fetchBranches());
    std::optional<QCoro::Task<>> accountRead;
    if (finance)
        accountRead.emplace(finance->fetchAccounts());
    co_await scope_(std::move(rates));
    if (branchRead)
        co_await scope_(std::move(*branchRead));
    if (accountRead)
        co_await scope_(std::move(*accountRead));
    refresh();
}

QCoro::Task<> CreateOrderScreen::loadTaxRates(std::optional<qint64> branchId,
                                              std::optional<qint64> keptRate) {
    // Each call takes a new number, which makes every earlier call still waiting for its answer
    // outdated.
    const quint64 generation = ++taxGeneration_;
    AuthProvider *auth = auth_.get();
    TaxRateProvider *taxes = taxes_.get();
    if (!auth || !taxes)
        co_return;
    // No branch chosen yet: the rates of the current branch.
    const std::optional<qint64> branch = branchId ? branchId : auth->selectedBranchId();
    QCoro::Task<> reading = taxes->fetchTaxRates(branch);
    co_await scope_(std::move(reading)); // the page, and so its frame's holders, are still here
    // Only the latest call may apply its rates. If the opening read has number 1 and the user
    // changes the branch, the new read has number 2; when the first one resumes, 1 differs from 2
    // and it leaves without touching taxRates_ or the order.
    if (generation != taxGeneration_)
        co_return;
    // A failed read is only logged; the rates the provider holds for this branch are taken over
    // either way.
    const TaxRateProvider::Held &read = taxes->of(branch);
    if (read.error)
        qDebug().noquote() << "Cilad xagga _fetchInitialData: " + *read.error;
    taxRates_ = read.rates;
    CreateOrderProvider *order = order_.get();
    // The kept rate is set only when the list just read contains its id. Otherwise the order's tax
    // is left as it stands: cleared when coming from chooseBranch(), as loaded when an order is
    // being edited.
    if (order && keptRate &&
        std::ranges::any_of(taxRates_, [&](const TaxRate &rate) { return rate.id == keptRate; }))
        order->setTax(keptRate, taxRates_);
    refresh();
}

// Moves the order to another branch and sorts out what depended on the old one. Choosing the
// branch already set does nothing, so it costs neither the account nor the rate.
void CreateOrderScreen::chooseBranch(qint64 branchId) {
    CreateOrderProvider *order = order_.get();
    if (!order || order->branchId() == branchId)
        return;
    // The account and the tax rate belong to a branch: one the new branch does not offer is dropped,
    // so that an order never goes out with another branch's account or rate.
    const std::optional<qint64> account = order->financialAccountId();
    // Account and rate are both read before setBranch(), so the steps below work with the choice
    // made for the old branch.
    const std::optional<qint64> rate = order->taxRateId();
    // A result above zero brings up the notice, which tells the user that stock materials were
    // removed from the garments and must be chosen from the new branch's stock.
    if (order->setBranch(branchId) > 0) {
        static const QString dropped = QStringLiteral(
            "Laanta waa la beddelay: agabka baqaarka ee dharka waa laga saaray. Ka dooro baqaarka laantan.");
        showGlobalSnackBar(dropped);
    }
    // The account survives only if it is among the new branch's active accounts; an inactive one
    // counts as not offered.
    if (account && std::ranges::none_of(openAccounts(branchId), [&](const FinancialAccount &usable) {
            return usable.id == *account;
        }))
        order->setFinancialAccount(std::nullopt);
    // The rate is taken off at once, since the new branch's rates are not known yet, and its id
    // goes along with the read. With rate 7 chosen, the order has no rate while the read runs, and
    // loadTaxRates() puts 7 back only if the new list contains it.
    taxRates_.clear();
    if (rate)
        order->setTax(std::nullopt, taxRates_);
    refresh();
    scope_.launch(loadTaxRates(branchId, rate));
}

// ---- changes ------------------------------------------------------------------------------------

void CreateOrderScreen::syncPaymentInputs() {
    CreateOrderProvider *order = order_.get();
    if (!order)
        return;
    // Filled from a draft or a change of type: decimal numbers with at least one decimal (0 -> "0.0").
    paid_->setText(format::decimalNumber(order->paid().toDouble()));
    discount_->setText(format::decimalNumber(order->discount().toDouble()));
}

// Makes the two date fields open a picker on a mouse release or on Return, Enter or Space. The key
// press is consumed, so the line edit does not act on it as well; the mouse release is passed on
// to the line edit.
bool CreateOrderScreen::eventFilter(QObject *watched, QEvent *event) {
    const bool tapped =
        event->type() == QEvent::MouseButtonRelease ||
        (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                                               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter ||
                                               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space));
    if (tapped && neededDateField_ && watched == neededDateField_->lineEdit()) {
        scope_.launch(selectDate(neededDatePickerOptions(), &CreateOrderProvider::setNeededDate));
        return event->type() == QEvent::KeyPress;
    }
    // While an order is being edited its order date cannot be picked, yet the keys are still
    // consumed.
    if (tapped && orderDateField_ && watched == orderDateField_->lineEdit()) {
        if (!isEditMode())
            scope_.launch(selectDate(orderDatePickerOptions(), &CreateOrderProvider::setOrderDate));
        return event->type() == QEvent::KeyPress;
    }
    return QWidget::eventFilter(watched, event);
}

DatePickerOptions CreateOrderScreen::neededDatePickerOptions() const {
    DatePickerOptions options;
    const CreateOrderProvider *order = order_.get();
    const QDate held = heldDate(order ? order->neededDate() : std::nullopt);
    // Without a readable held date the picker starts 24 hours from now: opened on 10 March at
    // 15:00, it proposes 11 March.
    options.initialDate = held.isValid() ? held : QDateTime::currentDateTime().addSecs(24 * 3600).date();
    // A new order cannot be needed before today. For an existing order the range reaches back to
    // 2020, since its date may already have passed.
    options.firstDate = isEditMode() ? QDate(2020, 1, 1) : QDate::currentDate();
    options.lastDate = QDate(2101, 1, 1);
    return options;
}

// The order date may lie in the past but not in the future: the range ends today, which is also
// the proposal when no readable date is held.
DatePickerOptions CreateOrderScreen::orderDatePickerOptions() const {
    const CreateOrderProvider *order = order_.get();
    const QDate held = heldDate(order ? order->createdAt() : std::nullopt);
    DatePickerOptions options;
    options.initialDate = held.isValid() ? held : QDate::currentDate();
    options.firstDate = QDate(2020, 1, 1);
    options.lastDate = QDate::currentDate();
    return options;
}

// Serves both date fields; `set` names the holder's setter to call. Cancelling the picker leaves
// the held date alone. A picked date is stored as text such as "2024-03-05", the form heldDate()
// reads back.
QCoro::Task<> CreateOrderScreen::selectDate(DatePickerOptions options,
                                            void (CreateOrderProvider::*set)(std::optional<QString>)) {
    QCoro::Task<std::optional<QDate>> picking = pickDate(this, options);
    const std::optional<QDate> picked = co_await scope_(std::move(picking));
    if (!picked)
        co_return;
    if (CreateOrderProvider *order = order_.get())
        (order->*set)(picked->toString(Qt::ISODate));
}

QCoro::Task<> CreateOrderScreen::selectCustomer() {
    const QPointer<Navigator> navigator(Navigator::of(this));
    if (!navigator || isCustomerLocked())
        co_return;
    QWidget *picker = PageCatalogue::make(pages::SelectCustomer{}, QStringLiteral("Dooro Macmiil"));
    QCoro::Task<Navigator::Result> choosing = navigator->push(picker);
    const Navigator::Result result = co_await scope_(std::move(choosing));
    // Leaving the picker without a choice gives no result. The type is compared first because
    // QVariant::value() would return a default-made Customer for a value it cannot convert, and
    // that would replace the chosen one.
    if (!result || result->metaType() != QMetaType::fromType<Customer>())
        co_return;
    if (CreateOrderProvider *order = order_.get())
        order->setCustomer(result->value<Customer>());
}

// Opens the item page to add a garment, or to change the one at `index` when it is given. The page
// works on a copy of the item; the cart changes only when the page returns a NewOrderItem.
QCoro::Task<> CreateOrderScreen::openItemPage(std::optional<int> index) {
    const QPointer<Navigator> navigator(Navigator::of(this));
    CreateOrderProvider *order = order_.get();
    if (!navigator || !order)
        co_return;
    AddOrderItemArgs args;
    if (index) {
        // An index outside the cart opens nothing, which keeps at() within its bounds.
        if (*index < 0 || *index >= order->items().size())
            co_return;
        args.item = order->items().at(*index);
    }
    // Photos can be added only while the order is new, not when an existing one is edited.
    args.allowPhotos = !isEditMode();
    args.branchId = order->branchId();
    QWidget *page = PageCatalogue::make(pages::AddOrderItem{args}, QStringLiteral("Ku Dar Shay Cusub"));
    QCoro::Task<Navigator::Result> entering = navigator->push(page);
    const Navigator::Result result = co_await scope_(std::move(entering));
    if (!result || result->metaType() != QMetaType::fromType<NewOrderItem>())
        co_return;
    CreateOrderProvider *holder = order_.get();
    if (!holder)
        co_return;
    if (index)
        holder->updateItem(*index, result->value<NewOrderItem>());
    else
        holder->addItem(result->value<NewOrderItem>());
}

// ---- the form's checks --------------------------------------------------------------------------

QString CreateOrderScreen::paidError() const {
    // Blank text, an unreadable or negative amount and an amount above the total each have their
    // own message. Zero passes. With a total of 50, "50" passes and "51" is too much; the upper
    // limit is not applied when an order is edited.
    const CreateOrderProvider *order = order_.get();
    const QString text = paid_->text().trimmed();
    if (text.isEmpty())
        return QStringLiteral("Fadlan geli lacag");
    const std::optional<Money> value = Money::parse(text);
    if (!value || *value < Money())
        return QStringLiteral("Khalad");
    if (!isEditMode() && order && *value > order->total())
        return QStringLiteral("Badan");
    return {};
}

// The discount may run from 0 up to and including the subtotal: with a subtotal of 40, "40" passes
// and "41" fails. It is not checked when an order is edited.
QString CreateOrderScreen::discountError() const {
    if (isEditMode())
        return {};
    const CreateOrderProvider *order = order_.get();
    const std::optional<Money> value = Money::parse(discount_->text());
    if (!value || *value < Money() || (order && *value > order->subtotal()))
        return QStringLiteral("Qiimo-dhimistu ha u dhexeyso 0 iyo wadarta dharka.");
    return {};
}

QString CreateOrderScreen::accountError() const {
    // An account is demanded only when a new order that is not free takes money: paid 0 needs
    // none, while paid 20 with no account chosen gives the message if the branch has an active
    // account.
    const CreateOrderProvider *order = order_.get();
    if (!order || isEditMode() || order->isFreeOrder() || order->paid() <= Money() ||
        order->financialAccountId())
        return {};
    // Without a usable account there is no drop-down to check: the save stops at its own check.
    if (!openAccounts(order->branchId()).isEmpty())
        return QStringLiteral("Fadlan dooro account");
    return {};
}
