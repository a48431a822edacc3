/*
 * Reads the calendar day straight from a date text by pattern; clock and zone are matched but
 * dropped, so no zone shifts the day.
 */
#include "pages/orders/order_dates.h"

#include <QRegularExpression>

QDate orderDayOf(const QString &text) {
    static const QRegularExpression isoPattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})([T ]\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}(:?\d{2})?)?)?$)"));
    const QRegularExpressionMatch match = isoPattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}
