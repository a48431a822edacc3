#pragma once

#include "ui/dialogs/dialog_frame.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class MaterialLocalizations;

// The date controls of every page: a month calendar, the date picker and the date-range picker (in-window
// dialogs of the navigator), and the date field. Their labels, month and weekday names and the typed
// date form (dd/mm/yyyy in Somali, mm/dd/yyyy in English) follow the interface language.

struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange &other) const = default;
};

// One month as a grid of days, Sunday first, with the month's name and year on top and buttons to the
// months before and after. Days outside [first, last] cannot be picked; the month buttons stop at the
// months of the bounds.
class MonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget *parent = nullptr);

    void setBounds(QDate first, QDate last);
    // The picked day, or the two ends of a range (`end` invalid while only the start is chosen).
    void setSelection(QDate start, QDate end = {});
    // Shows the month of `day`, kept within the months of the bounds.
    void showMonth(QDate day);
    QDate shownMonth() const { return month_; } // the month's first day
    QString title() const;
    // The button of a day of the shown month (null for a day not shown).
    QToolButton *dayButton(QDate day) const;
    QToolButton *previousButton() const { return previous_; }
    QToolButton *nextButton() const { return next_; }
    // The weekday letters of the header, left to right.
    QStringList headerLetters() const;

signals:
    void dayPicked(QDate day);

private:
    void refresh();
    const MaterialLocalizations &texts() const;

    QDate first_;
    QDate last_;
    QDate start_;
    QDate end_;
    QDate month_;
    QLabel *title_;
    QToolButton *previous_;
    QToolButton *next_;
    std::array<QLabel *, 7> header_{};
    std::array<QToolButton *, 42> days_{};
};

struct DatePickerOptions {
    QDate initialDate{}; // invalid: today; a day outside the bounds opens at the nearest bound
    QDate firstDate{};   // the earliest day that can be picked
    QDate lastDate{};    // the latest
    // Source texts shown through appText; empty: the toolkit's own labels of the language.
    QString helpText{};
    QString cancelText{};
    QString confirmText{};
};

// The dialog of the date picker: the help text, the picked day written out, the typed date field, the
// calendar and the cancel / confirm buttons. `answer` gets the day, or nothing for cancel.
class DatePickerCard : public DialogFrame {
    Q_OBJECT
public:
    DatePickerCard(DatePickerOptions options, std::function<void(std::optional<QDate>)> answer,
                   QWidget *parent = nullptr);

    QDate selectedDate() const { return selected_; }
    MonthCalendar *calendar() const { return calendar_; }
    QLineEdit *input() const { return input_; }
    QLabel *errorLabel() const { return error_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    void select(QDate day);
    void readInput();
    bool confirm();
    void refresh();
    const MaterialLocalizations &texts() const;

    DatePickerOptions options_;
    std::function<void(std::optional<QDate>)> answer_;
    QDate selected_;
    QString inputError_;
    QLabel *help_;
    QLabel *heading_;
    QLabel *inputLabel_;
    QLineEdit *input_;
    QLabel *error_;
    MonthCalendar *calendar_;
    QPushButton *cancel_;
    QPushButton *confirm_;
};

struct DateRangePickerOptions {
    std::optional<DateRange> initialRange{};
    QDate firstDate{};
    QDate lastDate{};
    QString helpText{}; // source texts, as for the date picker
    QString cancelText{};
    QString confirmText{}; // used when there is no save text
    QString saveText{};
};

// The dialog of the date-range picker: a click on the calendar picks the start, the next one the end (a
// day before the start starts again); the two typed fields change either end. Saving with only the
// start picked gives a range of that one day.
class DateRangePickerCard : public DialogFrame {
    Q_OBJECT
public:
    DateRangePickerCard(DateRangePickerOptions options, std::function<void(std::optional<DateRange>)> answer,
                        QWidget *parent = nullptr);

    QDate start() const { return start_; }
    QDate end() const { return end_; }
    MonthCalendar *calendar() const { return calendar_; }
    QLineEdit *startInput() const { return startInput_; }
    QLineEdit *endInput() const { return endInput_; }
    QLabel *errorLabel() const { return error_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    void pickDay(QDate day);
    void readInputs();
    bool confirm();
    void refresh();
    const MaterialLocalizations &texts() const;

    DateRangePickerOptions options_;
    std::function<void(std::optional<DateRange>)> answer_;
    QDate start_;
    QDate end_;
    QString inputError_;
    QLabel *help_;
    QLabel *heading_;
    QLabel *startLabel_;
    QLabel *endLabel_;
    QLineEdit *startInput_;
    QLineEdit *endInput_;
    QLabel *error_;
    MonthCalendar *calendar_;
    QPushButton *cancel_;
    QPushButton *confirm_;
};

// Opens the pickers as dialogs of the navigator that holds `context`; nothing when cancelled, dismissed
// or when there is no navigator.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, DatePickerOptions options);
QCoro::Task<std::optional<DateRange>> pickDateRange(QWidget *context, DateRangePickerOptions options);

// A date field: its label, the date typed in the language's compact form (or shown read-only), a
// calendar button that opens the date picker, and the format error under the field.
class DateField : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label{}; // source text
        QDate firstDate{};
        QDate lastDate{};
        bool editable = true; // false: the date can only be picked
        // How a read-only field writes its date; empty: the compact form of the language.
        std::function<QString(QDate)> display{};
    };

    explicit DateField(Params params, QWidget *parent = nullptr);

    // The date held: the last one picked or typed in full; nullopt while empty or not readable.
    std::optional<QDate> date() const { return date_; }
    void setDate(std::optional<QDate> date);
    // The typed text that is not a date of the bounds ("" when none).
    QString errorText() const { return error_; }
    // A message of the form about the date (a rule's or the service's), shown under the field while the
    // typed text itself is readable; empty: none.
    void setMessage(const QString &message);
    QString message() const { return message_; }
    void setBounds(QDate first, QDate last);
    QLineEdit *input() const { return input_; }
    QToolButton *calendarButton() const { return button_; }
    QLabel *errorLabel() const { return errorLabel_; }
    // Opens the date picker at the field's date (today when none).
    QCoro::Task<> openPicker();

signals:
    // The held date changed (invalid when there is none).
    void dateChanged(QDate date);

private:
    void readInput();
    void refresh();
    const MaterialLocalizations &texts() const;

    Params params_;
    std::optional<QDate> date_;
    QString error_;
    QString message_;
    QLabel *label_;
    QLineEdit *input_;
    QToolButton *button_;
    QLabel *errorLabel_;
};
