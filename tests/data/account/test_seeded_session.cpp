// The demo workshop of the run script: its accounts sign in and restore through the real session holder.
#include "core/app_lifecycle.h"
#include "data/account/auth_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

using testing::run;
using testing::textAt;

// The seeded service is laid over the fixture's fake one and plays a stateful back end, so a
// sign-in, a wrong password or a logout changes what later calls get. The first test signs in with
// AuthService, stores the token as a secret and lets AuthProvider restore the session from it. The
// other two go through AuthProvider itself and read its errors, lock and role. In each, the
// fixture comes first, then the seeded service that is built on it, then the objects that make
// requests.
class TestSeededSession : public QObject {
    Q_OBJECT
private slots:
    void demoAccountsRestoreWithTheirRoles_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("branches");
        QTest::addColumn<qint64>("currentBranch");
        QTest::newRow("owner") << fake::SeededService::ownerPhone() << "owner" << 2 << qint64(11);
        // The worker lists no branches but still has a current one, 12.
        QTest::newRow("worker") << fake::SeededService::workerPhone() << "tailor" << 0 << qint64(12);
        // -1 stands for no selected branch, through value_or(-1) in the check.
        QTest::newRow("customer") << fake::SeededService::customerPhone() << "global_customer" << 0
                                  << qint64(-1);
    }
    void demoAccountsRestoreWithTheirRoles() {
        QFETCH(QString, phone);
        QFETCH(QString, role);
        QFETCH(int, branches);
        QFETCH(qint64, currentBranch);
        testing::SessionFixture fixture;
        fake::SeededService seeded(fixture.service);
        AppLifecycle::instance()->setForeground(true);
        AuthService service;
        const auto reply = run(service.login(phone, fake::SeededService::demoPassword));
        QVERIFY(reply.value);
        // checkAuthStatus is given no credentials, so the stored token is what it can restore the
        // session from. It must be in place before that call.
        fixture.setSecret("auth_token", textAt(*reply.value, "access_token"));

        AuthProvider auth;
        QCoro::waitFor(auth.checkAuthStatus());
        QCOMPARE(auth.status(), AuthStatus::Authenticated);
        QVERIFY(!auth.requiresAccessScreen());
        QCOMPARE(auth.roleText(), role);
        QCOMPARE(auth.branches().size(), branches);
        QCOMPARE(auth.selectedBranchId().value_or(-1), currentBranch);
        QCoro::waitFor(auth.refreshAccessStatus());
        QVERIFY(!auth.lastCheckFailed());

        // The wrong password goes through the plain service, so it does not touch the state that
        // auth holds.
        QVERIFY(run(service.login(phone, "wrong")).errorAs<AuthException>());
        QCoro::waitFor(auth.logout());
        // The token from the first sign-in is tried again after logout and refused, so signing out
        // ends the session at the service as well as in the holder.
        QVERIFY(run(ApiClient::authGet("/profile", textAt(*reply.value, "access_token")))
                    .failedWith("Unauthenticated."));
    }

    void repeatedWrongPasswordsLockSignIn() {
        testing::SessionFixture fixture;
        fake::SeededService seeded(fixture.service);
        AuthProvider auth;
        // The loop stops one short of the limit. With a limit of 5 it would run for attempts 1 to
        // 4 and expect 4, 3, 2 and 1 left, with sign-in still open each time.
        for (int attempt = 1; attempt < fake::SeededService::allowedAttempts; ++attempt) {
            QCoro::waitFor(auth.login(fake::SeededService::ownerPhone(), "wrong"));
            QCOMPARE(auth.attemptsLeft().value_or(-1), fake::SeededService::allowedAttempts - attempt);
            QVERIFY(!auth.isLoginLocked());
        }
        // This is the attempt that reaches the limit and sets the lock.
        QCoro::waitFor(auth.login(fake::SeededService::ownerPhone(), "wrong"));
        QVERIFY(auth.isLoginLocked());
        // The end of the lock is compared with the clock in seconds, and 2 seconds either way are
        // allowed for the time the calls take.
        QVERIFY(qAbs(QDateTime::currentDateTime().secsTo(*auth.loginLockoutUntil()) -
                     60 * fake::SeededService::lockoutMinutes) <= 2);
        // Even the right password is refused while the service holds the lock.
        QCoro::waitFor(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword));
        QVERIFY(!auth.token());
        QCOMPARE(textAt(*auth.errors(), "attempts_left"), QString("0"));
    }

    void signUpThenCodeCheckOpensANewSession() {
        testing::SessionFixture fixture;
        fake::SeededService seeded(fixture.service);
        AuthProvider auth;
        QVERIFY(run(auth.registerOwner("252619998877", "secret1", "secret1")).value);
        // A wrong code is thrown to the caller and also kept in errors() under the field otp, and
        // the right code is still accepted afterwards.
        QVERIFY(run(auth.verifyOtp("252619998877", "000000")).errorAs<AuthException>());
        QCOMPARE(textAt(*auth.errors(), "otp"), QString("Koodhku waa khalad."));
        QVERIFY(run(auth.verifyOtp("252619998877", fake::SeededService::demoCode)).value);
        QCOMPARE(auth.role(), Role::Owner);
        QVERIFY(auth.requiresAccessScreen()); // a new workshop completes its profile first
        // The sign-up is refused, and the reason is filed under phone.
        QVERIFY(run(auth.registerCustomer("x", "y", "252619998877")).errorAs<AuthException>());
        QVERIFY(auth.errors()->contains("phone"));
    }
};

QUORVANE_TEST(TestSeededSession)
#include "test_seeded_session.moc"
