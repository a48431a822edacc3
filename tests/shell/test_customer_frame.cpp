// The frame exactly as the program builds it (its own registry, pages and router, nothing injected):
// the demo marketplace customer signs in through the sign-in page and lands on the customer shell's
// market home, which loads the market; then orders through WhatsApp as a customer would, in both
// languages, with the links checked at a recording launcher.
#include "core/app_lifecycle.h"
#include "core/registry.h"
#include "data/marketplace/marketplace_provider.h"
#include "data/settings/theme_provider.h"
#include "pages/account/login_screen.h"
#include "pages/marketplace/cart_bottom_sheet.h"
#include "pages/marketplace/choose_tailor_sheet.h"
#include "pages/marketplace/customer_dashboard.h"
#include "pages/marketplace/customer_main_screen.h"
#include "pages/marketplace/customer_settings_screen.h"
#include "pages/marketplace/product_detail_screen.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "shell/my_app.h"
#include "shell/notification_landing.h"
#include "shell/splash_screen.h"
#include "shell/wrapper.h"
#include "test_main.h"
#include "ui/inputs/phone_input.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/market/market_item_grid.h"
#include "ui/navigation/navigator.h"

#include <platform/platform_registry.h>
#include <platform/position_source.h>
#include <platform/preferences.h>
#include <platform/url_launcher.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using fake::SeededService;

namespace {
// Pages covered by others can remain in the widget tree, so the type alone is not enough and the
// first visible one is taken. Null means none is on screen yet, which is what the callers poll on.
template <typename Page>
Page *visibleCustomerPage(QWidget *frame) {
    for (Page *page : frame->findChildren<Page *>())
        if (page->isVisible())
            return page;
    return nullptr;
}

// A customer (the demo's unless told) signs in through the sign-in page of `app`; the market home once
// it shows items.
CustomerDashboard *signInToTheMarket(MyApp *app, const QString &user = SeededService::customerPhone()) {
    // Each stage is waited for up to 8 seconds, and a null is returned as soon as one does not
    // arrive. Callers therefore have to check the result before using it. The login pointer is
    // assigned inside the polled condition, so it is set once the wait succeeds.
    LoginScreen *login = nullptr;
    if (!QTest::qWaitFor([&] { return (login = visibleCustomerPage<LoginScreen>(app)) != nullptr; }, 8000))
        return nullptr;
    QLineEdit *phone = login->phoneInput()->numberEdit();
    phone->setFocus();
    // Emptied first, so that what is typed is the whole number even when the page already holds
    // one. The country code takes the first three characters: 252610000031 is typed as 610000031.
    phone->clear();
    // The number after the country code the field shows.
    QTest::keyClicks(phone, user.mid(3));
    QLineEdit *password = login->passwordField()->lineEdit();
    password->setFocus();
    password->clear();
    QTest::keyClicks(password, QString::fromLatin1(SeededService::demoPassword));
    QTest::mouseClick(login->signInButton(), Qt::LeftButton);
    CustomerMainScreen *shell = nullptr;
    if (!QTest::qWaitFor([&] { return (shell = visibleCustomerPage<CustomerMainScreen>(app)) != nullptr; },
                         8000))
        return nullptr;
    // The market home is the shell's first page. Waiting for rows in its model lets callers index
    // items at once; a shell without items counts as a failed sign-in.
    auto *home = qobject_cast<CustomerDashboard *>(shell->page(0));
    if (!home || !QTest::qWaitFor([&] { return home->itemModel()->rowCount() > 0; }, 8000))
        return nullptr;
    return home;
}

// The program's frame for the demo: the fake's demo, the system's look fixed, onboarding seen; the
// preferences in memory unless a store is given.
struct DemoFrame {
    // The service lives in the fixture, so the fixture is declared before the demo built on it and
    // outlives both the demo and the frame.
    testing::SessionFixture fixture;
    SeededService demo{fixture.service};
    // Taken as the member is initialised, before the constructor's body builds the frame, so it
    // holds the palette as it was before the theme could change it.
    const QPalette palette = QApplication::palette();
    std::unique_ptr<MyApp> app;

    // Everything the frame may look up is in place before MyApp is constructed. A given store is
    // registered before the first write, so the onboarding mark lands in the store the frame will
    // use.
    explicit DemoFrame(std::shared_ptr<PreferenceStore> prefs = nullptr) {
        PlatformRegistry::registerFacility<SystemAppearance>(std::make_shared<FixedSystemAppearance>(false));
        if (prefs)
            PlatformRegistry::registerFacility<PreferenceStore>(prefs);
        // With this mark set, the frame goes on to the sign-in page, where signInToTheMarket waits
        // for it.
        preferenceStore()->setValue(QStringLiteral("hasSeenOnboarding"), true);
        AppLifecycle::instance()->setForeground(true);
        app = std::make_unique<MyApp>();
        app->resize(1280, 720);
        app->show();
    }
    // The palette and the style sheet belong to the application object and outlive the frame. They
    // are put back after the frame is gone, so that it cannot set them again, and the next test
    // starts with the same look.
    ~DemoFrame() {
        app.reset();
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }
};
} // namespace

// Each test builds a DemoFrame and goes through signInToTheMarket, so the splash, the sign-in page
// and the landing are passed on the way every time. The frame needs no injected page; the tests
// reach what they need by finding the visible page of a type, or through the registry and
// navigator of the home.
class TestCustomerFrame : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and cleanup after it, even after a failure, so
    // the short splash pause does not outlast a test.
    void init() { SplashScreen::setStartPauseForTesting(50ms); }
    void cleanup() { SplashScreen::setStartPauseForTesting(2000ms); }

    void theDemoCustomerSignsInAndLandsOnTheMarketHome() {
        DemoFrame frame;
        CustomerDashboard *home = signInToTheMarket(frame.app.get());
        QVERIFY(home);
        auto *shell = visibleCustomerPage<CustomerMainScreen>(frame.app.get());
        QVERIFY(shell);
        // The shell is not expected to be the landing's direct child, so all its ancestors are
        // walked. One NotificationLanding among them shows that the home was reached through the
        // signed-in route.
        bool landed = false;
        for (QWidget *above = shell->parentWidget(); above; above = above->parentWidget())
            landed = landed || qobject_cast<NotificationLanding *>(above) != nullptr;
        QVERIFY(landed);
        QVERIFY(home->isVisible());
        QCOMPARE(shell->page(0), home);
        QCOMPARE(shell->selectedIndex(), 0);
        QVERIFY(home->grid()->isVisible());
    }

    // Each customer's sign-out from the profile drops the session and lands on the sign-in page; the
    // preferences stay: the favourites of two customers on one machine, in the preference file, outlive
    // both sign-outs and are theirs again at the next sign-in.
    void favouritesOfTwoCustomersOutliveTheirSignOuts() {
        // Declared before the frame, so the folder is removed only after the frame that writes to
        // the file in it has been destroyed.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("preferences.ini"));
        DemoFrame frame(std::make_shared<SettingsPreferenceStore>(path));
        // A preference unrelated to either account, written to be found again at the end: a
        // sign-out that cleared the whole store would lose it.
        preferenceStore()->setValue(QStringLiteral("app_language"), QStringLiteral("so"));
        const QString second = QStringLiteral("252610000031");
        // The demo's users are keyed by phone number. The id 31 has to match the account number
        // passed further down, because the key of the stored favourites is built from it.
        frame.demo.state().users.insert(second, fake::Json{{"id", 31},
                                                           {"role", "global_customer"},
                                                           {"status", "active"},
                                                           {"full_name", "Ayaan Cali"},
                                                           {"username", second.toStdString()},
                                                           {"phone", second.toStdString()}});
        // Reads through a store of its own on the same path, not through the frame's. The key
        // carries the account, so account 31 is looked up as market_favorites_global_customer_31.
        // An account without the key gives an empty list.
        const auto storedIds = [&path](int account) {
            const std::optional<QString> text = SettingsPreferenceStore(path).text(
                QStringLiteral("market_favorites_global_customer_%1").arg(account));
            QStringList ids;
            if (!text)
                return ids;
            // The ids are taken as JSON text, so the number 101 becomes "101", the form compared
            // with the item's key.
            for (const fake::Json &item : fake::Json::parse(text->toStdString()))
                ids << QString::fromStdString(item.value("id", fake::Json()).dump());
            return ids;
        };
        // Returns the id of the favoured item or, when a stage fails, a sentence saying which. The
        // QVERIFY macros cannot be used in a lambda that returns a value; instead the sentence
        // turns up in the failing comparison at the call.
        const auto favourFirstItemThenSignOut = [&](const QString &user, int account) -> QString {
            CustomerDashboard *home = signInToTheMarket(frame.app.get(), user);
            if (!home)
                return QStringLiteral("no market home");
            MarketplaceProvider *market = Registry::of(home)->read<MarketplaceProvider>();
            // Account 3 takes the first item and the other account the second. With the same item
            // in both lists, a mix-up between the accounts would go unnoticed.
            const MarketItem item = home->itemModel()->at(account == 3 ? 0 : 1);
            market->toggleFavorite(item);
            // The sign-out must wait until the favourite can be read back, otherwise a missing
            // entry could mean that it was never saved instead of lost by the sign-out.
            if (!QTest::qWaitFor([&] { return storedIds(account).contains(item.id.key()); }))
                return QStringLiteral("the favourite was not stored");
            auto *shell = visibleCustomerPage<CustomerMainScreen>(frame.app.get());
            shell->findChild<QAbstractButton *>(QStringLiteral("customerProfileButton"))->click();
            CustomerSettingsScreen *profile = nullptr;
            if (!QTest::qWaitFor(
                    [&] { return (profile = visibleCustomerPage<CustomerSettingsScreen>(frame.app.get())); }))
                return QStringLiteral("no profile page");
            // The sign-out is made through the profile page's own button and is over when the
            // sign-in page is visible, which is also where the next call of signInToTheMarket
            // starts.
            profile->findChild<QPushButton *>(QStringLiteral("customerLogoutButton"))->click();
            if (!QTest::qWaitFor([&] { return visibleCustomerPage<LoginScreen>(frame.app.get()) != nullptr; },
                                 8000))
                return QStringLiteral("no sign-in page after the sign-out");
            return item.id.key();
        };

        const QString firstFavourite = favourFirstItemThenSignOut(SeededService::customerPhone(), 3);
        QCOMPARE(storedIds(3), QStringList{firstFavourite});
        const QString secondFavourite = favourFirstItemThenSignOut(second, 31);
        QCOMPARE(storedIds(31), QStringList{secondFavourite});
        // If the two were equal, the comparisons that follow could not tell one customer's list
        // from the other's.
        QVERIFY(firstFavourite != secondFavourite);
        // Both lists and the other preferences are in the file after both sign-outs.
        QCOMPARE(storedIds(3), QStringList{firstFavourite});
        QCOMPARE(SettingsPreferenceStore(path).text(QStringLiteral("app_language")), QStringLiteral("so"));

        // The first customer comes back after someone else has used the same frame. The provider
        // must hold exactly the one item favoured before, loaded for this account and not left
        // over from the last one.
        CustomerDashboard *home = signInToTheMarket(frame.app.get());
        QVERIFY(home);
        MarketplaceProvider *market = Registry::of(home)->read<MarketplaceProvider>();
        QTRY_COMPARE(market->favorites().size(), 1);
        QCOMPARE(market->favorites().first().id.key(), firstFavourite);
    }

    // The walkthrough: a priced item added twice from its page, the cart's quantities changed and the
    // shop's lines sent, a design's price asked of the nearest branch with the measurements; in Somali
    // and then in English. Nothing is sent to the service and the cart keeps its lines.
    void theDemoCustomerOrdersThroughWhatsApp() {
        // The test keeps its own shared pointers beside the registered ones, so it can read the
        // recorded links and set the position while the program uses the same objects.
        auto launcher = std::make_shared<RecordingUrlLauncher>();
        auto position = std::make_shared<ScriptedPositionSource>();
        position->lastKnown = Position{2.0400, 45.3200};
        PlatformRegistry::registerFacility<UrlLauncher>(launcher);
        PlatformRegistry::registerFacility<PositionSource>(position);
        // A failing QVERIFY returns from the test at once, so the facilities are unregistered by a
        // destructor, which runs on every way out. The object is created before the frame and thus
        // destroyed after it: the frame keeps both facilities for its whole life.
        struct Unregister {
            ~Unregister() {
                PlatformRegistry::unregisterFacility<UrlLauncher>();
                PlatformRegistry::unregisterFacility<PositionSource>();
            }
        } unregister;
        DemoFrame frame;
        CustomerDashboard *home = signInToTheMarket(frame.app.get());
        QVERIFY(home);
        // Marks the end of the requests made by signing in and loading the market; the check at
        // the end starts from this index.
        const qsizetype before = frame.fixture.service.requests().size();
        Navigator *navigator = Navigator::of(home);
        QVERIFY(navigator);
        MarketplaceProvider *market = Registry::of(home)->read<MarketplaceProvider>();
        ThemeProvider *theme = Registry::of(home)->read<ThemeProvider>();
        // Items are found by their id, so the walkthrough does not depend on the order the market
        // lists them in. A missing id gives -1, which openItem turns into a null page.
        const auto indexOf = [home](qint64 id) {
            for (int i = 0; i < home->itemModel()->rowCount(); ++i)
                if (home->itemModel()->at(i).id == MarketId::number(id))
                    return i;
            return -1;
        };
        const auto openItem = [&](qint64 id) -> ProductDetailScreen * {
            const int index = indexOf(id);
            if (index < 0)
                return nullptr;
            // The grid's signal is emitted directly, which opens the item as a tap would without
            // its tile having to be scrolled into view.
            emit home->grid()->openRequested(index);
            ProductDetailScreen *page = nullptr;
            if (!QTest::qWaitFor(
                    [&] { return (page = visibleCustomerPage<ProductDetailScreen>(frame.app.get())); }))
                return nullptr;
            return page;
        };
        // Asks the navigator anew on each call, so it can stand inside a polled condition while
        // routes come and go.
        const auto top = [navigator] { return navigator->topRoute().page.data(); };
        // With QUORVANE_SHOTS set, the walkthrough's steps are saved there to be looked at.
        const QString shots = qEnvironmentVariable("QUORVANE_SHOTS");
        // Does nothing unless the variable is set, so an ordinary run neither waits nor writes.
        // The first round's first picture is so-1-item-added-twice.png, and the second round's
        // begins with en.
        const auto shoot = [&](int round, const char *step) {
            if (shots.isEmpty())
                return;
            QDir().mkpath(shots);
            QTest::qWait(150); // the pictures and the sheet's layout
            frame.app->grab().save(QStringLiteral("%1/%2-%3.png")
                                       .arg(shots, round == 0 ? QStringLiteral("so") : QStringLiteral("en"),
                                            QString::fromLatin1(step)));
        };
        // The arguments arrive already percent-encoded. The share link is a parameter inside the
        // message, so its own escapes are encoded a second time: a slash in the image path is %2F
        // in the link and %252F here, and a space in the title becomes %2520. The measurement
        // lines do not change with the language.
        const auto designLink = [](const QByteArray &intro, const QByteArray &branch, const QByteArray &mine,
                                   const QByteArray &footer) {
            return "https://wa.me/252615000001?text=" + intro +
                   "%0ALink%3A%20https%3A%2F%2Fquorvane.app%2Fshare%3Fimg%3D%252Fstorage%252Fmarket%"
                   "252Fitem-106.png"
                   "%26title%3DNashqad%2520arooseed%25206%0A%0A" +
                   branch + "%0A%0A" + mine +
                   "%3A%0A-%20Qoorta%3A%2015%0A-%20Laabta%3A%2038%0A-%20Dhererka%3A%2028.5"
                   "%0A%0A" +
                   footer;
        };
        // One link for each round, Somali first. Spaces are written as plus signs here, unlike the
        // %20 of the design links. The amounts follow from the cart: two pieces at 25.00 make the
        // total of 50.00.
        const QList<QByteArray> shopLinks{
            "https://wa.me/252612345678?text=Fadlan+waxaan+rabaa+inaan+dalbado+dharkan%3A%0A%0A"
            "-+Khamiis+cad+1+%28x2%29+-+%2425.00%0A%0AWadarta+Guud%3A+%2450.00%0A%0A"
            "Kani+waa+dalab+ka+yimid+QuorvaMarkets.",
            "https://wa.me/252612345678?text=I+would+like+to+order+these+clothes%3A%0A%0A"
            "-+Khamiis+cad+1+%28x2%29+-+%2425.00%0A%0AGrand+total%3A+%2450.00%0A%0A"
            "This+order+came+from+QuorvaMarkets."};
        const QList<QByteArray> designLinks{
            designLink("Qiimaha%20tolidda%20nashqaddan%20ii%20sheeg.%0AMagaca%3A%20Nashqad%20arooseed%206",
                       "Waxaan%20imaanayaa%20laanta%3A%20Laanta%20Hodan", "Halkan%20waa%20cabbirkayga",
                       "Kani%20waa%20dalab%20ka%20yimid%20QuorvaMarkets."),
            designLink("Please%20quote%20the%20tailoring%20price%20for%20this%20design.%0AName%3A%20Nashqad"
                       "%20arooseed%206",
                       "I%20will%20visit%20the%20branch%3A%20Laanta%20Hodan",
                       "Here%20are%20my%20measurements", "This%20order%20came%20from%20QuorvaMarkets.")};

        // Round 0 runs in Somali and round 1 in English, since the language is changed at the end
        // of the loop. The frame and the session stay the same, so the second round also shows
        // that the open home follows the change.
        for (int round = 0; round < 2; ++round) {
            // A priced item, added twice from its page (in the second round the cart is emptied first).
            for (const CartItem &line : market->cart())
                market->updateQuantity(line.item.id, 0);
            ProductDetailScreen *item = openItem(101);
            QVERIFY(item);
            QVERIFY(!item->isDesign());
            // The second click must raise the quantity of the existing line instead of adding
            // another: one line with a quantity of 2.
            QTest::mouseClick(item->actionButton(), Qt::LeftButton);
            QTest::mouseClick(item->actionButton(), Qt::LeftButton);
            QCOMPARE(market->cart().size(), 1);
            QCOMPARE(market->cart().first().quantity, 2);
            shoot(round, "1-item-added-twice");
            navigator->pop();
            QTRY_VERIFY(home->isVisible());

            // The cart: one more, one less, then the shop's lines sent.
            QTest::mouseClick(home->cartButton(), Qt::LeftButton);
            CartBottomSheet *cart = nullptr;
            QTRY_VERIFY((cart = qobject_cast<CartBottomSheet *>(top())));
            // The count goes from 2 to 3 and back to 2, the quantity the expected link names. The
            // rows are looked up again for the second click instead of being kept, as a change of
            // quantity may rebuild them.
            QTest::mouseClick(
                cart->lineRows().first()->findChild<QAbstractButton *>(QStringLiteral("cartLinePlus")),
                Qt::LeftButton);
            QTRY_COMPARE(market->cartCount(), 3);
            QTest::mouseClick(
                cart->lineRows().first()->findChild<QAbstractButton *>(QStringLiteral("cartLineMinus")),
                Qt::LeftButton);
            QTRY_COMPARE(market->cartCount(), 2);
            shoot(round, "2-cart");
            QTest::mouseClick(cart->checkoutButton(), Qt::LeftButton);
            // Each round launches two links, the cart's and then the design's, so the totals
            // expected here are 1 and 3, and after the design 2 and 4.
            QTRY_COMPARE(launcher->launched.size(), 2 * round + 1);
            // The encoded bytes are compared, because a displayable form of a URL may decode some
            // escapes and hide a difference.
            QCOMPARE(launcher->launched.last().toEncoded(), shopLinks.at(round));
            // Sending the order neither closes the sheet nor empties the cart, so the test closes
            // the sheet itself. In the next round the cart still holds these lines and is emptied
            // first.
            QCOMPARE(top(), cart);
            QCOMPARE(market->cartCount(), 2);
            navigator->pop();

            // A design: its price asked of the nearest branch, the measurements attached.
            ProductDetailScreen *design = openItem(106);
            QVERIFY(design);
            QVERIFY(design->isDesign());
            shoot(round, "3-design");
            QTest::mouseClick(design->actionButton(), Qt::LeftButton);
            ChooseTailorBottomSheet *sheet = nullptr;
            // The sheet loads the branches and the customer's measurements separately, and both
            // must be done: before that the first entry and the measurement box are not settled.
            // The pointer is assigned inside the condition and is thus looked up again at each
            // poll.
            QTRY_VERIFY_WITH_TIMEOUT((sheet = qobject_cast<ChooseTailorBottomSheet *>(top())) &&
                                         !sheet->isLoading() && !sheet->isLoadingMeasurement(),
                                     8000);
            QVERIFY(sheet->measurementBox()->isVisible() && sheet->measurementBox()->isChecked());
            // The scripted position decides which branch is nearest, and the nearest one comes
            // first. The expected design link names this same branch.
            QCOMPARE(sheet->entries().first().branch->name, QStringLiteral("Laanta Hodan"));
            shoot(round, "4-choose-tailor");
            QTest::mouseClick(sheet->chooseButtons().first(), Qt::LeftButton);
            QTRY_COMPARE(launcher->launched.size(), 2 * round + 2);
            QCOMPARE(launcher->launched.last().toEncoded(), designLinks.at(round));
            // Choosing a branch closes this sheet by itself, unlike the cart's, which leaves the
            // design page on top for the pop below.
            QTRY_COMPARE(top(), design);
            navigator->pop();
            QCOMPARE(market->cartCount(), 2);
            // Takes effect for the second round; after that round the language is already English
            // and the call changes nothing.
            theme->setLanguage(QStringLiteral("en"));
        }
        // Every request since the home showed its items was a read (the device's registration for
        // notifications, which follows the sign-in on its own, aside).
        const QList<fake::Request> &requests = frame.fixture.service.requests();
        // Starting at the index taken after the sign-in leaves out the login, which is not a read.
        // A failure names the method and the path of the request at fault.
        for (qsizetype i = before; i < requests.size(); ++i)
            QVERIFY2(requests.at(i).method == "GET" ||
                         requests.at(i).path == QStringLiteral("/notification-device"),
                     qPrintable(requests.at(i).method + u' ' + requests.at(i).path));
    }
};

QUORVANE_TEST(TestCustomerFrame)
#include "test_customer_frame.moc"
