/*
 * Checks how dates are written, read and picked in Somali and English, from the localization texts
 * up to the month calendar, the two picker cards and the date field. The picker tests share one
 * course: start the task, settle so that the card is in the window, find the card by its type,
 * drive it with keys and clicks, then wait for result->done. The frame starts in Somali, so a test
 * that wants English sets the language itself.
 */
#include "test_main.h"
#include "ui_kit_fixture.h"

#include "ui/inputs/date_pickers.h"
#include "ui/localization/somali_localizations.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using kit_testing::KitFrame;

class TestDatePickers : public QObject {
    Q_OBJECT

private slots:
    void somaliCompactDatesRead_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // invalid: no date
        // Blanks around the text and around its parts are dropped, and leading zeros are optional.
        QTest::newRow("blanks around") << QStringLiteral("  5/1/2026 ") << QDate(2026, 1, 5);
        QTest::newRow("padded") << QStringLiteral("05/01/2026") << QDate(2026, 1, 5);
        QTest::newRow("blanks in parts") << QStringLiteral("5 / 1 / 2026") << QDate(2026, 1, 5);
        QTest::newRow("dashes") << QStringLiteral("5-1-2026") << QDate();
        QTest::newRow("two parts") << QStringLiteral("5/1") << QDate();
        QTest::newRow("four parts") << QStringLiteral("5/1/2026/7") << QDate();
        QTest::newRow("empty") << QString() << QDate();
        QTest::newRow("not a number") << QStringLiteral("a/1/2026") << QDate();
        QTest::newRow("day zero") << QStringLiteral("00/01/2026") << QDate();
        QTest::newRow("day 32") << QStringLiteral("32/01/2026") << QDate();
        QTest::newRow("month 13") << QStringLiteral("01/13/2026") << QDate();
        // QDate itself can hold the year 10000, so the reader needs a limit of its own to refuse
        // it.
        QTest::newRow("year 10000") << QStringLiteral("01/01/10000") << QDate();
        QTest::newRow("year 0") << QStringLiteral("01/01/0") << QDate();
        // 2024 is a leap year and 2025 is not, so the day has to be checked against its month and
        // year, not just against 31.
        QTest::newRow("leap day") << QStringLiteral("29/02/2024") << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << QStringLiteral("29/02/2025") << QDate();
        QTest::newRow("31 April") << QStringLiteral("31/04/2024") << QDate();
        // A short year is taken as written: 1 means the year 1, not 2001.
        QTest::newRow("year 1") << QStringLiteral("1/1/1") << QDate(1, 1, 1);
    }
    void somaliCompactDatesRead() {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const std::optional<QDate> read = SomaliMaterialLocalizations::instance().parseCompactDate(text);
        // An empty optional becomes an invalid QDate, which is what the refused rows expect.
        QCOMPARE(read.value_or(QDate()), expected);
    }

    void compactDatesReadBackInBothLanguages() {
        for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
            const MaterialLocalizations &texts = materialLocalizationsFor(language);
            // The days are picked to show mistakes: 3 November read with day and month swapped
            // would be 11 March, a real date but the wrong one, and year 9 must not come back as
            // 2009.
            const QList<QDate> days{QDate(2026, 1, 5), QDate(2024, 2, 29), QDate(9, 12, 31),
                                    QDate(2026, 11, 3)};
            for (const QDate &day : days) {
                const QString written = texts.formatCompactDate(day);
                QCOMPARE(texts.parseCompactDate(written), std::optional<QDate>(day));
            }
        }
        // Day first in Somali, month first in English.
        QCOMPARE(materialLocalizationsFor("en").parseCompactDate("01/05/2026"),
                 std::optional(QDate(2026, 1, 5)));
        // The same text that gave 5 January in English is 1 May here.
        QCOMPARE(materialLocalizationsFor("so").parseCompactDate("01/05/2026"),
                 std::optional(QDate(2026, 5, 1)));
    }

    void dateFormats_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("medium");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("monthYear");
        QTest::addColumn<QString>("monthDay");
        QTest::newRow("so") << "so" << "05/01/2026" << "5 Jan 2026" << "Isn, 5 Jan"
                            << "Isniin, 5 Jannaayo 2026"
                            << "Jannaayo 2026" << "5 Jan";
        QTest::newRow("en") << "en" << "01/05/2026" << "Jan 5, 2026" << "Mon, Jan 5"
                            << "Monday, January 5, 2026"
                            << "January 2026" << "Jan 5";
    }
    void dateFormats() {
        QFETCH(QString, language);
        const MaterialLocalizations &texts = materialLocalizationsFor(language);
        const QDate day(2026, 1, 5); // a Monday
        // QTEST compares with the named column of the current row, so these columns need no
        // QFETCH, but each name must match its addColumn exactly.
        QTEST(texts.formatCompactDate(day), "compact");
        QTEST(texts.formatShortDate(day), "shortDate");
        QTEST(texts.formatMediumDate(day), "medium");
        QTEST(texts.formatFullDate(day), "full");
        QTEST(texts.formatMonthYear(day), "monthYear");
        QTEST(texts.formatShortMonthDay(day), "monthDay");
    }

    void somaliNamesAndValueLabels() {
        const SomaliMaterialLocalizations &so = SomaliMaterialLocalizations::instance();
        // Months count from 1, so 9 is September.
        QCOMPARE(so.monthName(9), QStringLiteral("Sebtembar"));
        QCOMPARE(so.shortMonthName(6), QStringLiteral("Juun"));
        // Weekdays are numbered as in QDate, Monday 1 to Sunday 7, so 7 is Sunday.
        QCOMPARE(so.weekdayName(7), QStringLiteral("Axad"));
        // The year is padded to four digits, 987 becoming 0987.
        QCOMPARE(so.formatCompactDate(QDate(987, 3, 4)), QStringLiteral("04/03/0987"));
        // Zero has a sentence of its own instead of the counted form used for 12.
        QCOMPARE(so.remainingCharacters(0), QStringLiteral("Xaraf kuu haray ma jiro"));
        QCOMPARE(so.remainingCharacters(12), QStringLiteral("12 xaraf ayaa kuu haray"));
        // The number goes into the text as given, with no shift from a count that starts at 0.
        QCOMPARE(so.tabLabel(1, 3), QStringLiteral("Qaybta 1 ee 3"));
        QCOMPARE(so.scrimTapHint("Daaqad"), QStringLiteral("Xir Daaqad"));
        QCOMPARE(so.dateRangeEndDate("5 Jan"), QStringLiteral("Taariikhda dhammaadka 5 Jan"));
        QCOMPARE(so.label(MaterialLabel::ok), QStringLiteral("Hagaag"));
        QCOMPARE(so.label(MaterialLabel::dateHelpText), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(cupertinoLocalizationsFor("so").searchWebButtonLabel(),
                 QStringLiteral("Ka raadi internetka"));
        QCOMPARE(widgetsLocalizationsFor("so").lookUpButtonLabel(), QStringLiteral("Raadi macnaha"));
        QCOMPARE(widgetsLocalizationsFor("en").lookUpButtonLabel(), QStringLiteral("Look Up"));
        QCOMPARE(materialLocalizationsFor("en").label(MaterialLabel::ok), QStringLiteral("OK"));
        QVERIFY(isSomaliLanguage("so"));
        // A region after the language code does not matter.
        QVERIFY(isSomaliLanguage("so_SO"));
        QVERIFY(!isSomaliLanguage("en"));
    }

    // The calendar follows the language: month title, header letters (Sunday first) and tooltips.
    void calendarSpeaksTheLanguage() {
        KitFrame frame;
        auto *calendar = frame.place(new MonthCalendar);
        // Any day names its month, so the 20th shows all of January.
        calendar->showMonth(QDate(2026, 1, 20));
        QVERIFY(frame.showAndLoad());
        QCOMPARE(calendar->title(), QStringLiteral("Jannaayo 2026"));
        QCOMPARE(calendar->headerLetters(), QStringList({"A", "I", "T", "A", "K", "J", "S"}));
        QCOMPARE(calendar->previousButton()->toolTip(), QStringLiteral("Bishii hore"));
        // 1 January 2026 is a Thursday: the fifth cell of the first row.
        QToolButton *first = calendar->dayButton(QDate(2026, 1, 1));
        QVERIFY(first);
        QCOMPARE(first->text(), QStringLiteral("1"));
        // The same calendar changes its texts in place and stays on January 2026.
        frame.theme->setLanguage("en");
        QCOMPARE(calendar->title(), QStringLiteral("January 2026"));
        QCOMPARE(calendar->headerLetters(), QStringList({"S", "M", "T", "W", "T", "F", "S"}));
        QCOMPARE(calendar->nextButton()->toolTip(), QStringLiteral("Next month"));
    }

    void calendarKeepsToItsBounds() {
        KitFrame frame;
        auto *calendar = frame.place(new MonthCalendar);
        calendar->setBounds(QDate(2026, 1, 10), QDate(2026, 2, 5));
        // June 2025 lies before the bounds, so the calendar moves to January 2026, the month of
        // the first allowed day.
        calendar->showMonth(QDate(2025, 6, 1));
        QVERIFY(frame.showAndLoad());
        // The shown month is given as its first day, even though 1 January itself lies before the
        // bound of 10 January.
        QCOMPARE(calendar->shownMonth(), QDate(2026, 1, 1));
        QVERIFY(!calendar->previousButton()->isEnabled());
        QVERIFY(!calendar->dayButton(QDate(2026, 1, 9))->isEnabled());
        QVERIFY(calendar->dayButton(QDate(2026, 1, 10))->isEnabled());
        // The spy records only what is emitted after it is made, so it must come before the
        // clicks.
        QSignalSpy picked(calendar, &MonthCalendar::dayPicked);
        QTest::mouseClick(calendar->dayButton(QDate(2026, 1, 9)), Qt::LeftButton);
        QCOMPARE(picked.count(), 0);
        calendar->nextButton()->click();
        QCOMPARE(calendar->shownMonth(), QDate(2026, 2, 1));
        // The bounds end on 5 February, so March has no day to offer and the way forward is shut.
        QVERIFY(!calendar->nextButton()->isEnabled());
        QVERIFY(!calendar->dayButton(QDate(2026, 2, 6))->isEnabled());
        QTest::mouseClick(calendar->dayButton(QDate(2026, 2, 5)), Qt::LeftButton);
        QCOMPARE(picked.count(), 1);
        // The spy keeps one list of arguments per signal: the first index picks the signal, the
        // second its argument.
        QCOMPARE(picked.at(0).at(0).toDate(), QDate(2026, 2, 5));
    }

    // Typed dates: a good one selects the day, a bad one or one out of range shows its message and
    // cannot be confirmed; clicking a day writes it back in the typed form.
    void datePickerReadsTypedDates() {
        KitFrame frame;
        QVERIFY(frame.showAndLoad());
        DatePickerOptions options;
        options.initialDate = QDate(2024, 2, 10);
        options.firstDate = QDate(2024, 1, 1);
        options.lastDate = QDate(2024, 12, 31);
        // The task ends only when the picker closes, so the test holds on to the result and goes
        // on driving the window meanwhile.
        auto result = kit_testing::awaitTask(pickDate(frame.home, options));
        kit_testing::settle();
        auto *card = frame.window->findChild<DatePickerCard *>();
        QVERIFY(card);
        QCOMPARE(card->findChild<QLabel *>("datePickerHelp")->text(), QStringLiteral("Dooro taariikh"));
        QCOMPARE(card->input()->text(), QStringLiteral("10/02/2024"));
        QCOMPARE(card->input()->placeholderText(), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(card->confirmButton()->text(), QStringLiteral("Hagaag"));
        QCOMPARE(card->cancelButton()->text(), QStringLiteral("Jooji"));

        card->input()->clear();
        QTest::keyClicks(card->input(), "29/02/2025");
        // 2025 has no 29 February, so the message is about the form of the date, although that
        // year is also past the last day.
        QCOMPARE(card->errorLabel()->text(), QStringLiteral("Qaabka taariikhdu ma saxna."));
        card->confirmButton()->click();
        kit_testing::settle();
        // The click on confirm must leave the picker open as long as the typed text is refused.
        QVERIFY(!result->done);

        card->input()->clear();
        QTest::keyClicks(card->input(), "01/01/2025");
        // This date does exist but comes one day after the last allowed day, 31 December 2024, so
        // the message is about the range.
        QCOMPARE(card->errorLabel()->text(),
                 QStringLiteral("Taariikhdu kama mid aha muddada la oggol yahay."));
        card->confirmButton()->click();
        kit_testing::settle();
        QVERIFY(!result->done);

        card->input()->clear();
        QTest::keyClicks(card->input(), "29/02/2024");
        // A good date takes away the message left by the one before.
        QVERIFY(card->errorLabel()->isHidden());
        QCOMPARE(card->selectedDate(), QDate(2024, 2, 29));
        QCOMPARE(card->calendar()->shownMonth(), QDate(2024, 2, 1));

        QTest::mouseClick(card->calendar()->dayButton(QDate(2024, 2, 14)), Qt::LeftButton);
        QCOMPARE(card->input()->text(), QStringLiteral("14/02/2024"));
        card->confirmButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return result->done; }));
        // The outer optional says whether the task gave a result, the inner one whether a date was
        // picked.
        QCOMPARE(result->value, std::optional<std::optional<QDate>>(QDate(2024, 2, 14)));
    }

    // Enter in the typed date: a date the language does not read (day first in an English picker,
    // which reads the month first) shows why and keeps the picker open; a good one is confirmed.
    void enterInTheTypedDateConfirmsOrSaysWhy() {
        KitFrame frame;
        QVERIFY(frame.showAndLoad());
        // Set before the picker opens, so the card reads and writes the month first from the
        // start.
        frame.theme->setLanguage("en");
        DatePickerOptions options;
        options.initialDate = QDate(2026, 1, 5);
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2030, 12, 31);
        auto result = kit_testing::awaitTask(pickDate(frame.home, options));
        kit_testing::settle();
        auto *card = frame.window->findChild<DatePickerCard *>();
        QVERIFY(card);
        // The Enter key below goes to the window, so it reaches the input only if the input has
        // the focus.
        QCOMPARE(QApplication::focusWidget(), card->input());
        // With everything selected, the first typed key replaces the old date.
        card->input()->selectAll();
        QTest::keyClicks(card->input(), "30/12/2026");
        QTest::keyClick(frame.window->windowHandle(), Qt::Key_Return);
        // The point is that nothing happens, so there is no condition to wait for; a fixed pause
        // gives a wrong close the time to show itself.
        QTest::qWait(200);
        kit_testing::settle();
        QVERIFY(!result->done);
        QVERIFY(card->isVisible());
        QVERIFY(card->errorLabel()->isVisible());
        QCOMPARE(card->errorLabel()->text(), QStringLiteral("Invalid format."));

        card->input()->selectAll();
        // The same day as before, now with the month first.
        QTest::keyClicks(card->input(), "12/30/2026");
        QTest::keyClick(frame.window->windowHandle(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return result->done; }));
        QCOMPARE(result->value, std::optional<std::optional<QDate>>(QDate(2026, 12, 30)));
    }

    void datePickerCancelsAndClampsItsStart() {
        KitFrame frame;
        QVERIFY(frame.showAndLoad());
        frame.theme->setLanguage("en");
        DatePickerOptions options;
        options.initialDate = QDate(2023, 5, 1); // before the first day: opens on the first day
        options.firstDate = QDate(2024, 3, 4);
        options.lastDate = QDate(2030, 1, 1);
        options.helpText = QStringLiteral("Dooro Taariikh");
        auto result = kit_testing::awaitTask(pickDate(frame.home, options));
        kit_testing::settle();
        auto *card = frame.window->findChild<DatePickerCard *>();
        QVERIFY(card);
        QCOMPARE(card->selectedDate(), QDate(2024, 3, 4));
        // Month first, so this is 4 March, not 3 April.
        QCOMPARE(card->input()->text(), QStringLiteral("03/04/2024"));
        QCOMPARE(card->cancelButton()->text(), QStringLiteral("Cancel"));
        card->cancelButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return result->done; }));
        // Cancelling finishes the task with a result that holds no date: the outer optional is
        // filled and the inner one is empty. The inner one is spelled out because a plain
        // std::nullopt would empty the outer one instead.
        QCOMPARE(result->value, std::optional<std::optional<QDate>>(std::optional<QDate>()));
    }

    void rangePickerPicksBothEnds() {
        KitFrame frame;
        QVERIFY(frame.showAndLoad());
        DateRangePickerOptions options;
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2026, 1, 31);
        options.initialRange = DateRange{QDate(2026, 1, 10), QDate(2026, 1, 20)};
        // Replaces the usual text of the confirm button, as checked further down.
        options.saveText = QStringLiteral("Keydi");
        auto result = kit_testing::awaitTask(pickDateRange(frame.home, options));
        kit_testing::settle();
        auto *card = frame.window->findChild<DateRangePickerCard *>();
        QVERIFY(card);
        QCOMPARE(card->startInput()->text(), QStringLiteral("10/01/2026"));
        QCOMPARE(card->endInput()->text(), QStringLiteral("20/01/2026"));
        MonthCalendar *calendar = card->calendar();
        // A new click starts again; a day before the start restarts there; the next day is the end.
        QTest::mouseClick(calendar->dayButton(QDate(2026, 1, 15)), Qt::LeftButton);
        QCOMPARE(card->start(), QDate(2026, 1, 15));
        // An invalid end marks a range that is still open, so the next click can close it or move
        // the start.
        QVERIFY(!card->end().isValid());
        QTest::mouseClick(calendar->dayButton(QDate(2026, 1, 12)), Qt::LeftButton);
        QCOMPARE(card->start(), QDate(2026, 1, 12));
        QTest::mouseClick(calendar->dayButton(QDate(2026, 1, 18)), Qt::LeftButton);
        QCOMPARE(card->end(), QDate(2026, 1, 18));
        QCOMPARE(card->findChild<QLabel *>("datePickerHeading")->text(),
                 QStringLiteral("12 Jan – 18 Jan"));

        // Typed ends in the wrong order are refused.
        card->endInput()->clear();
        // 1 January lies within the allowed days and is a good date by itself; it is refused only
        // because the start is 12 January.
        QTest::keyClicks(card->endInput(), "01/01/2026");
        QCOMPARE(card->errorLabel()->text(), QStringLiteral("Muddada taariikhuhu ma saxna."));
        card->confirmButton()->click();
        kit_testing::settle();
        QVERIFY(!result->done);
        card->endInput()->clear();
        // The start is still 12 January from the click, so a typed end completes the range. 31
        // January is the last allowed day itself, which shows that the bound is included.
        QTest::keyClicks(card->endInput(), "31/01/2026");
        QCOMPARE(card->confirmButton()->text(), QStringLiteral("Keydi"));
        card->confirmButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return result->done; }));
        // Both levels are checked before the double dereference below, since a cancelled picker
        // leaves the inner one empty.
        QVERIFY(result->value && *result->value);
        QCOMPARE(**result->value, (DateRange{QDate(2026, 1, 12), QDate(2026, 1, 31)}));
    }

    void dateFieldTypesAndPicks() {
        KitFrame frame;
        auto *field =
            frame.place(new DateField({QStringLiteral("Taariikhda"), QDate(2024, 1, 1), QDate(2030, 1, 1)}));
        QVERIFY(frame.showAndLoad());
        QSignalSpy changed(field, &DateField::dateChanged);
        QTest::keyClicks(field->input(), "31/04/2024");
        QVERIFY(!field->date());
        QCOMPARE(field->errorText(), QStringLiteral("Qaabka taariikhdu ma saxna."));
        field->input()->clear();
        QTest::keyClicks(field->input(), "30/04/2024");
        QCOMPARE(field->date(), std::optional(QDate(2024, 4, 30)));
        QVERIFY(field->errorText().isEmpty());
        // One signal for all the typing so far. On the way, "30/04/2" already reads as a date in
        // the year 2, but it lies before 1 January 2024 and is not taken.
        QCOMPARE(changed.count(), 1);

        // The held date is written anew in the other language's form.
        frame.theme->setLanguage("en");
        QCOMPARE(field->input()->text(), QStringLiteral("04/30/2024"));
        QCOMPARE(field->input()->placeholderText(), QStringLiteral("mm/dd/yyyy"));
        // Back to Somali, so that the picked date is written day first at the end.
        frame.theme->setLanguage("so");

        QTest::mouseClick(field->calendarButton(), Qt::LeftButton);
        kit_testing::settle();
        auto *card = frame.window->findChild<DatePickerCard *>();
        QVERIFY(card);
        // The picker opens on the date the field holds, not on today.
        QCOMPARE(card->selectedDate(), QDate(2024, 4, 30));
        QTest::mouseClick(card->calendar()->dayButton(QDate(2024, 4, 2)), Qt::LeftButton);
        card->confirmButton()->click();
        // The field gets the date only after the picker's task has ended, so the test has to wait
        // for it.
        QVERIFY(QTest::qWaitFor([&] { return field->date() == std::optional(QDate(2024, 4, 2)); }));
        QCOMPARE(field->input()->text(), QStringLiteral("02/04/2024"));
        // The second signal comes from the pick. The two language changes rewrote the text without
        // a signal, because the date stayed the same.
        QCOMPARE(changed.count(), 2);
    }
};

QUORVANE_TEST(TestDatePickers)
#include "test_date_pickers.moc"
