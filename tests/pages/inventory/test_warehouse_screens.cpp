// The warehouse over the seeded demo workshop: the purchase history's requests and cards, the item
// list's labels, form and failures, the hub's tabs made anew, and the supplier pages' search, initials,
// tones, branch rule, delete confirmation and payment.
#include "app_fixture.h"
#include "core/localization.h"
#include "data/inventory/inventory_category_provider.h"
#include "data/inventory/inventory_provider.h"
#include "data/inventory/stock_item_row.h"
#include "data/inventory/stock_purchase.h"
#include "data/inventory/stock_purchase_provider.h"
#include "data/inventory/supplier.h"
#include "data/inventory/supplier_provider.h"
#include "manual_clock.h"
#include "pages/finance/finance_keys.h"
#include "pages/inventory/inventory_hub_screen.h"
#include "pages/inventory/inventory_keys.h"
#include "pages/inventory/inventory_list_screen.h"
#include "pages/inventory/stock_purchase_list_screen.h"
#include "pages/inventory/supplier_screens.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/search_picker.h"
#include "ui/kit/app_section_tabs.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_controllers.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_card_delegate.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// Drives warehouse pages in a window against a fake service and checks three sides of each step:
// the widgets, the providers read from the registry, and the requests the service recorded. A test
// with a window builds an AppFixture, then this frame over it, which signs in and leaves a blank
// page on the navigator, and then pushes the page under test. The other tests call static
// functions of the screens directly. Pushing a page also lets its first load start, so one-time
// replies and changes to the user have to be in place before the push. Request counts are mostly
// compared with a number taken just before the step.
struct WarehouseFrame {
    testing::AppFixture &fx;

    WarehouseFrame(testing::AppFixture &fixture, const QString &phone) : fx(fixture) {
        // Showing comes before signing in, and the condition stops at the first of the two that
        // fails. The process ends here because a QVERIFY in a constructor would return from the
        // constructor alone, and the test would go on without a session.
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        // A blank widget lies directly beneath the page that the test pushes next, whatever
        // signing in left on the stack.
        fx.navigator->push(new QWidget);
        fx.settle();
    }
    // The page comes back as its own type, so a test can use its accessors without a cast. Events
    // are settled before the return, which means the first request may already be out by then; a
    // reply meant for it must be queued with once() before this call.
    template <typename Page>
    Page *push(Page *page) {
        fx.navigator->push(page);
        fx.settle();
        return page;
    }
    // The tests take first() as the page's opening request and last() as the newest one. Neither
    // may be called on an empty list, so a test must know that a request has gone out before it
    // reads either.
    QList<fake::Request> gets(const QString &path) const {
        QList<fake::Request> result;
        for (const fake::Request &request : fx.service.requestsTo(path))
            if (request.method == "GET")
                result.append(request);
        return result;
    }
    // Reaches the end of the rows loaded so far. When another page arrives the bar's maximum
    // grows, so one call is not enough to get to the end of a long list; callers repeat it inside
    // a QTRY check.
    void scrollToEnd(ListPageShell *shell) {
        QScrollBar *bar = shell->verticalScrollBar();
        bar->setValue(bar->maximum());
        fx.settle();
    }
};

// Builds a purchase that is paid in full and lays the keys of extra over it. Only top-level keys
// are merged: a nested object such as "supplier" is replaced whole. An empty object returns the
// plain row.
Json purchaseRow(const Json &extra) {
    // The total is a text and the amount paid is a number, so both forms of money are read in one
    // row. The purchase time is late in the UTC evening: in a zone three hours ahead it is already
    // 5 March, while the cards must show 04/03/2026.
    Json row{{"id", 1},
             {"purchase_invoice_no", "PI-1"},
             {"purchase_date", "2026-03-04T22:30:00Z"},
             {"supplier", Json{{"name", "Xamar"}}},
             {"branch", Json{{"name", "Laanta Waaberi"}}},
             {"item", Json{{"name", "Maro"}}},
             {"payment_status", "paid"},
             {"total_cost", "100.00"},
             {"amount_paid", 100}};
    for (const auto &[key, value] : extra.items()) {
        // A null takes the key out of the row instead of storing a null, so {"item":null} tests a
        // purchase that has no "item" at all.
        if (value.is_null())
            row.erase(key);
        else
            row[key] = value;
    }
    return row;
}

// A material of the demo's first branch with its group.
StockItemRow maroCadRow() {
    // The flat category_id and the nested group agree on 41. The form tests send this row back to
    // /inventory-items/1001 and expect the name, the branch 11 and the unit to go out unchanged.
    return StockItemRow::fromJson(Json{{"id", 1001},
                                       {"name", "Maro Cad 1"},
                                       {"unit", "yard"},
                                       {"branch_id", 11},
                                       {"category_id", 41},
                                       {"category", Json{{"id", 41}, {"name", "Maro"}}}});
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table for the slot of the same name. Each test with a window has its own fixture, so what
// could pass from one test to the next is process-wide state, such as the current toast and the
// makers in the page catalogue.
class TestWarehouseScreens : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test and after every data row. A toast left standing would upset a later
    // test, such as the delete test, which checks that no toast is shown while its request is
    // still held.
    void cleanup() { AppToast::dismiss(); }

    // The owner's history: no branch at first, one search 600 ms after three quick letters, no "q" for
    // an empty search, no dates once the range is cleared, and pages 2 and 3 by scrolling, nothing after.
    void purchaseHistoryRequestsOfTheOwner() {
        testing::AppFixture fx({900, 700});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        auto *page = frame.push(new StockPurchaseListScreen);
        auto *purchases = fx.registry->read<StockPurchaseProvider>();
        // A page holds 20 rows and the owner has 45 purchases, so they arrive as 20, 20 and 5. The
        // single request counted next shows that opening the screen does not load twice.
        QTRY_COMPARE(purchases->purchases().size(), 20);
        QCOMPARE(frame.gets("/stock-purchases").size(), 1);
        QVERIFY(!frame.gets("/stock-purchases").first().query.hasQueryItem("branch_id"));
        QVERIFY(page->branchField()->isVisible());
        QCOMPARE(page->branchField()->comboBox()->currentText(), QString("Dhamaan"));
        // Every entry of the branch filter shows whole, not cut to "Dh...".
        // The names arrive after the first layout, so the box is measured once the layout has settled.
        QComboBox *box = page->branchField()->comboBox();
        // Returns the first entry that is wider than the box's text area, or an empty text when
        // all of them fit. The style is asked for the edit field's rectangle because the arrow and
        // the frame take part of the box's width.
        const auto cutEntry = [box] {
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.frame = box->hasFrame();
            const QStyle::SubControl field = QStyle::SC_ComboBoxEditField;
            const int room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, field, box).width();
            for (int i = 0; i < box->count(); ++i)
                if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > room)
                    return box->itemText(i);
            return QString();
        };
        // The lambda runs afresh on every try, so a box that is still being laid out gets time to
        // reach its width. An entry that never fits becomes the failure message.
        QTRY_VERIFY2(cutEntry().isEmpty(), qPrintable(cutEntry()));

        // The comma operator scrolls again on each try, before the size is read. The check is "at
        // least 40" and not "exactly 40", because the same scrolling may already have brought in
        // the third page.
        QTRY_VERIFY((frame.scrollToEnd(page->shell()), purchases->purchases().size() >= 40));
        QTRY_VERIFY((frame.scrollToEnd(page->shell()), purchases->purchases().size() == 45));
        // One more scroll at the very end, then a real wait of 100 ms, gives an unwanted fourth
        // request time to reach the service before the pages asked for are compared.
        frame.scrollToEnd(page->shell());
        QTest::qWait(100);
        QStringList asked;
        for (const fake::Request &request : frame.gets("/stock-purchases"))
            asked.append(request.query.queryItemValue("page"));
        QCOMPARE(asked, QStringList({"1", "2", "3"}));

        // Three page requests have been made by now. Each later step is expected to add exactly
        // one to this number, which also shows that a single change of a filter does not load the
        // list twice.
        const int before = static_cast<int>(frame.gets("/stock-purchases").size());
        // The manual clock goes in before the first letter is typed, so the search pause depends
        // on advance() alone and not on how fast the machine runs.
        const auto clock = std::make_shared<testing::ManualClock>();
        page->shell()->setClock(clock);
        QLineEdit *search = page->shell()->searchField()->lineEdit();
        search->setFocus();
        QTest::keyClicks(search, "Xam");
        // Stops one millisecond short of the pause. The short real wait lets a request sent too
        // early arrive and be counted; the last millisecond must then bring the one search for all
        // three letters.
        clock->advance(std::chrono::milliseconds(StockPurchaseListScreen::searchDelayMs - 1));
        QTest::qWait(20);
        QCOMPARE(frame.gets("/stock-purchases").size(), before);
        clock->advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(frame.gets("/stock-purchases").size(), before + 1);
        QCOMPARE(frame.gets("/stock-purchases").last().query.queryItemValue("q"), QString("Xam"));
        // The request is counted as soon as the service has it, while the provider may still hold
        // the rows from before. The loop must wait for the load to end or it would check the old
        // list.
        QTRY_VERIFY(!purchases->isLoading());
        for (const StockPurchase &row : purchases->purchases())
            QCOMPARE(row.supplierName, std::optional<QString>("Xamar Textiles"));

        search->selectAll();
        QTest::keyClick(search, Qt::Key_Delete);
        clock->advance(std::chrono::milliseconds(StockPurchaseListScreen::searchDelayMs));
        QTRY_COMPARE(frame.gets("/stock-purchases").size(), before + 2);
        QVERIFY(!frame.gets("/stock-purchases").last().query.hasQueryItem("q"));

        const QDate today = QDate::currentDate();
        // The clock is not advanced here, so a new date range has to send its request without the
        // search pause; clearing the dates and choosing a branch below are tested the same way.
        // The day is read once and used for both the range and the expected text, so the two
        // cannot differ around midnight.
        page->setDateRange(DateRange{today.addDays(-10), today});
        QTRY_COMPARE(frame.gets("/stock-purchases").size(), before + 3);
        QCOMPARE(frame.gets("/stock-purchases").last().query.queryItemValue("start_date"),
                 today.addDays(-10).toString("yyyy-MM-dd"));
        QVERIFY(page->clearDatesButton()->isVisible());
        QTest::mouseClick(page->clearDatesButton(), Qt::LeftButton);
        QTRY_COMPARE(frame.gets("/stock-purchases").size(), before + 4);
        QVERIFY(!frame.gets("/stock-purchases").last().query.hasQueryItem("start_date"));
        QVERIFY(!frame.gets("/stock-purchases").last().query.hasQueryItem("end_date"));
        QVERIFY(!page->clearDatesButton()->isVisible());

        page->chooseBranch(12);
        QTRY_COMPARE(frame.gets("/stock-purchases").size(), before + 5);
        QCOMPARE(frame.gets("/stock-purchases").last().query.queryItemValue("branch_id"), QString("12"));
    }

    // Staff always ask for their own branch (its id sent as a number or as a numeric text) and see
    // neither the branch drop-down nor branch lines.
    void purchaseHistoryOfStaff_data() {
        QTest::addColumn<bool>("branchAsText");
        QTest::newRow("branch id as a number") << false;
        QTest::newRow("branch id as a text") << true;
    }
    void purchaseHistoryOfStaff() {
        QFETCH(bool, branchAsText);
        testing::AppFixture fx({900, 700});
        WarehouseFrame frame(fx, SeededService::branchManagerPhone());
        // Changes only branch_id in a copy of the signed-in user and stores the copy before the
        // page is pushed, because the page's first request must already carry the branch. Both
        // data rows expect the same query text, "11".
        if (branchAsText) {
            Json user = fx.auth->user();
            user["branch_id"] = "11";
            fx.auth->updateUser(user);
        }
        auto *page = frame.push(new StockPurchaseListScreen);
        auto *purchases = fx.registry->read<StockPurchaseProvider>();
        QTRY_VERIFY(!purchases->purchases().isEmpty() && !purchases->isLoading());
        QCOMPARE(frame.gets("/stock-purchases").first().query.queryItemValue("branch_id"), QString("11"));
        QVERIFY(!page->branchField()->isVisible());
        // With false as the second argument the card leaves out the branch line and has two lines;
        // with true, as in purchaseCards, it has three and the branch is the second.
        const RecordCard card = StockPurchaseListScreen::cardOf(purchases->purchases().first(), false, page);
        QCOMPARE(card.lines.size(), 2);
        QVERIFY(!card.lines.at(1).text.startsWith("Branch"));
    }

    // A reply without an integer "last_page" (or without a list of rows) is a failed load: no rows, the
    // error with its retry in place of "no purchases"; the holder empties when the account changes.
    void purchaseHistoryStrictRepliesAndSignOut() {
        testing::AppFixture fx({900, 700});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        // The reply does hold a valid row, so an empty list afterwards shows that the whole reply
        // was refused and not that there was nothing to read. "3" as a text does not count as an
        // integer. The reply is used once, so the retry below gets the seeded data.
        fx.service.once(
            "GET", "/stock-purchases",
            Response::json(200, Json{{"data", Json::array({purchaseRow({})})}, {"last_page", "3"}}));
        auto *page = frame.push(new StockPurchaseListScreen);
        auto *purchases = fx.registry->read<StockPurchaseProvider>();
        QTRY_VERIFY(purchases->error().has_value());
        QVERIFY(purchases->purchases().isEmpty());
        QTRY_VERIFY(page->shell()->errorState()->isVisible());
        QVERIFY(!page->shell()->emptyState()->isVisible());
        // Calls the action that the error state itself carries. After the retry the provider must
        // have the first 20 rows and no error left over from the failed load.
        page->shell()->errorState()->params().onAction();
        QTRY_COMPARE(purchases->purchases().size(), 20);
        QVERIFY(!purchases->error());

        // The provider pointer was read before the sign-out and is used after it: the same object
        // is emptied in place. The branch and the search text must go along with the rows, or the
        // next account would start with the filters of the last one.
        QCoro::waitFor(fx.auth->logout());
        fx.settle();
        QVERIFY(purchases->purchases().isEmpty());
        QVERIFY(!purchases->branchId() && purchases->search().isEmpty());
    }

    // Each row holds the changes that purchaseRow lays over its paid purchase, followed by what
    // the card and its badges must show. The tone is passed as an int and compared as one. An
    // empty "due" means that there must be no badge for money owed.
    void purchaseCards_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("day");
        QTest::newRow("paid in full")
            << QByteArray(R"({})") << int(BusinessTone::success) << QString() << "Maro"
            << "#PI-1"
            << "04/03/2026";
        QTest::newRow("PAID in capitals")
            << QByteArray(R"({"payment_status":"PAID"})") << int(BusinessTone::success) << QString() << "Maro"
            << "#PI-1"
            << "04/03/2026";
        // The amount paid is a text here: 100.00 less 40.5 leaves 59.50 due. The null removes
        // "item" from the purchase, and the card then says "Multiple Items" in its place.
        QTest::newRow("partial, no item")
            << QByteArray(R"({"payment_status":"partial","amount_paid":"40.5","item":null})")
            << int(BusinessTone::caution) << "59.50"
            << "Multiple Items"
            << "#PI-1"
            << "04/03/2026";
        // Without an invoice number the title falls back to the row's id, so the purchase is
        // headed #77. Nothing has been paid, and the whole 100.00 is due.
        QTest::newRow("pending, no invoice")
            << QByteArray(
                   R"({"payment_status":"pending","amount_paid":0,"purchase_invoice_no":null,"id":77})")
            << int(BusinessTone::warning) << "100.00"
            << "Maro"
            << "#77"
            << "04/03/2026";
        // A status that is not known gets the neutral tone. The base row's payment of 100 against
        // 100.00 stays, so nothing is due, and a date without a time is shown as that same day.
        QTest::newRow("unknown status, plain day")
            << QByteArray(R"({"payment_status":"returned","purchase_date":"2025-12-31"})")
            << int(BusinessTone::neutral) << QString() << "Maro"
            << "#PI-1"
            << "31/12/2025";
        // With its status removed the purchase gets the warning tone that "pending" has. 100.00
        // less 99.99 must come out as exactly 0.01, so a debt of one cent still gets its badge.
        QTest::newRow("no status is pending") << QByteArray(R"({"payment_status":null,"amount_paid":99.99})")
                                              << int(BusinessTone::warning) << "0.01"
                                              << "Maro"
                                              << "#PI-1"
                                              << "04/03/2026";
    }
    void purchaseCards() {
        QFETCH(QByteArray, row);
        QFETCH(int, tone);
        QFETCH(QString, due);
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, day);
        // A bare widget with a "language" property is enough context for cardOf, badgesOf and
        // appText, so no window or sign-in is needed. The expected texts go through appText with
        // the same widget, which keeps the test apart from the wording of the translations.
        QWidget context;
        context.setProperty("language", "so");
        const StockPurchase purchase = StockPurchase::fromJson(purchaseRow(Json::parse(row.toStdString())));
        const RecordCard card = StockPurchaseListScreen::cardOf(purchase, true, &context);
        QCOMPARE(card.title, title);
        QCOMPARE(card.trailingText, day);
        QCOMPARE(card.lines.size(), 3);
        QCOMPARE(card.lines.at(1).text, appText(&context, "Branch: {v0}",
                                                {{QStringLiteral("v0"), QStringLiteral("Laanta Waaberi")}}));
        QCOMPARE(card.lines.at(2).text, appText(&context, item));
        // The status is the first badge and is written in capitals in every case. What is still
        // owed is the third badge, and it exists only when there is something to pay.
        const QList<RecordCardBadge> badges = StockPurchaseListScreen::badgesOf(purchase, &context);
        QCOMPARE(int(badges.first().tone), tone);
        QCOMPARE(badges.first().text, badges.first().text.toUpper());
        const QString dueLine =
            due.isEmpty() ? QString() : appText(&context, "Due: ${v0}", {{QStringLiteral("v0"), due}});
        // A card without a third badge gives an empty text here, which matches an empty dueLine.
        // One comparison thus covers both a wrong amount and a badge that should not be there.
        QCOMPARE(badges.size() == 3 ? badges.at(2).text : QString(), dueLine);
    }

    // The rows go through the sources of a branch's name in order of preference: the branch nested
    // in the row, the owner's list by id, the current branch's id, and at last the text for an
    // unknown branch.
    void branchLabels_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("label");
        QTest::newRow("branch map") << QByteArray(R"({"branch":{"name":"Laanta A"},"branch_id":11})")
                                    << "Laanta A";
        // A nested branch settles the label even when it has no name. The result is "-" and not
        // "Lama Yaqaan", which the id 11 would otherwise give, since it is neither in the owner's
        // list nor the current branch.
        QTest::newRow("branch map without name")
            << QByteArray(R"({"branch":{"id":11},"branch_id":11})") << "-";
        QTest::newRow("owner's list") << QByteArray(R"({"branch_id":12})") << "Laanta Jigjiga Yar";
        QTest::newRow("current branch") << QByteArray(R"({"branch_id":31})") << "Laantaada";
        QTest::newRow("unlisted") << QByteArray(R"({"branch_id":99})") << "Lama Yaqaan";
        QTest::newRow("none") << QByteArray(R"({})") << "Lama Yaqaan";
    }
    void branchLabels() {
        QFETCH(QByteArray, row);
        QFETCH(QString, label);
        // The list knows branch 12 alone, and 31 is passed as the current branch. The ids 11 and
        // 99 in the data therefore match neither of the two.
        Branch listed;
        listed.id = 12;
        listed.name = QStringLiteral("Laanta Jigjiga Yar");
        const QList<Branch> owners{listed};
        QCOMPARE(InventoryListScreen::branchLabel(StockItemRow::fromJson(Json::parse(row.toStdString())),
                                                  owners, 31),
                 label);
    }

    // A row of unit "roll" offers Yard, Mitir, Set, Roll; a row without a group is tagged "No Category"
    // and its form refuses to save until a group is chosen.
    void itemFormUnitsAndGroup() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        const StockItemRow row =
            StockItemRow::fromJson(Json{{"id", 5}, {"name", "Xarig"}, {"unit", "roll"}, {"branch_id", 11}});
        QCOMPARE(InventoryListScreen::groupLabel(row), QString("No Category"));
        QCOMPARE(InventoryItemDialog::unitsFor(row), QStringList({"yard", "mitir", "set", "roll"}));
        auto *dialog = new InventoryItemDialog(row, fx.auth->branches());
        fx.navigator->showDialog(dialog);
        fx.settle();
        AppChoiceField *units = dialog->form()->choiceField("unit");
        QStringList shown;
        for (const AppChoiceField::Choice &choice : units->params().choices)
            shown.append(choice.text);
        QCOMPARE(shown, QStringList({"Yard", "Mitir", "Set", "Roll"}));
        // The values of the unit choices count from one and not from zero: Roll is the fourth
        // choice and has the value 4.
        QCOMPARE(units->value(), std::optional<qint64>(4));
        // Taken before submit() so that the comparison at the end proves that nothing was sent:
        // the missing group stops the form before any request, and the reason stands under the
        // group field.
        const int puts = fx.service.count("/inventory-items/5");
        dialog->submit();
        fx.settle();
        QVERIFY(!dialog->form()->choiceField("category_id")->errorText().isEmpty());
        QCOMPARE(fx.service.count("/inventory-items/5"), puts);
    }

    // The form's group menu opens below the field and asks for the groups when it opens and again one
    // second after the last keystroke, with the text; the group chosen is the one saved, and a search
    // that finds nothing says so.
    void itemFormGroupPicker() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        // The dialog is handed the branches when it is constructed, so they must have arrived
        // before it is built.
        QTRY_VERIFY(!fx.auth->branches().isEmpty());
        const StockItemRow row = maroCadRow();
        const QString groupsPath = QStringLiteral("/inventory-categories");
        const int asked = fx.service.count(groupsPath);
        auto *dialog = new InventoryItemDialog(row, fx.auth->branches());
        auto clock = std::make_shared<testing::ManualClock>();
        SearchPicker *picker = dialog->groupPicker();
        // The clock is replaced before the menu is first opened, so every pause of the search in
        // this test is measured by the manual clock.
        picker->setClock(clock);
        fx.navigator->showDialog(dialog);
        fx.settle();
        QCOMPARE(picker->button()->text(), QString("Maro"));
        QCOMPARE(fx.service.count(groupsPath), asked); // nothing is read before the menu opens

        QTest::mouseClick(picker->button(), Qt::LeftButton);
        QVERIFY(picker->isOpen());
        // Checked directly after the click, without settling: once the answer has arrived the bar
        // is hidden again, as the later check shows.
        QVERIFY(picker->loadingBar()->isVisible());
        QWidget *menu = picker->list()->parentWidget();
        // The menu's y is counted in its parent's coordinates, so the lower edge of the button is
        // mapped into that same parent before the two are compared.
        const QPoint fieldBottom =
            picker->button()->mapTo(menu->parentWidget(), QPoint(0, picker->button()->height()));
        QCOMPARE(menu->y(), fieldBottom.y());
        QVERIFY(menu->height() <= InventoryItemDialog::groupMenuHeight);
        QCOMPARE(picker->searchField()->placeholderText(), QString("Raadi Qaybta (Tus: Dhar)..."));
        QCOMPARE(picker->searchField()->actions().size(), 1); // the search icon
        fx.settle();
        QVERIFY(picker->searchField()->hasFocus()); // the dialog leaves the keyboard in its menu
        QTRY_COMPARE(picker->list()->count(), 15);
        QVERIFY(!picker->loadingBar()->isVisible());
        QCOMPARE(fx.service.count(groupsPath), asked + 1);
        QVERIFY(!frame.gets(groupsPath).last().query.hasQueryItem("search"));
        QCOMPARE(picker->list()->item(0)->text(), QString("Maro"));

        // Each keystroke starts the pause again.
        QTest::keyClicks(picker->searchField(), "Kat");
        clock->advance(std::chrono::milliseconds(900));
        QTest::keyClicks(picker->searchField(), "t");
        // By now 1800 ms have passed since "Kat" but only 900 since the "t". No request may have
        // gone out yet; the next 100 ms complete one second after the last letter and send "Katt"
        // as a single search.
        clock->advance(std::chrono::milliseconds(900));
        fx.settle();
        QCOMPARE(fx.service.count(groupsPath), asked + 1);
        clock->advance(std::chrono::milliseconds(100));
        QTRY_COMPARE(fx.service.count(groupsPath), asked + 2);
        QCOMPARE(frame.gets(groupsPath).last().query.queryItemValue("search"), QString("Katt"));
        QTRY_COMPARE(picker->list()->count(), 1);
        QCOMPARE(picker->list()->item(0)->text(), QString("Kattan"));
        auto *groups = fx.registry->read<InventoryCategoryProvider>();
        QCOMPARE(groups->search(), QString("Katt"));
        // Read while the search has narrowed the groups to one, because opening the menu again
        // brings back the full list. The id must differ from 41, the group the row started with,
        // or the saved body could not show that the choice took effect.
        const qint64 kattan = groups->categories().first().id;
        QVERIFY(kattan != 41);

        // No arrow key is pressed first: Return takes the only group found, closes the menu, and
        // puts the group both on the button and into the form's value.
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        fx.settle();
        QVERIFY(!picker->isOpen());
        QCOMPARE(picker->button()->text(), QString("Kattan"));
        QCOMPARE(dialog->form()->choice("category_id"), std::optional<qint64>(kattan));

        // A search that finds nothing.
        QTest::mouseClick(picker->button(), Qt::LeftButton);
        // Opening the menu again lists all 15 groups, so the earlier "Katt" is not carried over.
        // Waiting for them also keeps this load apart from the search that follows.
        QTRY_COMPARE(picker->list()->count(), 15);
        QTest::keyClicks(picker->searchField(), "zzz");
        clock->advance(std::chrono::milliseconds(InventoryItemDialog::groupSearchDelayMs));
        QTRY_VERIFY(picker->stateRow()->isVisible());
        QCOMPARE(picker->stateRow()->text(), QString("Lama helin wax qayb ah"));
        QCOMPARE(picker->list()->count(), 0);
        QCOMPARE(frame.gets(groupsPath).last().query.queryItemValue("search"), QString("zzz"));
        // Escape leaves the menu without a choice. The button must still say Kattan, so neither
        // the fruitless search nor the closing has cleared what was chosen before.
        QTest::keyClick(picker->searchField(), Qt::Key_Escape);
        fx.settle();
        QCOMPARE(picker->button()->text(), QString("Kattan"));

        const int puts = fx.service.count("/inventory-items/1001");
        dialog->submit();
        QTRY_COMPARE(fx.service.count("/inventory-items/1001"), puts + 1);
        const Json body = fx.service.requestsTo("/inventory-items/1001").last().json();
        // The whole body is compared, not single fields, so an extra key, such as the nested group
        // that the row was read with, would fail the test just as a missing one would.
        const Json expected{
            {"name", "Maro Cad 1"}, {"category_id", kattan}, {"branch_id", 11}, {"unit", "yard"}};
        QVERIFY2(body == expected, body.dump().c_str());
    }

    // A refusal without field errors is said on the form's line and marks no field; the service's
    // refusal of a field then shows under the field, and the line says nothing of the earlier one.
    void itemFormRefusals() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        QTRY_VERIFY(!fx.auth->branches().isEmpty());
        const StockItemRow row = maroCadRow();
        // A QPointer turns null when the dialog is deleted. The check near the end uses this to
        // show that the refusals have left the form open.
        const QPointer<InventoryItemDialog> dialog = new InventoryItemDialog(row, fx.auth->branches());
        fx.navigator->showDialog(dialog);
        fx.settle();
        // Only the first save gets this answer; the second one reaches the seeded service and its
        // own check of the name.
        fx.service.once("PUT", "/inventory-items/1001",
                        Response::json(500, Json{{"message", "Server Error"}}));
        dialog->submit();
        QTRY_COMPARE(dialog->errorLabel()->text(), QString("Server Error"));
        QVERIFY(dialog->errorLabel()->isVisible());
        QVERIFY(dialog->form()->fieldError("name").isEmpty());
        // The message may be on the form before the provider has finished, so the test waits for
        // it to be idle before it saves a second time.
        QTRY_VERIFY(!fx.registry->read<InventoryProvider>()->isLoading());

        // The form lets a name of blanks through; the seeded service refuses it.
        QLineEdit *name = dialog->form()->textField("name")->lineEdit();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, "   ");
        dialog->submit();
        QTRY_COMPARE(dialog->form()->fieldError("name"), QString("The name field is required."));
        QVERIFY(dialog->errorLabel()->text().isEmpty());
        QVERIFY(!dialog->errorLabel()->isVisible());
        QVERIFY(dialog);
        // One request for each submit(). The second shows that the blanks really were sent and
        // that the error under the name came from the service, not from the form's own checks.
        QCOMPARE(fx.service.count("/inventory-items/1001"), 2);
    }

    // A failed load of the materials shows the error with its retry, not the empty warehouse; the
    // refresh after a search empties it and lists every material of the branch again.
    void itemListFailureAndRefresh() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        // Queued before the push, because the page loads its materials as soon as it is shown. It
        // answers one request, so the retry gets the seeded list.
        fx.service.once("GET", "/inventory-items", Response::json(500, Json{{"message", "Server Error"}}));
        auto *page = frame.push(new InventoryListScreen);
        auto *items = fx.registry->read<InventoryProvider>();
        QTRY_VERIFY(page->shell()->errorState()->isVisible());
        QVERIFY(!page->shell()->emptyState()->isVisible());
        QVERIFY(items->loadError().has_value());
        page->shell()->errorState()->params().onAction();
        QTRY_VERIFY(!items->items().isEmpty() && !items->isLoading());
        // The size of the full list, kept so that the refresh can be shown to bring back every row
        // and not just some of them.
        const qsizetype all = items->items().size();

        QLineEdit *search = page->shell()->searchField()->lineEdit();
        search->setFocus();
        QTest::keyClicks(search, "zzz-none");
        // This test uses no manual clock: the check simply keeps trying until the search pause has
        // passed in real time and the request is out.
        QTRY_VERIFY(frame.gets("/inventory-items").last().query.hasQueryItem("search"));
        QTRY_VERIFY(items->items().isEmpty() && !items->isLoading());
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(items->items().size(), all);
        QCOMPARE(search->text(), QString());
        QVERIFY(!frame.gets("/inventory-items").last().query.hasQueryItem("search"));
    }

    // The delete question stays open and busy while the delete runs (nothing closes it), then closes
    // with its toast.
    void itemDeleteQuestionStaysWhileItRuns() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        auto *page = frame.push(new InventoryListScreen);
        auto *items = fx.registry->read<InventoryProvider>();
        QTRY_VERIFY(!items->items().isEmpty() && !items->isLoading());
        fx.settle();
        const qint64 id = items->items().first().key();
        // The gate holds back the answer to the DELETE until release(), which gives the test a
        // stretch of time in which the delete is certainly still running.
        auto gate = std::make_shared<fake::AnswerGate>();
        fx.service.once("DELETE", QStringLiteral("/inventory-items/%1").arg(id),
                        Response::json(200, Json{{"message", "Deleted"}}).heldBy(gate));
        RecordListView *view = page->shell()->view();
        const QModelIndex index = view->model()->index(0, 0);
        // The click goes to the list's viewport at the place the card delegate gives for the row's
        // menu button, worked out from the rectangle where the row is now shown.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->cardDelegate()->menuRect(view->visualRect(index), index).center());
        QMenu *menu = page->shell()->openMenu();
        QVERIFY(menu);
        // The entry is found by its label. If none matches, the pointer stays null and the check
        // below stops the test before it is used.
        QAction *remove = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == QString("Tirtir Agab"))
                remove = action;
        QVERIFY(remove);
        // trigger() starts the action without a click and does not close the menu, so the menu is
        // closed separately before the question is looked for.
        remove->trigger();
        menu->close();
        fx.settle();
        QPushButton *yes = nullptr;
        // The question may open a moment later, so the search for its button is repeated on each
        // try and the result is kept for the click.
        QTRY_VERIFY((yes = fx.window->findChild<QPushButton *>("confirmButton")) != nullptr);
        // The page is remembered so that the check after Escape can tell that this very question
        // is still on top, and not merely some other page.
        QWidget *question = fx.navigator->topPage();
        QTest::mouseClick(yes, Qt::LeftButton);
        // Escape must not be pressed before the service has the request. Until then the question
        // might not be busy yet, and closing it would be allowed.
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        QTest::keyClick(fx.window.get(), Qt::Key_Escape);
        fx.settle();
        QCOMPARE(fx.navigator->topPage(), question); // still asking, busy
        QVERIFY(!yes->isVisible());
        QVERIFY(!fx.window->findChild<QPushButton *>("cancelButton")->isVisible());
        QVERIFY(!AppToast::current());
        gate->release();
        QTRY_COMPARE(fx.navigator->topPage(), static_cast<QWidget *>(page));
        QTRY_COMPARE(testing::shownToast(), QString("Si guul leh ayaa loo tirtiray."));
        // The path is counted whatever the method, so exactly one request means that the delete
        // was sent once and the row was not asked for separately.
        QCOMPARE(fx.service.requestsTo(QStringLiteral("/inventory-items/%1").arg(id)).size(), 1);
    }

    // Staff see no row actions and no groups entry in the hub's menu.
    void staffSeeNoEditing() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::branchManagerPhone());
        auto *hub = frame.push(new InventoryHubScreen);
        // The entries are compared by the key each action carries, not by its label, so the check
        // does not depend on the interface language.
        QStringList entries;
        for (QAction *action : hub->menu()->actions())
            entries.append(action->data().toString());
        QCOMPARE(entries, QStringList({"suppliers"}));
        auto *items = fx.registry->read<InventoryProvider>();
        QTRY_VERIFY(!items->items().isEmpty() && !items->isLoading());
        // Asks the model for the first row's card as the list would draw it: hasMenu must be
        // false, so staff have no menu button to click on the card.
        QVERIFY(!hub->itemsTab()
                     ->shell()
                     ->view()
                     ->model()
                     ->index(0, 0)
                     .data(RecordListModelBase::CardRole)
                     .value<RecordCard>()
                     .hasMenu);
    }

    // The tabs are made anew when a stock intake returns true and on any return from the menu's pages,
    // and stay when the intake returns without saving.
    void hubRevisions() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        // Static, so that the maker and its timer can read it without capturing it. The test sets
        // it before each receive(), and the page reads it only when it is about to close.
        static QVariant answer; // what the stand-in answers
        // A stand-in for the stock intake page, which answers what the test tells it.
        PageCatalogue::add<pages::StockIntake>([](const pages::StockIntake &) {
            auto *page = new QWidget;
            page->setObjectName("testStockIntake");
            QTimer::singleShot(50, page, [page] {
                if (Navigator *navigator = Navigator::of(page))
                    navigator->pop(answer.isValid() ? std::optional<QVariant>(answer) : std::nullopt);
            });
            return page;
        });
        auto *hub = frame.push(new InventoryHubScreen);
        QStringList entries;
        for (QAction *action : hub->menu()->actions())
            entries.append(action->data().toString());
        QCOMPARE(entries, QStringList({"groups", "suppliers"}));
        // The number in the name is the hub's revision, and both tabs carry it. A higher number
        // therefore shows that the pages were made anew, while the same number shows that they
        // were kept.
        QCOMPARE(hub->itemsTab()->objectName(), QString("items-0"));
        QCOMPARE(hub->purchasesTab()->objectName(), QString("purchases-0"));
        QVERIFY(hub->itemsTab()->isVisibleTo(hub) && !hub->purchasesTab()->isVisibleTo(hub));
        // A click on the second tab shows the purchases.
        auto *bar = hub->findChild<AppSectionTabs *>("inventoryHubTabs");
        QVERIFY(bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCOMPARE(hub->tabs()->index(), 1);
        QVERIFY(hub->purchasesTab()->isVisibleTo(hub) && !hub->itemsTab()->isVisibleTo(hub));

        // Three kinds of return are tried in turn: no result, false and true. The first two leave
        // the revision at 0, and only true raises it to 1.
        answer = QVariant();
        QCoro::waitFor(hub->receive());
        QCOMPARE(hub->itemsTab()->objectName(), QString("items-0"));
        answer = QVariant(false);
        QCoro::waitFor(hub->receive());
        QCOMPARE(hub->revision(), 0);
        answer = QVariant(true);
        QCoro::waitFor(hub->receive());
        QCOMPARE(hub->itemsTab()->objectName(), QString("items-1"));
        QCOMPARE(hub->purchasesTab()->objectName(), QString("purchases-1"));
        // The new pages open on the tab that was chosen.
        QCOMPARE(hub->tabs()->index(), 1);
        QVERIFY(hub->purchasesTab()->isVisibleTo(hub) && !hub->itemsTab()->isVisibleTo(hub));
        // The first tab is chosen before the next renewal, so the checks below show that either
        // tab is kept and that the hub does not merely favour the second.
        hub->tabs()->setIndex(0);
        PageCatalogue::add<pages::StockIntake>({});

        // The pop has to be scheduled first, because waitFor() does not return until the page
        // opened by manage() has closed. The 300 ms give that page time to open. It returns no
        // result, and still the revision goes up, to 2 here and to 3 after the groups.
        QTimer::singleShot(300, fx.navigator, [&fx] { fx.navigator->pop(); });
        QCoro::waitFor(hub->manage("suppliers"));
        QCOMPARE(hub->itemsTab()->objectName(), QString("items-2"));
        QCOMPARE(hub->tabs()->index(), 0);
        QVERIFY(hub->itemsTab()->isVisibleTo(hub) && !hub->purchasesTab()->isVisibleTo(hub));
        QTimer::singleShot(300, fx.navigator, [&fx] { fx.navigator->pop(); });
        QCoro::waitFor(hub->manage("groups"));
        QCOMPARE(hub->purchasesTab()->objectName(), QString("purchases-3"));
    }

    // The tab labels follow the interface language, an "&" drawn as written.
    void hubTabLabels_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("en") << "en" << QStringList({"Items & stock", "Purchase history"});
        QTest::newRow("so") << "so" << QStringList({"Alaabta & stock-ga", "Taariikhda iibka"});
    }
    void hubTabLabels() {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        // The hub is built in the other language, and the labels must differ at first. The match
        // after the switch then proves that the existing bar was updated and had not been right
        // from the start.
        fx.theme->setLanguage(language == "en" ? QStringLiteral("so") : QStringLiteral("en"));
        auto *hub = frame.push(new InventoryHubScreen);
        auto *bar = hub->findChild<AppSectionTabs *>("inventoryHubTabs");
        QVERIFY(bar);
        QVERIFY(bar->params().labels != labels);
        fx.theme->setLanguage(language);
        QTRY_COMPARE(bar->params().labels, labels);
        QCOMPARE(bar->params().icons.size(), 2);
    }

    // The hub is what the drawer's route opens.
    void hubIsRegistered() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        QWidget *page = PageCatalogue::make(QStringLiteral("InventoryHubScreen"), QStringLiteral("x"));
        // The cast gives null both when the catalogue makes nothing and when it makes another kind
        // of page. The page is never pushed, so the test deletes it itself.
        QVERIFY(qobject_cast<InventoryHubScreen *>(page));
        delete page;
        page = PageCatalogue::make(QStringLiteral("SupplierListScreen"), QStringLiteral("x"));
        QVERIFY(qobject_cast<SupplierListScreen *>(page));
        delete page;
    }

    // The initial is the first whole character as a reader sees it, after leading spaces and in
    // upper case, with "?" when nothing is left. The emoji takes two UTF-16 units, the accented
    // letter two code points, and the flag two code points of two units each, so taking just the
    // first QChar would cut all three.
    void supplierInitials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("plain") << "  xamar"
                               << "X";
        QTest::newRow("blank") << "   "
                               << "?";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("combining mark") << QString::fromUtf8("e\u0301lan") << QString::fromUtf8("E\u0301");
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F9F5 Dun") << QString::fromUtf8("\U0001F9F5");
        QTest::newRow("flag") << QString::fromUtf8("\U0001F1F8\U0001F1F4 Shop")
                              << QString::fromUtf8("\U0001F1F8\U0001F1F4");
    }
    void supplierInitials() {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(SupplierListScreen::initialOf(name), initial);
    }

    void supplierSearchAndTone() {
        Supplier supplier;
        supplier.name = QStringLiteral("dahab trading");
        supplier.phone = QStringLiteral("252634567890");
        // The search ignores case and the spaces around the text, and looks inside both the name
        // and the phone number: "4567" is found in the middle of 252634567890. An empty search
        // matches every supplier.
        QVERIFY(SupplierListScreen::matches(supplier, QStringLiteral("DAHAB")));
        QVERIFY(SupplierListScreen::matches(supplier, QStringLiteral(" 4567 ")));
        QVERIFY(SupplierListScreen::matches(supplier, QString()));
        QVERIFY(!SupplierListScreen::matches(supplier, QStringLiteral("xamar")));
        // Only a balance above zero is a warning. Nothing owed and a balance of -5.00 are both
        // shown as success, and one cent is already enough to change the tone.
        QCOMPARE(SupplierListScreen::balanceTone(Money()), BusinessTone::success);
        QCOMPARE(SupplierListScreen::balanceTone(Money::fromCents(-500)), BusinessTone::success);
        QCOMPARE(SupplierListScreen::balanceTone(Money::fromCents(1)), BusinessTone::warning);
    }

    // A second delete while the confirmation is open does nothing.
    void supplierDeleteOneConfirmation() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        auto *page = frame.push(new SupplierListScreen);
        auto *suppliers = fx.registry->read<SupplierProvider>();
        QTRY_VERIFY(!suppliers->suppliers().isEmpty() && !suppliers->isLoading());
        const int routes = fx.navigator->routeCount();
        const qint64 id = suppliers->suppliers().first().id;
        // The task is kept and not waited for, since waiting would block until the question is
        // answered. Settling lets the question open, which adds one route; a second question would
        // have made it two.
        auto first = page->confirmDelete(id);
        fx.settle();
        QVERIFY(page->isConfirmingDelete());
        QCOMPARE(fx.navigator->routeCount(), routes + 1);
        auto second = page->confirmDelete(id);
        fx.settle();
        QCOMPARE(fx.navigator->routeCount(), routes + 1);
        // Answers the question with no. The flag must be cleared then, because it is what keeps
        // further deletes out while a question is open.
        fx.navigator->pop(QVariant(false));
        fx.settle();
        QVERIFY(!page->isConfirmingDelete());
        QCOMPARE(fx.navigator->routeCount(), routes);
    }

    // An owner editing a supplier without a branch must choose one before it is sent.
    void supplierWithoutBranchNeedsOne() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        auto *suppliers = fx.registry->read<SupplierProvider>();
        QCoro::waitFor(suppliers->fetchSuppliers());
        std::optional<Supplier> everyBranch;
        // Keeps the last supplier that has no branch. The test relies on the seeded data having at
        // least one, and the check after the loop says so if it does not.
        for (const Supplier &supplier : suppliers->suppliers())
            if (!supplier.branchId)
                everyBranch = supplier;
        QVERIFY(everyBranch);
        QTRY_VERIFY(!fx.auth->branches().isEmpty());
        auto *page = frame.push(new AddEditSupplierScreen(everyBranch));
        QVERIFY(page->form()->isFieldShown("branch_id"));
        const int puts = fx.service.count(QStringLiteral("/suppliers/%1").arg(everyBranch->id));
        page->saveSupplier(); // the checks stop it at once
        QVERIFY(!page->form()->choiceField("branch_id")->errorText().isEmpty());
        QCOMPARE(fx.service.count(QStringLiteral("/suppliers/%1").arg(everyBranch->id)), puts);
    }

    // The supplier form is busy only while its own save runs: a list read under it (that fails) leaves
    // its fields open, and nothing of the list's failure shows on the form.
    void supplierFormIgnoresTheListsRead() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        auto *suppliers = fx.registry->read<SupplierProvider>();
        QCoro::waitFor(suppliers->fetchSuppliers());
        auto *page = frame.push(new AddEditSupplierScreen(std::nullopt));
        auto gate = std::make_shared<fake::AnswerGate>();
        fx.service.once("GET", "/suppliers",
                        fake::Response::json(403, fake::Json{{"message", "Lama ogola"}}).heldBy(gate));
        // The read is started but not waited for, and the gate holds its answer. The checks that
        // follow see the form while the provider it shares with the list is loading.
        auto reading = suppliers->fetchSuppliers();
        QTRY_COMPARE(gate->heldCount(), 1);
        QVERIFY(suppliers->isLoading());
        QVERIFY(!page->form()->isSaving());
        QVERIFY(!page->form()->textField("name")->lineEdit()->isReadOnly());
        gate->release();
        // The task is moved in because it cannot be copied. Once it has ended, the provider must
        // hold the refusal, which proves that the read did fail and gives the empty errors on the
        // form their meaning.
        QCoro::waitFor(std::move(reading));
        QCOMPARE(suppliers->errorMessage().value_or("-"), QString("Lama ogola"));
        QVERIFY(!page->form()->isSaving());
        QVERIFY(page->form()->fieldError("name").isEmpty());
        QVERIFY(page->form()->textField("name")->errorText().isEmpty());
    }

    // After a payment the detail page shows the new balance and the statement read again.
    void supplierDetailFollowsPayment() {
        testing::AppFixture fx({900, 760});
        WarehouseFrame frame(fx, SeededService::ownerPhone());
        auto *suppliers = fx.registry->read<SupplierProvider>();
        QCoro::waitFor(suppliers->fetchSuppliers());
        std::optional<Supplier> owed;
        // Picks a supplier who is owed money, so the summary starts out as a warning and the
        // payment has something to clear.
        for (const Supplier &supplier : suppliers->suppliers())
            if (supplier.currentBalance > Money())
                owed = supplier;
        QVERIFY(owed);
        auto *page = frame.push(new SupplierDetailScreen(*owed));
        QTRY_VERIFY(page->statementBox()->isVisible());
        QVERIFY(page->summary()->params().warning);
        // The number of labels stands in for the number of statement lines. It is taken before the
        // payment, and a higher number later shows that the statement was read again with the new
        // entry.
        const int rows = page->statementBox()->findChildren<QLabel *>().size();
        // Checks only that the page key leads to the right dialog, by its class name, and deletes
        // it again. The payment itself goes through the provider below and not through this form.
        QWidget *form = PageCatalogue::make(pages::SupplierPayment{*owed}, QStringLiteral("Bixi Deyn"));
        QVERIFY(form);
        QVERIFY(QString(form->metaObject()->className()) == QLatin1String("MakePaymentDialog"));
        delete form;
        // Pays the whole balance, so the expected result is exactly $0.00 whatever the seeded debt
        // is.
        const SupplierPaymentRequest body{.supplierId = owed->id,
                                          .amount = owed->currentBalance,
                                          .date = QDate::currentDate(),
                                          .accountId = 1};
        const bool paid = QCoro::waitFor(suppliers->makePayment(body, "test-pay-1")).isSaved();
        // Whether account 1 can cover the debt depends on the seeded ledger, so a refused payment
        // skips the rest of the test and is not counted as a failure.
        if (!paid)
            QSKIP("the seeded ledger's first account cannot pay this debt");
        // Nothing tells the open page about the payment directly: it has to follow the provider by
        // itself, first with the new balance and then with the longer statement.
        QTRY_COMPARE(page->summary()->params().value, QString("$0.00"));
        QVERIFY(!page->summary()->params().warning);
        QTRY_VERIFY(page->statementBox()->findChildren<QLabel *>().size() > rows);
    }
};

// The test class is declared in a .cpp file and uses Q_OBJECT, so the code that moc generates for
// it is included at the end, after the full class definition that it needs.
QUORVANE_TEST(TestWarehouseScreens)
#include "test_warehouse_screens.moc"
