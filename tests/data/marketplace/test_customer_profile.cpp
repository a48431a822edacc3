// The marketplace customer's name change and the feedback send over real HTTP against the seeded demo
// (answers scripted where a test needs them odd): the request as it goes out, what counts as success,
// what reaches the session, and the sender rules of the feedback.
#include "data/account/auth_provider.h"
#include "data/marketplace/customer_profile.h"
#include "data/settings/feedback.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "test_main.h"

using fake::Json;
using fake::Response;
using fake::SeededService;

class TestCustomerProfile : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    std::unique_ptr<SeededService> demo;
    std::unique_ptr<AuthProvider> auth;
    fake::FakeService &service() { return fixture->service; }

    bool signIn(const QString &phone) {
        return testing::run(auth->login(phone, QString::fromLatin1(SeededService::demoPassword))).value &&
               auth->isSignedIn();
    }
    bool updateName(const QString &name) {
        const auto sent = testing::run(CustomerProfile::updateName(auth.get(), name));
        return sent.value && sent.value->isSaved();
    }

private slots:
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        demo = std::make_unique<SeededService>(service());
        auth = std::make_unique<AuthProvider>();
    }
    void cleanup() {
        auth.reset();
        demo.reset();
        fixture.reset();
    }

    // The request byte for byte: the three headers first and in order, the trimmed name as the body;
    // the answer's user record becomes the session's, which the demo keeps.
    void aNameChangeSendsTheTrimmedNameAndTakesTheUserRecord() {
        QVERIFY(signIn(SeededService::customerPhone()));
        const int before = static_cast<int>(service().requestsTo("/customer/profile").size());
        QVERIFY(updateName(QStringLiteral("  Hodan Cali \t")));
        const QList<fake::Request> sent = service().requestsTo("/customer/profile");
        QCOMPARE(sent.size(), before + 1);
        const fake::Request &request = sent.last();
        QCOMPARE(request.method, QByteArray("PUT"));
        QCOMPARE(request.body, QByteArray(R"({"full_name":"Hodan Cali"})"));
        QList<QPair<QByteArray, QByteArray>> named;
        for (const auto &header : request.headers)
            if (QList<QByteArray>{"Authorization", "Content-Type", "Accept"}.contains(header.first))
                named.append(header);
        QCOMPARE(named,
                 (QList<QPair<QByteArray, QByteArray>>{{"Authorization", "Bearer " + auth->token()->toUtf8()},
                                                       {"Content-Type", "application/json"},
                                                       {"Accept", "application/json"}}));
        QVERIFY(!request.hasHeader("X-Requested-With")); // none of the API client's own headers
        QCOMPARE(auth->currentUser().fullName, std::optional<QString>("Hodan Cali"));
        QCOMPARE(QString::fromStdString(demo->userByPhone(SeededService::customerPhone())["full_name"]),
                 QStringLiteral("Hodan Cali"));
    }

    // Only a 200 with a "user" map succeeds; anything else leaves the session's record as it was, and
    // a redirect is never followed.
    void onlyA200WithAUserMapSucceeds_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("saved");
        QTest::newRow("200 with the user")
            << 200 << QByteArray(R"({"user":{"id":3,"full_name":"Nuur"}})") << true;
        QTest::newRow("201 with the user")
            << 201 << QByteArray(R"({"user":{"id":3,"full_name":"Nuur"}})") << false;
        QTest::newRow("no user map") << 200 << QByteArray(R"({"user":"Nuur"})") << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>ok</html>") << false;
        QTest::newRow("refused") << 422 << QByteArray(R"({"message":"x"})") << false;
        QTest::newRow("server error") << 500 << QByteArray(R"({"user":{"id":3}})") << false;
    }
    void onlyA200WithAUserMapSucceeds() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, saved);
        QVERIFY(signIn(SeededService::customerPhone()));
        const Json before = auth->user();
        service().once("PUT", "/customer/profile", Response::text(status, body, "application/json"));
        QCOMPARE(updateName(QStringLiteral("Nuur")), saved);
        if (saved)
            QCOMPARE(auth->currentUser().fullName, std::optional<QString>("Nuur"));
        else
            QCOMPARE(auth->user().dump(), before.dump());
    }

    void aRedirectIsNeverFollowed() {
        QVERIFY(signIn(SeededService::customerPhone()));
        service().once("PUT", "/customer/profile",
                       Response::empty(302).withHeader("Location", "/customer/elsewhere"));
        QVERIFY(!updateName(QStringLiteral("Nuur")));
        QVERIFY(service().requestsTo("/customer/elsewhere").isEmpty());
    }

    // A blank name or a closed session sends nothing at all.
    void nothingIsSentForABlankNameOrWithoutASession() {
        QVERIFY(!updateName(QStringLiteral("Nuur"))); // not signed in
        QVERIFY(signIn(SeededService::customerPhone()));
        QVERIFY(!updateName(QStringLiteral(" \t ")));
        QVERIFY(service().requestsTo("/customer/profile").isEmpty());
    }

    // A workshop account is refused by the service, as the real one does.
    void aWorkshopAccountIsRefused() {
        QVERIFY(signIn(SeededService::ownerPhone()));
        QVERIFY(!updateName(QStringLiteral("Nuur")));
        QCOMPARE(service().requestsTo("/customer/profile").size(), 1);
    }

    // ---- feedback ----

    // The sender as one table: no user map, a customer, a workshop user and their fallbacks; a null
    // counts as missing.
    void theSenderFollowsTheRecord_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::newRow("no map, customer") << QByteArray("null") << true << "Global Customer"
                                          << "App User";
        QTest::newRow("no map, workshop") << QByteArray("null") << false << "Unknown"
                                          << "Unknown";
        QTest::newRow("customer") << QByteArray(R"({"full_name":"Hodan","username":"2526"})") << true
                                  << "Hodan"
                                  << "2526";
        QTest::newRow("customer without username")
            << QByteArray(R"({"full_name":"Hodan","phone":"2527"})") << true << "Hodan"
            << "Unknown Phone";
        QTest::newRow("customer without name")
            << QByteArray(R"({"full_name":null,"username":"2526"})") << true << "Global Customer"
            << "2526";
        QTest::newRow("workshop") << QByteArray(R"({"full_name":"Cali","username":"2521","owner_phone":"9"})")
                                  << false << "Cali"
                                  << "2521";
        QTest::newRow("workshop, business owner and owner phone")
            << QByteArray(R"({"business":{"owner_name":"Xasan"},"owner_phone":"2529"})") << false << "Xasan"
            << "2529";
        QTest::newRow("workshop without either")
            << QByteArray(R"({"business":{"name":"Tolmo"},"username":null})") << false << "Tailor User"
            << "Unknown Phone";
        QTest::newRow("workshop, business that is no map")
            << QByteArray(R"({"business":"Tolmo","owner_phone":"2529"})") << false << "Tailor User"
            << "2529";
    }
    void theSenderFollowsTheRecord() {
        QFETCH(QByteArray, user);
        QFETCH(bool, customer);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        const Feedback::Sender sender = Feedback::senderOf(Json::parse(user.toStdString()), customer);
        QCOMPARE(sender.name, name);
        QCOMPARE(sender.phone, phone);
    }

    // The five fields as given, the message untrimmed, and no token although a session is open; the
    // demo keeps what it received.
    void feedbackGoesOutWithoutTheToken() {
        QVERIFY(signIn(SeededService::ownerPhone()));
        const QString message = QStringLiteral("  Fikrad cusub  \n");
        QVERIFY(testing::run(Feedback::send(auth.get(), false, QStringLiteral("Bug"), message)).value);
        const QList<fake::Request> sent = service().requestsTo("/feedback");
        QCOMPARE(sent.size(), 1);
        QVERIFY(!sent.first().hasHeader("Authorization"));
        const Json body = sent.first().json();
        const Feedback::Sender sender = Feedback::senderOf(auth->user(), false);
        QCOMPARE(body.dump(), (Json{{"sender_name", sender.name.toStdString()},
                                    {"sender_phone", sender.phone.toStdString()},
                                    {"user_type", "Tailor"},
                                    {"feedback_type", "Bug"},
                                    {"message", message.toStdString()}})
                                  .dump());
        QCOMPARE(demo->state().feedback.dump(), Json::array({body}).dump());
    }
};

QUORVANE_TEST(TestCustomerProfile)
#include "test_customer_profile.moc"
