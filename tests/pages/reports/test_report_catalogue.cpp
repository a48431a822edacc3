// The report catalogue as the drawer opens it: the search over titles and groups in both languages,
// the group chips, the grid's columns by width, and every tile opening its report.
#include "app_fixture.h"
#include "pages/reports/report_catalogue_screen.h"
#include "test_main.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/placeholder_page.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using fake::SeededService;

namespace {

// Opens the report catalogue as a signed-in owner over an empty route, and reads the tiles and
// chips back by their names. Each test builds its own, so a language, search or group set in one
// does not reach the next.
struct ReportCatalogueFrame {
    testing::AppFixture fx;
    QPointer<ReportsMainScreen> page;

    explicit ReportCatalogueFrame(QSize size = {1280, 720}) : fx(size) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        fx.navigator->push(PageCatalogue::make(QStringLiteral("ReportsMainScreen"), "Warbixinnada"));
        page = qobject_cast<ReportsMainScreen *>(fx.navigator->topPage());
        fx.settle();
    }
    // Tiles carry the object name "report-" plus their route; cutting that prefix leaves the
    // route. The order of `tiles()` is kept, so comparisons with the lists below check the order
    // too.
    QStringList shownRoutes() const {
        QStringList routes;
        for (QWidget *tile : page->tiles())
            routes << tile->objectName().mid(int(qstrlen("report-")));
        return routes;
    }
    // Finds a chip by its `group` property, not its text, so the language shown does not matter.
    // The empty group is the chip for all reports. An unknown group gives null, which callers use
    // unchecked, so pass a group that exists.
    QPushButton *chip(const QString &group) const {
        for (QPushButton *chip : page->chips())
            if (chip->property("group").toString() == group)
                return chip;
        return nullptr;
    }
};

// The order is part of the expectation: the tests compare whole lists, and `tilesOpenTheirPages`
// uses a position here as the index into both the tiles and `entries()`. A new report has to be
// added at its place in the catalogue.
const QStringList allRoutes{
    "AccountStatementScreen",         "DailyStatementScreen",       "FinancialSummaryScreen",
    "WithdrawalReportScreen",         "StaffPayoutsReportScreen",   "InventoryUsageReportScreen",
    "ProductionStatusReportScreen",   "DuePaymentsReportScreen",    "ExpensesByCategoryScreen",
    "StockExpensesReportScreen",      "BestCustomersReportScreen",  "TopProductsReportScreen",
    "StockPurchasesByCategoryScreen", "CancelledOrdersReportScreen"};
// Every entry of "Maaliyadda", and "Isticmaalka Agabka", whose title holds "maal" as well.
const QStringList maalRoutes{"AccountStatementScreen",     "DailyStatementScreen",
                             "FinancialSummaryScreen",     "WithdrawalReportScreen",
                             "InventoryUsageReportScreen", "DuePaymentsReportScreen",
                             "ExpensesByCategoryScreen"};
// The seven routes of `maalRoutes` without "InventoryUsageReportScreen", which matches the Somali
// letters but does not belong to the finance group.
const QStringList financeRoutes{"AccountStatementScreen",  "DailyStatementScreen",
                                "FinancialSummaryScreen",  "WithdrawalReportScreen",
                                "DuePaymentsReportScreen", "ExpensesByCategoryScreen"};

} // namespace

class TestReportCatalogue : public QObject {
    Q_OBJECT
private slots:
    // Together the rows fix the matching: case and outer blanks do not count, Somali words match
    // in both languages, and English words match when English is shown. Thus "finance" finds six
    // reports in English and none in Somali.
    void search_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("nothing typed") << "so"
                                       << "" << allRoutes;
        QTest::newRow("blanks match everything") << "so"
                                                 << "   " << allRoutes;
        QTest::newRow("group name") << "so"
                                    << "maal" << maalRoutes;
        QTest::newRow("capitals with blanks") << "so"
                                              << " MAAL " << maalRoutes;
        QTest::newRow("Somali word with English shown") << "en"
                                                        << "maal" << maalRoutes;
        QTest::newRow("English group name") << "en"
                                            << "finance" << financeRoutes;
        QTest::newRow("English title word is not Somali") << "so"
                                                          << "finance" << QStringList();
        QTest::newRow("title") << "so"
                               << "joojiyay" << QStringList{"CancelledOrdersReportScreen"};
    }
    void search() {
        QFETCH(QString, language);
        QFETCH(QString, query);
        QFETCH(QStringList, routes);
        ReportCatalogueFrame frame;
        // The language changes after the page is open, so the search must follow the new language
        // without the page being made again.
        frame.fx.theme->setLanguage(language);
        frame.fx.settle();
        QTest::keyClicks(frame.page->searchField(), query);
        frame.fx.settle();
        QCOMPARE(frame.shownRoutes(), routes);
        QCOMPARE(frame.page->emptyState()->isVisible(), routes.isEmpty());
        // The clear button goes by the raw text: three blanks filter nothing out, yet there is
        // something to clear and the button shows.
        QCOMPARE(frame.page->clearButton()->isVisible(), !query.isEmpty());
    }

    // A group and a search that find nothing: "Dhammaan" still finds nothing until the search goes.
    void groupsAndEmptyState() {
        ReportCatalogueFrame frame;
        // The chip for all reports, chosen at the start, and four others.
        QCOMPARE(frame.page->chips().size(), 5);
        QVERIFY(frame.chip(QString())->isChecked());
        QTest::mouseClick(frame.chip("Bakhaarka"), Qt::LeftButton);
        QTest::mouseClick(frame.chip("Bakhaarka"), Qt::LeftButton); // chosen again: stays chosen
        frame.fx.settle();
        QVERIFY(frame.chip("Bakhaarka")->isChecked());
        QVERIFY(!frame.chip(QString())->isChecked());
        QCOMPARE(frame.shownRoutes().size(), 4);
        // The search works within the chosen group, so both filters must let a report through for
        // its tile to show.
        QTest::keyClicks(frame.page->searchField(), "xyz");
        frame.fx.settle();
        QVERIFY(frame.page->emptyState()->isVisible());
        QCOMPARE(frame.page->emptyState()->titleLabel()->text(), QString("Lama helin warbixin."));
        QTest::mouseClick(frame.chip(QString()), Qt::LeftButton);
        frame.fx.settle();
        QVERIFY(frame.page->emptyState()->isVisible());
        // Clearing the search brings back all the reports because the group was already set back
        // to all above; the button itself is checked here for the text alone.
        QTest::mouseClick(frame.page->clearButton(), Qt::LeftButton);
        frame.fx.settle();
        QVERIFY(frame.page->searchField()->text().isEmpty());
        QCOMPARE(frame.shownRoutes(), allRoutes);
        QVERIFY(!frame.page->emptyState()->isVisible());
    }

    // The chosen chip is the one filled (the others are outlined), and a group's few tiles stand right
    // under the panel instead of floating in the space left below them.
    void chosenChipAndFewTiles() {
        ReportCatalogueFrame frame;
        auto *panel = frame.page->findChild<CollectionPanel *>();
        QVERIFY(panel);
        const int panelHeight = panel->height(); // every tile shown: nothing left over
        const QRgb chosen = kit::colors(frame.page).secondaryContainer.rgb();
        // Reads the chip's background 6 pixels in from its left edge at half height, away from the
        // outline. Each call grabs the page anew, so it sees the state after the last click. Page
        // coordinates serve directly as image pixels, which holds at a device pixel ratio of 1.
        const auto fill = [&frame](QPushButton *chip) {
            const QImage shot = frame.page->grab().toImage();
            return shot.pixel(chip->mapTo(frame.page, QPoint(6, chip->height() / 2)));
        };
        QCOMPARE(fill(frame.chip(QString())), chosen);
        QVERIFY(fill(frame.chip("Bakhaarka")) != chosen);
        QTest::mouseClick(frame.chip("Bakhaarka"), Qt::LeftButton);
        frame.fx.settle();
        QCOMPARE(fill(frame.chip("Bakhaarka")), chosen);
        QVERIFY(fill(frame.chip(QString())) != chosen);

        QCOMPARE(panel->height(), panelHeight); // nor does the panel take the space left over
        const QList<QWidget *> tiles = frame.page->tiles();
        QCOMPARE(tiles.size(), 4);
        auto *grid = frame.page->findChild<QWidget *>(QStringLiteral("reports-grid"));
        QVERIFY(grid);
        // With four tiles the grid must keep its natural height; a stretched grid would spread the
        // rows and move the first tile away from y = 0.
        QCOMPARE(grid->height(), grid->sizeHint().height());
        QCOMPARE(tiles.first()->y(), 0);
    }

    // Both limits belong to the wider layout: 539 gives one column and 540 two, 999 gives two and
    // 1000 three.
    void columns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 539 << 1;
        QTest::newRow("exactly 540") << 540 << 2;
        QTest::newRow("just below 1000") << 999 << 2;
        QTest::newRow("exactly 1000") << 1000 << 3;
    }
    void columns() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(ReportsMainScreen::columnsFor(width), columns);
    }

    // The grid follows the window: three widths, the tiles 140 high and 12 apart.
    void gridFollowsTheWidth_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("columns");
        QTest::newRow("phone") << 420 << 1;
        QTest::newRow("tablet") << 800 << 2;
        QTest::newRow("desktop") << 1280 << 3;
    }
    void gridFollowsTheWidth() {
        QFETCH(int, windowWidth);
        QFETCH(int, columns);
        ReportCatalogueFrame frame;
        frame.fx.window->resize(windowWidth, 720);
        frame.fx.settle(8);
        // The columns depend on the width of the grid, not of the window, so the expected number
        // is worked out from `gridWidth()` first and then compared with the row's figure.
        QCOMPARE(frame.page->columns(), ReportsMainScreen::columnsFor(frame.page->gridWidth()));
        QCOMPARE(frame.page->columns(), columns);
        const QList<QWidget *> tiles = frame.page->tiles();
        QCOMPARE(tiles.first()->height(), 140);
        // With one column the second tile stands below the first, so there is no gap beside it to
        // measure.
        if (columns > 1)
            QCOMPARE(tiles.at(1)->x() - tiles.at(0)->geometry().right() - 1, 12);
        // The tile at index `columns` is the first of the second row. QRect's `bottom()` is the
        // last pixel inside, hence the extra 1: a tile from y = 0 that is 140 high ends at 139,
        // and the next starts at 152, so 152 - 139 - 1 = 12.
        QCOMPARE(tiles.at(columns)->y() - tiles.at(0)->geometry().bottom() - 1, 12);
        // A factor of 2.0 raises the height by half, from 140 to 210, not to double; a factor
        // below 1 does not shrink it under 140.
        QCOMPARE(ReportsMainScreen::tileHeightFor(2.0), 210);
        QCOMPARE(ReportsMainScreen::tileHeightFor(0.5), 140);
    }

    // Each tile opens its page: the report where it is built, else the placeholder named by its title.
    void tilesOpenTheirPages_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < allRoutes.size(); ++i)
            QTest::newRow(qPrintable(allRoutes.at(i))) << i;
    }
    void tilesOpenTheirPages() {
        QFETCH(int, index);
        ReportCatalogueFrame frame;
        QWidget *tile = frame.page->tiles().at(index);
        QCOMPARE(tile->objectName(), "report-" + allRoutes.at(index));
        QTest::mouseClick(tile, Qt::LeftButton);
        frame.fx.settle();
        QWidget *top = frame.fx.navigator->topPage();
        QVERIFY(top != frame.page);
        auto *placeholder = qobject_cast<PlaceholderPage *>(top);
        // The catalogue itself decides which outcome is expected, so a report that is registered
        // later moves to the first case without a change here. The placeholder's title comes from
        // the entry at the same index.
        if (PageCatalogue::has(allRoutes.at(index)))
            QVERIFY(!placeholder);
        else
            QCOMPARE(placeholder->title(), ReportsMainScreen::entries().at(index).title);
    }
};

QUORVANE_TEST(TestReportCatalogue)
#include "test_report_catalogue.moc"
