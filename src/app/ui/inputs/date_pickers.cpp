/*
 * Lets the user choose a day or a span of days on a month grid or by typing, in dialog cards or
 * from a form field. MonthCalendar reports clicked days; the cards hold the chosen dates and hand
 * them back to the calendar on each refresh. A card's answer callback closes the dialog, which
 * resumes the waiting pickDate or pickDateRange, and DateField stores the day it gets. Typed text
 * is parsed in the current language and checked against bounds that include both ends, where an
 * invalid bound leaves its side open.
 */
#include "ui/inputs/date_pickers.h"

#include "core/localization.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/localization/somali_localizations.h"
#include "ui/navigation/navigator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const MaterialLocalizations &controlTextsOf(const QWidget *widget) {
    // Looked up by the widget's current language on each call, so callers ask again at every
    // refresh instead of keeping the reference.
    return materialLocalizationsFor(currentLanguage(widget));
}

// A source text of the caller through appText, or the toolkit's own label when none was given.
QString optionText(const QWidget *widget, const QString &given, MaterialLabel fallback) {
    return given.isEmpty() ? controlTextsOf(widget).label(fallback) : appText(widget, given);
}

// The frame of a picker: no title and no buttons of the frame's own (the picker has its own pair).
DialogFrame::Params pickerFrame(const QString &routeName, int width) {
    return {.cancelLabel = {}, .routeName = routeName, .width = width};
}

// The picker's column in its frame, with the picker's own margins and spacing.
QVBoxLayout *pickerColumn(DialogFrame *frame) {
    frame->setDefaultShown(false);
    frame->layout()->setContentsMargins(24, 20, 24, 12);
    // The picker's rows go into the frame's own header layout, which is what callers get back to
    // add widgets to.
    frame->header()->setSpacing(8);
    return frame->header();
}

// Months are compared as the date of their first day; an invalid day gives an invalid result.
QDate monthStart(QDate day) { return QDate(day.year(), day.month(), 1); }

QDate clampedDay(QDate day, QDate first, QDate last) {
    if (first.isValid() && day < first)
        return first;
    if (last.isValid() && day > last)
        return last;
    return day;
}

// An invalid day is outside even when both bounds are open, which also rejects the blank cells of
// the calendar.
bool dayWithin(QDate day, QDate first, QDate last) {
    return day.isValid() && (!first.isValid() || day >= first) && (!last.isValid() || day <= last);
}

const QIcon &calendarIcon() {
    // Built on the first call and shared by later ones, so handing out a reference is enough.
    static const QIcon icon = outlineIcon(R"(<rect x="3.5" y="5" width="17" height="15" rx="2"/>)"
                                          R"(<path d="M3.5 10h17M8 3v4M16 3v4"/>)");
    return icon;
}

const QIcon &previousMonthIcon() {
    static const QIcon icon = outlineIcon(R"(<path d="M15 6l-6 6 6 6"/>)");
    return icon;
}

const QIcon &nextMonthIcon() {
    static const QIcon icon = outlineIcon(R"(<path d="M9 6l6 6-6 6"/>)");
    return icon;
}

void repolish(QWidget *widget) {
    // Style sheet rules that select on a property are not matched again when the property changes;
    // polishing the widget anew applies them.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// The title and the cancel / confirm row shared by both picker cards.
QLabel *pickerHelpLabel(QWidget *card) {
    QLabel *label = kit::plainLabel(card);
    label->setObjectName(QStringLiteral("datePickerHelp"));
    return label;
}

QLabel *pickerHeading(QWidget *card) {
    QLabel *label = kit::plainLabel(card);
    label->setObjectName(QStringLiteral("datePickerHeading"));
    label->setWordWrap(true);
    return label;
}

QLineEdit *pickerInput(QWidget *card, const char *name) {
    auto *edit = new QLineEdit(card);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setClearButtonEnabled(false);
    return edit;
}

void styleCardTexts(QWidget *card, QLabel *help, QLabel *heading, QLabel *error,
                    std::initializer_list<QLabel *> fieldLabels) {
    // Colours and fonts are read at each call, so the cards run this from refresh to follow the
    // theme.
    const ColorScheme &colors = kit::colors(card);
    kit::styleLabel(help, colors.onSurfaceVariant, kit::font(TextStyle::labelLarge));
    kit::styleLabel(heading, colors.onSurface, kit::font(TextStyle::headlineSmall));
    kit::styleLabel(error, colors.error, kit::font(TextStyle::bodySmall));
    for (QLabel *label : fieldLabels)
        kit::styleLabel(label, colors.onSurfaceVariant, kit::font(TextStyle::bodySmall));
}

} // namespace

// ---- MonthCalendar ----

MonthCalendar::MonthCalendar(QWidget *parent)
    : QWidget(parent), month_(monthStart(QDate::currentDate())), title_(kit::plainLabel(this)),
      previous_(kit::iconButton(previousMonthIcon(), {}, this)),
      next_(kit::iconButton(nextMonthIcon(), {}, this)) {
    setObjectName(QStringLiteral("monthCalendar"));
    title_->setObjectName(QStringLiteral("calendarMonthTitle"));
    previous_->setObjectName(QStringLiteral("calendarPreviousMonth"));
    next_->setObjectName(QStringLiteral("calendarNextMonth"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *bar = new QHBoxLayout;
    bar->addWidget(title_, 1);
    bar->addWidget(previous_);
    bar->addWidget(next_);
    layout->addLayout(bar);
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    // The letters stay blank here because refresh fills them in, in the order the language gives
    // the week.
    for (int column = 0; column < 7; ++column) {
        QLabel *letter = kit::plainLabel(this);
        letter->setAlignment(Qt::AlignCenter);
        header_[static_cast<size_t>(column)] = letter;
        grid->addWidget(letter, 0, column);
    }
    // Six rows of seven cover the longest case: 6 leading blanks and 31 days need 37 cells, more
    // than five rows hold. The buttons are made once and given new days for each month.
    for (int cell = 0; cell < 42; ++cell) {
        auto *day = new QToolButton(this);
        day->setObjectName(QStringLiteral("calendarDay"));
        day->setFixedSize(40, 40);
        day->setAutoRaise(true);
        // Reached with Tab but not focused by a click, so picking a day with the mouse leaves the
        // focus where it was.
        day->setFocusPolicy(Qt::TabFocus);
        connect(day, &QToolButton::clicked, this, [this, day] {
            // Read at the click, since the same button stands for another day in each month. A
            // blank cell holds no date and is turned away by the check below.
            const QDate picked = day->property("date").toDate();
            if (dayWithin(picked, first_, last_))
                emit dayPicked(picked);
        });
        days_[static_cast<size_t>(cell)] = day;
        // Row 0 holds the letters, so cell 8 lands in row 2, column 1.
        grid->addWidget(day, 1 + cell / 7, cell % 7);
    }
    layout->addLayout(grid);
    // month_ is the first of its month, so stepping by a month is never shortened by a month's
    // length, and showMonth keeps the step within the bounds.
    connect(previous_, &QToolButton::clicked, this, [this] { showMonth(month_.addMonths(-1)); });
    connect(next_, &QToolButton::clicked, this, [this] { showMonth(month_.addMonths(1)); });
    kit::bindTheme(this, [this] { refresh(); });
}

const MaterialLocalizations &MonthCalendar::texts() const { return controlTextsOf(this); }

void MonthCalendar::setBounds(QDate first, QDate last) {
    first_ = first;
    last_ = last;
    // Showing the same month again pulls it inside the new bounds and redraws the days that became
    // enabled or disabled.
    showMonth(month_);
}

void MonthCalendar::setSelection(QDate start, QDate end) {
    // Marks the days without turning to their month; callers that want it in view call showMonth
    // as well. An invalid end marks the start alone.
    start_ = start;
    end_ = end;
    refresh();
}

void MonthCalendar::showMonth(QDate day) {
    if (!day.isValid())
        return;
    // Clamped by whole months, not by days: with a first day of 20 May, asking for 5 May still
    // shows May, while asking for April moves to May.
    QDate month = monthStart(day);
    if (first_.isValid() && month < monthStart(first_))
        month = monthStart(first_);
    if (last_.isValid() && month > monthStart(last_))
        month = monthStart(last_);
    month_ = month;
    refresh();
}

QString MonthCalendar::title() const { return title_->text(); }

QToolButton *MonthCalendar::dayButton(QDate day) const {
    // Finds only days of the month on show, as the other cells hold no date. Without the validity
    // check an invalid day would match one of those blank cells.
    for (QToolButton *button : days_)
        if (day.isValid() && button->property("date").toDate() == day)
            return button;
    return nullptr;
}

QStringList MonthCalendar::headerLetters() const {
    QStringList letters;
    for (QLabel *label : header_)
        letters << label->text();
    return letters;
}

void MonthCalendar::refresh() {
    const MaterialLocalizations &names = texts();
    const ColorScheme &colors = kit::colors(this);
    title_->setText(names.formatMonthYear(month_));
    kit::styleLabel(title_, colors.onSurfaceVariant, kit::font(TextStyle::titleSmall));
    previous_->setToolTip(names.label(MaterialLabel::previousMonthTooltip));
    previous_->setAccessibleName(previous_->toolTip());
    next_->setToolTip(names.label(MaterialLabel::nextMonthTooltip));
    next_->setAccessibleName(next_->toolTip());
    // With a first day of 20 May, the button is off while May is shown and on from June, even
    // though the early days of May cannot be picked.
    previous_->setEnabled(!first_.isValid() || month_ > monthStart(first_));
    next_->setEnabled(!last_.isValid() || month_ < monthStart(last_));
    const int firstWeekday = names.firstDayOfWeek();
    for (int column = 0; column < 7; ++column) {
        // Weekdays run from 1 for Monday to 7 for Sunday. When the week starts on 7, column 0
        // gives (7 - 1 + 0) % 7 + 1 = 7 and column 1 wraps to 1.
        const int weekday = (firstWeekday - 1 + column) % 7 + 1;
        QLabel *letter = header_[static_cast<size_t>(column)];
        letter->setText(names.narrowWeekdayName(weekday));
        kit::styleLabel(letter, colors.onSurface, kit::font(TextStyle::bodySmall));
    }
    // One sheet on the calendar styles the day buttons through their dayState property. A radius
    // of 20 on a button of 40 makes a circle; the primary colour is today's ring and the fill of a
    // selected day.
    setStyleSheet(QStringLiteral("QToolButton#calendarDay { border-radius: 20px; border: none; color: %1; }"
                                 "QToolButton#calendarDay:disabled { color: %2; }"
                                 "QToolButton#calendarDay[dayState=\"today\"] { border: 1px solid %3;"
                                 " color: %3; }"
                                 "QToolButton#calendarDay[dayState=\"inRange\"] { background: %4; }"
                                 "QToolButton#calendarDay[dayState=\"selected\"] { background: %3;"
                                 " color: %5; }")
                      .arg(kit::css(colors.onSurface), kit::css(colors.onSurface, 0.38),
                           kit::css(colors.primary), kit::css(colors.primaryContainer),
                           kit::css(colors.onPrimary)));
    // The number of blank cells before the 1st. With weeks starting on 7 and a month starting on
    // Wednesday it is (3 - 7 + 7) % 7 = 3; adding 7 keeps the remainder from going negative.
    const int lead = (month_.dayOfWeek() - firstWeekday + 7) % 7;
    const QDate today = QDate::currentDate();
    for (int cell = 0; cell < 42; ++cell) {
        QToolButton *button = days_[static_cast<size_t>(cell)];
        const QDate day = month_.addDays(cell - lead);
        const bool inMonth = day.month() == month_.month() && day.year() == month_.year();
        // The sixth row is shown only when the month reaches it: 6 blanks and 31 days make 37 and
        // need it, 3 blanks and 30 days make 33 and do not. Blank cells in the first five rows
        // stay visible, so the grid keeps its shape.
        button->setVisible(inMonth || cell < 35 || lead + month_.daysInMonth() > 35);
        button->setProperty("date", inMonth ? QVariant(day) : QVariant());
        button->setText(inMonth ? QString::number(day.day()) : QString());
        button->setEnabled(inMonth && dayWithin(day, first_, last_));
        QString state;
        if (inMonth) {
            const bool selected = day == start_ || (end_.isValid() && day == end_);
            const bool between = start_.isValid() && end_.isValid() && day > start_ && day < end_;
            // The order decides between overlapping marks: an end of the range wins over the
            // range, and either hides the ring of today.
            state = selected       ? QStringLiteral("selected")
                    : between      ? QStringLiteral("inRange")
                    : day == today ? QStringLiteral("today")
                                   : QString();
            button->setAccessibleName(
                names.formatFullDate(day) +
                (selected ? QStringLiteral(", ") + names.label(MaterialLabel::selectedDateLabel)
                          : QString()));
        }
        // Polishing is costly across 42 buttons, so only a changed state triggers it. A blank cell
        // gets an empty state, which clears the mark its button carried in another month.
        if (button->property("dayState").toString() != state) {
            button->setProperty("dayState", state);
            repolish(button);
        }
    }
}

// ---- DatePickerCard ----

DatePickerCard::DatePickerCard(DatePickerOptions options, std::function<void(std::optional<QDate>)> answer,
                               QWidget *parent)
    : DialogFrame(pickerFrame(QStringLiteral("datePicker"), 360), parent), options_(std::move(options)),
      answer_(std::move(answer)), help_(pickerHelpLabel(this)), heading_(pickerHeading(this)),
      inputLabel_(kit::plainLabel(this)), input_(pickerInput(this, "dateInput")),
      error_(kit::plainLabel(this)), calendar_(new MonthCalendar(this)),
      cancel_(kit::textButton({}, {}, this)), confirm_(kit::textButton({}, {}, this)) {
    setObjectName(QStringLiteral("datePicker"));
    setProperty("role", QStringLiteral("dialogCard"));
    error_->setObjectName(QStringLiteral("dateInputError"));
    cancel_->setObjectName(QStringLiteral("datePickerCancel"));
    confirm_->setObjectName(QStringLiteral("datePickerConfirm"));
    QVBoxLayout *layout = pickerColumn(this);
    // Clicking OK and pressing Enter thus end in the same confirm call, which reads the text once
    // more.
    confirm_->setDefault(true); // Enter in a typed date confirms it, or shows why it cannot
    layout->addWidget(help_);
    layout->addWidget(heading_);
    layout->addWidget(inputLabel_);
    layout->addWidget(input_);
    layout->addWidget(error_);
    layout->addWidget(calendar_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    layout->addLayout(buttons);

    // The bounds come first because showMonth clamps to them.
    calendar_->setBounds(options_.firstDate, options_.lastDate);
    const QDate initial = options_.initialDate.isValid() ? options_.initialDate : QDate::currentDate();
    // The starting day is moved into the bounds: with a first day of 10 March, an initial 3 March
    // opens the card on 10 March.
    selected_ = clampedDay(initial, options_.firstDate, options_.lastDate);
    calendar_->showMonth(selected_);
    connect(calendar_, &MonthCalendar::dayPicked, this, [this](QDate day) { select(day); });
    // textEdited reports only what the user types, so the setText calls in select and in the theme
    // binding do not come back through readInput.
    connect(input_, &QLineEdit::textEdited, this, [this] { readInput(); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // An empty answer means cancelled. Calling an empty std::function would throw, hence the
        // check.
        if (answer_)
            answer_(std::nullopt);
    });
    connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
    kit::bindTheme(this, [this] {
        // Rewrites the chosen day in the form of the current language, replacing text that had not
        // become a date.
        input_->setText(selected_.isValid() ? texts().formatCompactDate(selected_) : QString());
        refresh();
    });
}

const MaterialLocalizations &DatePickerCard::texts() const { return controlTextsOf(this); }

void DatePickerCard::select(QDate day) {
    // Takes the day unchecked, since the calendar reports only days within the same bounds. The
    // field is rewritten to match, because confirm goes by the text and not by selected_ alone.
    selected_ = day;
    inputError_.clear();
    input_->setText(texts().formatCompactDate(day));
    calendar_->showMonth(day);
    refresh();
}

void DatePickerCard::readInput() {
    const QString text = input_->text();
    const std::optional<QDate> typed = texts().parseCompactDate(text);
    if (!typed) {
        // An emptied field shows no error while the user is still typing. Here and when the date
        // is out of range, selected_ keeps the last good day, so the heading and calendar do not
        // jump.
        inputError_ = text.trimmed().isEmpty() ? QString() : texts().label(MaterialLabel::invalidDateFormat);
    } else if (!dayWithin(*typed, options_.firstDate, options_.lastDate)) {
        inputError_ = texts().label(MaterialLabel::dateOutOfRange);
    } else {
        inputError_.clear();
        selected_ = *typed;
        calendar_->showMonth(*typed);
    }
    refresh();
}

bool DatePickerCard::confirm() {
    readInput();
    // Parsed again because readInput lets an empty field pass. If 10 March was chosen and the text
    // then deleted, selected_ still holds 10 March, and this check stops it from being answered.
    const std::optional<QDate> typed = texts().parseCompactDate(input_->text());
    if (!typed) {
        inputError_ = texts().label(MaterialLabel::invalidDateFormat);
        refresh();
        return false;
    }
    // A date outside the bounds does parse, so it is the error left by readInput that stops it
    // here.
    if (!inputError_.isEmpty() || !selected_.isValid())
        return false;
    if (answer_)
        answer_(selected_);
    return true;
}

void DatePickerCard::refresh() {
    const MaterialLocalizations &names = texts();
    help_->setText(optionText(this, options_.helpText, MaterialLabel::datePickerHelpText));
    heading_->setText(selected_.isValid() ? names.formatMediumDate(selected_) : QString());
    inputLabel_->setText(names.label(MaterialLabel::dateInputLabel));
    input_->setPlaceholderText(names.label(MaterialLabel::dateHelpText));
    cancel_->setText(optionText(this, options_.cancelText, MaterialLabel::cancel));
    confirm_->setText(optionText(this, options_.confirmText, MaterialLabel::ok));
    styleCardTexts(this, help_, heading_, error_, {inputLabel_});
    kit::showFieldError(error_, input_, inputError_, kit::colors(this));
    // Also makes the calendar redraw itself, with the day now held.
    calendar_->setSelection(selected_);
}

// ---- DateRangePickerCard ----

DateRangePickerCard::DateRangePickerCard(DateRangePickerOptions options,
                                         std::function<void(std::optional<DateRange>)> answer,
                                         QWidget *parent)
    : DialogFrame(pickerFrame(QStringLiteral("dateRangePicker"), 380), parent), options_(std::move(options)),
      answer_(std::move(answer)), help_(pickerHelpLabel(this)), heading_(pickerHeading(this)),
      startLabel_(kit::plainLabel(this)), endLabel_(kit::plainLabel(this)),
      startInput_(pickerInput(this, "rangeStartInput")), endInput_(pickerInput(this, "rangeEndInput")),
      error_(kit::plainLabel(this)), calendar_(new MonthCalendar(this)),
      cancel_(kit::textButton({}, {}, this)), confirm_(kit::textButton({}, {}, this)) {
    setObjectName(QStringLiteral("dateRangePicker"));
    setProperty("role", QStringLiteral("dialogCard"));
    error_->setObjectName(QStringLiteral("dateInputError"));
    cancel_->setObjectName(QStringLiteral("datePickerCancel"));
    confirm_->setObjectName(QStringLiteral("datePickerConfirm"));
    QVBoxLayout *layout = pickerColumn(this);
    confirm_->setDefault(true); // Enter in a typed date confirms it, or shows why it cannot
    layout->addWidget(help_);
    layout->addWidget(heading_);
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(12);
    fields->addWidget(startLabel_, 0, 0);
    fields->addWidget(endLabel_, 0, 1);
    fields->addWidget(startInput_, 1, 0);
    fields->addWidget(endInput_, 1, 1);
    layout->addLayout(fields);
    layout->addWidget(error_);
    layout->addWidget(calendar_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    layout->addLayout(buttons);

    calendar_->setBounds(options_.firstDate, options_.lastDate);
    if (options_.initialRange) {
        // Each end is clamped by itself and the pair then put in order. With a first day of 10
        // March, a range of 1 to 15 March becomes 10 to 15 March. Without an initial range both
        // dates stay invalid.
        start_ = clampedDay(options_.initialRange->start, options_.firstDate, options_.lastDate);
        end_ = clampedDay(options_.initialRange->end, options_.firstDate, options_.lastDate);
        if (end_ < start_)
            std::swap(start_, end_);
    }
    // showMonth still clamps today's month when it lies outside the bounds.
    calendar_->showMonth(start_.isValid() ? start_ : QDate::currentDate());
    connect(calendar_, &MonthCalendar::dayPicked, this, [this](QDate day) { pickDay(day); });
    connect(startInput_, &QLineEdit::textEdited, this, [this] { readInputs(); });
    connect(endInput_, &QLineEdit::textEdited, this, [this] { readInputs(); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (answer_)
            answer_(std::nullopt);
    });
    connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
    kit::bindTheme(this, [this] {
        startInput_->setText(start_.isValid() ? texts().formatCompactDate(start_) : QString());
        endInput_->setText(end_.isValid() ? texts().formatCompactDate(end_) : QString());
        refresh();
    });
}

const MaterialLocalizations &DateRangePickerCard::texts() const { return controlTextsOf(this); }

void DateRangePickerCard::pickDay(QDate day) {
    // A click starts a new range when there is no start, when the range is complete, or when the
    // day lies before the start. Clicking 10 and 15 gives 10 to 15; then 12 starts over, 8 moves
    // the start back, and 8 again makes a range of one day.
    if (!start_.isValid() || end_.isValid() || day < start_) {
        start_ = day;
        end_ = QDate();
    } else {
        end_ = day;
    }
    inputError_.clear();
    startInput_->setText(texts().formatCompactDate(start_));
    endInput_->setText(end_.isValid() ? texts().formatCompactDate(end_) : QString());
    refresh();
}

void DateRangePickerCard::readInputs() {
    const MaterialLocalizations &names = texts();
    inputError_.clear();
    // Both fields are read into these first, so that start_ and end_ change only when neither
    // field has an error. An empty field leaves its entry invalid.
    QDate ends[2];
    QLineEdit *inputs[2] = {startInput_, endInput_};
    for (int i = 0; i < 2; ++i) {
        const QString text = inputs[i]->text();
        if (text.trimmed().isEmpty())
            continue;
        const std::optional<QDate> typed = names.parseCompactDate(text);
        if (!typed) {
            inputError_ = names.label(MaterialLabel::invalidDateFormat);
        } else if (!dayWithin(*typed, options_.firstDate, options_.lastDate)) {
            inputError_ = names.label(MaterialLabel::dateOutOfRange);
        } else {
            ends[i] = *typed;
        }
    }
    if (inputError_.isEmpty()) {
        // Equal dates pass, as a range may be a single day.
        if (ends[0].isValid() && ends[1].isValid() && ends[1] < ends[0]) {
            inputError_ = names.label(MaterialLabel::invalidDateRange);
        } else {
            start_ = ends[0];
            // An end typed without a start is not kept, so end_ is set only together with start_,
            // as in pickDay.
            end_ = ends[0].isValid() ? ends[1] : QDate();
            if (start_.isValid())
                calendar_->showMonth(start_);
        }
    }
    refresh();
}

bool DateRangePickerCard::confirm() {
    readInputs();
    // After a typing error start_ can still hold the earlier range, so the error has to be checked
    // as well as the start.
    if (!inputError_.isEmpty() || !start_.isValid())
        return false;
    // A start without an end is answered as one day: 10 May alone gives 10 May to 10 May.
    if (answer_)
        answer_(DateRange{start_, end_.isValid() ? end_ : start_});
    return true;
}

void DateRangePickerCard::refresh() {
    const MaterialLocalizations &names = texts();
    help_->setText(optionText(this, options_.helpText, MaterialLabel::dateRangePickerHelpText));
    const QString startText = start_.isValid() ? names.formatShortMonthDay(start_)
                                               : names.label(MaterialLabel::dateRangeStartLabel);
    const QString endText =
        end_.isValid() ? names.formatShortMonthDay(end_) : names.label(MaterialLabel::dateRangeEndLabel);
    // With only one end known, the label of the other stands in its place beside the dash; with
    // neither, a single text covers the range.
    heading_->setText(start_.isValid() || end_.isValid() ? startText + QStringLiteral(" – ") + endText
                                                         : names.label(MaterialLabel::unspecifiedDateRange));
    startLabel_->setText(names.label(MaterialLabel::dateRangeStartLabel));
    endLabel_->setText(names.label(MaterialLabel::dateRangeEndLabel));
    startInput_->setPlaceholderText(names.label(MaterialLabel::dateHelpText));
    endInput_->setPlaceholderText(names.label(MaterialLabel::dateHelpText));
    cancel_->setText(optionText(this, options_.cancelText, MaterialLabel::cancel));
    // The save text goes before the confirm text, and the toolkit's own save label serves when
    // both are empty.
    const QString confirmSource = options_.saveText.isEmpty() ? options_.confirmText : options_.saveText;
    confirm_->setText(optionText(this, confirmSource, MaterialLabel::save));
    // A start alone is enough, because confirm fills in the missing end.
    confirm_->setEnabled(start_.isValid());
    styleCardTexts(this, help_, heading_, error_, {startLabel_, endLabel_});
    kit::showFieldError(error_, startInput_, inputError_, kit::colors(this));
    calendar_->setSelection(start_, end_);
}

// ---- opening the pickers ----

QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, DatePickerOptions options) {
    // With no widget or no navigator above it there is nowhere to show a dialog, and the caller
    // gets the same empty result as after a cancel.
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return std::nullopt;
    // The callback is made before the card it has to close, so both share this pointer, which is
    // filled in just after. It turns null when the card is destroyed, and a late answer then does
    // nothing.
    auto shown = std::make_shared<QPointer<DialogFrame>>();
    auto *card = new DatePickerCard(std::move(options), [shown](std::optional<QDate> day) {
        if (*shown)
            (*shown)->close(day ? Navigator::Result(QVariant(*day)) : Navigator::Result(std::nullopt));
    });
    *shown = card;
    // The context is used only before the wait, since the widget may be gone by the time the
    // dialog closes.
    card->setScrimLabel(controlTextsOf(context).label(MaterialLabel::scrimLabel));
    const Navigator::Result result = co_await DialogFrame::show(navigator, card);
    // A result that is empty or holds no date counts as no choice, whichever way the dialog was
    // closed.
    if (!result || !result->canConvert<QDate>())
        co_return std::nullopt;
    co_return result->toDate();
}

QCoro::Task<std::optional<DateRange>> pickDateRange(QWidget *context, DateRangePickerOptions options) {
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return std::nullopt;
    // The same arrangement as in pickDate: a shared pointer that is set once the card exists and
    // empties with it.
    auto shown = std::make_shared<QPointer<DialogFrame>>();
    auto *card = new DateRangePickerCard(std::move(options), [shown](std::optional<DateRange> range) {
        if (*shown)
            (*shown)->close(range ? Navigator::Result(QVariant::fromValue(*range))
                                  : Navigator::Result(std::nullopt));
    });
    *shown = card;
    card->setScrimLabel(controlTextsOf(context).label(MaterialLabel::scrimLabel));
    const Navigator::Result result = co_await DialogFrame::show(navigator, card);
    // The range travels inside a QVariant, so its type is checked before it is taken out.
    if (!result || !result->canConvert<DateRange>())
        co_return std::nullopt;
    co_return result->value<DateRange>();
}

// ---- DateField ----

DateField::DateField(Params params, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), label_(kit::plainLabel(this)), input_(new QLineEdit(this)),
      button_(kit::iconButton(calendarIcon(), {}, this)), errorLabel_(kit::plainLabel(this)) {
    setObjectName(QStringLiteral("dateField"));
    input_->setObjectName(QStringLiteral("dateFieldInput"));
    button_->setObjectName(QStringLiteral("dateFieldCalendar"));
    errorLabel_->setObjectName(QStringLiteral("dateFieldError"));
    label_->setWordWrap(true);
    errorLabel_->setWordWrap(true);
    // A read-only field can still be changed through the calendar button or setDate, but not by
    // typing.
    input_->setReadOnly(!params_.editable);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label_);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(input_, 1);
    row->addWidget(button_);
    layout->addLayout(row);
    layout->addWidget(errorLabel_);
    connect(input_, &QLineEdit::textEdited, this, [this] { readInput(); });
    connect(button_, &QToolButton::clicked, this, [this] { openPicker(); });
    kit::bindTheme(this, [this] {
        // The typed form follows the language: a held date is written anew.
        if (date_ || !params_.editable)
            setDate(date_);
        refresh();
    });
}

const MaterialLocalizations &DateField::texts() const { return controlTextsOf(this); }

void DateField::setDate(std::optional<QDate> date) {
    // An invalid date counts as none, so date_ is either empty or valid.
    if (date && !date->isValid())
        date.reset();
    // Compared before date_ is overwritten. The signal goes out last, when the text and the stored
    // date already agree for whoever listens.
    const bool changed = date != date_;
    date_ = date;
    error_.clear();
    if (!date_)
        input_->clear();
    else
        input_->setText(params_.display && !params_.editable ? params_.display(*date_)
                                                             : texts().formatCompactDate(*date_));
    refresh();
    if (changed)
        emit dateChanged(date_.value_or(QDate()));
}

void DateField::setMessage(const QString &message) {
    if (message_ == message)
        return;
    message_ = message;
    refresh();
}

void DateField::setBounds(QDate first, QDate last) {
    params_.firstDate = first;
    params_.lastDate = last;
    // The text is judged again under the new bounds. If 5 May is held and the first day moves to
    // 10 May, the date is dropped with an error and dateChanged is emitted; the text stays, so
    // wider bounds bring the date back.
    if (params_.editable)
        readInput();
}

void DateField::readInput() {
    const QString text = input_->text();
    std::optional<QDate> typed = texts().parseCompactDate(text);
    error_.clear();
    if (text.trimmed().isEmpty()) {
        // Unlike the picker card, the field does not keep its last good date: empty, unreadable or
        // out-of-range text leaves it with none. Only the last two set an error.
        typed.reset();
    } else if (!typed) {
        error_ = texts().label(MaterialLabel::invalidDateFormat);
    } else if (!dayWithin(*typed, params_.firstDate, params_.lastDate)) {
        error_ = texts().label(MaterialLabel::dateOutOfRange);
        typed.reset();
    }
    const bool changed = typed != date_;
    date_ = typed;
    refresh();
    // Having no date is reported as an invalid QDate. Keystrokes that leave the stored date as it
    // was emit nothing.
    if (changed)
        emit dateChanged(date_.value_or(QDate()));
}

QCoro::Task<> DateField::openPicker() {
    // The field may be destroyed while the dialog is open, so members are reached only through
    // this pointer after the wait.
    const QPointer<DateField> self(this);
    DatePickerOptions options;
    // Today is only a proposal; the card moves it into the bounds when it lies outside.
    options.initialDate = date_.value_or(QDate::currentDate());
    options.firstDate = params_.firstDate;
    options.lastDate = params_.lastDate;
    const std::optional<QDate> picked = co_await pickDate(this, options);
    // A cancelled dialog leaves the date and the text as they were.
    if (!self || !picked)
        co_return;
    self->setDate(picked);
}

void DateField::refresh() {
    const MaterialLocalizations &names = texts();
    const ColorScheme &colors = kit::colors(this);
    label_->setText(params_.label.isEmpty() ? names.label(MaterialLabel::dateInputLabel)
                                            : appText(this, params_.label));
    // Hidden when its text is empty, so that no blank line stands above the input.
    label_->setVisible(!label_->text().isEmpty());
    kit::styleLabel(label_, colors.onSurfaceVariant, kit::font(TextStyle::bodySmall));
    input_->setPlaceholderText(params_.editable ? names.label(MaterialLabel::dateHelpText) : QString());
    button_->setToolTip(names.label(MaterialLabel::datePickerHelpText));
    button_->setAccessibleName(button_->toolTip());
    // An error in the typed text goes before the message set from outside, which shows again once
    // the error is cleared.
    kit::showFieldError(errorLabel_, input_, error_.isEmpty() ? message_ : error_, colors);
}
