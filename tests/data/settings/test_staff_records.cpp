// The staff record and the staff body as the service and the staff form read and write them, and the
// staff holder over real HTTP: field errors, the re-read after a write, the shapes of the answers and
// the errors of one account never shown to the next.
#include "core/api_client.h"
#include "core/money.h"
#include "core/reply_shape_error.h"
#include "data/account/auth_provider.h"
#include "data/finance/wallet_provider.h"
#include "data/settings/user.h"
#include "data/settings/user_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

using fake::Json;
using fake::Response;
using testing::jsonOf;
using testing::jsonText;
using testing::textAt;

namespace {

// The sound record that the tests change or send back. Its role and status differ from the
// fallbacks "staff" and "active", so a value that was lost in reading cannot pass for one that was
// read. The balance is text and the salary a number, which covers both forms. Email, branch and
// deletion date are left out.
Json staffObject() {
    return Json{{"id", 41},
                {"business_id", 3},
                {"branch_id", 11},
                {"username", "+252610000041"},
                {"full_name", "Cali Xasan"},
                {"role", "tailor"},
                {"status", "inactive"},
                {"wallet_balance", "12.50"},
                {"fixed_salary", 300}};
}

// Joins the keys in the order the map yields them, so the tests that use it pin the order of the
// keys as well as their presence. The loop leaves one space at the end, which trimmed() removes.
QByteArray staffKeysOf(const Json &map) {
    QByteArray keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys += QByteArray::fromStdString(it.key()) + ' ';
    return keys.trimmed();
}

// The result of a task that gives true or false; false when it threw.
WriteOutcome outcomeOf(QCoro::Task<WriteOutcome> task) {
    // A task without a value is turned into a dropped outcome, so callers can look at the kind,
    // text and field errors without first testing for a failure.
    return testing::run(std::move(task)).value.value_or(WriteOutcome::dropped());
}
// For steps where saved or not is enough; it discards the text and field errors, so use outcomeOf
// when those matter.
bool ran(QCoro::Task<WriteOutcome> task) { return outcomeOf(std::move(task)).isSaved(); }

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so a row starts with
// a new fixture. Scripted answers and recorded requests therefore do not carry over, and the
// request counts below start from zero.
class TestStaffRecords : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // The reference points into the fixture, so it is valid only between init and cleanup.
    fake::FakeService &service() { return fixture->service; }

private slots:
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() { fixture.reset(); }

    // One change to a sound record each: the parse fails, or gives the value read.
    void userFromJson_data() {
        QTest::addColumn<QByteArray>("change"); // a JSON object merged into the sound record
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QByteArray>("read"); // the record's JSON when it parses, the keys changed
        // Ids are accepted as numeric text and written back as numbers: "12" becomes 12.
        QTest::newRow("id as text") << QByteArray(R"({"id":"12"})") << true << QByteArray(R"({"id":12})");
        // The id is required, so a null fails the whole record instead of becoming 0.
        QTest::newRow("no id") << QByteArray(R"({"id":null})") << false << QByteArray();
        QTest::newRow("id of letters") << QByteArray(R"({"id":"x1"})") << false << QByteArray();
        QTest::newRow("business id as text")
            << QByteArray(R"({"business_id":"3"})") << true << QByteArray(R"({"business_id":3})");
        QTest::newRow("branch id as text")
            << QByteArray(R"({"branch_id":"12"})") << true << QByteArray(R"({"branch_id":12})");
        // A null branch is a valid state and is written back as null. Text that is no number, as
        // in the next row, fails the record and is not treated as no branch.
        QTest::newRow("branch id null")
            << QByteArray(R"({"branch_id":null})") << true << QByteArray(R"({"branch_id":null})");
        QTest::newRow("branch id unreadable")
            << QByteArray(R"({"branch_id":"Laan"})") << false << QByteArray();
        // Amounts are read more leniently than ids: a word becomes 0.0 and the record still
        // parses.
        QTest::newRow("balance not a number")
            << QByteArray(R"({"wallet_balance":"abc"})") << true << QByteArray(R"({"wallet_balance":0.0})");
        QTest::newRow("salary null") << QByteArray(R"({"fixed_salary":null})") << true
                                     << QByteArray(R"({"fixed_salary":0.0})");
        QTest::newRow("salary as text")
            << QByteArray(R"({"fixed_salary":"12.50"})") << true << QByteArray(R"({"fixed_salary":12.5})");
        // The salary is not rounded to the cent on its way back out: 2.675 stays 2.675. The
        // balance further down is handled differently.
        QTest::newRow("salary of three decimals kept as sent")
            << QByteArray(R"({"fixed_salary":2.675})") << true << QByteArray(R"({"fixed_salary":2.675})");
        // The comparison is made on JSON text, so this also pins the written form of a large whole
        // salary: 1e15 must match 1000000000000000.
        QTest::newRow("salary large") << QByteArray(R"({"fixed_salary":1e15})") << true
                                      << QByteArray(R"({"fixed_salary":1000000000000000})");
        // The balance is held as money in whole cents, so 0.30000000000000004 becomes 30 cents and
        // is written as 0.3.
        QTest::newRow("balance a sum of doubles") << QByteArray(R"({"wallet_balance":0.30000000000000004})")
                                                  << true << QByteArray(R"({"wallet_balance":0.3})");
        // Null role and status take the fallbacks "staff" and "active", which replace the tailor
        // and inactive of the sound record.
        QTest::newRow("no role, no status") << QByteArray(R"({"role":null,"status":null})") << true
                                            << QByteArray(R"({"role":"staff","status":"active"})");
        // A text field holding a number fails the record and is not converted; the user name and
        // email rows keep the same rule.
        QTest::newRow("name a number") << QByteArray(R"({"full_name":5})") << false << QByteArray();
        QTest::newRow("user name a number") << QByteArray(R"({"username":252})") << false << QByteArray();
        QTest::newRow("email a number") << QByteArray(R"({"email":5})") << false << QByteArray();
        // The empty expected object means that the row checks only that the record parses; no
        // written key is compared.
        QTest::newRow("email null") << QByteArray(R"({"email":null})") << true << QByteArray("{}");
        // A nested branch is read strictly too, so a branch lacking its name fails the whole staff
        // record. The next row adds the name and parses.
        QTest::newRow("branch without name")
            << QByteArray(R"({"branch":{"id":11,"business_id":3}})") << false << QByteArray();
        QTest::newRow("branch whole")
            << QByteArray(R"({"branch":{"id":11,"business_id":3,"name":"Waaberi"}})") << true
            << QByteArray("{}");
        QTest::newRow("deletion asked") << QByteArray(R"({"deletion_requested_at":"2026-12-01"})") << true
                                        << QByteArray(R"({"deletion_requested_at":"2026-12-01"})");
    }
    void userFromJson() {
        QFETCH(QByteArray, change);
        QFETCH(bool, parses);
        QFETCH(QByteArray, read);
        Json map = staffObject();
        const Json changed = jsonOf(change);
        // Overwrites keys one by one, so a null in the change stays in the record as an explicit
        // null and does not remove the key.
        for (const auto &[key, value] : changed.items())
            map[key] = value;
        try {
            const User user = User::fromJson(map);
            // Reached only when the parse did not throw, so a row that expects failure stops here.
            QVERIFY2(parses, "parsed");
            Json written = user.toJson();
            // Only the keys named by the row are compared, as text, which tells 0.0 from 0.
            const Json expected = jsonOf(read);
            for (const auto &[key, value] : expected.items())
                QCOMPARE(jsonText(written[key]), jsonText(value));
        } catch (const ReplyShapeError &) {
            // Only a shape error counts as a refused record; any other exception leaves the
            // function uncaught and fails the test.
            QVERIFY2(!parses, "failed");
        }
    }

    void userToJsonAndStaffBody() {
        const User user = User::fromJson(staffObject());
        // No email or branch key appears, since the record has neither, while the deletion date is
        // written even when unset.
        QCOMPARE(staffKeysOf(user.toJson()),
                 QByteArray("id business_id branch_id full_name username role status "
                            "wallet_balance fixed_salary deletion_requested_at"));
        QVERIFY(user.toJson()["deletion_requested_at"].is_null());
        // The salary is held twice, as money and as text with two decimals: 300 gives 30000 cents
        // and "300.00".
        QCOMPARE(user.fixedSalary, std::optional<Money>(Money::fromCents(30000)));
        QCOMPARE(user.fixedSalaryText, QString("300.00"));

        // A body with awkward input: spaces around the name, a salary that is no number and an
        // empty password.
        StaffBody body{.fullName = QStringLiteral(" Cali  "),
                       .username = QStringLiteral("+252610000041"),
                       .role = QStringLiteral("cutter"),
                       .branchId = 12,
                       .fixedSalaryText = QStringLiteral("abc"),
                       .password = {}};
        Json sent = body.toJson();
        // An empty password leaves its key out altogether, so the body does not carry a blank one.
        QCOMPARE(staffKeysOf(sent), QByteArray("full_name username role branch_id status fixed_salary"));
        // The name keeps its spaces, the unreadable salary becomes 0.0, and status is "active"
        // although nothing here sets it.
        QCOMPARE(jsonText(sent), QStringLiteral(R"({"full_name":" Cali  ","username":"+252610000041",)"
                                                R"("role":"cutter","branch_id":12,"status":"active",)"
                                                R"("fixed_salary":0.0})"));
        // A password that is not empty adds its key at the end, with the inner space kept.
        body.password = QStringLiteral("siri 1");
        body.fixedSalaryText = QStringLiteral("250.5");
        sent = body.toJson();
        QCOMPARE(staffKeysOf(sent),
                 QByteArray("full_name username role branch_id status fixed_salary password"));
        QCOMPARE(sent["fixed_salary"].get<double>(), 250.5);
        QCOMPARE(textAt(sent, "password"), QStringLiteral("siri 1"));
    }

    // A staff balance row made a record for the form: the keys the list does not send read as 0.
    void staffRowForTheForm() {
        const User user = User::fromStaffRow(
            Json{{"id", "760"}, {"full_name", nullptr}, {"role", "tailor"}, {"wallet_balance", "-12.5"}});
        QCOMPARE(user.id, qint64(760));
        // The missing branch reads as a present 0, not as none, unlike the null branch of a full
        // record.
        QCOMPARE(user.branchId, std::optional<qint64>(0));
        QCOMPARE(user.businessId, qint64(0));
        QCOMPARE(user.fullName, QString());
        QCOMPARE(user.walletBalance, Money::fromCents(-1250));
        // Missing keys are tolerated here, but a row that is no object, or a name that is a
        // number, still throws.
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, User::fromStaffRow(Json::array()));
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, User::fromStaffRow(Json{{"id", 1}, {"full_name", 7}}));
    }

    void holderAtTheService() {
        testing::SessionBound<UserProvider> users;
        const Json body = StaffBody{
            .fullName = QStringLiteral("Cali"),
            .username = QStringLiteral("+25261"),
            .role = QStringLiteral("tailor"),
            .branchId = 11,
            .fixedSalaryText = {},
            .password = {}}.toJson();

        // A refusal with field errors: the errors, no message, false.
        service().once("POST", "/users",
                       Response::json(422, Json{{"message", "The username has already been taken."},
                                                {"errors", Json{{"username", Json::array({"Taken."})}}}}));
        const WriteOutcome taken = outcomeOf(users.createUser(body));
        QVERIFY(!taken.isSaved());
        // Field errors travel in the outcome, so the holder's general message stays empty.
        QVERIFY(!users.errorMessage());
        QVERIFY(!taken.fieldErrors.isEmpty());
        // The service sends a list of texts for the field; the outcome holds the text itself.
        QCOMPARE(taken.fieldErrors.value("username"), QStringLiteral("Taken."));
        QVERIFY(!users.isLoading());

        // Made, then the re-read fails: still true, with the re-read's failure kept.
        service().once("POST", "/users", Response::json(201, Json{{"user", staffObject()}}));
        service().once("GET", "/users", Response::json(500, Json{{"message", "Server Error"}}));
        // The 201 settles the result of the write. The failed list read that follows shows up only
        // in the holder's message.
        const WriteOutcome made = outcomeOf(users.createUser(body));
        QVERIFY(made.isSaved());
        QVERIFY(users.errorMessage());
        QVERIFY(made.fieldErrors.isEmpty());
        // Two POSTs and one GET: the refused creation caused no re-read, the accepted one did.
        QCOMPARE(service().requestsTo("/users").size(), 3);

        // A change answered with no staff record at all.
        service().once("PUT", "/users/41", Response::json(200, Json{{"message", "OK"}}));
        // A 200 without a staff record does not count as saved, and the text for it must not carry
        // an exception prefix.
        const WriteOutcome unread = outcomeOf(users.updateUser(41, body));
        QVERIFY(!unread.isSaved());
        QVERIFY(!unread.text.isEmpty());
        QVERIFY(!unread.text.contains(QStringLiteral("Exception: ")));
        // The record is accepted under "data" here, as it was under "user" in the creation above.
        service().once("PUT", "/users/41", Response::json(200, Json{{"data", staffObject()}}));
        service().once("GET", "/users", Response::json(200, Json::array({staffObject()})));
        QVERIFY(ran(users.updateUser(41, body)));
        // The successful change and re-read clear the message left by earlier steps. A last
        // failure that reads as saved means there is none.
        QVERIFY(!users.errorMessage());
        QVERIFY(users.lastFailure().isSaved());

        // The list must be the list itself.
        service().once("GET", "/users", Response::json(200, Json{{"data", Json::array({staffObject()})}}));
        testing::run(users.fetchUsers());
        QVERIFY(users.errorMessage());

        // Another account never sees the errors of this one.
        users.stub.open(QStringLiteral("t2"));
        QVERIFY(!users.errorMessage());
        QVERIFY(users.lastFailure().isSaved());
    }

    // A change answered with a server error, or dropped, may have been saved: the holder says so, the
    // staff are read again, and the same change repeated carries the same key; a new change a new one.
    void aChangeOfUnknownOutcome_data() {
        QTest::addColumn<Response>("answer");
        // Both answers leave open whether the service stored the change, so the test expects the
        // same outcome for either.
        QTest::newRow("server error") << Response::json(500, Json{{"message", "Server Error"}});
        QTest::newRow("dropped") << Response::dropped();
    }
    void aChangeOfUnknownOutcome() {
        QFETCH(Response, answer);
        testing::SessionBound<UserProvider> users;
        users.stub.open(QStringLiteral("t1"));
        StaffBody staff;
        staff.fullName = QStringLiteral("Cali");
        staff.username = QStringLiteral("+25261");
        staff.role = QStringLiteral("tailor");
        staff.branchId = 11;
        // The same body is sent three times, so a change of key cannot come from a change of
        // content.
        const Json body = staff.toJson();
        service().once("PUT", "/users/41", answer);
        service().once("GET", "/users", Response::json(200, Json::array({staffObject()})));
        const WriteOutcome unknown = outcomeOf(users.updateUser(41, body));
        QVERIFY(!unknown.isSaved());
        QVERIFY(unknown.kind == WriteOutcome::Kind::unknown);
        QCOMPARE(unknown.text, ApiClient::outcomeUnknownText);
        // The PUT goes to another path, so this one request is the list read made although the
        // write was not confirmed.
        QCOMPARE(service().requestsTo("/users").size(), 1); // read again
        service().once("PUT", "/users/41", Response::json(200, Json{{"user", staffObject()}}));
        service().once("GET", "/users", Response::json(200, Json::array({staffObject()})));
        const WriteOutcome saved = outcomeOf(users.updateUser(41, body));
        QVERIFY(saved.isSaved());
        QVERIFY(saved.kind != WriteOutcome::Kind::unknown);
        const QList<fake::Request> sent = service().requestsTo("/users/41");
        QCOMPARE(sent.size(), 2);
        // Without this check two missing headers would compare as equal below.
        QVERIFY(!sent[0].header("Idempotency-Key").isEmpty());
        QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
        // The saved answer ended the earlier attempt, so this third call is a new change and needs
        // a new key even with an identical body.
        service().once("PUT", "/users/41", Response::json(200, Json{{"user", staffObject()}}));
        service().once("GET", "/users", Response::json(200, Json::array({staffObject()})));
        QVERIFY(ran(users.updateUser(41, body)));
        // The requests are fetched again because the list held in sent was taken before the third
        // PUT.
        QVERIFY(service().requestsTo("/users/41")[2].header("Idempotency-Key") !=
                sent[0].header("Idempotency-Key"));
    }

    // At the demo: a new member only once their phone passed the code, listed in the wallets too.
    void seededStaffRecords() {
        fake::SeededService demo(service());
        AuthProvider auth;
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        UserProvider users;
        // The holder works through the logged-in account, so the login has to come first.
        users.bindSession(&auth);
        const QString phone = QStringLiteral("+252615550101");
        const Json body = StaffBody{
            .fullName = QStringLiteral("Sahra Cumar"),
            .username = phone,
            .role = QStringLiteral("cutter"),
            .branchId = 12,
            .fixedSalaryText = QStringLiteral("320"),
            .password = {}}.toJson();
        // Creation before the phone is confirmed is refused as an error on the username field,
        // since the phone is the username.
        QVERIFY(outcomeOf(users.createUser(body)).fieldErrors.contains("username"));
        QVERIFY(ran(users.sendInlineOtp(phone)));
        // A wrong code is reported under "otp" and does not use up the sent one: the right code
        // still passes on the next line.
        QVERIFY(
            outcomeOf(users.verifyInlineOtp(phone, QStringLiteral("111111"))).fieldErrors.contains("otp"));
        QVERIFY(ran(users.verifyInlineOtp(phone, QStringLiteral("123456"))));
        QVERIFY(ran(users.createUser(body)));
        QVERIFY(!users.errorMessage());
        // the code was spent on the first
        QVERIFY(outcomeOf(users.createUser(body)).fieldErrors.contains("username"));

        // The new member is in the wallets' list of their branch, with an empty wallet.
        WalletProvider wallets;
        wallets.bindSession(&auth);
        testing::run(wallets.fetchStaffBalances(12, QStringLiteral("Sahra")));
        // QCOMPARE leaves the test if the list is empty, so first() below is not called on an
        // empty list.
        QCOMPARE(wallets.staffBalances().size(), 1);
        QCOMPARE(wallets.staffBalances().first().fullName, QStringLiteral("Sahra Cumar"));
        QCOMPARE(wallets.staffBalances().first().balance, Money());
        // Both holders are unbound while auth, whose address they were given, still exists.
        wallets.unbindSession();
        users.unbindSession();
    }
};

QUORVANE_TEST(TestStaffRecords)
#include "test_staff_records.moc"
