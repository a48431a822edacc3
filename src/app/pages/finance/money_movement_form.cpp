/*
 * Moves money in two ways: a form, shown on a page of its own, for a transfer or the owner's
 * withdrawal, and dialogs for a deposit or a payment to a supplier. The form redraws itself from
 * the sign-in and finance holders whenever either changes, and a submit checks it, copies the
 * values and hands them to a coroutine that calls the finance holder. A dialog is put together
 * from its parameters, a sender that looks up the holders at the moment of sending, and a heading
 * added afterwards. Both ways send a key that stays the same while an unchanged input is tried
 * again, and both show the same text when the outcome is unknown.
 */
#include "pages/finance/money_movement_form.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/localization.h"
#include "core/money.h"
#include "core/registry.h"
#include "core/workflow_service.h"
#include "data/account/auth_provider.h"
#include "data/finance/finance_provider.h"
#include "data/inventory/supplier_provider.h"
#include "ui/binding/session_open.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/field_column.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_validation.h"
#include "ui/forms/multiline_field.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/async/first_show.h"
#include "ui/forms/form_error.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/pop_guard.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

const QString MoneyMovementForm::unknownOutcomeText = moneyOutcomeUnknownText();

namespace {

const QString movementFrom = QStringLiteral("from");
const QString movementTo = QStringLiteral("to");
const QString movementAmount = QStringLiteral("amount");
const QString movementNote = QStringLiteral("note");
const QDate movementFirstDay(2020, 1, 1);
// Shown above the form for a withdrawal alone; kept here as source text and put through appText()
// on each refresh.
const QString kFinanceWithdrawalNotice =
    QStringLiteral("Fadlan dooro account-ka aad lacagta kala baxayso (Biil ama Isticmaal gaar ah).");

const KeptIcon movementLockIcon{
    R"(<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V7a4 4 0 0 1 8 0v4"/>)"};

QString movementMoney(Money amount) { return QStringLiteral("$") + amount.text(); }

// The amount typed, when it reads as a number above zero.
std::optional<Money> movementAmountOf(const QString &text) {
    // Zero and negative amounts end as nullopt just as unreadable text does, so the field's rule
    // and submit() share one test: "0" fails like "abc", and spaces around a number do no harm.
    const std::optional<Money> amount = Money::parse(text.trimmed());
    if (!amount || *amount <= Money())
        return std::nullopt;
    return amount;
}

// Looks an id up in the list the holder has now. No holder or no choice counts as not held, so
// refresh() can clear a stale choice without separate null checks.
bool movementHeldAccount(const FinanceProvider *finance, std::optional<qint64> id) {
    if (!finance || !id)
        return false;
    const QList<FinancialAccount> &accounts = finance->accounts();
    return std::any_of(accounts.begin(), accounts.end(),
                       [&id](const FinancialAccount &account) { return account.id == *id; });
}

// A transfer between two accounts, or the owner's withdrawal from the source.
QCoro::Task<bool> moveMoney(QPointer<FinanceProvider> finance, bool transfer, Money amount, QString note,
                            qint64 source, qint64 target, QString key) {
    // The parameters are taken by value because the coroutine can outlive the caller's variables.
    // The holder is a QPointer for the same reason: if it is gone before the start, nothing is
    // sent and the answer is false.
    if (!finance)
        co_return false;
    // Neither call's result is looked at: an exception passes through to whoever awaits this task,
    // so true is reached only when the call came back without one.
    if (transfer)
        co_await finance->transferMoney(source, target, note, amount, key);
    else
        co_await finance->withdrawMoney(source, note, amount, key);
    co_return true;
}

} // namespace

QIcon moneyMovementIcon(MoneyMovement movement) {
    return outlineIcon(movement == MoneyMovement::transfer
                           ? R"(<path d="M7 4 3 8l4 4M3 8h14M17 20l4-4-4-4M21 16H7"/>)"
                           : R"(<path d="M7 17 17 7M9 7h8v8"/>)");
}

// Builds the widgets once; later changes show, hide or fill them. The order counts: refresh() uses
// the form, the notices and the error label without null checks, so all of them must exist before
// the first call and before the watches that trigger it.
MoneyMovementForm::MoneyMovementForm(MoneyMovement movement, QWidget *parent)
    : QWidget(parent), movement_(movement) {
    setObjectName(QStringLiteral("moneyMovementForm"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = kit::column(this, 16);

    // The lock and the form box are siblings in one column, and refresh() shows exactly one of the
    // two, depending on isAllowed().
    locked_ = kit::named(new BusinessEmptyState({}, this), "money-owner-only");
    layout->addWidget(locked_);

    formBox_ = new QWidget(this);
    auto *column = kit::column(formBox_, 16);
    layout->addWidget(formBox_);
    notice_ = kit::named(new FormNotice({}, formBox_), "money-notice");
    column->addWidget(notice_);
    fieldsBox_ = new QWidget(formBox_);
    kit::column(fieldsBox_, 16);
    column->addWidget(fieldsBox_);
    error_ = kit::wrappedLabel(formBox_, "money-error");
    column->addWidget(error_);
    submit_ = kit::named(new AppButton({}, formBox_), "money-submit");
    column->addWidget(submit_);

    showSubmitOn(submit_);
    form_ = new FormController(this);
    checks_ = new FormValidation(this);
    const QString fromLabel = movement_ == MoneyMovement::transfer ? QStringLiteral("Ka wareeji")
                                                                   : QStringLiteral("Account-ka laga jarayo");
    // The choices start empty because the accounts may not have been read yet; refresh() fills
    // them. Nothing is chosen beforehand, so the user has to name the account the money leaves.
    form_->addChoice(movementFrom,
                     {.label = fromLabel,
                      .icon = kitIcon(KitIcon::wallet),
                      .required = QStringLiteral("Dooro account"),
                      .objectName = QStringLiteral("money-from")},
                     {}, std::nullopt);
    if (movement_ == MoneyMovement::transfer) {
        AppChoiceField *to = form_->addChoice(movementTo,
                                              {.label = QStringLiteral("Ku wareeji"),
                                               .icon = kitIcon(KitIcon::wallet),
                                               .required = QStringLiteral("Dooro account"),
                                               .objectName = QStringLiteral("money-to")},
                                              {}, std::nullopt);
        // Two different accounts: checked once both are chosen, shown under the target.
        checks_->add(
            to,
            [this]() -> QString {
                // A missing choice passes here, as the field's own required text covers it. Source
                // 7 with target 7 gives the message; source 7 with no target, or with target 8,
                // gives an empty string.
                const std::optional<qint64> source = form_->choice(movementFrom);
                const std::optional<qint64> target = form_->choice(movementTo);
                if (source && target && *source == *target)
                    return QStringLiteral("Lama isugu wareejin karo account isku mid ah.");
                return {};
            },
            [this](const QString &message) {
                // A pass hands over an empty map, as the edited handler below does, so that an
                // earlier mismatch does not stay under the target.
                QMap<QString, QString> errors;
                if (!message.isEmpty())
                    errors.insert(movementTo, message);
                form_->setFieldErrors(errors);
            });
    }
    // The spinner and the empty state sit among the fields, between the account choices and the
    // amount, so they appear where the missing accounts would be chosen.
    accountsLoading_ = kit::named(new AppLoading(20, this), "money-accounts-loading");
    form_->addWidget(accountsLoading_);
    noAccounts_ = kit::named(new BusinessEmptyState({}, this), "money-no-accounts");
    form_->addWidget(noAccounts_);
    AppTextField *amount =
        form_->addText(movementAmount, {.label = QStringLiteral("Lacagta (USD)"),
                                        .icon = kitIcon(KitIcon::money),
                                        .rule = [](const QString &text) -> std::optional<QString> {
                                            // The rule reads the text with the same function as
                                            // submit(), so an amount that passes here is the
                                            // amount that is sent.
                                            if (!movementAmountOf(text))
                                                return QStringLiteral("Fadlan geli lacag sax ah.");
                                            return std::nullopt;
                                        },
                                        .inputHints = Qt::ImhFormattedNumbersOnly,
                                        .prefix = QStringLiteral("$ "),
                                        .objectName = QStringLiteral("money-amount")});
    form_->addMultiline(
        movementNote,
        {.label = QStringLiteral("Faahfaahin (ikhtiyaari)"), .objectName = QStringLiteral("money-note")}, {},
        3, 1);
    form_->setSubmit(QStringLiteral("Xaqiiji"), [this] { submit(); });
    form_->setBusy(false); // the fields are locked while a movement is sent
    // A change of what is sent is a new movement, with a key of its own.
    connect(form_, &FormController::edited, this, [this](const QString &field) {
        actionKey_.clear();
        // The mismatch is shown under the target but depends on both choices, so a change of the
        // source has to take it away too.
        if (field == movementFrom || field == movementTo)
            form_->setFieldErrors(QMap<QString, QString>());
    });
    setFocusProxy(amount->lineEdit());

    // One callback serves a changed sign-in, changed accounts and a changed theme alike, so
    // refresh() must stay repeatable at any moment, also while the user is typing.
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    finance_ = watch<FinanceProvider>(this, [this] { refresh(); });
    kit::bindTheme(this, [this] { refresh(); });
    refresh();
    // The accounts are asked for when the form first shows, so a form that is built and never
    // shown reads nothing.
    onFirstShow(this, [this] { scope_.launch(loadAccounts()); });
}

// Gives the source text, not the translated one; MoneyMovementScreen passes it through appText()
// whenever it redraws its title.
QString MoneyMovementForm::title() const {
    return movement_ == MoneyMovement::transfer ? QStringLiteral("Wareeji lacag")
                                                : QStringLiteral("La-bixid maamule");
}

AppChoiceField *MoneyMovementForm::sourceField() const { return form_->choiceField(movementFrom); }
AppChoiceField *MoneyMovementForm::targetField() const { return form_->choiceField(movementTo); }
AppTextField *MoneyMovementForm::amountField() const { return form_->textField(movementAmount); }
AppMultilineField *MoneyMovementForm::noteField() const { return form_->multilineField(movementNote); }

// The owner rule binds the withdrawal alone; a transfer passes whoever is signed in. refresh()
// uses the answer to choose what is visible, and submit() asks again before sending.
bool MoneyMovementForm::isAllowed() const {
    return movement_ != MoneyMovement::withdrawal || signedInUser(auth_).isOwner();
}

// Used by the first show and by the empty state's retry button. It does nothing without a holder
// or an open session, and it hands nothing back: the accounts are taken from the holder by
// refresh(), which the finance watch calls.
QCoro::Task<> MoneyMovementForm::loadAccounts() {
    FinanceProvider *finance = finance_;
    if (!finance || !sessionOpenFor(this))
        co_return;
    co_await scope_(finance->fetchAccounts());
}

void MoneyMovementForm::setFields(const QList<QWidget *> &fields) { placeFieldsInColumn(fieldsBox_, fields); }

void MoneyMovementForm::setSaving(bool saving) {
    ButtonFormHost::setSaving(saving);
    refresh();
}

// The text is kept as it came and translated in refresh(), so a later redraw can translate it
// again.
void MoneyMovementForm::setErrorText(const QString &text) {
    errorText_ = text;
    refresh();
}

// Brings the widgets in line with the sign-in, the held accounts, the error text and the theme. It
// also drops choices whose account is gone, and submit() relies on that effect, so this is more
// than drawing.
void MoneyMovementForm::refresh() {
    const bool allowed = isAllowed();
    locked_->setVisible(!allowed);
    formBox_->setVisible(allowed);
    if (!allowed)
        locked_->setParams({.title = appText(this, QStringLiteral("Kaliya milkiilaha ayaa heli kara")),
                            .icon = movementLockIcon()});

    notice_->setVisible(movement_ == MoneyMovement::withdrawal);
    notice_->setParams({.message = appText(this, kFinanceWithdrawalNotice), .icon = kitIcon(KitIcon::info)});

    const FinanceProvider *finance = finance_;
    const QList<FinancialAccount> accounts = finance ? finance->accounts() : QList<FinancialAccount>();
    QList<AppChoiceField::Choice> sources;
    QList<AppChoiceField::Choice> targets;
    for (const FinancialAccount &account : accounts) {
        if (!account.isActive)
            continue; // money moves only through an open account
        const Money balance = account.currentBalance;
        // The source shows what can be spent, the target only its name: an account called Cash
        // whose balance text is 120.00 is offered as "Cash ($120.00)" to take from and as "Cash"
        // to send to.
        sources.append({account.id, account.accountName + QStringLiteral(" ($") + balance.text() + u')'});
        targets.append({account.id, account.accountName});
    }
    form_->setChoices(movementFrom, sources);
    // A choice stands only while its account is held: a reload that drops it leaves none.
    if (!movementHeldAccount(finance, form_->choice(movementFrom)))
        form_->setChoice(movementFrom, std::nullopt);
    if (movement_ == MoneyMovement::transfer) {
        form_->setChoices(movementTo, targets);
        if (!movementHeldAccount(finance, form_->choice(movementTo)))
            form_->setChoice(movementTo, std::nullopt);
    }
    // At most one of the two notices shows. No accounts during a read gives the spinner, no
    // accounts otherwise gives the empty state, and with one account held both stay hidden, so a
    // reload does not disturb a form already in use.
    const bool noAccounts = accounts.isEmpty();
    const bool loading = finance && finance->isLoading();
    accountsLoading_->setVisible(noAccounts && loading);
    noAccounts_->setVisible(noAccounts && !loading);
    // The empty state doubles as the display of a failed read: the holder's error becomes its
    // message, and its button starts loadAccounts() again.
    const std::optional<QString> failure = finance ? finance->errorMessage() : std::nullopt;
    noAccounts_->setParams({.title = appText(this, QStringLiteral("Koonto lama helin")),
                            .message = failure ? appErrorText(this, *failure) : QString(),
                            .icon = kitIcon(KitIcon::wallet),
                            .actionLabel = appText(this, QStringLiteral("Isku day mar kale")),
                            .onAction = [this] { scope_.launch(loadAccounts()); }});

    const QString error = errorText_.isEmpty() ? QString() : appText(this, errorText_);
    kit::showFormError(error_, error, kit::fontOfSize(13), this);
}

// Sends one movement. A second press while one is being saved is ignored; otherwise the steps are
// to drop stale choices, run the checks, copy the values, settle the key and send. Each step
// relies on the one before it.
void MoneyMovementForm::submit() {
    if (isSaving())
        return;
    // A choice whose account is no longer held is dropped first, so that its check stops the send.
    refresh();
    // Every check runs, so that each shows its message.
    const bool fieldsPass = form_->validate();
    const bool choicesPass = checks_->validate();
    FinanceProvider *finance = finance_;
    // The session and the owner rule are asked again here because they can change after the form
    // was last drawn. When this test fails nothing is sent and no key is made.
    if (!fieldsPass || !choicesPass || !sessionOpenFor(this) || !isAllowed() || !finance)
        return;
    // What is sent is read now: nothing typed or chosen later changes it.
    const Money amount = movementAmountOf(form_->text(movementAmount)).value_or(Money());
    const QString note = form_->text(movementNote);
    const qint64 source = form_->choice(movementFrom).value_or(0);
    // A withdrawal has no target field. The value passed for it has no effect, since moveMoney()
    // does not hand the target on in that case.
    const qint64 target = form_->choice(movementTo).value_or(0);
    // A key left from an earlier attempt is used again. Send 10, lose the answer and press again:
    // the key is the same. Change the amount to 12 and the edited handler has emptied it, so a new
    // one is made; a saved movement empties it too.
    if (actionKey_.isEmpty())
        actionKey_ = workflowId();
    const bool transfer = movement_ == MoneyMovement::transfer;
    // The task captures copies, the key included. Clearing actionKey_ later therefore cannot
    // change the call already under way, and the QPointer notices a holder that has gone.
    form_->submit(
        [finance = QPointer<FinanceProvider>(finance), transfer, amount, note, source, target,
         key = actionKey_] { return moveMoney(finance, transfer, amount, note, source, target, key); },
        {.successText = transfer ? QStringLiteral("Lacagta waa la wareejiyay!")
                                 : QStringLiteral("Lacagta waa la diiwaangeliyay!"),
         .unknownText = unknownOutcomeText,
         .saved = [this] { actionKey_.clear(); },
         .prefix = ExceptionPrefix::leading});
}

namespace {

// The key of a movement sent from a dialog: the same input sent again (after an unknown outcome)
// carries the same key, so the service applies it once; any change is a new movement.
struct DialogKey {
    QString key;
    // The joined input of the last send; it belongs to the key beside it, and the two are replaced
    // together when the input changes.
    QString input;
    QString of(const AccountPayment &payment, const QDateTime &date) {
        // The separator keeps neighbouring values apart: amount "1" with account 23 and amount
        // "12" with account 3 would both join to "123" without it. The amount is compared as
        // trimmed text, so "10" and "10.0" count as different input and get different keys.
        const QString now = QStringList{payment.amountText.trimmed(), QString::number(payment.accountId),
                                        payment.note, date.toString(Qt::ISODate)}
                                .join(u'\x1f');
        if (key.isEmpty() || now != input)
            key = workflowId();
        input = now;
        return key;
    }
};

// What one send needs, copied so that the coroutine does not depend on the dialog. The movement
// decides which id counts: a deposit uses accountId, a supplier payment uses supplierId and takes
// its account from the AccountPayment instead. The holders are QPointers because they can go away
// first.
struct DialogSend {
    MoneyMovement movement;
    QPointer<FinanceProvider> finance;
    QPointer<SupplierProvider> suppliers;
    qint64 accountId = 0;  // the deposit's account
    qint64 supplierId = 0; // the supplier paid
    // The same for each send of one dialog. A fresh time per attempt would alter the date, and
    // with it the key, on every retry.
    QDateTime openedAt;
    std::shared_ptr<DialogKey> key;
};

// Sends a deposit or a supplier payment of the dialog; a refusal or a failure keeps the dialog open
// with its line, an unknown outcome reads the accounts (and the supplier) again and says so.
QCoro::Task<AccountPaymentEnd> sendFromDialog(DialogSend sent, AccountPayment payment) {
    const Money amount = payment.amount.value_or(Money());
    // A picked day at midnight, else the moment the dialog opened (to the second).
    const QDateTime date =
        payment.dayPicked && payment.date ? QDateTime(*payment.date, QTime(0, 0)) : sent.openedAt;
    const QString key = sent.key->of(payment, date);
    // The handlers below only fill these two, and the reload comes after the try block, because
    // C++ does not allow co_await inside a catch handler.
    QString failure;
    bool unknown = false;
    try {
        if (sent.movement == MoneyMovement::deposit) {
            FinanceProvider *finance = sent.finance;
            if (!finance)
                co_return AccountPaymentEnd::closed();
            // A deposit reports trouble by throwing, while makePayment() also answers with a
            // WriteOutcome. Both are reduced to `unknown` and `failure`, so the ending below is
            // shared.
            co_await finance->deposit(sent.accountId, amount, payment.note, date, key);
            showGlobalSnackBar(QStringLiteral("Lacagta si guul leh ayaa loo shubay."));
            co_return AccountPaymentEnd::moved();
        }
        SupplierProvider *suppliers = sent.suppliers;
        if (!suppliers)
            co_return AccountPaymentEnd::closed();
        SupplierPaymentRequest paid{.supplierId = sent.supplierId,
                                    .amount = amount,
                                    .date = date.date(),
                                    .accountId = payment.accountId,
                                    .note = payment.note};
        QCoro::Task<WriteOutcome> paying = suppliers->makePayment(std::move(paid), key);
        const WriteOutcome paidOut = co_await std::move(paying);
        if (paidOut.isSaved()) {
            showGlobalSnackBar(QStringLiteral("Guul: Lacagta waa la bixiyay!"));
            co_return AccountPaymentEnd::moved();
        }
        unknown = paidOut.kind == WriteOutcome::Kind::unknown;
        failure = paidOut.text;
    } catch (const AuthException &error) {
        // Handlers are tried in order, so this one must stay above std::exception: only here is it
        // known that the outcome may be unknown.
        unknown = error.outcomeUnknown;
        failure = failureText(error, ExceptionPrefix::leading);
    } catch (const ApiRequestCancelled &) {
        // A cancelled request ends the dialog without an error line, unlike the other exceptions
        // here.
        co_return AccountPaymentEnd::closed();
    } catch (const std::exception &error) {
        failure = failureText(error, ExceptionPrefix::leading);
    }
    if (unknown) {
        // The accounts may have changed whatever the answer: they are read again.
        if (FinanceProvider *finance = sent.finance)
            co_await finance->fetchAccounts();
        // Returned after the reload has been awaited, so the message appears once the balances
        // have been asked for again.
        co_return AccountPaymentEnd::failed(MoneyMovementForm::unknownOutcomeText);
    }
    co_return AccountPaymentEnd::failed(failure.isEmpty() ? QStringLiteral("Cilad ayaa dhacday") : failure);
}

// What a dialog of a mode moves, fixed when it opens.
struct DialogMode {
    // The movement and the optional have to match, an account for a deposit and a supplier for a
    // payment; openDialog() turns away a request where the needed one is missing.
    MoneyMovement movement = MoneyMovement::deposit;
    std::optional<FinancialAccount> account; // the deposit's
    std::optional<Supplier> supplier;        // the supplier paid
};

// Knows two movements: whatever is not a deposit gets the supplier payment's title and route, so a
// further movement would need its own branch here.
AccountPaymentDialog::Params dialogParams(MoneyMovement movement) {
    AccountPaymentDialog::Params params;
    params.title =
        movement == MoneyMovement::deposit ? QStringLiteral("Dhig lacag") : QStringLiteral("Bixi Deyn");
    params.amountLabel = QStringLiteral("Lacagta (USD)");
    params.accountLabel = QStringLiteral("Account-ka laga jarayo");
    params.noAccountsText = QStringLiteral("Koonto lama helin");
    params.confirmText = QStringLiteral("Xaqiiji");
    params.cancelText = QStringLiteral("Jooji");
    params.noteLabel = QStringLiteral("Faahfaahin (ikhtiyaari)");
    params.dateLabel = QStringLiteral("Taariikhda");
    params.dateFormat = QStringLiteral("yyyy-MM-dd");
    params.date = QDate::currentDate();
    params.firstDate = movementFirstDay;
    // Today is both the day first offered and the last one allowed, so no future day can be
    // picked. It is read when the dialog is made: one left open past midnight keeps the day it was
    // opened on.
    params.lastDate = QDate::currentDate();
    // A deposit goes into the account whose dialog was opened, so there is nothing to choose; a
    // supplier payment has to name the account that pays.
    params.chooseAccount = movement == MoneyMovement::supplier;
    params.allBranches = true;
    params.checks = AccountPaymentDialog::Checks::fields;
    params.dismissible = false;
    params.routeName = movement == MoneyMovement::deposit ? QStringLiteral("MoneyMovement.deposit")
                                                          : QStringLiteral("MoneyMovement.supplier");
    return params;
}

// The sender of a dialog: the holders and the session are those of the dialog's frame when it sends.
AccountPaymentDialog::Sender dialogSender(std::shared_ptr<QPointer<AccountPaymentDialog>> dialog,
                                          DialogMode mode) {
    const QDateTime now = QDateTime::currentDateTime();
    // Cuts the time to whole seconds: 10:15:42.873 less its 873 ms is 10:15:42.000. The time sent
    // is then the same one the key's input holds, which is written without milliseconds.
    const QDateTime openedAt = now.addMSecs(-now.time().msec());
    // Made once per dialog and outside the sender, so that repeated sends share it; made inside,
    // each retry would look like a new movement.
    auto key = std::make_shared<DialogKey>();
    return [dialog, mode, openedAt, key](AccountPayment payment) {
        // The inner pointer is null once the dialog has been deleted; then there is no registry
        // and the send ends without reaching a holder.
        Registry *registry = *dialog ? Registry::of(dialog->data()) : nullptr;
        const AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
        // Asked at each send, whatever the dialog showed when it opened: both movements need a
        // signed-in user, and a deposit also needs the owner.
        if (!auth || !auth->isSignedIn() ||
            (mode.movement == MoneyMovement::deposit && !signedInUser(auth).isOwner()))
            return AccountPaymentDialog::ended();
        DialogSend sent;
        sent.movement = mode.movement;
        sent.finance = registry->read<FinanceProvider>();
        if (mode.movement == MoneyMovement::supplier)
            sent.suppliers = registry->read<SupplierProvider>();
        sent.accountId = mode.account ? mode.account->id : 0;
        sent.supplierId = mode.supplier ? mode.supplier->id : 0;
        sent.openedAt = openedAt;
        sent.key = key;
        return sendFromDialog(std::move(sent), std::move(payment));
    };
}

// The heading (the account's or the supplier's name), the supplier's debt, and for a deposit by
// anybody but the owner the lock in place of the form; the accounts are read once it shows.
void decorateDialog(AccountPaymentDialog *dialog, const DialogMode &mode) {
    QLabel *name = kit::plainLabel(mode.account    ? mode.account->accountName
                                   : mode.supplier ? mode.supplier->name
                                                   : QString(),
                                   dialog);
    name->setObjectName(QStringLiteral("money-heading"));
    name->setWordWrap(true);
    dialog->header()->addWidget(name);
    kit::bindTheme(name,
                   [name] { kit::styleLabel(name, kit::colors(name).onSurface, kit::fontOfSize(18, 700)); });
    if (mode.supplier) {
        // The debt the supplier holder last read, once it holds this supplier.
        auto *debt = kit::named(new BusinessSummary({}, dialog), "money-debt");
        dialog->header()->addWidget(debt);
        const Supplier supplier = *mode.supplier;
        // The watch is shared because `show` has to read it, yet watch() needs `show` before it
        // can return one. The closure takes the empty holder first, and the assignment below fills
        // it.
        auto holder = std::make_shared<Watched<SupplierProvider>>();
        const auto show = [debt, holder, supplier] {
            // Starts from the balance passed in at opening and gives way to the holder's figure
            // for the same id. Opened at 50 with the holder at 30, it shows 30 with the warning;
            // at 0 the warning is gone.
            Money shown = supplier.currentBalance;
            if (const SupplierProvider *suppliers = *holder)
                for (const Supplier &held : suppliers->suppliers())
                    if (held.id == supplier.id)
                        shown = held.currentBalance;
            debt->setParams({.label = appText(debt, QStringLiteral("Deynta hadda")),
                             .value = movementMoney(shown),
                             .warning = shown > Money()});
        };
        *holder = watch<SupplierProvider>(debt, show);
        kit::bindTheme(debt, show);
    }
    const QPointer<AccountPaymentDialog> shown(dialog);
    // This function runs while the dialog is still being made, before openDialog() passes it to
    // DialogFrame::show(). The zero timer puts the look-up of the registry off until the event
    // loop runs, and with the dialog as its context it does not fire once the dialog is deleted.
    QTimer::singleShot(0, dialog, [shown, name, mode] {
        Registry *registry = shown ? Registry::of(shown) : nullptr;
        AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
        if (!auth || !auth->isSignedIn())
            return;
        if (mode.movement == MoneyMovement::deposit && !signedInUser(auth).isOwner()) {
            auto *locked = kit::named(new BusinessEmptyState({}, shown), "money-owner-only");
            shown->header()->addWidget(locked);
            kit::bindTheme(locked, [locked] {
                locked->setParams(
                    {.title = appText(locked, QStringLiteral("Kaliya milkiilaha ayaa heli kara")),
                     .icon = movementLockIcon()});
            });
            name->hide();
            // The fields are hidden, not removed. The lock is display alone; the sender makes its
            // own owner check, and the two must follow the same rule.
            for (const QString &field : shown->form()->fieldNames())
                shown->form()->setFieldShown(field, false);
            if (shown->dateButton())
                shown->dateButton()->hide();
            shown->setDefaultShown(false);
            return;
        }
        // The balances offered are the current ones.
        if (FinanceProvider *finance = registry->read<FinanceProvider>())
            (void)finance->fetchAccounts(); // the holder's own work; nothing of the dialog
    });
}

AccountPaymentDialog *makeDialog(DialogMode mode) {
    // The dialog's constructor wants the sender, and the sender wants the dialog. An empty shared
    // pointer goes into the sender first and is filled once the dialog exists, before anything can
    // be sent.
    auto dialog = std::make_shared<QPointer<AccountPaymentDialog>>();
    auto *made = new AccountPaymentDialog(dialogParams(mode.movement), dialogSender(dialog, mode));
    *dialog = made;
    decorateDialog(made, mode);
    return made;
}

} // namespace

// The shared pointer has to exist before the base class is built, because the sender is one of the
// base's arguments; delegating to the private constructor creates it in time.
MakePaymentDialog::MakePaymentDialog(Supplier supplier, QWidget *parent)
    : MakePaymentDialog(std::make_shared<QPointer<AccountPaymentDialog>>(), std::move(supplier), parent) {}

MakePaymentDialog::MakePaymentDialog(std::shared_ptr<QPointer<AccountPaymentDialog>> self, Supplier supplier,
                                     QWidget *parent)
    : AccountPaymentDialog(dialogParams(MoneyMovement::supplier),
                           dialogSender(self, {MoneyMovement::supplier, std::nullopt, supplier}), parent) {
    *self = this;
    setObjectName(QStringLiteral("makePaymentDialog"));
    // The supplier may be moved away only here: the initialiser list above has already copied it
    // into the sender.
    decorateDialog(this, {MoneyMovement::supplier, std::nullopt, std::move(supplier)});
}

// Opens the dialog over `from` and waits until it ends. The answer is true only for a true result;
// a refused request and a dialog closed without a result both give false.
QCoro::Task<bool> MoneyMovementForm::openDialog(QWidget *from, MoneyMovement movement,
                                                std::optional<FinancialAccount> account,
                                                std::optional<Supplier> supplier) {
    // Needs a navigator to show in and the account or supplier that fits the movement. Transfer
    // and withdrawal are turned away, as MoneyMovementForm itself handles them.
    if (!from || !Navigator::of(from) || (movement == MoneyMovement::deposit && !account) ||
        (movement == MoneyMovement::supplier && !supplier) ||
        (movement != MoneyMovement::deposit && movement != MoneyMovement::supplier))
        co_return false;
    AccountPaymentDialog *dialog = movement == MoneyMovement::supplier
                                       ? new MakePaymentDialog(*supplier)
                                       : makeDialog({movement, std::move(account), std::nullopt});
    const Navigator::Result result = co_await DialogFrame::show(from, dialog);
    co_return result && result->toBool();
}

MoneyMovementScreen::MoneyMovementScreen(MoneyMovement movement, QWidget *parent) : QWidget(parent) {
    setObjectName(movement == MoneyMovement::transfer ? QStringLiteral("transferMoneyScreen")
                                                      : QStringLiteral("ownerWithdrawalScreen"));
    kit::markAsPage(this);
    auto *layout = kit::column(this, 0);
    auto *appBar = new PageAppBar({}, this);
    layout->addWidget(appBar);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget() hands it to the scroll area, which then owns it;
    // its layout is filled before that call.
    auto *content = new QWidget;
    auto *column = kit::column(content, 16, {16, 16, 16, 16});
    // Has to exist before the pop guard and the theme binding below, which both read form_; the
    // section receives it as its child.
    form_ = new MoneyMovementForm(movement);
    // Back leaves the page alone while a movement is being sent.
    guardPopWhile(this, [this] { return form_->isSubmitting(); });
    auto *section =
        new FormSection({.title = QString(), .icon = moneyMovementIcon(movement), .child = form_}, content);
    column->addWidget(section);
    column->addWidget(new BelvantorFooter(content));
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    kit::bindTheme(this, [this, appBar, section, movement] {
        const QString title = appText(this, form_->title());
        appBar->setParams({.title = title});
        // Starts from the section's present parameters so that its child, the form, is carried
        // over; only the title and the icon are replaced.
        FormSection::Params params = section->params();
        params.title = title;
        params.icon = moneyMovementIcon(movement);
        section->setParams(params);
    });
}
