#include "pages/orders/order_money_dialogs.h"

#include "core/localization.h"
#include "data/finance/finance_provider.h"
#include "pages/orders/order_detail_screen.h"
#include "pages/orders/order_icons.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/multiline_field.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

QString orderDialogButtonStyle(const ColorScheme &c) {
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                          " min-height: 40px; padding: 0 20px; font-weight: 600; }")
        .arg(kit::css(c.primary), kit::css(c.onPrimary));
}

QLabel *orderDialogTitle(QWidget *parent) {
    auto *title = kit::plainLabel(parent);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setWordWrap(true);
    return title;
}

// The dialog's button row: "cancel" (answers once, through `onCancel`) and "confirm" at the right.
QHBoxLayout *moneyDialogButtons(QWidget *dialog, QPushButton **cancel, QPushButton **confirm, bool *answered,
                                std::function<void()> onCancel, std::function<void()> onConfirm) {
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    *cancel = kit::textButton(QString(), {}, dialog);
    (*cancel)->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(*cancel, &QPushButton::clicked, dialog, [answered, onCancel = std::move(onCancel)] {
        if (*answered)
            return;
        *answered = true;
        onCancel();
    });
    buttons->addWidget(*cancel);
    *confirm = new QPushButton(dialog);
    (*confirm)->setObjectName(QStringLiteral("confirmButton"));
    (*confirm)->setCursor(Qt::PointingHandCursor);
    (*confirm)->setDefault(true);
    QObject::connect(*confirm, &QPushButton::clicked, dialog, std::move(onConfirm));
    buttons->addWidget(*confirm);
    return buttons;
}

} // namespace

// ---- the delivery on credit ---------------------------------------------------------------------

CreditDeliveryDialog::CreditDeliveryDialog(QDateTime openedAt, QWidget *parent)
    : QWidget(parent), first_(openedAt.addSecs(86400).date()) {
    setObjectName(QStringLiteral("creditDeliveryDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(14);
    title_ = orderDialogTitle(this);
    layout->addWidget(title_);
    fields_ = new QVBoxLayout;
    fields_->setSpacing(14);
    layout->addLayout(fields_);
    layout->addLayout(moneyDialogButtons(
        this, &cancel_, &confirm_, &answered_, [this] { emit cancelled(); }, [this] {
            if (onSubmit_)
                onSubmit_();
        }));

    form_ = new FormController(static_cast<FormHost *>(this));
    FormController::DateSpec promised;
    promised.label = QStringLiteral("Fadlan gali taariikhda macmiilka balan qaaday inuu bixinayo.");
    promised.firstDate = first_;
    // A first day beyond the far bound still offers that one day.
    promised.lastDate = std::max(OrderDetailScreen::lastPromisedDate, first_);
    promised.editable = false;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    promised.display = [this, english](QDate day) {
        return appText(this, QStringLiteral("Balan")) + QStringLiteral(": ") +
               english.toString(day, QStringLiteral("dd-MM-yyyy"));
    };
    form_->addDate(QStringLiteral("promised_date"), promised, first_);
    form_->addMultiline(QStringLiteral("note"), {.label = QStringLiteral("Faahfaahin (Note)")}, {}, 2);
    form_->setSubmit(QStringLiteral("Xaqiiji & Bixi"), [this] { confirm(); });
    kit::bindTheme(this, [this] { refresh(); });
}

QDate CreditDeliveryDialog::promisedDate() const {
    return form_->date(QStringLiteral("promised_date")).value_or(first_);
}

QLineEdit *CreditDeliveryDialog::dateButton() const {
    return form_->dateField(QStringLiteral("promised_date"))->input();
}

QPlainTextEdit *CreditDeliveryDialog::noteEdit() const {
    return form_->multilineField(QStringLiteral("note"))->edit();
}

void CreditDeliveryDialog::setFields(const QList<QWidget *> &fields) {
    while (QLayoutItem *item = fields_->takeAt(0))
        delete item;
    for (QWidget *field : fields) {
        if (field->parentWidget() != this)
            field->setParent(this);
        fields_->addWidget(field);
    }
}

void CreditDeliveryDialog::setSubmit(const QString &label, std::function<void()> onSubmit) {
    onSubmit_ = std::move(onSubmit);
    // A lone "&" would mark a shortcut letter.
    QString shown = label;
    confirm_->setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void CreditDeliveryDialog::refresh() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(title_, c.onSurface, kit::fontOfSize(20, 700));
    title_->setText(appText(this, QStringLiteral("Ku Bixi Deyn (Deliver on Credit)")));
    cancel_->setText(appText(this, QStringLiteral("Ka Noqo")));
    confirm_->setStyleSheet(orderDialogButtonStyle(c));
}

QCoro::Task<> CreditDeliveryDialog::pickDate() {
    co_await scope_(form_->dateField(QStringLiteral("promised_date"))->openPicker());
}

void CreditDeliveryDialog::confirm() {
    if (answered_)
        return;
    answered_ = true;
    emit confirmed(promisedDate(), form_->text(QStringLiteral("note")));
}
