#include "ui/dialogs/account_payment_dialog.h"

#include "core/format.h"
#include "core/localization.h"
#include "data/finance/finance_provider.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {
const QString amountName = QStringLiteral("amount");
const QString accountName = QStringLiteral("account");
const QString noteName = QStringLiteral("note");
} // namespace

AccountPaymentDialog::AccountPaymentDialog(Params params, Sender send, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), send_(std::move(send)), date_(params_.date) {
    setObjectName(QStringLiteral("accountPaymentDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    title_ = kit::plainLabel(this);
    title_->setObjectName(QStringLiteral("dialogTitle"));
    title_->setWordWrap(true);
    layout->addWidget(title_);
    fieldsBox_ = new QWidget(this);
    auto *fields = new QVBoxLayout(fieldsBox_);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);
    layout->addWidget(fieldsBox_);
    error_ = kit::plainLabel(this);
    error_->setObjectName(QStringLiteral("formError"));
    error_->setWordWrap(true);
    layout->addWidget(error_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = kit::textButton(QString(), {}, this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (!sending_)
            emit closeRequested();
    });
    buttons->addWidget(cancel_);
    spinner_ = new AppLoading(20, this);
    spinner_->setObjectName(QStringLiteral("payment-sending"));
    buttons->addWidget(spinner_);
    confirm_ = new QPushButton(this);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setCursor(Qt::PointingHandCursor);
    confirm_->setDefault(true);
    confirm_->setFixedHeight(40);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (onSubmit_)
            onSubmit_();
    });
    buttons->addWidget(confirm_);
    layout->addLayout(buttons);

    // The form: the amount, the account (or the notice that there is none), the day, the note.
    form_ = new FormController(this);
    form_->addText(amountName, {.label = params_.amountLabel,
                                .icon = kitIcon(KitIcon::money),
                                .inputHints = Qt::ImhFormattedNumbersOnly});
    form_->addChoice(accountName,
                     {.label = QStringLiteral("Account-ka (EVC/Cash)"), .icon = kitIcon(KitIcon::wallet)}, {},
                     std::nullopt);
    noAccounts_ = kit::plainLabel(this);
    noAccounts_->setObjectName(QStringLiteral("payment-no-accounts"));
    noAccounts_->setWordWrap(true);
    form_->addWidget(noAccounts_);
    if (date_ && !params_.dateLabel.isEmpty()) {
        dateButton_ = new QPushButton(this);
        dateButton_->setObjectName(QStringLiteral("payment-date"));
        dateButton_->setCursor(Qt::PointingHandCursor);
        dateButton_->setMinimumHeight(48);
        connect(dateButton_, &QPushButton::clicked, this, [this] { scope_.launch(pickDate()); });
        form_->addWidget(dateButton_);
    }
    if (!params_.noteLabel.isEmpty())
        form_->addText(noteName, {.label = params_.noteLabel});
    form_->setSubmit(params_.confirmText, [this] { confirm(); });
    // Typing starts in the amount when the dialog opens.
    setFocusProxy(amountField()->lineEdit());

    finance_ = watch<FinanceProvider>(this, [this] { refresh(); });
    kit::bindTheme(this, [this] { refresh(); });
}

AppTextField *AccountPaymentDialog::amountField() const { return form_->textField(amountName); }
AppChoiceField *AccountPaymentDialog::accountField() const { return form_->choiceField(accountName); }
AppTextField *AccountPaymentDialog::noteField() const { return form_->textField(noteName); }
std::optional<qint64> AccountPaymentDialog::chosenAccount() const { return form_->choice(accountName); }

AccountPaymentDialog *AccountPaymentDialog::open(QWidget *from, Params params, Sender send) {
    Navigator *navigator = from ? Navigator::of(from) : nullptr;
    if (!navigator)
        return nullptr;
    DialogSettings settings;
    settings.name = params.routeName;
    settings.barrierDismissible = params.dismissible;
    settings.maxWidth = 460;
    auto *dialog = new AccountPaymentDialog(std::move(params), std::move(send));
    const QPointer<Navigator> shownIn(navigator);
    const QPointer<AccountPaymentDialog> shown(dialog);
    connect(dialog, &AccountPaymentDialog::closeRequested, dialog, [shownIn, shown] {
        if (shownIn && shown && shownIn->topPage() == shown.data())
            shownIn->pop();
    });
    settings.mayPop = PopGuard([shown] { return !shown || !shown->isSending(); });
    navigator->showDialog(dialog, settings);
    return dialog;
}

QCoro::Task<AccountPaymentEnd> AccountPaymentDialog::ended() { co_return AccountPaymentEnd::closed(); }

void AccountPaymentDialog::setFields(const QList<QWidget *> &fields) {
    auto *layout = static_cast<QVBoxLayout *>(fieldsBox_->layout());
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
    for (QWidget *field : fields) {
        if (field->parentWidget() != fieldsBox_)
            field->setParent(fieldsBox_);
        layout->addWidget(field);
    }
}

void AccountPaymentDialog::setSubmit(const QString &label, std::function<void()> onSubmit) {
    confirm_->setText(label);
    onSubmit_ = std::move(onSubmit);
}

void AccountPaymentDialog::setSaving(bool saving) {
    if (sending_ == saving)
        return;
    sending_ = saving;
    refresh();
}

void AccountPaymentDialog::setErrorText(const QString &text) {
    errorText_ = text;
    refresh();
}

void AccountPaymentDialog::refresh() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(title_, c.onSurface, kit::fontOfSize(20, 700));
    title_->setText(appText(this, params_.title));
    for (AppTextField *field : {amountField(), noteField()}) {
        if (!field)
            continue;
        AppTextField::Params shown = field->params();
        shown.enabled = !sending_;
        field->setParams(shown);
    }

    FinanceProvider *finance = finance_;
    const bool loading = finance && finance->isLoading();
    QList<AppChoiceField::Choice> choices;
    if (finance)
        for (const FinancialAccount &account : finance->getAccountsForBranch(params_.branchId))
            if (account.isActive || params_.inactiveAccounts)
                choices.append(
                    {account.id, QStringLiteral("%1 ($%2)")
                                     .arg(account.accountName, format::plainNumber(account.currentBalance))});
    form_->setChoices(accountName, choices, loading);
    // The account chosen stays chosen only while it is still offered.
    const std::optional<qint64> chosen = chosenAccount();
    if (chosen &&
        std::none_of(choices.begin(), choices.end(),
                     [&chosen](const AppChoiceField::Choice &choice) { return choice.id == *chosen; }))
        form_->setChoice(accountName, std::nullopt);
    AppChoiceField *accounts = accountField();
    AppChoiceField::Params field = accounts->params();
    field.enabled = !sending_;
    accounts->setParams(field);
    form_->setFieldShown(accountName, loading || !choices.isEmpty());
    noAccounts_->setVisible(!loading && choices.isEmpty());
    kit::styleLabel(noAccounts_, c.error, kit::fontOfSize(13));
    noAccounts_->setText(appText(this, params_.noAccountsText));

    if (dateButton_) {
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        dateButton_->setText(appText(this, params_.dateLabel) + QStringLiteral(": ") +
                             english.toString(date_.value_or(QDate()), QStringLiteral("dd-MM-yyyy")));
        dateButton_->setIcon(
            QIcon(kit::tinted(kitIcon(KitIcon::schedule), 20, c.primary, devicePixelRatioF())));
        dateButton_->setEnabled(!sending_);
        kit::setStyleSheetOnce(
            dateButton_,
            QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                           " border-radius: 8px; padding: 0 12px; text-align: left; font-size: 15px; }"
                           "QPushButton:hover { background: %3; }")
                .arg(kit::css(c.onSurface), kit::css(c.outline), kit::css(c.primary, 0.06)));
    }
    kit::styleLabel(error_, c.error, kit::fontOfSize(13));
    error_->setText(errorText_.isEmpty() ? QString() : appText(this, errorText_));
    error_->setVisible(!errorText_.isEmpty());

    cancel_->setText(appText(this, QStringLiteral("Ka Noqo")));
    cancel_->setVisible(!sending_);
    spinner_->setVisible(sending_);
    confirm_->setVisible(!sending_);
    confirm_->setEnabled(!sending_);
    // As high as "Ka Noqo" beside it (the application's buttons are taller).
    kit::setStyleSheetOnce(
        confirm_, QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                                 " min-height: 40px; max-height: 40px; padding: 0 20px; font-weight: 600; }")
                      .arg(kit::css(c.primary), kit::css(c.onPrimary)));
}

void AccountPaymentDialog::confirm() {
    if (sending_)
        return;
    AccountPayment payment;
    payment.amountText = form_->text(amountName);
    payment.amount = Money::parse(payment.amountText);
    const std::optional<qint64> account = chosenAccount();
    if (params_.checks == Checks::told) {
        if (!payment.amount) {
            showGlobalSnackBar(appText(this, QStringLiteral("Fadlan geli lacag sax ah.")));
            return;
        }
        if (!account) {
            showGlobalSnackBar(appText(this, QStringLiteral("Fadlan dooro Account.")));
            return;
        }
    } else if (payment.amountText.isEmpty() || !account) {
        return;
    }
    payment.accountId = *account;
    payment.note = form_->text(noteName);
    payment.date = dateButton_ ? date_ : std::nullopt;
    scope_.launch(send(std::move(payment)));
}

QCoro::Task<> AccountPaymentDialog::send(AccountPayment payment) {
    form_->setFieldErrors(QMap<QString, QString>());
    form_->setSaving(true);
    // Read without the dialog: once it has closed, nothing of it may be touched.
    const std::shared_ptr<ApiCancellation> closed = scope_.token();
    AccountPaymentEnd end;
    try {
        const AccountPaymentEnd answered = co_await scope_(send_(std::move(payment)));
        end = answered;
    } catch (const PageClosed &) {
        if (closed->isCancelled())
            throw;
        // The page that sent it has closed: so does its dialog.
    } catch (const std::exception &failure) {
        // A sender reports its own failures; one that escapes ends the dialog.
        qWarning() << "A payment ended with an unreported failure:" << failure.what();
    }
    form_->setSaving(false);
    if (end.close) {
        emit closeRequested();
        co_return;
    }
    if (!end.refusal.isEmpty()) {
        form_->setFieldErrors(QMap<QString, QString>{{amountName, end.refusal}});
        amountField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<> AccountPaymentDialog::pickDate() {
    if (sending_)
        co_return;
    DatePickerOptions options;
    options.initialDate = date_.value_or(QDate());
    options.firstDate = params_.firstDate;
    options.lastDate = params_.lastDate;
    const std::optional<QDate> picked = co_await scope_(::pickDate(this, options));
    if (!picked || sending_)
        co_return;
    date_ = *picked;
    refresh();
}
