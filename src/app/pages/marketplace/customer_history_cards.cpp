#include "pages/marketplace/customer_history_cards.h"

#include "core/app_date_time.h"
#include "core/localization.h"
#include "core/report_values.h"
#include "pages/orders/order_status_chip.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/lists/market_item_grid.h"
#include "ui/localization/somali_localizations.h"

#include <QDate>
#include <QDateTime>

namespace {

const QString unnamedShop = QStringLiteral("Xarqaan");

QString shownMoney(Money amount) { return reportMoney(amount.toDouble()); }

} // namespace

QString customerHistoryDate(const QObject *context, const QString &text) {
    QDate day;
    if (const std::optional<QDateTime> read = readServiceDateTime(text))
        day = read->date();
    else
        day = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!day.isValid())
        return text;
    return materialLocalizationsFor(currentLanguage(context)).formatShortDate(day);
}

ReportRecord customerOrderRecord(const QObject *context, const CustomerOrder &order) {
    ReportRecord record;
    record.title = order.shopName.value_or(appText(context, unnamedShop));
    record.subtitle = appText(context, QStringLiteral("Dalab #{v0}"), {{QStringLiteral("v0"), order.number}});
    record.icon = marketIcon(MarketIcon::hanger);
    const QString status = order.status.value_or(QStringLiteral("Pending"));
    record.chips = {RecordCardBadge{appText(context, status), QIcon(), OrderStatusChip::chipTone(status)}};
    const auto label = [context](const QString &text) { return appText(context, text); };
    record.fields.append({label(QStringLiteral("Taariikh")), customerHistoryDate(context, order.createdAt)});
    if (order.neededDate)
        record.fields.append(
            {label(QStringLiteral("Xiliga Balanta")), customerHistoryDate(context, *order.neededDate)});
    for (const CustomerOrder::Line &line : order.lines)
        record.fields.append(
            {line.productName.value_or(appTextForLanguage(currentLanguage(context), QStringLiteral("Alaab"))),
             line.quantity + QStringLiteral(" x")});
    if (order.lines.isEmpty())
        record.fields.append(
            {label(QStringLiteral("Alaabta:")), label(QStringLiteral("Faahfaahin laguma darin"))});
    record.fields.append({label(QStringLiteral("WADARTA")), shownMoney(order.total)});
    if (order.due && *order.due > Money())
        record.fields.append({label(QStringLiteral("Laguugu leeyahay")), shownMoney(*order.due)});
    return record;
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
