// The SMS centre's holder over real HTTP, against the seeded demo and scripted answers: the three lists
// with their errors, the bodies of the four writes, what each write returns, a
// bundle purchase whose outcome is unknown, and the change of account.
#include "core/api_client.h"
#include "core/http_transport.h"
#include "core/json.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/sms/sms_provider.h"
#include "data/sms/sms_service.h"
#include "manual_clock.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using fake::Json;
using fake::Response;
using testing::jsonBytes;
using testing::jsonOf;

// Drives an SmsProvider through real requests to a fake service that SeededService fills with demo
// records. init() signs the owner in and binds the provider to that session; tests then call the
// provider, and look both at what it holds and at the requests and records on the service's side.
// Scripted answers replace the demo's where a test needs a certain reply, and a manual clock
// decides when a request times out. The writes are followed through three endings: saved, refused,
// and unknown, where the service may have applied them.
class TestSmsProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // Built on the fixture's service, so it has to be destroyed before the fixture.
    std::unique_ptr<fake::SeededService> demo;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<SmsProvider> sms;
    std::shared_ptr<testing::ManualClock> clock;
    fake::FakeService &service() { return fixture->service; }

    // Called a second time within a test, it changes the account on the same AuthProvider, to
    // which the provider stays bound.
    void signIn(const QString &phone) {
        QVERIFY(testing::run(auth->login(phone, fake::SeededService::demoPassword)).value);
        QVERIFY(auth->token());
    }
    // Counts the writes that reached the service, so a request sent again behind the caller's back
    // would show.
    int posts(const QString &path) {
        int count = 0;
        for (const fake::Request &request : service().requestsTo(path))
            count += request.method == "POST" ? 1 : 0;
        return count;
    }
    static QByteArray bodyOf(const fake::Request &request) { return request.body; }

private slots:
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        demo = std::make_unique<fake::SeededService>(service());
        clock = std::make_shared<testing::ManualClock>();
        // Set before the first request, so that time-outs follow the manual clock and not real
        // time.
        setRequestTimeoutClockForTesting(clock);
        auth = std::make_unique<AuthProvider>();
        signIn(fake::SeededService::ownerPhone());
        sms = std::make_unique<SmsProvider>();
        // The provider gets a plain pointer, so auth has to outlive it.
        sms->bindSession(auth.get());
    }
    // Takes things down in the reverse order of their use: the provider before the session it is
    // bound to, and the demo before the fixture whose service it was built on. The manual clock is
    // unset in between, so it does not reach the next test.
    void cleanup() {
        sms.reset();
        auth.reset();
        setRequestTimeoutClockForTesting(nullptr);
        demo.reset();
        fixture.reset();
    }

    // Each load notifies when it starts and when it ends, and reads the demo's records.
    void theThreeListsLoad() {
        QSignalSpy changed(sms.get(), &SmsProvider::changed);
        QCoro::waitFor(sms->fetchSenderNames());
        // One notice for the start and one for the end; three loads make six.
        QCOMPARE(changed.size(), 2);
        QCoro::waitFor(sms->fetchPackages());
        QCoro::waitFor(sms->fetchPurchaseHistory());
        QCOMPARE(changed.size(), 6);
        QCOMPARE(sms->senderNames().size(), 2);
        QCOMPARE(sms->senderNames().first().rejectionReason.value_or(""),
                 "Shatiga ganacsiga lama akhriyi karo.");
        QCOMPARE(sms->packages().size(), 3);
        QCOMPARE(sms->packages().at(2).smsCount, 1000);
        QCOMPARE(sms->purchaseHistory().size(), 2);
        QCOMPARE(sms->purchaseHistory().at(1).transactionId, QString());
        QVERIFY(!sms->isLoadingSenderNames() && !sms->isLoadingPackages() && !sms->isLoadingHistory());
        QVERIFY(!sms->senderNamesError() && !sms->packagesError() && !sms->historyError());
        QVERIFY(sms->canRequestSenderName()); // only refused names so far
    }

    // A failed load keeps the list held and says why in its error text.
    void aFailedLoadKeepsTheList_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Response>("answer");
        QTest::addColumn<QString>("error");
        // The first entry is good and the second is not. One bad entry fails the whole load, so
        // the good one does not replace the list held either.
        QTest::newRow("bundle with a text id")
            << "/sms/packages" << Response::json(200, Json::array({Json{{"id", 1}}, Json{{"id", "2"}}}))
            << "Cilad aan la garanayn ayaa dhacday: Exception: SMS package: \"id\" is not an integer";
        // This list comes wrapped in a "data" map, while the packages come as a bare array; the
        // error names the entry, so the wrapper was opened first.
        QTest::newRow("sender name that is no map")
            << "/sms/sender-names" << Response::json(200, Json{{"data", Json::array({1})}})
            << "Cilad aan la garanayn ayaa dhacday: Exception: SMS list: an entry is not a map";
        QTest::newRow("history with a bad package")
            << "/sms/purchase-history" << Response::json(200, Json::array({Json{{"id", 1}, {"package", 3}}}))
            << "Cilad ayaa dhacday: Exception: SMS purchase: \"package\" is not a map";
        // A message from the service is shown as it is, without the general text put before errors
        // in reading an answer.
        QTest::newRow("service error")
            << "/sms/packages" << Response::json(403, Json{{"message", "La diiday."}}) << "La diiday.";
    }
    void aFailedLoadKeepsTheList() {
        QFETCH(QString, path);
        QFETCH(Response, answer);
        QFETCH(QString, error);
        // Fills the three lists first, so the sizes checked below are those held from before the
        // failure.
        QCoro::waitFor(sms->fetchSenderNames());
        QCoro::waitFor(sms->fetchPackages());
        QCoro::waitFor(sms->fetchPurchaseHistory());
        service().once("GET", path, answer);
        if (path.endsWith("packages"))
            QCoro::waitFor(sms->fetchPackages());
        else if (path.endsWith("names"))
            QCoro::waitFor(sms->fetchSenderNames());
        else
            QCoro::waitFor(sms->fetchPurchaseHistory());
        QCOMPARE(sms->packages().size(), 3);
        QCOMPARE(sms->senderNames().size(), 2);
        QCOMPARE(sms->purchaseHistory().size(), 2);
        const std::optional<QString> held = path.endsWith("packages") ? sms->packagesError()
                                            : path.endsWith("names")  ? sms->senderNamesError()
                                                                      : sms->historyError();
        // Shown as one text, each of its parts translated on its own.
        QCOMPARE(appTextForLanguage("so", held.value_or("-")), error);
        // Matters for the sender names alone: after their load has failed no new name can be
        // requested, although the list still held would allow it. The other paths pass by the
        // second half.
        QVERIFY(!sms->canRequestSenderName() || !path.endsWith("names"));
    }

    // The bulk body names only what is given, in its order; the reminders send {} or the branch.
    void theSendBodies_data() {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<bool>("all");
        QTest::addColumn<qint64>("branch"); // 0: none
        QTest::addColumn<QByteArray>("body");
        // With no numbers given, the "phone_numbers" key is left out and not sent as an empty
        // array.
        QTest::newRow("to all") << QStringList() << true << qint64(0)
                                << QByteArray(R"({"message":"Salaan","send_to_all":true})");
        QTest::newRow("to all of a branch")
            << QStringList() << true << qint64(11)
            << QByteArray(R"({"message":"Salaan","send_to_all":true,"branch_id":11})");
        // With numbers given, "send_to_all" is still sent, as false. The two raw literals are
        // joined into one body.
        QTest::newRow("to two") << QStringList{"252611111111", "252622222222"} << false << qint64(12)
                                << QByteArray(R"({"message":"Salaan","phone_numbers":["252611111111",)"
                                              R"("252622222222"],"send_to_all":false,"branch_id":12})");
    }
    void theSendBodies() {
        QFETCH(QStringList, numbers);
        QFETCH(bool, all);
        QFETCH(qint64, branch);
        QFETCH(QByteArray, body);
        const std::optional<qint64> branchId = branch ? std::optional<qint64>(branch) : std::nullopt;
        const SmsSent sent =
            QCoro::waitFor(sms->sendBulkSms(branchId, QStringLiteral("Salaan"), numbers, all));
        // Compares bytes and not parsed JSON, so a change in the order of the keys fails too.
        QCOMPARE(bodyOf(service().requestsTo("/sms/send-bulk").last()), body);
        QVERIFY(sent.answer.value("success", Json()) == Json(true));
        QVERIFY(sent.outcome.text.isEmpty());

        QCoro::waitFor(sms->sendDebtReminders(branchId));
        // Branch 11 gives {"branch_id":11}; without a branch the body is an empty map and not an
        // empty string.
        QCOMPARE(bodyOf(service().requestsTo("/sms/send-reminders").last()),
                 branch ? QByteArray(R"({"branch_id":)") + QByteArray::number(branch) + '}'
                        : QByteArray("{}"));
    }

    // What a send gives the send tab: the answer map and the outcome.
    void theSendResults_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Response>("answer");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("message"); // "-" for none
        // An empty outcome text means success. The service's message stays in the answer map and
        // is not copied to the outcome.
        QTest::newRow("success true")
            << "/sms/send-bulk" << Response::json(200, Json{{"success", true}, {"message", "La diray"}})
            << QByteArray(R"({"success":true,"message":"La diray"})") << "-";
        // Just the boolean true counts as success. The text "true" is a failure, and as it brings
        // no message the general text for bulk sends is used.
        QTest::newRow("success as text")
            << "/sms/send-bulk" << Response::json(200, Json{{"success", "true"}})
            << QByteArray(R"({"success":"true"})") << "Dirista fariimaha way fashilantay.";
        // A message that is a number becomes text in the outcome, while the answer map keeps the
        // number.
        QTest::newRow("refused with its message")
            << "/sms/send-reminders" << Response::json(200, Json{{"success", false}, {"message", 7}})
            << QByteArray(R"({"success":false,"message":7})") << "7";
        // An answer that is no map is handed on as an empty one, so callers can look up keys in it
        // without checking its kind.
        QTest::newRow("reminders answer no map")
            << "/sms/send-reminders" << Response::json(200, Json::array({1})) << QByteArray("{}")
            << "Xusuusintii way fashilantay.";
        // An HTTP error is turned into the same shape as a refusal: a map with "success" false and
        // the message.
        QTest::newRow("service error") << "/sms/send-bulk" << Response::json(403, Json{{"message", "Maya."}})
                                       << QByteArray(R"({"success":false,"message":"Maya."})") << "Maya.";
        // Sent whole and answered with something that cannot be read: it may have been applied.
        QTest::newRow("unreadable answer")
            << "/sms/send-reminders" << Response::text(200, "{oops", "application/json")
            << QByteArray(R"({"success":false,"message":")") + SmsProvider::sendOutcomeUnknownText.toUtf8() +
                   "\"}"
            << SmsProvider::sendOutcomeUnknownText;
        // Reasons win over the service's "Invalid". Those of one field are joined by a comma and
        // each field gets its own line, so three reasons in two fields make two lines below the
        // heading. The field called "message" inside "errors" is a list of reasons like the other.
        QTest::newRow("refused with reasons")
            << "/sms/send-bulk"
            << Response::json(422, Json{{"message", "Invalid"},
                                        {"errors", Json{{"phone_numbers", {"Lambar khaldan.", "Mid kale."}},
                                                        {"message", {"Fariin la'aan."}}}}})
            << jsonBytes(Json{{"success", false},
                              {"message", json::toStd(composedText(
                                              QString(), {"Fadlan sax xogta:",
                                                          "Lambar khaldan., Mid kale.\nFariin la'aan."}))}})
            << composedText(QString(), {"Fadlan sax xogta:", "Lambar khaldan., Mid kale.\nFariin la'aan."});
    }
    void theSendResults() {
        QFETCH(QString, path);
        QFETCH(Response, answer);
        QFETCH(QByteArray, result);
        QFETCH(QString, message);
        // Replaces the demo's answer to the next POST on this path, so nothing is really sent or
        // charged here.
        service().once("POST", path, answer);
        QSignalSpy changed(sms.get(), &SmsProvider::changed);
        const SmsSent got =
            path.endsWith("bulk")
                ? QCoro::waitFor(sms->sendBulkSms(std::nullopt, "Salaan", QStringList{"252611111111"}, false))
                : QCoro::waitFor(sms->sendDebtReminders(std::nullopt));
        QCOMPARE(jsonBytes(got.answer), result);
        QCOMPARE(got.outcome.text.isEmpty() ? QString("-") : got.outcome.text, message);
        // One notice at the start and one at the end, for refused and failed sends as well.
        QCOMPARE(changed.size(), 2);
    }

    // The purchase sends its keys in order, books the bundle and raises the balance the profile reports.
    void aPurchaseRaisesTheBalance() {
        QCOMPARE(sms->smsBalance(), 500);
        QCOMPARE(sms->smsExpiry().value_or("-"), "2027-06-30");
        // The arguments are the branch, the financial account, the package and the payer's phone.
        // Account and package are both 2 here, so the body below cannot tell them apart if they
        // are swapped.
        const WriteOutcome paid =
            QCoro::waitFor(sms->purchasePackage(11, 2, 2, QStringLiteral("252615550011")));
        QVERIFY(paid.isSaved());
        QCOMPARE(bodyOf(service().requestsTo("/sms/packages/purchase").last()),
                 QByteArray(R"({"package_id":2,"phone_number":"252615550011","branch_id":11,)"
                            R"("financial_account_id":2})"));
        QVERIFY(paid.text.isEmpty());
        QCOMPARE(sms->smsBalance(), 500); // until the profile is read again
        QCoro::waitFor(sms->refreshProfile());
        // The bundle bought adds 500 to the 500 held before.
        QCOMPARE(sms->smsBalance(), 1000);
        QCoro::waitFor(sms->fetchPurchaseHistory());
        // The newest purchase comes first in the history.
        QCOMPARE(sms->purchaseHistory().first().packageName, "Xirmada Dhexe");
        QCOMPARE(sms->purchaseHistory().first().amount, "20.00");
        QCOMPARE(sms->purchaseHistory().first().taxAmount, "1.00");
    }

    void aRefusedPurchase_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("message");
        // A refusal without a message falls back to the general text for purchases.
        QTest::newRow("no message") << fake::SeededService::smsRefusedPayerPhone()
                                    << "Iibsashada way fashilantay.";
        QTest::newRow("account of another branch") << "252615550011"
                                                   << "Account-kan laantan ma aha.";
    }
    void aRefusedPurchase() {
        QFETCH(QString, phone);
        QFETCH(QString, message);
        // A number that starts with 25261777 pays from account 2, which is good for branch 11, so
        // that the number is what gets refused; the other row pays from account 3 and is refused
        // for the account.
        const qint64 account = phone.startsWith("25261777") ? 2 : 3; // 3 belongs to branch 12
        const WriteOutcome paid = QCoro::waitFor(sms->purchasePackage(11, account, 1, phone));
        QVERIFY(!paid.isSaved());
        // A refusal's reasons follow "Fadlan sax xogta:", one a line.
        QCOMPARE(appTextForLanguage("so", paid.text),
                 message == u"Account-kan laantan ma aha." ? "Fadlan sax xogta:\n" + message : message);
        // A refusal is a definite answer: nothing was paid, so unlike an unknown outcome it does
        // not make the provider read the history again.
        QVERIFY(paid.kind != WriteOutcome::Kind::unknown);
        QCOMPARE(service().count("/sms/purchase-history"), 0);
    }

    // A bulk send or a reminders run that the service applied and then answered with a server error, or
    // whose connection dropped, may have been charged: the profile (the balance) is read again and
    // the outcome says so; the very same send again carries the same key and is charged once. A server
    // error that applied nothing is said the same way: nothing tells the two apart.
    void aSendOfUnknownOutcome_data() {
        // "applied" says whether the service carried out the send before it failed, which the
        // provider cannot know. It is used below to work out the charge and the number of records
        // expected.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("applied");
        QTest::newRow("bulk applied, then 500") << "send-bulk"
                                                << "applied_500" << true;
        QTest::newRow("bulk dropped") << "send-bulk"
                                      << "drop" << true;
        QTest::newRow("bulk 500 unapplied") << "send-bulk"
                                            << "500" << false;
        QTest::newRow("reminders applied, then 500") << "send-reminders"
                                                     << "applied_500" << true;
    }
    void aSendOfUnknownOutcome() {
        QFETCH(QString, route);
        QFETCH(QString, fault);
        QFETCH(bool, applied);
        const bool bulk = route == u"send-bulk";
        const QString path = QStringLiteral("/sms/") + route;
        // Makes a map such as {"send-bulk":["applied_500"]}. The list has one fault, so the first
        // send fails and the next is answered normally.
        const Json plan{{route.toStdString(), {fault.toStdString()}}};
        QVERIFY(!testing::run(ApiClient::post("/demo/sms-faults", plan)).error);
        // Reads the balance afresh, so the charge worked out below starts from the service's own
        // figure.
        QCoro::waitFor(sms->refreshProfile());
        const qint64 balance = sms->smsBalance();
        // Both calls must give the very same arguments, since the key is kept for an identical
        // send.
        const auto sendOnce = [&] {
            return bulk ? QCoro::waitFor(sms->sendBulkSms(11, "Salaan", QStringList{"252611111111"}, false))
                        : QCoro::waitFor(sms->sendDebtReminders(std::nullopt));
        };
        // Taken after the refresh above, so that the one extra read counted below is the send's
        // own.
        const int profiles = service().count("/profile");
        const SmsSent first = sendOnce();
        QVERIFY(first.answer.value("success", Json()) == Json(false));
        QCOMPARE(first.outcome.text, SmsProvider::sendOutcomeUnknownText);
        QCOMPARE(service().count("/profile"), profiles + 1);
        // The failed send was not repeated by the client itself; sending again is left to the
        // caller.
        QCOMPARE(posts(path), 1);
        // The failed send has already read the profile again, so the balance is up to date here.
        // The difference is zero in the row where nothing was applied.
        const qint64 charged = balance - sms->smsBalance();
        QCOMPARE(charged > 0, applied);
        const size_t sends = demo->state().smsSends.size();

        const SmsSent again = sendOnce();
        QVERIFY(again.answer.value("success", Json()) == Json(true));
        QVERIFY(again.outcome.text.isEmpty());
        const QList<fake::Request> sent = service().requestsTo(path);
        QCOMPARE(sent.size(), 2);
        QVERIFY(!sent[0].header("Idempotency-Key").isEmpty());
        // The key is what lets the service recognise the second request as the first one come
        // again.
        QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
        // If the first send was applied its record is there already and the second adds none. If
        // it was not, the second is the one that gets recorded.
        QCOMPARE(demo->state().smsSends.size(), applied ? sends : sends + 1);
        QCoro::waitFor(sms->refreshProfile());
        QVERIFY(balance - sms->smsBalance() > 0); // sent once in all
        if (applied)
            QCOMPARE(balance - sms->smsBalance(), charged); // not charged again

        // Once answered, the same text again is a new send with a key of its own.
        sendOnce();
        QVERIFY(service().requestsTo(path)[2].header("Idempotency-Key") != sent[0].header("Idempotency-Key"));
    }

    // A purchase whose answer never comes within 90 seconds, or whose connection drops, may have been
    // paid: the history and the profile are read again before it ends, and it says so.
    void aPurchaseOfUnknownOutcome_data() {
        QTest::addColumn<QString>("phone");
        QTest::newRow("held past the time-out") << fake::SeededService::smsHeldPayerPhone();
        QTest::newRow("connection dropped") << fake::SeededService::smsDroppedPayerPhone();
    }
    void aPurchaseOfUnknownOutcome() {
        QFETCH(QString, phone);
        // A starting figure, so that just the profile reads made by the purchase are counted.
        const int profiles = service().count("/profile");
        bool ended = false;
        // Starts as saved, so a purchase that never set its outcome would fail the checks below.
        WriteOutcome paid = WriteOutcome::saved();
        // Captures by reference, which holds because the closure and the locals it refers to live
        // in this function until the task has ended.
        const auto buy = [&]() -> QCoro::Task<> {
            QCoro::Task<WriteOutcome> purchase = sms->purchasePackage(11, 2, 1, phone);
            paid = co_await std::move(purchase);
            ended = true;
        };
        // The task is kept and not waited for, since the test has to move the clock while the
        // purchase is under way.
        QCoro::Task<> running = buy();
        // The clock may move only once the request has reached the service; before that the
        // time-out might not be running yet.
        QVERIFY(QTest::qWaitFor([&] { return posts("/sms/packages/purchase") == 1; }));
        if (phone == fake::SeededService::smsHeldPayerPhone()) {
            clock->advance(std::chrono::seconds(60)); // longer than the client's usual 20 seconds
            // Gives a time-out that came too early the chance to end the purchase, which the next
            // check would catch.
            QTest::qWait(20);
            QVERIFY(!ended);
            // 60 + 31 = 91 seconds, just past the limit of 90.
            clock->advance(std::chrono::seconds(31));
        }
        QVERIFY(QTest::qWaitFor([&] { return ended; }));
        QVERIFY(!paid.isSaved());
        QVERIFY(paid.kind == WriteOutcome::Kind::unknown);
        // Both causes end in the same text, as the provider cannot tell whether the money was
        // taken.
        QCOMPARE(paid.text, SmsProvider::purchaseOutcomeUnknownText);
        QCOMPARE(posts("/sms/packages/purchase"), 1);
        // The test has not asked for the history, so this one read was made by the purchase before
        // it ended.
        QCOMPARE(service().count("/sms/purchase-history"), 1);
        QCOMPARE(service().count("/profile"), profiles + 1);
        QCOMPARE(sms->purchaseHistory().first().packageName, "Xirmada Yar"); // booked by the service
        // The small bundle adds 100 to the 500 of the seeded owner, and the provider's own profile
        // read has already brought it in.
        QCOMPARE(sms->smsBalance(), 600);
        const qsizetype booked = sms->purchaseHistory().size();
        // A copy and not a reference, so it still holds the accounts as they stood after the first
        // payment.
        const Json accounts = demo->state().financeAccounts;

        // The very same purchase paid again carries the key of the first: the service answers it as
        // booked and takes neither the money nor the bundle a second time.
        QVERIFY(QCoro::waitFor(sms->purchasePackage(11, 2, 1, phone)).isSaved());
        const QList<fake::Request> sent = service().requestsTo("/sms/packages/purchase");
        QCOMPARE(sent.size(), 2);
        QVERIFY(!sent[0].header("Idempotency-Key").isEmpty());
        QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
        // The second request added no purchase, as the service's records still number as many as
        // the history read after the first.
        QCOMPARE(demo->state().smsPurchases.size(), static_cast<size_t>(booked));
        QVERIFY(demo->state().financeAccounts == accounts);
        QCoro::waitFor(sms->refreshProfile());
        QCOMPARE(sms->smsBalance(), 600);

        // Once answered, the next purchase is a new one with a key of its own.
        QVERIFY(QCoro::waitFor(sms->purchasePackage(11, 2, 1, QStringLiteral("252615550100"))).isSaved());
        const QList<fake::Request> again = service().requestsTo("/sms/packages/purchase");
        QVERIFY(again[2].header("Idempotency-Key") != sent[0].header("Idempotency-Key"));
        QCOMPARE(demo->state().smsPurchases.size(), static_cast<size_t>(booked + 1));
    }

    // A sender-name answer whose "success" is there and not true is a refusal.
    void senderNameAnswers_data() {
        QTest::addColumn<Response>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message"); // "-" for none
        QTest::newRow("success") << Response::json(201, Json{{"success", true}}) << true << "-";
        // A missing "success" key counts as accepted here, unlike in the sends, where nothing but
        // the boolean true does. An answer that is no map is accepted for the same reason.
        QTest::newRow("no success key")
            << Response::json(200, Json{{"message", "Waa la helay"}}) << true << "-";
        QTest::newRow("an answer that is no map") << Response::json(200, Json::array()) << true << "-";
        QTest::newRow("refused with a message")
            << Response::json(200, Json{{"success", false}, {"message", "Magacan waa la qaatay."}}) << false
            << "Magacan waa la qaatay.";
        // A refusal without a message leaves the text empty; no general text is put in its place.
        QTest::newRow("refused without one") << Response::json(200, Json{{"success", false}}) << false << "-";
        QTest::newRow("success as text") << Response::json(200, Json{{"success", "true"}}) << false << "-";
        // With "errors" present but empty the heading stands alone, and the service's "x" is not
        // shown.
        QTest::newRow("service error")
            << Response::json(422, Json{{"message", "x"}, {"errors", Json::object()}}) << false
            << "Fadlan sax xogta:";
    }
    void senderNameAnswers() {
        QFETCH(Response, answer);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath("shati.pdf");
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
        // Closing writes the buffered bytes to disk, so the upload finds the whole document.
        pdf.close();
        service().once("POST", "/sms/sender-name", answer);
        const WriteOutcome sent = QCoro::waitFor(sms->requestSenderName("HODANSHOP", file));
        QCOMPARE(sent.isSaved(), accepted);
        QCOMPARE(sent.text.isEmpty() ? QString("-") : sent.text, message);
        // An accepted request reads the sender names again by itself, and a refused one leaves the
        // list alone.
        QCOMPARE(service().count("/sms/sender-names"), accepted ? 1 : 0);
    }

    // The request carries the name and the file under its own name; the service then lists it pending.
    void aSenderNameRequestAtTheDemo() {
        QTemporaryDir dir;
        // The space in the name checks that it passes through the multipart header unchanged.
        const QString file = dir.filePath("shatiga ganacsiga.pdf");
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
        pdf.close();
        // Loads the list first, because whether a name may be requested is judged from the names
        // held.
        QCoro::waitFor(sms->fetchSenderNames());
        QVERIFY(sms->canRequestSenderName());
        QVERIFY(QCoro::waitFor(sms->requestSenderName("HODANSHOP", file)).isSaved());
        // A copy of the request, so the parts looked up below stay valid while it is in scope.
        const fake::Request sent = service().requestsTo("/sms/sender-name").last();
        QCOMPARE(QString::fromUtf8(sent.part("sender_name")->data), "HODANSHOP");
        QCOMPARE(sent.part("license_document")->fileName, "shatiga ganacsiga.pdf");
        QVERIFY(demo->state().smsSenderRequests.back()["file_name"] == Json("shatiga ganacsiga.pdf"));
        // The list was not fetched again here; the request itself brought the new name in.
        QCOMPARE(sms->senderNames().last().senderName, "HODANSHOP");
        QVERIFY(sms->senderNames().last().isPending());
        // A name that is still pending bars another request, while the refused names held before
        // did not.
        QVERIFY(!sms->canRequestSenderName());
        QCOMPARE(sms->approvedSenderCount(), 0);
    }

    // Another account never sees this one's lists or messages, nor a late answer to its read.
    void aChangeOfAccountEmptiesTheCentre() {
        QCoro::waitFor(sms->fetchSenderNames());
        QCoro::waitFor(sms->fetchPackages());
        QCoro::waitFor(sms->fetchPurchaseHistory());
        // Leaves an error text behind, so the change of account has one to clear.
        service().once("GET", "/sms/packages", Response::json(500, Json{{"message", "Cilad"}}));
        QCoro::waitFor(sms->fetchPackages());
        QVERIFY(sms->packagesError());

        // Holds the answer back at the service until release(), which keeps the read under way
        // across the change of account.
        const auto gate = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/sms/purchase-history",
                       Response::json(200, Json::array({Json{{"id", 9}}})).heldBy(gate));
        QCoro::Task<> late = sms->fetchPurchaseHistory();
        // Waits until the service really holds the answer; otherwise the sign-in could come before
        // the request was sent.
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        // Nothing is called on the provider: it learns of the new account from the session it is
        // bound to.
        signIn(fake::SeededService::branchManagerPhone());
        QVERIFY(sms->senderNames().isEmpty() && sms->packages().isEmpty() &&
                sms->purchaseHistory().isEmpty());
        QVERIFY(!sms->packagesError());
        // The flag is cleared at once, although the old account's read has not been answered yet.
        QVERIFY(!sms->isLoadingHistory());
        gate->release();
        QCoro::waitFor(std::move(late));
        // The late answer, with its one purchase of id 9, belongs to the former account and is
        // dropped.
        QVERIFY(sms->purchaseHistory().isEmpty());
        QVERIFY(!sms->isLoadingHistory());
    }

    // The balance and expiry the centre shows, read from the session's user record.
    void balance_data() {
        QTest::addColumn<QByteArray>("business");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<QString>("expiry"); // "-" for none
        // A limit of 0 is a value and not a missing one, so the balance of 40 is not used in its
        // place.
        QTest::newRow("limit 0 wins over 40")
            << QByteArray(R"({"sms_limit":0,"sms_balance":40})") << qint64(0) << "-";
        // A null limit does give way to the balance, and a whole number written as text is
        // accepted.
        QTest::newRow("limit null, text 25")
            << QByteArray(R"({"sms_limit":null,"sms_balance":"25"})") << qint64(25) << "-";
        // Text that is not a whole number gives 0; it is not cut to 150.
        QTest::newRow("not whole") << QByteArray(R"({"sms_limit":"150.5"})") << qint64(0) << "-";
        // A JSON real gives 0 even when its value is whole, so 25.0 is not read as 25.
        QTest::newRow("real number") << QByteArray(R"({"sms_balance":25.0})") << qint64(0) << "-";
        QTest::newRow("nothing") << QByteArray("{}") << qint64(0) << "-";
        QTest::newRow("no business") << QByteArray("null") << qint64(0) << "-";
        // Just the date before the "T" is kept; the time and the zone are dropped without any
        // conversion.
        QTest::newRow("expiry cut at T")
            << QByteArray(R"({"sms_limit":120,"sms_expires_at":"2027-06-30T23:59:59.000000Z"})")
            << qint64(120) << "2027-06-30";
    }
    void balance() {
        QFETCH(QByteArray, business);
        QFETCH(qint64, balance);
        QFETCH(QString, expiry);
        // Hides the member of the same name. This provider is bound to a stub session, so the user
        // record can be given directly and no request is needed.
        testing::SessionBound<SmsProvider> sms;
        Json user = testing::ownerRecord();
        // Replaces the whole business record of the owner, so keys missing from the row are
        // missing for the provider too.
        user["business"] = jsonOf(business);
        sms.stub.open("t", user);
        QCOMPARE(sms.smsBalance(), balance);
        QCOMPARE(sms.smsExpiry().value_or("-"), expiry);
    }
};

QUORVANE_TEST(TestSmsProvider)
#include "test_sms_provider.moc"
