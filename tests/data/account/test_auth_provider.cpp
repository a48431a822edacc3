// The session holder: restore, re-checks, hooks, sign-out and the foreground poll, over real HTTP.
#include "core/app_lifecycle.h"
#include "data/account/auth_provider.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"
#include "ui/navigation/window_lifecycle.h"

#include <QSignalSpy>

using fake::Json;
using fake::Response;
using testing::entryAt;
using testing::jsonBytes;
using testing::ownerRecord;
using testing::textAt;

namespace {

// Spins the event loop instead of sleeping, so queued slots and late network replies are delivered
// during the wait and a following check sees their effect.
void settle(int ms = 50) { QTest::qWait(ms); }
} // namespace

// QTest runs init before and cleanup after each test slot, and each data row too, so a test starts
// with a new fixture. The tests script replies on the fake service first, then drive a provider
// with QCoro::waitFor, which runs the event loop until the coroutine ends.
class TestAuthProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // The reference points into the fixture, so it is valid only between init and cleanup.
    fake::FakeService &service() { return fixture->service; }

    // A provider signed in as the owner through a restore.
    std::unique_ptr<AuthProvider> restoredOwner() {
        // The secret and both replies must be in place before checkAuthStatus runs, because the
        // restore reads the token and then asks for the profile and the branches. Tests that use
        // this helper start with one request to each of these two paths already counted.
        fixture->setSecret("auth_token", "tok-1");
        service().on("GET", "/profile", Response::json(200, ownerRecord()));
        service().on("GET", "/branches",
                     Response::json(200, Json::array({testing::branchRecord(11, "Waaberi"),
                                                      testing::branchRecord(12, "Jigjiga")})));
        auto auth = std::make_unique<AuthProvider>();
        QCoro::waitFor(auth->checkAuthStatus());
        return auth;
    }

private slots:
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        // The lifecycle object is a singleton that outlives the fixture. A test that stopped early
        // while in the background would otherwise leave the next provider without its poll.
        AppLifecycle::instance()->setForeground(true);
    }
    void cleanup() { fixture.reset(); }

    void restoreWithStoredToken() {
        auto auth = restoredOwner();
        QCOMPARE(auth->token(), std::optional<QString>("tok-1"));
        QCOMPARE(auth->status(), AuthStatus::Authenticated);
        QVERIFY(!auth->requiresAccessScreen());
        QCOMPARE(auth->branches().size(), 2);
        // The service lists branches 11 and 12, and the restore selects 11.
        QCOMPARE(auth->selectedBranchId(), std::optional<qint64>(11));
        QVERIFY(!auth->isLoading());
        QVERIFY(auth->isPolling());
        QCOMPARE(service().count("/profile"), 1);
        QCOMPARE(service().count("/branches"), 1);
        QCOMPARE(service().last().header("Authorization"), QByteArray("Bearer tok-1"));
    }

    // A null QString stands for no stored secret and QString("") for a stored but empty one. Both
    // rows must end signed out.
    void noOrEmptyTokenMeansSignedOut_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("none") << QString();
        QTest::newRow("empty") << QString("");
    }
    void noOrEmptyTokenMeansSignedOut() {
        QFETCH(QString, stored);
        // isNull tells the rows apart; isEmpty would be true for both, and the empty secret would
        // never be stored.
        if (!stored.isNull())
            fixture->setSecret("auth_token", stored);
        AuthProvider auth;
        QCoro::waitFor(auth.checkAuthStatus());
        QCOMPARE(auth.status(), AuthStatus::Unauthenticated);
        QVERIFY(!auth.token());
        QVERIFY(!auth.isPolling());
        // The decision is made locally: without a usable token not even the profile is requested.
        QCOMPARE(service().requests().size(), 0);
    }

    void twoRestoresInARowMakeOne() {
        fixture->setSecret("auth_token", "tok-1");
        // The 100 ms delay keeps the first restore waiting for its profile while the second call
        // is made.
        service().on("GET", "/profile", Response::json(200, ownerRecord()).withDelay(100));
        service().on("GET", "/branches", Response::json(200, Json::array()));
        AuthProvider auth;
        auto first = auth.checkAuthStatus();
        QCoro::waitFor(auth.checkAuthStatus());
        // Both tasks are finished before counting, so a second profile request from either call
        // would show up.
        QCoro::waitFor(first);
        QCOMPARE(service().count("/profile"), 1);
    }

    // A dropped connection says nothing about whether the token is good. The provider therefore
    // keeps the token and reports ConnectionRequired rather than Unauthenticated.
    void restoreThatCannotReadMeansConnectionRequired() {
        fixture->setSecret("auth_token", "tok-1");
        service().on("GET", "/profile", Response::dropped());
        AuthProvider auth;
        QCoro::waitFor(auth.checkAuthStatus());
        QCOMPARE(auth.status(), AuthStatus::ConnectionRequired);
        QVERIFY(auth.lastCheckFailed());
        QCOMPARE(auth.token(), std::optional<QString>("tok-1"));
    }

    void recheckStartedBeforeASignOutChangesNothing() {
        auto auth = restoredOwner();
        service().on("GET", "/account-status",
                     Response::json(200, Json{{"user", ownerRecord()}}).withDelay(200));
        auto recheck = auth->refreshAccessStatus();
        // Signing out before the request has reached the service would not test the race, so the
        // test waits for one more recorded request first.
        QVERIFY(service().waitForRequests(service().requests().size() + 1));
        QCoro::waitFor(auth->forceLogout());
        QCoro::waitFor(recheck);
        // The reply is held for 200 ms, so 250 ms is enough for it to arrive after the sign-out.
        // If it were applied, the user record or the status would come back.
        settle(250);
        QVERIFY(!auth->token());
        QVERIFY(auth->user().is_null());
        QCOMPARE(auth->status(), AuthStatus::Unauthenticated);
        QVERIFY(!fixture->secret("auth_token"));
    }

    void replyForAnotherAccountIsRefused() {
        auto auth = restoredOwner();
        // The restored owner has id 7 and this reply carries id 99. The check counts as failed,
        // while the record and the status stay as they were.
        service().on("GET", "/account-status", Response::json(200, Json{{"user", ownerRecord(99)}}));
        QCoro::waitFor(auth->refreshAccessStatus());
        QVERIFY(auth->lastCheckFailed());
        QCOMPARE(auth->userId(), QString("7"));
        QCOMPARE(auth->status(), AuthStatus::Authenticated);
    }

    void lightRecheckMergesFullOneReplaces() {
        auto auth = restoredOwner();
        // The spy is attached after the restore, so signals from signing in are not counted.
        QSignalSpy changed(auth.get(), &AuthProvider::changed);
        service().on("GET", "/account-status",
                     Response::json(200, Json{{"user", {{"id", 7}, {"business", {{"status", "active"}}}}}}));
        QCoro::waitFor(auth->refreshAccessStatus());
        // The light reply held only the id and the business status. The business name survives,
        // which shows that the merge also reaches into nested objects and does not swap the whole
        // business entry.
        QCOMPARE(textAt(entryAt(auth->user(), "business"), "name"), QString("Xarun Tolmo"));
        QCOMPARE(textAt(auth->user(), "full_name"), QString("Cali Xasan"));
        QCOMPARE(changed.count(), 0); // nothing changed: the poll does not rebuild the pages

        // This profile leaves out full_name on purpose. A full read replaces the record, so the
        // field must disappear, whereas a merge would have kept the old value.
        Json trimmed{{"id", 7}, {"role", "owner"}, {"business", {{"status", "pending_verification"}}}};
        service().on("GET", "/profile", Response::json(200, trimmed));
        QCoro::waitFor(auth->refreshUserProfile());
        QVERIFY(!auth->user().contains("full_name"));
        QCOMPARE(auth->status(), AuthStatus::PendingVerification);
        // The count runs from the start of the test: 0 after the light re-check, then 1 for the
        // full read that altered both the record and the status.
        QCOMPARE(changed.count(), 1);
    }

    void fullReadAskedDuringALightOneJoinsIt() {
        auto auth = restoredOwner();
        service().on("GET", "/account-status",
                     Response::json(200, Json{{"user", ownerRecord()}}).withDelay(100));
        // The restore has already read the profile, so the later check compares against this count
        // rather than against zero.
        const int profilesBefore = service().count("/profile");
        auto light = auth->refreshAccessStatus();
        QVERIFY(auth->hasPendingRefresh());
        // The light request is still held back by its 100 ms delay here. The full read waits for
        // that answer instead of sending its own profile request.
        QCoro::waitFor(auth->refreshUserProfile());
        QCoro::waitFor(light);
        QCOMPARE(service().count("/profile"), profilesBefore);
        QCOMPARE(service().count("/account-status"), 1);
        QVERIFY(!auth->hasPendingRefresh());
        QVERIFY(!auth->refreshing());
    }

    void accountStatusFallsBackToProfileForTheRun() {
        auto auth = restoredOwner();
        service().on("GET", "/account-status", Response::json(404, Json{{"message", "Not found"}}));
        QCoro::waitFor(auth->refreshAccessStatus());
        QCoro::waitFor(auth->refreshAccessStatus());
        // The first re-check gets the 404 and goes on to the profile. The second skips the missing
        // path and asks for the profile directly, which gives one status request and 1 + 1 + 1 = 3
        // profile reads.
        QCOMPARE(service().count("/account-status"), 1);
        QCOMPARE(service().count("/profile"), 3); // restore + both re-checks
        QVERIFY(!auth->lastCheckFailed());
    }

    void unauthorizedOnTheCurrentTokenSignsOut() {
        auto auth = restoredOwner();
        service().on("GET", "/account-status", Response::json(401, Json{{"message", "Unauthenticated."}}));
        QCoro::waitFor(auth->refreshAccessStatus());
        // Leaves time for sign-out work that may still be queued when the re-check returns.
        settle();
        QVERIFY(!auth->token());
        QCOMPARE(auth->status(), AuthStatus::Unauthenticated);
        QVERIFY(auth->branches().isEmpty());
        QVERIFY(!auth->selectedBranchId());
        QVERIFY(!fixture->secret("auth_token"));
        QVERIFY(!auth->isPolling());

        // Any call that carried the token signs out the same way, through the hook.
        auto second = restoredOwner();
        // The first sign-out removed the stored secret, so the helper had to store it again for
        // this second provider. The request goes straight through ApiClient, and the provider
        // learns of the 401 without having made the call itself.
        service().on("GET", "/orders", Response::json(401, Json::object()));
        testing::run(ApiClient::authGet("/orders", "tok-1"));
        settle();
        QVERIFY(!second->token());
    }

    // Two kinds of 403 are compared. A plain ACCOUNT_SUSPENDED is undone by the next good reply,
    // while one with session_revoked set is final for this provider.
    void suspensionAndRevocation() {
        auto auth = restoredOwner();
        service().on("GET", "/account-status",
                     Response::json(403, Json{{"error_code", "ACCOUNT_SUSPENDED"}, {"message", "Xannibay"}}));
        QCoro::waitFor(auth->refreshAccessStatus());
        QCOMPARE(auth->status(), AuthStatus::Suspended);
        QVERIFY(!auth->sessionRevoked());
        QVERIFY(auth->token()); // suspension keeps the session

        // Lifted by the next good answer.
        service().on("GET", "/account-status", Response::json(200, Json{{"user", ownerRecord()}}));
        QCoro::waitFor(auth->refreshAccessStatus());
        QCOMPARE(auth->status(), AuthStatus::Authenticated);

        service().on(
            "GET", "/account-status",
            Response::json(403, Json{{"error_code", "ACCOUNT_SUSPENDED"}, {"session_revoked", true}}));
        QCoro::waitFor(auth->refreshAccessStatus());
        QVERIFY(auth->sessionRevoked());
        QCOMPARE(auth->status(), AuthStatus::Suspended);
        QVERIFY(auth->requiresAccessScreen());
        // This is the same good reply that lifted the plain suspension above, so the different
        // outcome comes from the earlier revocation alone.
        service().on("GET", "/account-status", Response::json(200, Json{{"user", ownerRecord()}}));
        QCoro::waitFor(auth->refreshAccessStatus());
        QCOMPARE(auth->status(), AuthStatus::Suspended); // a revoked session stays suspended
    }

    void pollFollowsTheForeground() {
        auto auth = restoredOwner();
        service().on("GET", "/account-status", Response::json(200, Json{{"user", ownerRecord()}}));
        QVERIFY(auth->isPolling());
        // The interval matters for the waits below: with 15 seconds between ticks, a request seen
        // within 2 seconds of returning cannot come from the regular timer.
        QCOMPARE(AuthProvider::pollInterval, std::chrono::milliseconds(15000));
        AppLifecycle::instance()->setForeground(false);
        QVERIFY(!auth->isPolling());
        settle(100);
        QCOMPARE(service().count("/account-status"), 0);
        AppLifecycle::instance()->setForeground(true);
        QVERIFY(auth->isPolling());
        QVERIFY(service().waitForRequests(service().requests().size() + 1, 2000));
        // The extra wait would reveal a duplicate check. Coming back to the foreground must cause
        // exactly one.
        settle(100);
        QCOMPARE(service().count("/account-status"), 1);
    }

    void minimisedWindowLeavesTheForeground() {
        QWidget window;
        window.show();
        watchForegroundWindow(&window);
        QVERIFY(AppLifecycle::instance()->isForeground());
        window.showMinimized();
        // Window state changes arrive through the event loop, so the condition is retried until it
        // holds or times out.
        QTRY_VERIFY(!AppLifecycle::instance()->isForeground());
        window.showNormal();
        QTRY_VERIFY(AppLifecycle::instance()->isForeground());
        // The window is a local object, so the watch is moved off it before it is destroyed.
        watchForegroundWindow(nullptr);
    }

    // The status travels as an int, so the enum needs no metatype registration for QFETCH. Status
    // and access screen are separate columns because an Authenticated user can still be held at
    // the access screen.
    void accessScreenRules_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("requiresAccess");
        QTest::newRow("owner active") << jsonBytes(ownerRecord()) << int(AuthStatus::Authenticated) << false;
        // The business is active and has a signboard, so the user's own incomplete_profile status
        // is what demands the access screen.
        QTest::newRow("incomplete owner")
            << QByteArray(
                   R"({"id":1,"role":"owner","status":"incomplete_profile","business":{"status":"active",)"
                   R"("signboard_image":"x"}})")
            << int(AuthStatus::Authenticated) << true;
        QTest::newRow("owner without business")
            << QByteArray(R"({"id":1,"role":"owner"})") << int(AuthStatus::Authenticated) << true;
        // ocr_rejected does not map to Rejected: the status stays Authenticated and just the
        // access screen is required. Compare the plain rejected row below.
        QTest::newRow("ocr rejected")
            << QByteArray(
                   R"({"id":1,"role":"owner","business":{"status":"ocr_rejected","signboard_image":"x"}})")
            << int(AuthStatus::Authenticated) << true;
        // An active business is not enough; the missing signboard_image alone brings up the access
        // screen.
        QTest::newRow("no signboard")
            << QByteArray(R"({"id":1,"role":"tailor","business":{"status":"active"}})")
            << int(AuthStatus::Authenticated) << true;
        QTest::newRow("worker, business not active")
            << QByteArray(R"({"id":1,"role":"tailor","business":{"status":"x","signboard_image":"y"}})")
            << int(AuthStatus::Authenticated) << true;
        // The business status "x" holds back the tailor in the row above but not a
        // global_customer.
        QTest::newRow("customer") << QByteArray(
                                         R"({"id":1,"role":"global_customer","business":{"status":"x"}})")
                                  << int(AuthStatus::Authenticated) << false;
        // Suspension through the user's own status applies to customers as well, although their
        // business status is ignored in the row above.
        QTest::newRow("user suspended")
            << QByteArray(R"({"id":1,"role":"global_customer","status":"inactive"})")
            << int(AuthStatus::Suspended) << true;
        QTest::newRow("business suspended")
            << QByteArray(R"({"id":1,"role":"owner","business":{"status":"suspended"}})")
            << int(AuthStatus::Suspended) << true;
        QTest::newRow("rejected") << QByteArray(R"({"id":1,"role":"owner","business":{"status":"rejected"}})")
                                  << int(AuthStatus::Rejected) << true;
        QTest::newRow("pending")
            << QByteArray(R"({"id":1,"role":"cutter","business":{"status":"pending_verification"}})")
            << int(AuthStatus::PendingVerification) << true;
    }
    void accessScreenRules() {
        QFETCH(QByteArray, user);
        QFETCH(int, status);
        QFETCH(bool, requiresAccess);
        fixture->setSecret("auth_token", "tok-1");
        // The row's bytes are sent as they stand, so the provider parses exactly the JSON written
        // in the table.
        service().on("GET", "/profile", Response::text(200, user, "application/json"));
        service().on("GET", "/branches", Response::json(200, Json::array()));
        AuthProvider auth;
        QCoro::waitFor(auth.checkAuthStatus());
        QCOMPARE(int(auth.status()), status);
        QCOMPARE(auth.requiresAccessScreen(), requiresAccess);
    }

    // The branch comes from the worker's own record. There branch_id is the string "12", which has
    // to be converted to the integer 12.
    void workerTakesTheBranchOfItsRecord() {
        fixture->setSecret("auth_token", "tok-w");
        service().on(
            "GET", "/profile",
            Response::json(200, Json{{"id", 20},
                                     {"role", "tailor"},
                                     {"branch_id", "12"},
                                     {"business", {{"status", "active"}, {"signboard_image", "b"}}}}));
        AuthProvider auth;
        QCoro::waitFor(auth.checkAuthStatus());
        QCOMPARE(auth.selectedBranchId(), std::optional<qint64>(12));
        QVERIFY(auth.branches().isEmpty());
        // No branch list is requested for a worker, which is why no reply is set up for that path.
        QCOMPARE(service().count("/branches"), 0);
    }

    // The hooks are static members of ApiClient, shared by both providers, and the second
    // constructor takes them over. Disposing the first must leave them alone; disposing the
    // second, their current holder, clears all four.
    void laterHolderKeepsItsHooks() {
        auto first = std::make_unique<AuthProvider>();
        auto second = std::make_unique<AuthProvider>();
        first->dispose();
        QVERIFY(ApiClient::onUnauthorized);
        QVERIFY(ApiClient::sessionTokenProvider);
        second->dispose();
        QVERIFY(!ApiClient::onUnauthorized);
        QVERIFY(!ApiClient::onAccountSuspended);
        QVERIFY(!ApiClient::onSuspensionRevoked);
        QVERIFY(!ApiClient::sessionTokenProvider);
    }

    void logoutTellsTheServiceAfterSigningOut() {
        auto auth = restoredOwner();
        fixture->prefs->setValue("notification_device_id", QString("dev-9"));
        // The service answers 500 on purpose: a failed logout call must not keep the user signed
        // in locally.
        service().on("POST", "/logout", Response::json(500, Json::object()));
        QCoro::waitFor(auth->logout());
        QVERIFY(!auth->token());
        QCOMPARE(service().last().path, QString("/logout"));
        // The request still carries the old token although the provider no longer holds it, so the
        // token has to be kept aside for this call.
        QCOMPARE(service().last().header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(service().last().body, QByteArray(R"({"notification_device_id":"dev-9"})"));
    }

    void tokenIsNeverPrinted() {
        // Capture starts before the restore, so it covers both signing in and the sign-out caused
        // by the 401. The optional allows it to be ended by hand before the final check.
        std::optional<testing::CapturedMessages> messages(std::in_place);
        auto auth = restoredOwner();
        service().on("GET", "/account-status", Response::json(401, Json::object()));
        QCoro::waitFor(auth->refreshAccessStatus());
        // The text is copied out first because reset destroys the capturing object.
        const QString captured = messages->text();
        messages.reset();
        QVERIFY(!captured.contains("tok-1"));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its generated moc code must be included here,
// after the class definition.
QUORVANE_TEST(TestAuthProvider)
#include "test_auth_provider.moc"
