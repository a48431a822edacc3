#pragma once

#include "data/finance/operational_expense.h"

#include <QIcon>
#include <QString>
#include <QStringList>

class QObject;

// What the expense pages share: the categories the form offers, how an expense's texts and dates
// are shown, and their outline icons (made once; the cards' painter caches them by key).
namespace expense_pages {

// The categories offered, in order; stored and sent as listed, translated only for display.
const QStringList &expenseCategories();

// The category / payment method as displayed in the language of `context`.
QString displayedCategory(const QObject *context, const QString &category);
QString displayedMethod(const QObject *context, const QString &method);

// A stored date text read as a day ("2026-11-03", or a date and time); invalid when it reads as none.
QDate storedDay(const QString &text);
// dd/MM/yyyy when the text reads as a date, else the text unchanged.
QString shownDay(const QString &text);
// "dd/MM/yyyy · HH:mm" of the time as stored (no shift to local time), else the text unchanged.
QString shownDayAndTime(const QString &text);

// The texts the register's search looks in, joined and in lower case: the category as stored and
// as displayed, the branch name, the recorder's name and the amount in its shortest decimal form
// with a fraction (150.0).
QString searchText(const QObject *context, const OperationalExpense &expense);

QIcon calendarIcon();
QIcon categoryIcon();
QIcon notesIcon();
QIcon saveIcon();

} // namespace expense_pages
