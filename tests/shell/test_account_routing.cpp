// Where the account belongs: the routing table, the Wrapper following the session, and the access
// gates keeping a blocked account on its page, exercised through the application frame against the
// seeded fake service.
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/account/auth_service.h"
#include "data/notifications/notification_channels.h"
#include "data/notifications/notification_router.h"
#include "data/settings/theme_provider.h"
#include "home_support.h"
#include "pages/home/home_screen.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "shell/access_gates.h"
#include "shell/my_app.h"
#include "shell/notification_landing.h"
#include "shell/wrapper.h"
#include "strict_json.h"
#include "test_main.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_status_body.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using testing::textAt;

using Dest = WrapperChoice::Page;

namespace {

// A null business leaves the key out altogether, so a "no business" row feeds the router a user
// without that key, not one holding a null. The status is the account's own; the business carries
// a separate one, and several rows set the two against each other.
fake::Json person(const char *role, fake::Json business, const char *status = "active") {
    fake::Json user{{"id", 5}, {"role", role}, {"status", status}};
    if (!business.is_null())
        user["business"] = std::move(business);
    return user;
}

// Without a signboard the key is still present and holds a JSON null, the same form
// backIsRefusedWhileBlocked writes when the workshop loses its photo.
fake::Json businessOf(const char *status, bool signboard = true) {
    fake::Json business{{"status", status}};
    business["signboard_image"] = signboard ? fake::Json("boards/1.jpg") : fake::Json();
    return business;
}

// Plain processEvents calls outside an event loop do not carry out deferred deletions, so each
// round sends those itself. Several rounds are run because handling one event can post another.
// Nothing here waits for time to pass: whatever depends on a delayed reply or a timer has to be
// polled with the QTRY macros.
void settle(int rounds = 6) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The application frame with the seeded service, showing a Wrapper as its root page.
struct Frame {
    // Declared before the seeded service, which is constructed from this fixture's service and
    // therefore needs it to exist first and to be destroyed last.
    testing::SessionFixture fixture;
    fake::SeededService seeded{fixture.service};
    std::shared_ptr<FixedSystemAppearance> appearance = std::make_shared<FixedSystemAppearance>(false);
    std::unique_ptr<MyApp> app;
    AuthProvider *auth = nullptr;

    // The appearance is registered before MyApp is built, so the frame finds it from the start.
    // The root page is then replaced by a Wrapper, which lets each test begin at the routing
    // decision instead of the frame's own first page. The provider comes from the frame's own
    // registry, so it is the very object the gates and Wrappers follow.
    Frame() {
        PlatformRegistry::registerFacility<SystemAppearance>(appearance);
        app = std::make_unique<MyApp>();
        app->resize(900, 640);
        app->show();
        auth = app->registry().read<AuthProvider>();
        app->rootNavigator()->replace(new Wrapper(false));
        settle();
    }
    // The application goes first, while the fixture and the seeded service it talks to still
    // exist. The auth pointer is not owned and is invalid from here on.
    ~Frame() { app.reset(); }

    Navigator *root() const { return app->rootNavigator(); }
    AccountAccessGate *gate() const { return app->findChild<AccountAccessGate *>(); }
    // Gives null for an empty stack or a root page of another type, so a test can poll it while
    // the stack is being rebuilt.
    Wrapper *rootWrapper() const { return qobject_cast<Wrapper *>(root()->pages().value(0)); }
    // The overlay has a navigator only at times, so a null here is an ordinary answer. Tests poll
    // this with QTRY_VERIFY before they look at an access page.
    Wrapper *overlayWrapper() const {
        Navigator *overlay = gate()->overlayNavigator();
        return overlay ? qobject_cast<Wrapper *>(overlay->pages().value(0)) : nullptr;
    }
    // Waits for the login to finish, then lets the frame react. The invitation is closed only on a
    // visible home with the gate open, since a blocked account has no such dialog to close. A
    // failing QVERIFY leaves just this helper, not the calling test, though the test is still
    // marked as failed.
    void signIn(const QString &phone) {
        QCoro::waitFor(auth->login(phone, QString::fromLatin1(fake::SeededService::demoPassword)));
        settle();
        // A business home greets with the invitation to the tutorials; these tests look at the stack
        // under it.
        for (HomeScreen *home : app->findChildren<HomeScreen *>())
            if (home->isVisible() && !gate()->blocked())
                QVERIFY(testing::closeTutorialInvitation(root()));
    }
    // The key goes to the widget holding the focus, as a real key press would, and to the frame
    // itself when nothing has it. Escape serves as the back key.
    void pressBack() {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : app.get();
        QTest::keyClick(target, Qt::Key_Escape);
        settle();
    }
};

} // namespace

// The routing table is checked first as a plain function, without a window. The tests after it
// each build their own Frame, change the session through its AuthProvider and watch the gate, the
// root stack and the overlay react. The notification router is shared by the whole process, so its
// blockers outlive each Frame and carry over from one test to the next.
class TestAccountRouting : public QObject {
    Q_OBJECT
private slots:
    // Lifts the maintenance blocker once, before any Frame exists. Frames destroyed later put it
    // back, as disposingTheGatesBlocksTheRouter checks, and a new Frame lifts it again.
    void initTestCase() { appNotificationRouter().setBlocked(false, QStringLiteral("maintenance")); }

    // The rows show the order of the decision: the session status, then the role, then the
    // business and its signboard. An owner is mostly sent to a page where something can be done
    // about the state, while other staff get the Status page with one of four texts. The text
    // column is empty wherever the page needs none.
    void routingTable_data() {
        QTest::addColumn<AuthStatus>("status");
        QTest::addColumn<fake::Json>("user");
        QTest::addColumn<bool>("revoked");
        QTest::addColumn<Dest>("page");
        QTest::addColumn<QString>("text");
        // Short names keep the rows readable. The expected texts are taken from the constants
        // themselves, so rewording a notice does not touch the table, while swapping two notices
        // fails it.
        const QString A = WrapperChoice::signboardPendingAskBusiness, B = WrapperChoice::businessBlocked,
                      C = WrapperChoice::signboardPendingAskManager, D = WrapperChoice::accountClosed;
        const auto S = AuthStatus::Suspended;
        const auto OK = AuthStatus::Authenticated;
        // The reason set here must come out unchanged as the text of the choice; the row without a
        // reason expects an empty text on the same page.
        auto rejectedWithReason = person("owner", businessOf("rejected"));
        rejectedWithReason["business"]["rejection_reason"] = "Boorku ma muuqdo";

        QTest::newRow("signed out") << AuthStatus::Unauthenticated << fake::Json() << false << Dest::Login
                                    << "";
        // The account's own status outranks the business: the business is active and has its
        // photo, yet the owner still has to complete the profile.
        QTest::newRow("owner, profile incomplete")
            << OK << person("owner", businessOf("active"), "incomplete_profile") << false
            << Dest::CompleteProfile << "";
        QTest::newRow("owner, no business")
            << OK << person("owner", nullptr) << false << Dest::CompleteProfile << "";
        QTest::newRow("owner, business incomplete") << OK << person("owner", businessOf("incomplete_profile"))
                                                    << false << Dest::CompleteProfile << "";
        // The photo is missing here as well, but the business status decides first: ocr_rejected
        // leads back to the profile, whereas the next row, active without a photo, leads to
        // ReVerification.
        QTest::newRow("owner, ocr rejected") << OK << person("owner", businessOf("ocr_rejected", false))
                                             << false << Dest::CompleteProfile << "";
        QTest::newRow("owner, active without signboard")
            << OK << person("owner", businessOf("active", false)) << false << Dest::ReVerification << "";
        QTest::newRow("owner, failed twice without photo")
            << OK << person("owner", businessOf("ocr_failed_twice", false)) << false
            << Dest::VerificationRejected << "";
        // Together with the row before it this shows that the photo plays no part once the
        // business has failed twice: both lead to VerificationRejected.
        QTest::newRow("owner, failed twice with photo")
            << OK << person("owner", businessOf("ocr_failed_twice")) << false << Dest::VerificationRejected
            << "";
        QTest::newRow("owner, verified")
            << OK << person("owner", businessOf("active")) << false << Dest::Home << "";
        QTest::newRow("customer") << OK << person("global_customer", nullptr) << false << Dest::CustomerMain
                                  << "";
        // For staff, a business that is not active, no business at all and an active one without a
        // photo all end in the same text, because none of these is theirs to put right.
        QTest::newRow("manager, business not active")
            << OK << person("branch_manager", businessOf("pending_verification")) << false << Dest::Status
            << A;
        QTest::newRow("manager, no business")
            << OK << person("tailor", nullptr) << false << Dest::Status << A;
        QTest::newRow("manager, active without signboard")
            << OK << person("branch_manager", businessOf("active", false)) << false << Dest::Status << A;
        QTest::newRow("manager, verified")
            << OK << person("branch_manager", businessOf("active")) << false << Dest::Home << "";
        // Revocation outranks the state of the business. The same suspended owner with the same
        // active business gets accountClosed in a later row, where revoked is false, and
        // businessBlocked here.
        QTest::newRow("revoked session")
            << S << person("owner", businessOf("active")) << true << Dest::Status << B;
        QTest::newRow("suspended manager, business suspended")
            << S << person("cutter", businessOf("suspended")) << false << Dest::Status << B;
        // The signboard alone separates this row from "suspended manager, verified business":
        // without the photo the text is signboardPendingAskManager, with it accountClosed.
        QTest::newRow("suspended manager, business active without signboard")
            << S << person("branch_manager", businessOf("active", false)) << false << Dest::Status << C;
        QTest::newRow("suspended manager, business pending")
            << S << person("branch_manager", businessOf("pending_verification")) << false << Dest::Status
            << C;
        QTest::newRow("suspended manager, verified business")
            << S << person("branch_manager", businessOf("active")) << false << Dest::Status << D;
        QTest::newRow("suspended owner, business suspended")
            << S << person("owner", businessOf("suspended")) << false << Dest::Status << B;
        QTest::newRow("suspended owner, business active")
            << S << person("owner", businessOf("active")) << false << Dest::Status << D;
        // With no business to blame, the suspension can only concern the account, hence the closed
        // text.
        QTest::newRow("suspended customer")
            << S << person("global_customer", nullptr) << false << Dest::Status << D;
        QTest::newRow("pending owner")
            << AuthStatus::PendingVerification << person("owner", businessOf("pending")) << false
            << Dest::VerificationPending << "";
        // The business status "x" appears in no other row. The pending session and the staff role
        // are enough to settle the page, so a status of this kind must not disturb the choice.
        QTest::newRow("pending manager") << AuthStatus::PendingVerification
                                         << person("tailor", businessOf("x")) << false << Dest::Status << C;
        QTest::newRow("rejected owner, reason") << AuthStatus::Rejected << rejectedWithReason << false
                                                << Dest::VerificationRejected << "Boorku ma muuqdo";
        QTest::newRow("rejected owner, no reason")
            << AuthStatus::Rejected << person("owner", businessOf("rejected")) << false
            << Dest::VerificationRejected << "";
        // An admin is treated as staff here, not as an owner: the Status page is expected instead
        // of VerificationRejected.
        QTest::newRow("rejected manager")
            << AuthStatus::Rejected << person("admin", businessOf("rejected")) << false << Dest::Status << C;
        // There is no user to look at, as in the signed-out row, so the session status has to
        // decide alone.
        QTest::newRow("connection required")
            << AuthStatus::ConnectionRequired << fake::Json() << false << Dest::ConnectionRequired << "";
    }
    // The user passes through SessionUser::fromJson as it would from the service, so the rows with
    // a null document also check that parsing one does no harm.
    void routingTable() {
        QFETCH(AuthStatus, status);
        QFETCH(fake::Json, user);
        QFETCH(bool, revoked);
        QFETCH(Dest, page);
        QFETCH(QString, text);
        const WrapperChoice choice = chooseWrapperPage(status, SessionUser::fromJson(user), revoked);
        QCOMPARE(choice.page, page);
        QCOMPARE(choice.text, text);
    }

    // Every demo account lands on the page its role and state allow; only access pages block.
    void demoAccountsLandWhereTheyBelong_data() {
        // The blocked column also tells the test where to look: a blocked account's page is in the
        // overlay's Wrapper, an open account's page in the root one.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<Dest>("page");
        QTest::addColumn<bool>("blocked");
        using S = fake::SeededService;
        QTest::newRow("owner") << S::ownerPhone() << Dest::Home << false;
        QTest::newRow("tailor") << S::workerPhone() << Dest::Home << false;
        QTest::newRow("customer") << S::customerPhone() << Dest::CustomerMain << false;
        QTest::newRow("pending owner") << S::pendingPhone() << Dest::VerificationPending << true;
        QTest::newRow("rejected owner") << S::rejectedPhone() << Dest::VerificationRejected << true;
        QTest::newRow("suspended owner") << S::suspendedPhone() << Dest::Status << true;
        QTest::newRow("incomplete owner") << S::incompletePhone() << Dest::CompleteProfile << true;
        QTest::newRow("owner without signboard") << S::noSignboardPhone() << Dest::ReVerification << true;
        QTest::newRow("manager without signboard") << S::unverifiedManagerPhone() << Dest::Status << true;
    }
    void demoAccountsLandWhereTheyBelong() {
        QFETCH(QString, phone);
        QFETCH(Dest, page);
        QFETCH(bool, blocked);
        Frame frame;
        QCOMPARE(frame.rootWrapper()->currentChoice().page, Dest::Login);
        // The pointer is kept to prove identity later: the Wrapper that showed the sign-in page
        // must be the one still at the root afterwards, not an equal replacement.
        Wrapper *before = frame.rootWrapper();
        frame.signIn(phone);
        QTRY_COMPARE(frame.gate()->blocked(), blocked);
        // A first sign-in is no change of identity: the root stack is kept.
        QCOMPARE(frame.rootWrapper(), before);
        QCOMPARE(frame.root()->routeCount(), 1);
        // A blocked account has the overlay visible and the normal child hidden, but the root
        // stack underneath keeps its single route. An open account has its page inside a
        // NotificationLanding in the root Wrapper. The router's "account" blocker must agree with
        // the gate in both cases.
        if (blocked) {
            QTRY_VERIFY(frame.overlayWrapper());
            QCOMPARE(frame.overlayWrapper()->currentChoice().page, page);
            QVERIFY(frame.gate()->overlay()->isVisible());
            QVERIFY(!frame.gate()->child()->isVisible());
            QVERIFY(frame.app->accessNavigation()->accountBlocked());
            QVERIFY(appNotificationRouter().blockers().contains("account"));
        } else {
            QCOMPARE(frame.rootWrapper()->currentChoice().page, page);
            QVERIFY(qobject_cast<NotificationLanding *>(frame.rootWrapper()->currentPage()));
            QVERIFY(!frame.gate()->overlay()->isVisible());
            QVERIFY(!appNotificationRouter().blockers().contains("account"));
        }
    }

    // The notices are the pages themselves; the stand-ins that remain keep a sign-out, which ends
    // the session on the service too.
    void accessPagesOfTheDemoAccounts_data() {
        // The second column is the objectName of the page widget, so this checks the widget really
        // built, where the test before it checks only the choice made.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("page");
        using S = fake::SeededService;
        QTest::newRow("pending owner") << S::pendingPhone() << "verificationPendingScreen";
        QTest::newRow("rejected owner") << S::rejectedPhone() << "verificationRejectedScreen";
        QTest::newRow("failed twice") << S::failedTwicePhone() << "verificationRejectedScreen";
        QTest::newRow("suspended owner") << S::suspendedPhone() << "statusScreen";
        QTest::newRow("manager without signboard") << S::unverifiedManagerPhone() << "statusScreen";
        QTest::newRow("owner without signboard") << S::noSignboardPhone() << "reVerificationScreen";
        QTest::newRow("incomplete owner") << S::incompletePhone() << "completeProfileScreen";
    }
    void accessPagesOfTheDemoAccounts() {
        QFETCH(QString, phone);
        QFETCH(QString, page);
        Frame frame;
        frame.signIn(phone);
        QTRY_VERIFY(frame.overlayWrapper());
        QWidget *shown = frame.overlayWrapper()->currentPage();
        QCOMPARE(shown->objectName(), page);
        if (page != u"placeholderPage")
            return;
        auto *signOut = shown->findChild<QToolButton *>(QStringLiteral("signOutButton"));
        QVERIFY(signOut);
        QTest::mouseClick(signOut, Qt::LeftButton);
        QTRY_COMPARE(frame.fixture.service.count(QStringLiteral("/logout")), 1);
        QTRY_VERIFY(!frame.gate()->blocked());
        QVERIFY(!frame.auth->token());
    }

    // The landing's key contains the access token, so a second sign-in of the same user yields a
    // different key and with it a new landing.
    void newTokenGivesANewLanding() {
        Frame frame;
        frame.signIn(fake::SeededService::ownerPhone());
        auto *landing = qobject_cast<NotificationLanding *>(frame.rootWrapper()->currentPage());
        QVERIFY(landing);
        QCOMPARE(landing->key(), "1:" + *frame.auth->token());
        QTRY_VERIFY(appNotificationRouter().isReady());
        // A QPointer turns null when its object is deleted, which lets the test see that the old
        // landing was destroyed and not merely updated. The key is copied next because the landing
        // can no longer be asked for it afterwards.
        QPointer<NotificationLanding> first = landing;
        const QString firstKey = landing->key();
        frame.signIn(fake::SeededService::ownerPhone()); // same user, new token: the stack is rebuilt
        QTRY_VERIFY(!first);
        QTRY_VERIFY(frame.rootWrapper());
        auto *second = qobject_cast<NotificationLanding *>(frame.rootWrapper()->currentPage());
        QVERIFY(second);
        QVERIFY(second->key() != firstKey);
    }

    // A change of the session that keeps the landing (the same user and token, told anew) leaves the
    // router ready again while the home is on screen, so that a tapped notification still opens.
    void theLandingReArmsAfterASessionChangeThatKeepsIt() {
        Frame frame;
        frame.signIn(fake::SeededService::ownerPhone());
        auto *landing = qobject_cast<NotificationLanding *>(frame.rootWrapper()->currentPage());
        QVERIFY(landing);
        QTRY_VERIFY(appNotificationRouter().isReady());
        NotificationRouter &router = appNotificationRouter();
        // These values are copied before the first update, since the router's own change with it.
        // Passing them back below ends on exactly the session it started with.
        const auto userId = router.userId();
        const auto role = router.role();
        const auto token = router.accessToken();
        QVERIFY(userId && token);
        // The role goes to admin and straight back without the event loop running between the
        // calls. Readiness is dropped at once, which the check below sees before any event is
        // handled, and it returns only when the landing has had a chance to react.
        router.updateSession(userId, QStringLiteral("admin"), token);
        router.updateSession(userId, role, token);
        QVERIFY(!router.isReady());
        QTRY_VERIFY(router.isReady());
        // The same pointer as before shows that readiness came from the existing landing and not
        // from a rebuilt one.
        QCOMPARE(qobject_cast<NotificationLanding *>(frame.rootWrapper()->currentPage()), landing);
    }

    void signingOutWithADialogOpenResetsTheStack() {
        Frame frame;
        frame.signIn(fake::SeededService::ownerPhone());
        frame.root()->push(new QWidget);
        frame.root()->showDialog(new QLabel("dialog"));
        settle();
        // Three routes: the Wrapper, the pushed page and the dialog. All but a Wrapper must be
        // gone after the sign-out.
        QCOMPARE(frame.root()->routeCount(), 3);
        frame.auth->logout();
        // Either state is accepted because the reset may already be over when the condition is
        // polled; waiting for isResetting alone could miss it.
        QTRY_VERIFY(frame.gate()->isResetting() || frame.root()->routeCount() == 1);
        QTRY_COMPARE(frame.root()->routeCount(), 1);
        QTRY_VERIFY(!frame.gate()->isResetting());
        QVERIFY(frame.rootWrapper());
        QTRY_COMPARE(frame.rootWrapper()->currentChoice().page, Dest::Login);
        QVERIFY(!frame.gate()->blocked());
    }

    // The token stays the same and only the role differs, which must still count as a change of
    // identity. The stack goes from two routes back to one, and the QPointer shows that the old
    // Wrapper itself was deleted.
    void roleChangeRebuildsTheStack() {
        Frame frame;
        frame.signIn(fake::SeededService::ownerPhone());
        frame.root()->push(new QWidget);
        settle();
        QPointer<Wrapper> before = frame.rootWrapper();
        fake::Json user = frame.auth->user();
        user["role"] = "branch_manager";
        frame.auth->updateUser(user);
        QTRY_VERIFY(!before);
        QTRY_COMPARE(frame.root()->routeCount(), 1);
        QVERIFY(frame.rootWrapper());
    }

    void backIsRefusedWhileBlocked() {
        Frame frame;
        frame.signIn(fake::SeededService::ownerPhone());
        frame.root()->push(new QWidget);
        settle();
        QCOMPARE(frame.root()->routeCount(), 2);
        // The workshop loses its signboard photo: an access page is required.
        fake::Json user = frame.auth->user();
        user["business"]["signboard_image"] = nullptr;
        frame.auth->updateUser(user);
        QTRY_VERIFY(frame.gate()->blocked());
        // The two answers differ on purpose: maybePop reports that nothing was popped, while
        // handleBack reports the back as dealt with, so it is not passed on. The key press below
        // then goes the whole way through the focused widget, and the root stack must still hold
        // its two routes.
        QVERIFY(!QCoro::waitFor(frame.root()->maybePop()));
        QVERIFY(frame.root()->handleBack());
        frame.pressBack();
        QCOMPARE(frame.root()->routeCount(), 2);
        QTRY_VERIFY(frame.overlayWrapper());
        QCOMPARE(frame.overlayWrapper()->currentChoice().page, Dest::ReVerification);
        // The overlay has just the access page, so the refused back has neither closed it nor
        // opened anything over it.
        QCOMPARE(frame.gate()->overlayNavigator()->routeCount(), 1);

        // Open again: back works on the root stack.
        user["business"]["signboard_image"] = "boards/new.jpg";
        frame.auth->updateUser(user);
        QTRY_VERIFY(!frame.gate()->blocked());
        QVERIFY(!frame.app->accessNavigation()->accountBlocked());
        // The page pushed before the block was kept all along: the same call that was refused now
        // succeeds and takes the stack from two routes to one.
        QVERIFY(QCoro::waitFor(frame.root()->maybePop()));
        QCOMPARE(frame.root()->routeCount(), 1);
    }

    // An extra route opened from the access page keeps the gate closed until it is closed, then
    // 450 ms more; the overlay's Wrapper keeps its first page meanwhile.
    void extraRoutesHoldTheGateAndThenReleaseIt() {
        Frame frame;
        frame.signIn(fake::SeededService::noSignboardPhone());
        QTRY_VERIFY(frame.overlayWrapper());
        Navigator *overlay = frame.gate()->overlayNavigator();
        overlay->showBottomSheet(new QLabel("image source"));
        // The sheet makes a second route on the overlay, and that is what puts the gate in its
        // restricted state. Waiting for it matters: the session must change only after the gate
        // has noticed the sheet.
        QTRY_VERIFY(frame.gate()->isRestricted());

        fake::Json user = frame.auth->user();
        user["business"]["signboard_image"] = "boards/new.jpg";
        frame.auth->updateUser(user);
        settle();
        // The session no longer asks for an access page, yet the gate is still shut. The open
        // sheet alone holds it, and the choice below must not move under the sheet either.
        QVERIFY(!frame.auth->requiresAccessScreen());
        QVERIFY(frame.gate()->blocked());
        QCOMPARE(frame.overlayWrapper()->currentChoice().page, Dest::ReVerification);

        QElapsedTimer clock;
        overlay->pop();
        // The clock starts after the pop, so a release timer begun inside the pop has a slight
        // head start. The 20 ms allowance covers that: with a delay of 450 ms, anything from 430
        // ms passes. The 3000 ms limit above is only there to end a wait that would not succeed.
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(!frame.gate()->blocked(), 3000);
        QVERIFY2(clock.elapsed() >= AccountAccessGate::releaseDelayMs - 20,
                 qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE(frame.rootWrapper()->currentChoice().page, Dest::Home);
    }

    // The opposite of the case before: a sheet holds the gate when access is granted, but it must
    // not stay over the page when the account is suspended. The overlay falls back to one route
    // without a pop from the test.
    void suspensionClosesTheOverlaySheet() {
        Frame frame;
        frame.signIn(fake::SeededService::noSignboardPhone());
        QTRY_VERIFY(frame.overlayWrapper());
        Navigator *overlay = frame.gate()->overlayNavigator();
        overlay->showBottomSheet(new QLabel("image source"));
        QTRY_VERIFY(frame.gate()->isRestricted());
        fake::Json user = frame.auth->user();
        user["status"] = "suspended";
        frame.auth->updateUser(user);
        QTRY_COMPARE(overlay->routeCount(), 1);
        QTRY_COMPARE(frame.overlayWrapper()->currentChoice().page, Dest::Status);
        // The photo is still missing, which would give a manager signboardPendingAskManager; for
        // an owner the account text is expected.
        QCOMPARE(frame.overlayWrapper()->currentChoice().text, WrapperChoice::accountClosed);
    }

    void failedRecheckShowsTheRetryText() {
        Frame frame;
        frame.signIn(fake::SeededService::pendingPhone());
        QTRY_VERIFY(frame.overlayWrapper());
        auto *text = frame.gate()->findChild<QLabel *>("accessRetryText");
        auto *button = frame.gate()->findChild<QToolButton *>("accessRetryButton");
        QVERIFY(!text->isVisible());
        // Both requests have to fail for the check as a whole to fail. The 300 ms delay holds the
        // check open long enough for the disabled button to be seen before it is enabled again.
        fake::Response down = fake::Response::json(500, {{"message", "down"}});
        down.delayMs = 300;
        frame.fixture.service.on("GET", "/account-status", down);
        frame.fixture.service.on("GET", "/profile", down);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!button->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(frame.auth->lastCheckFailed(), 5000);
        QTRY_VERIFY(text->isVisible());
        QCOMPARE(text->text(), "Hubinta way fashilantay. Hubi internet-ka oo dib u tijaabi.");
        QTRY_VERIFY(button->isEnabled());
    }

    void connectionRequiredPageChecksAgain() {
        Frame frame;
        // Signing in through a separate service object gives a valid token without the frame's
        // provider learning of it. With the token stored as a secret and both requests failing,
        // the provider has a session it can neither confirm nor reject, which is what
        // ConnectionRequired stands for.
        AuthService service;
        const auto reply = testing::run(service.login(fake::SeededService::ownerPhone(), "demo1234"));
        QVERIFY(reply.value);
        frame.fixture.setSecret("auth_token", textAt(*reply.value, "access_token"));
        for (const char *path : {"/account-status", "/profile"})
            frame.fixture.service.on("GET", path, fake::Response::json(500, {{"message", "down"}}));
        QCoro::waitFor(frame.auth->checkAuthStatus());
        settle();
        QCOMPARE(frame.auth->status(), AuthStatus::ConnectionRequired);
        QTRY_VERIFY(frame.overlayWrapper());
        QCOMPARE(frame.overlayWrapper()->currentChoice().page, Dest::ConnectionRequired);
        auto *body = frame.overlayWrapper()->findChild<AppStatusBody *>();
        QVERIFY(body);
        QCOMPARE(body->params().title, "Hubi internet-ka");
        QVERIFY(!body->footer()->isVisible());
        auto *recheck = frame.overlayWrapper()->findChild<AppButton *>("recheckButton");
        QVERIFY(recheck);
        QCOMPARE(recheck->params().label, "Dib u hubi");
        QVERIFY(!recheck->params().loading);
        // The reply is delayed by 400 ms so that the button's loading state can be observed. It is
        // registered after the reset, which clears the failing answers set above, and it serves
        // one request only.
        fake::Response slow = fake::Response::json(
            200, {{"user", frame.seeded.userByPhone(fake::SeededService::ownerPhone())}});
        slow.delayMs = 400;
        frame.fixture.service.reset(); // the service is back
        frame.fixture.service.once("GET", "/account-status", slow);
        // The button's callback is called directly, so this checks what the page does on a press
        // and not how the click reaches it.
        recheck->params().onPressed();
        QTRY_VERIFY(recheck->params().loading);
        QTRY_COMPARE(frame.auth->status(), AuthStatus::Authenticated);
        QTRY_VERIFY(!frame.gate()->blocked());
        QTRY_COMPARE(frame.rootWrapper()->currentChoice().page, Dest::Home);
    }

    // The inner scope destroys the frame before the last two checks. Waiting first for the
    // maintenance blocker to be lifted matters: without it, finding the blocker afterwards would
    // not show that the gate's end had put it back.
    void disposingTheGatesBlocksTheRouter() {
        {
            Frame frame;
            QTRY_VERIFY(!appNotificationRouter().blockers().contains("maintenance"));
        }
        QVERIFY(appNotificationRouter().blockers().contains("account"));
        QVERIFY(appNotificationRouter().blockers().contains("maintenance"));
    }

    void languageChangeRedrawsAtOnceAndSyncsOnce() {
        Frame frame;
        ThemeProvider *theme = frame.app->registry().read<ThemeProvider>();
        QTRY_VERIFY(theme->isLoaded());
        settle();
        QCOMPARE(QApplication::translate("QLineEdit", "&Copy"), "Nuqul");
        // The counter belongs to an object shared by the process and may already be above zero, so
        // only the difference is compared. It is read right after setLanguage, before any event is
        // handled: a postponed or a repeated synchronisation would both fail here.
        const int before = notificationChannels().synchronizeCalls();
        theme->setLanguage("en");
        QCOMPARE(notificationChannels().synchronizeCalls(), before + 1);
        QCOMPARE(QApplication::translate("QLineEdit", "&Copy"), "&Copy");
        QCOMPARE(QLocale().language(), QLocale::English);
        theme->setLanguage("so");
        // Qt's text for this menu entry can carry its shortcut after a tab. Only the part before
        // the tab is translated and the shortcut has to survive as it is.
        QCOMPARE(QApplication::translate("QLineEdit", "&Copy\tCtrl+C"), "Nuqul\tCtrl+C");
    }
};

// The class is declared in a source file, so the moc output has to be included below for its
// meta-object to be compiled.
QUORVANE_TEST(TestAccountRouting)
#include "test_account_routing.moc"
