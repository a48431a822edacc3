// Sign-in, sign-up, code checks, lockouts and the account's own changes, over real HTTP; the error
// map, the profile draft and the profile check as the account pages read them.
#include "core/app_lifecycle.h"
#include "data/account/auth_provider.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"
#include <platform/app_events.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using fake::Json;
using fake::Response;
using testing::entryAt;
using testing::jsonBytes;
using testing::ownerRecord;
using testing::run;
using testing::textAt;

namespace {

// Sign-in and code check accept the same reply, a token beside the user record, so both kinds of
// test build it here.
Json signInReply(const Json &user) { return Json{{"access_token", "tok-new"}, {"user", user}}; }

// Keeps the events it is given, with their parameters.
class RecordingAppEvents : public AppEvents {
public:
    // Stores the events in the order of the calls, which lets a test check the sequence as well as
    // the names. Returning true reports the event as taken.
    bool logEvent(const QString &name, const QVariantMap &parameters) override {
        events.append({name, parameters});
        return true;
    }
    QList<QPair<QString, QVariantMap>> events;
};
} // namespace

class TestAuthOperations : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

    // Runs a full sign-in through the fake service, then resets the service. Tests that start from
    // here set up their own routes afterwards.
    std::unique_ptr<AuthProvider> signedInOwner() {
        service().on("POST", "/login", Response::json(200, signInReply(ownerRecord())));
        service().on("GET", "/branches",
                     Response::json(200, Json::array({testing::branchRecord(11, "Waaberi")})));
        auto auth = std::make_unique<AuthProvider>();
        // Runs the event loop until the sign-in has ended, so the reset on the next line cannot
        // cut into it. The result is not checked here; signInOpensTheSession covers it.
        QCoro::waitFor(auth->login("252611234567", "pw"));
        service().reset();
        return auth;
    }

private slots:
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        // The lifecycle object is shared by the whole process, so the foreground state is set
        // again before each test instead of being inherited from the one before.
        AppLifecycle::instance()->setForeground(true);
    }
    void cleanup() { fixture.reset(); }

    void signInOpensTheSession() {
        auto auth = signedInOwner();
        QCOMPARE(auth->token(), std::optional<QString>("tok-new"));
        // The token has to be in the secret store as well as in memory, since the store is what
        // outlives the process.
        QCOMPARE(fixture->secret("auth_token"), std::optional<QString>("tok-new"));
        QCOMPARE(auth->status(), AuthStatus::Authenticated);
        QCOMPARE(auth->selectedBranchId(), std::optional<qint64>(11));
        QVERIFY(!auth->isLoading());
        QVERIFY(!auth->errors());
        QVERIFY(auth->isPolling());
    }

    void lockouts_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("lockSeconds"); // -1: no lock
        QTest::addColumn<bool>("signUpLock");
        QTest::addColumn<int>("attemptsLeft"); // -1: none
        // A 429 locks even when it names no attempts: they count as 0 and the lock lasts 3600
        // seconds.
        QTest::newRow("429 without attempts: one hour")
            << "login" << 429 << QByteArray(R"({"message":"Wait"})") << 3600 << false << 0;
        // Minutes take precedence over hours: 3 * 60 = 180 seconds, not the 7200 that two hours
        // would give.
        QTest::newRow("minutes") << "login" << 429
                                 << QByteArray(R"({"attempts_left":0,"retry_after_minutes":3,)"
                                               R"("retry_after_hours":2})")
                                 << 180 << false << 0;
        // A retry time that cannot be read falls back to ten minutes, 600 seconds, and not to the
        // hour used when attempts_left is absent as well.
        QTest::newRow("minutes not a number")
            << "login" << 429 << QByteArray(R"({"attempts_left":0,"retry_after_minutes":"abc"})") << 600
            << false << 0;
        // The attempts arrive as the text "0" and still count as none left. The lock is 2 * 3600 =
        // 7200 seconds.
        QTest::newRow("hours") << "login" << 429
                               << QByteArray(R"({"attempts_left":"0","retry_after_hours":2})") << 7200
                               << false << 0;
        // The attempts may also sit inside the errors map, and a 422 locks just as a 429 does once
        // they reach 0.
        QTest::newRow("no retry key")
            << "login" << 422 << QByteArray(R"({"errors":{"attempts_left":0}})") << 600 << false << 0;
        QTest::newRow("attempts left, no lock")
            << "login" << 422 << QByteArray(R"({"errors":{"password":["Khalad"],"attempts_left":2}})") << -1
            << false << 2;
        // Attempts that cannot be read are treated as not sent. On a 422 that means no lock,
        // whereas a 429 without attempts locks for an hour.
        QTest::newRow("attempts not a number")
            << "login" << 422 << QByteArray(R"({"errors":{"attempts_left":"x"}})") << -1 << false << -1;
        QTest::newRow("customer sign-up locks sign-up")
            << "registerCustomer" << 429 << QByteArray("{}") << 3600 << true << 0;
        QTest::newRow("owner sign-up locks sign-up")
            << "register" << 429 << QByteArray("{}") << 3600 << true << 0;
        // Resending a code has no lock of its own and shares the one for sign-in.
        QTest::newRow("code resend locks sign-in")
            << "resendOtp" << 429 << QByteArray("{}") << 3600 << false << 0;
    }

    void lockouts() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, lockSeconds);
        QFETCH(bool, signUpLock);
        QFETCH(int, attemptsLeft);
        const QHash<QString, QString> paths{{"login", "/login"},
                                            {"register", "/register"},
                                            {"registerCustomer", "/customer/register"},
                                            {"resendOtp", "/resend-otp"}};
        service().on("POST", paths[operation], Response::text(status, body, "application/json"));
        auto auth = std::make_unique<AuthProvider>();
        // Taken before the call, so the distance to the lock's end is the lock time plus however
        // long the exchange took. The check below allows two seconds for that.
        const QDateTime before = QDateTime::currentDateTime();
        if (operation == "login")
            QVERIFY(run(auth->login("252611234567", "bad")).value); // never raises
        else if (operation == "register")
            QVERIFY(run(auth->registerOwner("252611234567", "a", "a")).errorAs<AuthException>());
        else if (operation == "registerCustomer")
            QVERIFY(run(auth->registerCustomer("a", "a", "252611234567")).errorAs<AuthException>());
        else
            QVERIFY(run(auth->resendOtp("252611234567")).errorAs<AuthException>());
        QTest::qWait(30); // a lock taken by an operation that does not wait for it
        QVERIFY(!auth->isLoading());
        // An unset number of attempts is folded into -1, the table's mark for none.
        QCOMPARE(auth->attemptsLeft().value_or(-1), attemptsLeft);

        // The two locks are independent. The one that the operation does not own has to stay
        // empty, or a blocked sign-up would also keep people from signing in.
        const auto &lock = signUpLock ? auth->registerLockoutUntil() : auth->loginLockoutUntil();
        const auto &other = signUpLock ? auth->loginLockoutUntil() : auth->registerLockoutUntil();
        QVERIFY(!other);
        const QString key = signUpLock ? "register_lockout_until" : "login_lockout_until";
        if (lockSeconds < 0) {
            QVERIFY(!lock);
            // Without a lock nothing may be written either, since a stored time would be read back
            // at the next start.
            QVERIFY(!fixture->secret(key));
            return;
        }
        QVERIFY(lock);
        QVERIFY(qAbs(before.secsTo(*lock) - lockSeconds) <= 2);
        QVERIFY(signUpLock ? auth->isRegisterLocked() : auth->isLoginLocked());

        // The lock survives a restart.
        auth.reset();
        // The first provider is already gone, so this one can learn of the lock from the secret
        // store alone. It reads the store in the background, hence the waiting check that follows.
        AuthProvider restarted;
        QTRY_VERIFY(signUpLock ? restarted.isRegisterLocked() : restarted.isLoginLocked());
        const std::optional<QString> stored = fixture->secret(key);
        QVERIFY(stored);
        // The stored form has milliseconds and no time zone: 10 characters of date, a T and 12 of
        // time make 23.
        QVERIFY2(QDateTime::fromString(*stored, Qt::ISODateWithMs).isValid() && stored->size() == 23,
                 qPrintable(*stored));
    }

    void storedLocksThatExpiredOrDoNotParse() {
        fixture->setSecret("login_lockout_until",
                           QDateTime::currentDateTime().addSecs(-5).toString("yyyy-MM-ddTHH:mm:ss.zzz"));
        fixture->setSecret("register_lockout_until", "not a time");
        AuthProvider auth;
        // An expired time is still loaded and kept. Whether it locks is decided by
        // isLoginLocked(), so having a time and being locked are two different questions.
        QTRY_VERIFY(auth.loginLockoutUntil().has_value());
        QVERIFY(!auth.isLoginLocked());
        // Text that does not parse as a time gives no lock at all.
        QVERIFY(!auth.registerLockoutUntil());
        QVERIFY(fixture->secret("login_lockout_until")); // an expired time stays in the store
    }

    void errorMaps_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("errors");
        // A list is reduced to its first message, so "b" is dropped, and a plain text is taken as
        // it is. The signboard upload tested further down joins its messages instead.
        QTest::newRow("field errors")
            << 422 << QByteArray(R"({"errors":{"password":["a","b"],"username":"bad"}})")
            << QByteArray(R"({"password":"a","username":"bad"})");
        QTest::newRow("plain failure") << 401 << QByteArray(R"({"message":"Furaha waa khalad"})")
                                       << QByteArray(R"({"general":"Furaha waa khalad"})");
        // The number of attempts stays in the map as the text "1", in the place where the reply
        // had it.
        QTest::newRow("attempts with the fields")
            << 422 << QByteArray(R"({"errors":{"password":["x"],"attempts_left":1}})")
            << QByteArray(R"({"password":"x","attempts_left":"1"})");
        // A 200 without a token counts as a failed sign-in, even though the user record itself
        // could be read.
        QTest::newRow("no token in the reply")
            << 200 << QByteArray(R"({"user":{"id":1,"role":"owner"}})")
            << QByteArray(R"({"general":"Token lama helin kadib soo gelidda."})");
        QTest::newRow("broken reply")
            << 200 << QByteArray("[1,2]")
            << QByteArray(R"({"general":"Xiriirka server-ka waa jabay. Fadlan isku day mar kale."})");
    }

    void errorMaps() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, errors);
        service().on("POST", "/login", Response::text(status, body, "application/json"));
        AuthProvider auth;
        // A failed sign-in also ends with a value, so callers have to read errors() to learn how
        // it went.
        QVERIFY(run(auth.login("252611234567", "pw")).value);
        QVERIFY(auth.errors());
        QCOMPARE(jsonBytes(*auth.errors()), errors);
        QVERIFY(!auth.isLoading());
        QVERIFY(!auth.token()); // nothing of a refused reply is installed
        QVERIFY(auth.user().is_null());
        QCOMPARE(auth.status(), AuthStatus::Unauthenticated);
        QVERIFY(!fixture->secret("auth_token"));
    }

    void brokenReplyNeverLeavesLoadingSet() {
        // The list is valid JSON but not the map that the operation expects, so the failure comes
        // while the reply is read, after loading has begun.
        service().on("POST", "/resend-otp", Response::json(200, Json::array()));
        AuthProvider auth;
        QVERIFY(run(auth.resendOtp("252611234567")).error);
        QVERIFY(!auth.isLoading());
        QCOMPARE(textAt(*auth.errors(), "general"), ApiClient::unusualAnswerText);
    }

    void codeCheckOpensTheSessionAndSendsEvents() {
        // Held in an optional so that the capture can end before the checks, at the point where
        // the test chooses.
        std::optional<testing::CapturedMessages> messages(std::in_place);
        service().on(
            "POST", "/verify-otp",
            Response::json(200, signInReply(Json{{"id", 5}, {"role", "global_customer"}, {"branch_id", 4}})));
        AuthProvider auth;
        QVERIFY(run(auth.verifyOtp("252615550000", "1234")).value);
        // The text is copied out first, because the next line destroys the object that collected
        // it.
        const QString captured = messages->text();
        messages.reset();
        QCOMPARE(auth.status(), AuthStatus::Authenticated);
        // The selected branch is the branch_id of the user record; no list of branches is set up
        // in this test.
        QCOMPARE(auth.selectedBranchId(), std::optional<qint64>(4));
        QVERIFY(captured.contains("fb_mobile_complete_registration"));
        QVERIFY(captured.contains("CompleteRegistration"));
        QVERIFY(!captured.contains("252615550000")); // the phone number is never printed
    }

    // The two events after a code check name the kind of account, never the phone number, the
    // business's name or any other value of the person.
    void registrationEventsCarryNoPersonalValue_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("userType");
        // The role decides the value sent: owner is reported as Tailor and global_customer as
        // Customer. The business name is there so that a leak of it would be noticed.
        QTest::newRow("workshop owner")
            << QByteArray(R"({"id":5,"role":"owner","business":{"name":"Xarunta Hodan Cali"}})") << "Tailor";
        QTest::newRow("customer") << QByteArray(R"({"id":6,"role":"global_customer"})") << "Customer";
    }
    void registrationEventsCarryNoPersonalValue() {
        QFETCH(QByteArray, user);
        QFETCH(QString, userType);
        // Shared with the registry, so the test can still read the events after the provider has
        // sent them.
        auto events = std::make_shared<RecordingAppEvents>();
        PlatformRegistry::registerFacility<AppEvents>(events);
        service().on("POST", "/verify-otp",
                     Response::json(200, signInReply(Json::parse(user.toStdString()))));
        AuthProvider auth;
        QVERIFY(run(auth.verifyOtp("252615550000", "123456")).value);
        QCOMPARE(events->events.size(), 2);
        QCOMPARE(events->events[0].first, QString("fb_mobile_complete_registration"));
        QCOMPARE(events->events[1].first, QString("CompleteRegistration"));
        // The constant view keeps the loop from detaching the list, which would copy it.
        for (const auto &[name, parameters] : std::as_const(events->events)) {
            QCOMPARE(parameters.value("user_type").toString(), userType);
            for (const QVariant &value : parameters) {
                // Looks for the tail of the number and not the whole, so that a value sent without
                // the country prefix is caught too.
                QVERIFY2(!value.toString().contains("5550000"), qPrintable(name));
                QVERIFY2(!value.toString().contains("Hodan"), qPrintable(name));
            }
        }
    }

    // A store that keeps nothing: the sign-in is refused with the store's message and nothing of the
    // session is installed, so that nothing is lost at the next start either.
    void refusedTokenWriteInstallsNoSession_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("sign-in") << "login";
        QTest::newRow("code check") << "verifyOtp";
    }
    void refusedTokenWriteInstallsNoSession() {
        QFETCH(QString, operation);
        // Writes are refused before the sign-in starts. The service accepts the credentials, so
        // the store is the sole cause of the failure.
        fixture->secrets->setRefusingWrites(true);
        service().on("POST", "/login", Response::json(200, signInReply(ownerRecord())));
        service().on("POST", "/verify-otp", Response::json(200, signInReply(ownerRecord())));
        AuthProvider auth;
        QSignalSpy changed(&auth, &AuthProvider::changed);
        // The two ways in report the same fault differently: login ends normally and leaves the
        // reason in errors(), while verifyOtp raises the store's own error. The state checked
        // below is the same for both.
        if (operation == "login") {
            QVERIFY(run(auth.login("252611234567", "pw")).value); // a refused sign-in never raises
        } else {
            const auto outcome = run(auth.verifyOtp("252611234567", "123456"));
            QVERIFY(outcome.errorAs<SecureStoreFailure>());
        }
        QVERIFY(!auth.token());
        QVERIFY(auth.user().is_null());
        QCOMPARE(auth.status(), AuthStatus::Unauthenticated);
        QVERIFY(!auth.isPolling());
        QVERIFY(!auth.isLoading());
        QCOMPARE(jsonBytes(*auth.errors()),
                 QByteArray(R"({"general":"Kaydinta qalabka way fashilantay. Dib u tijaabi."})"));
        QVERIFY(!fixture->secret("auth_token"));
        // Gives a branch request started in the background time to show up; a refused session must
        // not go on to load branches.
        QTest::qWait(50);
        QCOMPARE(service().count("/branches"), 0);
    }

    // A lockout the store refused still locks for this run, and the error map says it was not kept.
    void refusedLockoutWriteIsReported_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("sign-in") << "login";
        QTest::newRow("sign-up") << "register";
        QTest::newRow("code resend") << "resendOtp";
    }
    void refusedLockoutWriteIsReported() {
        QFETCH(QString, operation);
        fixture->secrets->setRefusingWrites(true);
        // No attempts left and five minutes to wait, so each of these operations takes a lock and
        // tries to store it.
        const Response tooMany = Response::json(429, Json{{"attempts_left", 0}, {"retry_after_minutes", 5}});
        for (const char *path : {"/login", "/register", "/resend-otp"})
            service().on("POST", path, tooMany);
        AuthProvider auth;
        QSignalSpy changed(&auth, &AuthProvider::changed);
        // Each operation ends in its own way: sign-in gives a value, sign-up raises the store's
        // error, and the code resend raises the service's error.
        if (operation == "login") {
            QVERIFY(run(auth.login("252611234567", "pw")).value);
        } else if (operation == "register") {
            // The sign-up ends with the store's error.
            QVERIFY(
                run(auth.registerOwner("252611234567", "secret", "secret")).errorAs<SecureStoreFailure>());
        } else {
            QVERIFY(run(auth.resendOtp("252611234567")).errorAs<AuthException>());
        }
        // The code resend does not wait for the lock to be written, so its error map may appear
        // after the call has ended.
        QTRY_VERIFY(auth.errors().has_value());
        // The order matters to forms that show one message: AccountErrors::first() takes the first
        // entry, which would otherwise be the bare number of attempts.
        QCOMPARE(QString::fromStdString(auth.errors()->begin().key()), QString("general")); // the first entry
        QCOMPARE(textAt(*auth.errors(), "general"),
                 QString("Kaydinta qalabka way fashilantay. Dib u tijaabi."));
        QCOMPARE(textAt(*auth.errors(), "attempts_left"), QString("0"));
        // The lock holds in memory although the store below has no trace of it, so it lasts as
        // long as this provider does.
        QVERIFY(operation == "register" ? auth.isRegisterLocked() : auth.isLoginLocked());
        QVERIFY(!auth.isLoading());
        QVERIFY(!fixture->secret("login_lockout_until"));
        QVERIFY(!fixture->secret("register_lockout_until"));
    }

    // With the real keyring the lockout's write ends after the operation has: the listeners hear of
    // the error map once it is there.
    void lockoutWrittenLaterIsAnnounced_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("code check") << "verifyOtp";
        QTest::newRow("code resend") << "resendOtp";
        QTest::newRow("recovery") << "forgotPassword";
    }
    void lockoutWrittenLaterIsAnnounced() {
        QFETCH(QString, operation);
        const Response tooMany = Response::json(
            429, Json{{"message", "Too Many Attempts."}, {"attempts_left", 0}, {"retry_after_minutes", 5}});
        for (const char *path : {"/verify-otp", "/resend-otp", "/forgot-password"})
            service().on("POST", path, tooMany);
        AuthProvider auth;
        // The delay keeps the write running after the operation has raised its error, which opens
        // the gap that this test looks into.
        fixture->secrets->setAnswerDelay(std::chrono::milliseconds(150));
        // Counting notices would not be enough. One sent while the map was still missing would
        // leave a page showing nothing, so each notice is recorded with what a listener could have
        // read at that moment.
        QList<bool> heard; // whether the error map was there at each notice
        connect(&auth, &AuthProvider::changed, this, [&] { heard.append(auth.errors().has_value()); });
        if (operation == "verifyOtp")
            QVERIFY(run(auth.verifyOtp("252611234567", "123456")).errorAs<AuthException>());
        else if (operation == "resendOtp")
            QVERIFY(run(auth.resendOtp("252611234567")).errorAs<AuthException>());
        else
            QVERIFY(run(auth.forgotPassword("252611234567")).errorAs<AuthException>());
        QVERIFY(!auth.errors()); // the write has not ended yet
        // Earlier notices may have come without the map. At least one has to come once it is
        // there.
        QTRY_VERIFY(heard.contains(true));
        QCOMPARE(textAt(*auth.errors(), "attempts_left"), QString("0"));
        QVERIFY(auth.isLoginLocked());
        QVERIFY(fixture->secret("login_lockout_until"));
    }

    // The stored lockouts are read at start; a lock taken, or lifted, before the keyring answers is
    // the newer one and stays.
    void lockChangedWhileTheStoredOnesAreReadStays() {
        // The sign-up lock serves as a marker: no operation here touches it, so its appearance
        // shows that the stored values have been read.
        const QString stored = QDateTime::currentDateTime().addSecs(900).toString("yyyy-MM-ddTHH:mm:ss.zzz");
        fixture->setSecret("register_lockout_until", stored);
        fixture->secrets->setAnswerDelay(std::chrono::milliseconds(200));
        service().on("POST", "/resend-otp", Response::json(429, Json{{"attempts_left", 0}}));
        service().on("POST", "/reset-password", Response::json(200, Json::object()));
        AuthProvider auth; // starts reading the stored locks
        QVERIFY(run(auth.resendOtp("252611234567")).errorAs<AuthException>());
        QVERIFY(auth.isLoginLocked());
        QTRY_VERIFY(auth.registerLockoutUntil().has_value()); // the read has ended
        // The store had no sign-in lock when the provider was created. Applying that older answer
        // over the newer state would have lifted the lock just taken.
        QVERIFY(auth.isLoginLocked());

        AuthProvider second; // a lift before the read ends
        QVERIFY(run(second.resetPassword("252611234567", "123456", "secret", "secret")).value);
        QTRY_VERIFY(second.registerLockoutUntil().has_value());
        // The reverse case: a value read from the store must not bring back the lock that
        // resetPassword() has lifted in the meantime.
        QVERIFY(!second.isLoginLocked());
    }

    void resetPasswordClearsTheSignInLock() {
        fixture->setSecret("login_lockout_until",
                           QDateTime::currentDateTime().addSecs(600).toString("yyyy-MM-ddTHH:mm:ss.zzz"));
        service().on("POST", "/reset-password", Response::json(200, Json::object()));
        AuthProvider auth;
        // Waits until the stored lock has been loaded, so the reset lifts a lock that is in force.
        // Lifting one before the read ends is tested above.
        QTRY_VERIFY(auth.isLoginLocked());
        const auto message = run(auth.resetPassword("252611234567", "1234", "new", "new"));
        // The reply is an empty map, so the provider's own text is returned.
        QCOMPARE(*message.value, QString("Furaha waa la beddelay."));
        QVERIFY(!auth.isLoginLocked());
        // The stored time has to go as well, or the lock would be back after a restart.
        QVERIFY(!fixture->secret("login_lockout_until"));
    }

    void withoutATokenTheCallsFailAtOnce() {
        AuthProvider auth;
        const auto text = [](const testing::Outcome<bool> &o) {
            return QString::fromUtf8(o.errorAs<std::runtime_error>()->what());
        };
        // A profile write reports a missing sign-in through its outcome, with the text inside. The
        // signboard upload below raises an error for the same cause.
        const WriteOutcome profile = *run(auth.updateProfile(Json::object())).value;
        QCOMPARE(profile.kind, WriteOutcome::Kind::failed);
        QCOMPARE(profile.text, QString("Fadlan soo gal si aad profile-kaaga u beddesho."));
        // The path "x" plays no part: the missing token is reported first, with no word about the
        // file.
        QCOMPARE(text(run(auth.uploadSignboard("x"))), QString("Fadlan soo gal."));
        QVERIFY(!auth.isLoading());
        QCOMPARE(service().requests().size(), 0);
    }

    // An error map read for a form: each entry's first message of a list, else its own text, in the
    // map's order; a null entry names no message but still comes first.
    void errorMapsReadForForms_data() {
        QTest::addColumn<QByteArray>("errors");
        QTest::addColumn<QString>("ownerName"); // "<none>": no message
        QTest::addColumn<QString>("first");     // "<none>": no entry
        // Entries keep the order of the reply, so first() gives the business name's message while
        // message() finds the owner's by key.
        QTest::newRow("texts") << QByteArray(R"({"business_name":"Gaaban","owner_name":"Ku qor"})")
                               << "Ku qor"
                               << "Gaaban";
        QTest::newRow("lists") << QByteArray(R"({"owner_name":["Ku qor","Dheer"],"x":[]})") << "Ku qor"
                               << "Ku qor";
        QTest::newRow("empty list") << QByteArray(R"({"owner_name":[]})") << ""
                                    << "";
        QTest::newRow("number") << QByteArray(R"({"owner_name":12})") << "12"
                                << "12";
        QTest::newRow("list of a number") << QByteArray(R"({"owner_name":[3]})") << "3"
                                          << "3";
        // The null entry has no message of its own, yet first() stops at it and does not move on
        // to "x".
        QTest::newRow("null entry first") << QByteArray(R"({"owner_name":null,"general":"x"})") << "<none>"
                                          << "";
        QTest::newRow("a map entry") << QByteArray(R"({"owner_name":{"a":1}})") << ""
                                     << "";
        QTest::newRow("no such entry") << QByteArray(R"({"general":"Qalad"})") << "<none>"
                                       << "Qalad";
        QTest::newRow("empty map") << QByteArray("{}") << "<none>"
                                   << "<none>";
        // The list contains the very text that is looked up, which shows that just the keys of a
        // map are read as entries.
        QTest::newRow("not a map") << QByteArray(R"(["owner_name"])") << "<none>"
                                   << "<none>";
    }
    void errorMapsReadForForms() {
        QFETCH(QByteArray, errors);
        QFETCH(QString, ownerName);
        QFETCH(QString, first);
        const AccountErrors read = AccountErrors::fromJson(Json::parse(errors.toStdString()));
        // A message that is absent and one that is there but blank are different results. The
        // marker keeps them apart in the comparison.
        QCOMPARE(read.message("owner_name").value_or("<none>"), ownerName);
        QCOMPARE(read.first().value_or("<none>"), first);
        QVERIFY(AccountErrors::fromJson(std::nullopt).entries.isEmpty());
    }

    // The profile form starts from the business map: names only when sent as texts.
    void theProfileDraftTakesTextsOnly() {
        QVERIFY(!BusinessProfileDraft::fromUser(Json()));
        // A business that is not a map gives no draft at all, the same as having no user record.
        QVERIFY(!BusinessProfileDraft::fromUser(Json{{"business", "Xarun"}}));
        const auto draft = BusinessProfileDraft::fromUser(Json{
            {"business", {{"business_name", "Xarunta Cali"}, {"owner_name", 12}, {"gender_focus", "men"}}}});
        QVERIFY(draft);
        QCOMPARE(draft->businessName, std::optional<QString>("Xarunta Cali"));
        // The number 12 is left out and not turned into "12", unlike in the error maps above.
        QVERIFY(!draft->ownerName);
        QCOMPARE(draft->genderFocus, QString("men"));
        // An empty business map still gives a draft, with its names unset, so the form can open
        // and be filled in.
        const auto bare = BusinessProfileDraft::fromUser(Json{{"business", Json::object()}});
        QVERIFY(bare && !bare->businessName && !bare->ownerName && bare->genderFocus.isEmpty());

        const ProfileCheck verified =
            ProfileCheck::fromReply(Json{{"auto_verified", "1"}, {"message", "Hambalyo"}});
        // The text "1" counts as true. A word that is no known truth value, such as "maybe",
        // counts as false and raises nothing.
        QVERIFY(verified.autoVerified);
        QCOMPARE(verified.message, QString("Hambalyo"));
        QVERIFY(!ProfileCheck::fromReply(Json{{"auto_verified", "maybe"}}).autoVerified);
    }

    void profileCompletionKeepsTheRecordWithoutAUserInTheReply() {
        QTemporaryDir dir;
        QFile photo(dir.filePath("boor.jpg"));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write("jpg");
        // Closing puts the bytes on disk before the provider opens the same file for the upload.
        photo.close();
        auto auth = signedInOwner();
        service().on("POST", "/profile/complete", Response::json(200, Json::object()));
        const auto result = run(auth->completeProfile("Xarun", "men", "Cali", photo.fileName()));
        QVERIFY(!result.value->autoVerified);
        QCOMPARE(result.value->message, QString(""));
        // The reply had no user, so the record from the sign-in stays as it was and the session
        // remains open.
        QCOMPARE(auth->userId(), QString("7"));
        QCOMPARE(auth->status(), AuthStatus::Authenticated);

        Json pending = ownerRecord();
        // The session's status follows the business status in the record: once the reply brings
        // this user, the provider moves to PendingVerification.
        pending["business"]["status"] = "pending_verification";
        service().on("POST", "/profile/upload-signboard", Response::json(200, Json{{"user", pending}}));
        QVERIFY(run(auth->uploadSignboard(photo.fileName())).value);
        QCOMPARE(auth->status(), AuthStatus::PendingVerification);

        service().on("POST", "/profile/upload-signboard",
                     Response::json(422, Json{{"errors", {{"signboard_image", {"Too big", "Blurry"}}}}}));
        QVERIFY(run(auth->uploadSignboard(photo.fileName())).errorAs<AuthException>());
        // Two messages for one field are joined with a line break here, while the sign-in keeps
        // just the first.
        QCOMPARE(jsonBytes(*auth->errors()), QByteArray(R"({"signboard_image":"Too big\nBlurry"})"));
        QVERIFY(!auth->isLoginLocked());
    }

    void accountChangesUpdateTheRecord() {
        auto auth = signedInOwner();
        service().on("POST", "/request-manual-verification", Response::json(200, Json::object()));
        QCOMPARE(*run(auth->requestManualVerification()).value, QString("Dalabkaaga waa la gudbiyay."));
        QCOMPARE(auth->status(), AuthStatus::PendingVerification);
        // The reply was an empty map, so the provider itself has written the new status into the
        // record it holds.
        QCOMPARE(textAt(entryAt(auth->user(), "business"), "status"), QString("pending_verification"));
        QVERIFY(service().last().body.isEmpty());

        service().on(
            "PUT", "/profile",
            Response::json(200, Json{{"user", {{"full_name", nullptr}}}, {"business", {{"name", "Cusub"}}}}));
        QVERIFY(run(auth->updateProfile(Json{{"business_name", "Cusub"}, {"owner_name", "Cali"}}))
                    .value->isSaved());
        // The fields are sent exactly as the caller gave them and in the same order.
        QCOMPARE(service().last().body, QByteArray(R"({"business_name":"Cusub","owner_name":"Cali"})"));
        QCOMPARE(textAt(auth->user(), "full_name"), QString("Cali Xasan")); // null name ignored
        // The business map is replaced as a whole and not merged: the pending status written above
        // is gone, as the reply did not repeat it.
        QCOMPARE(jsonBytes(entryAt(auth->user(), "business")), QByteArray(R"({"name":"Cusub"})"));

        service().on("POST", "/request-account-deletion",
                     Response::json(
                         200, Json{{"deletion_requested_at", "2026-12-14"}, {"message", "Waa la gudbiyay"}}));
        QCOMPARE(*run(auth->requestAccountDeletion()).value, QString("Waa la gudbiyay"));
        // The date comes from the reply and is put into the held user record, where account pages
        // can read it without loading the user again.
        QCOMPARE(textAt(auth->user(), "deletion_requested_at"), QString("2026-12-14"));
        service().on("POST", "/cancel-account-deletion", Response::json(200, Json::object()));
        QCOMPARE(*run(auth->cancelAccountDeletion()).value, QString("Codsi tirtiris waa laga noqday."));
        QVERIFY(entryAt(auth->user(), "deletion_requested_at").is_null()); // present, null
    }

    // The profile write returns how it ended: a refusal with its field messages, a reply that never
    // came as unknown (sent once, never again on its own); the held record changes only when saved.
    void profileWriteReturnsItsOutcome_data() {
        // Tells how the service behaves. For a dropped connection the status and body columns are
        // not used.
        QTest::addColumn<int>("answer"); // 0: the status below, 1: a dropped connection
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("ownerError");
        QTest::newRow("saved") << 0 << 200 << QByteArray(R"({"user":{"full_name":"Cali Warsame"}})")
                               << int(WriteOutcome::Kind::saved) << "";
        QTest::newRow("refused") << 0 << 422
                                 << QByteArray(R"({"message":"Invalid","errors":{"owner_name":["Gaaban"]}})")
                                 << int(WriteOutcome::Kind::refused) << "Gaaban";
        // After a 500 the write may or may not have been applied, so it counts as unknown and not
        // as refused, the same as a lost reply.
        QTest::newRow("server error")
            << 0 << 500 << QByteArray("{}") << int(WriteOutcome::Kind::unknown) << "";
        QTest::newRow("dropped") << 1 << 0 << QByteArray() << int(WriteOutcome::Kind::unknown) << "";
    }
    void profileWriteReturnsItsOutcome() {
        QFETCH(int, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, ownerError);
        auto auth = signedInOwner();
        service().on("PUT", "/profile",
                     answer == 1 ? Response::dropped() : Response::text(status, body, "application/json"));
        const WriteOutcome outcome = *run(auth->updateProfile(Json{{"owner_name", "Cali Warsame"}})).value;
        // The table carries the kind as an int, so both sides are compared as numbers.
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.fieldErrors.value("owner_name"), ownerError);
        // A text is there exactly when there is something to tell: a saved write has none, and a
        // refused or unknown one always has.
        QCOMPARE(outcome.isSaved(), outcome.text.isEmpty());
        // Holds for the dropped connection too, where an automatic second attempt would be the
        // most tempting.
        QCOMPARE(service().count("/profile"), 1);
        // The key is what lets a service recognise a repeat of the same write, so it has to be
        // there on the first attempt already.
        QVERIFY(!service().last().header("Idempotency-Key").isEmpty());
        QVERIFY(!auth->isLoading());
        QCOMPARE(textAt(auth->user(), "full_name"),
                 QString(outcome.isSaved() ? "Cali Warsame" : "Cali Xasan"));
    }

    void theCurrentBranch() {
        auto auth = signedInOwner();
        // The spy starts after the sign-in, so the notices sent while the session opened are not
        // counted.
        QSignalSpy changed(auth.get(), &AuthProvider::changed);
        // Branch 11 is already selected by the sign-in. Choosing it again changes nothing and
        // sends no notice.
        auth->selectBranch(11);
        QCOMPARE(changed.count(), 0);
        // The service listed branch 11 alone, so selectBranch() takes an id without checking it
        // against that list.
        auth->selectBranch(12);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(auth->selectedBranchId(), std::optional<qint64>(12));
    }
};

QUORVANE_TEST(TestAuthOperations)
#include "test_auth_operations.moc"
