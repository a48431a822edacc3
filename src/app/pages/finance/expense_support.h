#pragma once

#include "data/finance/operational_expense.h"
#include "ui/kit/kept_icon.h"

#include <QString>
#include <QStringList>

class QObject;

// What the expense pages share: the categories the form offers, how an expense's texts and dates
// are shown, and their outline icons (made once; the cards' painter caches them by key).
namespace expense_pages {

// The categories offered, in order; stored and sent as listed, translated only for display.
const QStringList &expenseCategories();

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

inline const KeptIcon calendarIcon{
    R"(<rect x="3.5" y="5" width="17" height="15" rx="2"/><path d="M3.5 10h17M8 3v4M16 3v4"/>)"};
inline const KeptIcon categoryIcon{R"(<path d="M12 3l4.5 7.5h-9z"/><circle cx="17" cy="17" r="3.5"/>)",
                                   R"(<rect x="3.5" y="13.5" width="7" height="7" rx="1"/>)"};
inline const KeptIcon notesIcon{
    R"(<rect x="4.5" y="3.5" width="15" height="17" rx="2"/><path d="M8 8h8M8 12h8M8 16h5"/>)"};
inline const KeptIcon saveIcon{R"(<path d="M5 3.5h11l3.5 3.5v12a1.5 1.5 0 0 1-1.5 1.5H5)"
                               R"(a1.5 1.5 0 0 1-1.5-1.5V5A1.5 1.5 0 0 1 5 3.5z"/>)",
                               R"(<path d="M7.5 3.5v5h8v-5M7.5 20.5v-6h9v6"/>)"};

} // namespace expense_pages
