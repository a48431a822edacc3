/*
 * Shows a payment form, checks the input and hands it to the caller's Sender, whose answer decides
 * whether the dialog closes. The constructor adds the fields the Params ask for, and refresh()
 * then keeps them in step with the finance holder, the busy state and the theme. confirm() gathers
 * and checks the input by the chosen Checks mode and launches send(), which awaits the Sender and
 * closes the dialog or shows the refusal. Awaits go through scope_, so a closed dialog is not
 * touched when they resume.
 */
#include "ui/dialogs/account_payment_dialog.h"

#include "core/format.h"
#include "core/localization.h"
#include "data/finance/finance_provider.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/multiline_field.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {
// The keys under which fields are added to the form and looked up again. send() also uses the
// amount's key to place a refusal on that field.
const QString amountName = QStringLiteral("amount");
const QString accountName = QStringLiteral("account");
const QString noteName = QStringLiteral("note");
const QString categoryName = QStringLiteral("category");

// The amount typed, when it reads as a number above zero.
std::optional<Money> positiveAmount(const QString &text) {
    const std::optional<Money> amount = Money::parse(text.trimmed());
    if (!amount || *amount <= Money())
        return std::nullopt;
    return amount;
}

DialogFrame::Params frameOf(const AccountPaymentDialog::Params &params) {
    DialogFrame::Params frame;
    frame.title = params.title;
    frame.cancelLabel = params.cancelText;
    frame.dismissible = params.dismissible;
    frame.routeName = params.routeName;
    return frame;
}
} // namespace

// The base is built first, so frameOf() reads `params` before it is moved into params_. date_
// reads params_, not the emptied argument, and so must stay declared after params_.
AccountPaymentDialog::AccountPaymentDialog(Params params, Sender send, QWidget *parent)
    : DialogFrame(frameOf(params), parent), params_(std::move(params)), send_(std::move(send)),
      date_(params_.date) {
    setObjectName(QStringLiteral("accountPaymentDialog"));

    // The form: the amount, the account (or the notice that there is none), the day, the note.
    const bool fieldChecks = params_.checks == Checks::fields;
    // Only in this mode does confirm() call validate(), so only here do the fields get rules of
    // their own.
    form_ = new FormController(this);
    if (!params_.amountLabel.isEmpty()) {
        FormController::TextSpec amount{.label = params_.amountLabel,
                                        .icon = kitIcon(KitIcon::money),
                                        .inputHints = Qt::ImhFormattedNumbersOnly,
                                        .prefix = QStringLiteral("$ ")};
        if (fieldChecks)
            amount.rule = [](const QString &text) -> std::optional<QString> {
                if (!positiveAmount(text))
                    return QStringLiteral("Fadlan geli lacag sax ah.");
                return std::nullopt;
            };
        form_->addText(amountName, amount);
    }
    if (!params_.categoryLabel.isEmpty())
        form_->addChoice(categoryName, {.label = params_.categoryLabel, .icon = kitIcon(KitIcon::money)},
                         params_.categories, params_.category);
    // Starts without choices; refresh() fills them in from the finance holder.
    if (params_.chooseAccount)
        form_->addChoice(accountName,
                         {.label = params_.accountLabel,
                          .icon = kitIcon(KitIcon::wallet),
                          .required = fieldChecks ? QStringLiteral("Dooro account") : QString()},
                         {}, std::nullopt);
    // Created even when no account is asked for, because refresh() uses it without a null check;
    // refresh() also decides whether it shows.
    noAccounts_ = kit::plainLabel(this);
    noAccounts_->setObjectName(QStringLiteral("payment-no-accounts"));
    noAccounts_->setWordWrap(true);
    form_->addWidget(noAccounts_);
    // With dateText the button can exist before any day is set. Without it, both a starting date
    // and a label are needed, so the text built in refresh() has a day to print.
    if (params_.dateText || (date_ && !params_.dateLabel.isEmpty())) {
        dateButton_ = new QPushButton(this);
        dateButton_->setObjectName(QStringLiteral("payment-date"));
        dateButton_->setCursor(Qt::PointingHandCursor);
        dateButton_->setMinimumHeight(48);
        connect(dateButton_, &QPushButton::clicked, this, [this] { scope_.launch(pickDate()); });
        form_->addWidget(dateButton_);
    }
    if (!params_.noteLabel.isEmpty())
        form_->addMultiline(noteName, {.label = params_.noteLabel}, {}, 3, 1); // one to three lines
    form_->setSubmit(params_.confirmText, [this] { confirm(); });
    // Typing starts in the amount when the dialog opens.
    if (AppTextField *amount = amountField())
        setFocusProxy(amount->lineEdit());

    // The bindings come last because refresh() relies on form_ and noAccounts_ being there.
    finance_ = watch<FinanceProvider>(this, [this] { refresh(); });
    connect(this, &DialogFrame::busyChanged, this, [this] { refresh(); });
    kit::bindTheme(this, [this] { refresh(); });
}

AppTextField *AccountPaymentDialog::amountField() const { return form_->textField(amountName); }
AppChoiceField *AccountPaymentDialog::accountField() const { return form_->choiceField(accountName); }
AppMultilineField *AccountPaymentDialog::noteField() const { return form_->multilineField(noteName); }
AppChoiceField *AccountPaymentDialog::categoryField() const { return form_->choiceField(categoryName); }
std::optional<qint64> AccountPaymentDialog::chosenAccount() const { return form_->choice(accountName); }

// Returns the dialog at once, without waiting for its result, or null when `from` is null or has
// no Navigator. In that case the sender is dropped without being called, so callers have to check
// the pointer.
AccountPaymentDialog *AccountPaymentDialog::open(QWidget *from, Params params, Sender send) {
    if (!from || !Navigator::of(from))
        return nullptr;
    auto *dialog = new AccountPaymentDialog(std::move(params), std::move(send));
    (void)DialogFrame::show(from, dialog); // runs on; the dialog closes itself
    return dialog;
}

// Waits for the dialog to close and is true only when it closed with a true value, which send()
// passes for a payment that is done. Closing without a result, or having no Navigator, gives
// false. `build` gets the finished dialog before it is shown, so it can still add to it.
QCoro::Task<bool> AccountPaymentDialog::ask(QWidget *from, Params params, Sender send,
                                            std::function<void(AccountPaymentDialog *)> build) {
    if (!from || !Navigator::of(from))
        co_return false;
    auto *dialog = new AccountPaymentDialog(std::move(params), std::move(send));
    if (build)
        build(dialog);
    const Navigator::Result result = co_await DialogFrame::show(from, dialog);
    co_return result && result->toBool();
}

// A task that is complete from the start, for a sender that has nothing to await but must still
// return a task.
QCoro::Task<AccountPaymentEnd> AccountPaymentDialog::ended() { co_return AccountPaymentEnd::closed(); }

// Runs again on every change of holder, busy state or theme and after a day is picked, so it has
// to be repeatable. It starts from each field's current params and changes only `enabled`, leaving
// their other settings as they are.
void AccountPaymentDialog::refresh() {
    const ColorScheme &c = kit::colors(this);
    const bool sending = isBusy();
    if (AppTextField *amount = amountField()) {
        AppTextField::Params shown = amount->params();
        shown.enabled = !sending;
        amount->setParams(shown);
    }

    // Null while no holder is found. The dialog then counts as not loading and without accounts,
    // so the notice shows if an account is asked for.
    FinanceProvider *finance = finance_;
    const bool loading = finance && finance->isLoading();
    QList<AppChoiceField::Choice> choices;
    if (finance && params_.chooseAccount) {
        // Money moves only through an open account.
        const QList<FinancialAccount> offered =
            params_.allBranches ? finance->accounts() : finance->getAccountsForBranch(params_.branchId);
        for (const FinancialAccount &account : offered)
            if (account.isActive)
                choices.append(
                    {account.id, QStringLiteral("%1 (%2)")
                                     .arg(account.accountName, format::money(account.currentBalance))});
    }
    if (AppChoiceField *accounts = accountField()) {
        form_->setChoices(accountName, choices, loading);
        // The account chosen stays chosen only while it is still offered.
        const std::optional<qint64> chosen = chosenAccount();
        // If account 7 is chosen and a later update makes it inactive, 7 is missing from `choices`
        // and the choice is cleared, so confirm() cannot send a payment for it.
        if (chosen &&
            std::none_of(choices.begin(), choices.end(),
                         [&chosen](const AppChoiceField::Choice &choice) { return choice.id == *chosen; }))
            form_->setChoice(accountName, std::nullopt);
        AppChoiceField::Params field = accounts->params();
        field.enabled = !sending;
        accounts->setParams(field);
        form_->setFieldShown(accountName, loading || !choices.isEmpty());
    }
    // The counterpart of the field's condition above: while loading or with choices the field
    // shows, and once loading ends with none the notice takes its place. With chooseAccount off,
    // neither appears.
    noAccounts_->setVisible(params_.chooseAccount && !loading && choices.isEmpty());
    kit::styleLabel(noAccounts_, c.error, kit::fontOfSize(13));
    noAccounts_->setText(appText(this, params_.noAccountsText));

    if (dateButton_) {
        // A fixed locale, so that month and day names do not follow the system's language.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        // dateText gets the optional itself and has to word the case of no day. In the other
        // branch date_ is set, since the constructor makes the button only then and nothing clears
        // it.
        if (params_.dateText)
            dateButton_->setText(params_.dateText(date_));
        else
            dateButton_->setText(appText(this, params_.dateLabel) + QStringLiteral(": ") +
                                 english.toString(date_.value_or(QDate()), params_.dateFormat));
        // Tinted anew each time, as the colour follows the theme and the pixmap the screen's pixel
        // ratio.
        dateButton_->setIcon(
            QIcon(kit::tinted(kitIcon(KitIcon::schedule), 20, c.primary, devicePixelRatioF())));
        dateButton_->setEnabled(!sending);
        kit::setStyleSheetOnce(
            dateButton_,
            QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                           " border-radius: 8px; padding: 0 12px; text-align: left; font-size: 15px; }"
                           "QPushButton:hover { background: %3; }")
                .arg(kit::css(c.onSurface), kit::css(c.outline), kit::css(c.primary, 0.06)));
    }
}

// Reads the fields, applies the checks of the mode and launches send() only if none of them
// returned early. The modes differ in which input they refuse, in what order, and in whether the
// user is told.
void AccountPaymentDialog::confirm() {
    // A second press while a payment is under way must not send it twice.
    if (isBusy())
        return;
    AccountPayment payment;
    const bool asksAmount = amountField() != nullptr;
    payment.amountText = form_->text(amountName);
    // A first reading, which may be empty. The modes `told` and `quiet` pass it on as it is; the
    // other two replace it with the result of positiveAmount().
    payment.amount = Money::parse(payment.amountText);
    const std::optional<qint64> account = chosenAccount();
    switch (params_.checks) {
    case Checks::told:
        if (asksAmount && !payment.amount) {
            showGlobalSnackBar(appText(this, params_.amountInvalidText), true);
            return;
        }
        if (params_.chooseAccount && !account) {
            showGlobalSnackBar(appText(this, params_.accountMissingText), true);
            return;
        }
        break;
    case Checks::fields:
        if (!form_->validate())
            return;
        // Read once more through positiveAmount(), the same function the field's rule uses, so the
        // value sent is the one that was validated.
        payment.amount = positiveAmount(payment.amountText);
        break;
    // Missing input ends the press without a message. Text that is present but unreadable goes on
    // with an empty amount, so the sender has to judge it from amountText.
    case Checks::quiet:
        if ((asksAmount && payment.amountText.isEmpty()) || (params_.chooseAccount && !account))
            return;
        break;
    // The order decides which message appears: an empty amount stops silently, then a missing
    // account is told, and only then is the amount's value judged. With "abc" typed and no account
    // chosen, the user hears about the account.
    case Checks::accountFirst:
        if (asksAmount && payment.amountText.isEmpty())
            return;
        if (params_.chooseAccount && !account) {
            showGlobalSnackBar(appText(this, params_.accountMissingText), true);
            return;
        }
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
        payment.amount = positiveAmount(payment.amountText);
        if (asksAmount && !payment.amount) {
            showGlobalSnackBar(appText(this, params_.amountInvalidText), true);
            return;
        }
        break;
    }
    if (!params_.categoryLabel.isEmpty())
        payment.category = form_->choice(categoryName);
    // 0 stands for no account. When one is asked for, `fields` leaves a missing choice to
    // validate() and the other modes return above, so 0 is meant for dialogs that ask for none.
    payment.accountId = account.value_or(0);
    payment.note = form_->text(noteName);
    payment.date = date_;
    // Lets the sender tell a day the user picked from the one the dialog opened with.
    payment.dayPicked = dayPicked_;
    scope_.launch(send(std::move(payment)));
}

QCoro::Task<> AccountPaymentDialog::send(AccountPayment payment) {
    // Errors of an earlier try are cleared first, so they do not stand beside the new attempt.
    form_->setFieldErrors(QMap<QString, QString>());
    form_->setErrorText(QString());
    form_->setSaving(true);
    // Read without the dialog: once it has closed, nothing of it may be touched.
    const std::shared_ptr<ApiCancellation> closed = scope_.token();
    // Keeps its default value when the await below throws and the exception is handled here; that
    // default then decides whether the dialog closes.
    AccountPaymentEnd end;
    try {
        const AccountPaymentEnd answered = co_await scope_(send_(std::move(payment)));
        end = answered;
    } catch (const PageClosed &) {
        // PageClosed can come from two scopes. If this dialog's own token is cancelled, the dialog
        // is gone and the coroutine must unwind at once. Otherwise the exception came out of the
        // sender's task, the dialog still exists, and the code below can go on using it.
        if (closed->isCancelled())
            throw;
        // The page that sent it has closed: so does its dialog.
    } catch (const std::exception &failure) {
        // A sender reports its own failures; one that escapes ends the dialog.
        qWarning() << "A payment ended with an unreported failure:" << failure.what();
    }
    // Reached after an answer and after a handled failure alike, so the form does not stay in its
    // saving state if the dialog remains open.
    form_->setSaving(false);
    if (end.close) {
        // Without `done` the dialog closes with no result, which ask() reports as false.
        close(end.done ? Navigator::Result(QVariant(true)) : std::nullopt);
        co_return;
    }
    form_->setErrorText(end.line);
    // A refusal belongs to the amount, so it is shown on that field, which takes the focus for a
    // correction. A dialog without an amount field shows only the line above.
    if (!end.refusal.isEmpty() && amountField()) {
        form_->setFieldErrors(QMap<QString, QString>{{amountName, end.refusal}});
        amountField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<> AccountPaymentDialog::pickDate() {
    if (isBusy())
        co_return;
    DatePickerOptions options;
    // Opens on the day already set. With none, a dialog with dateText opens on today, and one
    // without passes an invalid QDate, which leaves the start to the picker.
    options.initialDate = date_.value_or(params_.dateText ? QDate::currentDate() : QDate());
    options.firstDate = params_.firstDate;
    options.lastDate = params_.lastDate;
    if (!params_.dateHelp.isEmpty())
        options.helpText = params_.dateHelp;
    // The leading :: is needed, because this member function hides the free pickDate() of the same
    // name.
    const std::optional<QDate> picked = co_await scope_(::pickDate(this, options));
    // Empty when the picker was left without a choice. The busy state is tested again because it
    // may have changed while the picker was open, and the day must not change under a payment
    // being sent.
    if (!picked || isBusy())
        co_return;
    date_ = *picked;
    // Set even if the user picks the day that was already shown, as the choice is now theirs.
    dayPicked_ = true;
    refresh();
}
