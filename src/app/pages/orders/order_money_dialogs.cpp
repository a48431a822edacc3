#include "pages/orders/order_money_dialogs.h"

#include "core/localization.h"
#include "data/finance/finance_provider.h"
#include "pages/orders/order_detail_screen.h"
#include "pages/orders/order_icons.h"
#include "ui/forms/choice_field.h"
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
    : QWidget(parent), first_(openedAt.addSecs(86400).date()), promised_(first_) {
    setObjectName(QStringLiteral("creditDeliveryDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(14);
    title_ = orderDialogTitle(this);
    layout->addWidget(title_);
    help_ = kit::plainLabel(this);
    help_->setWordWrap(true);
    layout->addWidget(help_);
    date_ = new QPushButton(this);
    date_->setObjectName(QStringLiteral("credit-promised-date"));
    date_->setCursor(Qt::PointingHandCursor);
    date_->setMinimumHeight(48);
    connect(date_, &QPushButton::clicked, this, [this] { scope_.launch(pickDate()); });
    layout->addWidget(date_);
    noteLabel_ = kit::plainLabel(this);
    layout->addWidget(noteLabel_);
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(QStringLiteral("credit-note"));
    note_->setTabChangesFocus(true);
    note_->setInputMethodHints(Qt::ImhMultiLine);
    const int lineHeight = note_->fontMetrics().lineSpacing();
    note_->setFixedHeight(2 * lineHeight + 24);
    layout->addWidget(note_);
    layout->addLayout(moneyDialogButtons(
        this, &cancel_, &confirm_, &answered_, [this] { emit cancelled(); }, [this] { confirm(); }));
    kit::bindTheme(this, [this] { refresh(); });
}

void CreditDeliveryDialog::refresh() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(title_, c.onSurface, kit::fontOfSize(20, 700));
    title_->setText(appText(this, QStringLiteral("Ku Bixi Deyn (Deliver on Credit)")));
    kit::styleLabel(help_, c.onSurfaceVariant, kit::fontOfSize(13));
    help_->setText(
        appText(this, QStringLiteral("Fadlan gali taariikhda macmiilka balan qaaday inuu bixinayo.")));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    date_->setText(appText(this, QStringLiteral("Balan")) + QStringLiteral(": ") +
                   english.toString(promised_, QStringLiteral("dd-MM-yyyy")));
    date_->setIcon(QIcon(kit::tinted(order_icons::calendar(), 20, c.primary, devicePixelRatioF())));
    date_->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                       " border-radius: 8px; padding: 0 12px; text-align: left;"
                       " font-size: 15px; }"
                       "QPushButton:hover { background: %3; }")
            .arg(kit::css(c.onSurface), kit::css(c.outline), kit::css(c.primary, 0.06)));
    kit::styleLabel(noteLabel_, c.onSurfaceVariant, kit::fontOfSize(12));
    noteLabel_->setText(appText(this, QStringLiteral("Faahfaahin (Note)")));
    note_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: 8px; padding: 4px 8px; font-size: 14px; }")
                             .arg(kit::css(c.surface), kit::css(c.onSurface), kit::css(c.outline)));
    cancel_->setText(appText(this, QStringLiteral("Ka Noqo")));
    // A lone "&" would mark a shortcut letter.
    confirm_->setText(
        appText(this, QStringLiteral("Xaqiiji & Bixi")).replace(QLatin1Char('&'), QStringLiteral("&&")));
    confirm_->setStyleSheet(orderDialogButtonStyle(c));
}

QCoro::Task<> CreditDeliveryDialog::pickDate() {
    DatePickerOptions options;
    options.initialDate = promised_;
    options.firstDate = first_;
    // A first day beyond the far bound still offers that one day.
    options.lastDate = std::max(OrderDetailScreen::lastPromisedDate, first_);
    const std::optional<QDate> picked = co_await scope_(::pickDate(this, options));
    if (!picked || answered_)
        co_return;
    promised_ = *picked;
    refresh();
}

void CreditDeliveryDialog::confirm() {
    if (answered_)
        return;
    answered_ = true;
    emit confirmed(promised_, note_->toPlainText());
}
