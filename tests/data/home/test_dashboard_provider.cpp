// The dashboard figures holder and its service call, over real HTTP against the scripted fake.
#include "test_main.h"
#include "core/api_client.h"
#include "data/account/auth_provider.h"
#include "data/home/dashboard_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"

#include <QSignalSpy>

using fake::Json;
using fake::Response;


namespace {

// The count is the marker that tells one load's answer from another: figures(1) gives a stats
// object holding 1 and an empty order list, so a test can see which answer the holder kept.
Json figures(int inProgress) {
    return Json{{"stats", {{"in_progress_orders_count", inProgress}}},
                {"upcoming_due_date_orders", Json::array()}};
}

// Gives -1 while no figures are held. No scripted answer uses that number, so a missing load fails
// the comparison instead of dereferencing nothing.
int inProgressOf(const DashboardProvider &provider) {
    if (!provider.dashboardData() || !provider.dashboardData()->figures)
        return -1;
    return provider.dashboardData()->figures->inProgressOrders.toInt();
}

// The stub session holds `token` (another token is another session).
void useToken(testing::SessionBound<DashboardProvider> &provider, const QString &token) {
    // Opening again for a token already held is skipped, so rows that keep the token leave the
    // session untouched and test only the branch or the step.
    if (provider.sessionToken() != token)
        provider.stub.open(token);
}

} // namespace

// Each test scripts answers on the fake service, drives a holder bound to a stub session, then
// checks both sides: what arrived on the wire and what the holder shows. Scripted once-answers are
// used up in the order they were added, so tests with overlapping loads wait for one request to
// arrive before starting the next. Delays keep an answer pending long enough to look at the state
// in between.
class TestDashboardProvider : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // The reference is good only between init() and cleanup(), since the fixture owns the service.
    fake::FakeService &service() { return fixture->service; }

    // A first good load of figures(1) for token "t" and branch 11.
    void loadFirst(DashboardProvider &provider) {
        // This uses one scripted answer and one request, so in a test that calls it first, the
        // next dashboard request is number 2 and sits at index 1 of requestsTo().
        service().once("GET", "/dashboard", Response::json(200, figures(1)));
        testing::run(provider.fetchDashboardData(11));
        QCOMPARE(inProgressOf(provider), 1);
    }

private slots:
    // Qt Test calls this before each test function and each data row. Request counts therefore
    // start from zero and no scripted answer is left over from the row before.
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    // Runs after the test function has returned, when the holder, a local there, is already
    // destroyed; the service outlives its clients.
    void cleanup() { fixture.reset(); }

    void requestCarriesTheBranchOnlyWhenGiven_data() {
        QTest::addColumn<bool>("withBranch");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("branch 12") << true << QByteArray("branch_id=12");
        // With no branch the query must be empty altogether, not a branch_id without a value.
        QTest::newRow("every branch") << false << QByteArray();
    }
    void requestCarriesTheBranchOnlyWhenGiven() {
        QFETCH(bool, withBranch);
        QFETCH(QByteArray, query);
        testing::SessionBound<DashboardProvider> provider;
        service().once("GET", "/dashboard", Response::json(200, figures(4)));
        provider.stub.open("tok-9");
        // std::nullopt stands for all branches; a number such as 0 would be a branch id like the
        // others.
        testing::run(provider.fetchDashboardData(withBranch ? std::optional<qint64>(12) : std::nullopt));
        // Checked before last() is read, so the request examined below is known to be the single
        // dashboard call.
        QCOMPARE(service().count("/dashboard"), 1);
        const fake::Request &request = service().last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.rawQuery, query);
        QVERIFY(!request.fullPath.contains(u'?'));
        // The token was opened after the holder was built, so the holder has to take it from the
        // session at the time of the load.
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-9"));
        QCOMPARE(inProgressOf(provider), 4);
        QVERIFY(!provider.isLoading());
        QVERIFY(!provider.errorMessage());
    }

    // A change the program sends marks the figures stale, whatever became of it, unless the service
    // refused it; reads mark nothing, and the next load clears the mark.
    void writesMarkTheFiguresStale_data() {
        QTest::addColumn<QByteArray>("method");
        // The status picks the scripted answer below: 0 drops the connection, 204 goes out without
        // a body, and the others carry a small JSON message.
        QTest::addColumn<int>("status"); // 0: the connection is dropped
        QTest::addColumn<bool>("stale");
        QTest::newRow("a saved change") << QByteArray("POST") << 201 << true;
        QTest::newRow("a deletion") << QByteArray("DELETE") << 204 << true;
        // With the connection dropped the program cannot know whether the change was saved, so the
        // figures have to count as outdated.
        QTest::newRow("an unknown outcome") << QByteArray("PUT") << 0 << true;
        QTest::newRow("a server failure") << QByteArray("PATCH") << 500 << true;
        // A 422 says that nothing was changed, unlike the 500 above, after which part of the work
        // may have been done.
        QTest::newRow("a refusal") << QByteArray("POST") << 422 << false;
        QTest::newRow("a read") << QByteArray("GET") << 200 << false;
    }
    void writesMarkTheFiguresStale() {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(bool, stale);
        testing::SessionBound<DashboardProvider> provider;
        loadFirst(provider);
        QVERIFY(!provider.isStale());
        // The path is not the dashboard's: a write to another resource is enough to outdate the
        // figures.
        service().on(method, "/customers",
                     status == 0     ? Response::dropped()
                     : status == 204 ? Response::empty(204)
                                     : Response::json(status, Json{{"message", "x"}}));
        const QString token = QStringLiteral("t");
        // Not a coroutine itself, it only hands on the task of the call the row names. The
        // captured locals outlive that task, as it is run to its end within this function. The
        // holder is not involved in the call, so it must learn of the write by itself.
        const auto send = [&]() -> QCoro::Task<Json> {
            if (method == "GET")
                return ApiClient::authGet(QStringLiteral("/customers"), token);
            if (method == "DELETE")
                return ApiClient::authDelete(QStringLiteral("/customers"), token);
            if (method == "PUT")
                return ApiClient::authPut(QStringLiteral("/customers"), token, Json::object());
            if (method == "PATCH")
                return ApiClient::authPatch(QStringLiteral("/customers"), token, Json::object());
            return ApiClient::authPost(QStringLiteral("/customers"), token, Json::object());
        };
        // The outcome is not looked at, because the 422, 500 and dropped rows are expected to fail
        // here; only the mark matters.
        testing::run(send());
        QCOMPARE(provider.isStale(), stale);
        // A second good load has to clear the mark where it was set, and must not set it in the
        // rows where it was not.
        loadFirst(provider);
        QVERIFY(!provider.isStale());
    }

    // The newest load wins: the older request is abandoned on the wire, the figures of before stay on
    // screen meanwhile, and the older answer changes nothing.
    void newerLoadCancelsTheOlderOne() {
        testing::SessionBound<DashboardProvider> provider;
        loadFirst(provider);
        // The older answer needs 1500 ms and the newer 100 ms, so the older request is still open
        // when the newer one is sent and when it is answered.
        service().once("GET", "/dashboard", Response::json(200, figures(2)).withDelay(1500));
        service().once("GET", "/dashboard", Response::json(200, figures(3)).withDelay(100));
        // Created after the first load, so its signals are not counted below.
        QSignalSpy changed(&provider, &DashboardProvider::changed);

        QCoro::Task<> older = provider.fetchDashboardData(11);
        // The count includes the request of loadFirst(), so 2 means that the older load has
        // reached the service.
        QVERIFY(service().waitForRequests(2));
        QVERIFY(provider.isLoading());
        QCOMPARE(inProgressOf(provider), 1); // same token and branch: the old figures stay
        QCoro::Task<> newer = provider.fetchDashboardData(11);
        QVERIFY(service().waitForRequests(3));
        // Index 0 is the first load, 1 the older one and 2 the newer one.
        QVERIFY2(service().waitForClientClose(service().requestsTo("/dashboard")[1].index),
                 "the older request must be aborted on the network");
        // A cancelled load must still finish its task normally, or code awaiting it would hang or
        // get an exception.
        QVERIFY(testing::run(std::move(older)).value);
        QVERIFY(provider.isLoading()); // the cancelled load does not end the newer one's loading
        QVERIFY(testing::run(std::move(newer)).value);
        QCOMPARE(inProgressOf(provider), 3);
        QVERIFY(!provider.isLoading());
        QVERIFY(!provider.errorMessage());
        // The cancelled load adds no signal of its own; a fourth one would show that it had
        // touched the state.
        QCOMPARE(changed.count(), 3); // two starts, one answer
    }

    // A read started ahead of the home (the session just became known) is the home's first load when
    // it is for the same token and branch and still the newest; it is taken once. A read for the same
    // token and branch already running or landed is not started again.
    void earlyReadIsTakenOverOnceWhileItIsTheNewest_data() {
        QTest::addColumn<QString>("step"); // between the early read and the taking
        QTest::addColumn<QString>("takeToken");
        QTest::addColumn<int>("takeBranch");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the same session") << "" << "t" << 11 << true;
        QTest::newRow("another branch") << "" << "t" << 12 << false;
        QTest::newRow("another token") << "" << "u" << 11 << false;
        QTest::newRow("a newer read meanwhile") << "newer" << "t" << 11 << false;
        QTest::newRow("the holder ended meanwhile") << "dispose" << "t" << 11 << false;
        QTest::newRow("landed before the taking") << "land" << "t" << 11 << true;
    }
    void earlyReadIsTakenOverOnceWhileItIsTheNewest() {
        QFETCH(QString, step);
        QFETCH(QString, takeToken);
        QFETCH(int, takeBranch);
        QFETCH(bool, taken);
        testing::SessionBound<DashboardProvider> provider;
        // A standing answer, as the "newer" row needs it twice. The 200 ms keep the early read
        // running while it is started again and the step is carried out.
        service().on("GET", "/dashboard", Response::json(200, figures(6)).withDelay(200));
        provider.startEarlyRead(11);
        QVERIFY(provider.isLoading());
        // startEarlyRead() gives no task to await, so the arrival is polled for.
        QTRY_COMPARE(service().count("/dashboard"), 1);
        provider.startEarlyRead(11); // running for the same session: not again
        if (step == "newer")
            testing::run(provider.fetchDashboardData(11));
        else if (step == "dispose")
            provider.dispose();
        else if (step == "land")
            QTRY_COMPARE(inProgressOf(provider), 6);
        // The token changes only after the early read was sent for "t", so in the "u" row the read
        // belongs to a session that is no longer the current one.
        useToken(provider, takeToken);
        // The read was for "t" and 11: taking it for 12, or after the change to "u", gives false
        // even though the request itself was fine.
        QCOMPARE(provider.takeEarlyRead(takeBranch), taken);
        QVERIFY(!provider.takeEarlyRead(takeBranch)); // once
        if (step == "land") {
            provider.startEarlyRead(11); // landed for the same session: not again
            // A wrongly repeated request would need a moment to arrive; counting at once would
            // prove nothing.
            QTest::qWait(50);
            QCOMPARE(service().count("/dashboard"), 1);
        }
    }

    // Figures of another branch or another user are never shown: they go at once.
    void anotherTokenOrBranchClearsAtOnce_data() {
        QTest::addColumn<QString>("nextToken");
        // The int column cannot hold "no branch", so 0 is turned into std::nullopt below.
        QTest::addColumn<int>("nextBranch"); // 0 = none
        QTest::addColumn<bool>("cleared");
        QTest::newRow("other branch") << "t" << 12 << true;
        QTest::newRow("every branch") << "t" << 0 << true;
        QTest::newRow("other token") << "u" << 11 << true;
        QTest::newRow("same token and branch") << "t" << 11 << false;
    }
    void anotherTokenOrBranchClearsAtOnce() {
        QFETCH(QString, nextToken);
        QFETCH(int, nextBranch);
        QFETCH(bool, cleared);
        testing::SessionBound<DashboardProvider> provider;
        loadFirst(provider);
        // The 300 ms leave room for the checks between the start of the load and its answer.
        service().once("GET", "/dashboard", Response::json(200, figures(5)).withDelay(300));
        const std::optional<qint64> branch = nextBranch ? std::optional<qint64>(nextBranch) : std::nullopt;
        useToken(provider, nextToken);
        QCoro::Task<> load = provider.fetchDashboardData(branch);
        QVERIFY(provider.isLoading());
        // Checked before the task is run further, so clearing has to happen within the call that
        // starts the load, not when the answer comes.
        QCOMPARE(!provider.dashboardData(), cleared);
        // Token and branch are recorded at the start too, so they already name the new request
        // while it is running.
        QCOMPARE(provider.requestedToken(), std::optional<QString>(nextToken));
        QCOMPARE(provider.requestedBranchId(), branch);
        QVERIFY(testing::run(std::move(load)).value);
        QCOMPARE(inProgressOf(provider), 5);
    }

    void failureShowsTheFixedTextAndRetryRecovers_data() {
        QTest::addColumn<Response>("failure");
        // The service's own message must not reach the screen; the fixed text takes its place.
        QTest::newRow("server error with a message")
            << Response::json(500, Json{{"message", "SQLSTATE[42S02]: table missing"}});
        QTest::newRow("forbidden") << Response::json(403, Json{{"message", "Ogolaansho la'aan."}});
        QTest::newRow("dropped connection") << Response::dropped();
        // Status 200 and valid JSON are not enough: the body has to be an object, or the load
        // counts as failed.
        QTest::newRow("list instead of object") << Response::json(200, Json::array({1, 2}));
        QTest::newRow("not json") << Response::text(200, "<html>oops</html>", "text/html");
    }
    void failureShowsTheFixedTextAndRetryRecovers() {
        QFETCH(Response, failure);
        testing::SessionBound<DashboardProvider> provider;
        loadFirst(provider);
        service().once("GET", "/dashboard", failure);
        const auto outcome = testing::run(provider.fetchDashboardData(11));
        QVERIFY2(outcome.value, "a failed load never raises");
        QVERIFY(!provider.dashboardData()); // the figures of before are gone
        QCOMPARE(provider.errorMessage(), std::optional<QString>(DashboardProvider::loadFailedText));
        // The comparison above would follow a change of the constant, so the wording itself is
        // pinned here.
        QCOMPARE(DashboardProvider::loadFailedText,
                 QStringLiteral("Dashboard-ka lama soo rari karin. Dib u tijaabi."));
        QVERIFY(!provider.isLoading());

        // The delay lets the next check see the state after the retry started but before it was
        // answered.
        service().once("GET", "/dashboard", Response::json(200, figures(6)).withDelay(100));
        QCoro::Task<> retry = provider.fetchDashboardData(11);
        QVERIFY(!provider.errorMessage()); // cleared as the retry starts
        QVERIFY(testing::run(std::move(retry)).value);
        QCOMPARE(inProgressOf(provider), 6);
        QVERIFY(!provider.errorMessage());
    }

    // A failure that arrives after a newer load started is not shown.
    void staleFailureIsIgnored() {
        testing::SessionBound<DashboardProvider> provider;
        service().once("GET", "/dashboard", Response::json(500, Json{{"message", "x"}}).withDelay(50));
        service().once("GET", "/dashboard", Response::json(200, figures(7)).withDelay(400));
        QCoro::Task<> first = provider.fetchDashboardData(11);
        // The first load must reach the service before the second starts, so that it is the one to
        // get the scripted 500.
        QVERIFY(service().waitForRequests(1));
        QCoro::Task<> second = provider.fetchDashboardData(11);
        QVERIFY(testing::run(std::move(first)).value);
        QVERIFY(!provider.errorMessage());
        // The second answer takes 400 ms, so its load is still running when the first task ends.
        QVERIFY(provider.isLoading());
        QVERIFY(testing::run(std::move(second)).value);
        QCOMPARE(inProgressOf(provider), 7);
        QVERIFY(!provider.errorMessage());
    }

    // Disposing aborts the running request and turns later loads into calls that finish normally
    // without sending, recording or signalling.
    void disposeDropsAnswersAndLoadsNothingMore() {
        testing::SessionBound<DashboardProvider> provider;
        loadFirst(provider);
        service().once("GET", "/dashboard", Response::json(200, figures(8)).withDelay(1000));
        QCoro::Task<> running = provider.fetchDashboardData(11);
        QVERIFY(service().waitForRequests(2));
        // Created after the load started, so the signal of that start is not counted and the
        // expected number is 0.
        QSignalSpy changed(&provider, &DashboardProvider::changed);
        provider.dispose();
        QVERIFY(service().waitForClientClose(service().requestsTo("/dashboard")[1].index));
        QVERIFY(testing::run(std::move(running)).value);
        QVERIFY(testing::run(provider.fetchDashboardData(12)).value);
        QTest::qWait(50);
        QCOMPARE(service().count("/dashboard"), 2); // nothing sent after dispose
        QCOMPARE(changed.count(), 0);
        QVERIFY(provider.isDisposed());
        // Still the branch of the load before dispose(): the ignored call for 12 left no trace.
        QCOMPARE(provider.requestedBranchId(), std::optional<qint64>(11));
    }

    // Destroying the holder (as the registry does at its end) abandons the request in flight.
    void destructionAbandonsTheRequest() {
        // Held by pointer so that the holder can be destroyed while the task of its load is still
        // alive.
        auto provider = std::make_unique<testing::SessionBound<DashboardProvider>>();
        service().once("GET", "/dashboard", Response::json(200, figures(8)).withDelay(1000));
        QCoro::Task<> running = provider->fetchDashboardData(11);
        QVERIFY(service().waitForRequests(1));
        provider.reset();
        QVERIFY(service().waitForClientClose(service().requestsTo("/dashboard")[0].index));
        // The task outlives the holder and must end without raising, though the object that
        // started it is gone.
        QVERIFY(testing::run(std::move(running)).value);
    }

    // Bound to the session, the holder forgets the figures of the account that signed out.
    void signOutDropsTheFigures() {
        fake::SeededService demo(service());
        // Declared before the holder that is given its address, so it is destroyed after it.
        AuthProvider auth;
        testing::SessionBound<DashboardProvider> provider;
        provider.bindSession(&auth);
        QCoro::waitFor(auth.login(fake::SeededService::ownerPhone(),
                                  QString::fromLatin1(fake::SeededService::demoPassword)));
        QVERIFY(auth.token());
        // Nothing is scripted here for the dashboard; the seeded service answers, and its owner
        // account has branch 11 selected.
        testing::run(provider.fetchDashboardData(auth.selectedBranchId()));
        QVERIFY(provider.dashboardData());
        QCOMPARE(service().last().rawQuery, QByteArray("branch_id=11"));

        // The second of delay leaves time for the logout while this load is unanswered.
        service().once("GET", "/dashboard", Response::json(200, figures(9)).withDelay(1000));
        QCoro::Task<> running = provider.fetchDashboardData(auth.selectedBranchId());
        QSignalSpy changed(&provider, &DashboardProvider::changed);
        QCoro::waitFor(auth.logout());
        QVERIFY(!provider.dashboardData());
        QVERIFY(!provider.isLoading());
        QVERIFY(!provider.requestedToken());
        // How often the holder signals during a logout is left open; listeners only have to be
        // told at least once.
        QVERIFY(changed.count() >= 1);
        QVERIFY(testing::run(std::move(running)).value);
        QVERIFY(!provider.dashboardData()); // the answer of the old session is dropped
    }
};

QUORVANE_TEST(TestDashboardProvider)
#include "test_dashboard_provider.moc"
