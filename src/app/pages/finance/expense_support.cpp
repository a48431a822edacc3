#include "pages/finance/expense_support.h"

#include "core/format.h"
#include "core/localization.h"
#include "ui/kit/kit_icons.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace expense_pages {

const QStringList &expenseCategories() {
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

QString displayedCategory(const QObject *context, const QString &category) {
    return appText(context, category);
}

QString displayedMethod(const QObject *context, const QString &method) { return appText(context, method); }

namespace {

// ISO-8601: a date, or a date and time (with "T" or a blank), with or without an offset.
QDateTime storedDateTime(const QString &text) {
    const QString trimmed = text.trimmed();
    static const QRegularExpression shape(QStringLiteral(
        R"(^(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?(Z|[+-]\d{2}:?\d{2})?$)"));
    const QRegularExpressionMatch match = shape.match(trimmed);
    if (!match.hasMatch())
        return {};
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
    if (!at.isValid())
        return text;
    return at.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" · ") +
           at.time().toString(QStringLiteral("HH:mm"));
}

QString searchText(const QObject *context, const OperationalExpense &expense) {
    const QStringList parts{expense.category, displayedCategory(context, expense.category),
                            expense.branch ? expense.branch->name : QString(),
                            expense.user ? expense.user->fullName : QString(),
                            format::decimalNumber(expense.amount.toDouble())};
    return parts.join(QLatin1Char(' ')).toLower();
}

QIcon calendarIcon() {
    return outlineIcon(
        R"(<rect x="3.5" y="5" width="17" height="15" rx="2"/><path d="M3.5 10h17M8 3v4M16 3v4"/>)");
}

QIcon categoryIcon() {
    return outlineIcon(R"(<path d="M12 3l4.5 7.5h-9z"/><circle cx="17" cy="17" r="3.5"/>)"
                       R"(<rect x="3.5" y="13.5" width="7" height="7" rx="1"/>)");
}

QIcon notesIcon() {
    return outlineIcon(
        R"(<rect x="4.5" y="3.5" width="15" height="17" rx="2"/><path d="M8 8h8M8 12h8M8 16h5"/>)");
}

QIcon saveIcon() {
    return outlineIcon(R"(<path d="M5 3.5h11l3.5 3.5v12a1.5 1.5 0 0 1-1.5 1.5H5)"
                       R"(a1.5 1.5 0 0 1-1.5-1.5V5A1.5 1.5 0 0 1 5 3.5z"/>)"
                       R"(<path d="M7.5 3.5v5h8v-5M7.5 20.5v-6h9v6"/>)");
}

} // namespace expense_pages
