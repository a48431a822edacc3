/*
 * Builds the form for a delivery on credit and hands its answer over through the confirmed signal.
 * The constructor fixes the first day on offer, which is also the field's starting value and the
 * fallback when it holds no date. pickDate lets the field's own picker change the day, and confirm
 * reads both fields back by the keys they were added under. The code here does not close the
 * dialog itself.
 */
#include "pages/orders/order_money_dialogs.h"

#include "core/localization.h"
#include "pages/orders/order_detail_screen.h"
#include "ui/forms/form_controller.h"
#include "ui/inputs/date_pickers.h"

#include <QLocale>

#include <algorithm>

// ---- the delivery on credit ---------------------------------------------------------------------

CreditDeliveryDialog::CreditDeliveryDialog(QDateTime openedAt, QWidget *parent)
    : DialogFrame({.title = QStringLiteral("Ku Bixi Deyn (Deliver on Credit)"),
                   .routeName = QStringLiteral("orderCreditDelivery")},
                  parent),
      first_(openedAt.addSecs(86400).date()) {
    setObjectName(QStringLiteral("creditDeliveryDialog"));
    form_ = new FormController(static_cast<FormHost *>(this));
    FormController::DateSpec promised;
    promised.label = QStringLiteral("Fadlan gali taariikhda macmiilka balan qaaday inuu bixinayo.");
    // Opened at 10:00 on 31 January, 86400 seconds later is 1 February, the first day on offer.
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
    // A lone "&" would mark a shortcut letter.
    form_->setSubmit(QStringLiteral("Xaqiiji & Bixi"), [this] { confirm(); });
}

QDate CreditDeliveryDialog::promisedDate() const {
    return form_->date(QStringLiteral("promised_date")).value_or(first_);
}

QLineEdit *CreditDeliveryDialog::dateButton() const {
    return form_->dateField(QStringLiteral("promised_date"))->input();
}

QCoro::Task<> CreditDeliveryDialog::pickDate() {
    co_await scope_(form_->dateField(QStringLiteral("promised_date"))->openPicker());
}

void CreditDeliveryDialog::confirm() {
    if (answered_)
        return;
    // Set before the signal goes out, so a listener that leads back into confirm finds the dialog
    // answered.
    answered_ = true;
    emit confirmed(promisedDate(), form_->text(QStringLiteral("note")));
}
