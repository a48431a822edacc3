// The kit's basic controls: buttons and busy indicators, fields and field rows, section tabs, status
// bodies, the yes/no dialog, the business collection controls, form sections, report fields and
// sections and the placeholders.
#include "core/localization.h"
#include "test_main.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/forms/multiline_field.h"
#include "ui/forms/form_error.h"
#include "ui/market/star_rating.h"
#include "ui/kit/ui_kit.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_record.h"
#include "ui_kit_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <utility>

using namespace kit_testing;

namespace {

// Gives a layout a child of known height: an empty widget has no size of its own to ask for, so
// its minimum height decides. It is made without a parent, and the control it is handed to takes
// it in.
QWidget *box(int minHeight) {
    auto *widget = new QWidget;
    widget->setMinimumHeight(minHeight);
    return widget;
}

// Compares the 8-bit channels. QColor's own == also compares the colour model and the 16-bit
// components, so a colour read back from an image could differ from the theme's colour although
// both look the same.
bool sameColor(const QColor &a, const QColor &b) { return a.rgba() == b.rgba(); }

// The widget's geometry in the coordinates of `ancestor`.
QRect rectIn(const QWidget *widget, const QWidget *ancestor) {
    // mapTo needs `ancestor` to be above the widget in the parent chain. It is used where the two
    // are more than one level apart, so that geometry() would answer for the wrong parent.
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

} // namespace

// Checks the kit's controls by what they show: text, geometry, drawn pixels and their reaction to
// real mouse and key events. A typical test places a control in a KitFrame, calls showAndLoad and
// then settle before it reads geometry, because sizes are final only once the layouts have run. A
// function ending in _data supplies rows, and the test of the same name runs once for each of
// them. Distances are written as sums of paddings and gaps, so a failing number points to the part
// that moved.
class TestUiKit : public QObject {
    Q_OBJECT
private slots:
    // Covers the four combinations of action and loading. The button is enabled only with an
    // action and without loading; loading alone decides whether the text gives way to the
    // indicator.
    void appButtonStates_data() {
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("shownText");
        QTest::newRow("ready") << true << false << true << "Keydi";
        QTest::newRow("loading with an action") << true << true << false << "";
        QTest::newRow("no action") << false << false << false << "Keydi";
        QTest::newRow("loading without an action") << false << true << false << "";
    }
    // Checks one state as drawn and as pressed, then gives the same button new params to show that
    // no state is left behind.
    void appButtonStates() {
        QFETCH(bool, hasAction);
        QFETCH(bool, loading);
        QFETCH(bool, enabled);
        QFETCH(QString, shownText);
        KitFrame frame;
        int presses = 0;
        auto *button = frame.place(
            new AppButton({.label = QStringLiteral("Keydi"),
                           .onPressed = hasAction ? std::function<void()>([&] { ++presses; }) : nullptr,
                           .loading = loading}));
        QVERIFY(frame.showAndLoad());
        settle();
        // Having no action is what disables the button; the params used here carry no separate
        // flag for it.
        QCOMPARE(button->isEnabled(), enabled);
        QCOMPARE(button->text(), shownText);
        QCOMPARE(button->loadingIndicator()->isVisible(), loading);
        QCOMPARE(button->loadingIndicator()->indicatorSize(), 22);
        QCOMPARE(button->width(), frame.home->width()); // as wide as its parent
        if (loading)
            QCOMPARE(button->loadingIndicator()->indicatorRect().center(), button->rect().center());
        QTest::mouseClick(button, Qt::LeftButton);
        // Together with the mouse click above this makes two presses, which is why an enabled
        // button counts 2 and a disabled one 0.
        button->click(); // even a programmatic press does nothing unless enabled
        QCOMPARE(presses, enabled ? 2 : 0);

        // Changing the params redraws the same button.
        button->setParams(
            {.label = QStringLiteral("Dir"), .onPressed = [&] { ++presses; }, .loading = false});
        // Holds from each of the four starting states, including a loading button, whose text and
        // indicator must both switch back.
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QString("Dir"));
        QVERIFY(!button->loadingIndicator()->isVisible());
    }

    // The indicator is drawn inside a larger widget, so its position is read from indicatorRect()
    // and not from the widget's geometry.
    void appLoadingIsCentredAndTurnsOnlyWhileShown() {
        KitFrame frame;
        auto *loading = frame.place(new AppLoading(28), 1);
        QVERIFY(frame.showAndLoad());
        settle();
        QCOMPARE(loading->indicatorRect().size(), QSize(28, 28));
        // One pixel of tolerance, because halving an odd size rounds.
        QVERIFY(qAbs(loading->indicatorRect().center().x() - loading->width() / 2) <= 1);
        QVERIFY(qAbs(loading->indicatorRect().center().y() - loading->height() / 2) <= 1);
        QCOMPARE(AppLoading::strokeWidth, 2.5);
        QVERIFY(loading->isAnimating());
        loading->hide();
        // Checked straight after hide(), with no wait: the animation must stop with the hiding
        // itself, or hidden pages would keep repainting.
        QVERIFY(!loading->isAnimating());
    }

    // 499 and 500 are the two sides of the breakpoint, and 500 itself already counts as wide.
    void fieldRowBreakpoint_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("320") << 320 << false;
        QTest::newRow("499") << 499 << false;
        QTest::newRow("500") << 500 << true;
        QTest::newRow("900") << 900 << true;
    }
    // Uses three children of different heights, 40, 70 and 50, so that the row's height tells the
    // arrangements apart: the tallest child side by side, the sum when stacked.
    void fieldRowBreakpoint() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        // Without margins the row is exactly as wide as the window, so the width under test is the
        // width the row sees.
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget *a = box(40);
        QWidget *b = box(70);
        QWidget *c = box(50);
        auto *row = new AppFieldRow({{a, b, c}});
        layout->addWidget(row);
        // Takes up the spare height; otherwise the row would be stretched and its height would say
        // nothing about its content.
        layout->addStretch(1);
        host.resize(width, 600);
        host.show();
        settle();
        QCOMPARE(row->width(), width);
        QCOMPARE(AppFieldRow::sideBySideAt(width), sideBySide);
        if (sideBySide) {
            // Two gaps of 16 come off before dividing. At 500 this is 468 / 3 = 156 exactly; at
            // 900 it is 868 / 3 = 289 with one pixel over, which is why the last child may differ
            // slightly.
            const int share = (width - 2 * 16) / 3;
            QCOMPARE(a->geometry().top(), 0);
            QCOMPARE(b->geometry().top(), 0);
            QCOMPARE(c->geometry().top(), 0);
            QCOMPARE(a->width(), share);
            QCOMPARE(b->width(), share);
            QVERIFY(qAbs(c->width() - share) <= 2);
            // right() is the last column inside the rectangle, so the free space between two
            // neighbours is the difference minus 1.
            QCOMPARE(b->x() - a->geometry().right() - 1, 16);
            QCOMPARE(c->x() - b->geometry().right() - 1, 16);
            // The last child must reach the row's edge, so the pixels lost in the division may not
            // remain as a gap on the right.
            QCOMPARE(c->geometry().right() + 1, width);
            QCOMPARE(row->height(), 70); // the tallest
        } else {
            for (QWidget *w : {a, b, c}) {
                QCOMPARE(w->x(), 0);
                QCOMPARE(w->width(), width);
            }
            QCOMPARE(b->y() - a->geometry().bottom() - 1, 16);
            QCOMPARE(c->y() - b->geometry().bottom() - 1, 16);
            // 160 for the children and 32 for the two gaps, 192 in all.
            QCOMPARE(row->height(), 40 + 70 + 50 + 2 * 16);
        }
    }

    // Follows a text in both directions between controller and field, and shows that an error
    // message changes on validation or through new params, but not through typing or a changed
    // text.
    void textFieldBindsItsControllerAndValidatesOnlyWhenAsked() {
        KitFrame frame;
        TextController name(QStringLiteral("Hodan"));
        int validations = 0;
        auto *field = frame.place(new AppTextField(
            {.controller = &name,
             .decoration = {.label = QStringLiteral("Magaca"), .hint = QStringLiteral("Tusaale")},
             .validator = [&](const QString &text) -> std::optional<QString> {
                 // Counted so the test can tell "not validated" apart from "validated and found
                 // correct".
                 ++validations;
                 if (text.trimmed().isEmpty())
                     return QStringLiteral("Magaca waa khasab");
                 return std::nullopt;
             }}));
        // Has no controller and can never pass, which lets the form check below show that one
        // failing field does not hide another.
        auto *second =
            frame.place(new AppTextField({.validator = [](const QString &) -> std::optional<QString> {
                return QStringLiteral("always wrong");
            }}));
        QVERIFY(frame.showAndLoad());
        QCOMPARE(field->lineEdit()->text(), QString("Hodan"));
        QCOMPARE(field->lineEdit()->placeholderText(), QString("Tusaale"));
        QCOMPARE(field->findChild<QLabel *>("fieldLabel")->text(), QString("Magaca"));

        field->lineEdit()->clear();
        // Two spaces are text for the controller but blank for the validator, which trims first.
        // The field is therefore already wrong here, and still shows no error.
        QTest::keyClicks(field->lineEdit(), "  ");
        QCOMPARE(name.text(), QString("  ")); // the page's controller follows the typing
        QCOMPARE(validations, 0);             // not validated while typing
        QVERIFY(!field->findChild<QLabel *>("fieldError")->isVisible());

        FormKey form;
        // The form is given just the page, not its fields; both fields placed on it are validated.
        form.attach(frame.home);
        // Stopping at the first failure would leave the second field without its message, since
        // the first one fails too.
        QVERIFY(!form.validate()); // every field is validated, each shows its message
        QCOMPARE(validations, 1);
        QCOMPARE(field->errorText(), QString("Magaca waa khasab"));
        QVERIFY(field->findChild<QLabel *>("fieldError")->isVisible());
        QCOMPARE(second->errorText(), QString("always wrong"));

        // A change made by the page reaches the visible field, but does not validate it: the old
        // message stays although the name is now acceptable.
        name.setText(QStringLiteral("Cali"));
        QCOMPARE(field->lineEdit()->text(), QString("Cali"));
        QCOMPARE(field->errorText(), QString("Magaca waa khasab")); // until the next validation
        // Validating a single field works without the form, and a passing result clears the
        // message.
        QVERIFY(field->validate());
        QCOMPARE(field->errorText(), QString());

        // The service's message under the field, then read-only and disabled.
        field->setParams({.controller = &name,
                          .decoration = {.errorText = QStringLiteral("Magacan horay ayaa loo isticmaalay")},
                          .readOnly = true,
                          .enabled = false});
        // This message comes with the params and not from a validator, so it shows without any
        // validation having run.
        QCOMPARE(field->errorText(), QString("Magacan horay ayaa loo isticmaalay"));
        QVERIFY(field->lineEdit()->isReadOnly());
        QVERIFY(!field->lineEdit()->isEnabled());
        // setParams replaces the whole set and does not merge: the label given at the start is
        // gone because the new params do not name it.
        QVERIFY(!field->findChild<QLabel *>("fieldLabel")->isVisible()); // no label given
    }

    // A note box that grows with its text stands as high as its lines: no scroll bar until the text
    // runs past its last line, focused or not.
    void aGrowingNoteScrollsOnlyPastItsLastLine_data() {
        // The box may grow from one line to three, so three lines are the last case without a
        // scroll bar and five are past the limit. Focus has its own column because it must not
        // change the outcome.
        QTest::addColumn<int>("typedLines");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("empty") << 0 << false << false;
        QTest::newRow("empty, focused") << 0 << true << false;
        QTest::newRow("one line, focused") << 1 << true << false;
        QTest::newRow("three lines") << 3 << false << false;
        QTest::newRow("three lines, focused") << 3 << true << false;
        QTest::newRow("five lines") << 5 << true << true;
    }
    // Fills the note, settles where the focus is and then looks just at the scroll bar's
    // visibility.
    void aGrowingNoteScrollsOnlyPastItsLastLine() {
        QFETCH(int, typedLines);
        QFETCH(bool, focused);
        QFETCH(bool, scrolls);
        KitFrame frame;
        auto *note = frame.place(
            new AppMultilineField({.label = QStringLiteral("Faahfaahin"), .lines = 3, .minLines = 1}));
        // Somewhere else for the focus to go: in the unfocused rows it is put here explicitly,
        // since the note might otherwise receive it when the window opens.
        auto *other = frame.place(new AppTextField({}));
        QVERIFY(frame.showAndLoad());
        QStringList lines;
        for (int i = 1; i <= typedLines; ++i)
            lines << QStringLiteral("Xariiq %1").arg(i);
        // With 0 lines the list is empty and the joined text is an empty string, which is the
        // "empty" case.
        note->setText(lines.join(u'\n'));
        if (focused)
            note->edit()->setFocus();
        else
            other->lineEdit()->setFocus();
        // Focus arrives through the window system and may take a moment, so this waits for it
        // instead of checking once.
        QTRY_COMPARE(note->edit()->hasFocus(), focused);
        // Lets pending resize and layout events run, so that the scroll bar is judged at the box's
        // final height.
        QApplication::processEvents();
        QCOMPARE(note->edit()->verticalScrollBar()->isVisible(), scrolls);
    }

    void sectionTabsShareTheTallestLabelsHeight_data() {
        // The widths are chosen around the long label: at the two smaller ones it has to wrap more
        // than the short label, while at 1000 it may fit beside its neighbour without doing so.
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 260;
        QTest::newRow("phone") << 400;
        QTest::newRow("wide") << 1000;
    }
    // Works out the expected height independently from the font and compares it both with what the
    // tabs announce and with what the layout gives them.
    void sectionTabsShareTheTallestLabelsHeight() {
        QFETCH(int, width);
        const QString longLabel =
            QStringLiteral("Lacagta (Wallet) iyo dhammaan dhaqdhaqaaqa lacageed ee shaqaalaha");
        const QString shortLabel = QStringLiteral("Shaqada");
        TabController controller(2);
        QWidget host;
        // Allocated with `host` as its parent, which deletes it; the reference just saves writing
        // a pointer.
        auto &tabs = *new AppSectionTabs({.controller = &controller,
                                          .labels = {longLabel, shortLabel},
                                          .icons = {kitIcon(KitIcon::receipt), kitIcon(KitIcon::schedule)}},
                                         &host);
        const QFontMetrics metrics(kit::font(TextStyle::titleSmall));
        // Each tab gets half the width, less 32 that the label cannot use: 98 at 260, 168 at 400
        // and 468 at 1000. The max keeps the width positive for extremely narrow bars.
        const int labelWidth = std::max(1, width / 2 - 32);
        const auto heightOf = [&](const QString &label) {
            // The rectangle is practically unlimited in height, so the text wraps by width alone
            // and the result is its full height.
            return metrics
                .boundingRect(QRect(0, 0, labelWidth, 100000), Qt::TextWordWrap | Qt::AlignHCenter, label)
                .height();
        };
        // The taller label decides for both tabs, and 56 is the rest of a tab's height besides its
        // label.
        const int expected = std::max(heightOf(longLabel), heightOf(shortLabel)) + 56;
        QCOMPARE(tabs.tabHeightForWidth(width), expected);
        // Guards the test itself: if the long label did not wrap further, both heights would be
        // equal and the check could not show which one was used.
        QVERIFY(heightOf(longLabel) > heightOf(shortLabel) || width == 1000);

        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&tabs);
        layout->addStretch(1);
        host.resize(width, 500);
        host.show();
        settle();
        QCOMPARE(tabs.width(), width);
        QCOMPARE(tabs.height(), expected);
        QCOMPARE(tabs.tabRect(0).height(), tabs.tabRect(1).height());
        // The two tabs fill the bar without a gap or a lost pixel, so no spot between them ignores
        // a click.
        QCOMPARE(tabs.tabRect(0).width() + tabs.tabRect(1).width(), width);

        // Created just before the input, so it counts those two changes and nothing from the
        // set-up.
        QSignalSpy changed(&controller, &TabController::indexChanged);
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
        QCOMPARE(controller.index(), 1);
        QCOMPARE(tabs.currentIndex(), 1);
        // Moves back from tab 1 to tab 0, which also shows that the bar and the controller agree
        // on where they are after a mouse click.
        QTest::keyClick(&tabs, Qt::Key_Left);
        QCOMPARE(controller.index(), 0);
        QCOMPARE(changed.count(), 2);
    }

    // The body follows the chosen tab; pages put in place of the old ones open on that tab, and the
    // old ones go.
    void sectionTabsBodyFollowsTheChosenTab() {
        // Declared first because the bar and the body are built into it; it takes them along when
        // the test ends.
        QWidget host;
        const kit::SectionTabs tabs = kit::sectionTabs(
            &host, "tabs", {QStringLiteral("A"), QStringLiteral("B")}, {}, {new QWidget, new QWidget});
        QCOMPARE(tabs.controller->length(), 2);
        QCOMPARE(tabs.bar->objectName(), QStringLiteral("tabs"));
        QCOMPARE(tabs.body->count(), 2);
        // The change is made on the controller and read from the body, so it covers the link
        // between them and not just the bar's own click handling.
        tabs.controller->setIndex(1);
        QCOMPARE(tabs.body->currentIndex(), 1);

        // A QPointer becomes null when its widget is deleted, which makes the old page's removal
        // observable without touching freed memory.
        QPointer<QWidget> old = tabs.body->widget(1);
        auto *first = new QWidget;
        auto *second = new QWidget;
        // Done while tab 1 is chosen. A stack that is emptied and refilled starts at page 0, so
        // the chosen tab has to be applied again to open `second`.
        tabs.replacePages({first, second});
        QCOMPARE(tabs.body->count(), 2);
        QCOMPARE(tabs.body->currentWidget(), second);
        // Delivers pending deleteLater requests now; without it the old page could still exist
        // when it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
        // The new pages must be connected to the controller just like the old ones.
        tabs.controller->setIndex(0);
        QCOMPARE(tabs.body->currentWidget(), first);
    }

    // The column takes the full width up to 560 and is then held there: 400 stays 400, while 1000
    // gives 560.
    void statusBodyCentresItsColumn_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columnWidth");
        QTest::newRow("phone") << 400 << 400;
        QTest::newRow("wide") << 1000 << 560;
    }
    // Checks the short text, centred with fixed gaps, and then a text too long for the view,
    // reusing the same body.
    void statusBodyCentresItsColumn() {
        QFETCH(int, width);
        QFETCH(int, columnWidth);
        KitFrame frame({width, 900});
        // Held through a QPointer because the body takes the button over and deletes it when later
        // params no longer name it.
        QPointer<AppButton> action = new AppButton({.label = QStringLiteral("Isku day"), .onPressed = [] {}});
        auto *body = frame.place(new AppStatusBody({.title = QStringLiteral("Sugitaan"),
                                                    .message = QStringLiteral("Fadlan sug inta la hubinayo."),
                                                    .icon = kitIcon(KitIcon::schedule),
                                                    .actions = {action}}),
                                 1);
        QVERIFY(frame.showAndLoad());
        settle();
        QWidget *column = body->column();
        QCOMPARE(column->width(), columnWidth);
        QVERIFY(qAbs(rectIn(column, body).center().x() - body->width() / 2) <= 1);
        // Centred in the view's height while it fits.
        QVERIFY(qAbs(rectIn(column, body).center().y() - body->viewport()->height() / 2) <= 1);
        QCOMPARE(body->badge()->size(), QSize(104, 104));
        QCOMPARE(body->titleLabel()->text(), QString("Sugitaan"));
        QCOMPARE(body->titleLabel()->font().weight(), QFont::Bold);
        // The gaps down the column are 24, 16 and 24: badge to title, title to message, message to
        // action. Each is measured from the last row of the upper part, hence the - 1.
        QCOMPARE(body->titleLabel()->y() - body->badge()->geometry().bottom() - 1, 24);
        QCOMPARE(body->messageLabel()->y() - body->titleLabel()->geometry().bottom() - 1, 16);
        QCOMPARE(action->y() - body->messageLabel()->geometry().bottom() - 1, 24);
        // 48 is 24 of padding on each side, so the button is 352 wide on the phone row and 512 on
        // the wide one.
        QCOMPARE(action->width(), columnWidth - 48); // as wide as the column inside its padding
        auto *footer = column->findChild<BelvantorFooter *>();
        QVERIFY(footer && footer->y() > action->geometry().bottom());

        // Taller than the view: it scrolls.
        body->setParams({.title = QStringLiteral("Sugitaan"),
                         .message = QString(200, QLatin1Char('x')).replace(QLatin1Char('x'), "wax badan "),
                         .icon = kitIcon(KitIcon::schedule)});
        settle();
        // The message is now "wax badan " 200 times, 2000 characters, which no longer fits in the
        // height of 900. A scroll range above 0 means the text can be reached and is not cut off.
        QVERIFY(body->verticalScrollBar()->maximum() > 0);
        QVERIFY(!action); // the action is gone with its params
    }

    // Only the confirm button means yes. Each other way out, including the dialog being removed
    // from outside, must end the question with no, so the caller is never left waiting.
    void confirmAnswers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("expected");
        QTest::newRow("confirm button") << "confirm" << true;
        QTest::newRow("cancel button") << "cancel" << false;
        QTest::newRow("back key") << "escape" << false;
        QTest::newRow("tap outside") << "barrier" << false;
        QTest::newRow("dialog removed") << "removed" << false;
        // A question that a click beside it must not answer stays open, and its buttons still work.
        QTest::newRow("tap outside a kept question, then confirm") << "kept barrier" << true;
    }
    // Opens the dialog as a task, checks its card once and then leaves it in the way the row
    // names.
    void confirmAnswers() {
        QFETCH(QString, how);
        QFETCH(bool, expected);
        KitFrame frame({600, 700});
        QVERIFY(frame.showAndLoad());
        // Asks for an active window so that the dialog can take the keyboard focus, which the
        // Escape row sends its key to.
        frame.window->activateWindow();
        const bool kept = how.startsWith(u"kept");
        // The last argument says whether a click beside the card answers the question; it is false
        // just for the "kept" row. awaitTask keeps `done` and `value` readable while the dialog is
        // still open.
        auto answer = awaitTask(AppDialog::confirm(
            frame.home, QStringLiteral("Tirtir laanta?"), QStringLiteral("Laanta Hodan waa la tirtirayaa."),
            QStringLiteral("Haa, Tirtir"), QStringLiteral("Maya"), false, !kept));
        settle();
        // The dialog is a route of its own above the first page, which is why popping the
        // navigator can remove it.
        QCOMPARE(frame.navigator->routeCount(), 2);
        QWidget *card = frame.navigator->topPage();
        QCOMPARE(card->objectName(), QString("confirmDialog"));
        QCOMPARE(card->findChild<QLabel *>("dialogTitle")->text(), QString("Tirtir laanta?"));
        QCOMPARE(card->findChild<QLabel *>("dialogMessage")->text(),
                 QString("Laanta Hodan waa la tirtirayaa."));
        auto *confirm = card->findChild<QPushButton *>("confirmButton");
        auto *cancel = card->findChild<QPushButton *>("cancelButton");
        QCOMPARE(confirm->text(), QString("Haa, Tirtir"));
        QCOMPARE(cancel->text(), QString("Maya"));
        // Both rectangles are taken in the card's coordinates, since the buttons may sit in a
        // container inside it.
        QVERIFY(rectIn(cancel, card).right() < rectIn(confirm, card).left()); // cancel on the left
        QVERIFY(cancel->isFlat());

        if (how == u"confirm")
            QTest::mouseClick(confirm, Qt::LeftButton);
        else if (how == u"cancel")
            QTest::mouseClick(cancel, Qt::LeftButton);
        else if (how == u"escape")
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : card, Qt::Key_Escape);
        else if (how == u"barrier")
            QTest::mouseClick(card->parentWidget()->parentWidget(), Qt::LeftButton, {}, QPoint(4, 4));
        else if (how == u"kept barrier") {
            // The card's grandparent is the area around it, and (4, 4) is its corner, well away
            // from the centred card.
            QTest::mouseClick(card->parentWidget()->parentWidget(), Qt::LeftButton, {}, QPoint(4, 4));
            settle();
            // The click must have changed nothing: the task is still waiting and the dialog's
            // route is still there. The confirm click after it shows that the buttons were not
            // disabled either.
            QVERIFY(!answer->done);
            QCOMPARE(frame.navigator->routeCount(), 2);
            QTest::mouseClick(confirm, Qt::LeftButton);
        } else
            frame.navigator->pop();
        QTRY_VERIFY(answer->done);
        // Checked before the value is read: each way out has to produce an answer, not just
        // finish.
        QVERIFY(answer->value.has_value());
        QCOMPARE(*answer->value, expected);
        QCOMPARE(frame.navigator->routeCount(), 1);
    }

    // With no navigator attached and none above the widget there is nowhere to show the question.
    // The task must still finish with false, because waiting for a dialog that never opened would
    // hang the caller.
    void confirmWithoutANavigatorSaysNo() {
        navigatorKey()->attach(nullptr);
        QWidget orphan;
        auto answer = awaitTask(AppDialog::confirm(&orphan, "a", "b", "c", "d"));
        QTRY_VERIFY(answer->done);
        QCOMPARE(answer->value, std::optional<bool>(false));
    }

    // A dialog's answer counts only while the dialog is the top route: given under a page pushed over
    // it, the answer closes nothing; given again once the dialog is on top, it ends the question.
    void askAnswersOnlyFromTheTop() {
        // Gives the same answer twice, first while covered and then on top, and watches the route
        // count to see which one took effect.
        KitFrame frame({600, 700});
        QVERIFY(frame.showAndLoad());
        auto *dialog = new DialogFrame(
            {.title = QStringLiteral("Ma hubtaa?"), .routeName = QStringLiteral("askedCard")});
        // The dialog is deleted once it is closed, so a late answer must find a null pointer here
        // and do nothing.
        const QPointer<DialogFrame> card(dialog);
        const auto answer = [card](bool yes) {
            if (card)
                card->close(QVariant(yes));
        };
        auto asked = awaitTask(DialogFrame::show(frame.navigator, dialog));
        QTRY_COMPARE(frame.navigator->topRoute().name, QStringLiteral("askedCard"));
        // Covers the dialog: the routes are now the first page, the dialog and this page, three in
        // all.
        frame.navigator->push(new QWidget);
        QTRY_COMPARE(frame.navigator->routeCount(), 3);
        answer(true);
        settle();
        // Had the answer closed whatever lay on top, the covering page would be gone and the count
        // would be 2.
        QCOMPARE(frame.navigator->routeCount(), 3);
        QVERIFY(!asked->done);
        frame.navigator->pop();
        QTRY_COMPARE(frame.navigator->topRoute().name, QStringLiteral("askedCard"));
        answer(true);
        QTRY_VERIFY(asked->done);
        // The answer travels as a QVariant inside an optional result, so this also shows that the
        // value given to close() arrives unchanged.
        QCOMPARE(asked->value, std::optional<Navigator::Result>(QVariant(true)));
        QTRY_COMPARE(frame.navigator->routeCount(), 1);
    }

    // The label starts after 10 of padding; an icon moves it by its own 15 and a gap of 5, to 30.
    void badgeLayout_data() {
        QTest::addColumn<bool>("withIcon");
        QTest::addColumn<int>("labelLeft");
        QTest::newRow("label only") << false << 10;
        QTest::newRow("icon and label") << true << 10 + 15 + 5;
    }
    void badgeLayout() {
        QFETCH(bool, withIcon);
        QFETCH(int, labelLeft);
        BusinessBadge badge({.label = QStringLiteral("Dhamaaday"),
                             .icon = withIcon ? kitIcon(KitIcon::schedule) : QIcon(),
                             .tone = BusinessTone::success});
        // The badge stands alone without a layout, so it is given its preferred size by hand
        // before its inner rectangles are read.
        badge.resize(badge.sizeHint());
        QCOMPARE(badge.labelRect().left(), labelLeft);
        QCOMPARE(badge.iconRect().isEmpty(), !withIcon);
        if (withIcon)
            QCOMPARE(badge.iconRect(), QRect(10, (badge.height() - 15) / 2, 15, 15));
        QCOMPARE(badge.width(), labelLeft + badge.labelRect().width() + 10);
        // 12 times 1.4 is 16.8, rounded up to 17, so the badge is 31 high. The 15 pixel icon then
        // starts at (31 - 15) / 2 = 8.
        QCOMPARE(badge.height(), 7 + 17 + 7); // 12-pixel text at line height 1.4
        QCOMPARE(badge.font().pixelSize(), 12);
    }

    void badgeTonesFollowTheTheme_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Checks each tone twice, as reported by toneColors() and as actually drawn, because a right
    // colour could still be painted over or not at all.
    void badgeTonesFollowTheTheme() {
        QFETCH(bool, dark);
        KitFrame frame;
        auto *badge = frame.place(new BusinessBadge({.label = QStringLiteral("x")}));
        QVERIFY(frame.showAndLoad());
        frame.applyTheme(dark);
        const ColorScheme &c = AppTheme::forMode(dark).colors;
        // Warning uses the error colours and success the tertiary ones: the scheme has no colours
        // under those two names.
        const QList<std::tuple<BusinessTone, QColor, QColor>> expected{
            {BusinessTone::neutral, c.surfaceContainerHigh, c.onSurfaceVariant},
            {BusinessTone::primary, c.primaryContainer, c.onPrimaryContainer},
            {BusinessTone::warning, c.errorContainer, c.onErrorContainer},
            {BusinessTone::success, c.tertiaryContainer, c.onTertiaryContainer}};
        for (const auto &[tone, background, foreground] : expected) {
            badge->setParams({.label = QStringLiteral("x"), .tone = tone});
            QVERIFY(sameColor(badge->toneColors().background, background));
            QVERIFY(sameColor(badge->toneColors().foreground, foreground));
            const QImage drawn = badge->grab().toImage();
            // Row 2 is above the text, which starts after 7 of padding, so the pixel shows the
            // background and never a letter.
            QVERIFY(sameColor(drawn.pixelColor(badge->width() / 2, 2), background));
        }
    }

    // The button needs both parts: a label without an action would be a dead button, and an action
    // without a label a blank one.
    void emptyStateShowsItsButtonOnlyWithLabelAndAction_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<bool>("shown");
        QTest::newRow("both") << "Isku day" << true << true;
        QTest::newRow("label only") << "Isku day" << false << false;
        QTest::newRow("action only") << "" << true << false;
        QTest::newRow("neither") << "" << false << false;
    }
    // After the row's own case it replaces the params, so that both a shown and a hidden button
    // end up hidden, with the message appearing instead.
    void emptyStateShowsItsButtonOnlyWithLabelAndAction() {
        QFETCH(QString, label);
        QFETCH(bool, hasAction);
        QFETCH(bool, shown);
        KitFrame frame;
        int runs = 0;
        auto *empty =
            frame.place(new BusinessEmptyState(
                            {.title = QStringLiteral("Ma jiraan"),
                             .icon = kitIcon(KitIcon::folderOpen),
                             .actionLabel = label,
                             .onAction = hasAction ? std::function<void()>([&] { ++runs; }) : nullptr}),
                        1);
        QVERIFY(frame.showAndLoad());
        QCOMPARE(empty->actionButton()->isVisible(), shown);
        QVERIFY(!empty->messageLabel()->isVisible()); // no message given
        QCOMPARE(empty->titleLabel()->font().weight(), QFont::Bold);
        if (shown) {
            QCOMPARE(empty->actionButton()->text(), label);
            QVERIFY(empty->actionButton()->isEnabled());
            QTest::mouseClick(empty->actionButton(), Qt::LeftButton);
            QCOMPARE(runs, 1);
            // A disabled action stays in view but cannot be pressed.
            BusinessEmptyState::Params disabled = empty->params();
            disabled.actionEnabled = false;
            empty->setParams(disabled);
            QVERIFY(empty->actionButton()->isVisible());
            QVERIFY(!empty->actionButton()->isEnabled());
            QTest::mouseClick(empty->actionButton(), Qt::LeftButton);
            // Still 1 from the first press: the click on the disabled button must not run the
            // action.
            QCOMPARE(runs, 1);
        }
        // These params name no action, so the button goes away, while the message that was missing
        // before is now given and must show.
        empty->setParams(
            {.title = QStringLiteral("Cilad"), .message = QStringLiteral("Xiriirka ayaa go'ay")});
        QVERIFY(empty->messageLabel()->isVisible());
        QVERIFY(!empty->actionButton()->isVisible());
    }

    // Warning and theme are independent, so the four rows cover each pairing.
    void summaryColoursByWarning_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("warning");
        QTest::newRow("light") << false << false;
        QTest::newRow("light warning") << false << true;
        QTest::newRow("dark") << true << false;
        QTest::newRow("dark warning") << true << true;
    }
    // The theme is applied after the summary is already on screen, so its colours must follow a
    // change and cannot be fixed when it is built.
    void summaryColoursByWarning() {
        QFETCH(bool, dark);
        QFETCH(bool, warning);
        KitFrame frame;
        auto *summary = frame.place(new BusinessSummary(
            {.label = QStringLiteral("Deyn"), .value = QStringLiteral("$12.00"), .warning = warning}));
        QVERIFY(frame.showAndLoad());
        frame.applyTheme(dark);
        const ColorScheme &c = AppTheme::forMode(dark).colors;
        QVERIFY(sameColor(summary->backgroundColor(), warning ? c.errorContainer : c.primaryContainer));
        QVERIFY(sameColor(summary->textColor(), warning ? c.onErrorContainer : c.onPrimaryContainer));
        // Read near the top edge, above the texts, to compare the painted background with the
        // reported one.
        QVERIFY(sameColor(summary->grab().toImage().pixelColor(summary->width() / 2, 4),
                          summary->backgroundColor()));
        QCOMPARE(summary->width(), frame.home->width());
        QCOMPARE(summary->valueLabel()->font().weight(), QFont::ExtraBold);
        QCOMPARE(summary->valueLabel()->font().pixelSize(), 28);
        // No caption was given, so its label has to be hidden rather than left as an empty line.
        QVERIFY(!summary->captionLabel()->isVisible());
    }

    // Segments built from outlined buttons show which one is chosen.
    void aCheckedOutlinedButtonIsFilled() {
        // Compares the same button before and after it is checked; the first comparison shows that
        // the fill really comes from being checked.
        KitFrame frame;
        QPushButton *segment = frame.place(kit::outlinedButton(QStringLiteral("Bannaan")));
        segment->setCheckable(true);
        QVERIFY(frame.showAndLoad());
        const ColorScheme &c = AppTheme::light().colors;
        const auto middle = [segment] {
            // Taken 12 pixels above the middle, so the point is inside the button but clear of its
            // text.
            return segment->grab().toImage().pixelColor(segment->width() / 2, segment->height() / 2 - 12);
        };
        QVERIFY(!sameColor(middle(), c.secondaryContainer));
        segment->setChecked(true);
        QVERIFY(sameColor(middle(), c.secondaryContainer));
    }

    // Checks two nested insets: the drawn box inside the panel, and the child inside the box.
    void collectionPanelInsetsItsChild() {
        KitFrame frame;
        QWidget *child = box(30);
        auto *panel = frame.place(new CollectionPanel(child));
        QVERIFY(frame.showAndLoad());
        settle();
        // The room outside the box is 16 at the sides, 8 above and 12 below.
        QCOMPARE(panel->boxRect(), panel->rect().adjusted(16, 8, -16, -12));
        // 16 of padding inside the one-pixel border.
        QCOMPARE(child->geometry(), panel->boxRect().adjusted(17, 17, -17, -17));
        // Row 16 is 8 pixels into the box, and the child starts only at 8 + 17 = 25, so this point
        // shows the box's own colour.
        QVERIFY(sameColor(panel->grab().toImage().pixelColor(panel->width() / 2, 8 + 8),
                          AppTheme::light().colors.surface));
    }

    // The same line is used for an error and then for none, since a form keeps one label and
    // updates it after each attempt.
    void formErrorShowsEachTextAndHidesWithoutOne() {
        KitFrame frame;
        auto *page = frame.place(new QWidget);
        QLabel *line = kit::wrappedLabel(page, "formError");
        QVERIFY(frame.showAndLoad());
        const QFont font = kit::fontOfSize(13);
        kit::showFormError(line, QStringLiteral("Qalad"), font, page);
        QCOMPARE(line->text(), QStringLiteral("Qalad"));
        QCOMPARE(line->accessibleName(), QStringLiteral("Qalad")); // what a screen reader announces
        QVERIFY(line->isVisible());
        // Looks for the theme's error colour in the label's style sheet, which is where the helper
        // puts it.
        QVERIFY(line->styleSheet().contains(kit::css(AppTheme::light().colors.error)));
        QCOMPARE(line->font().pixelSize(), 13);
        kit::showFormError(line, QString(), font, page);
        // isHidden() looks at the label's own state, whereas !isVisible() would also be true if
        // just its page were hidden.
        QVERIFY(line->isHidden());
        // The spoken text must be cleared with the visible one, or a screen reader could still
        // find the old error.
        QCOMPARE(line->accessibleName(), QString());
    }

    // First checks the head with a title alone, then with subtitle and trailing button, on the
    // same section.
    void formSectionHead() {
        KitFrame frame;
        auto *child = box(20);
        auto *section = frame.place(new FormSection(
            {.title = QStringLiteral("Xogta Laanta"), .icon = kitIcon(KitIcon::store), .child = child}));
        QVERIFY(frame.showAndLoad());
        settle();
        QCOMPARE(section->iconTile()->size(), QSize(22 + 22, 22 + 22));
        // Each offset below starts from this 21, the 20 of padding plus one pixel of border.
        QCOMPARE(section->iconTile()->pos(), QPoint(21, 21)); // 20 of padding inside the border
        // Without a subtitle the title is alone: the text column is just the title.
        QVERIFY(!section->subtitleLabel()->isVisible());
        QCOMPARE(section->textColumn()->height(), section->titleLabel()->height());
        // Without a trailing button the title runs to the padding.
        QCOMPARE(rectIn(section->textColumn(), section).right(), section->width() - 21 - 1);
        // 21 to the tile, 44 for the tile and a gap of 12 put the text at x 77.
        QCOMPARE(rectIn(section->textColumn(), section).left(), 21 + 44 + 12);
        // The child follows the head, whose height is here that of the tile: 21 + 44 + 24 = 89.
        QCOMPARE(child->y(), 21 + 44 + 24);
        // 42 is the 21 of padding and border taken off on both sides.
        QCOMPARE(child->width(), section->width() - 42);

        auto *trailing = kit::iconButton(kitIcon(KitIcon::add), QStringLiteral("Ku dar"));
        // The same child is passed again, because setParams replaces the whole set and leaving it
        // out would mean a section without one.
        section->setParams({.title = QStringLiteral("Xogta Laanta"),
                            .subtitle = QStringLiteral("Faahfaahin"),
                            .icon = kitIcon(KitIcon::store),
                            .child = child,
                            .trailing = trailing});
        settle();
        QVERIFY(section->subtitleLabel()->isVisible());
        QCOMPARE(section->subtitleLabel()->y() - section->titleLabel()->geometry().bottom() - 1, 4);
        QCOMPARE(section->subtitleLabel()->font().pixelSize(), 12);
        // The text column must now end before the button instead of running to the padding.
        QVERIFY(rectIn(section->textColumn(), section).right() < trailing->x());
        QCOMPARE(trailing->y(), 21); // the head is aligned at the top
    }

    // Side by side (each half, 16 apart, the value on the right, both at the top) from 340 pixels of
    // width, else the value 3 pixels under the label; reached both at first and after a resize across.
    void reportFieldBreakpoint_data() {
        // 339 and 340 are the two sides of the breakpoint.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("200") << 200 << false;
        QTest::newRow("339") << 339 << false;
        QTest::newRow("340") << 340 << true;
        QTest::newRow("600") << 600 << true;
    }
    // Takes the field through both arrangements, so that alignment or positions left over from the
    // previous one would show.
    void reportFieldBreakpoint() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        KitFrame frame({700, 400});
        auto *field = frame.place(new ReportField(QStringLiteral("Xisaabta"), QStringLiteral("$1,234.50")));
        QVERIFY(frame.showAndLoad());
        QLabel *label = field->labelLabel();
        QLabel *value = field->valueLabel();
        // First the other arrangement, then across the breakpoint to the one under test.
        const QList<std::pair<int, bool>> steps{{sideBySide ? 200 : 600, !sideBySide}, {width, sideBySide}};
        for (const auto &[w, side] : steps) {
            field->setFixedWidth(w);
            settle();
            QCOMPARE(field->width(), w);
            QCOMPARE(field->isSideBySide(), side);
            QCOMPARE(label->pos(), QPoint(0, 5));
            if (side) {
                QCOMPARE(value->y(), 5);
                QCOMPARE(value->x() - label->geometry().right() - 1, 16);
                QCOMPARE(value->geometry().right() + 1, w);
                // Both halves share what the gap leaves, 162 each at a width of 340; an odd width
                // leaves one pixel more on one side.
                QVERIFY(qAbs(label->width() - value->width()) <= 1);
                QVERIFY(value->alignment() & Qt::AlignRight);
                // The taller of the two decides, between 5 above and 5 below, so a value that
                // wraps is not cut off.
                QCOMPARE(field->height(), 5 + qMax(label->height(), value->height()) + 5);
            } else {
                QCOMPARE(value->x(), 0);
                QCOMPARE(value->y() - label->geometry().bottom() - 1, 3);
                QVERIFY(value->alignment() & Qt::AlignLeft);
                // Stacked, the value is the last thing in the field, so its end plus the lower 5
                // is the height.
                QCOMPARE(field->height(), value->geometry().bottom() + 1 + 5);
            }
        }
        QCOMPARE(label->text(), QString("Xisaabta"));
        QCOMPARE(value->text(), QString("$1,234.50"));
    }

    // The title over the children, stacked at full width inside the padding; the title and the labels
    // asked to be translated follow the language, a label shown unchanged does not.
    void reportSectionShowsItsTitleAndChildren() {
        // Uses the same label text in both fields, so that after the language change the
        // difference between them can come only from the flag.
        KitFrame frame;
        auto *translated = new ReportField(QStringLiteral("Xisaabta"), QStringLiteral("Zaad"));
        // The last argument turns translation of the label off.
        auto *unchanged = new ReportField(QStringLiteral("Xisaabta"), QStringLiteral("EVC Plus"), false);
        auto *section = frame.place(new ReportSection({.title = QStringLiteral("Kooban"),
                                                       .icon = kitIcon(KitIcon::barChart),
                                                       .children = {translated, unchanged}}));
        QVERIFY(frame.showAndLoad());
        settle();
        QCOMPARE(section->titleLabel()->text(), QString("Kooban"));
        QVERIFY(section->titleLabel()->isVisible());
        const int inner = section->width() - 2 * ReportSection::padding;
        for (ReportField *child : {translated, unchanged}) {
            // The fields were created without a parent; the section has to adopt them, which also
            // settles who deletes them.
            QCOMPARE(child->parentWidget(), section);
            QVERIFY(child->isVisible());
            QCOMPARE(child->x(), ReportSection::padding);
            QCOMPARE(child->width(), inner);
        }
        QVERIFY(translated->y() > section->titleLabel()->geometry().bottom());
        QVERIFY(unchanged->y() > translated->geometry().bottom());
        // The section must enclose its last child, so whatever follows it on the page cannot
        // overlap it.
        QVERIFY(section->height() > unchanged->geometry().bottom());
        // The value is shown as given even where the label is translated.
        QCOMPARE(translated->valueLabel()->text(), QString("Zaad"));

        // Changes the language while the section is on screen, so the texts have to be renewed in
        // place.
        frame.theme->setLanguage("en");
        settle();
        QCOMPARE(section->titleLabel()->text(), QString("Summary"));
        QCOMPARE(translated->labelLabel()->text(), QString("Account"));
        QCOMPARE(unchanged->labelLabel()->text(), QString("Xisaabta"));
    }

    // Uses a narrow frame so the message wraps, since with one line an icon centred in the notice
    // would look the same as one at its top.
    void formNoticeWrapsWithTheIconOnTheFirstLine() {
        KitFrame frame({360, 600});
        const QString message =
            QStringLiteral("Qoraal dheer oo dhowr sadar ku baahaya si loo arko in astaanta ay "
                           "ku sii jirto sadarka koowaad xitaa marka qoraalku dheeryahay.");
        auto *notice = frame.place(new FormNotice({.message = message, .icon = kitIcon(KitIcon::info)}));
        QVERIFY(frame.showAndLoad());
        settle();
        QLabel *text = notice->messageLabel();
        QVERIFY(text->height() > 3 * 13); // several lines
        // Both start at 14, so the icon stands beside the first line and not halfway down the
        // text.
        QCOMPARE(notice->iconLabel()->y(), 14);
        QCOMPARE(text->y(), 14);
        // 14 of padding, 20 for the icon and a gap of 10, so the text starts at x 44.
        QCOMPARE(text->x(), 14 + 20 + 10);
        QCOMPARE(text->accessibleName(), message);
        // Row 2 lies in the upper padding, where just the notice's background is drawn.
        QVERIFY(sameColor(notice->grab().toImage().pixelColor(notice->width() / 2, 2),
                          AppTheme::light().colors.secondaryContainer));
    }

    // Checks where the placeholder shapes are for three arrangements in a frame 400 wide, then
    // samples the colours of one of them.
    void shimmerArrangements() {
        KitFrame frame({400, 1400});
        QWidget *grid = ShimmerLoaders::gridShimmer();
        QWidget *tailors = ShimmerLoaders::tailorsShimmer();
        QWidget *categories = ShimmerLoaders::categoryShimmer();
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tailors);
        layout->addWidget(categories);
        layout->addWidget(grid);
        frame.place(column);
        QVERIFY(frame.showAndLoad());
        settle();

        // The grid is the drawing widget itself, while the other two keep theirs as a child, which
        // is why those are looked up with findChild.
        auto *gridShapes = qobject_cast<ShimmerPlaceholder *>(grid);
        QVERIFY(gridShapes);
        const QList<QRectF> cards = gridShapes->shapeRects();
        QCOMPARE(cards.size(), 6);
        // Two cards share what the outer 16s and the gap leave: (400 - 32 - 16) / 2 = 176. With
        // the ratio 0.75 each is about 234.67 high.
        const double cardWidth = (400 - 32 - 16) / 2.0;
        QCOMPARE(cards[0], QRectF(16, 16, cardWidth, cardWidth / 0.75));
        QCOMPARE(cards[1].left() - cards[0].right(), 16.0);
        QCOMPARE(cards[2].top() - cards[0].bottom(), 16.0);
        QCOMPARE(cards[5].right(), 400.0 - 16);
        // Three rows of cards make 704 and the two gaps 32; another 32 goes to the space above and
        // below, 768 in all.
        QCOMPARE(grid->height(), qCeil(32 + 3 * cardWidth / 0.75 + 32));

        auto *tailorShapes = tailors->findChild<ShimmerPlaceholder *>();
        QCOMPARE(tailors->height(), 120);
        const QList<QRectF> circles = tailorShapes->shapeRects();
        QCOMPARE(circles.size(), 4);
        // A circle of 100 in a row 120 high leaves 10 above and below.
        QCOMPARE(circles[0], QRectF(16, 10, 100, 100));
        QCOMPARE(circles[1].left() - circles[0].right(), 16.0);

        auto *categoryShapes = categories->findChild<ShimmerPlaceholder *>();
        QCOMPARE(categories->height(), 100);
        const QList<QRectF> tiles = categoryShapes->shapeRects();
        QCOMPARE(tiles.size(), 5);
        // Tiles are 80 wide with 16 between them, so they repeat every 96. The fifth starts at 16
        // + 384 = 400, just past the right edge of the view.
        QCOMPARE(tiles[4], QRectF(16 + 4 * 96, 0, 80, 100));
        QVERIFY(categoryShapes->width() > categories->width()); // wider than the view: it scrolls sideways

        // Drawn in the theme's colours: base where the sweep is away, highlight under it.
        const ColorScheme &c = AppTheme::light().colors;
        // Fixes the sweep at its start, since with a running animation the sampled colours would
        // depend on when the picture is taken.
        gridShapes->setPhaseForTesting(0.0);
        const QImage drawn = gridShapes->grab().toImage();
        QVERIFY(sameColor(drawn.pixelColor(cards[5].center().toPoint()), c.surfaceContainerHigh));
        // The first card starts at (16, 16), so (2, 2) lies in the margin around the shapes.
        QVERIFY(!sameColor(drawn.pixelColor(2, 2), c.surfaceContainerHigh)); // nothing outside the shapes
    }

    // Checks the animation against three kinds of change: the row hidden, shown again, and the
    // whole window hidden.
    void shimmerRunsOnlyWhileVisible() {
        KitFrame frame;
        QWidget *row = frame.place(ShimmerLoaders::categoryShimmer());
        auto *shimmer = row->findChild<ShimmerPlaceholder *>();
        QVERIFY(frame.showAndLoad());
        QVERIFY(shimmer->isAnimating());
        const double before = shimmer->phase();
        // Long enough for the real timer to move the phase; an animation that only claims to run
        // would fail the next check.
        QTest::qWait(120);
        QVERIFY(shimmer->phase() != before);
        row->hide();
        QVERIFY(!shimmer->isAnimating());
        row->show();
        QVERIFY(shimmer->isAnimating());
        // The shimmer itself is not hidden here, just something above it, so it has to notice that
        // it is no longer visible on screen.
        frame.window->hide(); // the page going away stops it too
        QVERIFY(!shimmer->isAnimating());
    }

    // The footer's text is fixed, unlike the other texts of the kit that follow the language.
    void footerIsTheSameInBothLanguages() {
        KitFrame frame;
        auto *footer = frame.place(new BelvantorFooter);
        QVERIFY(frame.showAndLoad());
        for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
            frame.theme->setLanguage(language);
            QCOMPARE(footer->text(), QString("Powered by Belvantor"));
        }
        // Only the horizontal part is compared; the mask leaves out whatever vertical alignment is
        // set.
        QCOMPARE(footer->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        // One line of text and 48 of space around it.
        QCOMPARE(footer->height(), QFontMetrics(footer->font()).height() + 48);
    }

    // Star i (from 0) is filled when i is below the rating.
    void starsFillBelowTheRating_data() {
        // With a rating of 3.5 the stars 0 to 3 are below it, so four are filled, and 0.1 already
        // fills star 0. Values outside the range end at 0 or 5 stars.
        QTest::addColumn<double>("rating");
        QTest::addColumn<int>("filled");
        QTest::newRow("none") << 0.0 << 0;
        QTest::newRow("below none") << -2.0 << 0;
        QTest::newRow("a tenth") << 0.1 << 1;
        QTest::newRow("three") << 3.0 << 3;
        QTest::newRow("three and a half") << 3.5 << 4;
        QTest::newRow("five") << 5.0 << 5;
        QTest::newRow("above five") << 7.0 << 5;
    }
    // filledStars is a static calculation, so this needs no widget.
    void starsFillBelowTheRating() {
        QFETCH(double, rating);
        QFETCH(int, filled);
        QCOMPARE(StarRating::filledStars(rating), filled);
    }

    // The input holds whole stars from its lowest choice to 5: a click on a star or the arrow keys set
    // it, each change told once; a display takes neither.
    void theStarInputTakesClicksAndArrows() {
        // Compares an editable rating with one that just displays, and records each change the
        // editable one announces.
        KitFrame frame;
        auto *input =
            frame.place(new StarRating({.starSize = 30, .spacing = 4, .editable = true, .minimum = 1}));
        auto *display = frame.place(new StarRating({.starSize = 30}));
        // The starting values are set before the spy exists, so they are not counted as told
        // changes.
        input->setRating(5);
        display->setRating(2);
        QVERIFY(frame.showAndLoad());
        QSignalSpy told(input, &StarRating::ratingChanged);
        // A star of 30 and a space of 4 repeat every 34, after a first space of 4. The centre of
        // star 1 is therefore at x 4 + 34 + 15 = 53, and y is 4 + 15 = 19.
        const auto centreOf = [](int star) { return QPoint(4 + star * 34 + 15, 19); };
        QTest::mouseClick(input, Qt::LeftButton, {}, centreOf(1));
        // Stars are counted from 0 and ratings from 1, so a click on star 1 gives 2.
        QCOMPARE(input->rating(), 2.0);
        QTest::mouseClick(input, Qt::LeftButton, {}, centreOf(1)); // the same star: no change
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Left);
        QTest::keyClick(input, Qt::Key_Left); // not below 1
        QCOMPARE(input->rating(), 1.0);
        // Up raises the rating like Right does, here from 1 to 2; End then goes straight to 5.
        QTest::keyClick(input, Qt::Key_Up);
        QTest::keyClick(input, Qt::Key_End);
        QTest::keyClick(input, Qt::Key_Right); // not above 5
        QCOMPARE(input->rating(), 5.0);
        QTest::keyClick(input, Qt::Key_Home);
        QList<int> values;
        for (const QList<QVariant> &signal : told)
            values << signal.at(0).toInt();
        // In order: the click gives 2, Left 1, Up 2, End 5 and Home 1. The repeated click, the
        // second Left and the last Right change nothing, and so add nothing.
        QCOMPARE(values, (QList<int>{2, 1, 2, 5, 1}));
        QTest::mouseClick(display, Qt::LeftButton, {}, centreOf(4));
        QCOMPARE(display->rating(), 2.0);
        // A display must not take the focus either, or moving through a page with Tab would stop
        // at something that cannot be changed.
        QCOMPARE(display->focusPolicy(), Qt::NoFocus);
    }
};

QUORVANE_TEST(TestUiKit)
#include "test_ui_kit.moc"
