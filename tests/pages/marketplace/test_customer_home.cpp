// The marketplace customer's shell and market home over real HTTP against the seeded demo (answers
// scripted or held where a test needs them odd or late): the tabs made on first selection and kept,
// rail and bar by width, the layout rules as tables, the item cards' design rule, when a scroll asks
// for the next page, the loading, empty and failed states, the gender chips, the cart and its badge,
// the notification permission's flow with a scripted facility, and when the carousel turns.
#include "app_fixture.h"
#include "core/localization.h"
#include "data/marketplace/marketplace_provider.h"
#include "pages/marketplace/category_items_screen.h"
#include "pages/marketplace/customer_cards.h"
#include "pages/marketplace/customer_dashboard.h"
#include "pages/marketplace/customer_main_screen.h"
#include "pages/marketplace/product_detail_screen.h"
#include "pages/marketplace/payment_history_screen.h"
#include "pages/marketplace/my_measurements_screen.h"
#include "fake_service.h"
#include "seeded_service.h"
#include "test_main.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_section.h"
#include "ui/market/market_promo_carousel.h"
#include "ui/frames/page_app_bar.h"
#include "ui/market/shimmer_loaders.h"
#include "ui/kit/text_scale.h"
#include "ui/market/market_item_grid.h"
#include "ui/navigation/placeholder_page.h"
#include <platform/notification_permission.h>
#include <platform/platform_registry.h>

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>

#include <cstdlib>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// The shell of a signed-in demo customer, pushed on the fixture's navigator.
struct MarketHome {
    // Declared before the shell pointer, so the fixture is built first and destroyed last.
    testing::AppFixture fx;
    // A weak pointer: it does not own the shell and turns null once that widget is destroyed. It
    // is also null until open() has run, so home(), named() and the helpers built on them need
    // open() first.
    QPointer<CustomerMainScreen> shell;

    // Signs in here, ahead of open(), so the shell is made with the session in place. A failed
    // sign-in ends the run through qFatal: a QVERIFY would leave just this constructor and let the
    // test go on signed out.
    explicit MarketHome(QSize size = {1280, 800}, bool signIn = true) : fx(size) {
        if (signIn && !fx.signIn(SeededService::customerPhone()))
            qFatal("the demo customer could not sign in");
    }
    // Makes and pushes the shell, then shows the window. A test that scripts an answer with once()
    // does so between the construction of MarketHome and this call, so that the first reads meet
    // it.
    bool open() {
        shell = new CustomerMainScreen;
        fx.navigator->push(shell);
        return fx.show();
    }
    // Null when page 0 is not made or is of another class, since qobject_cast passes null through.
    CustomerDashboard *home() const { return qobject_cast<CustomerDashboard *>(shell->page(0)); }
    MarketplaceProvider *market() const { return fx.registry->read<MarketplaceProvider>(); }
    // Waits up to 8 seconds for a market that is both idle and filled. Idle alone could also hold
    // before the first read has begun. An empty or failed first load does not meet this condition,
    // so those tests wait for other signs.
    bool loaded() const {
        return QTest::qWaitFor([this] { return !market()->isLoading() && !market()->items().isEmpty(); }, 8000);
    }
    // Searches the shell's descendants and gives the first match, or null. Cards and chips share
    // one object name, so for them this is the first of the row. Because null is a plain answer,
    // QTRY_VERIFY(named(...)) serves as a wait for a widget that is made late.
    template <typename T = QWidget>
    T *named(const QString &name) const {
        return shell->findChild<T *>(name);
    }
    // Reads the names back from the cards drawn, through their accessible names, and not from the
    // provider; so it shows what the customer sees. The names come in the order of the row's child
    // widgets, and the list is empty while there is no row.
    QStringList tailorNames() const {
        QStringList names;
        if (auto *row = named<QWidget>(QStringLiteral("customerTailorRow")))
            for (QAbstractButton *card : row->findChildren<QAbstractButton *>(QStringLiteral("customerTailorCard")))
                names << card->accessibleName();
        return names;
    }
    // Goes to the maximum of this moment. Rows added later raise the maximum, so each further page
    // needs a new call; when the bar already stands at its maximum, setValue changes nothing and
    // sends no signal.
    void scrollToEnd() const {
        QScrollBar *bar = home()->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
};

// Asks whether the widget is visible as far as its window is concerned, so the answer does not
// depend on the window itself being shown. A widget scrolled out of view still counts as shown,
// and a null one counts as not shown, which lets negative checks pass for a widget that was not
// made.
bool shown(const QWidget *widget) { return widget && widget->isVisibleTo(widget->window()); }

// Empty when the variable is not set, and then the callers save nothing. A folder that is named is
// made first, with its parents, because saving an image does not create folders.
QString shotFolder() {
    const QString folder = qEnvironmentVariable("QUORVANE_SHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

// A scripted notification permission for the length of a test.
struct ScriptedPermission {
    // The test shares the registered object, so it can change the answers halfway and read the
    // counters afterwards.
    std::shared_ptr<ScriptedNotificationPermission> permission =
        std::make_shared<ScriptedNotificationPermission>();
    // Tests declare this struct before their MarketHome. The facility is then in place when the
    // home asks for the status, and as locals are destroyed in reverse order, it is taken out
    // after the home has gone.
    ScriptedPermission() { PlatformRegistry::registerFacility<NotificationPermission>(permission); }
    // Runs too when a failed QVERIFY returns early, so the scripted facility does not reach the
    // next test.
    ~ScriptedPermission() { PlatformRegistry::unregisterFacility<NotificationPermission>(); }
};

} // namespace

// Each test that needs the shell builds its own MarketHome, so session, market and cart start
// afresh. What outlives a test is the state of the whole process: the text scale, the foreground
// flag and the registered facilities. A function ending in _data supplies the rows for the test of
// the same name, which runs once for each row.
class TestCustomerHome : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and each data row, failed ones included. A test that
    // stops between setting a scale or a background state and undoing it would otherwise hand that
    // state to the next one.
    void cleanup() {
        kit::setTextScale(1.0);
        AppLifecycle::instance()->setForeground(true);
    }

    // ---- the shell ----

    void tabsAreMadeOnFirstSelectionAndKept() {
        MarketHome m;
        QVERIFY(m.open());
        QVERIFY(m.home());
        QCOMPARE(m.shell->body()->objectName(), QStringLiteral("customer-tab-body"));
        // Tab 3 first: only the payments page is made.
        m.shell->select(3);
        QVERIFY(m.shell->page(3));
        // page() merely looks a tab up: an unvisited one gives null and is not made by the asking.
        QVERIFY(!m.shell->page(1));
        QVERIFY(!m.shell->page(2));
        QVERIFY(qobject_cast<PaymentHistoryScreen *>(m.shell->page(3)));
        // The orders tab, left and found again as it was.
        QTest::mouseClick(m.shell->tabButton(1), Qt::LeftButton);
        QWidget *orders = m.shell->page(1);
        QVERIFY(orders && orders->isVisible());
        // The mark is put on this very widget. A page made anew for the tab would lack it, even if
        // it happened to lie at the same address.
        orders->setProperty("left", QStringLiteral("as it was"));
        QTest::mouseClick(m.shell->tabButton(0), Qt::LeftButton);
        QVERIFY(!orders->isVisible());
        QVERIFY(m.home()->isVisible());
        QTest::mouseClick(m.shell->tabButton(1), Qt::LeftButton);
        QCOMPARE(m.shell->page(1), orders);
        QCOMPARE(orders->property("left").toString(), QStringLiteral("as it was"));
        // The home's scroll position is kept across tabs too.
        QVERIFY(m.loaded());
        m.shell->select(0);
        // The range must reach past 600 before the position is set, since a scroll bar cuts a
        // value down to its maximum: with a maximum of 400 the bar would stand at 400.
        QTRY_VERIFY(m.home()->scrollArea()->verticalScrollBar()->maximum() > 600);
        m.home()->scrollArea()->verticalScrollBar()->setValue(600);
        m.shell->select(2);
        m.shell->select(0);
        // Compared without waiting: the position has to be right as soon as select() returns.
        QCOMPARE(m.home()->scrollArea()->verticalScrollBar()->value(), 600);
    }

    void theShortcutSelectsItsTabAsTheRailDoes() {
        MarketHome m;
        QVERIFY(m.open());
        // The number in the object name is the index of the tab: shortcut 2 leads to page 2, the
        // measurements.
        auto *shortcut = m.named<QAbstractButton>(QStringLiteral("customer-shortcut-2"));
        QVERIFY(shortcut);
        QTest::mouseClick(shortcut, Qt::LeftButton);
        QCOMPARE(m.shell->selectedIndex(), 2);
        // The shortcut is a second way to the same selection, so the tab buttons have to follow
        // it: the new one checked, the old one released.
        QVERIFY(m.shell->tabButton(2)->isChecked());
        QVERIFY(!m.shell->tabButton(0)->isChecked());
        auto *measurements = qobject_cast<MyMeasurementsScreen *>(m.shell->page(2));
        QVERIFY(measurements && measurements->isVisible());
    }

    void resizingAcrossNinehundredSwapsRailAndBarKeepingState() {
        // Starts on the wide side of the 900 pixel limit, with the rail.
        MarketHome m({1000, 760});
        QVERIFY(m.open());
        QVERIFY(m.shell->isWide());
        QVERIFY(shown(m.shell->rail()));
        QVERIFY(!shown(m.shell->bottomBar()));
        m.shell->select(1);
        // Both pages are remembered before the resize and compared by address after it, so a page
        // rebuilt for the other layout would fail the test.
        QWidget *orders = m.shell->page(1);
        CustomerDashboard *home = m.home();
        m.fx.window->resize(899, 760);
        QTRY_VERIFY(!m.shell->isWide());
        QVERIFY(!shown(m.shell->rail()));
        QVERIFY(shown(m.shell->bottomBar()));
        QCOMPARE(m.shell->selectedIndex(), 1);
        // The button is asked for again after the swap and not kept from before, so the check
        // holds whether or not rail and bar share their buttons.
        QVERIFY(m.shell->tabButton(1)->isChecked());
        QCOMPARE(m.shell->page(1), orders);
        QCOMPARE(m.home(), home);
        // The limit itself belongs to the wide layout: 899 shows the bar, 900 the rail.
        m.fx.window->resize(900, 760);
        QTRY_VERIFY(m.shell->isWide());
        QVERIFY(shown(m.shell->rail()));
        QCOMPARE(m.shell->page(1), orders);
    }

    void labelsFollowTheInterfaceLanguage() {
        MarketHome m;
        QVERIFY(m.open());
        QCOMPARE(m.shell->tabButton(0)->text(), QStringLiteral("Bogga hore"));
        QCOMPARE(m.shell->tabButton(2)->text(), QStringLiteral("Cabbir"));
        m.fx.theme->setLanguage(QStringLiteral("en"));
        // The first label is waited for, the others are compared at once, so one change of
        // language must relabel the tabs in a single pass.
        QTRY_COMPARE(m.shell->tabButton(0)->text(), QStringLiteral("Home"));
        QCOMPARE(m.shell->tabButton(1)->text(), QStringLiteral("Orders"));
        QCOMPARE(m.shell->tabButton(3)->text(), QStringLiteral("Wallet"));
    }

    // ---- layout rules ----

    void layoutFollowsWidthAndTextScale_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // Each limit is tried from both sides: 649 gives 2 columns and 650 gives 3, 999 still
        // gives 3 and 1000 gives 4.
        QTest::newRow("649") << 649 << 2;
        QTest::newRow("650") << 650 << 3;
        QTest::newRow("999") << 999 << 3;
        QTest::newRow("1000") << 1000 << 4;
    }
    void layoutFollowsWidthAndTextScale() {
        QFETCH(int, width);
        QFETCH(int, columns);
        // The column count is the one check that uses the row's width; those below it are the same
        // in all four runs.
        QCOMPARE(marketGridColumns(width), columns);
        // The two values fit a height that grows by 90 pixels for each whole step of scale: 300 +
        // 0.3 × 90 = 327. Below, the tailor row fits 110 in the same way: 190 + 0.3 × 110 = 223.
        QCOMPARE(marketGridRowHeight(1.0), 300);
        QCOMPARE(marketGridRowHeight(1.3), 327);
        QCOMPARE(CustomerDashboard::tailorRowHeight(1.0), 190);
        QCOMPARE(CustomerDashboard::tailorRowHeight(1.3), 223);
        // The width at which the shortcuts stop stacking grows with the text: 600 at scale 1.0 and
        // 600 × 1.3 = 780 at 1.3. At the limit itself they stand side by side; one pixel less
        // stacks them.
        QVERIFY(CustomerDashboard::shortcutsStacked(599, 1.0));
        QVERIFY(!CustomerDashboard::shortcutsStacked(600, 1.0));
        QVERIFY(CustomerDashboard::shortcutsStacked(779, 1.3));
        QVERIFY(!CustomerDashboard::shortcutsStacked(780, 1.3));
    }

    // The page reads the program's text scale: its grid rows, its tailor cards and the stacking.
    void thePageFollowsTheTextScale() {
        // Set before the shell is made, so the page is built at this scale. cleanup() puts it
        // back.
        kit::setTextScale(1.3);
        MarketHome m({800, 800});
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        QTRY_VERIFY(m.named(QStringLiteral("customerTailorRow")));
        // The same numbers as in the table above for scale 1.3, now read from the widgets: the
        // page has to pass the program's scale on to the rule.
        QCOMPARE(m.home()->grid()->rowHeight(), 327);
        QCOMPARE(m.named(QStringLiteral("customerTailorCard"))->height(), 223);
        // 800 less the scroll bar and 16 on each side: under 780, so the shortcuts stand in a column.
        auto *first = m.named(QStringLiteral("customer-shortcut-1"));
        // Both pointers are used again after the resize, so the shortcuts have to be moved to
        // their new places and not replaced by new widgets.
        auto *second = m.named(QStringLiteral("customer-shortcut-2"));
        // Equal x with a greater y means a column; the greater x after the resize to 1400 means a
        // row.
        QTRY_VERIFY(first->x() == second->x() && second->y() > first->y());
        m.fx.window->resize(1400, 800);
        QTRY_VERIFY(second->x() > first->x());
        QCOMPARE(m.home()->grid()->columnCount(), 4);
    }

    // ---- the item cards ----

    void designRuleOfTheCards_data() {
        // Both values are carried as Json because their type is part of the test: true and 1, or 0
        // and the text 0.00, must lead to the same result.
        QTest::addColumn<Json>("isTemplate");
        QTest::addColumn<Json>("price");
        QTest::addColumn<bool>("design");
        // A template is a design whatever its price, so both template rows carry a price of 25.
        // Without the mark the price decides: 0 and the text 0.00 make a design.
        QTest::newRow("template true") << Json(true) << Json(25) << true;
        QTest::newRow("template 1") << Json(1) << Json(25) << true;
        QTest::newRow("price 25") << Json(false) << Json(25) << false;
        QTest::newRow("price 0") << Json(false) << Json(0) << true;
        QTest::newRow("price text 0.00") << Json(false) << Json("0.00") << true;
        // A price that is not a number is not taken for 0, so the card stays an item on sale.
        QTest::newRow("price text abc") << Json(false) << Json("abc") << false;
    }
    void designRuleOfTheCards() {
        QFETCH(Json, isTemplate);
        // Kept as Json so that the price text expected below can follow the type sent. A number is
        // written with dump(), a text is taken bare, since dump() would put quotes around it: 25
        // becomes $25 and abc becomes $abc.
        QFETCH(Json, price);
        QFETCH(bool, design);
        const MarketItem item = MarketItem::fromJson(
            Json{{"id", 9}, {"title", "Dirac"}, {"is_template", isTemplate}, {"price", price},
                 {"business", {{"business_name", "Hiddo Tailors"}}}});
        const MarketCardView view = MarketCardView::from(item);
        QCOMPARE(view.design, design);
        if (design) {
            // The view holds the key of the text and not its translation. The next line translates
            // it to Somali, as a page does when it shows it.
            QCOMPARE(view.sellerLine, QStringLiteral("Template"));
            QCOMPARE(appTextForLanguage(QStringLiteral("so"), view.sellerLine), QStringLiteral("Nashqad"));
            QVERIFY(view.priceText.isEmpty());
        } else {
            QCOMPARE(view.sellerLine, QStringLiteral("Hiddo Tailors"));
            // The price exactly as received.
            QCOMPARE(view.priceText, u'$' + QString::fromStdString(price.is_string() ? price.get<std::string>()
                                                                                        : price.dump()));
        }

        // On the grid: a design's button opens the item, no cart button; an item's adds it.
        MarketItemModel model;
        // A single row, so index 0 is the card under test throughout.
        model.setRows({item});
        MarketItemGrid grid({}, &model);
        // As high as its content, so that the card and its button lie inside the widget when the
        // presses are aimed at them.
        grid.resize(700, grid.contentHeight());
        QSignalSpy opened(&grid, &MarketItemGrid::openRequested);
        QSignalSpy added(&grid, &MarketItemGrid::addToCartRequested);
        // Both kinds of card have their button at this place; hit() tells whether it is the arrow
        // or the cart button.
        const QPoint button = grid.buttonRect(0).center();
        QCOMPARE(grid.hit(button).second, design ? MarketItemGrid::Part::arrow : MarketItemGrid::Part::cartButton);
        QTest::mouseClick(&grid, Qt::LeftButton, {}, button);
        // Exactly one of the two signals may come from the button: a design gives 1 opened and 0
        // added, an item 0 opened and 1 added.
        QCOMPARE(opened.size(), design ? 1 : 0);
        QCOMPARE(added.size(), design ? 0 : 1);
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cardRect(0).topLeft() + QPoint(40, 40));
        // The press on the card away from its button opens either kind. A design has then been
        // opened twice, by button and by card, an item once.
        QCOMPARE(opened.size(), design ? 2 : 1);
    }

    void cardsFallBackForMissingValues() {
        // Only id and price are sent. The price of 5 keeps the card from being a design, whose
        // seller line would be the fixed word instead of the fallback.
        const MarketCardView bare = MarketCardView::from(MarketItem::fromJson(Json{{"id", 1}, {"price", 5}}));
        QCOMPARE(bare.title, QStringLiteral("Magac La'aan"));
        QCOMPARE(bare.sellerLine, QStringLiteral("Xarqaanle"));
        QVERIFY(!bare.pictureUrl);
        // With no business in the item, the tailor's name takes the seller line ahead of the
        // general fallback.
        const MarketCardView tailor = MarketCardView::from(
            MarketItem::fromJson(Json{{"id", 2}, {"price", 5}, {"tailor_name", "Cabdi Tolle"}}));
        QCOMPARE(tailor.sellerLine, QStringLiteral("Cabdi Tolle"));
    }

    // The grid's model takes the holder's items on every notice: a page appended is one insert, the
    // items kept (the same items, or the same read again) announce nothing, and an item the service
    // changed, even only in the map it keeps for the cart, announces its own row alone.
    void itemsKeptAcrossPagesAnnounceOnlyWhatChanged() {
        // Builds each item anew from JSON, so equal items in the lists below are equal by value
        // and not the same object.
        const auto item = [](int id, const char *title, Json extra = Json::object()) {
            Json map{{"id", id}, {"title", title}, {"price", 5}};
            // Adds the extra keys to the map, replacing keys of the same name.
            map.update(extra);
            return MarketItem::fromJson(map);
        };
        QList<MarketItem> held{item(1, "Khamiis"), item(2, "Dirac")};
        MarketItemModel model;
        model.setRows(held);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // The list grows at its end while its first two items stay as they were. The model has to
        // see this as an insert of one row and not as a new list.
        held.append(item(3, "Macawis"));
        model.setRows(held);
        QCOMPARE(inserts.size(), 1);
        QCOMPARE(changes.size(), 0);
        // A list read again: new objects with the same content. Comparing by value, the model
        // finds nothing to announce.
        model.setRows({item(1, "Khamiis"), item(2, "Dirac"), item(3, "Macawis")});
        QCOMPARE(changes.size(), 0);

        // The lists are set one after the other, each compared with the one before. The first
        // changes the title of the second item; the next differs from it by the note alone, which
        // is not a part of the card, so the comparison has to take in the item's whole map.
        const QList<QList<MarketItem>> changed{
            {item(1, "Khamiis"), item(2, "Dirac cusub"), item(3, "Macawis")},
            {item(1, "Khamiis"), item(2, "Dirac cusub", Json{{"note", "la soo celiyay"}}),
             item(3, "Macawis")}};
        for (const QList<MarketItem> &rows : changed) {
            changes.clear();
            model.setRows(rows);
            QCOMPARE(changes.size(), 1);
            // The two arguments are the first and last index of the changed range. Row 1 in both
            // means that the neighbours, rows 0 and 2, are left alone.
            QCOMPARE(changes.at(0).at(0).value<QModelIndex>().row(), 1);
            QCOMPARE(changes.at(0).at(1).value<QModelIndex>().row(), 1);
            // The signal is not enough: the model must also hold the new item, with its note.
            QVERIFY(model.at(1) == rows.at(1));
        }
        // Still the one insert from the append: lists of equal length replaced their rows in
        // place.
        QCOMPARE(inserts.size(), 1);
    }

    void tailorCardsShowVipRatingAndTheFirstLocatedBranch_data() {
        QTest::addColumn<Json>("tailor");
        QTest::addColumn<bool>("vip");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("tappable");
        // The first branch has a latitude but no longitude and is passed over. The second has
        // both, the latitude as a text, and is the one shown.
        const Json branches = Json::array({Json{{"name", "Suuqa"}, {"latitude", 2.0469}},
                                           Json{{"name", "Hodan"}, {"latitude", "2.03"}, {"longitude", 45.3182}}});
        // A count of 3, as number or text, makes a tailor VIP; 0, a missing count and a text that
        // is no number do not. The rows leave open where between 0 and 3 the limit lies. A missing
        // rating shows as a dash.
        QTest::newRow("count 3") << Json{{"id", 1}, {"customers_count", 3}, {"average_rating", 4.5}} << true
                                 << "4.5" << "" << true;
        QTest::newRow("count text 3") << Json{{"id", 1}, {"customers_count", "3"}} << true << "—" << "" << true;
        QTest::newRow("count 0") << Json{{"id", 1}, {"customers_count", 0}} << false << "—" << "" << true;
        QTest::newRow("count absent") << Json{{"id", 1}} << false << "—" << "" << true;
        QTest::newRow("count not a number") << Json{{"id", 1}, {"customers_count", "many"}} << false << "—"
                                            << "" << true;
        QTest::newRow("second branch located") << Json{{"id", 1}, {"branches", branches}} << false << "—"
                                               << "Laanta: Hodan (2.03, 45.32)" << true;
        // The id decides whether the card can be tapped. This row has a name but no id.
        QTest::newRow("no id") << Json{{"business_name", "X"}} << false << "—" << "" << false;
    }
    void tailorCardsShowVipRatingAndTheFirstLocatedBranch() {
        QFETCH(Json, tailor);
        QFETCH(bool, vip);
        QFETCH(QString, rating);
        QFETCH(QString, branch);
        QFETCH(bool, tappable);
        const TailorCardView view = TailorCardView::from(TopTailor::fromJson(tailor));
        QCOMPARE(view.vip, vip);
        QCOMPARE(view.rating, rating);
        QCOMPARE(view.tappable, tappable);
        // The view supplies name and coordinates as finished texts, and the sentence is put
        // together here. So the rounding under test is the view's own: 45.3182 becomes 45.32,
        // while 2.03 stays.
        const QString line = view.hasBranch ? appTextForLanguage(QStringLiteral("so"),
                                                                 QStringLiteral("Laanta: {name} ({lat}, {lng})"),
                                                                 {{QStringLiteral("name"), view.branchName},
                                                                  {QStringLiteral("lat"), view.latitude},
                                                                  {QStringLiteral("lng"), view.longitude}})
                                            : QString();
        QCOMPARE(line, branch);
        QCOMPARE(TailorCardView::from(TopTailor::fromJson(Json{{"id", 1}})).name, QStringLiteral("Xarqaanle"));
        // The letter has a fallback of its own, T. It is not cut from the fallback name, which
        // would give X.
        QCOMPARE(TailorCardView::from(TopTailor::fromJson(Json{{"id", 1}})).letter, QStringLiteral("T"));
    }

    // ---- paging ----

    void nextPageGating_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("loadingMore");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("asks");
        // The row that asks. Each row after it differs from this one in a single flag, so each
        // flag is shown to stop the reading by itself.
        QTest::newRow("idle") << false << false << false << true << true << true;
        QTest::newRow("loading") << true << false << false << true << true << false;
        QTest::newRow("error") << false << true << false << true << true << false;
        QTest::newRow("loading more") << false << false << true << true << true << false;
        QTest::newRow("no more pages") << false << false << false << false << true << false;
        QTest::newRow("no session") << false << false << false << true << false << false;
    }
    void nextPageGating() {
        QFETCH(bool, loading);
        QFETCH(bool, error);
        QFETCH(bool, loadingMore);
        QFETCH(bool, hasMore);
        QFETCH(bool, signedIn);
        QFETCH(bool, asks);
        // Filled by position, and all five fields are bool: a change in the order of the struct's
        // fields would still compile but mix up the rows.
        const CustomerDashboard::NextPageState state{loading, error, loadingMore, hasMore, signedIn};
        // 200 pixels from the end count as near: 2000 − 1800 = 200 asks, while 2000 − 1799 = 201
        // does not.
        QCOMPARE(CustomerDashboard::wantsNextPage(state, 1800, 2000, true), asks);
        // Only near the end, and only scrolling towards it.
        QVERIFY(!CustomerDashboard::wantsNextPage(state, 1799, 2000, true));
        // 1900 is near enough, so it is the direction alone that says no here.
        QVERIFY(!CustomerDashboard::wantsNextPage(state, 1900, 2000, false));
    }

    void scrollingToTheEndLoadsTheNextPagesAndKeepsTheRows() {
        MarketHome m({1280, 800});
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        QCOMPARE(m.market()->itemsPage(), 1);
        const int firstRows = m.home()->itemModel()->rowCount();
        // Pages have to arrive as inserted rows. A reset would tell the views to forget the rows
        // they have, and the customer's place with them.
        QSignalSpy resets(m.home()->itemModel(), &QAbstractItemModel::modelReset);
        QTRY_VERIFY(m.home()->scrollArea()->verticalScrollBar()->maximum() > 0);
        // Starts at 2 because the first load brought page 1. Each turn waits until the loading
        // flag has cleared as well as for the page number, since no further page is asked for
        // while one is being read.
        for (int page = 2; page <= 3; ++page) {
            m.scrollToEnd();
            QTRY_COMPARE(m.market()->itemsPage(), page);
            QTRY_VERIFY(!m.market()->isLoadingMoreItems());
        }
        QVERIFY(m.home()->itemModel()->rowCount() > firstRows);
        QCOMPARE(resets.size(), 0);
        // One request for each of the pages 1, 2 and 3: no page is read twice, and none is read
        // ahead.
        QCOMPARE(m.fx.service.count(QStringLiteral("/market/items")), 3);
    }

    // A window taller than the first page of items reads the next pages by itself, with no scroll,
    // until the page is filled or no page is left.
    void aTallWindowReadsItemsUntilThePageIsFilled() {
        MarketHome m({1280, 2600});
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        QTRY_VERIFY(m.market()->itemsPage() >= 2);
        QScrollBar *bar = m.home()->scrollArea()->verticalScrollBar();
        // The counterpart of the rule for asking: either no page is left, or the end is further
        // away than the distance at which the next page is asked for.
        const auto settled = [&] {
            return !m.market()->isLoadingMoreItems() &&
                   (!m.market()->hasMoreItems() ||
                    bar->value() < bar->maximum() - CustomerDashboard::nextPageDistance);
        };
        QTRY_VERIFY(settled());
        // The condition may hold for a moment between two reads. The short wait gives a read that
        // starts late the time to show itself before the second check.
        QTest::qWait(20);
        QVERIFY(settled());
        // The bar has not moved, so it was the room left on the page and not a scroll that brought
        // the further pages.
        QCOMPARE(bar->value(), 0);
        QCOMPARE(m.home()->itemModel()->rowCount(), m.market()->items().size());
    }

    // ---- states ----

    void anEmptyMarketSaysSoWithoutASkeleton() {
        MarketHome m;
        // Queued before open(), so that the home's first read of the items takes this answer.
        m.fx.service.once("GET", "/market/items", Response::json(200, Json{{"data", Json::array()}}));
        QVERIFY(m.open());
        // The request count belongs to the condition: before the read has started the market may
        // be idle as well.
        QTRY_VERIFY(m.fx.service.count(QStringLiteral("/market/items")) == 1 && !m.market()->isLoading());
        auto *empty = m.named<FormNotice>(QStringLiteral("customerItemsEmpty"));
        QTRY_VERIFY(shown(empty));
        QCOMPARE(empty->params().message, QStringLiteral("Weli dhar lama soo gelin."));
        // The notice stands in for both the loading cards and the grid; neither may be seen beside
        // it.
        QVERIFY(!shown(m.named(QStringLiteral("customerGridShimmer"))));
        QVERIFY(!shown(m.home()->grid()));
    }

    void aFailedFirstLoadShowsEachSectionsNoticeAndRetries() {
        MarketHome m;
        // Each of the three reads fails once. The reads after that get the demo's normal answers,
        // which is what lets the retry below succeed.
        const Json failure{{"message", "Server"}};
        for (const char *path : {"/market/items", "/market/categories", "/market/top-tailors"})
            m.fx.service.once("GET", QString::fromLatin1(path), Response::json(500, failure));
        QVERIFY(m.open());
        auto *error = m.named(QStringLiteral("customerError"));
        QTRY_VERIFY(shown(error));
        QVERIFY(!m.market()->isLoading());
        auto *notice = m.named<FormNotice>(QStringLiteral("customerErrorNotice"));
        // error() is dereferenced, so it must be set by now; the wait for the error view above
        // sees to that. It holds the key of a text, which the page shows translated.
        QCOMPARE(notice->params().message, appText(m.home(), *m.market()->error()));
        auto *retry = m.named<QPushButton>(QStringLiteral("customerRetryButton"));
        QCOMPARE(retry->text(), QStringLiteral("Dib u tijaabi"));
        QCOMPARE(m.named<QLabel>(QStringLiteral("customerNoCategories"))->text(), QStringLiteral("Qaybo lama helin."));
        QCOMPARE(m.named<FormNotice>(QStringLiteral("customerNoTailors"))->params().message,
                 QStringLiteral("Xarqaanno lama helin."));
        QVERIFY(shown(m.named(QStringLiteral("customerItemsEmpty"))));
        // Scrolling loads nothing while the error stands; the retry loads the market again.
        m.scrollToEnd();
        // This press is the one cause for a second read of the items, and it renews the categories
        // and tailors too, as the last check of the test shows.
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(m.loaded());
        QTRY_VERIFY(!shown(error));
        // The failed read and the retry make two. A page read because of the scroll would make it
        // three.
        QCOMPARE(m.fx.service.count(QStringLiteral("/market/items")), 2);
        QTRY_VERIFY(shown(m.home()->grid()));
        QVERIFY(!m.tailorNames().isEmpty());
    }

    void aReloadKeepsTheGridAndItsScrollPosition() {
        MarketHome m;
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        // Leaves ample room, so that 300 is a position the bar can take and not one cut down to
        // its maximum.
        QTRY_VERIFY(m.home()->scrollArea()->verticalScrollBar()->maximum() > 800);
        m.home()->scrollArea()->verticalScrollBar()->setValue(300);
        // Holds the answer back until release(), so the state during the reload can be examined
        // without racing the service.
        auto gate = std::make_shared<fake::AnswerGate>();
        m.fx.service.once("GET", "/market/items",
                          Response::json(200, Json{{"data", Json::array({Json{{"id", 101}, {"title", "Khamiis cad 1"},
                                                                              {"price", 25}}})}})
                              .heldBy(gate));
        // A Qt shortcut fires only while its window is active, so the activation is waited for
        // before F5 is pressed.
        m.fx.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m.fx.window.get()));
        QTest::keyClick(m.fx.window.get(), Qt::Key_F5);
        QTRY_VERIFY(m.market()->isLoading());
        QVERIFY(m.home()->isRefreshing());
        QVERIFY(shown(m.named(QStringLiteral("customerRefreshIndicator"))));
        QVERIFY(shown(m.home()->grid()));
        QVERIFY(!shown(m.named(QStringLiteral("customerGridShimmer"))));
        // The scripted answer has a single item. More than one row here means the old items are
        // still shown; exactly one row at the end means the new answer has replaced them.
        QVERIFY(m.home()->itemModel()->rowCount() > 1);
        QCOMPARE(m.home()->scrollArea()->verticalScrollBar()->value(), 300);
        gate->release();
        QTRY_VERIFY(!m.home()->isRefreshing());
        QCOMPARE(m.home()->itemModel()->rowCount(), 1);
    }

    void aNewGenderChipIsSelectedAtOnceAndTheOldCardsStay() {
        MarketHome m;
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        QTRY_VERIFY(!m.tailorNames().isEmpty());
        const QStringList before = m.tailorNames();
        // Later counts are compared with this one, so the test does not depend on how often the
        // tailors were read while the home was loading.
        const int asked = m.fx.service.count(QStringLiteral("/market/top-tailors"));
        // The selected chip sends nothing.
        QTest::mouseClick(m.named<QPushButton>(QStringLiteral("customer-gender-all")), Qt::LeftButton);
        // A request that must not come cannot be waited for. The pause gives a wrongly sent one
        // the time to reach the service before the count is compared.
        QTest::qWait(50);
        QCOMPARE(m.fx.service.count(QStringLiteral("/market/top-tailors")), asked);
        auto gate = std::make_shared<fake::AnswerGate>();
        m.fx.service.once("GET", "/market/top-tailors",
                          Response::json(200, Json{{"data", Json::array({Json{{"id", 77}, {"business_name", "Dumar Tailors"}}})}})
                              .heldBy(gate));
        auto *women = m.named<QPushButton>(QStringLiteral("customer-gender-women"));
        QTest::mouseClick(women, Qt::LeftButton);
        // The answer is still held, so the chip has to take its selected state from the press and
        // not from the new list.
        QTRY_VERIFY(women->property("selected").toBool());
        QVERIFY(!m.named<QPushButton>(QStringLiteral("customer-gender-all"))->property("selected").toBool());
        QCOMPARE(m.tailorNames(), before);
        // No loading cards while a list is already there: the old names stay until the new ones
        // can take their place.
        QVERIFY(!m.named(QStringLiteral("customerTailors"))->findChild<ShimmerPlaceholder *>());
        // Waited for, since the request reaches the service some time after the press.
        QTRY_COMPARE(m.fx.service.count(QStringLiteral("/market/top-tailors")), asked + 1);
        const QList<fake::Request> asks = m.fx.service.requestsTo(QStringLiteral("/market/top-tailors"));
        // The chosen gender goes to the service in the query; the cards are not sorted out on the
        // page.
        QVERIFY(asks.last().rawQuery.contains("women"));
        gate->release();
        QTRY_COMPARE(m.tailorNames(), QStringList{QStringLiteral("Dumar Tailors")});
    }

    // Every new list draws its cards, also when it is as long as the one before: the tailors of each
    // gender in turn, and the items of each refresh.
    void theCardsFollowEveryNewListOfTheSameLength() {
        MarketHome m;
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        QTRY_VERIFY(!m.tailorNames().isEmpty());
        const auto tailorsPage = [](int id, const char *first, const char *second) {
            return Response::json(
                200, Json{{"data", Json::array({Json{{"id", id}, {"business_name", first}},
                                                Json{{"id", id + 1}, {"business_name", second}}})}});
        };
        // All the lists have two tailors, so their length tells nothing. The last turn is the
        // hardest: it has the ids 70 and 71 and the first name of the turn before, and differs in
        // the second name alone.
        const struct {
            const char *chip;
            int id;
            const char *first;
            const char *second;
        } turns[] = {{"women", 70, "Dumar Hodan", "Dumar Xamar"},
                     {"men", 80, "Rag Hodan", "Rag Xamar"},
                     {"women", 70, "Dumar Waaberi", "Dumar Shibis"},
                     {"all", 70, "Dumar Waaberi", "Rag Xamar"}};
        // Each turn presses another chip than the one selected. A press on the selected chip sends
        // nothing, and the scripted answer would be left for a later read.
        for (const auto &turn : turns) {
            m.fx.service.once("GET", "/market/top-tailors", tailorsPage(turn.id, turn.first, turn.second));
            QTest::mouseClick(
                m.named<QPushButton>(QStringLiteral("customer-gender-") + QLatin1String(turn.chip)),
                Qt::LeftButton);
            QTRY_COMPARE(m.tailorNames(),
                         (QStringList{QString::fromUtf8(turn.first), QString::fromUtf8(turn.second)}));
        }

        // Ids and prices are the same on each refresh, so the titles are the only difference the
        // model can go by.
        const auto itemsPage = [](const char *first, const char *second) {
            return Response::json(
                200, Json{{"data", Json::array({Json{{"id", 101}, {"title", first}, {"price", 5}},
                                                Json{{"id", 102}, {"title", second}, {"price", 5}}})}});
        };
        const auto titles = [&m] {
            QStringList shown;
            for (int i = 0; i < m.home()->itemModel()->rowCount(); ++i)
                shown << m.home()->itemModel()->at(i).title.value_or(QString());
            return shown;
        };
        m.fx.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m.fx.window.get()));
        // The first turn replaces the demo's items; the second replaces two items by two others,
        // which is the case of equal length.
        for (const auto &[first, second] :
             {std::pair{"Khamiis", "Macawis"}, std::pair{"Garbasaar", "Shaash"}}) {
            m.fx.service.once("GET", "/market/items", itemsPage(first, second));
            QTest::keyClick(m.fx.window.get(), Qt::Key_F5);
            QTRY_COMPARE(titles(), (QStringList{QString::fromUtf8(first), QString::fromUtf8(second)}));
        }
    }

    // ---- the cart ----

    void theCartButtonCountsPiecesAndOnlyItChangesWithTheCart() {
        MarketHome m;
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        MarketCartButton *cart = m.home()->cartButton();
        QVERIFY(!cart->isBadgeShown());
        MarketItemGrid *grid = m.home()->grid();
        QTRY_VERIFY(m.named(QStringLiteral("customerTailorRow")));
        QWidget *tailorRow = m.named(QStringLiteral("customerTailorRow"));
        // Watched from here, after the load, so that what is counted comes from the presses on the
        // cart button.
        QSignalSpy changes(m.home()->itemModel(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(m.home()->itemModel(), &QAbstractItemModel::modelReset);
        // The first item on sale (not a design).
        int index = 0;
        // Designs are skipped because their button opens the item's page. The loop has no end of
        // its own: the first page of the demo must hold an item on sale.
        while (MarketCardView::from(m.home()->itemModel()->at(index)).design)
            ++index;
        const QPoint button = grid->buttonRect(index).center();
        QTest::mouseClick(grid, Qt::LeftButton, {}, button);
        QCOMPARE(cart->count(), 1);
        QVERIFY(cart->isBadgeShown());
        // Read directly after the press, before the event loop has run, so the growth is caught at
        // its start. The next line waits for its end.
        QVERIFY(cart->badgeScale() < 1.0); // growing
        QTRY_COMPARE(cart->badgeScale(), 1.0);
        QTest::mouseClick(grid, Qt::LeftButton, {}, button);
        // Two pieces of one line.
        QCOMPARE(m.market()->cart().size(), 1);
        // The badge counts pieces and not lines: the same item added twice is one line and 2
        // pieces.
        QCOMPARE(cart->count(), 2);
        // Adding to the cart leaves the item rows and the tailor row as they are: no row is
        // announced, no list is reset, and the row is the same widget as before.
        QCOMPARE(changes.size(), 0);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(m.named(QStringLiteral("customerTailorRow")), tailorRow);
        // The toast names the item: its title takes the place of {v0}. The toast is then looked
        // for by this full text among the labels of the window.
        const QString toast = appTextForLanguage(
            QStringLiteral("so"), QStringLiteral("{v0} ayaa lagu daray!"),
            {{QStringLiteral("v0"), m.home()->itemModel()->at(index).title.value_or(QString())}});
        QTRY_VERIFY(!m.fx.window->findChildren<QLabel *>().isEmpty());
        bool toastShown = false;
        for (QLabel *label : m.fx.window->findChildren<QLabel *>())
            toastShown = toastShown || label->text() == toast;
        QVERIFY(toastShown);
    }

    // The toast of a card's cart button never covers that button: with the card at the window's
    // bottom edge, the toast stands above it and a second press at the same place adds a second piece.
    void theCartToastLeavesTheCardsButtonFree() {
        MarketHome m;
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        MarketItemGrid *grid = m.home()->grid();
        // As in the test above, a design cannot be used: its button adds nothing and shows no cart
        // toast.
        int index = 0;
        while (MarketCardView::from(m.home()->itemModel()->at(index)).design)
            ++index;
        QScrollArea *area = m.home()->scrollArea();
        QWidget *window = m.fx.window.get();
        // The button's centre 30 pixels above the window's bottom edge, where the toast would stand.
        const auto buttonInWindow = [&] { return grid->mapTo(window, grid->buttonRect(index).center()); };
        // Moves the bar by the distance still missing. In a window 800 high the target is 770, so
        // a button at 1000 moves the bar by 230. It measures again after each move because the
        // layout may shift while the page settles, and gives up after five tries.
        for (int step = 0; step < 5 && buttonInWindow().y() != window->height() - 30; ++step) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + buttonInWindow().y() -
                                                (window->height() - 30));
            m.fx.settle();
        }
        // A few pixels of difference are allowed, as the bar may stop at its end. The message
        // gives position and range, which tells a short page from a wrong sum.
        QVERIFY2(std::abs(buttonInWindow().y() - (window->height() - 30)) <= 8,
                 qPrintable(QStringLiteral("button at %1 of %2, scrolled %3 of %4")
                                .arg(buttonInWindow().y())
                                .arg(window->height())
                                .arg(area->verticalScrollBar()->value())
                                .arg(area->verticalScrollBar()->maximum())));
        const QPoint button = grid->buttonRect(index).center();
        // In global coordinates, so that it can be compared with the toast, which has another
        // parent than the grid.
        const QRect buttonBox(grid->mapToGlobal(grid->buttonRect(index).topLeft()),
                              grid->buttonRect(index).size());
        QTest::mouseClick(grid, Qt::LeftButton, {}, button);
        QCOMPARE(m.market()->cartCount(), 1);
        AppToast *toast = AppToast::current();
        QVERIFY(toast);
        // Compared as whole rectangles: the toast may not touch even the edge of the button.
        QVERIFY(!QRect(toast->mapToGlobal(QPoint()), toast->size()).intersects(buttonBox));
        // What lies under the button's centre is the grid, so the second press reaches it.
        QWidget *under = window->childAt(window->mapFromGlobal(buttonBox.center()));
        // childAt gives the topmost child at that point, so a toast lying over the button would be
        // found here in place of the grid.
        QVERIFY(under == grid || grid->isAncestorOf(under));
        // Qt Test hands the press to the widget it is given, whatever lies on top. That the button
        // is free is therefore shown by the check above; this press shows that a second piece is
        // added while the toast is up.
        QTest::mouseClick(grid, Qt::LeftButton, {}, button);
        QCOMPARE(m.market()->cartCount(), 2);
        // The current toast is reached through a static function, so it is taken away here and not
        // left to the next test.
        AppToast::dismiss();
    }

    // The home's ways on: each opens its page.
    void theHomeOpensItsPages_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("page"); // the class of the page opened
        QTest::addColumn<QString>("title"); // a placeholder's title
        // The title is compared only when the page opened is a placeholder. None of the classes
        // named in these rows is one, so it stays empty.
        QTest::newRow("favourites") << "customerFavoritesButton" << "MarketFavoritesScreen" << "";
        QTest::newRow("top tailors") << "customerTailorsAll" << "VipTailorsScreen" << "";
        QTest::newRow("a category") << "customerCategoryChip" << "CategoryItemsScreen" << "";
        QTest::newRow("a tailor") << "customerTailorCard" << "TailorProfileScreen" << "";
    }
    void theHomeOpensItsPages() {
        QFETCH(QString, control);
        QFETCH(QString, page);
        QFETCH(QString, title);
        MarketHome m;
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        // Chips and tailor cards are made when their lists have been read, so the control may come
        // later than the items loaded() waits for.
        QTRY_VERIFY(m.named(control));
        auto *button = m.named<QAbstractButton>(control);
        QTest::mouseClick(button, Qt::LeftButton);
        // The shell is the first route, the page opened the second.
        QTRY_COMPARE(m.fx.navigator->routeCount(), 2);
        QCOMPARE(QString::fromLatin1(m.fx.navigator->topPage()->metaObject()->className()), page);
        if (auto *placeholder = qobject_cast<PlaceholderPage *>(m.fx.navigator->topPage()))
            QCOMPARE(placeholder->title(), title);
        // Under the pushed page the carousel rests; back on the home it turns again.
        QTRY_VERIFY(!m.home()->carousel()->isTimerRunning());
        // Going back has to start the carousel without a press or a scroll.
        m.fx.navigator->pop();
        QTRY_VERIFY(m.home()->carousel()->isTimerRunning());
    }

    void anItemCardOpensTheItemPage() {
        MarketHome m;
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        MarketItemGrid *grid = m.home()->grid();
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cardRect(0).topLeft() + QPoint(30, 30));
        QTRY_COMPARE(m.fx.navigator->routeCount(), 2);
        auto *page = qobject_cast<ProductDetailScreen *>(m.fx.navigator->topPage());
        QVERIFY(page);
        // The page must have received the item of the card pressed, row 0, and not merely be of
        // the right class.
        QCOMPARE(page->item().id, m.home()->itemModel()->at(0).id);
    }

    void theCategorySheetListsTheCategoriesAndOpensOne() {
        MarketHome m;
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        QTest::mouseClick(m.named<QAbstractButton>(QStringLiteral("customerCategoriesAll")), Qt::LeftButton);
        QWidget *sheet = nullptr;
        // The assignment inside the condition repeats the search until the sheet exists. It starts
        // at the window, since named() looks only below the shell.
        QTRY_VERIFY((sheet = m.fx.window->findChild<QWidget *>(QStringLiteral("customerCategorySheet"))));
        const QList<QAbstractButton *> rows =
            sheet->findChildren<QAbstractButton *>(QStringLiteral("customerSheetCategory"));
        // One row for each category and no further row, so a row's index is the category's index.
        QCOMPARE(rows.size(), m.market()->categories().size());
        QTest::mouseClick(rows.at(1), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<CategoryItemsScreen *>(m.fx.navigator->topPage()));
        auto *page = qobject_cast<CategoryItemsScreen *>(m.fx.navigator->topPage());
        QCOMPARE(page->appBar()->params().title, QStringLiteral("Dirac"));
        // Shell and category page make two: the sheet does not stay behind as a route between
        // them.
        QCOMPARE(m.fx.navigator->routeCount(), 2);
    }

    // The category sheet draws its rows on the sheet's own surface, each with the category sign, the
    // name and a chevron, in both themes: the row under the pointer differs from the others only by
    // a light tint, never by a filled block.
    void theCategorySheetRowsAreDrawnWithAndWithoutHover_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theCategorySheetRowsAreDrawnWithAndWithoutHover() {
        QFETCH(bool, dark);
        MarketHome m;
        // Set before open(), so home and sheet are both made in the theme under test.
        m.fx.theme->toggleTheme(dark);
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        QTest::mouseClick(m.named<QAbstractButton>(QStringLiteral("customerCategoriesAll")), Qt::LeftButton);
        QWidget *sheet = nullptr;
        QTRY_VERIFY((sheet = m.fx.window->findChild<QWidget *>(QStringLiteral("customerCategorySheet"))));
        const auto rows =
            sheet->findChildren<customer_cards::CardRow *>(QStringLiteral("customerSheetCategory"));
        QVERIFY(rows.size() >= 3);
        // The first row holds the focus (the sheet opens on it) and its ring reaches into the gap below
        // it: the third is measured, against the sheet between the second and the third.
        customer_cards::CardRow *row = rows.at(2);
        QVERIFY(!row->hasFocus());
        QVERIFY(row->hasChevron());
        m.fx.settle();
        QWidget *window = row->window();
        // The area is cut from a picture of the whole window, so it also shows what comes through
        // from the sheet behind the row. A picture of the row alone would not prove on what it
        // stands.
        const QRect area(row->mapTo(window, QPoint()), row->size());
        const auto shot = [&] { return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32); };
        // Compares each colour channel by itself. With a tolerance of 6, reds of 250 and 244 are
        // near, while 250 and 243 are not.
        const auto near = [](QRgb a, QRgb b, int tolerance) {
            return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
                   std::abs(qBlue(a) - qBlue(b)) <= tolerance;
        };
        // Puts the pointer on the neighbouring row first, so the plain picture is surely taken
        // without hover on the measured one, wherever the pointer was before.
        QTest::mouseMove(rows.at(1), rows.at(1)->rect().center());
        m.fx.settle();
        const QImage plain = shot();
        QTest::mouseMove(row, row->rect().center());
        // Waits until Qt has noted the pointer over the row; a picture taken earlier could still
        // show the plain state.
        QTRY_VERIFY(row->underMouse());
        m.fx.settle();
        const QImage hovered = shot();
        if (const QString folder = shotFolder(); !folder.isEmpty())
            window->grab().save(folder + (dark ? QStringLiteral("/category-sheet-dark.png")
                                               : QStringLiteral("/category-sheet-light.png")));

        // Without the pointer the row's blank middle is the sheet's surface beside it.
        const qreal ratio = plain.devicePixelRatio();
        // A strip 2 pixels high that starts 3 pixels above the row. It lies in the gap between the
        // second and third row, where nothing but the sheet is drawn.
        const QImage besides = window->grab(QRect(area.topLeft() - QPoint(0, 3), QSize(area.width(), 2)))
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB32);
        const QRgb surface = besides.pixel(besides.width() * 3 / 4, 0);
        // Taken at 70% of the width, between the end of the name and the chevron. pixel() counts
        // device pixels, so the position comes from the size of the image and not from that of the
        // row.
        const QRgb middle = plain.pixel(int(plain.width() * 0.7), plain.height() / 2);
        QVERIFY2(near(middle, surface, 6), qPrintable(QStringLiteral("row %1, sheet %2")
                                                          .arg(QColor(middle).name(), QColor(surface).name())));
        // The sign at its start and the chevron at its end are drawn.
        const auto inked = [&](const QImage &image, int fromX, int toX) {
            // Searches the full height of a band of columns for one pixel that differs from the
            // sheet by more than 40 in some channel. The bounds are in the row's own pixels and
            // are multiplied by the ratio: at a ratio of 2, 16 to 56 becomes 32 to 112.
            for (int y = 0; y < image.height(); ++y)
                for (int x = int(fromX * ratio); x < int(toX * ratio); ++x)
                    if (!near(image.pixel(x, y), surface, 40))
                        return true;
            return false;
        };
        QVERIFY(inked(plain, 16, 56));
        // The chevron is looked for from 40 to 12 pixels before the row's end.
        QVERIFY(inked(plain, row->width() - 40, row->width() - 12));
        // The hover is a light tint: the two pictures differ, but no pixel by much.
        QVERIFY(plain != hovered);
        // Counts the pixels that the hover changes by more than 40 in some channel.
        int far = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (!near(plain.pixel(x, y), hovered.pixel(x, y), 40))
                    ++far;
        // Fewer than one pixel in fifty may change that much: for an image of 600 × 60 that is
        // under 720 of 36000. A filled block in a strong colour would change nearly all of them.
        QVERIFY2(far < plain.width() * plain.height() / 50, qPrintable(QString::number(far)));
    }

    // A category chip opens the items of its category, titled with its name.
    void aCategoryChipOpensItsItems() {
        MarketHome m;
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        QTRY_VERIFY(m.named(QStringLiteral("customerCategoryChip")));
        QTest::mouseClick(m.named<QAbstractButton>(QStringLiteral("customerCategoryChip")), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<CategoryItemsScreen *>(m.fx.navigator->topPage()));
        auto *page = qobject_cast<CategoryItemsScreen *>(m.fx.navigator->topPage());
        QCOMPARE(page->appBar()->params().title, QStringLiteral("Khamiis"));
        QTRY_VERIFY(!page->holder().items().isEmpty());
        const QList<fake::Request> asked = m.fx.service.requestsTo(QStringLiteral("/market/items"));
        // The last request is the category page's, as the home had read its items before the
        // press. It asks for category 1, that of the first chip.
        QCOMPARE(asked.constLast().query.queryItemValue(QStringLiteral("category_id")), QStringLiteral("1"));
    }

    // ---- the greeting ----

    void theGreetingNamesTheCustomer() {
        MarketHome m;
        QVERIFY(m.open());
        QCOMPARE(m.named<QLabel>(QStringLiteral("customerGreetingName"))->text(), QStringLiteral("Faadumo Maxamed"));
        CustomerDashboard *home = m.home();
        // A name made of blanks counts as no name, just as a user without any name does.
        QCOMPARE(CustomerDashboard::greetingName(home, SessionUser::fromJson(Json{{"full_name", "  "}})),
                 QStringLiteral("Macmiil"));
        QCOMPARE(CustomerDashboard::greetingName(home, SessionUser()), QStringLiteral("Macmiil"));
        // The fallback in the interface language; a name as sent in both.
        m.fx.theme->setLanguage(QStringLiteral("en"));
        // Lets the change of language reach the widgets before their texts are read.
        m.fx.settle();
        QCOMPARE(CustomerDashboard::greetingName(home, SessionUser()), QStringLiteral("Customer"));
        // The blanks around a sent name are cut off.
        QCOMPARE(CustomerDashboard::greetingName(home, SessionUser::fromJson(Json{{"full_name", " Home "}})),
                 QStringLiteral("Home"));
        QCOMPARE(m.named<QLabel>(QStringLiteral("customerGreetingName"))->text(),
                 QStringLiteral("Faadumo Maxamed"));
    }

    // A workshop's name is shown as sent in both languages, even one that is a key of the texts
    // ("Home"); only the fallbacks and the fixed words follow the language.
    void workshopNamesAreShownAsSent_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Somali") << QStringLiteral("so");
        QTest::newRow("English") << QStringLiteral("en");
    }
    void workshopNamesAreShownAsSent() {
        QFETCH(QString, language);
        MarketHome m;
        QVERIFY(m.open());
        m.fx.theme->setLanguage(language);
        m.fx.settle();
        CustomerDashboard *home = m.home();
        // A check on the test itself: in Somali the key Home must translate to another word, or
        // the comparisons below could not tell a name shown as sent from a translated one. In
        // English the two are the same word.
        QVERIFY(appText(home, QStringLiteral("Home")) != QStringLiteral("Home") || language == "en");
        const TailorCardView named =
            TailorCardView::from(TopTailor::fromJson(Json{{"id", 1}, {"business_name", "Home"}}));
        QCOMPARE(named.shownName(home), QStringLiteral("Home"));
        // The fallback is a text of the program, so it is translated where a sent name is not.
        QCOMPARE(TailorCardView::from(TopTailor::fromJson(Json{{"id", 1}})).shownName(home),
                 appText(home, QStringLiteral("Xarqaanle")));
        const MarketCardView item = MarketCardView::from(MarketItem::fromJson(
            Json{{"id", 4}, {"title", "Home"}, {"price", "12"}, {"business", {{"business_name", "Home"}}}}));
        QCOMPARE(item.shownSeller(home), QStringLiteral("Home"));
        // Both signs of a design are set, so the seller line is the fixed word, which follows the
        // language.
        const MarketCardView design = MarketCardView::from(
            MarketItem::fromJson(Json{{"id", 5}, {"title", "Qaab"}, {"price", "0"}, {"is_template", true}}));
        QCOMPARE(design.shownSeller(home), appText(home, QStringLiteral("Template")));
    }

    // ---- notification permission ----

    void permissionGrantedAtStartNeverShowsTheBanner() {
        ScriptedPermission scripted;
        MarketHome m;
        QVERIFY(m.open());
        // No answer is scripted, so the test rests on the facility's default. The query is waited
        // for first: a hidden banner before it would prove nothing.
        QTRY_COMPARE(scripted.permission->statusQueries, 1);
        QVERIFY(!shown(m.named(QStringLiteral("customerPermissionBanner"))));
    }

    void aFailingQueryLeavesTheBannerHidden() {
        ScriptedPermission scripted;
        // A failed query is not the same as a denial: without an answer the home does not ask the
        // customer for anything.
        scripted.permission->statusFails = true;
        MarketHome m;
        QVERIFY(m.open());
        QTRY_COMPARE(scripted.permission->statusQueries, 1);
        // The counter may rise before the failure has come back to the page, so a banner shown
        // late gets the time to appear.
        QTest::qWait(20);
        QVERIFY(!shown(m.named(QStringLiteral("customerPermissionBanner"))));
    }

    void deniedAsksOnFuro() {
        ScriptedPermission scripted;
        // Only the status is scripted; the request is left with its default answer, after which
        // the banner goes and the settings are not opened.
        scripted.permission->statusAnswer = NotificationPermissionStatus::denied;
        MarketHome m;
        QVERIFY(m.open());
        auto *banner = m.named(QStringLiteral("customerPermissionBanner"));
        QTRY_VERIFY(shown(banner));
        auto *furo = m.named<QPushButton>(QStringLiteral("customerBannerButton"));
        QCOMPARE(furo->text(), QStringLiteral("Furo"));
        QTest::mouseClick(furo, Qt::LeftButton);
        QTRY_COMPARE(scripted.permission->requests, 1);
        QTRY_VERIFY(!shown(banner));
        QCOMPARE(scripted.permission->settingsOpened, 0);
    }

    void aRefusedRequestSendsToTheSettings() {
        ScriptedPermission scripted;
        scripted.permission->statusAnswer = NotificationPermissionStatus::denied;
        // Denied twice: by the status, which shows the banner, and by the request, after which the
        // settings are the way left.
        scripted.permission->requestAnswer = NotificationPermissionStatus::denied;
        MarketHome m;
        QVERIFY(m.open());
        QTRY_VERIFY(shown(m.named(QStringLiteral("customerPermissionBanner"))));
        QTest::mouseClick(m.named<QPushButton>(QStringLiteral("customerBannerButton")), Qt::LeftButton);
        QTRY_COMPARE(scripted.permission->settingsOpened, 1);
        // Remembers the trip to the settings, so that the next return to the foreground asks for
        // the status again.
        QVERIFY(m.home()->isAwaitingSettingsReturn());
    }

    void permanentlyDeniedOpensTheSettingsAndTheReturnRechecks() {
        ScriptedPermission scripted;
        // Unlike a plain denial, this status makes the button go straight to the settings; the
        // request count of 0 below shows that the system's question is left out.
        scripted.permission->statusAnswer = NotificationPermissionStatus::permanentlyDenied;
        MarketHome m;
        QVERIFY(m.open());
        auto *banner = m.named(QStringLiteral("customerPermissionBanner"));
        QTRY_VERIFY(shown(banner));
        // A return to the foreground without a trip to the settings checks nothing.
        AppLifecycle::instance()->setForeground(false);
        AppLifecycle::instance()->setForeground(true);
        QTest::qWait(20);
        // Still the one query from the start. Querying on each return would make it 2.
        QCOMPARE(scripted.permission->statusQueries, 1);
        QTest::mouseClick(m.named<QPushButton>(QStringLiteral("customerBannerButton")), Qt::LeftButton);
        QTRY_COMPARE(scripted.permission->settingsOpened, 1);
        QCOMPARE(scripted.permission->requests, 0);
        QVERIFY(m.home()->isAwaitingSettingsReturn());
        // Granted in the settings; back in the program the banner goes.
        scripted.permission->statusAnswer = NotificationPermissionStatus::granted;
        // The program is in the foreground, so it has to leave before it can return. The new
        // answer is scripted before that, as the return is what causes the query.
        AppLifecycle::instance()->setForeground(false);
        AppLifecycle::instance()->setForeground(true);
        QTRY_VERIFY(!shown(banner));
        // The flag is cleared by the return, so later returns do not query until the settings are
        // opened again.
        QVERIFY(!m.home()->isAwaitingSettingsReturn());
    }

    // ---- the carousel ----

    void theCarouselTurnsOnlyWhileSeen() {
        MarketHome m({1280, 800});
        QVERIFY(m.open());
        QVERIFY(m.loaded());
        MarketPromoCarousel *carousel = m.home()->carousel();
        QCOMPARE(carousel->params().images, CustomerDashboard::sliderImages);
        QVERIFY(!carousel->params().showIndicators);
        // No height is given, which leaves the carousel to its own.
        QVERIFY(!carousel->params().height);
        QTRY_VERIFY(carousel->isTimerRunning());
        QCOMPARE(carousel->timer()->interval(), MarketPromoCarousel::intervalMs);
        QScrollBar *bar = m.home()->scrollArea()->verticalScrollBar();
        // Gives the page room to reach 700; on a shorter page the bar would stop early and the
        // limit would not be tested.
        QTRY_VERIFY(bar->maximum() >= 900);
        // The limit from both sides: at 699 the carousel may turn, from 700 on it has scrolled
        // away and autoplay is off. The setting changes with the scroll itself, while the timer is
        // given time to follow.
        bar->setValue(699);
        QVERIFY(carousel->params().autoplay);
        bar->setValue(700);
        QVERIFY(!carousel->params().autoplay);
        QTRY_VERIFY(!carousel->isTimerRunning());
        bar->setValue(0);
        QTRY_VERIFY(carousel->isTimerRunning());
        // Another tab of the shell.
        m.shell->select(1);
        // The home is kept when another tab is selected, so its carousel has to stop by being
        // hidden and not by being destroyed.
        QTRY_VERIFY(!carousel->isTimerRunning());
        m.shell->select(0);
        QTRY_VERIFY(carousel->isTimerRunning());
        // The program in the background; back, the first tick comes a whole period later.
        AppLifecycle::instance()->setForeground(false);
        QTRY_VERIFY(!carousel->isTimerRunning());
        AppLifecycle::instance()->setForeground(true);
        QTRY_VERIFY(carousel->isTimerRunning());
        // A timer that went on with the rest of its old period would show less. The 500
        // milliseconds allow for the time that passes between its start and this line.
        QVERIFY(carousel->timer()->remainingTime() > MarketPromoCarousel::intervalMs - 500);
    }

    // ---- screenshots ----

    // The demo's walk in both languages, wide and narrow: the home, scrolled to the third page of
    // items, "Dumar" chosen, two items in the cart, then each tab; the window crosses 900 pixels.
    void rendersTheDemoWalkWideAndNarrowInBothLanguages() {
        // Without a folder the whole walk still runs with its checks; only the pictures are left
        // out.
        const QString folder = shotFolder();
        const auto save = [&folder](const QImage &image, const QString &name) {
            if (!folder.isEmpty())
                image.save(QStringLiteral("%1/%2.png").arg(folder, name));
        };
        for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
            // A width on each side of 900, in each language: four walks, each with its own
            // MarketHome and so with an empty cart.
            for (const QSize &size : {QSize(1280, 860), QSize(620, 900)}) {
                // The stem keeps the pictures of the four walks apart, as in so-wide-top and
                // en-narrow-top.
                const QString stem = language + (size.width() >= 900 ? QStringLiteral("-wide")
                                                                     : QStringLiteral("-narrow"));
                MarketHome m(size);
                m.fx.theme->setLanguage(language);
                QVERIFY(m.open());
                QVERIFY(m.loaded());
                QTRY_VERIFY(m.named(QStringLiteral("customerTailorRow")));
                // The fixed waits in this walk give pictures and animations time to settle before
                // a shot; whatever a check depends on is waited for with QTRY.
                QTest::qWait(200);
                save(m.fx.window->grab().toImage(), stem + QStringLiteral("-top"));
                for (int page = 2; page <= 3; ++page) {
                    // A scroll while a page is being read asks for nothing, so the flag must clear
                    // first or the page waited for below would not come.
                    QTRY_VERIFY(!m.market()->isLoadingMoreItems());
                    m.scrollToEnd();
                    QTRY_COMPARE(m.market()->itemsPage(), page);
                }
                QTRY_VERIFY(!m.market()->isLoadingMoreItems());
                QTest::qWait(200);
                save(m.fx.window->grab().toImage(), stem + QStringLiteral("-page3"));
                m.home()->scrollArea()->verticalScrollBar()->setValue(0);
                m.home()->scrollArea()->ensureWidgetVisible(m.named(QStringLiteral("customerGenderChips")));
                QTest::mouseClick(m.named<QPushButton>(QStringLiteral("customer-gender-women")), Qt::LeftButton);
                QTRY_VERIFY(!m.market()->isLoadingTailors());
                QTRY_VERIFY(m.named<QPushButton>(QStringLiteral("customer-gender-women"))->property("selected").toBool());
                MarketItemGrid *grid = m.home()->grid();
                int added = 0;
                // Counts the items added and not the rows passed, since designs are skipped: their
                // button would open a page in the middle of the walk.
                for (int index = 0; added < 2; ++index) {
                    if (MarketCardView::from(m.home()->itemModel()->at(index)).design)
                        continue;
                    // Adds the button's place in the grid to the grid's place on the page: with
                    // the grid at 900 and the button at 250, the area scrolls until 1150 is in
                    // view.
                    m.home()->scrollArea()->ensureVisible(0, grid->y() + grid->buttonRect(index).center().y());
                    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->buttonRect(index).center());
                    ++added;
                }
                QCOMPARE(m.home()->cartButton()->count(), 2);
                QTest::qWait(400);
                // The vertical margin of 300 brings the tailor cards near the chips into the
                // picture as well.
                m.home()->scrollArea()->ensureWidgetVisible(m.named(QStringLiteral("customerGenderChips")), 0, 300);
                QTest::qWait(100);
                save(m.fx.window->grab().toImage(), stem + QStringLiteral("-women-cart2"));
                for (int tab = 1; tab <= 3; ++tab) {
                    m.shell->select(tab);
                    QTest::qWait(50);
                    save(m.fx.window->grab().toImage(), stem + QStringLiteral("-tab%1").arg(tab));
                }
                // Back on the home, whose cart button is compared after the resize and pressed at
                // the end.
                m.shell->select(0);
                // Across 900 pixels the other way; the tab and the cart stay.
                m.fx.window->resize(size.width() >= 900 ? QSize(860, 860) : QSize(1100, 900));
                // The expected layout is the opposite of the first one: 1280 shrinks to 860 and
                // turns narrow, 620 grows to 1100 and turns wide.
                QTRY_COMPARE(m.shell->isWide(), size.width() < 900);
                QCOMPARE(m.home()->cartButton()->count(), 2);
                QTest::qWait(100);
                save(m.fx.window->grab().toImage(), stem + QStringLiteral("-resized"));
                QTest::mouseClick(m.home()->cartButton(), Qt::LeftButton);
                // The second route is the page opened from the cart button. Its class is not
                // checked here.
                QTRY_COMPARE(m.fx.navigator->routeCount(), 2);
                QTest::qWait(100);
                save(m.fx.window->grab().toImage(), stem + QStringLiteral("-cart-placeholder"));
            }
        }
    }
};

// The moc file is included after this because the Q_OBJECT class is declared in a .cpp file;
// without it the class would have no meta-object, and Qt Test finds the test functions through
// that.
QUORVANE_TEST(TestCustomerHome)
#include "test_customer_home.moc"
