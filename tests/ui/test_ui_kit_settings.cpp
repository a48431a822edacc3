// The settings surface of the kit (app bar, list body, record card, form page, field errors) and the
// account surface with the appearance settings.
#include "core/async_wait.h"
#include "core/localization.h"
#include "strict_json.h"
#include "test_main.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/multiline_field.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/elided_label.h"
#include "ui/forms/form_section.h"
#include "ui/lists/lazy_widget_list.h"
#include "ui/kit/ui_kit.h"
#include "ui/lists/list_page_shell.h"
#include "ui/localization/somali_qt_translator.h"
#include "ui_kit_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace kit_testing;
using testing::jsonOf;

namespace {

// The fixed height of 60 is what the list tests reckon with: it decides how many rows fit into a
// view and is compared with the height of a built row. The index in text and object name tells the
// rows apart.
QWidget *numbered(int index) {
    auto *row = new QLabel(QStringLiteral("item %1").arg(index));
    row->setObjectName(QStringLiteral("item%1").arg(index));
    row->setFixedHeight(60);
    return row;
}

// Keeps the order of the given list, so a comparison checks the order of the rows as well as which
// are shown. isVisible is false for everything in a window that is not shown yet, so call this
// after showAndLoad. A row scrolled out of view but not hidden still counts as visible.
QStringList visibleNames(const QList<QWidget *> &widgets) {
    QStringList names;
    for (QWidget *widget : widgets)
        if (widget->isVisible())
            names << widget->objectName();
    return names;
}

// A line edit draws an action as a tool button of its own, and that button is what a mouse click
// has to hit. It is found through its default action; the result is null when no button inside the
// widget carries the action, so check it before clicking.
QToolButton *buttonOf(QAction *action, QWidget *within) {
    for (QToolButton *button : within->findChildren<QToolButton *>())
        if (button->defaultAction() == action)
            return button;
    return nullptr;
}

// A settings list shell showing `rows` in `state`.
ListPageShell *settingsShell(ListPageShell::WidgetRows rows, ListPageShell::State state = {}) {
    // Starts from the settings defaults and adds a retry handler that does nothing, so tests can
    // look at the error state and its retry button without reloading anything.
    ListPageShell::Params params = ListPageShell::settingsDefaults();
    params.onRetry = [] {};
    auto *shell = new ListPageShell(std::move(params), nullptr);
    shell->setWidgetRows(std::move(rows), std::move(state));
    return shell;
}

} // namespace

// Apart from the file dialog test, the tests build their own KitFrame, place or push what they
// look at, show it and then read the widgets back. A new frame is expected to speak Somali: the
// tests compare Somali texts first and switch the same widgets to English afterwards, which also
// proves that texts follow without a rebuild.
class TestUiKitSettings : public QObject {
    Q_OBJECT
private slots:
    // The same long title is tried at two widths: at 320 it has to be cut, at 1200 it has to fit
    // whole.
    void appBarHeightTitleAndBack_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 320;
        QTest::newRow("wide") << 1200;
    }
    void appBarHeightTitleAndBack() {
        QFETCH(int, width);
        KitFrame frame({width, 600});
        const QString title =
            QStringLiteral("Magaca aad u dheer ee bogga oo aan ku filnayn hal sadar ama laba "
                           "sadar gudahood marka shaashaddu cidhiidhi tahay oo weli sii socda");
        auto *first = frame.place(new PageAppBar({.title = QStringLiteral("Laamaha")}));
        QVERIFY(frame.showAndLoad());
        settle();
        QCOMPARE(first->height(), 76);
        QCOMPARE(first->sizeHint().height(), 76);
        QVERIFY(!first->backButton()->isVisible()); // the first page has nowhere to go back to

        // The bar under test goes on a second page, since a back button needs a page to return to.
        // The stretch below it takes the spare height, so the 76 measured is the bar's own height
        // and not the result of being pulled.
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        auto *bar =
            new PageAppBar({.title = title, .actions = {kit::iconButton(kitIcon(KitIcon::add), "x")}});
        layout->addWidget(bar);
        layout->addStretch(1);
        frame.navigator->push(page);
        settle();
        QCOMPARE(bar->height(), 76);
        QVERIFY(bar->backButton()->isVisible());
        QCOMPARE(bar->backButton()->toolTip(), QString("Dib u noqo"));
        QCOMPARE(bar->titleLabel()->font().pixelSize(), 20);
        QCOMPARE(bar->titleLabel()->font().weight(), QFont::Bold);
        // shownTitle is the title as laid out, with a line break where it wraps, so splitting it
        // gives the drawn lines.
        const QStringList lines = bar->shownTitle().split(QLatin1Char('\n'));
        QVERIFY(lines.size() <= 2);
        // At 320 the second line has to end in an ellipsis. At 1200 no word may be missing: breaks
        // and spaces are removed on both sides first, because wrapping puts a line break where the
        // title had a space.
        if (width == 320)
            QVERIFY(lines.last().endsWith(QChar(0x2026))); // cut after two lines
        else
            QCOMPARE(bar->shownTitle().remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
                     QString(title).remove(QLatin1Char(' ')));

        // The page is not rebuilt here; the existing button has to change its tool tip by itself.
        frame.theme->setLanguage("en");
        QCOMPARE(bar->backButton()->toolTip(), QString("Back"));
        // The title is passed again with each call because setParams takes a complete set of
        // values and not a change to the old one.
        bar->setParams({.title = QStringLiteral("Sugitaan"), .showBack = false});
        QVERIFY(!bar->backButton()->isVisible());
        bar->setParams({.title = QStringLiteral("Sugitaan"), .showBack = true});
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        // The count falls from 2 to 1 when the pushed page goes. The check retries, as the page
        // need not be gone the moment the click returns.
        QTRY_COMPARE(frame.navigator->routeCount(), 1);
    }

    // The rows fix which state wins. Loading beats an error and 5 items; an error with 0 items
    // fills the view, while with 3 items it shrinks to a row above them. The names in the last
    // column are listed from top to bottom.
    void listBodyStates_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("items");
        QTest::addColumn<QStringList>("shown");
        const QString e = QStringLiteral("Cilad ayaa dhacday");
        QTest::newRow("loading hides everything else")
            << true << e << 5 << QStringList{"listSearchPanel", "listLoadingBox", "listBrand"};
        QTest::newRow("error without items")
            << false << e << 0
            << QStringList{"listSearchPanel", "listErrorStateBox", "listFooter", "listBrand"};
        QTest::newRow("error above the items")
            << false << e << 3 << QStringList{"listSearchPanel", "listErrorRow", "listFooter", "listBrand"};
        QTest::newRow("items") << false << QString() << 3
                               << QStringList{"listSearchPanel", "listFooter", "listBrand"};
        QTest::newRow("empty") << false << QString() << 0
                               << QStringList{"listSearchPanel", "listEmptyBox", "listFooter", "listBrand"};
    }
    void listBodyStates() {
        QFETCH(bool, loading);
        QFETCH(QString, error);
        QFETCH(int, items);
        QFETCH(QStringList, shown);
        KitFrame frame;
        auto *footer = new QPushButton(QStringLiteral("Load more"));
        // Loading and error are passed exactly as the row gives them, even together, so it is the
        // shell that has to choose between them.
        auto *body = frame.place(settingsShell({.count = items,
                                                .builder = numbered,
                                                .emptyText = QStringLiteral("Ma jiraan laamo"),
                                                .footer = footer},
                                               {.loading = loading, .error = error}),
                                 1);
        QVERIFY(frame.showAndLoad());
        settle();
        QCOMPARE(visibleNames(body->rowList()->fixedWidgets()), shown);
        // The condition covers the whole part before the question mark. Loading with 5 items gives
        // 0, an error with none gives 0, and an error with 3 still gives 3.
        QCOMPARE(body->rowList()->itemCount(), loading || (!error.isEmpty() && !items) ? 0 : items);
        // At most three rows of 60 are asked for, 180 in all, which fit into the view, so the lazy
        // list has to have built each of them.
        QCOMPARE(body->rowList()->builtItemCount(), body->rowList()->itemCount());
        QCOMPARE(footer->isVisible(), !loading);
        if (body->rowList()->itemCount() > 0) {
            // The error row lies above the first item, the footer under the last.
            QWidget *firstItem = body->rowList()->itemWidget(0);
            QVERIFY(firstItem->isVisible());
            if (!error.isEmpty())
                QVERIFY(body->errorRow()->geometry().bottom() < firstItem->y());
            // mapTo turns the footer's position into viewport coordinates, whatever widget it sits
            // in, so it can be compared with the item's geometry.
            QVERIFY(body->rowList()->itemWidget(items - 1)->geometry().bottom() <
                    footer->mapTo(body->rowList()->viewport(), QPoint()).y());
        }
        // The states that fill the view take what the other rows leave.
        for (QWidget *filler : {body->loadingIndicator()->parentWidget(), body->errorState()->parentWidget(),
                                body->emptyState()->parentWidget()}) {
            // At most one of the three boxes is on show, and with plain items none is, in which
            // case the loop checks nothing.
            if (!filler->isVisible())
                continue;
            // A state that fills the view comes with no items, so the fixed rows are all there is
            // to add up. In a viewport 500 high with 180 taken by the other visible rows, the box
            // has to be 320 high. A gap between rows or a wrong stretch would break the sum.
            int others = 0;
            for (QWidget *row : body->rowList()->fixedWidgets())
                if (row != filler && row->isVisible())
                    others += row->height();
            QCOMPARE(filler->height(), body->rowList()->viewport()->height() - others);
        }
    }

    // Both language rows start from the same Somali source texts. The last entry is the same in
    // both, since a notice and an empty text are shown just as the page gave them.
    void listBodyTextsPerLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts"); // search, clear, error title, retry, error, empty
        QTest::newRow("so") << "so"
                            << QStringList{"Raadi",
                                           "Nadiifi raadinta",
                                           "Cilad ayaa dhacday",
                                           "Isku day mar kale",
                                           "Cilad ayaa dhacday",
                                           "Ma jiraan xarumo diiwaangashan."};
        QTest::newRow("en") << "en"
                            << QStringList{
                                   "Search",    "Clear search",       "An error occurred.",
                                   "Try again", "An error occurred.", "Ma jiraan xarumo diiwaangashan."};
    }
    void listBodyTextsPerLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        KitFrame frame;
        auto *body =
            frame.place(settingsShell({.emptyText = QStringLiteral("Ma jiraan xarumo diiwaangashan."),
                                       .notice = QStringLiteral("Ma jiraan xarumo diiwaangashan.")},
                                      {.error = QStringLiteral("Cilad ayaa dhacday")}),
                        1);
        QVERIFY(frame.showAndLoad());
        // The language is set after the shell has been built and filled, so the texts below have
        // to come from widgets that changed in place.
        frame.theme->setLanguage(language);
        // The search label is looked up by object name, so renaming it in the field breaks this
        // line.
        QCOMPARE(body->searchField()->findChild<QLabel *>("fieldLabel")->text(), texts[0]);
        QCOMPARE(body->clearSearchAction()->toolTip(), texts[1]);
        QCOMPARE(body->errorState()->titleLabel()->text(), texts[2]);
        QCOMPARE(body->errorState()->actionButton()->text(), texts[3]);
        QCOMPARE(body->errorState()->params().message, texts[4]); // the error is translated here
        QCOMPARE(body->retryButton()->text(), texts[3]);
        QCOMPARE(body->topNotice()->messageLabel()->accessibleName(), texts[5]); // the notice is not
        // As long as there is an error the empty state is not on show. Passing a default state
        // takes the error away, and with no items the shell turns to its empty text.
        body->setWidgetRows({.emptyText = QStringLiteral("Ma jiraan xarumo diiwaangashan.")}, {});
        QCOMPARE(body->emptyState()->titleLabel()->text(), texts[5]); // nor the empty text
    }

    // A list of 10000 rows has to cost no more than the few in view, at the start as well as after
    // a jump to the end, and must not move under the reader when it grows.
    void listBodyBuildsOnlyWhatIsInView() {
        KitFrame frame({400, 600});
        // Counts calls of the builder, which only ever grows, while builtItemCount gives the
        // widgets the list holds at the moment. Both are needed: a list could hold few rows and
        // still have built thousands on the way.
        int built = 0;
        auto *body = frame.place(settingsShell({.count = 10000,
                                                .builder =
                                                    [&built](int i) {
                                                        ++built;
                                                        return numbered(i);
                                                    },
                                                .footer = new QPushButton(QStringLiteral("More"))}),
                                 1);
        QVERIFY(frame.showAndLoad());
        settle();
        LazyWidgetList *list = body->rowList();
        // In a window 600 high no more than about ten rows of 60 can show. The bounds of 3 and 20
        // leave room for the search panel above and for some rows built ahead.
        QVERIFY(list->builtItemCount() > 3);
        QVERIFY(list->builtItemCount() < 20);
        QVERIFY(list->itemWidget(0));
        QVERIFY(!list->itemWidget(100));
        const int builtAtStart = built;
        QVERIFY(builtAtStart < 40);

        // To the end: the last items are built, the first released; nothing in between was built.
        body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
        settle();
        // The first jump went by heights the list had assumed for rows it had not built. Building
        // the last rows can change the total, and with it the maximum, so the jump is made again
        // to land on the real end.
        body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum()); // heights now measured
        settle();
        QVERIFY(list->itemWidget(9999));
        QVERIFY(list->itemWidget(9999)->isVisible());
        QVERIFY(!list->itemWidget(0));
        QVERIFY(list->builtItemCount() < 20);
        // Fewer than 60 new calls for two jumps across 10000 rows shows that the rows passed over
        // were skipped.
        QVERIFY(built - builtAtStart < 60);
        QCOMPARE(list->itemWidget(9999)->height(), 60);
        // The last row of the model is the brand and the one before it the footer. With no error
        // and no notice the fixed rows are search panel, footer and brand, so index 1 is the
        // footer there too, and both heights have to agree.
        QCOMPARE(list->rowHeight(list->model()->rowCount() - 1 - 1), list->fixedWidgets().at(1)->height());

        // A new page of items keeps the reader's place.
        const int position = body->verticalScrollBar()->value() / 2;
        body->verticalScrollBar()->setValue(position);
        settle();
        // Copying the present rows keeps the builder. Fifty more items and the missing footer
        // change the list only below the reader's place, so the scroll value has to come out
        // unchanged.
        ListPageShell::WidgetRows more = body->widgetRows();
        more.count = 10050;
        more.footer = nullptr;
        body->setWidgetRows(more, {});
        settle();
        QCOMPARE(body->verticalScrollBar()->value(), position);
    }

    // The text lives in a controller shared by the page and the field. What the user types or
    // clears is reported through onSearchEdited; what the page sets through the controller is
    // shown but not reported.
    void searchEditsAndClearing() {
        KitFrame frame;
        TextController search;
        QStringList changes;
        ListPageShell::Params params = ListPageShell::settingsDefaults();
        params.searchController = &search;
        params.onSearchEdited = [&](const QString &text) { changes << text; };
        auto *body = frame.place(new ListPageShell(std::move(params), nullptr), 1);
        body->setWidgetRows({}, {});
        QVERIFY(frame.showAndLoad());
        QLineEdit *edit = body->searchField()->lineEdit();
        QAction *clear = body->clearSearchAction();
        QVERIFY(!clear->isVisible());
        // keyClicks sends one key at a time, so two reports are expected, first "H" and then "Ho".
        QTest::keyClicks(edit, "Ho");
        QCOMPARE(changes, (QStringList{"H", "Ho"}));
        QCOMPARE(search.text(), QString("Ho"));
        QVERIFY(clear->isVisible());
        QToolButton *clearButton = buttonOf(clear, edit);
        QVERIFY(clearButton && clearButton->isVisible());

        // Emptied so that the next comparison sees what the click on the clear button reports and
        // nothing from the typing.
        changes.clear();
        QTest::mouseClick(clearButton, Qt::LeftButton);
        QCOMPARE(changes, QStringList{QString()}); // once, with ""
        QCOMPARE(edit->text(), QString());
        QCOMPARE(search.text(), QString());
        QVERIFY(!clear->isVisible());

        search.setText(QStringLiteral("Waaberi")); // set by the page: shown, not reported
        QCOMPARE(edit->text(), QString("Waaberi"));
        // The one entry is the empty text left by the clearing above; a second would mean that the
        // page's own change had come back to it as an edit.
        QVERIFY(changes.size() == 1);

        // The field survives a redraw of the list with its focus and text.
        edit->setFocus();
        body->setWidgetRows(body->widgetRows(), {});
        settle();
        // The same pointer means the field was kept and not made anew, which is what lets the
        // cursor and a half-typed word live through a reload.
        QCOMPARE(body->searchField()->lineEdit(), edit);
        QCOMPARE(edit->text(), QString("Waaberi"));
    }

    // The reload is held open by a latch, so the test decides when it ends and can look at the
    // shell in the middle of it.
    void refreshKeepsItsSpinnerUntilTheReloadEnds() {
        KitFrame frame;
        // Shared with the handler, so that the latch lives as long as either side may still use
        // it.
        auto gate = std::make_shared<Latch>();
        int reloads = 0;
        int retries = 0;
        ListPageShell::Params params = ListPageShell::settingsDefaults();
        // The handler returns the latch's own task and is no coroutine itself. The count goes up
        // at the call, while the task stays unfinished until the latch fires.
        params.onRefresh = [&reloads, gate]() -> QCoro::Task<> {
            ++reloads;
            return gate->wait();
        };
        params.onRetry = [&retries] { ++retries; };
        auto *body = frame.place(new ListPageShell(std::move(params), nullptr), 1);
        body->setWidgetRows({.count = 2, .builder = numbered}, {});
        QVERIFY(frame.showAndLoad());
        body->searchField()->lineEdit()->setFocus();
        // The key goes to the search field on purpose: F5 has to refresh the list even while the
        // user is typing a search.
        QTest::keyClick(body->searchField()->lineEdit(), Qt::Key_F5);
        QCOMPARE(reloads, 1);
        QVERIFY(body->isRefreshing());
        QVERIFY(body->refreshSpinner()->isVisible());
        QCOMPARE(AppLoading::strokeWidth, 2.5);
        QTest::keyClick(body->searchField()->lineEdit(), Qt::Key_F5); // one at a time
        QCOMPARE(reloads, 1);
        // Events run for a while with the latch still closed, which would show up a spinner that
        // ends on a timer and not with the reload.
        QTest::qWait(50);
        QVERIFY(body->refreshSpinner()->isVisible());
        gate->fire();
        // The waiting code may resume through the event loop, so the end of the refresh is polled
        // for and not read at once.
        QTRY_VERIFY(!body->isRefreshing());
        QVERIFY(!body->refreshSpinner()->isVisible());

        // With no rows a settings list still refreshes; the error state's button retries.
        body->setWidgetRows({}, {.error = QStringLiteral("Timeout")});
        // The list now has no items and shows an error, a state in which F5 still has to reach
        // onRefresh. The button in the error state calls onRetry, a different handler, hence the
        // two counters.
        QTest::keyClick(body->searchField()->lineEdit(), Qt::Key_F5);
        QTRY_COMPARE(reloads, 2);
        QTest::mouseClick(body->errorState()->actionButton(), Qt::LeftButton);
        QCOMPARE(retries, 1);
    }

    // Delete is given in each case. The rows add the other handlers step by step, and a part
    // without a handler has to be hidden.
    void recordCardActions_data() {
        QTest::addColumn<bool>("tap");
        QTest::addColumn<bool>("edit");
        QTest::newRow("delete only") << false << false;
        QTest::newRow("edit and delete") << false << true;
        QTest::newRow("tap, edit and delete") << true << true;
    }
    void recordCardActions() {
        QFETCH(bool, tap);
        QFETCH(bool, edit);
        KitFrame frame;
        QStringList ran;
        // Makes a handler that writes its name into the shared list, so the test sees which ran
        // and in what order. Keeping the bare pointer works because the names are literals, which
        // live as long as the program.
        const auto note = [&ran](const char *what) {
            return std::function<void()>([&ran, what] { ran << what; });
        };
        auto *card = frame.place(new CatalogueRecordCard({.title = QStringLiteral("Hodan"),
                                                          .icon = kitIcon(KitIcon::store),
                                                          .subtitle = QStringLiteral("Muqdisho"),
                                                          .onTap = tap ? note("tap") : nullptr,
                                                          .onEdit = edit ? note("edit") : nullptr,
                                                          .onDelete = note("delete")}));
        QVERIFY(frame.showAndLoad());
        settle();
        QCOMPARE(card->chevron()->isVisible(), tap);
        QCOMPARE(card->editButton()->isVisible(), edit);
        QVERIFY(card->deleteButton()->isVisible());
        QCOMPARE(card->editButton()->text(), QString("Beddel"));
        QCOMPARE(card->deleteButton()->text(), QString("Tirtir diiwaanka"));
        QCOMPARE(card->titleLabel()->font().weight(), QFont::Bold);
        // The row is clicked in each case. Without a tap handler the click must do nothing, so
        // "tap" is then missing from the expected list. The edit button is clicked only when it is
        // there.
        QTest::mouseClick(card->row(), Qt::LeftButton);
        if (edit)
            QTest::mouseClick(card->editButton(), Qt::LeftButton);
        QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
        QStringList expected;
        if (tap)
            expected << "tap";
        if (edit)
            expected << "edit";
        expected << "delete";
        QCOMPARE(ran, expected);

        frame.theme->setLanguage("en");
        QCOMPARE(card->editButton()->text(), QString("Edit"));
        QCOMPARE(card->deleteButton()->text(), QString("Delete record"));
        // Chips 12 under the row, actions 8 under the chips.
        QWidget *chips = wrapRow({new BusinessBadge({.label = QStringLiteral("Firfircoon")})}, 8, 8);
        // The handlers and texts are kept by starting from a copy of the card's own values; the
        // chips are the one thing that changes.
        CatalogueRecordCard::Params withChips = card->params();
        withChips.chips = chips;
        card->setParams(withChips);
        settle();
        // QRect::bottom is y + height - 1, hence the extra 1. A row at y 0 with height 50 has its
        // bottom at 49, and chips at y 62 give 62 - 49 - 1 = 12.
        QCOMPARE(chips->y() - card->row()->geometry().bottom() - 1, 12);
        // The delete button's parent is the box of actions, and it is that box whose distance from
        // the chips counts.
        QCOMPARE(card->deleteButton()->parentWidget()->y() - chips->geometry().bottom() - 1, 8);
    }

    // Takes one form page through its life: idle, saving with an error, then idle again. Going
    // back is refused in the middle part and allowed at the end.
    void formPageRefusesBackWhileSaving() {
        KitFrame frame;
        QVERIFY(frame.showAndLoad());
        FormKey key;
        int submits = 0;
        // The validator returns a text for an empty name and nullopt for a good one. The field
        // does not show that text until something validates it.
        auto *name = new AppTextField({.decoration = {.label = QStringLiteral("Magaca")},
                                       .validator = [](const QString &text) -> std::optional<QString> {
                                           if (text.isEmpty())
                                               return QStringLiteral("Khasab");
                                           return std::nullopt;
                                       }});
        auto *place = new AppTextField({.decoration = {.label = QStringLiteral("Goobta")}});
        // The values stay in a variable because the test passes them again with saving switched on
        // and off. The field pointers in them do not change, so the page keeps the same fields and
        // what was typed in them.
        FormPage::Params params{.title = QStringLiteral("Laan cusub"),
                                .icon = kitIcon(KitIcon::store),
                                .formKey = &key,
                                .fields = {name, place},
                                .onSubmit = [&] { ++submits; },
                                .submitLabel = QStringLiteral("Keydi")};
        auto *page = new FormPage(params);
        frame.navigator->push(page);
        settle();
        QVERIFY(page->appBar()->backButton()->isVisible());
        QCOMPARE(page->appBar()->params().title, QString("Laan cusub"));
        QCOMPARE(page->section()->params().title, QString("Laan cusub"));
        QCOMPARE(place->y() - name->geometry().bottom() - 1, 20);
        QVERIFY(!page->errorLabel()->isVisible());
        // The name is still empty, so validating through the key fails and puts the validator's
        // text on the field.
        QVERIFY(!key.validate()); // the page validates on submit
        QCOMPARE(name->errorText(), QString("Khasab"));

        params.saving = true;
        params.errorText = QStringLiteral("Cilad ayaa dhacday");
        page->setParams(params);
        settle();
        QVERIFY(!page->submitButton()->isEnabled());
        QVERIFY(page->submitButton()->loadingIndicator()->isVisible());
        // A click on the disabled button must not reach onSubmit, so the counter stays at 0.
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QCOMPARE(submits, 0);
        QVERIFY(page->errorLabel()->isVisible());
        QCOMPARE(page->errorLabel()->text(), QString("Cilad ayaa dhacday"));
        const int gap = page->submitButton()->y() - page->errorLabel()->geometry().bottom() - 1;
        QCOMPARE(gap, 24);
        frame.theme->setLanguage("en");
        QCOMPARE(page->errorLabel()->text(), QString("An error occurred."));

        // Both ways back are tried in a row, through the navigator and through the page's own
        // button, since each could get past the refusal by itself.
        frame.navigator->handleBack(); // Esc, Alt+Left, the mouse's back button
        QTest::mouseClick(page->appBar()->backButton(), Qt::LeftButton);
        settle();
        // A page could also leave a little later, so events run first; otherwise the check below
        // might pass too early. The 2 routes are home and the form.
        QTest::qWait(20);
        QCOMPARE(frame.navigator->routeCount(), 2); // refused while saving

        params.saving = false;
        page->setParams(params);
        QVERIFY(page->submitButton()->isEnabled());
        // The name is still empty, yet the handler runs: the button does not validate for the
        // page, so a page's onSubmit has to do that itself.
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QCOMPARE(submits, 1);
        frame.navigator->handleBack();
        QTRY_COMPARE(frame.navigator->routeCount(), 1);
    }

    // The first column is JSON text, where an empty string means that there is no map at all. The
    // last column tells "no error" from "an error with an empty text", which the expected text
    // alone could not do.
    void fieldErrors_data() {
        QTest::addColumn<QString>("errors");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("present");
        QTest::newRow("no map") << ""
                                << "so"
                                << "" << false;
        QTest::newRow("no entry") << R"({"phone":["x"]})"
                                  << "so"
                                  << "" << false;
        QTest::newRow("null entry") << R"({"name":null})"
                                    << "so"
                                    << "" << false;
        QTest::newRow("empty list") << R"({"name":[]})"
                                    << "so"
                                    << "" << false;
        QTest::newRow("first of two, translated") << R"({"name":["Cilad ayaa dhacday","second"]})"
                                                  << "en"
                                                  << "An error occurred." << true;
        QTest::newRow("single text, translated") << R"({"name":"Isku day mar kale"})"
                                                 << "en"
                                                 << "Try again" << true;
        QTest::newRow("unknown text unchanged") << R"({"name":["The name has already been taken."]})"
                                                << "en"
                                                << "The name has already been taken." << true;
        QTest::newRow("a number as text") << R"({"name":[12]})"
                                          << "so"
                                          << "12" << true;
        QTest::newRow("errors not a map") << R"(["name"])"
                                          << "so"
                                          << "" << false;
    }
    void fieldErrors() {
        QFETCH(QString, errors);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QFETCH(bool, present);
        KitFrame frame;
        QVERIFY(frame.showAndLoad());
        frame.theme->setLanguage(language);
        // Having no map and having a map without the field are different inputs, so the empty row
        // becomes nullopt and is never parsed.
        const std::optional<Json> map =
            errors.isEmpty() ? std::nullopt : std::optional<Json>(jsonOf(errors.toUtf8()));
        // Looks up "name" alone. A list gives its first entry, a single text gives itself, and the
        // number 12 becomes "12". A text known to the translation comes out in the frame's
        // language, others unchanged; null, an empty list, a missing key or a top-level array
        // gives nothing.
        const std::optional<QString> shown = serviceFieldError(frame.home, map, QStringLiteral("name"));
        QCOMPARE(shown.has_value(), present);
        if (present)
            QCOMPARE(*shown, expected);
    }

    // Enter in a one-line field sends the form, as the submit button does (never while it saves),
    // whatever the number of fields; in a text of several lines Enter starts a new line.
    void enterSendsTheForm_data() {
        // Counts the one-line fields. The field of several lines is part of the form in each row,
        // whether or not Enter is typed in it.
        QTest::addColumn<int>("fields");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("multiline"); // Enter typed in a text of several lines
        QTest::addColumn<int>("sent");
        QTest::newRow("one field") << 1 << false << false << 1;
        QTest::newRow("one field, saving") << 1 << true << false << 0;
        QTest::newRow("two fields") << 2 << false << false << 1;
        QTest::newRow("two fields, saving") << 2 << true << false << 0;
        QTest::newRow("several lines") << 2 << false << true << 0;
    }
    void enterSendsTheForm() {
        QFETCH(int, fields);
        QFETCH(bool, saving);
        QFETCH(bool, multiline);
        QFETCH(int, sent);
        KitFrame frame;
        QVERIFY(frame.showAndLoad());
        int submits = 0;
        auto *name = new AppTextField({.decoration = {.label = QStringLiteral("Magaca qaybta cabbirka")}});
        auto *note = new AppMultilineField({.label = QStringLiteral("Faahfaahin")});
        QList<QWidget *> shown{name};
        if (fields == 2)
            shown << new AppTextField({.decoration = {.label = QStringLiteral("Goobta")}});
        shown << note;
        auto *page = new FormPage({.title = QStringLiteral("Qayb cabbir cusub"),
                                   .fields = shown,
                                   .onSubmit = [&submits] { ++submits; },
                                   .saving = saving,
                                   .submitLabel = QStringLiteral("Keydi")});
        frame.navigator->push(page);
        settle();
        // The two edits have unrelated pointer types, so one is cast to QWidget to give the
        // conditional a common type.
        QWidget *typed = multiline ? static_cast<QWidget *>(note->edit()) : name->lineEdit();
        typed->setFocus();
        QTest::keyClicks(typed, QStringLiteral("Shaati"));
        // The key goes to the window and not to the widget, so it takes the way of a real key
        // press through focus and shortcuts. That is why the focus is set before; a key sent
        // straight to the widget could miss a handler of the form.
        QTest::keyClick(frame.window->windowHandle(), Qt::Key_Return);
        settle();
        QCOMPARE(submits, sent);
        // Enter has to end up in the text as a line break, which shows the key was used there and
        // not just swallowed.
        if (multiline)
            QCOMPARE(note->text(), QString("Shaati\n"));
    }

    // Texts from the service or the user show as they are: markup in a choice field's label or error
    // is text, and so is the full text an elided label offers as its tool tip.
    void serviceTextsShowAsPlainText() {
        KitFrame frame;
        QVERIFY(frame.showAndLoad());
        const QString markup = QStringLiteral("<b>Laan</b> <a href=\"https://x.example\">fur</a>");
        auto *field = new AppChoiceField({.label = markup, .errorText = markup}, frame.home);
        frame.home->layout()->addWidget(field);
        settle();
        QVERIFY(field->errorLabel()->isVisible());
        // A QLabel guesses its format by default and would render a text that looks like markup.
        // The format is therefore checked on each label with a text, not just on the error label.
        for (QLabel *label : field->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QCOMPARE(field->errorLabel()->text(), markup);
        // The text property is the same whether or not the tags are rendered, so the width is the
        // proof. Rendered, the label would be about as wide as "Laan fur"; with the tags spelled
        // out it is far wider than that plus 10.
        QVERIFY(field->errorLabel()->sizeHint().width() >
                field->errorLabel()->fontMetrics().horizontalAdvance(QStringLiteral("Laan fur")) + 10);

        auto *elided = new ElidedLabel(frame.home);
        // At a width of 60 the text cannot fit, so the label has to cut it and offer the whole of
        // it as a tool tip.
        elided->setFixedWidth(60);
        elided->setFullText(markup);
        settle();
        QVERIFY(!elided->toolTip().isEmpty());
        // Tool tips have no plain text format to set, and Qt renders one that looks like markup.
        // The text has to be escaped, so that the tags are read as letters.
        QVERIFY(elided->toolTip().contains(QStringLiteral("&lt;b&gt;Laan&lt;/b&gt;")));
    }

    // Qt's own file dialog speaks Somali in the Somali interface, through the program's translator.
    void qtFileDialogSpeaksSomali() {
        // The language is set before the dialog is made, so that its labels are created through
        // the translator.
        applyQtLanguage(QStringLiteral("so"));
        {
            QFileDialog dialog;
            // Without this option the platform may show its own dialog, and the labels looked up
            // below belong to Qt's widget version.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
            auto *fileName = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
            QVERIFY(lookIn && fileName);
            QCOMPARE(lookIn->text(), QStringLiteral("Ka eeg:"));
            QCOMPARE(fileName->text(), QStringLiteral("Magaca faylka:"));
        }
        // Shows that the translator can be taken back, and leaves Qt's texts in English for
        // whatever runs next. The Somali dialog is already gone by then, as its block has ended.
        applyQtLanguage(QStringLiteral("en"));
        QFileDialog english;
        english.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(english.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(),
                 QStringLiteral("Look in:"));
    }

    void accountSurfaceMenusFollowTheLanguage() {
        KitFrame frame({1000, 700});
        auto *label = new QLabel;
        // The text is set inside the binding and not once, so that it runs again when the language
        // changes. The last text check relies on this.
        kit::bindTheme(label,
                       [label] { label->setText(appText(label, QStringLiteral("Isku day mar kale"))); });
        auto *surface = frame.place(new AccountSurface({label}), 1);
        QVERIFY(frame.showAndLoad());
        settle();
        QCOMPARE(surface->column()->width(), 620);
        // One pixel of leeway is for whole numbers: in a surface 1000 wide the column runs from
        // 190 to 809, whose centre is 499, while half the width is 500.
        QVERIFY(qAbs(surface->column()->geometry().center().x() - surface->width() / 2) <= 1);
        QVERIFY(surface->languageButton()->geometry().right() >
                surface->themeButton()->x() - 10); // at the end
        QCOMPARE(surface->languageButton()->text(), QString("Soomaali"));
        QCOMPARE(surface->languageButton()->toolTip(), QString("Luqadda"));
        QCOMPARE(surface->themeButton()->toolTip(), QString("Muuqaalka"));
        // The actions are fetched once and read again after the switch, so the menus have to
        // rename their actions and not replace them. Languages are Somali, then English; modes are
        // system, light, dark.
        const QList<QAction *> languages = surface->languageMenu()->actions();
        const QList<QAction *> modes = surface->themeMenu()->actions();
        QCOMPARE(languages[0]->text(), QString("Soomaali"));
        QVERIFY(languages[0]->isChecked());
        QCOMPARE(modes[0]->text(), QString("Raac qalabka"));
        QCOMPARE(modes[1]->text(), QString("Qaabka cad"));
        QCOMPARE(modes[2]->text(), QString("Qaabka madow"));
        QCOMPARE(label->text(), QString("Isku day mar kale"));

        // Triggering the action does what choosing it in the open menu would, without having to
        // pop the menu up.
        languages[1]->trigger(); // "English"
        QCOMPARE(frame.theme->language(), QString("en"));
        QCOMPARE(surface->languageButton()->text(), QString("English"));
        QCOMPARE(surface->languageButton()->toolTip(), QString("Language"));
        QCOMPARE(surface->themeButton()->toolTip(), QString("Appearance"));
        QVERIFY(languages[1]->isChecked() && !languages[0]->isChecked());
        QCOMPARE(modes[0]->text(), QString("System"));
        QCOMPARE(modes[1]->text(), QString("Light"));
        QCOMPARE(modes[2]->text(), QString("Dark"));
        QCOMPARE(label->text(), QString("Try again")); // the page's own texts follow at once

        // Items are 48 high.
        surface->languageMenu()->ensurePolished();
        QCOMPARE(surface->languageMenu()->actionGeometry(languages[0]).height(), 48);
    }

    // The icon shows the brightness in force, the check mark the mode that was chosen. On "system"
    // a dark device changes the first and not the second.
    void accountSurfaceThemeMenuOnADarkDevice() {
        KitFrame frame;
        auto *surface = frame.place(new AccountSurface({new QLabel("content")}), 1);
        QVERIFY(frame.showAndLoad());
        frame.theme->setThemeMode(AppThemeMode::System);
        QVERIFY(!surface->isShowingDarkIcon());
        frame.appearance->setDark(true);
        QVERIFY(surface->isShowingDarkIcon());
        const QList<QAction *> modes = surface->themeMenu()->actions();
        QVERIFY(modes[0]->isChecked()); // still "system"
        QVERIFY(!modes[2]->isChecked());
        // The device is still dark here, so the icon going light shows that a chosen mode outranks
        // the device.
        modes[1]->trigger();
        QCOMPARE(frame.theme->themeMode(), AppThemeMode::Light);
        QVERIFY(!surface->isShowingDarkIcon());
        QVERIFY(modes[1]->isChecked());
    }

    void accountSurfaceFooterStepsAsideForTheKeyboard() {
        KitFrame frame;
        auto *surface = frame.place(new AccountSurface({new QLabel("content")}), 1);
        QVERIFY(frame.showAndLoad());
        QVERIFY(surface->footer()->isVisible());
        QCOMPARE(surface->footer()->text(), QString("Powered by Belvantor"));
        // The bottom of a rectangle is its last pixel, so in a column 700 high a footer at the
        // very end has its bottom at 699.
        QCOMPARE(surface->footer()->geometry().bottom(),
                 surface->column()->height() - 1); // under the content
        // The inset stands for the height a keyboard takes. Above 0 the footer gives up its place,
        // and at 0 it has to come back.
        surface->setBottomInset(280);
        QVERIFY(!surface->footer()->isVisible());
        surface->setBottomInset(0);
        QVERIFY(surface->footer()->isVisible());
    }

    void appearanceFieldsAreBuiltAnewUnderNewKeys() {
        KitFrame frame;
        auto *card = frame.place(new AppearanceSettings);
        QVERIFY(frame.showAndLoad());
        frame.theme->setThemeMode(AppThemeMode::System);
        settle();
        QCOMPARE(card->titleLabel()->text(), QString("Muuqaalka iyo luqadda"));
        QComboBox *language = card->languageField();
        QComboBox *theme = card->themeField();
        // The object name holds the value the field was built for and serves as its key. A new
        // value means a new key, and with that a new field.
        QCOMPARE(language->objectName(), QString("customer-language-so"));
        QCOMPARE(theme->objectName(), QString("customer-theme-system"));
        QCOMPARE(language->currentText(), QString("Soomaali"));
        QCOMPARE(theme->currentText(), QString("Qalabka"));
        QCOMPARE(language->width(), card->width() - 34); // as wide as the card inside its padding

        // Changed elsewhere: the language field is new and shows the new value; the theme field keeps
        // its key and follows the language.
        frame.theme->setLanguage("en");
        settle();
        // The old pointer is just compared as an address and must not be used any more, since the
        // field it named has been replaced.
        QVERIFY(card->languageField() != language);
        QCOMPARE(card->languageField()->objectName(), QString("customer-language-en"));
        QCOMPARE(card->languageField()->currentText(), QString("English"));
        QCOMPARE(card->themeField(), theme);
        QCOMPARE(theme->currentText(), QString("System"));
        QCOMPARE(card->titleLabel()->text(), QString("Appearance and language"));
        // Counting the fields shows that the old one has left the card and is not merely hidden in
        // it.
        QCOMPARE(card->findChildren<QComboBox *>().size(), 2);

        // Choosing an item calls the holder.
        QComboBox *themeField = card->themeField();
        // Qt emits activated when a user picks an item, not when code sets the index, so emitting
        // it plays the user's choice. Index 2 is the third entry, dark. The signal alone does not
        // move the field, so the text below comes from the field built for the new mode.
        emit themeField->activated(2);
        QCOMPARE(frame.theme->themeMode(), AppThemeMode::Dark);
        settle();
        QCOMPARE(card->themeField()->objectName(), QString("customer-theme-dark"));
        QCOMPARE(card->themeField()->currentText(), QString("Dark"));
        emit card->languageField()->activated(0);
        QCOMPARE(frame.theme->language(), QString("so"));
        settle();
        // The theme field's entries have to be back in Somali as well, not just the language field
        // that was used.
        QCOMPARE(card->themeField()->itemText(0), QString("Qalabka"));
    }
};

QUORVANE_TEST(TestUiKitSettings)
#include "test_ui_kit_settings.moc"
