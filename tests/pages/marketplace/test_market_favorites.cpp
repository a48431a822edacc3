// The favourites over real HTTP against the seeded demo: the hearts on the home's item cards (their
// own hit area, tooltips, disabled while signed out, quick presses all stored in order, a refused write
// told and undone), the favourites page (stored order and prices, a row's heart, the failure and its
// retry, signed out) and one machine shared by two accounts.
#include "app_fixture.h"
#include "core/localization.h"
#include "data/marketplace/marketplace_provider.h"
#include "pages/marketplace/customer_dashboard.h"
#include "pages/marketplace/customer_main_screen.h"
#include "pages/marketplace/market_favorites_screen.h"
#include "pages/marketplace/product_detail_screen.h"
#include "pages/marketplace/tailor_profile_screen.h"
#include "pages/marketplace/vip_tailors_screen.h"
#include "seeded_service.h"
#include "strict_json.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/multiline_field.h"
#include "ui/market/star_rating.h"
#include "ui/lists/floating_action_button.h"
#include "ui/market/market_favorites.h"
#include "ui/market/market_item_grid.h"
#include "ui/lists/record_list_view.h"

#include <QDir>
#include <QPlainTextEdit>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using fake::Json;
using fake::SeededService;
using testing::entryAt;
using testing::jsonOf;
using testing::jsonText;

namespace {

const QString customerKey = QStringLiteral("market_favorites_global_customer_3");

// Preferences whose next writes succeed or are refused as planned (then every write succeeds).
class PlannedWriteStore : public MemoryPreferenceStore {
public:
    QList<bool> plan;
    bool setValue(const QString &key, const QVariant &value) override {
        if (!plan.isEmpty() && !plan.takeFirst())
            return false;
        return MemoryPreferenceStore::setValue(key, value);
    }
};

struct Favourites {
    testing::AppFixture fx;
    std::shared_ptr<PlannedWriteStore> store = std::make_shared<PlannedWriteStore>();
    QPointer<CustomerMainScreen> shell;

    explicit Favourites(bool signIn = true) : fx({1280, 800}) {
        PlatformRegistry::registerFacility<PreferenceStore>(store);
        if (signIn && !fx.signIn(SeededService::customerPhone()))
            qFatal("the demo customer could not sign in");
    }
    MarketplaceProvider *market() const { return fx.registry->read<MarketplaceProvider>(); }
    bool openHome() {
        shell = new CustomerMainScreen;
        fx.navigator->push(shell);
        return fx.show() &&
               QTest::qWaitFor([this] { return !market()->isLoading() && !market()->items().isEmpty(); },
                               8000);
    }
    MarketItemGrid *grid() const { return qobject_cast<CustomerDashboard *>(shell->page(0))->grid(); }
    void pressHeart(int index) const {
        QTest::mouseClick(grid(), Qt::LeftButton, {}, grid()->cornerRect(index).center());
    }
    MarketFavoritesScreen *openPage() {
        auto *page = new MarketFavoritesScreen;
        fx.navigator->push(page);
        if (!fx.show())
            return nullptr;
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }))
            return nullptr;
        return page;
    }
    QStringList stored() const {
        QStringList ids;
        const std::optional<QString> text = store->text(customerKey);
        const Json list = text ? jsonOf(text->toUtf8()) : Json();
        for (const Json &item : list.is_array() ? list : Json::array())
            ids << MarketId::fromJson(entryAt(item, "id")).identity();
        return ids;
    }
};

QStringList shownTitles(const MarketFavoritesScreen *page) {
    QStringList titles;
    for (QWidget *row : page->rows())
        titles << row->findChild<QLabel *>(QStringLiteral("marketFavoriteTitle"))->text() + u' ' +
                      row->findChild<QLabel *>(QStringLiteral("marketFavoritePrice"))->text();
    return titles;
}

// Saves the window as a picture when QUORVANE_SHOTS names a folder.
void shoot(const testing::AppFixture &fx, const QString &name) {
    const QString folder = qEnvironmentVariable("QUORVANE_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    testing::AppFixture::settle();
    fx.window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace

class TestMarketFavorites : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppToast::dismiss(); }

    // A heart on a card toggles the item without opening it; quick presses on several cards are all
    // stored, in the order pressed; the tooltip follows the heart.
    void heartsOnTheHomeCardsAreStoredInOrder() {
        Favourites f;
        QVERIFY(f.openHome());
        MarketItemGrid *grid = f.grid();
        MarketFavoriteHearts *hearts = grid->hearts();
        QVERIFY(hearts);
        const MarketItem first = grid->model()->at(0);
        QCOMPARE(hearts->tooltip(first), MarketFavoriteHearts::addTooltip);
        QCOMPARE(grid->hit(grid->cornerRect(0).center()).second, MarketItemGrid::Part::corner);
        f.pressHeart(2);
        f.pressHeart(0);
        f.pressHeart(1);
        QVERIFY(hearts->isFavorite(first));
        QCOMPARE(hearts->tooltip(first), MarketFavoriteHearts::removeTooltip);
        QCOMPARE(f.fx.navigator->routeCount(), 1); // no item page opened
        const QStringList pressed{grid->model()->at(2).id.identity(), first.id.identity(),
                                  grid->model()->at(1).id.identity()};
        QTRY_COMPARE(f.stored(), pressed);
        f.pressHeart(0);
        QTRY_COMPARE(f.stored(), (QStringList{pressed.at(0), pressed.at(2)}));
        QVERIFY(!hearts->isFavorite(first));
        // The heart's tooltip as the grid shows it, in the language shown.
        QCOMPARE(appText(grid, hearts->tooltip(first)),
                 appTextForLanguage(QStringLiteral("so"), MarketFavoriteHearts::addTooltip));
    }

    // A refused write shows the toast and puts the heart back; the next press stores.
    void aRefusedWriteIsToldAndUndone() {
        Favourites f;
        QVERIFY(f.openHome());
        f.store->plan = {false};
        const MarketItem item = f.grid()->model()->at(3);
        f.pressHeart(3);
        QTRY_COMPARE(testing::shownToast(), MarketFavoriteHearts::saveFailedText);
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QVERIFY(!f.grid()->hearts()->isFavorite(item));
        QCOMPARE(f.stored(), QStringList());
        f.pressHeart(3);
        QTRY_COMPARE(f.stored(), QStringList{item.id.identity()});
    }

    // Signed out: every heart is disabled (a press on it opens the card) and the page is empty without
    // an error.
    void signedOutHeartsAreDisabledAndThePageIsEmpty() {
        Favourites f(false);
        auto *model = new MarketItemModel(f.fx.window.get());
        auto *grid = new MarketItemGrid({}, model, f.fx.window.get());
        model->setRows({MarketItem::fromJson(Json{{"id", 7}, {"title", "Khamiis"}, {"price", "9"}})});
        QVERIFY(f.fx.show());
        grid->resize(600, 400);
        QVERIFY(!grid->hearts()->isEnabled(model->at(0)));
        QCOMPARE(grid->hit(grid->cornerRect(0).center()).second, MarketItemGrid::Part::card);
        auto *button = new MarketFavoriteButton(model->at(0), f.fx.window.get());
        QVERIFY(!button->isEnabled());
        MarketFavoritesScreen *page = f.openPage();
        QVERIFY(page);
        QVERIFY(!page->error());
        QVERIFY(page->emptyLabel()->isVisibleTo(page));
        QVERIFY(page->rows().isEmpty());
        QVERIFY(!page->retryButton()->isVisibleTo(page));
    }

    // The page lists the stored items in stored order with their prices as stored; 7 and "7" are one
    // favourite; a row's heart takes the row off at once, and an item added again comes last; a row
    // opens the item page with the stored item.
    void thePageShowsTheStoredListAsStored() {
        Favourites f;
        f.store->setValue(customerKey,
                          jsonText(Json::array({Json{{"id", 7}, {"title", "Khamiis"}, {"price", "12.50"}},
                                                Json{{"id", "8"}, {"title", "Dirac"}, {"price", 12.5}},
                                                Json{{"id", 9}, {"title", "Macawis"}}})));
        MarketFavoritesScreen *page = f.openPage();
        QVERIFY(page);
        QCOMPARE(shownTitles(page), (QStringList{"Khamiis $12.50", "Dirac $12.5", "Macawis $0"}));
        // The row's heart.
        auto *heart = page->rows().at(0)->findChild<MarketFavoriteButton *>();
        QVERIFY(heart && heart->isEnabled() && heart->isFavorite());
        QTest::mouseClick(heart, Qt::LeftButton);
        QTRY_COMPARE(shownTitles(page), (QStringList{"Dirac $12.5", "Macawis $0"}));
        // Added again, as the text "7": the same favourite, now last.
        QVERIFY(testing::run(f.market()->toggleFavorite(MarketItem::fromJson(
                                 Json{{"id", "7"}, {"title", "Khamiis"}, {"price", "12.50"}})))
                    .value);
        QTRY_COMPARE(shownTitles(page), (QStringList{"Dirac $12.5", "Macawis $0", "Khamiis $12.50"}));
        QVERIFY(f.market()->isFavorite(MarketId::number(7)));
        QTest::mouseClick(page->rows().at(0), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ProductDetailScreen *>(f.fx.navigator->topPage()));
        QCOMPARE(qobject_cast<ProductDetailScreen *>(f.fx.navigator->topPage())->item().id,
                 MarketId::textId("8"));
    }

    // A stored value that cannot be read fails the load: the error and its retry, which loads again.
    void aFailedLoadShowsTheErrorAndItsRetry() {
        Favourites f;
        f.store->setValue(customerKey, QVariant(42));
        MarketFavoritesScreen *page = f.openPage();
        QVERIFY(page);
        QCOMPARE(page->error(), std::optional<QString>(MarketFavoriteHearts::saveFailedText));
        QVERIFY(page->retryButton()->isVisibleTo(page));
        QCOMPARE(page->errorLabel()->text(), MarketFavoriteHearts::saveFailedText);
        f.store->setValue(customerKey, QStringLiteral(R"([{"id":5,"title":"Shaati","price":"3"}])"));
        QTest::mouseClick(page->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(shownTitles(page), QStringList{"Shaati $3"});
        QVERIFY(!page->error());
        QVERIFY(!page->retryButton()->isVisibleTo(page));
    }

    // One machine, two accounts: each sees only its own favourites; the second account's hearts load
    // its own list, which empties the first account's cart.
    void twoAccountsOnOneMachineEachSeeTheirOwn() {
        Favourites f;
        QVERIFY(f.openHome());
        const MarketItem first = f.grid()->model()->at(0);
        f.pressHeart(0);
        QTRY_COMPARE(f.stored(), QStringList{first.id.identity()});
        f.market()->addToCart(f.grid()->model()->at(1));
        QCOMPARE(f.market()->cartCount(), 1);

        QVERIFY(testing::run(f.fx.auth->logout()).value);
        QVERIFY(f.fx.signIn(SeededService::ownerPhone()));
        QTRY_VERIFY(f.grid()->hearts()->account() == std::optional<QString>(QStringLiteral("owner_1")));
        QCOMPARE(f.market()->cartCount(), 0);
        QVERIFY(!f.grid()->hearts()->isFavorite(first));
        MarketFavoritesScreen *page = f.openPage();
        QVERIFY(page);
        QVERIFY(page->rows().isEmpty());
        QVERIFY(page->emptyLabel()->isVisibleTo(page));
        QVERIFY(!f.store->text(QStringLiteral("market_favorites_owner_1")));

        f.fx.navigator->pop();
        QVERIFY(testing::run(f.fx.auth->logout()).value);
        QVERIFY(f.fx.signIn(SeededService::customerPhone()));
        page = f.openPage();
        QVERIFY(page);
        QCOMPARE(page->shownItems().size(), 1);
        QCOMPARE(page->shownItems().first().id, first.id);
    }

    // The customer's round, in both languages: three hearts on the home, the favourites page with one
    // taken off, the top tailors to their second page, a profile with a second page of items, and a
    // rating of four stars with a comment that then shows among the reviews.
    void theCustomersRound_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("so") << "so";
        QTest::newRow("en") << "en";
    }
    void theCustomersRound() {
        QFETCH(QString, language);
        Favourites f;
        f.fx.theme->setLanguage(language);
        QVERIFY(f.openHome());
        for (int index : {0, 1, 2})
            f.pressHeart(index);
        QTRY_COMPARE(f.stored().size(), 3);
        shoot(f.fx, language + QStringLiteral("-01-home-hearts"));

        auto *shell = f.shell.data();
        QTest::mouseClick(shell->findChild<QAbstractButton *>(QStringLiteral("customerFavoritesButton")),
                          Qt::LeftButton);
        MarketFavoritesScreen *favourites = nullptr;
        QTRY_VERIFY((favourites = qobject_cast<MarketFavoritesScreen *>(f.fx.navigator->topPage())));
        QTRY_COMPARE(favourites->rows().size(), 3);
        shoot(f.fx, language + QStringLiteral("-02-favourites"));
        QTest::mouseClick(favourites->rows().at(1)->findChild<MarketFavoriteButton *>(), Qt::LeftButton);
        QTRY_COMPARE(favourites->rows().size(), 2);
        QTRY_COMPARE(f.stored().size(), 2);
        shoot(f.fx, language + QStringLiteral("-03-favourite-removed"));
        f.fx.navigator->pop();

        QTest::mouseClick(shell->findChild<QAbstractButton *>(QStringLiteral("customerTailorsAll")),
                          Qt::LeftButton);
        VipTailorsScreen *tailors = nullptr;
        QTRY_VERIFY((tailors = qobject_cast<VipTailorsScreen *>(f.fx.navigator->topPage())));
        QTRY_COMPARE(tailors->model()->rowCount(), 10);
        QTRY_VERIFY(tailors->view()->verticalScrollBar()->maximum() > 0);
        tailors->view()->verticalScrollBar()->setValue(tailors->view()->verticalScrollBar()->maximum());
        QTRY_COMPARE(tailors->model()->rowCount(), 20);
        shoot(f.fx, language + QStringLiteral("-04-top-tailors-page-2"));
        emit tailors->view()->openRequested(0);
        TailorProfileScreen *profile = nullptr;
        QTRY_VERIFY((profile = qobject_cast<TailorProfileScreen *>(f.fx.navigator->topPage())));
        QTRY_COMPARE(profile->reviewRows().size(), 3);
        shoot(f.fx, language + QStringLiteral("-05-profile-reviews"));
        profile->selectTab(TailorProfileScreen::itemsTab);
        QTRY_COMPARE(profile->itemModel()->rowCount(), 7);
        QTest::mouseClick(profile->lastCellButton(), Qt::LeftButton);
        QTRY_COMPARE(profile->itemModel()->rowCount(), 14);
        shoot(f.fx, language + QStringLiteral("-06-profile-items-page-2"));
        profile->selectTab(TailorProfileScreen::branchesTab);
        shoot(f.fx, language + QStringLiteral("-07-profile-branches"));

        QTest::mouseClick(profile->rateButton(), Qt::LeftButton);
        TailorRatingSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = f.fx.window->findChild<TailorRatingSheet *>()));
        sheet->stars()->setFocus();
        QTest::keyClick(sheet->stars(), Qt::Key_Left);
        QTest::keyClicks(sheet->comment()->edit(), QStringLiteral("Tolmo fiican"));
        shoot(f.fx, language + QStringLiteral("-08-rating-sheet"));
        QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
        profile->selectTab(TailorProfileScreen::reviewsTab);
        QTRY_COMPARE(profile->reviewRows().size(), 4);
        QCOMPARE(profile->reviewRows().first()->findChild<StarRating *>()->rating(), 4.0);
        QCOMPARE(profile->ratingLabel()->text(),
                 appTextForLanguage(language, QStringLiteral("{v0} ({v1} Reviews)"),
                                    {{QStringLiteral("v0"), QStringLiteral("4.5")},
                                     {QStringLiteral("v1"), QStringLiteral("4")}}));
        shoot(f.fx, language + QStringLiteral("-09-profile-rated"));
    }
};

QUORVANE_TEST(TestMarketFavorites)
#include "test_market_favorites.moc"
