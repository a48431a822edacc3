// Branch records, their service calls and the branch list holder, over real HTTP.
#include "core/reply_shape_error.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QSignalSpy>

using fake::Json;
using fake::Response;
using testing::branchRecord;
using testing::jsonOf;

// The tests cover three layers: Branch::fromJson on single records, the outcomes that
// BranchProvider's writes return, and the list it holds with its error and loading flags. Replies
// given with once() are used up one per request, so each is registered just before the call that
// takes it. Delayed replies open a gap in which a test can look at the list while a call is still
// under way. A task starts running when it is called, so its first effects can be checked before
// it is awaited.
class TestBranchProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

private slots:
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() { fixture.reset(); }

    void parsing_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("latitude"); // "-" for none
        QTest::newRow("minimal") << QByteArray(R"({"id":1,"business_id":2,"name":"A"})") << true << "-";
        // Text is accepted as a coordinate and the blanks around it are ignored.
        QTest::newRow("numeric text")
            << QByteArray(R"({"id":1,"business_id":2,"name":"A","latitude":" 2.0371 "})") << true << "2.0371";
        // The coordinate is a double, and QString::number writes 45.0 as "45".
        QTest::newRow("integer number")
            << QByteArray(R"({"id":1,"business_id":2,"name":"A","latitude":45})") << true << "45";
        // An unreadable coordinate is dropped without failing the record, while the faulty ids,
        // names and phone below fail it.
        QTest::newRow("not a number")
            << QByteArray(R"({"id":1,"business_id":2,"name":"A","latitude":"abc"})") << true << "-";
        QTest::newRow("null location")
            << QByteArray(R"({"id":1,"business_id":2,"name":"A","location":null})") << true << "-";
        QTest::newRow("no business_id") << QByteArray(R"({"id":1,"name":"A"})") << false << "-";
        QTest::newRow("text id") << QByteArray(R"({"id":"1","business_id":2,"name":"A"})") << false << "-";
        // An id must be a JSON integer: 1.0 is refused although its value is whole.
        QTest::newRow("decimal id") << QByteArray(R"({"id":1.0,"business_id":2,"name":"A"})") << false << "-";
        QTest::newRow("number name") << QByteArray(R"({"id":1,"business_id":2,"name":5})") << false << "-";
        QTest::newRow("number phone")
            << QByteArray(R"({"id":1,"business_id":2,"name":"A","phone":6})") << false << "-";
    }
    void parsing() {
        QFETCH(QByteArray, object);
        QFETCH(bool, parses);
        QFETCH(QString, latitude);
        // Both ways out are checked. A bad record that parses fails at QVERIFY(parses), and a good
        // one that throws fails in the catch.
        try {
            const Branch branch = Branch::fromJson(jsonOf(object));
            QVERIFY(parses);
            QCOMPARE(branch.latitude ? QString::number(*branch.latitude) : QString("-"), latitude);
        } catch (const ReplyShapeError &) {
            QVERIFY(!parses);
        }
        // Equality goes by id alone, so differing names and coordinates do not matter. Qt's hashed
        // containers need equal values to have equal hashes, hence the second check.
        const Branch first{1, "A", {}, {}, {}, {}};
        const Branch sameId{1, "B", QString("x"), {}, 1.0, {}};
        QVERIFY(first == sameId);
        QCOMPARE(qHash(first), qHash(sameId));
    }

    void loadKeepsTheListOnFailure() {
        testing::SessionBound<BranchProvider> provider;
        QSignalSpy changed(&provider, &BranchProvider::changed);
        service().once("GET", "/branches",
                       Response::json(200, Json::array({branchRecord(1, "A"), branchRecord(2, "B")})));
        QCoro::waitFor(provider.fetchBranches());
        QCOMPARE(provider.branches().size(), 2);
        // A load with two rows notifies once, not once per row.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!provider.error());

        // One bad object fails the whole load; the earlier list stays.
        service().once(
            "GET", "/branches",
            Response::json(200, Json::array({branchRecord(3, "C"), Json{{"id", 4}, {"name", "D"}}})));
        QCoro::waitFor(provider.fetchBranches());
        QCOMPARE(provider.branches().size(), 2);
        QVERIFY(provider.error());
        QVERIFY(!provider.isLoading());

        // An empty array is a valid answer, not a failure: it replaces the two old rows and clears
        // the error left by the load before.
        service().once("GET", "/branches", Response::json(200, Json::array()));
        QCoro::waitFor(provider.fetchBranches());
        QVERIFY(provider.branches().isEmpty());
        QVERIFY(!provider.error());
    }

    void failedDeleteRollsBack() {
        testing::SessionBound<BranchProvider> provider;
        service().once("GET", "/branches",
                       Response::json(200, Json::array({branchRecord(1, "A"), branchRecord(2, "B")})));
        QCoro::waitFor(provider.fetchBranches());
        // The delay holds the refusal back long enough to see the list without the row.
        service().once("DELETE", "/branches/1",
                       Response::json(422, Json{{"message", "m"}, {"errors", {{"branch", {"Has orders"}}}}})
                           .withDelay(100));
        // The call runs up to its first wait before it returns, so the row is taken out before the
        // service has answered.
        auto pending = provider.deleteBranch(1);
        QCOMPARE(provider.branches().size(), 1); // gone at once
        const WriteOutcome refused = QCoro::waitFor(pending);
        QCOMPARE(provider.branches().size(), 2);
        QCOMPARE(provider.branches().first().id, qint64(1)); // back in its place
        // The text is the client's heading for a 422, followed by the field's message on its own
        // line.
        QCOMPARE(refused.text, QString("Fadlan sax xogta:\nHas orders"));

        // A 204 has no body to read and still counts as saved.
        service().once("DELETE", "/branches/1", Response::empty(204));
        const WriteOutcome deleted = QCoro::waitFor(provider.deleteBranch(1));
        QCOMPARE(provider.branches().size(), 1);
        QVERIFY(deleted.isSaved());
        QCOMPARE(service().last().method, QByteArray("DELETE"));
    }

    void createSucceedsEvenWhenTheReloadFails() {
        testing::SessionBound<BranchProvider> provider;
        // The create is answered first and the reload it starts is dropped. The outcome tells of
        // the create alone, and the failed reload shows up in error().
        service().once("POST", "/branches", Response::json(201, branchRecord(5, "New")));
        service().once("GET", "/branches", Response::dropped());
        const Json body{{"name", "New"}, {"location", ""}, {"phone", ""}};
        QVERIFY(testing::run(provider.createBranch(body)).value->isSaved());
        QVERIFY(provider.error());
        QVERIFY(!provider.isLoading());
        // The POST comes before the reload on the same path, so it is the first request. Empty
        // fields are sent as empty text, not left out.
        QCOMPARE(service().requestsTo("/branches").first().body,
                 QByteArray(R"({"name":"New","location":"","phone":""})"));

        // The status is 200, but the record cannot be read as a Branch, so the update is reported
        // as not saved and carries a text to show.
        service().once("PUT", "/branches/5",
                       Response::json(200, Json{{"id", 5}, {"name", "x"}})); // no business_id
        const WriteOutcome unread = *testing::run(provider.updateBranch(5, body)).value;
        QVERIFY(!unread.isSaved());
        QVERIFY(!unread.text.isEmpty());
    }

    void listIsClearedWhenTheSessionChanges() {
        // Declared before the provider, so the session is destroyed after the holder bound to it.
        auto auth = std::make_unique<testing::StubSession>();
        testing::SessionBound<BranchProvider> provider;
        provider.bindSession(auth.get());
        service().on("GET", "/branches", Response::json(200, Json::array({branchRecord(1, "A")})));
        QCoro::waitFor(provider.fetchBranches());
        QCOMPARE(provider.branches().size(), 1);
        // The list is empty as soon as updateUser returns, with no wait in between.
        auth->updateUser(testing::ownerRecord(8)); // a different account
        QVERIFY(provider.branches().isEmpty());

        // A load begun for the previous account is dropped.
        service().on("GET", "/branches",
                     Response::json(200, Json::array({branchRecord(1, "A")})).withDelay(100));
        auto late = provider.fetchBranches();
        QCoro::waitFor(auth->forceLogout());
        QCoro::waitFor(late);
        QVERIFY(provider.branches().isEmpty());
    }
};

QUORVANE_TEST(TestBranchProvider)
#include "test_branch_provider.moc"
