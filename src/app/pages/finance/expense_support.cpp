/*
 * Turns stored expense values into what the pages show and search. The date functions share one
 * strict parser and differ in what they do with text it refuses: storedDay() gives an invalid
 * date, while the two shown functions give the text back.
 */
#include "pages/finance/expense_support.h"

#include "core/format.h"
#include "core/localization.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace expense_pages {

const QStringList &expenseCategories() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QStringList categories{QStringLiteral("Kiro (Rent)"),
                                        QStringLiteral("Biyo"),
                                        QStringLiteral("Koronto (Electricity)"),
                                        QStringLiteral("Cunto & Martiqaad"),
                                        QStringLiteral("Gaadiid (Transportation)"),
                                        QStringLiteral("Isgaarsiin (Internet & Phone)"),
                                        QStringLiteral("Agab sida Feero, Barees, laanbad, iwm"),
                                        QStringLiteral("Duman, Galuusman, Kaanim, iwm"),
                                        QStringLiteral("Suuqgeyn (Marketing)"),
                                        QStringLiteral("Sako"),
                                        QStringLiteral("Kharashyo Kale (Miscellaneous)")};
    return categories;
}

namespace {

// ISO-8601: a date, or a date and time (with "T" or a blank), with or without an offset.
QDateTime storedDateTime(const QString &text) {
    const QString trimmed = text.trimmed();
    static const QRegularExpression shape(QStringLiteral(
        R"(^(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?(Z|[+-]\d{2}:?\d{2})?$)"));
    const QRegularExpressionMatch match = shape.match(trimmed);
    if (!match.hasMatch())
        return {};
    // The pattern checks only digits and separators: 2026-02-30 gets this far and is refused here,
    // as 25:00 is by the time check below.
    const QDate day = QDate::fromString(match.captured(1), Qt::ISODate);
    if (!day.isValid())
        return {};
    QTime time(0, 0);
    if (!match.captured(2).isEmpty()) {
        time = QTime(match.captured(2).toInt(), match.captured(3).toInt(),
                     match.captured(4).isEmpty() ? 0 : match.captured(4).toInt());
        if (!time.isValid())
            return {};
    }
    // A fraction and an offset are matched but dropped: 2026-11-03T14:05:09.250+03:00 gives
    // 14:05:09 on that day. A date alone gives midnight.
    return QDateTime(day, time);
}

} // namespace

QDate storedDay(const QString &text) { return storedDateTime(text).date(); }

QString shownDay(const QString &text) {
    const QDateTime at = storedDateTime(text);
    return at.isValid() ? at.date().toString(QStringLiteral("dd/MM/yyyy")) : text;
}

QString shownDayAndTime(const QString &text) {
    const QDateTime at = storedDateTime(text);
    return at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy · HH:mm")) : text;
}

// The result depends on the current language through appText(), so a kept text is out of date once
// the language changes. A missing branch or user only leaves an empty part.
QString searchText(const QObject *context, const OperationalExpense &expense) {
    const QStringList parts{expense.category, appText(context, expense.category),
                            expense.branch ? expense.branch->name : QString(),
                            expense.user ? expense.user->fullName : QString(),
                            format::decimalNumber(expense.amount.toDouble())};
    return parts.join(QLatin1Char(' ')).toLower();
}

} // namespace expense_pages
