// The quick actions of the dashboard page: tiles, settings button, hint and chips by role, their
// columns, their texts by language, and the reload of the figures after a page they opened closes.
#include "app_fixture.h"
#include "fake_service.h"
#include "pages/home/business_actions.h"
#include "test_main.h"
#include "ui/forms/form_section.h"
#include "ui/navigation/placeholder_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using fake::Json;
using fake::SeededService;

namespace {

// The block at the top of a page of the content navigator (named by desktopNavigatorKey).
struct ActionsFrame {
    // Held by reference, so the fixture has to outlive the frame; the tests declare fx first and
    // the frame after it, which destroys them in the right order.
    testing::AppFixture &fx;
    // These pointers own nothing and turn null when their widget is deleted, which
    // noReloadOnceTheBlockIsGone does to the block on purpose.
    QPointer<Navigator> content;
    QPointer<QWidget> dashboard;
    QPointer<BusinessActions> actions;

    // The page is put together first, then pushed on the content navigator, and that navigator on
    // the app's own one, so a page opened from the block has two places it could land. A width of
    // 0 leaves the block to size itself.
    explicit ActionsFrame(testing::AppFixture &fixture, int width = 0) : fx(fixture) {
        content = new Navigator;
        dashboard = new QWidget;
        dashboard->setObjectName(QStringLiteral("dashboardPage"));
        auto *column = new QVBoxLayout(dashboard);
        column->setContentsMargins(0, 0, 0, 0);
        actions = new BusinessActions(dashboard);
        if (width > 0)
            actions->setFixedWidth(width);
        // With an alignment the layout gives the block its own size in the top left corner instead
        // of stretching it over the column, so a fixed width given above is the width the tiles
        // really get.
        column->addWidget(actions, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addStretch(1);
        content->push(dashboard);
        // The key is shared by the whole program, so the block finds this navigator through it and
        // not through its parents. It is attached before any button can be pressed.
        desktopNavigatorKey()->attach(content);
        fx.navigator->push(content);
        fx.settle();
    }
    // The key outlives the frame; without this the next test could reach the navigator of a
    // finished one.
    ~ActionsFrame() { desktopNavigatorKey()->attach(nullptr); }

    // The texts come in the order of tiles(), so comparing the list checks the order of the tiles
    // as well as their wording.
    QStringList tileTexts() const {
        QStringList texts;
        for (QAbstractButton *tile : actions->tiles())
            texts << tile->text();
        return texts;
    }
    QStringList chipTexts() const {
        QStringList texts;
        for (QAbstractButton *chip : actions->chips())
            texts << chip->text();
        return texts;
    }
    // Tiles are searched before chips and the first equal text wins; null means no such button.
    // The match is on the text shown, so callers have to pass it in the language that is set.
    QAbstractButton *button(const QString &text) const {
        for (QAbstractButton *b : actions->tiles() + actions->chips())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // A missing button is recorded as a failure, but QVERIFY2 returns only from this helper and
    // the calling test goes on to its next line.
    void tap(const QString &text) {
        QAbstractButton *b = button(text);
        QVERIFY2(b, qPrintable(text));
        QTest::mouseClick(b, Qt::LeftButton);
        fx.settle();
    }
    // A placeholder's title, else the page's name.
    QString topTitle() const {
        // Without a page on top the answer is an empty string. An untouched frame gives
        // "dashboardPage", the object name set in the constructor.
        QWidget *top = content->topPage();
        auto *page = qobject_cast<PlaceholderPage *>(top);
        return page ? page->title() : top ? top->objectName() : QString();
    }
    // Counts from the start of the fixture, so tests note the number before an action and compare
    // with it afterwards.
    int dashboardLoads() const { return fx.service.count(QStringLiteral("/dashboard")); }
};

// Replaces the account record without a sign-in. A null role leaves the key out of the record
// altogether, which is how the "no role" row gets a user without one.
void showRole(testing::AppFixture &fx, const QString &role) {
    Json user{{"id", 50}, {"status", "active"}, {"full_name", "Cali"}};
    if (!role.isNull())
        user["role"] = role.toStdString();
    fx.auth->updateUser(user);
    fx.settle();
}

const QStringList businessTiles{"Dalab cusub", "Macmiil cusub", "Alaab soo geli", "Liiska deymaha"};
// The order is that of the block, and the first entry is the one only the owner gets;
// blockFollowsTheRole_data relies on this when it cuts the list with mid(1).
const QStringList allChips{
    "Lacag sii shaqaale", "Xilsaar / dhammee shaqooyin", "Bakhaarka",        "Stock soo geli",
    "Dalabyo badan",      "Rasiidyada kooxaha",          "La soco dalabyada"};

} // namespace

// QtTest runs the private slots as tests and takes the rows of a test from the slot of the same
// name ending in _data. The tests build their own fixture, so no session, language or request
// count passes from one to the next.
class TestBusinessActions : public QObject {
    Q_OBJECT

private slots:
    void blockFollowsTheRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<QStringList>("chips"); // empty: no quick work section at all

        // Drops "Lacag sii shaqaale" and keeps the other six chips in their order.
        const QStringList managerChips = allChips.mid(1);
        const QStringList plainChips{"Xilsaar / dhammee shaqooyin", "La soco dalabyada"};
        QTest::newRow("owner") << "owner" << true << businessTiles << true << allChips;
        QTest::newRow("branch manager") << "branch_manager" << true << businessTiles << true << managerChips;
        QTest::newRow("admin") << "admin" << true << businessTiles << true << managerChips;
        QTest::newRow("tailor") << "tailor" << false << QStringList{"Shaqooyinkeyga"} << false << plainChips;
        QTest::newRow("cutter") << "cutter" << false << QStringList{"Shaqooyinkeyga"} << false << plainChips;
        QTest::newRow("finisher") << "finisher" << false << QStringList{"Shaqooyinkeyga"} << false
                                  << plainChips;
        // An unlisted role is treated as business staff for the tiles and the settings button, yet
        // gets just the two chips that the workshop roles have.
        QTest::newRow("role not listed") << "cashier" << true << businessTiles << true << plainChips;
        // The hint does not depend on the tiles: without a role there are no tiles, no settings
        // button and no chips, but the hint still stands.
        QTest::newRow("no role") << QString() << false << QStringList{} << true << QStringList{};
    }
    void blockFollowsTheRole() {
        QFETCH(QString, role);
        QFETCH(bool, settings);
        QFETCH(QStringList, tiles);
        QFETCH(bool, hint);
        QFETCH(QStringList, chips);
        testing::AppFixture fx;
        ActionsFrame frame(fx);
        QVERIFY(fx.show());
        // The role arrives after the block is built and shown, so the checks below also prove that
        // the block rebuilds itself when the account record changes.
        showRole(fx, role);

        QCOMPARE(frame.actions->heading()->text(), QString("Hawl degdeg ah"));
        // The accessors for the settings button, the hint and the quick work section return null
        // when that part is left out for the role.
        QCOMPARE(frame.actions->settingsButton() != nullptr, settings);
        QCOMPARE(frame.tileTexts(), tiles);
        QCOMPARE(frame.actions->hint() != nullptr, hint);
        if (hint)
            QCOMPARE(frame.actions->hint()->text(),
                     QString("Liiska deymaha: eeg macaamiisha deynta lagu leeyahay."));
        QCOMPARE(frame.actions->quickWork() != nullptr, !chips.isEmpty());
        QCOMPARE(frame.chipTexts(), chips);
        // The view keys of three chips.
        for (const auto &[key, text] :
             {std::pair{"quick-staff-pay", "Lacag sii shaqaale"}, std::pair{"quick-warehouse", "Bakhaarka"},
              std::pair{"quick-stock-intake", "Stock soo geli"}}) {
            // Looked up by object name, independent of the text. For a branch manager the staff
            // pay key must find nothing and the other two must find their chip; for a tailor all
            // three must find nothing.
            auto *chip = frame.actions->findChild<QAbstractButton *>(QString::fromLatin1(key));
            QCOMPARE(chip != nullptr, chips.contains(QString::fromUtf8(text)));
            if (chip)
                QCOMPARE(chip->text(), QString::fromUtf8(text));
        }
    }

    void languageSwitchRebuildsAtOnce() {
        testing::AppFixture fx;
        ActionsFrame frame(fx);
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        fx.settle();
        // There is no settle() between the switch and the checks, so the texts have to be rebuilt
        // inside setLanguage itself; a rebuild put off to the event loop would fail here.
        fx.theme->setLanguage("en");
        QCOMPARE(frame.actions->heading()->text(), QString("Quick actions"));
        QCOMPARE(frame.tileTexts(),
                 (QStringList{"New order", "New customer", "Receive stock", "Debtors list"}));
        QCOMPARE(frame.chipTexts(),
                 (QStringList{"Staff pay", "Work assignments", "Warehouse", "Stock intake",
                              "Multiple orders", "Batch receipts", "Track orders"}));
        QCOMPARE(frame.actions->settingsButton()->toolTip(), QString("Settings"));
        QCOMPARE(frame.actions->hint()->text(),
                 QString("Debtors list: view customers with outstanding balances."));
        QCOMPARE(frame.actions->quickWork()->params().title, QString("Quick work"));
        QCOMPARE(frame.actions->quickWork()->params().subtitle,
                 QString("Your daily workflow, in one place."));

        fx.theme->setLanguage("so");
        QCOMPARE(frame.actions->settingsButton()->toolTip(), QString("Dejinta"));
        QCOMPARE(frame.actions->quickWork()->params().title, QString("Hawl maalmeedka"));
        QCOMPARE(frame.actions->quickWork()->params().subtitle,
                 QString("Hawlaha maalinlaha ah hal meel ka maamul."));
        QCOMPARE(frame.tileTexts(), businessTiles);
    }

    // The width available to the tiles is the block's width less its two margins of 16.
    void tilesStandInFourColumnsFrom700Pixels_data() {
        QTest::addColumn<int>("tilesWidth");
        QTest::addColumn<int>("columns");
        QTest::newRow("699") << 699 << 2;
        QTest::newRow("700") << 700 << 4;
        QTest::newRow("narrow") << 320 << 2;
    }
    void tilesStandInFourColumnsFrom700Pixels() {
        QFETCH(int, tilesWidth);
        QFETCH(int, columns);
        testing::AppFixture fx({1200, 800});
        // Turns the width of the tiles into that of the block: 700 becomes 700 + 2 * 16 = 732,
        // which fits the window of 1200.
        ActionsFrame frame(fx, tilesWidth + 2 * BusinessActions::margin);
        QVERIFY(fx.show());
        showRole(fx, "owner");
        QCOMPARE(frame.actions->tileColumns(), columns);
        const QList<QAbstractButton *> tiles = frame.actions->tiles();
        QCOMPARE(tiles.size(), 4);
        // The gaps are taken off before dividing: 700 in four columns gives (700 - 36) / 4 = 166,
        // and 699 in two gives (699 - 12) / 2 = 343 after rounding down. The pixel of tolerance
        // below covers such a remainder.
        const int expected = (tilesWidth - (columns - 1) * BusinessActions::tileGap) / columns;
        for (QAbstractButton *tile : tiles)
            QVERIFY2(qAbs(tile->width() - expected) <= 1, qPrintable(QString::number(tile->width())));
        // Tiles of one row share their top; rows are 12 apart.
        QCOMPARE(tiles[columns - 1]->y(), tiles[0]->y());
        // In two columns the third tile, index 2, is the first of the second row.
        if (columns == 2)
            QCOMPARE(tiles[2]->y(), tiles[0]->y() + tiles[0]->height() + BusinessActions::tileGap);
    }

    // ---- opening pages ----

    void pagesOpenOnTheContentNavigatorAndSomeReload_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<QString>("opens"); // the placeholder's title or the page's name; the text when empty
        QTest::newRow("tile: receive stock") << "Alaab soo geli" << true << "StockIntakeScreen";
        QTest::newRow("tile: new order") << "Dalab cusub" << true << "CreateOrderScreen";
        QTest::newRow("chip: staff pay") << "Lacag sii shaqaale" << true << "StaffListScreen";
        QTest::newRow("chip: work assignments") << "Xilsaar / dhammee shaqooyin" << true << "QuickWorkScreen";
        QTest::newRow("chip: stock intake") << "Stock soo geli" << true << "StockIntakeScreen";
        QTest::newRow("chip: batch receipts") << "Rasiidyada kooxaha" << false << "ReceiptArchiveScreen";
        QTest::newRow("chip: track orders") << "La soco dalabyada" << false << "orderListScreen";
    }
    void pagesOpenOnTheContentNavigatorAndSomeReload() {
        QFETCH(QString, text);
        QFETCH(bool, reloads);
        QFETCH(QString, opens);
        testing::AppFixture fx;
        ActionsFrame frame(fx);
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        fx.settle();
        // Noted after the sign-in has settled, so loads caused by signing in are not taken for a
        // reload.
        const int before = frame.dashboardLoads();

        frame.tap(text);
        // The two routes are the dashboard page and the page just opened; a page pushed on the
        // app's navigator instead would leave one here.
        QCOMPARE(frame.content->routeCount(), 2);
        QCOMPARE(frame.topTitle(), opens.isEmpty() ? text : opens);
        QTest::qWait(100);
        QCOMPARE(frame.dashboardLoads(), before); // nothing while the page is open

        frame.content->pop();
        if (reloads) {
            // The request is sent some time after the pop, so the count is polled. The load must
            // carry the token and the branch of the current session, which the lines below read
            // from the request itself.
            QVERIFY(QTest::qWaitFor([&] { return frame.dashboardLoads() == before + 1; }));
            const fake::Request load = fx.service.requestsTo(QStringLiteral("/dashboard")).last();
            QCOMPARE(load.header("Authorization"), "Bearer " + fx.auth->token()->toUtf8());
            QCOMPARE(load.query.queryItemValue("branch_id"), QString::number(*fx.auth->selectedBranchId()));
        } else {
            // An absent request cannot be waited for, so the test gives an unwanted one 300 ms to
            // arrive.
            QTest::qWait(300);
            QCOMPARE(frame.dashboardLoads(), before);
        }
    }

    void noReloadWithoutASession() {
        testing::AppFixture fx;
        ActionsFrame frame(fx);
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        fx.settle();
        const int before = frame.dashboardLoads();
        // Receiving stock is one of the pages that do reload when closed, so only the lost session
        // can explain a count that stays the same.
        frame.tap("Alaab soo geli");
        // waitFor runs the event loop until the sign-out has finished, so the session is surely
        // gone before the page is popped.
        QCoro::waitFor(fx.auth->forceLogout()); // signed out while the page is open
        frame.content->pop();
        QTest::qWait(300);
        QCOMPARE(frame.dashboardLoads(), before);
    }

    void noReloadOnceTheBlockIsGone() {
        testing::AppFixture fx;
        ActionsFrame frame(fx);
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        fx.settle();
        const int before = frame.dashboardLoads();
        auto *page = new PlaceholderPage(QStringLiteral("Bakhaarka"));
        // openWork is called directly and its task is not awaited: the block is to be deleted
        // while the page is still open, so that what follows the closing runs without it.
        QCoro::Task<> opened = BusinessActions::openWork(frame.actions, page);
        fx.settle();
        // Deleting the block also takes it out of the page's layout and sets frame.actions to
        // null; the page and the navigator stay, so the pop below still works.
        delete frame.actions;
        frame.content->pop();
        QTest::qWait(300);
        QCOMPARE(frame.dashboardLoads(), before);
    }

    void settingsButtonOpensTheHubWithoutReload() {
        testing::AppFixture fx;
        ActionsFrame frame(fx);
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        fx.settle();
        const int before = frame.dashboardLoads();
        QTest::mouseClick(frame.actions->settingsButton(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(frame.topTitle(), QString("settingsScreen"));
        frame.content->pop();
        QTest::qWait(300);
        QCOMPARE(frame.dashboardLoads(), before);
    }

    // QUORVANE_SHOT_DIR=... keeps pictures of the block in both themes and languages.
    void rendersInBothThemesAndLanguages() {
        const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR");
        for (const int width : {900, 520}) {
            testing::AppFixture fx({width, 700});
            // The block fills the window, which shows both arrangements of the tiles: 900 - 32 =
            // 868 is enough for four columns, 520 - 32 = 488 gives two.
            ActionsFrame frame(fx, width);
            QVERIFY(fx.show());
            QVERIFY(fx.signIn(SeededService::ownerPhone()));
            for (const bool dark : {false, true}) {
                for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
                    fx.theme->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
                    fx.theme->setLanguage(language);
                    fx.settle();
                    const QImage shot = frame.actions->grab().toImage();
                    QVERIFY(!shot.isNull());
                    QVERIFY(frame.actions->height() > 200);
                    // Without the variable the block is still drawn and checked, just not saved.
                    // The first arg call fills three places and the second the width, as in
                    // actions_dark_so_520.png.
                    if (!dir.isEmpty())
                        shot.save(QStringLiteral("%1/actions_%2_%3_%4.png")
                                      .arg(dir, dark ? "dark" : "light", language)
                                      .arg(width));
                }
            }
        }
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it.
QUORVANE_TEST(TestBusinessActions)
#include "test_business_actions.moc"
