/*
 * Shows a card that asks for one salary's paying account and payment day, and hands the choice
 * back to the coroutine that opened it. ask() puts the card over the navigator and waits. The two
 * buttons emit answered(), whose handler in ask() stores the value and pops the card, and ask()
 * then returns what was stored. answered_ is shared by both buttons and the date picker: once it
 * is set, the card gives no second answer and its day stays fixed. Texts and colours are written
 * in refresh(), not where the widgets are made.
 */
#include "pages/finance/payroll_pay_dialog.h"

#include "core/localization.h"
#include "ui/feedback/app_toast.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"
#include "ui/kit/combo_wheel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// These bounds limit the picker alone: the constructor and setPaymentDate() take a day as given.
const QDate PayrollPayDialog::firstDate(2020, 1, 1);
const QDate PayrollPayDialog::lastDate(2030, 1, 1);

// date_ reads params_, not the moved-from argument. That relies on params_ being declared before
// date_ in the class, since members are initialised in declaration order.
PayrollPayDialog::PayrollPayDialog(Params params, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), date_(params_.paymentDate) {
    setObjectName(QStringLiteral("payroll-pay-dialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    title_ = kit::wrappedLabel(this, "payroll-pay-title");
    layout->addWidget(title_);
    info_ = kit::wrappedLabel(this, "payroll-pay-info");
    info_->setMargin(12);
    layout->addWidget(info_);
    dateLabel_ = kit::plainLabel(this);
    layout->addWidget(dateLabel_);
    dateButton_ = new QPushButton(this);
    dateButton_->setObjectName(QStringLiteral("payroll-pay-date"));
    dateButton_->setIcon(kitIcon(KitIcon::schedule));
    dateButton_->setMinimumHeight(44);
    dateButton_->setCursor(Qt::PointingHandCursor);
    connect(dateButton_, &QPushButton::clicked, this, [this] { scope_.launch(pickDate()); });
    layout->addWidget(dateButton_);
    accounts_ = new QComboBox(this);
    kit::keepWheelForScrolling(accounts_);
    accounts_->setObjectName(QStringLiteral("payroll-pay-account"));
    accounts_->setMinimumHeight(44);
    // The id travels as the item's data and confirm() reads it back from there, so two accounts
    // may carry the same label.
    for (const Params::Account &account : std::as_const(params_.accounts))
        accounts_->addItem(account.label, account.id);
    // This has to follow the loop: the first item added to an empty box becomes current by itself,
    // which would preselect an account nobody chose. Index -1 is also what confirm() tests for.
    accounts_->setCurrentIndex(-1);
    layout->addWidget(accounts_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = kit::textButton(QString(), {}, this);
    cancel_->setObjectName(QStringLiteral("payroll-pay-cancel"));
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (answered_)
            return;
        answered_ = true;
        emit answered(std::nullopt);
    });
    buttons->addWidget(cancel_);
    pay_ = new QPushButton(this);
    pay_->setObjectName(QStringLiteral("payroll-pay-confirm"));
    pay_->setDefault(true);
    pay_->setMinimumHeight(40);
    pay_->setCursor(Qt::PointingHandCursor);
    connect(pay_, &QPushButton::clicked, this, [this] { confirm(); });
    buttons->addWidget(pay_);
    layout->addLayout(buttons);
    // refresh() writes to each label and button above, so it may run only once they all exist.
    kit::bindTheme(this, [this] { refresh(); });
    refresh();
}

void PayrollPayDialog::refresh() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(title_, c.onSurface, kit::fontOfSize(18, 700));
    title_->setText(
        appText(this, QStringLiteral("Bixi Mushaarka: {v0}"), {{QStringLiteral("v0"), params_.name}}));
    kit::styleLabel(info_, c.onPrimaryContainer, kit::fontOfSize(14));
    kit::setStyleSheetOnce(info_, QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; }")
                                      .arg(c.onPrimaryContainer.name(), c.primaryContainer.name()));
    info_->setText(
        appText(this, QStringLiteral("Mushaarka Bisha: {v0}"), {{QStringLiteral("v0"), params_.month}}) +
        u'\n' +
        appText(this, QStringLiteral("Lacagta la bixinayo: ${v0}"),
                {{QStringLiteral("v0"), params_.fixedSalary}}));
    kit::styleLabel(dateLabel_, c.onSurfaceVariant, kit::fontOfSize(13, 600));
    dateLabel_->setText(appText(this, QStringLiteral("Taariikhda Bixinta")));
    dateButton_->setText(date_.toString(QStringLiteral("yyyy-MM-dd")));
    accounts_->setPlaceholderText(appText(this, QStringLiteral("Dooro Account (Source)")));
    cancel_->setText(appText(this, QStringLiteral("Jooji")));
    pay_->setText(appText(this, QStringLiteral("Bixi Hadda")));
}

void PayrollPayDialog::setPaymentDate(QDate date) {
    date_ = date;
    refresh();
}

void PayrollPayDialog::confirm() {
    if (answered_)
        return;
    // answered_ is still false here, so the user can choose an account and press again.
    if (accounts_->currentIndex() < 0) {
        showGlobalSnackBar(appText(this, QStringLiteral("Fadlan dooro Account-ka")));
        return;
    }
    // Set before the signal, because the handler connected in ask() runs inside the emit and pops
    // this card.
    answered_ = true;
    emit answered(PayrollPayment{accounts_->currentData().toLongLong(), date_});
}

QCoro::Task<> PayrollPayDialog::pickDate() {
    if (answered_)
        co_return;
    DatePickerOptions options;
    options.initialDate = date_;
    options.firstDate = firstDate;
    options.lastDate = lastDate;
    options.helpText = QStringLiteral("Dooro Taariikhda Lacag Bixinta");
    // The leading :: is needed: inside the class, a plain pickDate would name this member
    // function.
    const std::optional<QDate> picked = co_await scope_(::pickDate(this, options));
    // The card may have been answered while the picker was open, so the flag is tested again. A
    // cancelled picker leaves the day as it was.
    if (!picked || answered_)
        co_return;
    setPaymentDate(*picked);
}

QCoro::Task<std::optional<PayrollPayment>> PayrollPayDialog::ask(QWidget *from, Params params) {
    Navigator *navigator = from ? Navigator::of(from) : nullptr;
    if (!navigator)
        co_return std::nullopt;
    auto *dialog = new PayrollPayDialog(std::move(params));
    // Shared between this coroutine and the handler, so the handler still writes to live memory if
    // it outlasts the coroutine.
    auto answer = std::make_shared<std::optional<PayrollPayment>>();
    const QPointer<Navigator> shownIn(navigator);
    const QPointer<PayrollPayDialog> shown(dialog);
    connect(dialog, &PayrollPayDialog::answered, dialog,
            [shownIn, shown, answer](std::optional<PayrollPayment> paid) {
                *answer = paid;
                // pop() is called only with this card on top, so that it does not close another
                // page lying over it.
                if (shownIn && shown && shownIn->topPage() == shown.data())
                    shownIn->pop();
            });
    DialogSettings settings;
    settings.name = QStringLiteral("PayrollPayDialog");
    settings.maxWidth = 460;
    // A card closed without either button leaves the answer empty, which the opener sees just like
    // a cancel.
    co_await navigator->showDialog(dialog, settings);
    co_return *answer;
}
