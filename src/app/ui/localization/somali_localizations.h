#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The fixed labels and date formats of the toolkit's own controls (date pickers, menus, dialogs, the
// text-selection actions) in one language. The base classes carry the English defaults; the Somali
// sets replace what they know. Pages reach the set of their language through the `...For` functions.

// The roles of the material set's fixed labels.
enum class MaterialLabel {
    ok,
    cancel,
    save,
    backTooltip,
    moreTooltip,
    deleteTooltip,
    showMenuTooltip,
    openAppDrawerTooltip,
    drawerLabel,
    popupMenuLabel,
    menuDismissLabel,
    dialogLabel,
    alertDialogLabel,
    bottomSheetLabel,
    scrimLabel,
    modalBarrierDismissLabel,
    refreshIndicatorLabel,
    collapsedHint,
    expandedHint,
    expansionTileCollapsedTapHint,
    expansionTileExpandedTapHint,
    cut,
    copy,
    paste,
    selectAll,
    share,
    scanText,
    datePickerHelpText,
    dateRangePickerHelpText,
    dateHelpText,
    dateInputLabel,
    inputDateModeButton,
    calendarModeButton,
    selectYear,
    previousMonthTooltip,
    nextMonthTooltip,
    currentDateLabel,
    selectedDateLabel,
    dateRangeStartLabel,
    dateRangeEndLabel,
    unspecifiedDateRange,
    invalidDateFormat,
    dateOutOfRange,
    invalidDateRange,
};

// The toolkit's English material set. Months run 1..12; weekdays as QDate numbers them (1 = Monday).
class MaterialLocalizations {
public:
    MaterialLocalizations() = default;
    MaterialLocalizations(const MaterialLocalizations &) = delete;
    MaterialLocalizations &operator=(const MaterialLocalizations &) = delete;
    virtual ~MaterialLocalizations() = default;

    virtual QString label(MaterialLabel label) const;
    virtual QString remainingCharacters(int count) const;
    virtual QString scrimTapHint(const QString &routeName) const;
    virtual QString dateRangeStartDate(const QString &formattedDate) const;
    virtual QString dateRangeEndDate(const QString &formattedDate) const;
    // `index` as the tab bar passes it (1 for the first tab).
    virtual QString tabLabel(int index, int count) const;

    virtual QString monthName(int month) const;
    virtual QString shortMonthName(int month) const;
    virtual QString weekdayName(int dayOfWeek) const;
    virtual QString shortWeekdayName(int dayOfWeek) const;
    // One letter for the calendar's header.
    virtual QString narrowWeekdayName(int dayOfWeek) const;
    // The weekday the calendar's rows start with (7 = Sunday).
    virtual int firstDayOfWeek() const { return 7; }

    virtual QString formatCompactDate(QDate date) const;   // 01/05/2026
    virtual QString formatShortDate(QDate date) const;     // Jan 5, 2026
    virtual QString formatMediumDate(QDate date) const;    // Mon, Jan 5
    virtual QString formatFullDate(QDate date) const;      // Monday, January 5, 2026
    virtual QString formatMonthYear(QDate date) const;     // January 2026
    virtual QString formatShortMonthDay(QDate date) const; // Jan 5
    // A date typed in the compact form; nullopt for anything that is not exactly one calendar date.
    virtual std::optional<QDate> parseCompactDate(const QString &text) const;
};

// The Somali material set: Somali labels, month and weekday names, and dates written day first
// (dd/mm/yyyy). Labels it does not replace keep the English defaults.
class SomaliMaterialLocalizations : public MaterialLocalizations {
public:
    static const SomaliMaterialLocalizations &instance();

    QString label(MaterialLabel label) const override;
    QString remainingCharacters(int count) const override;
    QString scrimTapHint(const QString &routeName) const override;
    QString dateRangeStartDate(const QString &formattedDate) const override;
    QString dateRangeEndDate(const QString &formattedDate) const override;
    QString tabLabel(int index, int count) const override;

    QString monthName(int month) const override;
    QString shortMonthName(int month) const override;
    QString weekdayName(int dayOfWeek) const override;
    QString shortWeekdayName(int dayOfWeek) const override;
    QString narrowWeekdayName(int dayOfWeek) const override;

    QString formatCompactDate(QDate date) const override;   // 05/01/2026
    QString formatShortDate(QDate date) const override;     // 5 Jan 2026
    QString formatMediumDate(QDate date) const override;    // Isn, 5 Jan
    QString formatFullDate(QDate date) const override;      // Isniin, 5 Jannaayo 2026
    QString formatMonthYear(QDate date) const override;     // Jannaayo 2026
    QString formatShortMonthDay(QDate date) const override; // 5 Jan
    std::optional<QDate> parseCompactDate(const QString &text) const override;
};

// The iOS-style set: the search-the-web label of the text-selection menu.
class CupertinoLocalizations {
public:
    CupertinoLocalizations() = default;
    CupertinoLocalizations(const CupertinoLocalizations &) = delete;
    CupertinoLocalizations &operator=(const CupertinoLocalizations &) = delete;
    virtual ~CupertinoLocalizations() = default;
    virtual QString searchWebButtonLabel() const { return QStringLiteral("Search Web"); }
};

class SomaliCupertinoLocalizations : public CupertinoLocalizations {
public:
    static const SomaliCupertinoLocalizations &instance();
    QString searchWebButtonLabel() const override { return QStringLiteral("Ka raadi internetka"); }
};

// The basic set: the look-up label of the text-selection menu.
class WidgetsLocalizations {
public:
    WidgetsLocalizations() = default;
    WidgetsLocalizations(const WidgetsLocalizations &) = delete;
    WidgetsLocalizations &operator=(const WidgetsLocalizations &) = delete;
    virtual ~WidgetsLocalizations() = default;
    virtual QString lookUpButtonLabel() const { return QStringLiteral("Look Up"); }
};

class SomaliWidgetsLocalizations : public WidgetsLocalizations {
public:
    static const SomaliWidgetsLocalizations &instance();
    QString lookUpButtonLabel() const override { return QStringLiteral("Raadi macnaha"); }
};

// Whether the Somali sets serve a language code ("so", also with a territory, as "so_SO").
bool isSomaliLanguage(const QString &languageCode);

// The set that serves an interface language: the Somali set for "so" and for any language the
// program does not support (Somali is its first language), the English defaults for "en".
const MaterialLocalizations &materialLocalizationsFor(const QString &language);
const CupertinoLocalizations &cupertinoLocalizationsFor(const QString &language);
const WidgetsLocalizations &widgetsLocalizationsFor(const QString &language);
