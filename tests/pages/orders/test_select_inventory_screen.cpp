// The material picker over the seeded demo workshop and over scripted answers: the chosen materials
// on top with their quantities, the branch it is given, quantities in the order first entered and
// never overwritten while typed, paging without repeats (also when a page does not fill the view),
// the delayed search and the search held during a load, failures and their retry.
#include "app_fixture.h"
#include "fake_service.h"
#include "pages/orders/orders_keys.h"
#include "pages/orders/select_inventory_screen.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/navigation/page_catalogue.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

Json materialJson(qint64 id, const std::string &name, double stock = 10) {
    return Json{{"id", id},       {"business_id", 3},          {"branch_id", 11},
                {"name", name},   {"unit", "yard"},            {"quantity_on_hand", stock},
                {"category", Json{{"id", 41}, {"name", "Maro"}}}};
}

Json materialPage(std::initializer_list<Json> rows, int page, int lastPage) {
    return Json{{"data", Json(rows)}, {"current_page", page}, {"last_page", lastPage}};
}

InventoryItem materialItem(qint64 id, const QString &name, double stock) {
    InventoryItem item;
    item.id = id;
    item.name = name;
    item.unit = QStringLiteral("yard");
    item.quantityOnHand = stock;
    return item;
}

struct MaterialPickerFrame {
    testing::AppFixture &fx;
    QPointer<SelectInventoryScreen> page;
    std::shared_ptr<std::optional<Navigator::Result>> result =
        std::make_shared<std::optional<Navigator::Result>>();

    MaterialPickerFrame(testing::AppFixture &fixture, SelectInventoryArgs args) : fx(fixture) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        page = qobject_cast<SelectInventoryScreen *>(
            PageCatalogue::make(pages::SelectInventory{args}, QStringLiteral("x")));
        if (!page)
            qFatal("the picker is not registered");
        watch(fx.navigator->push(page), result);
        fx.settle();
    }
    static QCoro::Task<> watch(QCoro::Task<Navigator::Result> pushed,
                               std::shared_ptr<std::optional<Navigator::Result>> into) {
        *into = co_await std::move(pushed);
    }
    bool rested() const {
        const bool idle =
            QTest::qWaitFor([this] { return !page->isLoading() && !page->hasPendingSearch(); });
        fx.settle();
        return idle && !page->isLoading();
    }
    QList<qint64> ids() const {
        QList<qint64> ids;
        for (const InventoryItem &item : page->items())
            ids.append(item.id);
        return ids;
    }
    QLineEdit *quantity(qint64 id) const {
        return page->findChild<QLineEdit *>(QStringLiteral("material-quantity-%1").arg(id));
    }
    void typeQuantity(qint64 id, const QString &text) {
        QLineEdit *edit = quantity(id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(edit, text);
    }
    void search(const QString &text) {
        QLineEdit *edit = page->searchField()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(edit, text);
    }
    QList<fake::Request> reads() const { return fx.service.requestsTo(QStringLiteral("/inventory-items")); }
    QList<NewOrderInventoryUsage> submitted() {
        page->submit();
        if (!QTest::qWaitFor([this] { return result->has_value(); }) || !**result)
            return {};
        return (**result)->value<QList<NewOrderInventoryUsage>>();
    }
};

} // namespace

class TestSelectInventoryScreen : public QObject {
    Q_OBJECT

private slots:
    // The materials given stand first with their quantities; the first page's copies replace them
    // in place (fresh stock figures), once each; the branch asked for is the one given.
    void chosenMaterialsStayOnTopWithFreshFigures() {
        testing::AppFixture fx;
        SelectInventoryArgs args;
        args.initialUsages = {{materialItem(1005, QStringLiteral("Hore 5"), 1), 2.5},
                              {materialItem(1001, QStringLiteral("Hore 1"), 1), 3}};
        args.branchId = 11;
        MaterialPickerFrame picker(fx, args);
        QVERIFY(picker.rested());
        const QList<qint64> ids = picker.ids();
        QCOMPARE(ids.mid(0, 3), (QList<qint64>{1005, 1001, 1002}));
        QCOMPARE(QSet<qint64>(ids.cbegin(), ids.cend()).size(), ids.size());
        QCOMPARE(picker.page->items().at(0).name, QStringLiteral("Dun Madow 5"));
        QCOMPARE(picker.page->items().at(0).quantityOnHand, 38.0);
        QCOMPARE(picker.quantity(1005)->text(), QStringLiteral("2.5"));
        QCOMPARE(picker.quantity(1001)->text(), QStringLiteral("3"));
        QCOMPARE(picker.reads().constFirst().query.queryItemValue("branch_id"), QStringLiteral("11"));
        QCOMPARE(picker.reads().constFirst().query.queryItemValue("page"), QStringLiteral("1"));
        QVERIFY(!picker.reads().constFirst().query.hasQueryItem("search"));
        // The result keeps the given order, with the latest copy of each material.
        const QList<NewOrderInventoryUsage> usages = picker.submitted();
        QCOMPARE(usages.size(), 2);
        QCOMPARE(usages[0].item.id, 1005);
        QCOMPARE(usages[0].quantityUsed, 2.5);
        QCOMPARE(usages[0].item, picker.page ? picker.page->items().at(0) : usages[0].item);
        QCOMPARE(usages[1].item.id, 1001);
    }

    // The branch comes from whoever opens the picker, whatever branch the session has selected;
    // without one every visible branch is listed.
    void branchIsTheOneGiven_data() {
        QTest::addColumn<std::optional<qint64>>("branch");
        QTest::addColumn<QString>("asked");
        QTest::newRow("order's branch") << std::optional<qint64>(12) << QStringLiteral("12");
        QTest::newRow("none") << std::optional<qint64>() << QString();
    }
    void branchIsTheOneGiven() {
        QFETCH(std::optional<qint64>, branch);
        QFETCH(QString, asked);
        testing::AppFixture fx;
        SelectInventoryArgs args;
        args.branchId = branch;
        MaterialPickerFrame picker(fx, args);
        QVERIFY(picker.rested());
        const QUrlQuery query = picker.reads().constFirst().query;
        QCOMPARE(query.hasQueryItem("branch_id"), !asked.isEmpty());
        QCOMPARE(query.queryItemValue("branch_id"), asked);
        if (branch)
            for (const InventoryItem &item : picker.page->items())
                QCOMPARE(item.branchId, *branch);
    }

    // Quantities: abc and 0 remove a material, 1.5 keeps it; a material cleared and typed again goes
    // to the end; one hidden by a search is still returned.
    void quantitiesKeepTheOrderFirstEntered() {
        testing::AppFixture fx;
        SelectInventoryArgs args;
        args.branchId = 11;
        MaterialPickerFrame picker(fx, args);
        QVERIFY(picker.rested());
        picker.typeQuantity(1003, QStringLiteral("2"));
        picker.typeQuantity(1002, QStringLiteral("1.5"));
        picker.typeQuantity(1004, QStringLiteral("abc"));
        picker.typeQuantity(1006, QStringLiteral("4"));
        picker.typeQuantity(1006, QStringLiteral("0"));
        QCOMPARE(picker.page->quantityOrder(), (QList<qint64>{1003, 1002}));
        QVERIFY(picker.page->rowOf(1003)->property("chosen").toBool());
        QVERIFY(!picker.page->rowOf(1006)->property("chosen").toBool());
        picker.typeQuantity(1003, QString());
        picker.typeQuantity(1003, QStringLiteral("4"));
        QCOMPARE(picker.page->quantityOrder(), (QList<qint64>{1002, 1003}));

        picker.search(QStringLiteral("Dun Cad"));
        QVERIFY(picker.rested());
        QVERIFY(!picker.ids().contains(1003));
        const QList<NewOrderInventoryUsage> usages = picker.submitted();
        QCOMPARE(usages.size(), 2);
        QCOMPARE(usages[0].item.id, 1002);
        QCOMPARE(usages[0].quantityUsed, 1.5);
        QCOMPARE(usages[1].item.id, 1003);
        QCOMPARE(usages[1].quantityUsed, 4.0);
    }

    void savingWithoutQuantitiesReturnsAnEmptyList() {
        testing::AppFixture fx;
        SelectInventoryArgs args;
        args.initialUsages = {{materialItem(1001, QStringLiteral("Maro"), 1), 2}};
        MaterialPickerFrame picker(fx, args);
        QVERIFY(picker.rested());
        picker.typeQuantity(1001, QString());
        picker.page->submit();
        QVERIFY(QTest::qWaitFor([&] { return picker.result->has_value(); }));
        QVERIFY(**picker.result);
        QVERIFY((**picker.result)->value<QList<NewOrderInventoryUsage>>().isEmpty());
    }

    // Text being typed is never replaced: not by the page storing its value, not by a reload that
    // rebuilds the rows, not by a figure set while the user is in the field.
    void typingIsNeverOverwritten() {
        testing::AppFixture fx;
        SelectInventoryArgs args;
        args.branchId = 11;
        MaterialPickerFrame picker(fx, args);
        QVERIFY(picker.rested());
        picker.typeQuantity(1002, QStringLiteral("1."));
        QCOMPARE(picker.page->quantityOf(1002), 1.0);
        QCOMPARE(picker.quantity(1002)->text(), QStringLiteral("1."));
        // The next page arrives and the rows are laid out again.
        QScrollBar *bar = picker.page->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QVERIFY(QTest::qWaitFor([&] { return picker.reads().size() >= 2; }));
        QVERIFY(picker.rested());
        QCOMPARE(picker.quantity(1002)->text(), QStringLiteral("1."));
        picker.page->rowOf(1002)->setQuantity(7);
        QCOMPARE(picker.quantity(1002)->text(), QStringLiteral("1."));
        QTest::keyClicks(picker.quantity(1002), QStringLiteral("25"));
        QCOMPARE(picker.quantity(1002)->text(), QStringLiteral("1.25"));
        QCOMPARE(picker.page->quantityOf(1002), 1.25);
        // A field the user is not in shows a figure set from outside.
        picker.page->searchField()->lineEdit()->setFocus();
        picker.page->rowOf(1004)->setQuantity(3);
        QCOMPARE(picker.quantity(1004)->text(), QStringLiteral("3"));
    }

    // Paging: a page that does not fill the view leads to the next one without scrolling; a material
    // sent again is listed once; after the last page nothing more is asked and the spinner goes.
    void shortPagesLoadOnAndMergeById() {
        testing::AppFixture fx;
        fx.service.once("GET", "/inventory-items",
                        Response::json(200, materialPage({materialJson(1, "A"), materialJson(2, "B")},
                                                         1, 2)));
        fx.service.once("GET", "/inventory-items",
                        Response::json(200, materialPage({materialJson(2, "B", 4), materialJson(3, "C")},
                                                         2, 2)));
        MaterialPickerFrame picker(fx, SelectInventoryArgs{});
        QVERIFY(QTest::qWaitFor([&] { return picker.ids().size() == 3; }));
        QVERIFY(picker.rested());
        QCOMPARE(picker.ids(), (QList<qint64>{1, 2, 3}));
        QCOMPARE(picker.page->items().at(1).quantityOnHand, 4.0);
        QCOMPARE(picker.reads().size(), 2);
        QCOMPARE(picker.reads().at(1).query.queryItemValue("page"), QStringLiteral("2"));
        QVERIFY(!picker.page->hasMore());
        QVERIFY(picker.page->spinner()->isHidden());
        fx.window->resize(1280, 760);
        QTest::qWait(100);
        QCOMPARE(picker.reads().size(), 2);
    }

    // The seeded branch holds three pages: scrolling to the end reaches every material, each once.
    void scrollingReachesEveryMaterial() {
        testing::AppFixture fx;
        SelectInventoryArgs args;
        args.branchId = 11;
        MaterialPickerFrame picker(fx, args);
        QVERIFY(picker.rested());
        QCOMPARE(picker.ids().size(), 15);
        for (int round = 0; round < 4 && picker.page->hasMore(); ++round) {
            QScrollBar *bar = picker.page->scrollArea()->verticalScrollBar();
            bar->setValue(bar->maximum());
            QVERIFY(QTest::qWaitFor([&] { return !picker.page->isLoading(); }));
            fx.settle();
        }
        QVERIFY(picker.rested());
        QCOMPARE(picker.ids().size(), 40);
        QCOMPARE(picker.reads().size(), 3);
        QVERIFY(!picker.page->hasMore());
    }

    // A failed page keeps the rows, says why in a toast, and the next try asks for the same page.
    void failureKeepsRowsAndRetriesTheSamePage() {
        testing::AppFixture fx;
        fx.service.once("GET", "/inventory-items",
                        Response::json(200, materialPage({materialJson(1, "A")}, 1, 2)));
        fx.service.once("GET", "/inventory-items", Response::json(500, Json{{"message", "Server Error"}}));
        fx.service.once("GET", "/inventory-items",
                        Response::json(200, materialPage({materialJson(2, "B")}, 2, 2)));
        MaterialPickerFrame picker(fx, SelectInventoryArgs{});
        QVERIFY(QTest::qWaitFor([&] { return picker.reads().size() == 2 && !picker.page->isLoading(); }));
        fx.settle();
        QVERIFY2(testing::shownToast().startsWith(QStringLiteral("Cilad: ")),
                 qPrintable(testing::shownToast()));
        QCOMPARE(picker.ids(), (QList<qint64>{1}));
        QCOMPARE(picker.page->nextPage(), 2);
        // No endless retries on their own; a change of the view tries again.
        QTest::qWait(100);
        QCOMPARE(picker.reads().size(), 2);
        fx.window->resize(1280, 740);
        QVERIFY(QTest::qWaitFor([&] { return picker.ids().size() == 2; }));
        QCOMPARE(picker.reads().at(2).query.queryItemValue("page"), QStringLiteral("2"));
    }

    // The search waits 600 ms after the last key and starts from an empty list; a search typed while
    // a load runs waits for it (the last one wins); a search with no match says so; clearing it
    // reloads page 1 and keeps the rows of the search on top.
    void searchesAreDelayedHeldAndCleared() {
        testing::AppFixture fx;
        SelectInventoryArgs args;
        args.branchId = 11;
        MaterialPickerFrame picker(fx, args);
        QVERIFY(picker.rested());
        const int before = picker.reads().size();
        picker.search(QStringLiteral("Xariir"));
        QTest::qWait(300);
        QCOMPARE(picker.reads().size(), before);
        QVERIFY(picker.rested());
        QCOMPARE(picker.reads().size(), before + 1);
        QCOMPARE(picker.reads().constLast().query.queryItemValue("search"), QStringLiteral("Xariir"));
        QVERIFY(!picker.ids().isEmpty());
        for (const InventoryItem &item : picker.page->items())
            QVERIFY(item.name.contains(QStringLiteral("Xariir")));
        const QList<qint64> found = picker.ids();

        // A search whose delay ends while a slow load runs waits for that load, then is sent; a later
        // key restarts the delay as usual.
        fx.service.once("GET", "/inventory-items",
                        Response::json(200, materialPage({materialJson(900, "Slow")}, 1, 1)).withDelay(900));
        picker.search(QStringLiteral("zzz"));
        QVERIFY(QTest::qWaitFor([&] { return picker.page->isLoading(); }));
        picker.search(QStringLiteral("Dun"));
        QTest::qWait(700);
        picker.search(QStringLiteral("qqqq"));
        QVERIFY(picker.rested());
        QCOMPARE(picker.reads().size(), before + 4);
        QCOMPARE(picker.reads().at(before + 2).query.queryItemValue("search"), QStringLiteral("Dun"));
        QVERIFY(picker.reads().at(before + 2).index > picker.reads().at(before + 1).index);
        QCOMPARE(picker.reads().constLast().query.queryItemValue("search"), QStringLiteral("qqqq"));
        QVERIFY(picker.ids().isEmpty());
        QVERIFY(picker.page->emptyLabel()->isVisible());
        QCOMPARE(picker.page->emptyLabel()->text(), QStringLiteral("Lama helin wax agab ah."));

        picker.search(QStringLiteral("Xariir"));
        QVERIFY(picker.rested());
        QCOMPARE(picker.ids(), found);
        picker.search(QString());
        QVERIFY(picker.rested());
        QVERIFY(!picker.reads().constLast().query.hasQueryItem("search"));
        QCOMPARE(picker.ids().mid(0, found.size()), found);
        QVERIFY(picker.ids().size() > found.size());
        QVERIFY(!picker.page->emptyLabel()->isVisible());
    }

    // A new search abandons the load before it on the wire: its answer, held back until the newer
    // one has landed, never shows.
    void onlyTheNewestSearchLands() {
        testing::AppFixture fx;
        fx.service.once("GET", "/inventory-items",
                        Response::json(200, materialPage({materialJson(1, "A")}, 1, 1)));
        MaterialPickerFrame picker(fx, SelectInventoryArgs{});
        QVERIFY(picker.rested());
        const auto gate = std::make_shared<fake::AnswerGate>();
        fx.service.once("GET", "/inventory-items",
                        Response::json(200, materialPage({materialJson(7, "Old")}, 1, 1)).heldBy(gate));
        fx.service.once("GET", "/inventory-items",
                        Response::json(200, materialPage({materialJson(8, "New")}, 1, 1)));
        picker.search(QStringLiteral("Old"));
        QVERIFY(QTest::qWaitFor([&] { return picker.reads().size() == 2; }));
        const int held = picker.reads().constLast().index;
        picker.search(QStringLiteral("New"));
        QVERIFY(fx.service.waitForClientClose(held));
        QVERIFY(picker.rested());
        QCOMPARE(picker.reads().size(), 3);
        QCOMPARE(picker.reads().constLast().query.queryItemValue("search"), QStringLiteral("New"));
        QCOMPARE(picker.ids(), QList<qint64>{8});
        gate->release();
        QTest::qWait(100);
        fx.settle();
        QCOMPARE(picker.ids(), QList<qint64>{8});
        QVERIFY(!picker.page->rowOf(7));
    }

    // The page closes while its load runs: the late answer changes nothing.
    void answerAfterClosingIsDropped() {
        testing::AppFixture fx;
        fx.service.once("GET", "/inventory-items",
                        Response::json(200, materialPage({materialJson(1, "A")}, 1, 1)).withDelay(300));
        MaterialPickerFrame picker(fx, SelectInventoryArgs{});
        QVERIFY(fx.service.waitForRequests(1));
        fx.navigator->pop();
        QVERIFY(QTest::qWaitFor([&] { return picker.result->has_value(); }));
        QVERIFY(!**picker.result);
        QTest::qWait(400);
        fx.settle();
        QVERIFY(!picker.page);
    }

    void rendersInBothLanguages() {
        testing::AppFixture fx({900, 900});
        SelectInventoryArgs args;
        args.initialUsages = {{materialItem(1002, QStringLiteral("Dun"), 1), 2}};
        args.branchId = 11;
        MaterialPickerFrame picker(fx, args);
        QVERIFY(picker.rested());
        QVERIFY(!fx.grab(QStringLiteral("select_inventory_so")).isEmpty());
        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(picker.page->rowOf(1001)->findChildren<QLabel *>().size() >= 3, true);
        QVERIFY(!fx.grab(QStringLiteral("select_inventory_en")).isEmpty());
    }
};

QUORVANE_TEST(TestSelectInventoryScreen)
#include "test_select_inventory_screen.moc"
