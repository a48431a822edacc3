// The receipt archive page over the seeded demo and scripted answers: page by page with load-more,
// the empty text, entries without a receipt, refresh from the first page, failed loads and bad page
// numbers, the tiles' texts in both languages and the preview an entry opens.
#include "app_fixture.h"
#include "pages/receipts/receipt_archive_screen.h"
#include "pages/receipts/receipt_preview_screen.h"
#include "pages/receipts/receipts_keys.h"
#include "test_main.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/page_catalogue.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

const QString archivePath = QStringLiteral("/workflow/receipts");

// The page numbers are Json rather than int so that a test can answer with a wrong type:
// badPageNumbersKeepTheNewEntriesAndShowAnError sends the string "1" as current_page.
Json archivePage(Json data, const Json &current, const Json &last) {
    return Json{{"data", std::move(data)}, {"current_page", current}, {"last_page", last}};
}

// The order number is the id plus 1000, which keeps the two apart in the checks: entry 77 is
// titled by its id on a tile, while the receipt's displayId gives #1077. Passing a null batch
// replaces the default id.
Json archiveEntryJson(int id, const Json &batch = "3f2a9c1e-7b4d-4e2a-9c1e-5d6f7a8b9c0d") {
    return Json{{"receipt", {{"id", id}, {"order_number", id + 1000}, {"customer", {{"name", "Xaliimo"}}}}},
                {"created_at", "2025-03-01 08:30:00"},
                {"batch_id", batch}};
}

// Reads the shown entries, not all loaded ones, so an entry without a receipt adds no title. The
// order is kept, so comparing the list also checks that later pages land after earlier ones.
QStringList archiveTitles(const ReceiptArchiveScreen *page) {
    QStringList titles;
    for (const ReceiptArchiveEntry &entry : page->shownEntries())
        titles << entry.title();
    return titles;
}

} // namespace

// Each test scripts its answers with once() before it calls open(), because a signed-in page asks
// for its first page without further prompting. Scripted answers are used up in order; after them
// the seeded data answers again, which aFailedFirstPageIsNoEmptyArchive relies on. After open()
// and after each click that loads, rested() has to come before the checks of the result.
class TestReceiptArchiveScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> fx;

    // Makes the page through the catalogue instead of its constructor, so the registration is
    // tested too. Failures end the run with qFatal because QVERIFY returns without a value and
    // cannot stand in a function that returns a pointer.
    ReceiptArchiveScreen *open(bool signIn = true) {
        if (signIn && !fx->signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        QWidget *made =
            PageCatalogue::make(pages::ReceiptArchive{}, QStringLiteral("Rasiidyada"));
        // The cast gives null both for no widget and for a widget of another class, so the one
        // check below covers both.
        auto *page = qobject_cast<ReceiptArchiveScreen *>(made);
        if (!page)
            qFatal("the archive page is not registered");
        fx->navigator->push(page);
        // This does not wait for the answer: a caller may still find the page loading when open()
        // returns, and anEmptyArchiveShowsTheEmptyText checks the loading indicator at that point.
        fx->settle();
        return page;
    }
    // A timeout is reported only through the result, so callers wrap the call in QVERIFY. The
    // settling afterwards lets pending events run before a caller looks at texts and visibility.
    bool rested(ReceiptArchiveScreen *page) {
        // A bound, not a wait: a loaded machine under the sanitizers can take seconds.
        const bool idle = QTest::qWaitFor([page] { return !page->isLoading(); }, 30000);
        fx->settle();
        return idle;
    }
    // The raw query strings are kept, so the order of the parameters counts in a comparison:
    // "page=1&branch_id=11" does not equal the same two the other way round.
    QList<QByteArray> queries() const {
        QList<QByteArray> list;
        for (const fake::Request &request : fx->service.requestsTo(archivePath))
            list << request.rawQuery;
        return list;
    }
    // Asks whether the widget or a parent below the window is hidden, whatever the state of the
    // window itself. A widget scrolled out of view still counts as visible.
    static bool visibleIn(QWidget *widget) { return widget->isVisibleTo(widget->window()); }

private slots:
    // A new fixture for each test and each data row keeps scripted answers, logged requests, the
    // session and the language from reaching the next one. If the check here fails, Qt Test does
    // not run the test function.
    void init() {
        fx = std::make_unique<testing::AppFixture>(QSize(800, 1400));
        QVERIFY(fx->show());
    }
    // Without this the old fixture would live until the assignment in init(), which builds the new
    // one first, and two fixtures would exist side by side.
    void cleanup() { fx.reset(); }

    // The first page brings ten entries and the second the last two. One entry of the first page
    // has no receipt, so the loaded count goes from 10 to 12 while the shown count goes from 9 to
    // 11.
    void listsTheSeededArchivePageByPage() {
        ReceiptArchiveScreen *page = open();
        QVERIFY(rested(page));
        QCOMPARE(page->appBar()->params().title, QStringLiteral("Rasiidyada dalabyada badan"));
        QCOMPARE(page->currentPage(), 1);
        QCOMPARE(page->lastPage(), 2);
        QCOMPARE(page->entries().size(), 10);
        QCOMPARE(page->shownEntries().size(), 9); // one entry kept no receipt
        QCOMPARE(page->model()->rowCount(), 9);
        QVERIFY(visibleIn(page->introLabel()));
        QVERIFY(!visibleIn(page->shell()->searchField()));
        QVERIFY(visibleIn(page->loadMoreButton()));
        QCOMPARE(page->loadMoreButton()->text(), QStringLiteral("Soo rar kuwo kale"));
        QVERIFY(!visibleIn(page->shell()->progressBar()));
        QVERIFY(!visibleIn(page->shell()->emptyState()));
        // Pictures are saved only when the variable names a directory; an ordinary run skips this,
        // and no check depends on it.
        if (const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR"); !dir.isEmpty())
            fx->grab(dir + QStringLiteral("/receipt_archive_so"));

        QTest::mouseClick(page->loadMoreButton(), Qt::LeftButton);
        // These three checks come before any wait, so the click itself must put the page into its
        // loading state. With load-more hidden and refresh disabled, neither button can start a
        // second load meanwhile.
        QVERIFY(page->isLoading());
        QVERIFY(!visibleIn(page->loadMoreButton()));
        QVERIFY(!page->refreshButton()->isEnabled());
        QVERIFY(rested(page));
        // The owner's selected branch: twelve of the fifteen seeded entries.
        QCOMPARE(fx->auth->selectedBranchId(), std::optional<qint64>(11));
        QCOMPARE(page->entries().size(), 12);
        QCOMPARE(page->shownEntries().size(), 11);
        QVERIFY(!visibleIn(page->loadMoreButton()));
        // The whole log is compared, which also proves that no page was asked for twice and that
        // both requests carry the selected branch.
        QCOMPARE(queries(), (QList<QByteArray>{"page=1&branch_id=11", "page=2&branch_id=11"}));
        // The language changes while the page is open, so the title has to follow without the page
        // being made again.
        fx->theme->setLanguage(QStringLiteral("en"));
        fx->settle();
        QCOMPARE(page->appBar()->params().title, QStringLiteral("Batch receipts"));
        if (const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR"); !dir.isEmpty())
            fx->grab(dir + QStringLiteral("/receipt_archive_en"));
    }

    // The column holds JSON text that the test parses into the answer's data array.
    void anEmptyArchiveShowsTheEmptyText_data() {
        QTest::addColumn<QString>("data");
        QTest::newRow("no entries") << "[]";
        // No card to show: the list says it holds no receipt.
        QTest::newRow("only an entry without receipt") << R"([{"receipt":null}])";
    }
    void anEmptyArchiveShowsTheEmptyText() {
        QFETCH(QString, data);
        fx->service.once("GET", archivePath,
                         Response::json(200, archivePage(Json::parse(data.toStdString()), 1, 1)));
        ReceiptArchiveScreen *page = open();
        // Until the answer arrives the page must show that it is loading, not the empty text,
        // although it has no entries yet.
        QVERIFY(visibleIn(page->shell()->loadingIndicator()));
        QVERIFY(rested(page));
        QVERIFY(visibleIn(page->shell()->emptyState()));
        QCOMPARE(page->shell()->emptyState()->titleLabel()->text(),
                 QStringLiteral("Rasiid keydsan weli ma jiro."));
        QVERIFY(page->shownEntries().isEmpty());
        QVERIFY(!visibleIn(page->loadMoreButton()));
        QVERIFY(!page->error());
        QVERIFY(!visibleIn(page->shell()->errorState()));
    }

    // Four answers are queued: entries 1 to 3 as pages 1 to 3 of 3, then entry 4 as page 1 of 3
    // again for the refresh. The number in a title therefore tells which answer it came from.
    void refreshingOnTheThirdPageStartsAgainFromTheFirst() {
        for (int i = 1; i <= 4; ++i)
            fx->service.once(
                "GET", archivePath,
                Response::json(200, archivePage(Json::array({archiveEntryJson(i)}), i == 4 ? 1 : i, 3)));
        ReceiptArchiveScreen *page = open();
        QVERIFY(rested(page));
        // Two clicks lead from page 1 to page 3. The button must be there before each of them and
        // gone once the current page equals the last.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(visibleIn(page->loadMoreButton()));
            QTest::mouseClick(page->loadMoreButton(), Qt::LeftButton);
            QVERIFY(rested(page));
        }
        QCOMPARE(archiveTitles(page), (QStringList{"Xaliimo · #1", "Xaliimo · #2", "Xaliimo · #3"}));
        QVERIFY(!visibleIn(page->loadMoreButton()));
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        // The refresh drops the old entries at once, before its answer is in, so entries 1 to 3
        // cannot mix with the new first page.
        QVERIFY(page->entries().isEmpty());
        QVERIFY(rested(page));
        QCOMPARE(archiveTitles(page), QStringList{"Xaliimo · #4"});
        QCOMPARE(page->currentPage(), 1);
        QVERIFY(queries().last().startsWith("page=1"));
        QVERIFY(visibleIn(page->loadMoreButton()));
    }

    void aFailedLoadKeepsTheEntriesAndShowsTheError() {
        fx->service.once("GET", archivePath,
                         Response::json(200, archivePage(Json::array({archiveEntryJson(1)}), 1, 2)));
        fx->service.once("GET", archivePath, Response::json(500, Json{{"message", "Server Error"}}));
        ReceiptArchiveScreen *page = open();
        QVERIFY(rested(page));
        QTest::mouseClick(page->loadMoreButton(), Qt::LeftButton);
        QVERIFY(rested(page));
        QVERIFY(page->error());
        QVERIFY(visibleIn(page->shell()->footerError()));
        QVERIFY(!page->shell()->footerError()->text().isEmpty());
        QCOMPARE(archiveTitles(page), QStringList{"Xaliimo · #1"});
        // A failed load leaves the page counter where it was, and page 1 of 2 still leaves
        // something to load, so the button stays and only its text turns into a retry.
        QCOMPARE(page->currentPage(), 1);
        QVERIFY(visibleIn(page->loadMoreButton()));
        QCOMPARE(page->loadMoreButton()->text(), QStringLiteral("Dib u tijaabi"));
        QVERIFY(page->refreshButton()->isEnabled());
        // The next load clears the error first.
        fx->service.once("GET", archivePath,
                         Response::json(200, archivePage(Json::array({archiveEntryJson(2)}), 2, 2)));
        QTest::mouseClick(page->loadMoreButton(), Qt::LeftButton);
        // The error must be gone as soon as the click starts the load; the same check after the
        // wait shows that the good answer did not bring it back.
        QVERIFY(!page->error());
        QVERIFY(rested(page));
        QVERIFY(!page->error());
        QCOMPARE(archiveTitles(page), (QStringList{"Xaliimo · #1", "Xaliimo · #2"}));
    }

    void badPageNumbersKeepTheNewEntriesAndShowAnError() {
        fx->service.once("GET", archivePath,
                         Response::json(200, archivePage(Json::array({archiveEntryJson(1)}), "1", 2)));
        ReceiptArchiveScreen *page = open();
        QVERIFY(rested(page));
        QVERIFY(page->error());
        QCOMPARE(archiveTitles(page), QStringList{"Xaliimo · #1"});
        // Neither number is taken from the bad answer, even though its last_page was a proper 2.
        // With the current page still 0, the next load asks for page 1.
        QCOMPARE(page->currentPage(), 0);
        QCOMPARE(page->lastPage(), 1);
        QVERIFY(visibleIn(page->shell()->footerError()));
        // The retry asks for the first page again.
        fx->service.once("GET", archivePath,
                         Response::json(200, archivePage(Json::array({archiveEntryJson(2)}), 1, 1)));
        QTest::mouseClick(page->loadMoreButton(), Qt::LeftButton);
        QVERIFY(rested(page));
        QVERIFY(!page->error());
        QVERIFY(queries().last().startsWith("page=1"));
        // The retry is a load-more and not a refresh, so its entry is added after the one kept
        // from the bad answer.
        QCOMPARE(archiveTitles(page), (QStringList{"Xaliimo · #1", "Xaliimo · #2"}));
    }

    // A first page that fails says so in place of the list, never as an empty archive, and its
    // retry reads the first page again.
    void aFailedFirstPageIsNoEmptyArchive() {
        fx->service.once("GET", archivePath, Response::json(500, Json{{"message", "Server Error"}}));
        ReceiptArchiveScreen *page = open();
        QVERIFY(rested(page));
        QVERIFY(page->error());
        // With nothing loaded the error takes the place of the list; the two tests above, which
        // have an entry to keep, find it in the footer instead.
        ListPageShell *shell = page->shell();
        QVERIFY(visibleIn(shell->errorState()));
        QVERIFY(!visibleIn(shell->emptyState()));
        QVERIFY(!shell->errorState()->messageLabel()->text().isEmpty());
        QTest::mouseClick(shell->errorState()->actionButton(), Qt::LeftButton);
        QVERIFY(rested(page));
        QVERIFY(!page->error());
        // The only scripted answer was the failure, so the retry reaches the seeded data and shows
        // the same nine entries as listsTheSeededArchivePageByPage.
        QCOMPARE(page->shownEntries().size(), 9);
        QCOMPARE(queries().last(), QByteArray("page=1&branch_id=11"));
    }

    void tilesShowTitleDateAndBatchInBothLanguages_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("so") << "so"
                            << "2025-03-01\nKoox: —";
        QTest::newRow("en") << "en"
                            << "2025-03-01\nBatch: —";
    }
    void tilesShowTitleDateAndBatchInBothLanguages() {
        QFETCH(QString, language);
        QFETCH(QString, subtitle);
        fx->theme->setLanguage(language);
        // The first entry has neither customer nor batch, so it exercises the substitute texts;
        // the second has a full batch id to be shortened.
        const Json entries =
            Json::array({Json{{"receipt", {{"id", 5}}}, {"created_at", "2025-03-01"}, {"batch_id", nullptr}},
                         archiveEntryJson(6)});
        fx->service.once("GET", archivePath, Response::json(200, archivePage(entries, 1, 1)));
        ReceiptArchiveScreen *page = open();
        QVERIFY(rested(page));
        QCOMPARE(page->model()->rowCount(), 2);
        // Joins a card's lines with line breaks so that one comparison covers both their texts and
        // their order.
        const auto lines = [page](int row) {
            QStringList texts;
            for (const RecordCardLine &line : page->model()->cardAt(row).lines)
                texts << line.text;
            return texts.join(u'\n');
        };
        QCOMPARE(page->model()->cardAt(0).title, QStringLiteral("Macmiil · #5"));
        QCOMPARE(lines(0), subtitle);
        // Only the first eight characters of the batch id are shown. Checking just the end leaves
        // out the label, which differs between the languages.
        QVERIFY(lines(1).endsWith(": 3f2a9c1e"));
    }

    // A long archive of full receipts: scrolling through it builds each tile at once (the entries
    // shown are picked out once per page that arrives, not once per tile), and the last opens.
    void aLongArchiveScrollsWithoutStalling() {
        // Sixty items in each of 800 receipts make 48,000 items, enough for a needless copy of the
        // entries to show up in the time measured below.
        Json items = Json::array();
        for (int i = 0; i < 60; ++i)
            items.push_back(Json{{"id", i},
                                 {"product", {{"id", i}, {"name", "Koofiyad"}}},
                                 {"quantity", 1},
                                 {"price", "25.00"},
                                 {"notes", "Cabbir gaar ah"}});
        Json entries = Json::array();
        for (int id = 1; id <= 800; ++id) {
            Json entry = archiveEntryJson(id);
            entry["receipt"]["dalab_items"] = items;
            entries.push_back(std::move(entry));
        }
        fx->service.once("GET", archivePath, Response::json(200, archivePage(entries, 1, 1)));
        ReceiptArchiveScreen *page = open();
        QVERIFY(rested(page));
        QCOMPARE(page->shownEntries().size(), 800);
        RecordListView *view = page->shell()->view();
        QScrollBar *bar = view->verticalScrollBar();
        // The clock starts after the page has loaded, so making and reading the large answer does
        // not count, only the scrolling.
        QElapsedTimer clock;
        clock.start();
        for (int step = 0; step < 12; ++step) {
            // Each step moves on by the viewport's height and settles, so cards are really drawn
            // on the way. The bar limits the value to its range, so a step past the end does no
            // harm.
            bar->setValue(bar->value() + view->viewport()->height());
            fx->settle();
        }
        bar->setValue(bar->maximum());
        fx->settle();
        // Drawing a card copied every entry before: tens of seconds here.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        // Rows count from 0, so 799 is the last of 800. Its rectangle must meet the viewport,
        // which shows that the jump to the maximum reached the end.
        const QModelIndex last = page->model()->index(799);
        QVERIFY(view->viewport()->rect().intersects(view->visualRect(last)));
        QCOMPARE(page->model()->cardAt(799).title, QStringLiteral("Xaliimo · #800"));
    }

    // A name stored on the receipt wins; without one the preview shows the business of the
    // signed-in user.
    void anEntryOpensItsReceiptWithTheStoredBusinessName_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("business");
        QTest::newRow("stored on the receipt") << true << "Tolmada Hodan · Laanta 1";
        QTest::newRow("the user's business") << false << "Xarunta Tolmada Hodan";
    }
    void anEntryOpensItsReceiptWithTheStoredBusinessName() {
        QFETCH(bool, stored);
        QFETCH(QString, business);
        Json entry = archiveEntryJson(77);
        if (stored)
            entry["receipt"]["receipt_business_name"] = "Tolmada Hodan · Laanta 1";
        fx->service.once("GET", archivePath, Response::json(200, archivePage(Json::array({entry}), 1, 1)));
        ReceiptArchiveScreen *page = open();
        QVERIFY(rested(page));
        RecordListView *view = page->shell()->view();
        // The click goes to the viewport because visualRect() gives the card's place in viewport
        // coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(page->model()->index(0)).center());
        fx->settle();
        // If the click opened nothing, the archive page is still on top, the cast gives null and
        // the check below fails before the pointer is used.
        auto *preview = qobject_cast<ReceiptPreviewScreen *>(fx->navigator->topPage());
        QVERIFY(preview);
        QCOMPARE(preview->businessName(), business);
        QCOMPARE(preview->receipt().id, 77);
        QCOMPARE(preview->receipt().displayId(), QStringLiteral("#1077"));
    }

    void withoutASessionThePageNeverLoads() {
        ReceiptArchiveScreen *page = open(false);
        // rested() would wait out its full bound here, since without a session the page stays in
        // its loading state and sends no request.
        fx->settle(8);
        QVERIFY(page->isLoading());
        QVERIFY(visibleIn(page->shell()->loadingIndicator()));
        QVERIFY(queries().isEmpty());
    }
};

QUORVANE_TEST(TestReceiptArchiveScreen)
#include "test_receipt_archive_screen.moc"
