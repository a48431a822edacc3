// The frame exactly as the program builds it (its own registry, pages and account router, nothing
// injected): sign in through the sign-in page, sign out from the drawer, and sign in again.
#include "test_main.h"
#include "data/account/auth_provider.h"
#include "data/orders/create_order_provider.h"
#include "pages/account/login_screen.h"
#include "pages/home/home_screen.h"
#include "pages/home/main_drawer.h"
#include "pages/customers/customer_list_screen.h"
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

    // The order entry holder of the program's registry saves to the service with the session's token,
    // and a sign-out empties an order left unsaved.
    void theOrderEntryHolderFollowsTheSession() {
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

            AuthProvider *auth = app.registry().read<AuthProvider>();
            CreateOrderProvider *entry = app.registry().read<CreateOrderProvider>();
            Customer customer;
            customer.id = 201;
            NewOrderItem line;
            line.product.id = 4;
            line.price = 12.5;
            line.quantity = 2;
            auto fill = [&] {
                entry->setCustomer(customer);
                entry->setBranch(11);
                entry->addItem(line);
            };
            fill();
            const auto saved = testing::run(entry->saveOrder(*auth->token()));
            QVERIFY(saved.value && *saved.value);
            QVERIFY((**saved.value)["id"].is_number_integer());
            QVERIFY(entry->items().isEmpty());
            const fake::Request sent = fixture.service.requestsTo(QStringLiteral("/orders")).last();
            QCOMPARE(sent.header("Authorization"), "Bearer " + auth->token()->toUtf8());

            fill();
            QVERIFY(testing::run(auth->logout()).value);
            QVERIFY(entry->items().isEmpty());
            QVERIFY(!entry->customer());
        }
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }
};

QUORVANE_TEST(TestProgramFrame)
#include "test_program_frame.moc"
