// The frame exactly as the program builds it (its own registry, pages and account router, nothing
// injected): sign in through the sign-in page, sign out from the drawer, and sign in again.
#include "test_main.h"
#include "data/account/auth_provider.h"
#include "pages/account/login_screen.h"
#include "pages/home/home_screen.h"
#include "pages/home/main_drawer.h"
#include "pages/customers/customer_list_screen.h"
#include "pages/orders/debtors_list_screen.h"
#include "pages/orders/order_list_screen.h"
#include "pages/orders/upcoming_orders_screen.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "shell/my_app.h"
#include "shell/splash_screen.h"
#include "core/app_lifecycle.h"
#include "core/registry.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/phone_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;
using fake::SeededService;

namespace {
template <typename Page>
Page *shownPage(QWidget *frame) {
    for (Page *page : frame->findChildren<Page *>())
        if (page->isVisible())
            return page;
    return nullptr;
}
} // namespace

class TestProgramFrame : public QObject {
    Q_OBJECT

    static bool signInOn(QWidget *frame, const QString &number) {
        LoginScreen *login = nullptr;
        if (!QTest::qWaitFor([&] { return (login = shownPage<LoginScreen>(frame)) != nullptr; }, 8000))
            return false;
        QLineEdit *phone = login->phoneInput()->numberEdit();
        phone->setFocus();
        QTest::keyClicks(phone, number);
        QLineEdit *password = login->passwordField()->lineEdit();
        password->setFocus();
        QTest::keyClicks(password, QString::fromLatin1(SeededService::demoPassword));
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return shownPage<HomeScreen>(frame) != nullptr; }, 8000);
    }

private slots:
    void init() { SplashScreen::setStartPauseForTesting(50ms); }
    void cleanup() { SplashScreen::setStartPauseForTesting(2000ms); }

    void signOutFromTheDrawerLandsOnTheSignInPage() {
        testing::SessionFixture fixture;
        SeededService demo(fixture.service);
        PlatformRegistry::registerFacility<SystemAppearance>(std::make_shared<FixedSystemAppearance>(false));
        fixture.prefs->setValue(QStringLiteral("hasSeenOnboarding"), true);
        AppLifecycle::instance()->setForeground(true);
        const QPalette palette = QApplication::palette();
        {
            MyApp app;
            app.resize(1280, 720);
            app.show();
            QVERIFY(QTest::qWaitForWindowExposed(&app));

            // The owner's number without the country code: Somalia is the default country.
            const QString number = SeededService::ownerPhone().mid(3);
            QVERIFY(signInOn(&app, number));

            HomeScreen *home = shownPage<HomeScreen>(&app);
            QVERIFY(home->permanentDrawer());
            QAbstractButton *signOut = home->permanentDrawer()->entryButton(QStringLiteral("sign-out"));
            QVERIFY(signOut);
            QTest::mouseClick(signOut, Qt::LeftButton);

            QTRY_VERIFY_WITH_TIMEOUT(shownPage<LoginScreen>(&app) != nullptr, 8000);
            QVERIFY(!shownPage<HomeScreen>(&app));
            QVERIFY(!app.registry().read<AuthProvider>()->token());
            QTRY_COMPARE(fixture.service.count(QStringLiteral("/logout")), 1);

            // The page that took its place leads somewhere: signing in again reaches the home.
            QVERIFY(signInOn(&app, number));
            QVERIFY(app.registry().read<AuthProvider>()->token());
        }
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }

    // The drawer's customers entry opens the customer list of the owner's branch, page by page.
    void theOwnerOpensTheCustomersFromTheDrawer() {
        testing::SessionFixture fixture;
        SeededService demo(fixture.service);
        PlatformRegistry::registerFacility<SystemAppearance>(std::make_shared<FixedSystemAppearance>(false));
        fixture.prefs->setValue(QStringLiteral("hasSeenOnboarding"), true);
        AppLifecycle::instance()->setForeground(true);
        const QPalette palette = QApplication::palette();
        {
            MyApp app;
            app.resize(1280, 720);
            app.show();
            QVERIFY(QTest::qWaitForWindowExposed(&app));
            QVERIFY(signInOn(&app, SeededService::ownerPhone().mid(3)));

            HomeScreen *home = shownPage<HomeScreen>(&app);
            QAbstractButton *customers = home->permanentDrawer()->entryButton(QStringLiteral("customers"));
            QVERIFY(customers);
            QTest::mouseClick(customers, Qt::LeftButton);
            CustomerListScreen *list = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((list = shownPage<CustomerListScreen>(&app)) != nullptr, 8000);
            QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 15, 8000);
            const fake::Request read = fixture.service.requestsTo(QStringLiteral("/customers")).last();
            QCOMPARE(read.query.queryItemValue(QStringLiteral("branch_id")), QStringLiteral("11"));
            QCOMPARE(read.header("Authorization"),
                     "Bearer " + app.registry().read<AuthProvider>()->token()->toUtf8());
        }
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }

    // The drawer's orders and debtors entries and the home's "view all" open the order pages, each
    // reading the demo service with the owner's token.
    void theOwnerOpensTheOrderPages() {
        testing::SessionFixture fixture;
        SeededService demo(fixture.service);
        PlatformRegistry::registerFacility<SystemAppearance>(std::make_shared<FixedSystemAppearance>(false));
        fixture.prefs->setValue(QStringLiteral("hasSeenOnboarding"), true);
        AppLifecycle::instance()->setForeground(true);
        const QPalette palette = QApplication::palette();
        {
            MyApp app;
            app.resize(1280, 720);
            app.show();
            QVERIFY(QTest::qWaitForWindowExposed(&app));
            QVERIFY(signInOn(&app, SeededService::ownerPhone().mid(3)));
            HomeScreen *home = shownPage<HomeScreen>(&app);
            const QByteArray bearer = "Bearer " + app.registry().read<AuthProvider>()->token()->toUtf8();

            QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("orders")), Qt::LeftButton);
            OrderListScreen *orders = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((orders = shownPage<OrderListScreen>(&app)) != nullptr, 8000);
            QTRY_COMPARE_WITH_TIMEOUT(orders->model()->rowCount(), 15, 8000);
            QCOMPARE(fixture.service.requestsTo(QStringLiteral("/orders")).last().header("Authorization"), bearer);

            QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("debtors")), Qt::LeftButton);
            DebtorsListScreen *debtors = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((debtors = shownPage<DebtorsListScreen>(&app)) != nullptr, 8000);
            QTRY_VERIFY_WITH_TIMEOUT(debtors->model()->rowCount() > 0, 8000);
            QCOMPARE(fixture.service.requestsTo(QStringLiteral("/debtors-list")).last().header("Authorization"),
                     bearer);

            QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("dashboard")), Qt::LeftButton);
            QAbstractButton *viewAll = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (viewAll = home->findChild<QAbstractButton *>(QStringLiteral("urgentViewAll"))) != nullptr &&
                    viewAll->isVisible(),
                8000);
            viewAll->click();
            UpcomingOrdersScreen *upcoming = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((upcoming = shownPage<UpcomingOrdersScreen>(&app)) != nullptr, 8000);
            QTRY_VERIFY_WITH_TIMEOUT(!upcoming->isLoading(), 8000);
            QVERIFY(!upcoming->hasFailed());
            QVERIFY(!upcoming->rows().empty());
        }
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }
};

QUORVANE_TEST(TestProgramFrame)
#include "test_program_frame.moc"
