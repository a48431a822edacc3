// The account service calls: paths, bodies, queries and reply shapes, over real HTTP.
#include "core/reply_shape_error.h"
#include "data/account/auth_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QTemporaryDir>

using fake::Json;
using fake::Response;
using testing::jsonBytes;
using testing::run;

// Each test gets a new fixture from init(), tells its fake service what to answer for a method and
// path, calls AuthService and then reads back the requests the service recorded. run() waits for
// the call's task and hands over either its value or its error, so a test can check success with
// value and a failure's type with errorAs. The replies must be registered before the call that
// needs them. Bodies are compared as bytes, which makes the order of the JSON keys part of what is
// checked.
class TestAuthService : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

private slots:
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() { fixture.reset(); }

    void publicCallsSendTheirBodies() {
        AuthService auth;
        for (const char *path : {"/login", "/register", "/customer/register", "/verify-otp", "/resend-otp",
                                 "/forgot-password", "/reset-password"})
            service().on("POST", path, Response::json(200, Json{{"message", "ok"}}));
        // The order of these calls fixes the indexes used below: login is request 0, resetPassword
        // request 6.
        QVERIFY(run(auth.login("252611234567", "pw")).value);
        QVERIFY(run(auth.registerOwner("252611234567", "pw", "pw")).value);
        QVERIFY(run(auth.registerCustomer("252611234567", "pw", "pw")).value);
        QVERIFY(run(auth.verifyOtp("252611234567", "1234")).value);
        QVERIFY(run(auth.resendOtp("252611234567")).value);
        QVERIFY(run(auth.forgotPassword("252611234567")).value);
        QVERIFY(run(auth.resetPassword("252611234567", "1234", "pw", "pw")).value);
        const auto &r = service().requests();
        QCOMPARE(r[0].body, QByteArray(R"({"username":"252611234567","password":"pw"})"));
        // The owner's number travels as owner_phone, the customer's as phone in the next check.
        QCOMPARE(
            r[1].body,
            QByteArray(R"({"owner_phone":"252611234567","password":"pw","password_confirmation":"pw"})"));
        QCOMPARE(r[2].body,
                 QByteArray(R"({"phone":"252611234567","password":"pw","password_confirmation":"pw"})"));
        // The code calls send the phone number under the key email.
        QCOMPARE(r[3].body, QByteArray(R"({"email":"252611234567","otp":"1234"})"));
        QCOMPARE(r[4].body, QByteArray(R"({"email":"252611234567"})"));
        QCOMPARE(
            r[6].body,
            QByteArray(
                R"({"email":"252611234567","otp":"1234","password":"pw","password_confirmation":"pw"})"));
        QVERIFY(!r[0].hasHeader("Authorization"));

        // This registration takes the place of the map reply given to /login above.
        service().on("POST", "/login", Response::json(200, Json::array()));
        QVERIFY(run(auth.login("x", "y")).errorAs<ReplyShapeError>()); // a reply that is not a map
    }

    void logoutWithoutDeviceIdSendsAnEmptyObjectAndNeverFails() {
        AuthService auth;
        // The connection is dropped without a reply, yet logout still ends with a value, so a
        // sign-out does not depend on the service answering.
        service().on("POST", "/logout", Response::dropped());
        QVERIFY(run(auth.logout(QString("t"))).value);
        QCOMPARE(service().last().body, QByteArray("{}"));
    }

    void accountStatusNeedsAUserMapAndFallsBackOnlyOn404And405() {
        AuthService auth;
        // The reply is a map, but its user is text, which is enough for a shape error.
        service().on("GET", "/account-status", Response::json(200, Json{{"user", "x"}}));
        QVERIFY(run(auth.getAccountStatus(QString("t"))).errorAs<ReplyShapeError>());
        // A 500 is an ordinary failure: it is thrown and leaves the unsupported flag down. This
        // has to run before the 405 case, because the same auth object keeps the flag.
        service().on("GET", "/account-status", Response::json(500, Json::object()));
        QVERIFY(run(auth.getAccountStatus(QString("t"))).errorAs<AuthException>());
        QVERIFY(!auth.accountStatusUnsupported());
        // A 405 sends the call on to /profile, whose map becomes the result, and the flag records
        // that the status path is not offered.
        service().on("GET", "/account-status", Response::json(405, Json::object()));
        service().on("GET", "/profile", Response::json(200, Json{{"id", 1}}));
        QCOMPARE(jsonBytes(*run(auth.getAccountStatus(QString("t"))).value), QByteArray(R"({"id":1})"));
        QVERIFY(auth.accountStatusUnsupported());
    }

    void profileCallsAndMultipart() {
        QTemporaryDir dir;
        QFile photo(dir.filePath("boor.png"));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write("png");
        // Closing flushes the bytes to disk before the upload opens the file by its path.
        photo.close();
        AuthService auth;
        service().on("POST", "/profile/complete", Response::json(200, Json{{"auto_verified", true}}));
        QVERIFY(run(auth.completeProfile("Xarun", "Cali", "men", photo.fileName(), QString("t"))).value);
        QStringList names;
        for (const auto &part : service().last().parts)
            names << part.name;
        QCOMPARE(names, (QStringList{"business_name", "owner_name", "gender_focus", "signboard_image"}));
        // Only the last piece of the path is sent, not the temporary directory.
        QCOMPARE(service().last().part("signboard_image")->fileName, QString("boor.png"));

        service().on("PUT", "/profile", Response::json(200, Json{{"user", {{"full_name", "C"}}}}));
        QVERIFY(run(auth.updateProfile(Json{{"full_name", "C"}}, QString("t"))).value);
        QCOMPARE(service().last().body, QByteArray(R"({"full_name":"C"})"));
        service().on("POST", "/request-account-deletion", Response::json(200, Json{{"message", "ok"}}));
        QVERIFY(run(auth.requestAccountDeletion(QString("t"))).value);
        // The deletion request has no body at all, unlike logout's empty object.
        QVERIFY(service().last().body.isEmpty());
    }
};

QUORVANE_TEST(TestAuthService)
#include "test_auth_service.moc"
