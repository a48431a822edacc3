/*
 * Builds the expense form, keeps the chosen branch, account, category and date in members beside
 * the form controller, and sends one create or update on submit. On first show a new expense of a
 * user who is not the owner gets that user's branch, and the accounts and branches are then read
 * behind a spinner. Changes in the branch and finance holders rebuild the matching choice lists,
 * and picking a branch rebuilds the accounts, since those offered depend on it. submit copies the
 * values into a request that may outlive the screen, so the callbacks reach the screen and the
 * provider through guarded pointers.
 */
#include "pages/finance/create_expense_screen.h"

#include "core/error_text.h"
#include "core/finished_task.h"
#include "core/format.h"
#include "core/localization.h"
#include "core/money.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/expense_provider.h"
#include "data/finance/finance_provider.h"
#include "data/holder_call.h"
#include "pages/finance/expense_support.h"
#include "ui/async/app_loading.h"
#include "ui/async/first_show.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/frames/page_app_bar.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_controllers.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"
#include "ui/theme/app_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtDebug>

#include <exception>
#include <functional>
#include <stdexcept>

namespace {

const QString expenseBranchField = QStringLiteral("branch_id");
const QString categoryField = QStringLiteral("category");
const QString accountField = QStringLiteral("financial_account_id");
const QString amountField = QStringLiteral("amount");
const QString dateField = QStringLiteral("expense_date");
const QString descriptionField = QStringLiteral("description");

// Opens the date picker when the read-only date field is clicked or Enter / Space is pressed in it.
class DateFieldOpener : public QObject {
public:
    // The parent owns the filter, so it goes away together with the field it is created for.
    DateFieldOpener(QObject *parent, std::function<void()> open) : QObject(parent), open_(std::move(open)) {}

protected:
    // Returning true ends the event here, so a click or key that opened the picker does nothing
    // more in the line edit. Other keys, such as Tab, go on to the base class and keep their usual
    // effect.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            open_();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Qt gives the main Return key and the keypad's Enter key different codes, so both are
            // tested.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                open_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> open_;
};

// Made outside the coroutines: GCC 12 miscompiles a braced list there.
QString unexpectedSaveFailure(const QObject *context, std::exception_ptr failure) {
    return appText(context, QStringLiteral("Qalad lama filaan ah: {v0}"),
                   {{QStringLiteral("v0"), failureText(failure, ExceptionPrefix::kept)}});
}

// The save of a form whose holder is gone: nothing sent, nothing to tell.
QCoro::Task<Called<void>> notSent() {
    // The request must yield the same task type as the provider's writes, so even "nothing sent"
    // is returned through a coroutine.
    Called<void> none;
    co_return none;
}

} // namespace

// An edited expense is copied into the members first, because the choice fields below are created
// with those members as their starting values. Work that needs the signed-in user waits for the
// first show at the end.
CreateExpenseScreen::CreateExpenseScreen(std::optional<OperationalExpense> expense, QWidget *parent)
    : QWidget(parent), expense_(std::move(expense)) {
    setObjectName(QStringLiteral("createExpenseScreen"));
    kit::markAsPage(this);
    auth_ = watch<AuthProvider>(this, {});
    branches_ = watch<BranchProvider>(this, [this] { rebuildBranches(); });
    finance_ = watch<FinanceProvider>(this, [this] { rebuildAccounts(); });
    expenses_ = watch<ExpenseProvider>(this, {});

    QString amountText;
    QString descriptionText;
    if (expense_) {
        amountText = expense_->amount.text();
        descriptionText = expense_->description.value_or(QString());
        category_ = expense_->category;
        // A stored day that cannot be read leaves date_ empty, and the date field then starts
        // blank.
        const QDate day = expense_pages::storedDay(expense_->expenseDate);
        if (day.isValid())
            date_ = day;
        branchId_ = expense_->branchId;
        accountId_ = expense_->financialAccountId;
    } else {
        date_ = QDate::currentDate();
    }

    page_ = new FormPage({.icon = kitIcon(KitIcon::receipt)}, this);
    page_->setSourceTitles(expense_ ? QStringLiteral("Beddel Kharashka")
                                    : QStringLiteral("Diiwaangeli Kharash Cusub"));
    form_ = new FormController(page_);
    // The choices start empty and are filled by rebuildBranches; the starting value is passed
    // already so that an edited expense has its branch from the outset.
    AppChoiceField *branch = form_->addChoice(
        expenseBranchField,
        {.label = QStringLiteral("Laanta"), .required = QStringLiteral("Fadlan dooro laan.")}, {}, branchId_);
    // branchId_ must be stored before the rebuild, because rebuildAccounts asks the finance holder
    // for the accounts of branchId_.
    connect(branch, &AppChoiceField::chosen, this, [this](qint64 id) {
        branchId_ = id;
        rebuildAccounts();
    });
    QList<AppChoiceField::Choice> categories;
    // A category's id is its index in expenseCategories(), so 0 is a real choice and -1 means no
    // match. An expense whose category is third in the list gets id 2.
    qint64 chosenCategory = -1;
    for (qsizetype i = 0; i < expense_pages::expenseCategories().size(); ++i) {
        categories.append({i, appText(this, expense_pages::expenseCategories().at(i))});
        if (category_ == expense_pages::expenseCategories().at(i))
            chosenCategory = i;
    }
    // An edited expense may carry a category that is not in the list. It is added under the id
    // 1000, which must stay outside the list's indexes, so that the field can show it instead of
    // appearing unchosen.
    if (category_ && chosenCategory < 0) {
        categories.append({otherCategory, appText(this, *category_)});
        chosenCategory = otherCategory;
    }
    // A chosenCategory of -1 is passed as nullopt, so a new expense starts with no category and
    // the user has to pick one.
    AppChoiceField *category = form_->addChoice(
        categoryField,
        {.label = QStringLiteral("Nooca Kharashka"),
         .icon = expense_pages::categoryIcon(),
         .required = QStringLiteral("Fadlan dooro nooca kharashka.")},
        categories, chosenCategory >= 0 ? std::optional<qint64>(chosenCategory) : std::nullopt);
    connect(category, &AppChoiceField::chosen, this, [this](qint64 id) {
        if (id >= 0 && id < expense_pages::expenseCategories().size())
            category_ = expense_pages::expenseCategories().at(id);
    });
    AppChoiceField *account = form_->addChoice(accountField,
                                               {.label = QStringLiteral("Account-ka Lacagta Laga Bixiyay"),
                                                .icon = kitIcon(KitIcon::wallet),
                                                .required = QStringLiteral("Fadlan dooro Account")},
                                               {}, accountId_);
    connect(account, &AppChoiceField::chosen, this, [this](qint64 id) { accountId_ = id; });
    // The label gets its text and colour in rebuildAccounts, which also decides whether it shows.
    noAccount_ = kit::wrappedLabel(nullptr, "expenseNoAccount");
    form_->addWidget(noAccount_);
    FormController::TextSpec amountSpec;
    amountSpec.label = QStringLiteral("Cadadka Lacagta");
    amountSpec.icon = kitIcon(KitIcon::money);
    amountSpec.required = QStringLiteral("Fadlan geli cadadka lacagta.");
    // Returns the message to show, or nullopt when the text is accepted. Text that does not parse
    // and an amount of 0 or less give the same message. submit relies on this rule when it parses
    // the amount again.
    amountSpec.rule = [](const QString &text) -> std::optional<QString> {
        const std::optional<Money> amount = Money::parse(text);
        if (!amount || *amount <= Money())
            return QStringLiteral("Fadlan geli nambar sax ah oo ka weyn 0.");
        return std::nullopt;
    };
    amountSpec.inputHints = Qt::ImhFormattedNumbersOnly;
    form_->addText(amountField, amountSpec, amountText);
    AppTextField *dateInput =
        form_->addText(dateField, {.label = QStringLiteral("Taariikhda Kharashka"),
                                   .icon = expense_pages::calendarIcon(),
                                   .required = QStringLiteral("Fadlan dooro taariikhda."),
                                   .readOnly = true});
    // The field is read only, so its text comes from setDate, which keeps it in step with date_.
    // Typing could otherwise show a day that is not the one sent.
    dateInput->lineEdit()->installEventFilter(
        new DateFieldOpener(dateInput, [this] { scope_.launch(selectDate()); }));
    form_->addMultiline(descriptionField, {.label = QStringLiteral("Faahfaahin (Ikhtiyaari)")},
                        descriptionText, 3, 1); // one to three lines
    // The form's own submit and the app bar button both go through submit(), so its checks hold
    // for either way in.
    form_->setSubmit(QStringLiteral("Keydi"), [this] { submit(); });
    connect(form_, &FormController::submittingChanged, this, [this] { refresh(); });
    // Hidden until the first show, when the signed-in user is known and the field is revealed to
    // an owner.
    form_->setFieldShown(expenseBranchField, false);
    // setParams replaces the whole set, so the current parameters are read back first; otherwise
    // the label and the required text given above would be lost.
    AppChoiceField::Params branchParams = branch->params();
    branchParams.hint = appText(this, QStringLiteral("Dooro Laanta Kharashka"));
    branchParams.enabled = !expense_; // an edited expense keeps its branch
    branch->setParams(branchParams);

    save_ = kit::named(kit::iconButton(expense_pages::saveIcon(), appText(this, QStringLiteral("Keydi"))),
                       "expenseSave");
    connect(save_, &QToolButton::clicked, this, [this] { submit(); });
    saveSpinner_ = kit::named(new AppLoading(20), "expenseSaving");
    // Both widgets stay in the bar, and refresh shows one of them at a time.
    PageAppBar::Params bar = page_->appBar()->params();
    bar.actions = {save_, saveSpinner_};
    page_->appBar()->setParams(bar);

    initialSpinner_ = kit::named(new AppLoading(36, page_), "expenseInitialLoad");
    // With stretch 1 and centred, the spinner takes the room of the scroll area, which refresh
    // hides during the first read.
    if (auto *pageLayout = qobject_cast<QVBoxLayout *>(page_->layout()))
        pageLayout->addWidget(initialSpinner_, 1, Qt::AlignCenter);
    auto *layout = kit::column(this);
    layout->addWidget(page_);

    // date_ does not change here; the call writes its text into the field, which did not exist
    // when date_ was set.
    setDate(date_);
    // loadingInitial_ starts as true, so this first call hides the form and shows the large
    // spinner.
    refresh();
    // The holders of the frame are known once the page is in it.
    onFirstShow(this, {}, [this] {
        const AuthProvider *auth = auth_;
        // A user who is not the owner does not see the branch field, so the branch of a new
        // expense comes from the account signed in. An edited expense keeps the branch it was
        // stored with.
        if (!expense_ && auth && !auth->currentUser().isOwner())
            branchId_ = auth->currentUser().branchId;
        form_->setFieldShown(expenseBranchField, signedInUser(auth_).isOwner());
        rebuildBranches();
        rebuildAccounts();
        scope_.launch(fetchInitialData());
    });
}

// Derives what is visible from two flags: submitting swaps the save button for its spinner, and
// the first read swaps the form for the large one. It must run after either flag changes.
void CreateExpenseScreen::refresh() {
    const bool saving = form_->isSubmitting();
    save_->setVisible(!saving);
    saveSpinner_->setVisible(saving);
    page_->scrollArea()->setVisible(!loadingInitial_);
    initialSpinner_->setVisible(loadingInitial_);
}

// Both tasks are created before either is awaited, and a QCoro task starts running when it is
// created, so the two reads overlap instead of adding up their waits. finishedTask takes the place
// of a read that is not needed, which lets both awaits stay unconditional.
QCoro::Task<> CreateExpenseScreen::readAccountsAndBranches(FinanceProvider *finance,
                                                           BranchProvider *branches) {
    QCoro::Task<> accounts = finance ? finance->fetchAccounts() : finishedTask();
    const bool needBranches = signedInUser(auth_).isOwner() && branches && branches->branches().isEmpty();
    QCoro::Task<> branchList = needBranches ? branches->fetchBranches() : finishedTask();
    co_await scope_(std::move(accounts));
    co_await scope_(std::move(branchList));
}

// A failed read is only logged, and the form opens with whatever the holders have. The flag is
// cleared on success, on failure and when nobody is signed in, because the form stays hidden and
// submit refuses for as long as it is set.
QCoro::Task<> CreateExpenseScreen::fetchInitialData() {
    AuthProvider *auth = auth_;
    FinanceProvider *finance = finance_;
    BranchProvider *branches = branches_;
    if (auth && auth->isSignedIn()) {
        QCoro::Task<> reading = readAccountsAndBranches(finance, branches);
        const Attempted<void> read = co_await scope_.attempt(std::move(reading));
        if (!read)
            qDebug() << "Error fetching initial data: " << errorTextOf(read.failure);
    }
    loadingInitial_ = false;
    // The choices are rebuilt before refresh reveals the form, so it appears with the lists just
    // read.
    rebuildBranches();
    rebuildAccounts();
    refresh();
}

// Writes the choices and branchId_ together, so the selection survives a new list of branches.
void CreateExpenseScreen::rebuildBranches() {
    AppChoiceField *field = form_ ? form_->choiceField(expenseBranchField) : nullptr;
    if (!field)
        return;
    AppChoiceField::Params params = field->params();
    params.choices = branchChoices(branches_);
    params.value = branchId_;
    field->setParams(params);
}

// Filters the branch's accounts, labels them, drops a selection that no longer fits, and then
// updates the field and the message that replaces it when nothing can be chosen.
void CreateExpenseScreen::rebuildAccounts() {
    if (!form_)
        return;
    const FinanceProvider *finance = finance_;
    // Money moves only through an open account (an edited expense keeps its own).
    QList<FinancialAccount> usable;
    if (finance)
        for (const FinancialAccount &account : finance->getAccountsForBranch(branchId_))
            if (account.isActive || (isEditing() && account.id == accountId_))
                usable.append(account);
    QList<AppChoiceField::Choice> choices;
    // Tells whether the selected account is among the usable ones. For a new expense with account
    // 7 chosen, a switch to a branch with accounts 8 and 9 leaves this false, so accountId_ is
    // reset and the field shows no choice.
    bool offered = false;
    for (const FinancialAccount &account : usable) {
        // The balance is part of the label, so the choices must be made again when the finance
        // holder changes, which its watch does.
        choices.append({account.id, account.accountName + QStringLiteral(" (") +
                                        format::money(account.currentBalance) + QStringLiteral(")")});
        offered = offered || account.id == accountId_;
    }
    // An account the branch does not offer is not kept: the expense would be booked on an account
    // the form no longer shows. (The branch of an edited expense cannot change: it keeps its own.)
    if (accountId_ && !offered && !isEditing())
        accountId_.reset();
    // The new choices go in before the selection, so that the selected id refers to the new list.
    form_->setChoices(accountField, choices);
    form_->setChoice(accountField, accountId_);
    // Either the field or the message is shown, never both.
    form_->setFieldShown(accountField, !usable.isEmpty());
    noAccount_->setVisible(usable.isEmpty());
    kit::styleLabel(noAccount_, kit::colors(this).error, kit::fontOfSize(14),
                    appText(this, QStringLiteral("Fadlan dooro Laan, ama ku dar Account.")));
}

// Sets date_ and the shown text together; nullopt clears both. 5 March 2024 is shown as
// 05/03/2024, while submit sends it as 2024-03-05.
void CreateExpenseScreen::setDate(std::optional<QDate> date) {
    date_ = date;
    if (AppTextField *field = form_->textField(dateField))
        field->controller()->setText(date_ ? date_->toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// The picker offers 1 January 2020 to 1 January 2101 and starts at the current choice, or at today
// when there is none. Closing it without a day leaves the date as it was.
QCoro::Task<> CreateExpenseScreen::selectDate() {
    DatePickerOptions options;
    options.initialDate = date_.value_or(QDate::currentDate());
    options.firstDate = QDate(2020, 1, 1);
    options.lastDate = QDate(2101, 1, 1);
    const std::optional<QDate> picked = co_await scope_(pickDate(this, options));
    if (picked && picked != date_)
        setDate(*picked);
}

// When the screen is in no navigator, no dialog is made and the text is dropped.
void CreateExpenseScreen::showErrorDialog(const QString &text) {
    if (!Navigator::of(this))
        return;
    auto *dialog = kit::named(new DialogFrame({.title = QStringLiteral("Cilad!"),
                                               .cancelLabel = QStringLiteral("OK"),
                                               .routeName = QStringLiteral("expenseError"),
                                               .width = 440,
                                               .critical = true}),
                              "expenseErrorDialog");
    dialog->setDefaultShown(false);
    dialog->cancelButton()->setObjectName(QStringLiteral("expenseErrorOk"));
    dialog->cancelButton()->setDefault(true); // Enter closes the error, as its "OK" does
    auto *message = kit::wrappedLabel(text, dialog, "expenseErrorMessage");
    kit::styleLabel(message, kit::colors(this).onSurface, kit::fontOfSize(16));
    dialog->header()->addWidget(message);
    // The dialog's result is not needed, so the lambda reduces its task to a plain one for launch.
    // It takes the task as a parameter instead of capturing it: parameters live in the coroutine's
    // frame, while captures would die with this temporary lambda at the first suspension.
    scope_.launch([](QCoro::Task<Navigator::Result> shown) -> QCoro::Task<> {
        co_await std::move(shown);
    }(DialogFrame::show(this, dialog)));
}

// Checks the state, the form, the account, the session and the branch in that order, and each
// early return sends nothing. The values are then copied to locals, so later changes in the form
// do not alter the write.
void CreateExpenseScreen::submit() {
    if (loadingInitial_ || form_->isSubmitting() || !form_->validate())
        return;
    // createExpense is given *account further down, so a new expense must not get past this point
    // without one.
    if (!accountId_) {
        showGlobalSnackBar(appText(this, QStringLiteral("Fadlan dooro Account-ka.")), true);
        return;
    }
    AuthProvider *auth = auth_;
    // The guarded pointer turns null if the holder is destroyed, which the request tests when it
    // runs.
    const QPointer<ExpenseProvider> provider = expenses_.get();
    if (!auth || !auth->isSignedIn() || !provider) {
        showErrorDialog(appText(this, QStringLiteral("Cilad Ogolaansho: Fadlan dib u soo gal.")));
        return;
    }
    // createExpense needs *branch, whereas updateExpense takes no branch, so the check applies to
    // new expenses alone.
    if (!expense_ && !branchId_) {
        // The missing branch is wrapped in an exception so that it is worded like an unexpected
        // save failure, with the same sentence in front.
        const std::string noBranch = appText(this, QStringLiteral("Fadlan dooro laan.")).toStdString();
        showErrorDialog(unexpectedSaveFailure(this, std::make_exception_ptr(std::runtime_error(noBranch))));
        return;
    }
    const QString category = category_.value_or(QString());
    const QString descriptionText = form_->text(descriptionField);
    // An empty description is sent as no value, not as empty text.
    const std::optional<QString> description =
        descriptionText.isEmpty() ? std::nullopt : std::optional<QString>(descriptionText);
    const QString day = date_->toString(QStringLiteral("yyyy-MM-dd"));
    // The rule of the amount field has already accepted this text, so the fallback of zero is not
    // expected to be used.
    const Money amount = Money::parse(form_->text(amountField)).value_or(Money());
    const std::optional<OperationalExpense> expense = expense_;
    const std::optional<qint64> branch = branchId_;
    const std::optional<qint64> account = accountId_;
    const QPointer<CreateExpenseScreen> self(this);
    // Typed as the write it returns, so that the form tells its outcome.
    std::function<QCoro::Task<Called<void>>()> request = [=]() -> QCoro::Task<Called<void>> {
        if (!provider)
            return notSent();
        // A new expense passes the account and branch as plain values, both checked above; an
        // update passes the account as an optional.
        return expense ? provider->updateExpense(expense->id, category, amount, day, account, description)
                       : provider->createExpense(*branch, category, amount, day, *account, description);
    };
    // close is off because the saved callback pops the page itself. Both callbacks test self
    // first, since the screen may be gone by the time the save ends.
    form_->submit(std::move(request),
                  {.successText = expense ? QStringLiteral("Kharashka waa la beddelay.")
                                          : QStringLiteral("Kharashka si guul leh ayaa loo diiwaangeliyay."),
                   .close = false,
                   .saved =
                       [self] {
                           if (Navigator *navigator = self ? Navigator::of(self) : nullptr)
                               navigator->pop();
                       },
                   .showFailure =
                       [self](const QString &text) {
                           if (self)
                               self->showErrorDialog(appText(self, text));
                       }});
}
