// The notification machinery in the frame exactly as the program builds it: the bindings around the
// root navigator, the device registration following the session, the language, the network and the
// foreground, and a tapped notification opening its page on the root navigator.
#include "app_fixture.h"
#include "core/app_lifecycle.h"
#include "core/preference_keys.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/notifications/notification_device_sync.h"
#include "data/notifications/notification_router.h"
#include "data/settings/theme_provider.h"
#include "home_support.h"
#include "pages/home/home_screen.h"
#include "pages/marketplace/product_detail_screen.h"
#include "shell/access_gates.h"
#include "shell/my_app.h"
#include "shell/notification_bindings.h"
#include "shell/notification_landing.h"
#include "test_main.h"

#include <platform/connectivity.h>

#include <QApplication>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// MyApp against the seeded demo, with the network's reports in the test's hands.
struct ProgramFrame {
    testing::SessionFixture fixture;
    SeededService demo{fixture.service};
    std::shared_ptr<ManualConnectivity> network = std::make_shared<ManualConnectivity>();
    QPalette palette = QApplication::palette();
    std::unique_ptr<MyApp> app;
    AuthProvider *auth = nullptr;

    ProgramFrame() {
        PlatformRegistry::registerFacility<SystemAppearance>(std::make_shared<FixedSystemAppearance>(false));
        PlatformRegistry::registerFacility<Connectivity>(network);
        fixture.prefs->setValue(prefkeys::seenOnboarding, true);
        AppLifecycle::instance()->setForeground(true);
        app = std::make_unique<MyApp>();
        app->resize(1280, 720);
        app->show();
        auth = app->registry().read<AuthProvider>();
    }
    ~ProgramFrame() {
        app.reset();
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }

    QList<fake::Request> puts() const {
        return fixture.service.requestsTo(QStringLiteral("/notification-device"));
    }
    Json lastPut() const { return puts().last().json(); }
    NotificationPreferencesBinding *preferences() const {
        return app->findChild<NotificationPreferencesBinding *>();
    }
    // Signs in through the session holder and waits for the signed-in page to be on screen.
    bool signIn(const QString &phone) {
        QCoro::waitFor(auth->login(phone, QString::fromLatin1(SeededService::demoPassword)));
        return QTest::qWaitFor([this] { return appNotificationRouter().isReady(); }, 8000);
    }
    // Waits until `count` registrations have arrived and the last one is acknowledged.
    bool registered(int count) {
        return QTest::qWaitFor(
                   [&] {
                       NotificationDeviceSync *sync = preferences()->sync();
                       return puts().size() >= count && !sync->isRunning() && sync->isAcknowledged();
                   },
                   8000) &&
               puts().size() == count;
    }
};

} // namespace

class TestNotificationBindings : public QObject {
    Q_OBJECT

private slots:
    void theBindingsLieAroundTheRootNavigatorInTheirOrder() {
        ProgramFrame frame;
        // From the root navigator outwards: account gate, preferences binding, navigation binding,
        // application gate.
        QWidget *widget = frame.app->rootNavigator()->parentWidget();
        QVERIFY(qobject_cast<AccountAccessGate *>(widget));
        widget = widget->parentWidget();
        QVERIFY(qobject_cast<NotificationPreferencesBinding *>(widget));
        widget = widget->parentWidget();
        QVERIFY(qobject_cast<NotificationNavigationBinding *>(widget));
        widget = widget->parentWidget();
        QVERIFY(qobject_cast<AppAccessGate *>(widget));
    }

    void theDeviceIsRegisteredForTheSessionAndItsLanguage() {
        ProgramFrame frame;
        QTRY_VERIFY(frame.preferences() && frame.preferences()->isInitialised());
        frame.fixture.service.waitForRequests(1, 500);
        QCOMPARE(frame.puts().size(), 0); // signed out: nothing is sent

        QVERIFY(frame.signIn(SeededService::ownerPhone()));
        QVERIFY(frame.registered(1));
        const fake::Request first = frame.puts().first();
        QCOMPARE(first.header("Authorization"), "Bearer " + frame.auth->token()->toUtf8());
        const Json body = first.json();
        QCOMPARE(QString::fromStdString(body["device_id"].get<std::string>()),
                 frame.fixture.prefs->text(prefkeys::notificationDeviceId).value_or(QString()));
        QCOMPARE(body["revision"].get<int>(), 1);
        QCOMPARE(body["language"].get<std::string>(), std::string("so"));
        QCOMPARE(body["platform"].get<std::string>(), std::string("windows"));
        QVERIFY(!body.contains("fcm_token"));

        // The language follows the settings.
        frame.app->registry().read<ThemeProvider>()->setLanguage(QStringLiteral("en"));
        QVERIFY(frame.registered(2));
        QCOMPARE(frame.lastPut()["language"].get<std::string>(), std::string("en"));
        QCOMPARE(frame.lastPut()["revision"].get<int>(), 2);

        // A real connection coming back sends again; losing the connection does not.
        frame.network->report(false);
        frame.fixture.service.waitForRequests(3, 300);
        QCOMPARE(frame.puts().size(), 2);
        frame.network->report(true);
        QVERIFY(frame.registered(3));
        QCOMPARE(frame.lastPut()["revision"].get<int>(), 3);

        // So does a return to the foreground.
        AppLifecycle::instance()->setForeground(false);
        AppLifecycle::instance()->setForeground(true);
        QVERIFY(frame.registered(4));

        // Signed out, nothing more is sent; the device id stays for the next sign-in.
        const std::optional<QString> deviceId = frame.fixture.prefs->text(prefkeys::notificationDeviceId);
        QCoro::waitFor(frame.auth->logout());
        QTRY_VERIFY(!frame.preferences()->sync()->isSignedIn());
        frame.network->report(true);
        AppLifecycle::instance()->setForeground(false);
        AppLifecycle::instance()->setForeground(true);
        frame.fixture.service.waitForRequests(frame.fixture.service.requests().size() + 1, 300);
        QCOMPARE(frame.puts().size(), 4);
        QCOMPARE(frame.fixture.prefs->text(prefkeys::notificationDeviceId), deviceId);
        QCOMPARE(frame.fixture.prefs->integer(prefkeys::notificationDeviceRevision),
                 std::optional<qint64>(4));
    }

    void theRouterFollowsTheAuthenticatedSession() {
        ProgramFrame frame;
        QVERIFY(frame.signIn(SeededService::ownerPhone()));
        QCOMPARE(appNotificationRouter().userId(), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(appNotificationRouter().role(), std::optional<QString>(QStringLiteral("owner")));
        QCOMPARE(appNotificationRouter().accessToken(), frame.auth->token());
        QVERIFY(!appNotificationRouter().isBlocked());

        // An account that must see an access page: a session for the registration, none for the router.
        QCoro::waitFor(frame.auth->logout());
        QTRY_COMPARE(appNotificationRouter().userId(), std::nullopt);
        QCoro::waitFor(frame.auth->login(SeededService::pendingPhone(),
                                         QString::fromLatin1(SeededService::demoPassword)));
        QTRY_VERIFY(appNotificationRouter().blockers().contains(QStringLiteral("account")));
        QCOMPARE(appNotificationRouter().userId(), std::nullopt);
        QTRY_VERIFY(frame.preferences()->sync()->isSignedIn());
    }

    // A tap handed to the router opens its page on the root navigator once the home is on screen.
    void aTapOpensItsPageOverTheWholeWindow() {
        ProgramFrame frame;
        QVERIFY(frame.signIn(SeededService::ownerPhone()));
        Navigator *root = frame.app->rootNavigator();
        QVERIFY(testing::closeTutorialInvitation(root));
        HomeScreen *home = frame.app->findChild<HomeScreen *>();
        QVERIFY(home);
        appNotificationRouter().addTap(
            NotificationTap{Json{{"type", "low_stock"}, {"screen", "inventory"}}, QStringLiteral("1"),
                            frame.auth->token()});
        QTRY_VERIFY(root->topPage() && root->topPage()->objectName() == QLatin1String("inventoryHubScreen"));
        QCOMPARE(home->contentNavigator()->routeCount(), 1);

        // A tap received by another session is dropped.
        root->pop();
        QTRY_COMPARE(root->routeCount(), 1);
        appNotificationRouter().addTap(NotificationTap{Json{{"screen", "suppliers"}}, QStringLiteral("1"),
                                                       QStringLiteral("an-older-token")});
        frame.fixture.service.waitForRequests(frame.fixture.service.requests().size() + 1, 300);
        QCOMPARE(root->routeCount(), 1);
        QVERIFY(appNotificationRouter().queue().isEmpty());
    }

    // The market item is read with the public GET first; nothing opens when the reply is no item or the
    // session changed meanwhile.
    void aMarketItemIsReadBeforeItsPageOpens() {
        testing::AppFixture fx;
        QVERIFY(fx.show());
        fx.service.on("GET", "/market/items/15",
                      Response::json(200, Json{{"id", 15}, {"name", "Khamiis cad"}}).withDelay(100));
        fx.service.on("GET", "/market/items/16", Response::json(200, Json::array()));
        bool current = true;
        const NotificationRouter::IsCurrent isCurrent = [&current] { return current; };
        const NotificationTarget item15{NotificationDestination::marketItem, 15};
        QVERIFY(testing::run(openNotificationTarget(item15, isCurrent)).value);
        // The item page with the public answer.
        auto *page = qobject_cast<ProductDetailScreen *>(fx.navigator->topPage());
        QVERIFY(page);
        QCOMPARE(page->item().id, MarketId::number(15));
        QCOMPARE(page->item().name, std::optional<QString>(QStringLiteral("Khamiis cad")));
        const fake::Request read = fx.service.requestsTo(QStringLiteral("/market/items/15")).first();
        QVERIFY(!read.hasHeader("Authorization"));

        QCOMPARE(fx.navigator->routeCount(), 1);
        const NotificationTarget item16{NotificationDestination::marketItem, 16};
        QVERIFY(testing::run(openNotificationTarget(item16, isCurrent)).value);
        QCOMPARE(fx.navigator->routeCount(), 1);
        auto opening = openNotificationTarget(item15, isCurrent);
        current = false; // the session changes while the item is read
        QVERIFY(testing::run(std::move(opening)).value);
        QCOMPARE(fx.navigator->routeCount(), 1);

        current = true;
        const NotificationTarget accounts{NotificationDestination::accounts, 0};
        QVERIFY(testing::run(openNotificationTarget(accounts, isCurrent)).value);
        // The accounts page itself, no longer a placeholder.
        QCOMPARE(fx.navigator->topPage()->objectName(), QStringLiteral("financialAccountsScreen"));
    }
};

QUORVANE_TEST(TestNotificationBindings)
#include "test_notification_bindings.moc"
