/*
 * Shows the financial accounts as a searchable list of cards and provides the form that creates a
 * new one. On the list, changes in the watched providers, the theme and the search text lead to
 * redraw(), which filters the accounts already held and hands the shell a builder for the cards,
 * while reload() does the fetching. On the form, refresh() fills the choice lists, and submit()
 * turns the fields into a NewAccount that createAccountOnce() passes to FinanceProvider.
 */
#include "pages/finance/financial_accounts_screen.h"

#include "core/error_text.h"
#include "core/format.h"
#include "core/localization.h"
#include "core/money.h"
#include "core/registry.h"
#include "core/workflow_service.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "pages/finance/finance_keys.h"
#include "pages/finance/money_movement_form.h"
#include "ui/binding/session_open.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/list_page_shell.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// A type's choice number is its position here, and submit() turns the position back into the text,
// so both ends must use this one list. The stored texts stay as listed; translation is only for
// display.
const QStringList newAccountTypes = {QStringLiteral("Mobile Money"), QStringLiteral("Cash"),
                                     QStringLiteral("Bank"), QStringLiteral("Other")};

// Names of the form's fields: the constructor adds each field under one of these, and refresh()
// and submit() find it again by the same text.
const QString newAccountName = QStringLiteral("account_name");
const QString newAccountType = QStringLiteral("account_type");
const QString newAccountNumber = QStringLiteral("account_number");
const QString newAccountBalance = QStringLiteral("initial_balance");
const QString newAccountBranch = QStringLiteral("branch_id");

const KeptIcon accountsInboxIcon{R"(<path d="M3 13h5l1.5 3h5L16 13h5M5 5h14l2 8v6H3v-6z"/>)"};

const KeptIcon accountsCashIcon{
    R"(<rect x="2.5" y="6" width="19" height="12" rx="2"/><circle cx="12" cy="12" r="2.5"/>)"};

const KeptIcon accountsBankIcon{R"(<path d="M3 10 12 4l9 6M5 10v8M9.5 10v8M14.5 10v8M19 10v8M3 20h18"/>)"};

// Compares the stored type, not its translation. Bank, Other and a type outside the list all end
// with the bank icon.
QIcon accountsTypeIcon(const QString &type) {
    if (type == QStringLiteral("Cash"))
        return accountsCashIcon();
    if (type == QStringLiteral("Mobile Money"))
        return kitIcon(KitIcon::phone);
    return accountsBankIcon();
}

// Opens the catalogue's page of `key` over the accounts.
template <typename Key>
void accountsOpen(QWidget *from, Key key) {
    if (Navigator *navigator = Navigator::of(from))
        navigator->push(PageCatalogue::make(key));
}

} // namespace

FinancialAccountsScreen::FinancialAccountsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("financialAccountsScreen"));
    kit::markAsPage(this);
    setFocusPolicy(Qt::StrongFocus);

    // The header above the search: the heading and the movements.
    auto *header = new QWidget;
    auto *headerColumn = kit::column(header, 12);
    heading_ = kit::plainLabel(header, "accounts-heading");
    headerColumn->addWidget(heading_);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    transfer_ = kit::named(kit::outlinedButton(QString(), moneyMovementIcon(MoneyMovement::transfer), header),
                           "accounts-transfer");
    connect(transfer_, &QPushButton::clicked, this, [this] { accountsOpen(this, pages::TransferMoney{}); });
    buttons->addWidget(transfer_);
    withdraw_ =
        kit::named(kit::outlinedButton(QString(), moneyMovementIcon(MoneyMovement::withdrawal), header),
                   "accounts-withdraw");
    connect(withdraw_, &QPushButton::clicked, this, [this] { accountsOpen(this, pages::OwnerWithdrawal{}); });
    buttons->addWidget(withdraw_);
    buttons->addStretch(1);
    headerColumn->addLayout(buttons);

    // The accounts are filtered here as the user types: a search reads nothing again.
    ListPageShell::Params params = ListPageShell::settingsDefaults();
    params.title = QStringLiteral("Koontooyinka maaliyadda");
    params.searchLabel.clear();
    params.searchHint = QStringLiteral("Raadi koonto");
    params.emptyIcon = kitIcon(KitIcon::wallet);
    params.header = header;
    params.onSearchEdited = [this](const QString &) { redraw(); };
    shell_ = kit::named(new ListPageShell(std::move(params), nullptr, this), "accounts");
    auto *layout = kit::column(this, 0);
    layout->addWidget(shell_);

    // The button is a child of the page but in no layout, so it can float over the list.
    // showEvent() has to place it, and both showEvent() and redraw() raise it above the shell.
    add_ = kit::named(new FloatingActionButton(this), "accounts-add");
    connect(add_, &QPushButton::clicked, this, [this] { accountsOpen(this, pages::CreateAccount{}); });

    // redraw() uses the heading, the buttons and the shell without checking them, so the watches
    // start after all of those exist. The providers supply the accounts and errors, the branch
    // names, and whether the user is an owner.
    finance_ = watch<FinanceProvider>(this, [this] { redraw(); });
    branches_ = watch<BranchProvider>(this, [this] { redraw(); });
    auth_ = watch<AuthProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this] { redraw(); });
    // reload() uses finance_ and branches_, so the loads are bound after both are set. The lambda
    // ignores the search text it is given, because the filter runs over accounts already held.
    ListPageShell::Loads loads;
    loads.reload = [this](QString) { return reload(); };
    loads.searchReloads = false;
    shell_->bind(std::move(loads));
}

void FinancialAccountsScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    add_->place();
    add_->raise();
}

QToolButton *FinancialAccountsScreen::refreshButton() const { return shell_->refreshButton(); }
QLineEdit *FinancialAccountsScreen::searchField() const { return shell_->searchField()->lineEdit(); }
BusinessEmptyState *FinancialAccountsScreen::errorState() const { return shell_->errorState(); }
BusinessEmptyState *FinancialAccountsScreen::emptyState() const { return shell_->emptyState(); }

QList<CollectionPanel *> FinancialAccountsScreen::cards() const {
    QList<CollectionPanel *> cards;
    for (QWidget *row : shell_->builtRows())
        if (auto *panel = qobject_cast<CollectionPanel *>(row))
            cards.append(panel);
    return cards;
}

// Ends without reading when no session is open or there is no finance provider. It hands back no
// accounts: redraw() takes them, the loading state and the error from the provider.
QCoro::Task<> FinancialAccountsScreen::reload() {
    FinanceProvider *finance = finance_;
    BranchProvider *branches = branches_;
    if (!sessionOpenFor(this) || !finance)
        co_return;
    // Both reads run at once.
    QCoro::Task<> accounts = finance->fetchAccounts();
    // fetchAccounts() is called before this first wait; calling it below would make one read
    // follow the other. Without a branch provider the accounts are still read, and the cards show
    // branch numbers.
    if (branches) {
        QCoro::Task<> branchList = branches->fetchBranches();
        co_await scope_(std::move(branchList));
    }
    co_await scope_(std::move(accounts));
}

// A blank query keeps every account. Otherwise it may stand anywhere in the name, the number or
// the type as displayed, in either case: " EVC " becomes "evc" and finds "EVC-ga Dukaanka". The
// branch is not searched.
bool FinancialAccountsScreen::matches(const FinancialAccount &account, const QString &query) const {
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return true;
    return account.accountName.toLower().contains(wanted) ||
           (account.accountNumber && account.accountNumber->toLower().contains(wanted)) ||
           appText(this, account.accountType).toLower().contains(wanted);
}

// An account without a branch is labelled as one for all branches. For branch 7 the name is looked
// up in the held list; while that list lacks it, the label shows #7 instead, and the watch on
// BranchProvider redraws when the provider changes.
QString FinancialAccountsScreen::branchText(const FinancialAccount &account) const {
    if (!account.branchId)
        return appText(this, QStringLiteral("Guud (All Branches)"));
    if (const BranchProvider *branches = branches_)
        if (const std::optional<QString> name = branchNameOf(branches->branches(), *account.branchId))
            return *name;
    return appText(this, QStringLiteral("Laanta #{id}"),
                   {{QStringLiteral("id"), QString::number(*account.branchId)}});
}

void FinancialAccountsScreen::redraw() {
    const ColorScheme &c = kit::colors(this);
    // The owner alone sees the withdrawal button, the add button and, through the builder below,
    // the deposit button on each card. The transfer button is not tied to this flag.
    const bool owner = signedInUser(auth_).isOwner();
    kit::styleLabel(heading_, c.onSurface, kit::fontOfSize(17, 700),
                    appText(this, QStringLiteral("Maamul koontooyinkaaga")));
    transfer_->setText(appText(this, QStringLiteral("Wareeji lacag")));
    withdraw_->setText(appText(this, QStringLiteral("La-bixid maamule")));
    withdraw_->setVisible(owner);
    add_->setContent(appText(this, QStringLiteral("Account Cusub")), kitIcon(KitIcon::add));
    add_->setVisible(owner);

    const FinanceProvider *finance = finance_;
    ListPageShell::State state;
    state.loading = finance && finance->isLoading();
    const std::optional<QString> failure = finance ? finance->errorMessage() : std::nullopt;
    state.error = failure.value_or(QString());
    ListPageShell::WidgetRows rows;
    rows.emptyText = appText(this, QStringLiteral("Koonto lama helin"));
    // A failed read shows its error in place of the accounts still held.
    shown_.clear();
    if (finance && !failure) {
        const QString query = shell_->searchText();
        for (const FinancialAccount &account : finance->accounts())
            if (matches(account, query))
                shown_.append(account);
    }
    rows.count = static_cast<int>(shown_.size());
    // The builder holds its own copy of the rows and the owner flag, so a card built later still
    // agrees with the count given here, even after shown_ has been cleared. An index outside the
    // copy gives null.
    rows.builder = [this, shown = shown_, owner](int index) -> QWidget * {
        return index >= 0 && index < shown.size() ? card(shown.at(index), owner) : nullptr;
    };
    shell_->setWidgetRows(std::move(rows), state);
    add_->raise();
}

// The card is a snapshot: its texts, colours and icon tint are fixed when it is built, and a later
// change reaches the page through redraw() handing over a new builder.
CollectionPanel *FinancialAccountsScreen::card(const FinancialAccount &account, bool owner) {
    const ColorScheme &c = kit::colors(this);
    auto *body = new QWidget;
    auto *column = kit::column(body, 10);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *icon = new QLabel(body);
    icon->setPixmap(kit::tinted(accountsTypeIcon(account.accountType), 26, c.primary, devicePixelRatioF()));
    top->addWidget(icon);
    auto *name = kit::wrappedLabel(account.accountName, body, "account-name");
    kit::styleLabel(name, c.onSurface, kit::fontOfSize(16, 700));
    top->addWidget(name, 1);
    column->addLayout(top);
    auto *badges = new QHBoxLayout;
    badges->setSpacing(8);
    auto *type =
        kit::named(new BusinessBadge({.label = appText(this, account.accountType)}, body), "account-type");
    badges->addWidget(type);
    auto *branch =
        kit::named(new BusinessBadge({.label = branchText(account), .icon = kitIcon(KitIcon::store)}, body),
                   "account-branch");
    badges->addWidget(branch);
    badges->addStretch(1);
    column->addLayout(badges);
    // An unset number and an empty one are treated alike: the line is left out.
    if (account.accountNumber && !account.accountNumber->isEmpty()) {
        auto *number = kit::named(kit::plainLabel(*account.accountNumber, body), "account-number");
        number->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        kit::styleLabel(number, c.onSurfaceVariant, kit::fontOfSize(14));
        column->addWidget(number);
    }
    auto *balance =
        kit::named(kit::plainLabel(format::money(account.currentBalance), body),
                   "account-balance");
    kit::styleLabel(balance, c.onSurface, kit::fontOfSize(26, 800));
    column->addWidget(balance);
    if (owner) {
        QPushButton *deposit = kit::named(
            kit::outlinedButton(appText(this, QStringLiteral("Dhig lacag")), accountsInboxIcon(), body),
            "account-deposit");
        connect(deposit, &QPushButton::clicked, this, [this, account] {
            // The coroutine gets its values as parameters, not captures. Parameters are copied
            // into the coroutine's own frame, while captures live in the lambda object, which is
            // gone after this statement although the dialog may still be open.
            scope_.launch([](QWidget *from, FinancialAccount chosen) -> QCoro::Task<> {
                co_await MoneyMovementForm::openDialog(from, MoneyMovement::deposit, chosen);
            }(this, account));
        });
        column->addWidget(deposit, 0, Qt::AlignLeft);
    }
    auto *panel = kit::named(new CollectionPanel(body), QStringLiteral("account-%1").arg(account.id));
    return panel;
}

// The type and branch fields start with empty lists, and the refresh() at the end fills them, so
// it must come after both fields are added. The first type and the global choice are preselected
// by number.
CreateAccountScreen::CreateAccountScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("createAccountScreen"));
    page_ = FormPage::fillScreen(this, kitIcon(KitIcon::wallet));

    form_ = new FormController(page_);
    form_->addText(newAccountName, {.label = QStringLiteral("Magaca Account-ka (Tus: EVC-ga Dukaanka)"),
                                    .icon = kitIcon(KitIcon::wallet),
                                    .required = QStringLiteral("Fadlan geli magaca"),
                                    .objectName = QStringLiteral("account-name-field")});
    form_->addChoice(newAccountType,
                     {.label = QStringLiteral("Nooca Account-ka"),
                      .icon = kitIcon(KitIcon::money),
                      .objectName = QStringLiteral("account-type-field")},
                     {}, 0);
    form_->addText(newAccountNumber, {.label = QStringLiteral("Lambarka (Haddii uu jiro)"),
                                      .icon = kitIcon(KitIcon::phone),
                                      .inputHints = Qt::ImhDialableCharactersOnly,
                                      .objectName = QStringLiteral("account-number-field")});
    form_->addText(newAccountBalance,
                   {.label = QStringLiteral("Haraaga Hadda (Initial Balance)"),
                    .icon = kitIcon(KitIcon::money),
                    .hint = QStringLiteral("$ "),
                    .required = QStringLiteral("Geli 0 haddii uu eber yahay"),
                    .rule = [](const QString &text) -> std::optional<QString> {
                        // The same parser reads the balance in submit(), so text accepted here
                        // also gives an amount there.
                        if (!Money::parse(text))
                            return QStringLiteral("Fadlan geli lacag sax ah.");
                        return std::nullopt;
                    },
                    .inputHints = Qt::ImhFormattedNumbersOnly,
                    .objectName = QStringLiteral("account-balance-field")},
                   QStringLiteral("0"));
    form_->addChoice(newAccountBranch,
                     {.label = QStringLiteral("Ku xir Laan (Optional)"),
                      .icon = kitIcon(KitIcon::store),
                      .objectName = QStringLiteral("account-branch-field")},
                     {}, globalChoice);
    form_->setSubmit(QStringLiteral("Abuur Account"), [this] { submit(); });
    // An edit makes it a different account, so the key of an earlier attempt must not go with it.
    // submit() makes a new key when it finds none.
    connect(form_, &FormController::edited, this, [this] { actionKey_.clear(); });
    connect(form_, &FormController::submittingChanged, this, [this] { refresh(); });

    finance_ = watch<FinanceProvider>(this, [this] { refresh(); });
    kit::bindTheme(this, [this] { refresh(); });
    refresh();
}

// Sets the title and choice texts again while the type numbers stay the same: 2 is "Bank" in every
// language, so a selection keeps its meaning.
void CreateAccountScreen::refresh() {
    FormPage::Params titled = page_->params();
    titled.title = appText(this, QStringLiteral("Abuur Account Cusub"));
    page_->setParams(titled);
    QList<AppChoiceField::Choice> types;
    for (qsizetype i = 0; i < newAccountTypes.size(); ++i)
        types.append({static_cast<qint64>(i), appText(this, newAccountTypes.at(i))});
    form_->setChoices(newAccountType, types);
    const AppChoiceField::Choice global{globalChoice, appText(this, QStringLiteral("Account Guud (Global)"))};
    // AuthProvider is read here, not watched, so a change in its branches shows the next time
    // refresh() runs. Without a registry or provider, an empty branch list is passed along with
    // the global choice.
    Registry *registry = Registry::of(this);
    const AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    form_->setChoices(newAccountBranch, branchChoices(auth ? auth->branches() : QList<Branch>(), global));
}

namespace {

// What a new account is made with, read from the form when it is sent.
struct NewAccount {
    QString name;
    QString type;
    // Both optional values stay unset when the user gives none: an empty number field, or the
    // global choice, whose own number is not passed on as a branch.
    std::optional<QString> number;
    std::optional<qint64> branch;
    Money balance;
    QString key;
};

// Gives false without sending when the provider is already gone. True means that createAccount()
// ended without throwing; an exception passes on to the caller. The account comes by value, so the
// coroutine keeps its own copy while it waits.
QCoro::Task<bool> createAccountOnce(QPointer<FinanceProvider> finance, NewAccount account) {
    if (!finance)
        co_return false;
    co_await finance->createAccount(account.name, account.type, account.number, account.branch,
                                    account.balance, account.key);
    co_return true;
}

} // namespace

void CreateAccountScreen::submit() {
    FinanceProvider *finance = finance_;
    if (!finance || !sessionOpenFor(this))
        return;
    NewAccount account;
    account.name = form_->text(newAccountName);
    // Choice 2 gives "Bank". No choice counts as 0, and a number outside the list also falls back
    // to the first type, "Mobile Money".
    account.type = newAccountTypes.value(form_->choice(newAccountType).value_or(0), newAccountTypes.first());
    const QString numberText = form_->text(newAccountNumber);
    if (!numberText.isEmpty())
        account.number = numberText;
    const std::optional<qint64> chosenBranch = form_->choice(newAccountBranch);
    if (chosenBranch && *chosenBranch != globalChoice)
        account.branch = chosenBranch;
    account.balance = Money::parse(form_->text(newAccountBalance)).value_or(Money());
    // The same account sent again after an unknown outcome carries the same key; an edit makes a new one.
    if (actionKey_.isEmpty())
        actionKey_ = workflowId();
    // The account is complete here and is copied into the send function, so later typing cannot
    // alter what is sent. The key stays in actionKey_ after this call, until an edit or a
    // successful save clears it.
    account.key = actionKey_;
    // The holder reads the accounts again after a change it may have applied: the list shows what the
    // service holds, and the line says the outcome is unknown.
    form_->submit([finance = QPointer<FinanceProvider>(finance),
                   account] { return createAccountOnce(finance, account); },
                  {.successText = QStringLiteral("Account-ka waa la abuuray!"),
                   .unknownText = moneyOutcomeUnknownText(),
                   .saved = [this] { actionKey_.clear(); },
                   .prefix = ExceptionPrefix::leading,
                   .failureToast = true});
}

bool CreateAccountScreen::isSubmitting() const { return form_->isSubmitting(); }
