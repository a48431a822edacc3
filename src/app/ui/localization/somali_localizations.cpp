/*
 * Supplies the interface texts, calendar names and date formats in English and Somali, and picks
 * the set that serves a language code. The base class MaterialLocalizations is itself the English
 * set, and the Somali class replaces its answers one by one. Names come from fixed tables read
 * through bounds-checked helpers, and the format methods build on the name methods. Within a set,
 * the compact date's format, its parser and its hint text share one order of day and month, so
 * they have to change together. The sets are static objects handed out by reference, and callers
 * never own them.
 */
#include "ui/localization/somali_localizations.h"

#include <QLocale>
#include <QStringList>

#include <array>

namespace {

// Ordered from January, since nameAt reads month 1 at position 0. The short English names are cut
// from these, so no second table is needed.
const std::array<const char *, 12> englishMonths{"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
const std::array<const char *, 7> englishWeekdays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};
// One letter does not identify a day: T stands for Tuesday and Thursday, S for Saturday and
// Sunday.
const std::array<const char *, 7> englishNarrowWeekdays{"M", "T", "W", "T", "F", "S", "S"};

const std::array<const char *, 12> somaliMonths{"Jannaayo",  "Febraayo", "Maarso",    "Abriil",
                                                "Maajo",     "Juun",     "Luulyo",    "Agoosto",
                                                "Sebtembar", "Oktoobar", "Nofeembar", "Diseembar"};
// A table of its own, because cutting the full names to three letters would not do: "Maarso" and
// "Maajo" would both become "Maa", and "Juun" keeps its four letters here.
const std::array<const char *, 12> somaliShortMonths{"Jan", "Feb", "Mar", "Abr", "Maa", "Juun",
                                                     "Luu", "Ago", "Seb", "Okt", "Nof", "Dis"};
const std::array<const char *, 7> somaliWeekdays{"Isniin", "Talaado", "Arbaco", "Khamiis",
                                                 "Jimco",  "Sabti",   "Axad"};
const std::array<const char *, 7> somaliShortWeekdays{"Isn", "Tal", "Arb", "Kha", "Jim", "Sab", "Axa"};
// Monday first, as QDate numbers the days (the calendar's header reads them Sunday first: A I T A K J S).
const std::array<const char *, 7> somaliNarrowWeekdays{"I", "T", "A", "K", "J", "S", "A"};

// Months count from 1 to 12. Anything else gives a null string instead of a read outside the
// table, which covers an invalid QDate, whose month is 0.
QString nameAt(const std::array<const char *, 12> &names, int month) {
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[static_cast<size_t>(month - 1)]) : QString();
}

// Days count from 1 for Monday to 7 for Sunday, as QDate::dayOfWeek gives them; the 0 of an
// invalid date yields a null string.
QString dayNameAt(const std::array<const char *, 7> &names, int dayOfWeek) {
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf8(names[static_cast<size_t>(dayOfWeek - 1)])
                                            : QString();
}

// The width is a minimum: 5 at width 2 gives "05", while a number with more digits is kept whole.
QString padded(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// Reads "a/b/c" as three integers; nullopt unless there are exactly three integer parts.
std::optional<std::array<int, 3>> compactDateParts(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    // Empty parts are kept by the split, so "1//2024" has three parts and fails later on the empty
    // one, while "1/2" is refused here for having two.
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    std::array<int, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Blanks around a part are allowed, so " 5 / 3 / 2024" reads as 5, 3 and 2024. Letters and
        // numbers too large for an int clear the flag. Negative numbers pass here and are refused
        // by exactDate.
        numbers[static_cast<size_t>(i)] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

// The calendar date of exactly that day, month and year (no rolling over into the next month).
std::optional<QDate> exactDate(int year, int month, int day) {
    // Bounds each part by itself first; a day that its month lacks, such as 30 February, gets past
    // this test and is caught by QDate below.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1 || year > 9999)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid() || date.year() != year || date.month() != month || date.day() != day)
        return std::nullopt;
    return date;
}

} // namespace

// ---- the English defaults ----

QString MaterialLocalizations::label(MaterialLabel label) const {
    // The switch has no default branch, which lets a compiler warn when a new label is added
    // without a text.
    switch (label) {
    case MaterialLabel::ok:
        return QStringLiteral("OK");
    case MaterialLabel::cancel:
        return QStringLiteral("Cancel");
    case MaterialLabel::save:
        return QStringLiteral("Save");
    case MaterialLabel::backTooltip:
        return QStringLiteral("Back");
    case MaterialLabel::moreTooltip:
        return QStringLiteral("More");
    case MaterialLabel::deleteTooltip:
        return QStringLiteral("Delete");
    case MaterialLabel::showMenuTooltip:
        return QStringLiteral("Show menu");
    case MaterialLabel::openAppDrawerTooltip:
        return QStringLiteral("Open navigation menu");
    case MaterialLabel::drawerLabel:
        return QStringLiteral("Navigation menu");
    case MaterialLabel::popupMenuLabel:
        return QStringLiteral("Popup menu");
    case MaterialLabel::menuDismissLabel:
        return QStringLiteral("Dismiss menu");
    case MaterialLabel::dialogLabel:
        return QStringLiteral("Dialog");
    case MaterialLabel::alertDialogLabel:
        return QStringLiteral("Alert");
    case MaterialLabel::bottomSheetLabel:
        return QStringLiteral("Bottom Sheet");
    case MaterialLabel::scrimLabel:
        return QStringLiteral("Scrim");
    case MaterialLabel::modalBarrierDismissLabel:
        return QStringLiteral("Dismiss");
    case MaterialLabel::refreshIndicatorLabel:
        return QStringLiteral("Refresh");
    case MaterialLabel::collapsedHint:
        return QStringLiteral("Expanded");
    case MaterialLabel::expandedHint:
        return QStringLiteral("Collapsed");
    case MaterialLabel::expansionTileCollapsedTapHint:
        return QStringLiteral("Expand for more details");
    case MaterialLabel::expansionTileExpandedTapHint:
        return QStringLiteral("Collapse");
    case MaterialLabel::cut:
        return QStringLiteral("Cut");
    case MaterialLabel::copy:
        return QStringLiteral("Copy");
    case MaterialLabel::paste:
        return QStringLiteral("Paste");
    case MaterialLabel::selectAll:
        return QStringLiteral("Select all");
    case MaterialLabel::share:
        return QStringLiteral("Share");
    case MaterialLabel::scanText:
        return QStringLiteral("Scan text");
    case MaterialLabel::datePickerHelpText:
        return QStringLiteral("Select date");
    case MaterialLabel::dateRangePickerHelpText:
        return QStringLiteral("Select range");
    case MaterialLabel::dateHelpText:
        // Has to show the same order that formatCompactDate writes and parseCompactDate reads in
        // this set: month, day, year.
        return QStringLiteral("mm/dd/yyyy");
    case MaterialLabel::dateInputLabel:
        return QStringLiteral("Enter Date");
    case MaterialLabel::inputDateModeButton:
        return QStringLiteral("Switch to input");
    case MaterialLabel::calendarModeButton:
        return QStringLiteral("Switch to calendar");
    case MaterialLabel::selectYear:
        return QStringLiteral("Select year");
    case MaterialLabel::previousMonthTooltip:
        return QStringLiteral("Previous month");
    case MaterialLabel::nextMonthTooltip:
        return QStringLiteral("Next month");
    case MaterialLabel::currentDateLabel:
        return QStringLiteral("Today");
    case MaterialLabel::selectedDateLabel:
        return QStringLiteral("Selected");
    case MaterialLabel::dateRangeStartLabel:
        return QStringLiteral("Start Date");
    case MaterialLabel::dateRangeEndLabel:
        return QStringLiteral("End Date");
    case MaterialLabel::unspecifiedDateRange:
        return QStringLiteral("Date Range");
    case MaterialLabel::invalidDateFormat:
        return QStringLiteral("Invalid format.");
    case MaterialLabel::dateOutOfRange:
        return QStringLiteral("Out of range.");
    case MaterialLabel::invalidDateRange:
        return QStringLiteral("Invalid range.");
    }
    // Reached only for a value that has no case above; the caller then gets a null string.
    return {};
}

QString MaterialLocalizations::remainingCharacters(int count) const {
    // Zero and one have wordings of their own, as English needs the singular for 1; every other
    // count takes the plural.
    if (count == 0)
        return QStringLiteral("No characters remaining");
    if (count == 1)
        return QStringLiteral("1 character remaining");
    return QStringLiteral("%1 characters remaining").arg(count);
}

QString MaterialLocalizations::scrimTapHint(const QString &routeName) const {
    return QStringLiteral("Close ") + routeName;
}

QString MaterialLocalizations::dateRangeStartDate(const QString &formattedDate) const {
    return QStringLiteral("Start date ") + formattedDate;
}

QString MaterialLocalizations::dateRangeEndDate(const QString &formattedDate) const {
    return QStringLiteral("End date ") + formattedDate;
}

QString MaterialLocalizations::tabLabel(int index, int count) const {
    // Each arg call fills the lowest marker left, so the index must come before the count. The
    // index is printed as given, so a caller counting from 0 has to add 1 beforehand.
    return QStringLiteral("Tab %1 of %2").arg(index).arg(count);
}

QString MaterialLocalizations::monthName(int month) const { return nameAt(englishMonths, month); }

// The first three letters serve for every English month: "September" gives "Sep" and "May" stays
// whole. An empty name from a month out of range stays empty.
QString MaterialLocalizations::shortMonthName(int month) const { return monthName(month).left(3); }

QString MaterialLocalizations::weekdayName(int dayOfWeek) const {
    return dayNameAt(englishWeekdays, dayOfWeek);
}

QString MaterialLocalizations::shortWeekdayName(int dayOfWeek) const {
    // Cut from the full name, so "Thursday" gives "Thu" and an invalid day stays empty.
    return weekdayName(dayOfWeek).left(3);
}

QString MaterialLocalizations::narrowWeekdayName(int dayOfWeek) const {
    return dayNameAt(englishNarrowWeekdays, dayOfWeek);
}

QString MaterialLocalizations::formatCompactDate(QDate date) const {
    // Month first, with zeros filled in: 5 March 2024 gives "03/05/2024", a text that
    // parseCompactDate of this set reads back to the same date.
    return padded(date.month(), 2) + u'/' + padded(date.day(), 2) + u'/' + padded(date.year(), 4);
}

QString MaterialLocalizations::formatShortDate(QDate date) const {
    // 5 March 2024 gives "Mar 5, 2024"; unlike in the compact form, the day is not padded.
    return QStringLiteral("%1 %2, %3").arg(shortMonthName(date.month())).arg(date.day()).arg(date.year());
}

QString MaterialLocalizations::formatMediumDate(QDate date) const {
    // Leaves the year out: 5 March 2024 gives "Tue, Mar 5". The two names are filled in by one
    // call and the day by the next, which keeps the markers in order.
    return QStringLiteral("%1, %2 %3")
        .arg(shortWeekdayName(date.dayOfWeek()), shortMonthName(date.month()))
        .arg(date.day());
}

QString MaterialLocalizations::formatFullDate(QDate date) const {
    // The long form of the same pattern, with full names and the year: "Tuesday, March 5, 2024".
    return QStringLiteral("%1, %2 %3, %4")
        .arg(weekdayName(date.dayOfWeek()), monthName(date.month()))
        .arg(date.day())
        .arg(date.year());
}

QString MaterialLocalizations::formatMonthYear(QDate date) const {
    return monthName(date.month()) + u' ' + QString::number(date.year());
}

QString MaterialLocalizations::formatShortMonthDay(QDate date) const {
    // 5 March gives "Mar 5". formatAppDateTime puts this in front of the time of day.
    return shortMonthName(date.month()) + u' ' + QString::number(date.day());
}

std::optional<QDate> MaterialLocalizations::parseCompactDate(const QString &text) const {
    const auto parts = compactDateParts(text);
    // The parts arrive as month, day, year, while exactDate takes year, month, day, hence the
    // indexes 2, 0, 1. "03/05/2024" becomes 5 March, and "13/05/2024" gives nothing as there is no
    // month 13. The year is taken literally, so "24" means the year 24.
    return parts ? exactDate((*parts)[2], (*parts)[0], (*parts)[1]) : std::nullopt;
}

// ---- Somali ----

const SomaliMaterialLocalizations &SomaliMaterialLocalizations::instance() {
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held. C++ guarantees that this first construction happens once even when threads race for
    // it.
    static const SomaliMaterialLocalizations set;
    return set;
}

QString SomaliMaterialLocalizations::label(MaterialLabel label) const {
    switch (label) {
    case MaterialLabel::ok:
        return QStringLiteral("Hagaag");
    case MaterialLabel::cancel:
        return QStringLiteral("Jooji");
    case MaterialLabel::save:
        return QStringLiteral("Keydi");
    case MaterialLabel::backTooltip:
        return QStringLiteral("Dib u noqo");
    case MaterialLabel::moreTooltip:
        return QStringLiteral("Dheeraad");
    case MaterialLabel::deleteTooltip:
        return QStringLiteral("Tirtir");
    case MaterialLabel::showMenuTooltip:
        return QStringLiteral("Muuji liiska");
    case MaterialLabel::openAppDrawerTooltip:
        return QStringLiteral("Fur liiska qaybaha");
    case MaterialLabel::drawerLabel:
        return QStringLiteral("Liiska qaybaha");
    case MaterialLabel::popupMenuLabel:
        return QStringLiteral("Liiska doorashooyinka");
    case MaterialLabel::menuDismissLabel:
        return QStringLiteral("Xir liiska");
    case MaterialLabel::dialogLabel:
        return QStringLiteral("Daaqad");
    case MaterialLabel::alertDialogLabel:
        return QStringLiteral("Ogeysiis");
    case MaterialLabel::bottomSheetLabel:
        return QStringLiteral("Daaqadda hoose");
    case MaterialLabel::scrimLabel:
        return QStringLiteral("Xir daaqadda");
    case MaterialLabel::modalBarrierDismissLabel:
        return QStringLiteral("Xir");
    case MaterialLabel::refreshIndicatorLabel:
        return QStringLiteral("Cusboonaysii");
    case MaterialLabel::collapsedHint:
        return QStringLiteral("La ballaariyey");
    case MaterialLabel::expandedHint:
        return QStringLiteral("La soo koobay");
    case MaterialLabel::expansionTileCollapsedTapHint:
        return QStringLiteral("Ballaarin si aad faahfaahin u aragto");
    case MaterialLabel::expansionTileExpandedTapHint:
        return QStringLiteral("Soo koob");
    case MaterialLabel::cut:
        return QStringLiteral("Jar");
    case MaterialLabel::copy:
        return QStringLiteral("Nuqul");
    case MaterialLabel::paste:
        return QStringLiteral("Ku dheji");
    case MaterialLabel::selectAll:
        return QStringLiteral("Dooro dhammaan");
    case MaterialLabel::share:
        return QStringLiteral("La wadaag");
    case MaterialLabel::scanText:
        return QStringLiteral("Sawir qoraalka");
    case MaterialLabel::datePickerHelpText:
        return QStringLiteral("Dooro taariikh");
    case MaterialLabel::dateRangePickerHelpText:
        return QStringLiteral("Dooro muddada");
    case MaterialLabel::dateHelpText:
        // Day first, unlike the English hint, to agree with how this set formats and parses
        // compact dates.
        return QStringLiteral("dd/mm/yyyy");
    case MaterialLabel::dateInputLabel:
        return QStringLiteral("Geli taariikhda");
    case MaterialLabel::inputDateModeButton:
        return QStringLiteral("Qor taariikhda");
    case MaterialLabel::calendarModeButton:
        return QStringLiteral("U beddel jadwalka");
    case MaterialLabel::selectYear:
        return QStringLiteral("Dooro sannadka");
    case MaterialLabel::previousMonthTooltip:
        return QStringLiteral("Bishii hore");
    case MaterialLabel::nextMonthTooltip:
        return QStringLiteral("Bisha xigta");
    case MaterialLabel::currentDateLabel:
        return QStringLiteral("Maanta");
    case MaterialLabel::selectedDateLabel:
        return QStringLiteral("La doortay");
    case MaterialLabel::dateRangeStartLabel:
        return QStringLiteral("Taariikhda bilowga");
    case MaterialLabel::dateRangeEndLabel:
        return QStringLiteral("Taariikhda dhammaadka");
    case MaterialLabel::unspecifiedDateRange:
        return QStringLiteral("Muddada taariikhaha");
    case MaterialLabel::invalidDateFormat:
        return QStringLiteral("Qaabka taariikhdu ma saxna.");
    case MaterialLabel::dateOutOfRange:
        return QStringLiteral("Taariikhdu kama mid aha muddada la oggol yahay.");
    case MaterialLabel::invalidDateRange:
        return QStringLiteral("Muddada taariikhuhu ma saxna.");
    }
    // A label without a Somali case falls back to the English text, so a forgotten translation
    // shows up as English rather than as an empty label.
    return MaterialLocalizations::label(label);
}

QString SomaliMaterialLocalizations::remainingCharacters(int count) const {
    // Only zero has its own sentence; 1 shares the wording of the larger counts, so 1 gives "1
    // xaraf ayaa kuu haray".
    if (count == 0)
        return QStringLiteral("Xaraf kuu haray ma jiro");
    return QString::number(count) + QStringLiteral(" xaraf ayaa kuu haray");
}

QString SomaliMaterialLocalizations::scrimTapHint(const QString &routeName) const {
    return QStringLiteral("Xir ") + routeName;
}

QString SomaliMaterialLocalizations::dateRangeStartDate(const QString &formattedDate) const {
    return QStringLiteral("Taariikhda bilowga ") + formattedDate;
}

QString SomaliMaterialLocalizations::dateRangeEndDate(const QString &formattedDate) const {
    return QStringLiteral("Taariikhda dhammaadka ") + formattedDate;
}

QString SomaliMaterialLocalizations::tabLabel(int index, int count) const {
    // Takes the numbers as the English version does: index first, printed without any adjustment.
    return QStringLiteral("Qaybta %1 ee %2").arg(index).arg(count);
}

QString SomaliMaterialLocalizations::monthName(int month) const { return nameAt(somaliMonths, month); }

QString SomaliMaterialLocalizations::shortMonthName(int month) const {
    // Read from the table of short names instead of cutting monthName as the English set does, so
    // March gives "Mar" and May gives "Maa".
    return nameAt(somaliShortMonths, month);
}

QString SomaliMaterialLocalizations::weekdayName(int dayOfWeek) const {
    return dayNameAt(somaliWeekdays, dayOfWeek);
}

QString SomaliMaterialLocalizations::shortWeekdayName(int dayOfWeek) const {
    return dayNameAt(somaliShortWeekdays, dayOfWeek);
}

QString SomaliMaterialLocalizations::narrowWeekdayName(int dayOfWeek) const {
    return dayNameAt(somaliNarrowWeekdays, dayOfWeek);
}

QString SomaliMaterialLocalizations::formatCompactDate(QDate date) const {
    // Day first: 5 March 2024 gives "05/03/2024", where the English set writes "03/05/2024". The
    // text alone does not tell the order, so it must be parsed by the set that wrote it.
    return padded(date.day(), 2) + u'/' + padded(date.month(), 2) + u'/' + padded(date.year(), 4);
}

QString SomaliMaterialLocalizations::formatShortDate(QDate date) const {
    // Day, month, year without a comma: 5 March 2024 gives "5 Mar 2024".
    return QStringLiteral("%1 %2 %3").arg(date.day()).arg(shortMonthName(date.month())).arg(date.year());
}

QString SomaliMaterialLocalizations::formatMediumDate(QDate date) const {
    // The day stands between the two names here, so each marker is filled by a call of its own in
    // reading order: 5 March 2024 gives "Tal, 5 Mar".
    return QStringLiteral("%1, %2 %3")
        .arg(shortWeekdayName(date.dayOfWeek()))
        .arg(date.day())
        .arg(shortMonthName(date.month()));
}

QString SomaliMaterialLocalizations::formatFullDate(QDate date) const {
    // 5 March 2024 gives "Talaado, 5 Maarso 2024", with a comma after the weekday only.
    return QStringLiteral("%1, %2 %3 %4")
        .arg(weekdayName(date.dayOfWeek()))
        .arg(date.day())
        .arg(monthName(date.month()))
        .arg(date.year());
}

QString SomaliMaterialLocalizations::formatMonthYear(QDate date) const {
    return monthName(date.month()) + u' ' + QString::number(date.year());
}

QString SomaliMaterialLocalizations::formatShortMonthDay(QDate date) const {
    // The day leads, so 5 March gives "5 Mar" where English has "Mar 5".
    return QString::number(date.day()) + u' ' + shortMonthName(date.month());
}

std::optional<QDate> SomaliMaterialLocalizations::parseCompactDate(const QString &text) const {
    const auto parts = compactDateParts(text);
    // The parts arrive as day, month, year, hence the indexes 2, 1, 0. "05/03/2024" is 5 March
    // here but 3 May in the English set, and "13/05/2024", refused there, is 13 May here.
    return parts ? exactDate((*parts)[2], (*parts)[1], (*parts)[0]) : std::nullopt;
}

const SomaliCupertinoLocalizations &SomaliCupertinoLocalizations::instance() {
    // One shared object with the same lifetime rule as the Material set above.
    static const SomaliCupertinoLocalizations set;
    return set;
}

const SomaliWidgetsLocalizations &SomaliWidgetsLocalizations::instance() {
    static const SomaliWidgetsLocalizations set;
    return set;
}

// ---- choosing the set of a language ----

bool isSomaliLanguage(const QString &languageCode) {
    // QLocale compares the language alone, so a code with a country such as "so_SO" counts as well
    // as plain "so". An empty code is never Somali.
    return !languageCode.isEmpty() && QLocale(languageCode).language() == QLocale::Somali;
}

namespace {

// Somali is the program's first language: a language it does not support is served in Somali.
bool servedInEnglish(const QString &language) {
    // Any form of English passes, "en" as well as "en_GB". French does not, nor does a code Qt
    // cannot read, which becomes its C locale; both are therefore served in Somali.
    return !isSomaliLanguage(language) && QLocale(language).language() == QLocale::English;
}

} // namespace

const MaterialLocalizations &materialLocalizationsFor(const QString &language) {
    // A plain base object is the English set. Being static, it outlives the call, so the reference
    // stays valid whichever branch returns.
    static const MaterialLocalizations english;
    if (servedInEnglish(language))
        return english;
    return SomaliMaterialLocalizations::instance();
}

const CupertinoLocalizations &cupertinoLocalizationsFor(const QString &language) {
    static const CupertinoLocalizations english;
    // The three choosers ask the same test, so one language code cannot bring mixed languages:
    // "fr" gets the Somali set from each of them, and "en" the English one.
    if (servedInEnglish(language))
        return english;
    return SomaliCupertinoLocalizations::instance();
}

const WidgetsLocalizations &widgetsLocalizationsFor(const QString &language) {
    static const WidgetsLocalizations english;
    // A change to the choice of language belongs in servedInEnglish rather than here, or this set
    // would part from the other two.
    if (servedInEnglish(language))
        return english;
    return SomaliWidgetsLocalizations::instance();
}
