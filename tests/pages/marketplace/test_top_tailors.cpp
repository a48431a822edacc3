// The top tailors' page over real HTTP against the seeded demo (answers held where a test needs a
// load still running): what a card shows as a table, the empty text while nothing is held, the next
// page asked for at the end of the list only when one may be read, a failed read shown with its
// retry, and a card opening the profile.
#include "app_fixture.h"
#include "core/localization.h"
#include "data/marketplace/marketplace_provider.h"
#include "data/marketplace/tailor_profile.h"
#include "fake_service.h"
#include "pages/marketplace/tailor_profile_screen.h"
#include "pages/marketplace/vip_tailors_screen.h"
#include "seeded_service.h"
#include "test_main.h"
#include "ui/async/app_loading.h"
#include "ui/frames/business_controls.h"
#include "ui/lists/list_body.h"
#include "ui/lists/record_list_view.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

struct TopTailors {
    testing::AppFixture fx;
    QPointer<VipTailorsScreen> page;

    explicit TopTailors(QSize size = {900, 700}) : fx(size) {
        if (!fx.signIn(SeededService::customerPhone()))
            qFatal("the demo customer could not sign in");
    }
    MarketplaceProvider *market() const { return fx.registry->read<MarketplaceProvider>(); }
    bool open() {
        page = new VipTailorsScreen;
        fx.navigator->push(page);
        return fx.show();
    }
    int tailorReads() const { return fx.service.count(QStringLiteral("/market/top-tailors")); }
    void scrollToEnd() const {
        QScrollBar *bar = page->view()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
};

} // namespace

class TestTopTailors : public QObject {
    Q_OBJECT

private slots:
    void aCardShowsTheTailor_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("vip");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("branch"); // "" when none
        QTest::newRow("one customer")
            << R"({"business_name":"hiddo","customers_count":1,"average_rating":4.5})" << true << "hiddo"
            << "H"
            << "4.5"
            << "";
        QTest::newRow("customers as text")
            << R"({"business_name":"Sahra","customers_count":"3"})" << true << "Sahra"
            << "S"
            << "0.0"
            << "";
        QTest::newRow("no customers")
            << R"({"business_name":"Sahra","customers_count":0,"average_rating":"3"})" << false << "Sahra"
            << "S"
            << "3"
            << "";
        QTest::newRow("customers absent") << R"({"business_name":"Sahra"})" << false << "Sahra"
                                          << "S"
                                          << "0.0"
                                          << "";
        QTest::newRow("customers no number")
            << R"({"business_name":"Sahra","customers_count":"abc"})" << false << "Sahra"
            << "S"
            << "0.0"
            << "";
        QTest::newRow("no name") << R"({"customers_count":2})" << true << "Tailor"
                                 << "?"
                                 << "0.0"
                                 << "";
        QTest::newRow("the first branch with both coordinates")
            << R"({"business_name":"X","branches":[{"name":"A","latitude":2.1},
                  {"name":"B","latitude":2.04692,"longitude":"45.3182"}]})"
            << false << "X"
            << "X"
            << "0.0"
            << "B: 2.0469, 45.3182";
        QTest::newRow("a branch without a name")
            << R"({"business_name":"X","branches":[{"latitude":"1","longitude":2}]})" << false << "X"
            << "X"
            << "0.0"
            << "Laan: 1.0000, 2.0000";
        QTest::newRow("a coordinate that is no number")
            << R"({"business_name":"X","branches":[{"name":"K","latitude":"abc","longitude":45.3}]})" << false
            << "X"
            << "X"
            << "0.0"
            << "K: , 45.3000";
        QTest::newRow("no branch with both")
            << R"({"business_name":"X","branches":[{"name":"K","longitude":45}]})" << false << "X"
            << "X"
            << "0.0"
            << "";
    }
    void aCardShowsTheTailor() {
        QFETCH(QString, record);
        QFETCH(bool, vip);
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QFETCH(QString, rating);
        QFETCH(QString, branch);
        const VipTailorView view =
            VipTailorView::from(TopTailor::fromJson(Json::parse(record.toStdString())));
        QCOMPARE(view.vip, vip);
        QCOMPARE(view.name, name);
        QCOMPARE(view.letter, letter);
        QCOMPARE(view.rating, rating);
        QCOMPARE(view.hasBranch ? view.branchLine(view.branchName) : QString(), branch);
    }

    // Nothing held, the first load still running included: the empty text; then the total and the
    // cards, VIP ones in gold, the names as sent and "Tailor" in Somali as "Xarqaanle".
    void theEmptyTextThenTheCards() {
        TopTailors t;
        auto gate = std::make_shared<fake::AnswerGate>();
        t.fx.service.once(
            "GET", "/market/top-tailors",
            Response::json(200, Json{{"data", Json::array({Json{{"id", 1}, {"customers_count", 4}},
                                                           Json{{"id", 2}, {"business_name", "Hiddo"}}})},
                                     {"total", 12},
                                     {"next_page_url", nullptr}})
                .heldBy(gate));
        QVERIFY(t.open());
        QVERIFY(t.page->emptyLabel()->isVisible());
        QCOMPARE(t.page->emptyLabel()->text(), QStringLiteral("Weli xarqaanley lama diiwaangelin."));
        QCoro::Task<> load = t.market()->fetchMarketplaceData();
        QVERIFY(t.fx.service.waitForRequests(static_cast<int>(t.fx.service.requests().size()) + 1));
        QVERIFY(t.market()->isLoading());
        QVERIFY(t.page->emptyLabel()->isVisible());
        gate->release();
        QVERIFY(testing::run(std::move(load)).value);
        QTRY_VERIFY(!t.page->emptyLabel()->isVisible());
        QCOMPARE(t.page->totalLabel()->text(), QStringLiteral("12 Xarqaanle"));
        QCOMPARE(t.page->model()->rowCount(), 2);
        const RecordCard vip = t.page->model()->cardAt(0);
        QCOMPARE(vip.title, QStringLiteral("Xarqaanle"));
        QCOMPARE(vip.avatarText, QStringLiteral("?"));
        QVERIFY(vip.avatarRing);
        QCOMPARE(t.page->model()->badgesAt(0).size(), 1);
        const RecordCard plain = t.page->model()->cardAt(1);
        QCOMPARE(plain.title, QStringLiteral("Hiddo"));
        QVERIFY(!plain.avatarRing);
        QVERIFY(t.page->model()->badgesAt(1).isEmpty());
        QCOMPARE(plain.lines.first().text, QStringLiteral("0 Macaamiil   \u2605 0.0"));
    }

    // Scrolling to the end reads the next page once: not again while it loads, never after the last
    // page; the spinner row shows while it loads.
    void theEndOfTheListReadsTheNextPageOnce() {
        TopTailors t({700, 500});
        QVERIFY(testing::run(t.market()->fetchMarketplaceData()).value);
        QCOMPARE(t.market()->topTailors().size(), 10);
        QVERIFY(t.open());
        QTRY_VERIFY(t.page->view()->verticalScrollBar()->maximum() > 0);
        const int before = t.tailorReads();
        auto gate = std::make_shared<fake::AnswerGate>();
        t.fx.service.once(
            "GET", "/market/top-tailors",
            Response::json(200, Json{{"data", Json::array({Json{{"id", 90}, {"business_name", "Dambe"}}})},
                                     {"last_page", 2},
                                     {"next_page_url", nullptr}})
                .heldBy(gate));
        // Short of the end by more than 50 pixels: nothing.
        QScrollBar *bar = t.page->view()->verticalScrollBar();
        bar->setValue(bar->maximum() - 80);
        QCOMPARE(t.tailorReads(), before);
        t.scrollToEnd();
        QTRY_COMPARE(t.tailorReads(), before + 1);
        QCOMPARE(t.fx.service.last().query.queryItemValue("page"), QStringLiteral("2"));
        QVERIFY(t.page->moreIndicator()->isVisible());
        bar->setValue(bar->maximum() - 10);
        t.scrollToEnd();
        QCOMPARE(t.tailorReads(), before + 1);
        gate->release();
        QTRY_COMPARE(t.market()->topTailors().size(), 11);
        QVERIFY(!t.page->moreIndicator()->isVisible());
        QVERIFY(!t.market()->hasMoreTailors());
        bar->setValue(0);
        t.scrollToEnd();
        QTest::qWait(50);
        QCOMPARE(t.tailorReads(), before + 1);
    }

    // At a tall window the first page's cards leave the view unfilled: the next pages are read by
    // themselves until the view is filled or none is left; a page that fails is not asked again by
    // itself.
    void aTallWindowReadsPagesUntilTheViewIsFilled() {
        TopTailors t({900, 2400});
        QVERIFY(testing::run(t.market()->fetchMarketplaceData()).value);
        QCOMPARE(t.market()->topTailors().size(), 10);
        const int before = t.tailorReads();
        QVERIFY(t.open());
        QTRY_VERIFY(t.tailorReads() > before);
        QScrollBar *bar = t.page->view()->verticalScrollBar();
        const auto settled = [&] {
            return !t.market()->isLoadingMoreTailors() &&
                   (!t.market()->hasMoreTailors() ||
                    bar->value() < bar->maximum() - VipTailorsScreen::nextPageDistance);
        };
        QTRY_VERIFY(settled());
        QTest::qWait(20);
        QVERIFY(settled());
        QVERIFY(t.market()->topTailors().size() > 10);
        QCOMPARE(t.page->model()->rowCount(), t.market()->topTailors().size());

        TopTailors f({900, 2400});
        QVERIFY(testing::run(f.market()->fetchMarketplaceData()).value);
        f.fx.service.once("GET", "/market/top-tailors",
                          Response::json(500, Json{{"message", "Server Error"}}));
        const int asked = f.tailorReads();
        QVERIFY(f.open());
        QTRY_COMPARE(f.tailorReads(), asked + 1);
        QTRY_VERIFY(f.market()->tailorList().error().has_value());
        QTest::qWait(50);
        QCOMPARE(f.tailorReads(), asked + 1);
        QCOMPARE(f.market()->topTailors().size(), 10);
    }

    // A failed read is never shown as "nothing here": with no tailor held the failure takes the list's
    // place, over held tailors it shows above them; either way nothing is read again until its retry,
    // which reads the first page again (none held) or the next page (the last read failed).
    void aFailedReadShowsItsRetry_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("first page") << false;
        QTest::newRow("next page") << true;
    }
    void aFailedReadShowsItsRetry() {
        QFETCH(bool, held);
        TopTailors t({700, 500});
        if (held)
            QVERIFY(testing::run(t.market()->fetchMarketplaceData()).value);
        QVERIFY(t.open());
        if (held)
            QTRY_VERIFY(t.page->view()->verticalScrollBar()->maximum() > 0);
        const int before = t.tailorReads();
        t.fx.service.once("GET", "/market/top-tailors",
                          Response::json(500, Json{{"message", "Server Error"}}));
        if (held)
            t.scrollToEnd();
        else
            testing::run(t.market()->fetchMarketplaceData());
        QTRY_VERIFY(t.market()->tailorList().error().has_value());
        ListBody *list = t.page->list();
        const int shownBefore = t.page->model()->rowCount();
        QCOMPARE(shownBefore, held ? 10 : 0);
        QCOMPARE(list->shown(), held ? ListBody::Shown::rows : ListBody::Shown::failed);
        QVERIFY(!t.page->emptyLabel()->isVisible());
        const QString failure = appErrorText(t.page, MarketplaceProvider::tailorsFailedText);
        if (held) {
            QVERIFY(list->errorRow()->isVisible());
            QCOMPARE(list->errorLabel()->text(), failure);
        } else {
            QCOMPARE(list->errorState()->messageLabel()->text(), failure);
        }
        QPushButton *retry = list->shownRetryButton();
        QVERIFY(retry->isVisible());
        t.scrollToEnd();
        QTest::qWait(50);
        QCOMPARE(t.tailorReads(), before + 1);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(t.tailorReads(), before + 2);
        QCOMPARE(t.fx.service.last().query.queryItemValue("page"),
                 held ? QStringLiteral("2") : QStringLiteral("1"));
        QTRY_VERIFY(t.page->model()->rowCount() > shownBefore);
        QTRY_VERIFY(!t.market()->tailorList().error());
        QVERIFY(!list->errorRow()->isVisible());
        QCOMPARE(list->shown(), ListBody::Shown::rows);
    }

    // Without a session token the holder asks for nothing, whatever the page asks.
    void noRequestWithoutAToken() {
        TopTailors t;
        QVERIFY(testing::run(t.market()->fetchMarketplaceData()).value);
        QVERIFY(testing::run(t.fx.auth->logout()).value);
        const int before = t.tailorReads();
        QVERIFY(testing::run(t.market()->loadMoreTailors()).value);
        QCOMPARE(t.tailorReads(), before);
    }

    // A card opens the profile of its tailor.
    void aCardOpensTheProfile() {
        TopTailors t;
        QVERIFY(testing::run(t.market()->fetchMarketplaceData()).value);
        QVERIFY(t.open());
        QTRY_VERIFY(t.page->model()->rowCount() > 1);
        emit t.page->view()->openRequested(1);
        QTRY_VERIFY(qobject_cast<TailorProfileScreen *>(t.fx.navigator->topPage()));
        auto *profile = qobject_cast<TailorProfileScreen *>(t.fx.navigator->topPage());
        QCOMPARE(profile->profile()->tailor().id, t.market()->topTailors().at(1).id);
    }
};

QUORVANE_TEST(TestTopTailors)
#include "test_top_tailors.moc"
