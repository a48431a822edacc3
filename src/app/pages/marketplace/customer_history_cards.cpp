/*
 * Turns a customer's orders and payments into report records: a title, an icon, one chip and a
 * list of label and value rows. Order texts are resolved from a language handed down to the
 * helpers, while payment texts are looked up from the context one by one. Dates and amounts go
 * through the same two helpers for both kinds of record. An order's line count is worked out
 * without building its record, so its conditions have to stay in step with the rows appended
 * there.
 */
#include "pages/marketplace/customer_history_cards.h"

#include "core/app_date_time.h"
#include "core/localization.h"
#include "core/report_values.h"
#include "pages/orders/order_status_chip.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/market/market_item_grid.h"
#include "ui/localization/somali_localizations.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace {

const QString unnamedShop = QStringLiteral("Xarqaan");

QString shownMoney(Money amount) { return reportMoney(amount.toDouble()); }

} // namespace

QString customerHistoryDate(const QObject *context, const QString &text) {
    // A text that does not read as a day is read a second time in the overload, which then returns
    // it unchanged.
    return customerHistoryDate(currentLanguage(context), readServiceDay(text), text);
}

QString customerHistoryDate(const QString &language, QDate day, const QString &text) {
    if (!day.isValid())
        day = readServiceDay(text); // a record made without its days read
    if (!day.isValid())
        return text;
    return materialLocalizationsFor(language).formatShortDate(day);
}

ReportRecord customerOrderRecord(const QObject *context, const CustomerOrder &order) {
    return customerOrderRecord(currentLanguage(context), order);
}

ReportRecord customerOrderRecord(const QString &language, const CustomerOrder &order) {
    const auto label = [&language](const QString &text) { return appTextForLanguage(language, text); };
    ReportRecord record;
    // Only an absent name takes the fallback; a name that is present but empty stays empty.
    record.title = order.shopName.value_or(label(unnamedShop));
    record.subtitle =
        appTextForLanguage(language, QStringLiteral("Dalab #{v0}"), {{QStringLiteral("v0"), order.number}});
    record.icon = marketIcon(MarketIcon::hanger);
    record.chips = {customerOrderChip(language, order)};
    record.fields.append({label(QStringLiteral("Taariikh")),
                          customerHistoryDate(language, order.createdDay, order.createdAt)});
    if (order.neededDate)
        record.fields.append({label(QStringLiteral("Xiliga Balanta")),
                              customerHistoryDate(language, order.neededDay, *order.neededDate)});
    for (const CustomerOrder::Line &line : order.lines)
        record.fields.append(
            {line.productName.value_or(label(QStringLiteral("Alaab"))),
             line.quantity + QStringLiteral(" x")});
    if (order.lines.isEmpty())
        record.fields.append(
            {label(QStringLiteral("Alaabta:")), label(QStringLiteral("Faahfaahin laguma darin"))});
    record.fields.append({label(QStringLiteral("WADARTA")), shownMoney(order.total)});
    // An absent, zero or negative debt adds no row; customerOrderLineCount repeats this test.
    if (order.due && *order.due > Money())
        record.fields.append({label(QStringLiteral("Laguugu leeyahay")), shownMoney(*order.due)});
    return record;
}

RecordCardBadge customerOrderChip(const QString &language, const CustomerOrder &order) {
    // The untranslated status picks the tone, so the chip's tone does not depend on the interface
    // language.
    const QString status = order.status.value_or(QStringLiteral("Pending"));
    return RecordCardBadge{appTextForLanguage(language, status), QIcon(), OrderStatusChip::chipTone(status)};
}

// The fixed 3 are the subtitle, the date and the total. An order with an appointment, two garments
// and a debt counts 3 + 1 + 2 + 1 = 7; without garments the max keeps 1 for the placeholder row. A
// row added to customerOrderRecord must be counted here too.
int customerOrderLineCount(const CustomerOrder &order) {
    // "Dalab #", "Taariikh", the appointment, the garments (or their absence), "WADARTA", what is owed.
    return 3 + (order.neededDate ? 1 : 0) + std::max<int>(1, static_cast<int>(order.lines.size()))
           + (order.due && *order.due > Money() ? 1 : 0);
}

ReportRecord customerPaymentRecord(const QObject *context, const CustomerPayment &payment) {
    ReportRecord record;
    record.title = payment.shopName.value_or(appText(context, unnamedShop));
    record.icon = kitIcon(KitIcon::money);
    record.chips = {
        RecordCardBadge{QStringLiteral("+") + shownMoney(payment.amount), QIcon(), BusinessTone::success}};
    record.fields.append({appText(context, QStringLiteral("Taariikh")),
                          payment.date ? customerHistoryDate(context, *payment.date)
                                       : appText(context, QStringLiteral("Taariikh la'aan"))});
    record.fields.append({appText(context, QStringLiteral("Habka Lacag qabashada")),
                          appText(context, payment.method.value_or(QStringLiteral("Lacag caddaan ah")))});
    return record;
}
