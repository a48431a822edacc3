// A tailor's profile over real HTTP against the seeded demo: the header and the reviews (their stars
// and texts), the items page by page with the last row, the 404 and the general failure, the branches
// with their map links at a recording launcher, and the rating sheet's round trip (the untouched sheet
// sends 5 and an empty comment; a refusal is told and keeps the reviews).
#include "app_fixture.h"
#include "core/app_config.h"
#include "data/marketplace/marketplace_provider.h"
#include "data/marketplace/tailor_profile.h"
#include "fake_service.h"
#include "pages/marketplace/product_detail_screen.h"
#include "pages/marketplace/tailor_profile_screen.h"
#include "seeded_service.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/multiline_field.h"
#include "ui/market/star_rating.h"
#include "ui/lists/floating_action_button.h"
#include "ui/market/market_item_grid.h"
#include <platform/url_launcher.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

using fake::Json;
using fake::SeededService;

namespace {

struct Profile {
    testing::AppFixture fx;
    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
    QPointer<TailorProfileScreen> page;

    Profile() : fx({1100, 800}) {
        PlatformRegistry::registerFacility<UrlLauncher>(launcher);
        if (!fx.signIn(SeededService::customerPhone()))
            qFatal("the demo customer could not sign in");
    }
    ~Profile() {
        AppToast::dismiss();
        PlatformRegistry::unregisterFacility<UrlLauncher>();
    }
    // The demo's record of a top tailor, as the list hands it over.
    TopTailor demoTailor(qint64 id) {
        MarketplaceProvider *market = fx.registry->read<MarketplaceProvider>();
        if (market->topTailors().isEmpty())
            QCoro::waitFor(market->fetchMarketplaceData());
        while (market->hasMoreTailors())
            QCoro::waitFor(market->loadMoreTailors());
        for (const TopTailor &tailor : market->topTailors())
            if (tailor.id == MarketId::number(id))
                return tailor;
        qFatal("no such demo tailor");
    }
    bool open(TopTailor tailor) {
        page = new TailorProfileScreen(std::move(tailor));
        fx.navigator->push(page);
        return fx.show() && QTest::qWaitFor([this] {
                   return !page->profile()->isLoadingReviews() && !page->profile()->itemList().isLoading();
               });
    }
    QStringList reviewTexts() const {
        QStringList texts;
        for (QWidget *row : page->reviewRows())
            texts << row->findChild<QLabel *>(QStringLiteral("tailorReviewName"))->text() + u'|' +
                         QString::number(StarRating::filledStars(row->findChild<StarRating *>()->rating())) +
                         u'|' + row->findChild<QLabel *>(QStringLiteral("tailorReviewComment"))->text();
        return texts;
    }
};

QString mapLinkOf(const char *query) {
    return QStringLiteral("https://") + AppConfig::mapSearchHost() +
           QStringLiteral("/maps/search/?api=1&query=") + QString::fromLatin1(query);
}

} // namespace

class TestTailorProfilePage : public QObject {
    Q_OBJECT

private slots:
    void theShownRatingIsShortest_data() {
        QTest::addColumn<double>("rating");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << 0.0 << "0.0";
        QTest::newRow("whole") << 4.0 << "4.0";
        QTest::newRow("a half") << 4.5 << "4.5";
        QTest::newRow("two places") << 3.25 << "3.25";
    }
    void theShownRatingIsShortest() {
        QFETCH(double, rating);
        QFETCH(QString, shown);
        QCOMPARE(TailorProfileScreen::shownRating(rating), shown);
    }

    void theAvatarLetter_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("a name") << "hiddo"
                                << "H";
        QTest::newRow("leading blanks") << "  sahra"
                                        << "S";
        QTest::newRow("only blanks") << "   "
                                     << "?";
        QTest::newRow("none") << ""
                              << "?";
    }
    void theAvatarLetter() {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QCOMPARE(TailorProfileScreen::avatarLetter(name), letter);
    }

    // A map link needs both coordinates as non-empty texts and writes them as the record holds them.
    void theMapLinkOfABranch_data() {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("link"); // "" when none
        QTest::newRow("numbers") << R"({"latitude":2.0469,"longitude":45.3182})"
                                 << mapLinkOf("2.0469%2C45.3182");
        QTest::newRow("texts as held")
            << R"({"latitude":"2.04690","longitude":" 45.3"})" << mapLinkOf("2.04690%2C+45.3");
        QTest::newRow("an empty latitude") << R"({"latitude":"","longitude":45.3})"
                                           << "";
        QTest::newRow("no longitude") << R"({"latitude":2})"
                                      << "";
        QTest::newRow("a text that is no number")
            << R"({"latitude":"abc","longitude":"45.30"})" << mapLinkOf("abc%2C45.30");
    }
    void theMapLinkOfABranch() {
        QFETCH(QString, branch);
        QFETCH(QString, link);
        const std::optional<QString> made =
            TailorProfileScreen::mapLink(TailorBranch::fromJson(Json::parse(branch.toStdString())));
        QCOMPARE(made.value_or(QString()), link);
    }

    // The header, the reviews and the items of a demo workshop: its items come seven a page (the
    // other workshop's row and the repeats dropped), the last row offering the next until the third.
    void aWorkshopsReviewsAndItemsPageByPage() {
        Profile p;
        QVERIFY(p.open(p.demoTailor(21)));
        QCOMPARE(p.page->headerLetter()->text(), QStringLiteral("D"));
        QCOMPARE(p.page->ratingLabel()->text(), QStringLiteral("4.7 (3 faallo)"));
        QCOMPARE(p.reviewTexts(), (QStringList{"Faadumo Maxamed|5|Tolmo aad u fiican.",
                                               "Xaliimo Cali|4|Waaku mahadsantahay qiimeynta!",
                                               "Sahra Nuur|5|Waqtigii ayay ku dhammeeyeen."}));
        p.page->selectTab(TailorProfileScreen::itemsTab);
        QCOMPARE(p.page->itemModel()->rowCount(), 7);
        QVERIFY(p.page->lastCell()->isVisible());
        QCOMPARE(p.page->lastCellButton()->text(), QStringLiteral("Soo rar kuwo kale"));
        QVERIFY(!p.page->lastCellMessage()->isVisible());
        for (const MarketItem &item : p.page->itemModel()->rows())
            QCOMPARE(item.sellerBusinessId, std::optional<QString>(QStringLiteral("21")));
        QTest::mouseClick(p.page->lastCellButton(), Qt::LeftButton);
        QTRY_COMPARE(p.page->itemModel()->rowCount(), 14);
        QVERIFY(p.page->lastCell()->isVisible());
        QTest::mouseClick(p.page->lastCellButton(), Qt::LeftButton);
        QTRY_COMPARE(p.page->itemModel()->rowCount(), 18);
        QVERIFY(!p.page->lastCell()->isVisible());
        QCOMPARE(p.fx.service.count(QStringLiteral("/market/tailors/21/items")), 3);
        // A cell opens its item.
        MarketItemGrid *grid = p.page->itemGrid();
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cardRect(1).center() + QPoint(0, 20));
        QTRY_VERIFY(qobject_cast<ProductDetailScreen *>(p.fx.navigator->topPage()));
        QCOMPARE(qobject_cast<ProductDetailScreen *>(p.fx.navigator->topPage())->item().id,
                 p.page->itemModel()->at(1).id);
    }

    // The items are the profile's own cells: no heart, no seller, no cart or arrow button, the title
    // on one line and a design's price as sent; a click anywhere on a cell opens the item.
    void theItemCellsAreTheProfilesOwn() {
        Profile p;
        QVERIFY(p.open(p.demoTailor(21)));
        p.page->selectTab(TailorProfileScreen::itemsTab);
        MarketItemGrid *grid = p.page->itemGrid();
        QVERIFY(!grid->hearts());
        QCOMPARE(grid->params().titleLines, 1);
        QVERIFY(!grid->params().showSeller && !grid->params().showCartButton);
        const MarketItem design = MarketItem::fromJson(
            Json{{"id", 5}, {"title", "Nashqad"}, {"price", "0.00"}, {"is_template", true}});
        const MarketCardView view = MarketCardView::from(design, grid->params().designLook);
        QVERIFY(!view.design);
        QCOMPARE(view.priceText, QStringLiteral("$0.00"));
        QTRY_VERIFY(grid->model()->rowCount() > 0);
        for (const QRect &part : {grid->buttonRect(0), grid->cornerRect(0)})
            QCOMPARE(grid->hit(part.center()), std::make_pair(0, MarketItemGrid::Part::card));
    }

    // The workshop whose service has no items route: the 404's own text with its retry; a record
    // without an id: reviews of business 0 and the general failure; a name of blanks shows "?".
    void theItemsFailures() {
        Profile p;
        QVERIFY(p.open(p.demoTailor(45)));
        p.page->selectTab(TailorProfileScreen::itemsTab);
        QCOMPARE(p.page->itemsMessage()->text(), TailorProfile::serverOutdatedText);
        QVERIFY(p.page->itemsRetry()->isVisible());
        QCOMPARE(p.page->itemsRetry()->text(), QStringLiteral("Dib u tijaabi"));

        Profile q;
        QVERIFY(q.open(TopTailor::fromJson(Json{{"business_name", "   "}, {"average_rating", "abc"}})));
        QCOMPARE(q.page->headerLetter()->text(), QStringLiteral("?"));
        QCOMPARE(q.fx.service.count(QStringLiteral("/businesses/0/reviews")), 1);
        q.page->selectTab(TailorProfileScreen::itemsTab);
        QCOMPARE(q.page->itemsMessage()->text(), TailorProfile::loadFailedText);
        QCOMPARE(q.page->ratingLabel()->text(), QStringLiteral("0.0 (0 faallo)"));
        // The reviews of business 0 are none: the empty text.
        q.page->selectTab(TailorProfileScreen::reviewsTab);
        QCOMPARE(q.page->reviewsBody()->currentIndex(), 1);
        QCOMPARE(q.page->reviewsMessage()->text(), QStringLiteral("Weli faallo lagama bixin."));
        QVERIFY(!q.page->reviewsRetry()->isVisibleTo(q.page));
    }

    // Half a star fills the next, a reviewer without a name is "Macmiil"; no branches: the empty text.
    void reviewStarsAndNoBranches() {
        Profile p;
        QVERIFY(p.open(p.demoTailor(24)));
        QCOMPARE(p.reviewTexts(),
                 (QStringList{"Hodan Axmed|3|Shaqo wanaagsan.", "Macmiil|4|Waan ku faraxsanahay."}));
        p.page->selectTab(TailorProfileScreen::branchesTab);
        QVERIFY(p.page->mapButtons().isEmpty());
        auto *none = p.page->findChild<QLabel *>(QStringLiteral("tailorBranchesEmpty"));
        QVERIFY(none && none->isVisible());
        QCOMPARE(none->text(), QStringLiteral("Ma jiraan xarumo diiwaangashan."));
    }

    // Branches: names and addresses or their stand-ins; a map button only with both coordinates; the
    // link asked about and opened byte for byte, or the toast when it cannot open.
    void branchesAndTheirMapLinks() {
        Profile p;
        QVERIFY(p.open(p.demoTailor(33)));
        p.page->selectTab(TailorProfileScreen::branchesTab);
        QStringList shown;
        for (QLabel *name : p.page->findChildren<QLabel *>(QStringLiteral("tailorBranchName")))
            shown << name->text();
        QCOMPARE(shown, (QStringList{"Laanta KM4", "Laanta Suuqa", "Laan"}));
        QCOMPARE(p.page->findChildren<QLabel *>(QStringLiteral("tailorBranchAddress")).last()->text(),
                 QStringLiteral("Cinwaan laguma darin"));
        QCOMPARE(p.page->mapButtons().size(), 1);
        QToolButton *map = p.page->mapButtons().first();
        QCOMPARE(map->toolTip(), QStringLiteral("Fur Khariidada (GPS)"));
        QTest::mouseClick(map, Qt::LeftButton);
        QCOMPARE(p.launcher->asked.size(), 1);
        QCOMPARE(p.launcher->asked.first().toEncoded(), mapLinkOf("abc%2C45.30").toUtf8());
        QCOMPARE(p.launcher->launched, p.launcher->asked);
        p.launcher->canOpen = false;
        QTest::mouseClick(map, Qt::LeftButton);
        QCOMPARE(p.launcher->launched.size(), 1);
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Khariidada lama furi karo"));
        // Asked, said yes, and then taken by no application: the same toast.
        AppToast::dismiss();
        p.launcher->canOpen = true;
        p.launcher->opens = false;
        map->click();
        QCOMPARE(p.launcher->launched.size(), 2);
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Khariidada lama furi karo"));

        Profile q;
        QVERIFY(q.open(q.demoTailor(21)));
        q.page->selectTab(TailorProfileScreen::branchesTab);
        QCOMPARE(q.page->mapButtons().size(), 2);
        QTest::mouseClick(q.page->mapButtons().at(0), Qt::LeftButton);
        QCOMPARE(q.launcher->launched.first().toEncoded(), mapLinkOf("2.0469%2C45.3182").toUtf8());
    }

    // The review count in English follows the number (1 review, 3 reviews); Somali has one form.
    void theReviewCountInEnglish_data() {
        QTest::addColumn<qint64>("tailor");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("somali");
        QTest::newRow("one review") << qint64(22) << "3.0 (1 review)" << "3.0 (1 faallo)";
        QTest::newRow("three reviews") << qint64(21) << "4.7 (3 reviews)" << "4.7 (3 faallo)";
    }
    void theReviewCountInEnglish() {
        QFETCH(qint64, tailor);
        QFETCH(QString, english);
        QFETCH(QString, somali);
        Profile p;
        QVERIFY(p.open(p.demoTailor(tailor)));
        QCOMPARE(p.page->ratingLabel()->text(), somali);
        p.fx.theme->setLanguage(QStringLiteral("en"));
        p.fx.settle();
        QCOMPARE(p.page->ratingLabel()->text(), english);
    }

    // The untouched sheet sends 5 stars and an empty comment, closes first, thanks and shows the new
    // review with the new figures; a second rating is refused: the error toast, the reviews kept.
    void ratingTheWorkshop() {
        Profile p;
        QVERIFY(p.open(p.demoTailor(22)));
        QCOMPARE(p.page->ratingLabel()->text(), QStringLiteral("3.0 (1 faallo)"));
        QTest::mouseClick(p.page->rateButton(), Qt::LeftButton);
        TailorRatingSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = p.fx.window->findChild<TailorRatingSheet *>()));
        QCOMPARE(sheet->stars()->rating(), 5.0);
        const int before = static_cast<int>(p.fx.service.requests().size());
        QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(!p.fx.window->findChild<TailorRatingSheet *>());
        QVERIFY(p.fx.service.waitForRequests(before + 1));
        const fake::Request post = p.fx.service.requests().at(before);
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.path, QStringLiteral("/businesses/22/reviews"));
        QCOMPARE(post.body, QByteArray(R"({"rating":5,"comment":""})"));
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Waad ku mahadsantahay qiimeyntaada!"));
        QTRY_COMPARE(p.page->ratingLabel()->text(), QStringLiteral("4.0 (2 faallo)"));
        QCOMPARE(p.reviewTexts().first(), QStringLiteral("Faadumo Maxamed|5|"));

        QTest::mouseClick(p.page->rateButton(), Qt::LeftButton);
        QTRY_VERIFY((sheet = p.fx.window->findChild<TailorRatingSheet *>()));
        sheet->stars()->setFocus();
        QTest::keyClick(sheet->stars(), Qt::Key_Left);
        QTest::keyClicks(sheet->comment()->edit(), QStringLiteral("Mar kale"));
        const int again = static_cast<int>(p.fx.service.requests().size());
        QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
        QVERIFY(p.fx.service.waitForRequests(again + 1));
        QVERIFY(p.fx.service.requests().at(again).json() == Json({{"rating", 4}, {"comment", "Mar kale"}}));
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Cilad ayaa dhacday."));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QCOMPARE(p.reviewTexts().size(), 2);
        QCOMPARE(p.page->ratingLabel()->text(), QStringLiteral("4.0 (2 faallo)"));
    }
};

QUORVANE_TEST(TestTailorProfilePage)
#include "test_tailor_profile_page.moc"
