// The frame exactly as the program builds it (its own registry, pages and account router, nothing
// injected): sign in through the sign-in page, sign out from the drawer, and sign in again.
#include "core/api_client.h"
#include "core/app_lifecycle.h"
#include "core/first_frame.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/home/dashboard_provider.h"
#include "data/notifications/notification_device_sync.h"
#include "data/orders/create_order_provider.h"
#include "data/orders/order_batch.h"
#include "home_support.h"
#include "pages/account/complete_profile_screen.h"
#include "pages/account/login_screen.h"
#include "pages/account/otp_verification_screen.h"
#include "pages/account/registration_screen.h"
#include "pages/account/status_screen.h"
#include "pages/customers/customer_detail_screen.h"
#include "pages/customers/customer_list_screen.h"
#include "pages/customers/customer_measurement_screen.h"
#include "pages/home/dashboard_cards.h"
#include "pages/home/dashboard_page.h"
#include "pages/home/home_screen.h"
#include "pages/home/main_drawer.h"
#include "pages/orders/batch_orders_screen.h"
#include "pages/orders/create_order_screen.h"
#include "pages/orders/debtors_list_screen.h"
#include "pages/orders/order_detail_screen.h"
#include "pages/orders/order_list_screen.h"
#include "pages/orders/order_money_dialogs.h"
#include "pages/orders/upcoming_orders_screen.h"
#include "pages/production/quick_work_screen.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "shell/access_gates.h"
#include "shell/my_app.h"
#include "shell/notification_bindings.h"
#include "shell/splash_screen.h"
#include "shell/wrapper.h"
#include "test_main.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/inputs/phone_input.h"
#include "ui/inputs/pin_code_input.h"
#include "ui/kit/app_button.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/kit/app_text_field.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/placeholder_page.h"
#include "ui/navigation/window_lifecycle.h"
#include "ui/theme/app_theme.h"
#include <platform/image_picker.h>
#include <platform/platform_registry.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using fake::SeededService;

namespace {
// Searches the widgets below `frame` for a `Page` that is on screen. Several pages of one class
// can be in the tree at once, and Qt calls a widget visible only when its ancestors are shown too,
// so one kept on a hidden page is passed over. Null means "not there yet": the tests poll this
// inside a wait until it turns into a pointer.
template <typename Page>
Page *shownPage(QWidget *frame) {
    for (Page *page : frame->findChildren<Page *>())
        if (page->isVisible())
            return page;
    return nullptr;
}
} // namespace

// The tests drive a real MyApp through its widgets and then look at two sides: the page on screen
// with the state in the app's registry, and the requests the fake service has received. The
// helpers below report failure by false or null instead of failing the test themselves, so a
// caller has to wrap them in QVERIFY.
class TestProgramFrame : public QObject {
    Q_OBJECT

    // Types the number and the demo password into the sign-in page and presses its button.
    static bool pressSignIn(QWidget *frame, const QString &number) {
        // Filled inside the wait's condition: once the wait succeeds, the pointer is the page that
        // was visible in that round.
        LoginScreen *login = nullptr;
        if (!QTest::qWaitFor([&] { return (login = shownPage<LoginScreen>(frame)) != nullptr; }, 8000))
            return false;
        // The number goes in without its country code, which the phone input adds: 619000020 typed
        // on the sign-up page becomes the user name 252619000020. Callers holding a full number
        // drop its first three digits with mid(3).
        QLineEdit *phone = login->phoneInput()->numberEdit();
        phone->setFocus();
        QTest::keyClicks(phone, number);
        QLineEdit *password = login->passwordField()->lineEdit();
        password->setFocus();
        QTest::keyClicks(password, QString::fromLatin1(SeededService::demoPassword));
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);
        // True tells only that the button was pressed. Whether the service accepted the sign-in is
        // left to the caller to wait for.
        return true;
    }

    // Signs in and waits until the home can be used. False covers both a sign-in page that did not
    // appear and a home that did not follow within eight seconds.
    static bool signInOn(QWidget *frame, const QString &number) {
        if (!pressSignIn(frame, number))
            return false;
        // The home with its drawer beside the figures on a wide window.
        return QTest::qWaitFor(
            [&] {
                // Looked up anew in each round, since the home does not exist yet when the waiting
                // starts.
                const HomeScreen *home = shownPage<HomeScreen>(frame);
                // On a wide window the home is shown before its drawer is built, as the drawer
                // waits for the figures to be painted. Returning at the bare home would hand the
                // tests a null permanentDrawer(), which most of them dereference at once. A narrow
                // home has no such drawer and counts as soon as it is shown.
                return home && (!home->isWide() || home->permanentDrawer());
            },
            8000);
    }

    // Opens the sign-up page from the sign-in page's link and creates an account for `number`.
    static OtpVerificationScreen *signUpOn(QWidget *frame, const QString &number,
                                           RegistrationScreen::Role role) {
        // Any step that does not come about ends the sign-up with null, so a non-null result means
        // the code page is on screen.
        LoginScreen *login = nullptr;
        if (!QTest::qWaitFor([&] { return (login = shownPage<LoginScreen>(frame)) != nullptr; }, 8000))
            return nullptr;
        QTest::mouseClick(login->signUpLink(), Qt::LeftButton);
        // No time is given for this wait, so QTest's default of five seconds applies; nothing is
        // asked of the service before this page opens.
        RegistrationScreen *page = nullptr;
        if (!QTest::qWaitFor([&] { return (page = shownPage<RegistrationScreen>(frame)) != nullptr; }))
            return nullptr;
        QTest::qWait(50); // laid out
        // A click without a position goes to the middle of the widget, so the card must have its
        // final geometry by now.
        QTest::mouseClick(page->roleCard(role), Qt::LeftButton);
        // Stops when the click did not select the card. Going on would create an account of
        // another role, and the failure would show much later on a page that does not belong to
        // it.
        if (page->role() != role)
            return nullptr;
        // The password and its confirmation get the same text. The three pairs must all be of one
        // type, a QLineEdit pointer with a QString, because the braces are deduced as a single
        // initializer list.
        for (auto [edit, text] :
             {std::pair{page->phoneInput()->numberEdit(), number},
              std::pair{page->passwordField()->lineEdit(), QStringLiteral("secret1")},
              std::pair{page->confirmationField()->lineEdit(), QStringLiteral("secret1")}}) {
            edit->setFocus();
            QTest::keyClicks(edit, text);
        }
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        // Submitting the form asks first whether the number is right. The button is found by
        // object name from the whole frame, as the question is not part of the registration page,
        // and it must be visible before it can take the click.
        QPushButton *yes = nullptr;
        if (!QTest::qWaitFor([&] {
                return (yes = frame->findChild<QPushButton *>(QStringLiteral("confirmNumberButton"))) !=
                           nullptr &&
                       yes->isVisible();
            }))
            return nullptr;
        QTest::mouseClick(yes, Qt::LeftButton);
        OtpVerificationScreen *otp = nullptr;
        // Longer than the default wait, since the service has to answer the registration before
        // the code page can open.
        if (!QTest::qWaitFor([&] { return (otp = shownPage<OtpVerificationScreen>(frame)) != nullptr; },
                             8000))
            return nullptr;
        return otp;
    }

    // One running program for one test, with what it changes in the whole application put back at
    // the end. The order of the members matters: the fixture owns the service on which the demo is
    // built, so it is constructed before the demo and destroyed after it.
    struct Program {
        testing::SessionFixture fixture;
        SeededService demo{fixture.service};
        // Taken while the members are initialised, before the constructor's body builds MyApp,
        // which puts the theme's palette on the application.
        QPalette palette = QApplication::palette();
        std::unique_ptr<MyApp> app;
        // The appearance, the preference and the foreground state are set before MyApp is
        // constructed, so that it finds them from its first moment.
        Program() {
            // A fixed appearance keeps the theme independent of the settings of the machine the
            // tests run on.
            PlatformRegistry::registerFacility<SystemAppearance>(
                std::make_shared<FixedSystemAppearance>(false));
            fixture.prefs->setValue(QStringLiteral("hasSeenOnboarding"), true);
            // AppLifecycle is one instance for the whole process, so an earlier test may have left
            // it in the background.
            AppLifecycle::instance()->setForeground(true);
            app = std::make_unique<MyApp>();
            app->resize(1280, 720);
            app->show();
        }
        // The app goes first, while the demo and the fixture it talks to still exist and before
        // the application's look is changed back. Left to the member order alone, it would still
        // be alive while the palette and the style sheet are reset.
        ~Program() {
            app.reset();
            QApplication::setPalette(palette);
            qApp->setStyleSheet(QString());
        }
    };

private slots:
    // QTest calls this before each test function and each data row. The short pause brings the
    // sign-in page up quickly; with the normal one, every test would spend two seconds on the
    // splash.
    void init() { SplashScreen::setStartPauseForTesting(50ms); }
    // Runs after a failed test as well, so the shortened pause, which is static, does not leak
    // into other test classes of the same process.
    void cleanup() { SplashScreen::setStartPauseForTesting(2000ms); }

    // A new workshop owner: sign-up, the code, then the profile-completion page over a fresh router;
    // the profile completed with a picture from disk, the signboard is accepted and the home opens.
    void newOwnerSignsUpCompletesTheProfileAndReachesTheHome() {
        // Shared with the registry: the test keeps its own pointer so that it can set the picker's
        // answer once the picture has been written.
        auto picker = std::make_shared<ScriptedImagePicker>();
        PlatformRegistry::registerFacility<ImagePicker>(picker);
        // Declared before the program, so it is destroyed after it: the picker stays registered as
        // long as the app lives. A guard is used because a failing QVERIFY returns from the middle
        // of the test.
        const auto unregisterPicker =
            qScopeGuard([] { PlatformRegistry::unregisterFacility<ImagePicker>(); });
        Program program;
        MyApp &app = *program.app;
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        OtpVerificationScreen *otp =
            signUpOn(&app, QStringLiteral("619000020"), RegistrationScreen::Role::Tailor);
        QVERIFY(otp);
        // The typed nine digits behind the country code 252.
        QCOMPARE(otp->userName(), QStringLiteral("252619000020"));
        otp->codeInput()->setFocus();
        // No button is pressed after the code. The token awaited below shows that the page sends
        // the code by itself once it is complete.
        QTest::keyClicks(otp->codeInput(), QString::fromLatin1(SeededService::demoCode));
        AuthProvider *auth = app.registry().read<AuthProvider>();
        QTRY_VERIFY(auth->token());
        QCOMPARE(program.fixture.service.count(QStringLiteral("/register")), 1);
        QCOMPARE(auth->roleText(), QStringLiteral("owner"));
        // Signed in and admitted are two different things: the session is authenticated and has a
        // token, and yet the account still has to see an access page.
        QCOMPARE(auth->status(), AuthStatus::Authenticated);
        QVERIFY(auth->requiresAccessScreen());
        // The root stack starts anew at the account router; the gate shows the owner's access page.
        QTRY_COMPARE(app.rootNavigator()->routeCount(), 1);
        // The code page and the sign-up page are gone from the stack; a single Wrapper is left on
        // it.
        QVERIFY(qobject_cast<Wrapper *>(app.rootNavigator()->topPage()));
        auto *gate = app.findChild<AccountAccessGate *>();
        // The gate lays a navigator of its own over the root one, so two Wrappers exist at this
        // point: the one on the root stack and the one in the overlay, whose choice is checked
        // below.
        QTRY_VERIFY(gate->blocked() && gate->overlayNavigator());
        // value(0) gives null for an empty list, so an overlay without pages fails at the check
        // below instead of being read past its end.
        auto *overlay = qobject_cast<Wrapper *>(gate->overlayNavigator()->pages().value(0));
        QVERIFY(overlay);
        QTRY_COMPARE(overlay->currentChoice().page, WrapperChoice::Page::CompleteProfile);
        CompleteProfileScreen *profile = nullptr;
        QTRY_VERIFY((profile = shownPage<CompleteProfileScreen>(&app)) != nullptr);
        QCOMPARE(profile->formPage()->params().title, QStringLiteral("Dhammeystir Xogtaada"));
        // The page fills the overlay down to the retry bar.
        QWidget *bar = app.findChild<QWidget *>(QStringLiteral("accessRetryBar"));
        QVERIFY(bar);
        // Retried until the layout has settled. In a window 720 pixels high, a bar of 60 would
        // leave 660 for the page.
        QTRY_COMPARE(profile->height(), app.height() - bar->height());

        // The field names and texts are pairs of one deduced type; the string literals decay to
        // const char pointers, so their different lengths do not matter.
        for (auto [field, text] : {std::pair{"business_name", QStringLiteral("Xarun Tolliinta Hodan")},
                                   std::pair{"owner_name", QStringLiteral("Hodan Cali")}}) {
            QLineEdit *edit = profile->form()->textField(QString::fromLatin1(field))->lineEdit();
            edit->setFocus();
            // What the field holds already is selected and deleted first. Otherwise the typed text
            // would be added to it and the business name compared at the end would not match.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
        }
        // The directory and the picture in it are removed when this variable goes out of scope, so
        // it has to outlive the submission, which needs the file.
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("boorka.png"));
        QImage image(1600, 900, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(picture));
        // Set before the click, because the click on the photo area is what asks the picker for
        // its answer.
        picker->answer = picture;
        QTest::mouseClick(profile->photoArea(), Qt::LeftButton);
        QTRY_VERIFY(profile->chosenPhoto().has_value());
        QTest::mouseClick(profile->formPage()->submitButton(), Qt::LeftButton);

        // The result opens over the page while the gate still holds it; the home follows its button.
        QAbstractButton *started = nullptr;
        // The button is looked up in the whole app and must also be visible; a result that is
        // built but not shown yet does not end the wait.
        QTRY_VERIFY_WITH_TIMEOUT((started = app.findChild<AppButton *>(QStringLiteral("dialogButton"))) !=
                                         nullptr &&
                                     started->isVisible(),
                                 8000);
        QCOMPARE(program.fixture.service.count(QStringLiteral("/profile/complete")), 1);
        // The saved profile alone does not lift the gate. It opens after the button is pressed; if
        // it opened earlier, the result would vanish together with the page beneath it.
        QVERIFY(gate->blocked());
        QTest::mouseClick(started, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shownPage<HomeScreen>(&app) != nullptr, 8000);
        QVERIFY(!gate->blocked());
        // Read from the session holder, not from the service: the completed profile must have
        // reached the signed-in user as well.
        const std::optional<BusinessInfo> business = auth->currentUser().business;
        QVERIFY(business);
        QCOMPARE(business->businessName.value_or(QString()), QStringLiteral("Xarun Tolliinta Hodan"));
    }

    // The account suspended while its code page is open: the suspended page, then back to a fresh
    // router whose sign-in page leads somewhere.
    void suspendedSignUpGoesBackToAWorkingSignIn() {
        // The second value is the interval at which the code page asks for the account's state;
        // the last line of this test sets it back to pollInterval. At 200 ms the suspension is
        // noticed soon after it takes effect.
        OtpVerificationScreen::setTimingForTesting(1000ms, 200ms);
        Program program;
        MyApp &app = *program.app;
        // Has to be set before the sign-up below, so that the new account is suspended while its
        // code page is still open.
        program.demo.setSignUpSuspensionSeconds(1);
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        const QString number = SeededService::suspendedSignUpPhone().mid(3);
        QVERIFY(signUpOn(&app, number, RegistrationScreen::Role::Customer));
        SuspendedScreen *suspended = nullptr;
        // Nothing is pressed or typed between the sign-up and this page: the code page finds out
        // about the suspension by polling and gives way by itself.
        QTRY_VERIFY_WITH_TIMEOUT((suspended = shownPage<SuspendedScreen>(&app)) != nullptr, 8000);
        // The code page must not lie beneath the suspended page, where going back would reach it.
        QCOMPARE(app.rootNavigator()->routeCount(), 1);
        QTest::mouseClick(suspended->backButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<Wrapper *>(app.rootNavigator()->topPage()));
        QCOMPARE(app.rootNavigator()->routeCount(), 1);
        // Another account is used, as the suspended one could not get in. Reaching the home proves
        // that the new router reacts to a session and is not a dead page.
        QVERIFY(signInOn(&app, SeededService::ownerPhone().mid(3)));
        // The timing is static and would otherwise hold for the tests that follow.
        OtpVerificationScreen::setTimingForTesting(1000ms, OtpVerificationScreen::pollInterval);
    }

    // In a window whose first frame is coming, the frame is built in the theme's palette and language;
    // its style sheet comes once the first frame has been painted, for the splash and every page after.
    void theStyleSheetComesOnceTheFirstFrameIsPainted() {
        // Built by hand instead of with Program, because here MyApp has to sit inside a main
        // window, and the state of the first frame has to be reset before that window exists.
        testing::SessionFixture fixture;
        SeededService demo(fixture.service);
        PlatformRegistry::registerFacility<SystemAppearance>(std::make_shared<FixedSystemAppearance>(false));
        const QPalette palette = QApplication::palette();
        // A sheet left on the application would make the check for an empty one fail.
        qApp->setStyleSheet(QString());
        // Whether a first frame has been painted is remembered for the whole process, and other
        // tests have shown windows before this one.
        first_frame::resetForTesting();
        {
            // The inner scope destroys the window, and the app with it, before the palette and the
            // sheet are put back.
            QMainWindow window;
            window.resize(1280, 720);
            // The watch begins before MyApp is constructed, so that the app is built while a first
            // frame is still expected.
            watchFirstFrame(&window);
            // Owned by the window, which deletes it at the end of the scope.
            auto *app = new MyApp(&window);
            window.setCentralWidget(app);
            const AppTheme &theme = AppTheme::forMode(false);
            // The palette is in place right after construction, with nothing shown yet, so the
            // first frame already has the theme's colours.
            QCOMPARE(QApplication::palette().color(QPalette::Window), theme.palette.color(QPalette::Window));
            // A turn of the event loop must not bring the sheet. This tells waiting for the paint
            // apart from merely putting the work off to the next turn.
            QCoreApplication::processEvents();
            QVERIFY(qApp->styleSheet().isEmpty());

            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Retried, since an exposed window need not have finished its first paint.
            QTRY_COMPARE(qApp->styleSheet(), theme.styleSheet);
        }
        // Reset again so that the next test does not start with this window's frame counted as
        // painted.
        first_frame::resetForTesting();
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }

    // Goes through the sign-out as a user does and checks its three effects: the sign-in page
    // takes the place of the home, the token is gone, and the service is told once. A second
    // sign-in then shows that the page is connected to the session again.
    void signOutFromTheDrawerLandsOnTheSignInPage() {
        testing::SessionFixture fixture;
        SeededService demo(fixture.service);
        PlatformRegistry::registerFacility<SystemAppearance>(std::make_shared<FixedSystemAppearance>(false));
        fixture.prefs->setValue(QStringLiteral("hasSeenOnboarding"), true);
        AppLifecycle::instance()->setForeground(true);
        const QPalette palette = QApplication::palette();
        {
            // MyApp lives in an inner scope so that it is destroyed before the application's
            // palette is restored, and before the demo and the fixture declared above it. The
            // later tests that do without Program keep the same order.
            MyApp app;
            app.resize(1280, 720);
            app.show();
            QVERIFY(QTest::qWaitForWindowExposed(&app));

            // The owner's number without the country code: Somalia is the default country.
            const QString number = SeededService::ownerPhone().mid(3);
            QVERIFY(signInOn(&app, number));

            HomeScreen *home = shownPage<HomeScreen>(&app);
            // Can be relied on here, as signInOn waits for the drawer on a wide window.
            QVERIFY(home->permanentDrawer());
            QAbstractButton *signOut = home->permanentDrawer()->entryButton(QStringLiteral("sign-out"));
            QVERIFY(signOut);
            QTest::mouseClick(signOut, Qt::LeftButton);

            QTRY_VERIFY_WITH_TIMEOUT(shownPage<LoginScreen>(&app) != nullptr, 8000);
            QVERIFY(!shownPage<HomeScreen>(&app));
            QVERIFY(!app.registry().read<AuthProvider>()->token());
            // Retried, because the page changes without necessarily waiting for the service to
            // receive the sign-out.
            QTRY_COMPARE(fixture.service.count(QStringLiteral("/logout")), 1);

            // The page that took its place leads somewhere: signing in again reaches the home.
            QVERIFY(signInOn(&app, number));
            // The session has a token again, so the home shown is that of a new sign-in and not
            // the earlier one left on screen.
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
            // The home counts 42 customers for this owner, so 15 rows are the first page of the
            // list and not all of it.
            QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 15, 8000);
            // The rows above have arrived, so at least one request is recorded and last() has
            // something to return.
            const fake::Request read = fixture.service.requestsTo(QStringLiteral("/customers")).last();
            QCOMPARE(read.query.queryItemValue(QStringLiteral("branch_id")), QStringLiteral("11"));
            QCOMPARE(read.header("Authorization"),
                     "Bearer " + app.registry().read<AuthProvider>()->token()->toUtf8());
        }
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }

    // A dialog on the content navigator blocks the whole home window: a click on a drawer entry does
    // nothing while it is open (an undismissable dialog is not left for the debtors page that way).
    void aDialogOnTheContentBlocksTheDrawer() {
        Program program;
        QWidget *window = program.app.get();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(signInOn(window, SeededService::ownerPhone().mid(3)));
        HomeScreen *home = shownPage<HomeScreen>(window);
        QVERIFY(home->permanentDrawer());
        // The invitation to the tutorials, on the root navigator, goes first.
        QPushButton *later = nullptr;
        // While the invitation is open it lies over the home, and the clicks below would test it
        // instead of the dialog on the content.
        QTRY_VERIFY_WITH_TIMEOUT((later = window->findChild<QPushButton *>(QStringLiteral("laterButton"))) &&
                                     later->isVisible(),
                                 8000);
        // The click is given to the window, not to the button, so Qt looks for the widget at that
        // point as it does for a real mouse. A click sent straight to a widget would reach it even
        // beneath a barrier and prove nothing about blocking.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          later->mapTo(window, later->rect().center()));
        // The button has to be gone from the tree, not just pressed, before the next dialog is
        // opened.
        QTRY_VERIFY(!window->findChild<QPushButton *>(QStringLiteral("laterButton")));

        Navigator *content = home->contentNavigator();
        QWidget *card = new DialogFrame({.title = QStringLiteral("Dalabka Waa La Keydiyay!")});
        DialogSettings settings;
        // With a dismissible barrier, a click outside could close the dialog, and the checks for
        // the card still being on top would fail for another reason.
        settings.barrierDismissible = false;
        content->showDialog(card, settings);
        QAbstractButton *debtors = home->permanentDrawer()->entryButton(QStringLiteral("debtors"));
        QVERIFY(debtors && debtors->isVisible());
        // Worked out once and used for both clicks. The second one, at the same point, opens the
        // page, which proves that the first was blocked and did not simply miss.
        const QPoint at = debtors->mapTo(window, debtors->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        // Gives a page opened by mistake the time to appear; checked at once, its absence would
        // mean little.
        QTest::qWait(100);
        QCOMPARE(content->topPage(), card);
        QVERIFY(!shownPage<DebtorsListScreen>(window));
        // The gutter beside the content column and the drawer's own buttons wait too.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(window->width() - 5, 300));
        // In the 1280 pixel window that click fell at x = 1275, beside the content, and the same
        // card must still be on top.
        QCOMPARE(content->topPage(), card);

        // With the dialog closed the drawer must answer again, so the block ends together with its
        // cause.
        content->pop();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(shownPage<DebtorsListScreen>(window), 8000);
    }

    // The home's counters follow the changes the program itself sends: a customer added elsewhere
    // shows in the count when the home is shown again, without a manual refresh.
    void theHomeShowsNewFiguresAfterAChange() {
        Program program;
        MyApp &app = *program.app;
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QVERIFY(signInOn(&app, SeededService::ownerPhone().mid(3)));
        HomeScreen *home = shownPage<HomeScreen>(&app);
        // The invitation need not come here: it is waited for up to three seconds and closed only
        // if it has appeared.
        if (Navigator *root = Navigator::of(home);
            QTest::qWaitFor([root] { return testing::showsTutorialInvitation(root); }, 3000))
            QVERIFY(testing::closeTutorialInvitation(root));
        // Searches the cards anew on each call, so it holds no pointer to a card that may be
        // rebuilt when new figures arrive. The empty string stands for "no such card on screen"
        // and keeps the retrying comparisons going.
        const auto customersFigure = [home] {
            for (StatCard *card : home->dashboardPage()->findChildren<StatCard *>())
                if (card->isVisible() && card->label() == QStringLiteral("Wadar Macaamiil"))
                    return card->value();
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(customersFigure(), QString("42"), 8000);
        QTRY_VERIFY(!app.registry().read<DashboardProvider>()->isLoading());
        // Lets a late read come in before the count is taken. One arriving after it would look
        // like a read caused by the new customer.
        QTest::qWait(200);
        // The later checks compare with this number, so it does not matter how many reads the
        // landing itself has needed.
        const int reads = program.fixture.service.count(QStringLiteral("/dashboard"));

        QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("customers")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shownPage<CustomerListScreen>(&app) != nullptr, 8000);
        // Sent through the program's own client, as the customer form sends it.
        AuthProvider *auth = app.registry().read<AuthProvider>();
        // The branch falls back to 11, the owner's branch in the seeded data, when none is
        // selected.
        const Json body{{"name", "Maryan Cusub"},
                        {"phone", "252615559999"},
                        {"branch_id", auth->selectedBranchId().value_or(11)}};
        // Sent without any page taking part, so the home can learn of the change only from the
        // client's traffic and not from a form reporting back. run() waits for the reply before
        // the count is compared.
        QVERIFY(testing::run(ApiClient::authPost(QStringLiteral("/customers"), *auth->token(), body)).value);
        // The change alone causes no read while the figures are out of sight; it is made up for
        // when they are shown again.
        QCOMPARE(program.fixture.service.count(QStringLiteral("/dashboard")), reads);

        QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("dashboard")), Qt::LeftButton);
        QTRY_VERIFY(home->dashboardPage()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(customersFigure(), QString("43"), 8000);
        // One read for one change: the figure went from 42 to 43 with a single new request.
        QCOMPARE(program.fixture.service.count(QStringLiteral("/dashboard")), reads + 1);

        // Shown again with nothing changed: no new read.
        QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("customers")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shownPage<CustomerListScreen>(&app) != nullptr, 8000);
        QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("dashboard")), Qt::LeftButton);
        QTRY_VERIFY(home->dashboardPage()->isVisible());
        // Time for an unneeded read to reach the service, as the next line checks that something
        // did not happen.
        QTest::qWait(100);
        QCOMPARE(program.fixture.service.count(QStringLiteral("/dashboard")), reads + 1);
    }

    // Signing in lands on the figures first: the drawer beside them, the invitation to the tutorials
    // and the device's registration for notifications come only once the figures have been painted;
    // the figures are read once.
    // The figures' answer held until the home is built, or let through as soon as it is read (then it
    // can come while the home is still being built, and the body's first paint can come before its
    // cards are laid out).
    void theFiguresArePaintedBeforeWhatTheLandingHolds_data() {
        // Each row runs the test once with a Program of its own, so the two cases share no session
        // and no counts.
        QTest::addColumn<bool>("held");
        QTest::newRow("answer held") << true;
        QTest::newRow("answer at once") << false;
    }
    // The order is observed and not timed: an event filter records what exists at the moment the
    // first card with a figure is painted, and the checks read that record afterwards. The held
    // case also looks at the home while the figures are still missing.
    void theFiguresArePaintedBeforeWhatTheLandingHolds() {
        QFETCH(bool, held);
        Program program;
        MyApp &app = *program.app;
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        fake::FakeService &service = program.fixture.service;
        // Shared between the test, which releases it, and the service's fallback, which holds the
        // answer on it.
        const auto gate = std::make_shared<fake::AnswerGate>();
        const SeededService *demo = &program.demo;
        // Takes the place of the demo's own fallback but still answers from its routes and for the
        // request's caller. Only the figures' answer is changed, and only in the held case.
        service.setFallback([demo, gate, held](const fake::Request &request) {
            const fake::Response answer = demo->routes().answer(request, demo->state().callerOf(request));
            return held && request.path == QStringLiteral("/dashboard") ? answer.heldBy(gate) : answer;
        });
        Navigator *root = app.rootNavigator();

        // What the landing holds, as it stands when a card of the service's figures is first painted.
        struct Landing : QObject {
            // Set before the filter is installed, because eventFilter uses it without a check as
            // soon as a matching card is painted.
            Navigator *root = nullptr;
            bool painted = false;
            bool drawer = false;
            bool invitation = false;
            bool registering = false;
            // Called before the watched widget receives its event, so the record shows the state
            // just before the card is drawn. The filter sees the events of the whole application;
            // testing for a paint first spares the cast for the others.
            bool eventFilter(QObject *watched, QEvent *event) override {
                const auto *card =
                    event->type() == QEvent::Paint ? qobject_cast<StatCard *>(watched) : nullptr;
                // Only the first such paint is recorded; later ones would see the drawer already
                // built. A card showing anything but the 7 from the seeded figures, for instance
                // one not filled yet, does not count.
                if (!painted && card && card->value() == QStringLiteral("7")) {
                    painted = true;
                    const HomeScreen *home = shownPage<HomeScreen>(root->window());
                    drawer = home && home->permanentDrawer() != nullptr;
                    invitation = testing::showsTutorialInvitation(root);
                    const auto *binding = root->window()->findChild<NotificationPreferencesBinding *>();
                    // A missing binding or sync reads as "not registering", so the held case
                    // checks separately that both exist.
                    registering = binding && binding->sync() && binding->sync()->isSignedIn();
                }
                // The event goes on to its widget; returning true would swallow the paint.
                return false;
            }
        } landing;
        landing.root = root;
        // Installed on the application because the cards to be watched do not exist before the
        // sign-in.
        qApp->installEventFilter(&landing);

        // signInOn cannot be used here: it waits for the drawer, which does not come as long as
        // the figures are held, and would run into its time limit.
        QVERIFY(pressSignIn(&app, SeededService::ownerPhone().mid(3)));
        if (held) {
            // The request for the figures has reached the service and its answer is being held, so
            // the home below is seen without them.
            QTRY_COMPARE_WITH_TIMEOUT(gate->heldCount(), 1, 8000);
            HomeScreen *home = shownPage<HomeScreen>(&app);
            QVERIFY(home);
            QVERIFY(home->isWide());
            const NotificationPreferencesBinding *binding = app.findChild<NotificationPreferencesBinding *>();
            QVERIFY(binding && binding->sync());
            // While the figures are on their way, nothing of it has begun.
            for (int round = 0; round < 4; ++round)
                QCoreApplication::processEvents();
            QVERIFY(!home->permanentDrawer());
            QVERIFY(!testing::showsTutorialInvitation(root));
            QVERIFY(!binding->sync()->isSignedIn());
            QCOMPARE(service.count(QStringLiteral("/notification-device")), 0);
            // From here on both cases run the same way: the answer goes out and the cards are
            // painted.
            gate->release();
        }
        QTRY_VERIFY_WITH_TIMEOUT(landing.painted, 8000);
        qApp->removeEventFilter(&landing);
        // These are the values recorded at the paint. Asking the home itself now could find the
        // drawer already there.
        QVERIFY(!landing.drawer);
        QVERIFY(!landing.invitation);
        QVERIFY(!landing.registering);
        // Then each of them, once.
        HomeScreen *home = shownPage<HomeScreen>(&app);
        QVERIFY(home);
        // Retried, as the held-back parts follow the paint in later turns of the event loop.
        QTRY_VERIFY(home->permanentDrawer());
        QVERIFY(home->permanentDrawer()->isVisible());
        QTRY_VERIFY(testing::showsTutorialInvitation(root));
        QTRY_COMPARE(service.count(QStringLiteral("/notification-device")), 1);
        QVERIFY(testing::closeTutorialInvitation(root));
        // One read for the whole landing: neither the drawer nor the invitation nor the
        // registration has asked for the figures again.
        QCOMPARE(service.count(QStringLiteral("/dashboard")), 1);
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
            // Taken from the running program's registry, so the test covers how the holder is
            // connected to the session and not just the holder alone.
            CreateOrderProvider *entry = app.registry().read<CreateOrderProvider>();
            Customer customer;
            customer.id = 201;
            NewOrderItem line;
            line.product.id = 4;
            // In cents: 1250 is 12.50 for one, so the line of two comes to 25.00.
            line.price = Money::fromCents(1250);
            line.quantity = 2;
            // Used twice, because a successful save empties the entry and the sign-out below needs
            // an unsaved order again.
            auto fill = [&] {
                entry->setCustomer(customer);
                entry->setBranch(11);
                entry->addItem(line);
            };
            fill();
            const auto saved = testing::run(entry->saveOrder());
            // The outer value is there when the task has finished, the inner one when it has
            // brought a reply. Both are checked before the next line reads the reply's id.
            QVERIFY(saved.value && saved.value->value);
            QVERIFY((*saved.value->value)["id"].is_number_integer());
            QVERIFY(entry->items().isEmpty());
            const fake::Request sent = fixture.service.requestsTo(QStringLiteral("/orders")).last();
            QCOMPARE(sent.header("Authorization"), "Bearer " + auth->token()->toUtf8());

            // Filled but not saved: only the sign-out can empty it now, and the next user must not
            // find the previous one's order.
            fill();
            QVERIFY(testing::run(auth->logout()).value);
            QVERIFY(entry->items().isEmpty());
            QVERIFY(!entry->customer());
        }
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }

    // From the customer list through the customer's page, which reads the customer's statement and
    // orders, to the customer's measurements, whose sets the page reads from the service.
    void theOwnerOpensACustomersMeasurements() {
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
            QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("customers")),
                              Qt::LeftButton);
            CustomerListScreen *list = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((list = shownPage<CustomerListScreen>(&app)) != nullptr, 8000);
            QTRY_VERIFY_WITH_TIMEOUT(list->model()->rowCount() > 0, 8000);
            // Noted before the click, so that the pages opened afterwards can be compared with the
            // row that was chosen.
            const qint64 customerId = list->model()->at(0).id;
            RecordListView *view = list->shell()->view();
            // visualRect gives the row in the viewport's coordinates, so the click goes to the
            // viewport and not to the view. The point is 80 pixels left of the row's middle: 320
            // for a middle at 400.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(list->model()->index(0)).center() - QPoint(80, 0));
            CustomerDetailScreen *customer = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((customer = shownPage<CustomerDetailScreen>(&app)) != nullptr, 8000);
            QCOMPARE(customer->customer().id, customerId);
            QTRY_VERIFY_WITH_TIMEOUT(!customer->isLoading(), 8000);
            // For a customer with the id 201 this counts the requests to /customers/201/statement.
            // It is checked after the loading has ended, so a second read would show.
            QCOMPARE(fixture.service.count(QStringLiteral("/customers/%1/statement").arg(customerId)), 1);
            QTest::mouseClick(customer->findChild<QAbstractButton *>(QStringLiteral("customer-measurements")),
                              Qt::LeftButton);
            CustomerMeasurementScreen *measurements = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((measurements = shownPage<CustomerMeasurementScreen>(&app)) != nullptr,
                                     8000);
            QCOMPARE(measurements->customerId(), customerId);
            // Retried, as the page is shown before its sets have arrived and the picker fills with
            // their answer.
            QTRY_COMPARE_WITH_TIMEOUT(measurements->setPicker()->comboBox()->count(), 4, 8000);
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
            // Taken once after the sign-in; the session does not change during the test, so the
            // same header must be on every request checked below.
            const QByteArray bearer = "Bearer " + app.registry().read<AuthProvider>()->token()->toUtf8();

            QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("orders")), Qt::LeftButton);
            OrderListScreen *orders = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((orders = shownPage<OrderListScreen>(&app)) != nullptr, 8000);
            QTRY_COMPARE_WITH_TIMEOUT(orders->model()->rowCount(), 15, 8000);
            QCOMPARE(fixture.service.requestsTo(QStringLiteral("/orders")).last().header("Authorization"),
                     bearer);

            // The home and its drawer remain while the content beside them changes, so the same
            // pointer serves for one entry after the other.
            QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("debtors")),
                              Qt::LeftButton);
            DebtorsListScreen *debtors = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((debtors = shownPage<DebtorsListScreen>(&app)) != nullptr, 8000);
            QTRY_VERIFY_WITH_TIMEOUT(debtors->model()->rowCount() > 0, 8000);
            QCOMPARE(
                fixture.service.requestsTo(QStringLiteral("/debtors-list")).last().header("Authorization"),
                bearer);

            QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("dashboard")),
                              Qt::LeftButton);
            QAbstractButton *viewAll = nullptr;
            // Looked up again until it is visible, because the figures' page has to come back in
            // place of the debtors first.
            QTRY_VERIFY_WITH_TIMEOUT(
                (viewAll = home->findChild<QAbstractButton *>(QStringLiteral("urgentViewAll"))) != nullptr &&
                    viewAll->isVisible(),
                8000);
            // click() needs no position, so it works even when the button lies outside the visible
            // part of the page.
            viewAll->click();
            UpcomingOrdersScreen *upcoming = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((upcoming = shownPage<UpcomingOrdersScreen>(&app)) != nullptr, 8000);
            QTRY_VERIFY_WITH_TIMEOUT(!upcoming->isLoading(), 8000);
            // The end of loading says nothing about success: a failed read ends it too. Hence the
            // check for a failure and for rows.
            QVERIFY(!upcoming->hasFailed());
            QVERIFY(!upcoming->rows().empty());
        }
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }
    // Opens both pages from the buttons on the home, one after the other, and checks that each has
    // read its data without an error. The first page is closed in between, as the second button is
    // looked for on the home.
    void theOwnerOpensQuickWorkAndBatchOrdersFromTheHome() {
        Program program;
        MyApp &app = *program.app;
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QVERIFY(signInOn(&app, SeededService::ownerPhone().mid(3)));
        // Finds a button by its text among the visible ones; null as long as there is none, so
        // that the calls below can retry it.
        const auto chip = [&app](const QString &text) -> QAbstractButton * {
            for (QAbstractButton *button : app.findChildren<QAbstractButton *>())
                if (button->isVisible() && button->text() == text)
                    return button;
            return nullptr;
        };
        QAbstractButton *quick = nullptr;
        const QString quickWorkChip = QStringLiteral("Xilsaar / dhammee shaqooyin");
        QTRY_VERIFY_WITH_TIMEOUT((quick = chip(quickWorkChip)) != nullptr, 8000);
        quick->click();
        QuickWorkScreen *work = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((work = shownPage<QuickWorkScreen>(&app)) != nullptr, 8000);
        QTRY_VERIFY_WITH_TIMEOUT(!work->isLoading(), 8000);
        QVERIFY(!work->error());
        QVERIFY(!work->tasks().isEmpty());
        // isVisibleTo asks whether the label would be seen if the page were, so the answer depends
        // on the label being hidden and not on the page being on screen.
        QVERIFY(!work->emptyLabel()->isVisibleTo(work));
        // Brings the home back. Its second button would otherwise be hidden behind this page and
        // the search for visible buttons would not find it.
        QVERIFY(Navigator::of(work)->pop());

        QAbstractButton *batch = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((batch = chip(QStringLiteral("Dalabyo badan"))) != nullptr, 8000);
        batch->click();
        BatchOrdersScreen *orders = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((orders = shownPage<BatchOrdersScreen>(&app)) != nullptr, 8000);
        QTRY_VERIFY_WITH_TIMEOUT(!orders->isLoading(), 8000);
        QVERIFY(!orders->loadError());
        // The batch is stored under a key made from the signed-in user, so the page must have been
        // opened with this session's user.
        QCOMPARE(orders->key(), OrderBatch::storeKey(app.registry().read<AuthProvider>()->currentUser()));
        QVERIFY(orders->chooseButton()->isEnabled());
    }

    // An owing order opened from the order list is read again, and a payment taken on its page reaches
    // the service once, with the amount as typed.
    void theOwnerTakesAPaymentOnAnOrderPage() {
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
            QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("orders")), Qt::LeftButton);
            OrderListScreen *orders = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((orders = shownPage<OrderListScreen>(&app)) != nullptr, 8000);
            QTRY_VERIFY_WITH_TIMEOUT(orders->model()->rowCount() > 0, 8000);
            // Stays at -1 when no order on the loaded page has anything due; the check after the
            // loop stops the test before that is used as a row.
            int owing = -1;
            for (int row = 0; row < orders->model()->rowCount() && owing < 0; ++row)
                if (orders->model()->at(row).due > Money())
                    owing = row;
            QVERIFY(owing >= 0);
            const qint64 orderId = orders->model()->at(owing).id;
            const QString orderPath = QStringLiteral("/orders/%1").arg(orderId);
            RecordListView *view = orders->shell()->view();
            // The owing row may lie below the visible part. Its rectangle would then fall outside
            // the viewport and the click would hit nothing, so it is scrolled into view before
            // visualRect is asked.
            view->scrollTo(orders->model()->index(owing));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(orders->model()->index(owing)).center() - QPoint(80, 0));
            OrderDetailScreen *page = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((page = shownPage<OrderDetailScreen>(&app)) != nullptr, 8000);
            QCOMPARE(page->currentOrder().id, orderId);
            // The page already has the order from the list, as the id shows, and still reads it
            // once from the service.
            QTRY_COMPARE_WITH_TIMEOUT(fixture.service.count(orderPath), 1, 8000);
            auto *pay = page->findChild<QPushButton *>(QStringLiteral("record-order-payment"));
            QVERIFY(pay);
            QTest::mouseClick(pay, Qt::LeftButton);
            AccountPaymentDialog *dialog = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((dialog = app.findChild<AccountPaymentDialog *>()) != nullptr, 8000);
            // The accounts are loaded after the dialog has opened; row 0 can be chosen only once
            // they are there.
            QTRY_VERIFY_WITH_TIMEOUT(dialog->accountField()->comboBox()->count() > 0, 8000);
            dialog->amountField()->lineEdit()->setText(QStringLiteral("1"));
            // Qt emits activated for a user's choice and not for one made in code, so the signal
            // is sent by hand to choose the first account.
            emit dialog->accountField()->comboBox()->activated(0);
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
            const QString paymentsPath = orderPath + QStringLiteral("/payments");
            QTRY_COMPARE_WITH_TIMEOUT(fixture.service.count(paymentsPath), 1, 8000);
            // Waits for the page to finish what the payment has set off; a payment sent twice
            // would be counted by the last check.
            QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 8000);
            // The amount travels as the text that was typed: "1", neither the number 1 nor "1.00".
            QVERIFY(fixture.service.requestsTo(paymentsPath).first().json()["amount"] == "1");
            QCOMPARE(fixture.service.count(paymentsPath), 1);
        }
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }

    // The order list's new-order button opens the wizard on the owner's branch with its tax rates.
    void theOwnerOpensTheOrderWizardFromTheOrderList() {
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
            QTest::mouseClick(home->permanentDrawer()->entryButton(QStringLiteral("orders")), Qt::LeftButton);
            OrderListScreen *orders = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((orders = shownPage<OrderListScreen>(&app)) != nullptr, 8000);
            QTest::mouseClick(orders->newOrderButton(), Qt::LeftButton);
            CreateOrderScreen *wizard = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((wizard = shownPage<CreateOrderScreen>(&app)) != nullptr, 8000);
            // The wizard is on screen before it has read what it needs, so its error and its tax
            // rates are looked at only when it is ready.
            QTRY_VERIFY_WITH_TIMEOUT(wizard->isReady(), 8000);
            QVERIFY(!wizard->openingError());
            // The wizard has put the owner's branch into the shared order entry holder, and the
            // tax rates below are asked for with that same branch.
            QCOMPARE(app.registry().read<CreateOrderProvider>()->branchId(), std::optional<qint64>(11));
            QCOMPARE(fixture.service.requestsTo(QStringLiteral("/tax-rates"))
                         .last()
                         .query.queryItemValue(QStringLiteral("branch_id")),
                     QStringLiteral("11"));
            // The cast gives both sides one type, which QCOMPARE needs: size() returns a qsizetype
            // and a plain 3 is an int.
            QCOMPARE(wizard->taxRates().size(), qsizetype(3));
        }
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
    }
};

QUORVANE_TEST(TestProgramFrame)
#include "test_program_frame.moc"
