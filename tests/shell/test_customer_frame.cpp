// The frame exactly as the program builds it (its own registry, pages and router, nothing injected):
// the demo marketplace customer signs in through the sign-in page and lands on the customer shell's
// market home, which loads the market.
#include "core/app_lifecycle.h"
#include "data/marketplace/marketplace_provider.h"
#include "pages/account/login_screen.h"
#include "pages/marketplace/customer_dashboard.h"
#include "pages/marketplace/customer_main_screen.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "shell/my_app.h"
#include "shell/notification_landing.h"
#include "shell/splash_screen.h"
#include "shell/wrapper.h"
#include "test_main.h"
#include "ui/inputs/phone_input.h"
#include "ui/kit/app_text_field.h"
#include "ui/lists/market_item_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;
using fake::SeededService;

namespace {
template <typename Page>
Page *visibleCustomerPage(QWidget *frame) {
    for (Page *page : frame->findChildren<Page *>())
        if (page->isVisible())
            return page;
    return nullptr;
}
} // namespace

class TestCustomerFrame : public QObject {
    Q_OBJECT

private slots:
    void init() { SplashScreen::setStartPauseForTesting(50ms); }
    void cleanup() { SplashScreen::setStartPauseForTesting(2000ms); }

    void theDemoCustomerSignsInAndLandsOnTheMarketHome() {
        testing::SessionFixture fixture;
        SeededService demo{fixture.service};
        const QPalette palette = QApplication::palette();
        PlatformRegistry::registerFacility<SystemAppearance>(std::make_shared<FixedSystemAppearance>(false));
        fixture.prefs->setValue(QStringLiteral("hasSeenOnboarding"), true);
        AppLifecycle::instance()->setForeground(true);
        auto app = std::make_unique<MyApp>();
        app->resize(1280, 720);
        app->show();

        LoginScreen *login = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (login = visibleCustomerPage<LoginScreen>(app.get())) != nullptr; },
                                8000));
        QLineEdit *phone = login->phoneInput()->numberEdit();
        phone->setFocus();
        // The number after the country code the field shows.
        QTest::keyClicks(phone, SeededService::customerPhone().mid(3));
        QLineEdit *password = login->passwordField()->lineEdit();
        password->setFocus();
        QTest::keyClicks(password, QString::fromLatin1(SeededService::demoPassword));
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);

        CustomerMainScreen *shell = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (shell = visibleCustomerPage<CustomerMainScreen>(app.get())) != nullptr; }, 8000));
        bool landed = false;
        for (QWidget *above = shell->parentWidget(); above; above = above->parentWidget())
            landed = landed || qobject_cast<NotificationLanding *>(above) != nullptr;
        QVERIFY(landed);
        auto *home = qobject_cast<CustomerDashboard *>(shell->page(0));
        QVERIFY(home && home->isVisible());
        QCOMPARE(shell->selectedIndex(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(home->itemModel()->rowCount() > 0, 8000);
        QVERIFY(home->grid()->isVisible());

        app.reset();
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }
};

QUORVANE_TEST(TestCustomerFrame)
#include "test_customer_frame.moc"
