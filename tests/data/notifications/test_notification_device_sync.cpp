// The device's registration for notifications, over real HTTP against the fake service, with a clock
// the test moves on by hand: stored revisions, acknowledgements, the back-off, stale replies and the
// session ending while a send is on its way.
#include "core/preference_keys.h"
#include "data/notifications/notification_device_sync.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using fake::Json;
using fake::Request;
using fake::Response;
using namespace std::chrono_literals;
using testing::entryAt;
using testing::jsonBytes;
using ms = std::chrono::milliseconds;

namespace {

// One-shot timers that fire only when the test moves the time on.
class ManualClock : public OneShotClock {
public:
    // The clock and the timer handle share each record. The clock keeps its records for the whole
    // test, so a finished or cancelled timer is marked by the flag and not by removal. "due" is a
    // point on the clock's own time line, while "delay" keeps the wait as it was asked for, which
    // pendingRetry() needs.
    struct Entry {
        ms due;
        ms delay;
        std::function<void()> fire;
        bool pending = true;
    };
    class ManualTimer : public Timer {
    public:
        explicit ManualTimer(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        // Dropping the handle cancels the timer: advance() skips the record from then on, so the
        // callback of a destroyed owner is not run.
        ~ManualTimer() override { entry_->pending = false; }
        bool isPending() const override { return entry_->pending; }

    private:
        std::shared_ptr<Entry> entry_;
    };

    std::unique_ptr<Timer> start(ms delay, std::function<void()> fire) override {
        auto entry = std::make_shared<Entry>(Entry{now + delay, delay, std::move(fire)});
        entries.push_back(entry);
        return std::make_unique<ManualTimer>(entry);
    }

    // Fires every timer that falls due within `by`, in order of their times.
    void advance(ms by) {
        // The end is fixed before anything fires, and the list is searched afresh after each
        // callback, because a callback may start further timers. With a timer due at 10 s whose
        // callback starts one of 5 s, advance(20s) from 0 fires both, at 10 s and at 15 s, and
        // leaves the time at 20 s.
        const ms target = now + by;
        for (;;) {
            std::shared_ptr<Entry> next;
            // The strict comparison lets the timer started first win when two fall due at the same
            // time. Taking the shared pointer keeps the record usable even if a callback makes the
            // list grow.
            for (const auto &entry : entries)
                if (entry->pending && entry->due <= target && (!next || entry->due < next->due))
                    next = entry;
            if (!next)
                break;
            // The time moves to the due moment before the callback runs, so a timer started inside
            // it counts from there and not from the old time or the target.
            now = next->due;
            // Cleared before the callback, so the next search cannot pick this record again and
            // the owner already sees its timer as spent.
            next->pending = false;
            next->fire();
        }
        now = target;
    }

    // The delay of the pending retry (the only pending timer that is not the push token's wait).
    std::optional<ms> pendingRetry() const {
        // A retry is told from the push token's wait only by its delay, so a retry delay equal to
        // tokenWait would be overlooked. The result is the full delay asked for, not what is left
        // of it: 14 seconds into a 15 second wait it is still 15 s.
        for (const auto &entry : entries)
            if (entry->pending && entry->delay != NotificationDeviceSync::tokenWait)
                return entry->delay;
        return std::nullopt;
    }

    ms now{0};
    std::vector<std::shared_ptr<Entry>> entries;
};

// Preferences whose writes of some keys are refused, as a full disk or a read-only file refuses them.
class RefusingStore : public MemoryPreferenceStore {
public:
    // A refused write returns false and leaves the stored value as it was. Other keys go to the
    // memory store, so a test can fail one step of a run and let the rest succeed.
    bool setValue(const QString &key, const QVariant &value) override {
        if (refused.contains(key))
            return false;
        return MemoryPreferenceStore::setValue(key, value);
    }
    QStringList refused;
};

// The default source ends at once without a token, so a run does not depend on the clock being
// advanced past the token wait.
QCoro::Task<std::optional<QString>> noToken() { co_return std::nullopt; }

// The service's acknowledgement of exactly what was sent.
Response acknowledge(const Request &request) {
    // Revision and language are echoed from the request, so this one reply fits each attempt
    // whatever its revision. A member absent from the request comes back as null.
    const Json body = request.json();
    return Response::json(200, Json{{"success", true},
                                    {"stale", false},
                                    {"revision", body.value("revision", Json())},
                                    {"language", body.value("language", Json())}});
}

} // namespace

// Two kinds of time meet here. Requests and replies travel in real time through the event loop,
// while the token wait and the retries follow the manual clock and stand still until a test calls
// advance(). A test therefore waits for the network with sent() or qWaitFor, and reaches a retry
// by moving the clock.
class TestNotificationDeviceSync : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::SessionFixture> fixture;
    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<NotificationDeviceSync> sync;
    // What the stored revision was when each PUT arrived.
    QList<qint64> storedAtRequest; // -1: none stored
    // Looked up anew for each request, so a test can exchange it between two sends and change how
    // the service behaves from the next PUT on.
    std::function<Response(const Request &)> reply;

    fake::FakeService &service() { return fixture->service; }
    QList<Request> puts() { return service().requestsTo(QStringLiteral("/notification-device")); }
    Json body(int index) { return puts().at(index).json(); }
    // One member of a sent body as JSON text.
    QByteArray sent(int index, const char *key) { return jsonBytes(entryAt(body(index), key)); }
    // Revisions sent start at 1, so -1 cannot be mistaken for one that was stored.
    qint64 storedRevision() { // -1 when none is stored
        return preferenceStore()->integer(prefkeys::notificationDeviceRevision).value_or(-1);
    }
    // init() has already made a sync with no token source of interest; a test that needs another
    // source calls this again before signing in. The new one shares the same clock, so advance()
    // still drives it.
    void makeSync(NotificationDeviceSync::TokenSource source = &noToken) {
        sync = std::make_unique<NotificationDeviceSync>(std::move(source), clock);
    }
    // Token and user id stay the same from call to call, so a second update with another language
    // is a change of language alone and not of the session.
    void signIn(const QString &language = QStringLiteral("so")) {
        sync->update(QStringLiteral("tok-1"), QStringLiteral("7"), language);
    }
    // Waits until `count` PUTs have arrived and the sync has settled.
    bool sent(int count) {
        // The wait ends at "at least" the count, and the comparison after it demands exactly the
        // count, so one PUT too many fails as well. Waiting for the run to end too means the reply
        // has been dealt with before the caller looks at failures, retries or the acknowledgement.
        return QTest::qWaitFor([&] { return puts().size() >= count && !sync->isRunning(); }, 5000) &&
               puts().size() == count;
    }
    // Lets a few turns of the event loop pass: long enough for a send that should not happen.
    void idle(int ms = 150) { QTest::qWait(ms); }

private slots:
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        clock = std::make_shared<ManualClock>();
        storedAtRequest.clear();
        reply = acknowledge;
        // The stored revision is noted before the reply is made, which shows what was on record
        // while the request was still unanswered.
        service().setFallback([this](const Request &request) {
            storedAtRequest.append(storedRevision());
            return reply(request);
        });
        makeSync();
    }
    void cleanup() {
        // The sync goes first, since it sends to the service that the fixture holds.
        sync.reset();
        fixture.reset();
    }

    void firstSignInStoresADeviceIdAndRevisionOneBeforeThePut() {
        // Checked at compile time, as waiting out a real 15 second timeout would slow the test.
        static_assert(NotificationDeviceApi::requestTimeout == 15s);
        signIn();
        QVERIFY(sent(1));
        const Request request = puts().first();
        QCOMPARE(request.method, QByteArray("PUT"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        QVERIFY(!request.hasHeader("X-Requested-With"));

        const Json sentBody = request.json();
        QCOMPARE(sentBody.size(), 4u); // no "fcm_token": this desktop has no push token
        const QString deviceId = QString::fromStdString(sentBody["device_id"].get<std::string>());
        // Accepts only a version 4 UUID in lower case: the third group begins with 4, the fourth
        // with 8, 9, a or b.
        static const QRegularExpression uuid(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QVERIFY(uuid.match(deviceId).hasMatch());
        const Json expected{{"device_id", deviceId.toStdString()},
                            {"revision", 1},
                            {"language", "so"},
                            {"platform", "windows"}};
        QCOMPARE(jsonBytes(sentBody), jsonBytes(expected)); // in this order
        QCOMPARE(preferenceStore()->text(prefkeys::notificationDeviceId), deviceId);
        // One entry of 1 proves two things: a single request came, and its revision was already
        // stored when it arrived. Storing it only afterwards could let a program that stopped in
        // between use the same revision twice.
        QCOMPARE(storedAtRequest, QList<qint64>{1});

        // Acknowledged: nothing more goes out until something changes.
        QVERIFY(sync->isAcknowledged());
        QCOMPARE(sync->failures(), qint64(0));
        QVERIFY(!clock->pendingRetry());
        sync->update(QStringLiteral("tok-1"), QStringLiteral("7"), QStringLiteral("so"));
        idle();
        QCOMPARE(puts().size(), 1);
    }

    void aRestartKeepsTheDeviceIdAndContinuesTheRevision() {
        // The sync was built in init(), before these values exist, so they must be read when a run
        // needs them and not in the constructor.
        preferenceStore()->setValue(prefkeys::notificationDeviceId, QStringLiteral("device-of-old"));
        preferenceStore()->setValue(prefkeys::notificationDeviceRevision, qint64(41));
        signIn(QStringLiteral("en"));
        QVERIFY(sent(1));
        QCOMPARE(sent(0, "device_id"), QByteArray("\"device-of-old\""));
        QCOMPARE(sent(0, "revision"), QByteArray("42"));
        QCOMPARE(sent(0, "language"), QByteArray("\"en\""));
        QCOMPARE(storedRevision(), qint64(42));
        QCOMPARE(preferenceStore()->text(prefkeys::notificationDeviceId), QStringLiteral("device-of-old"));
    }

    // Replies that are no acknowledgement: each is retried 15 seconds later with the next revision.
    void repliesThatAreNotAnAcknowledgementAreRetried_data() {
        QTest::addColumn<Response>("answer");
        QTest::addColumn<QString>("failure");
        // Starts from the acknowledgement that would fit the first send (revision 1, "so") and
        // applies the row's changes to it. A null in the changes removes the member, so "no
        // revision" means absent, not a null value.
        const auto ack = [](Json changes) {
            Json body{{"success", true}, {"stale", false}, {"revision", 1}, {"language", "so"}};
            for (auto it = changes.begin(); it != changes.end(); ++it)
                if (it.value().is_null())
                    body.erase(it.key());
                else
                    body[it.key()] = it.value();
            return Response::json(200, body);
        };
        const QString mismatch = QStringLiteral("Preference acknowledgement did not match.");
        const QString failed = QStringLiteral("Notification preference update failed.");
        QTest::newRow("another revision") << ack({{"revision", 7}}) << mismatch;
        QTest::newRow("no revision") << ack({{"revision", nullptr}}) << mismatch;
        QTest::newRow("another language") << ack({{"language", "en"}}) << mismatch;
        QTest::newRow("success not true") << ack({{"success", "true"}}) << mismatch;
        QTest::newRow("stale without revision") << ack({{"stale", true}, {"revision", nullptr}}) << mismatch;
        // A revision of the wrong type has its own failure text, unlike an absent one, which
        // counts as a mismatch.
        QTest::newRow("revision as text")
            << ack({{"revision", "1"}})
            << QStringLiteral("Notification preference reply has no valid revision.");
        // The body would do as an acknowledgement; the status alone makes it a failure, as only
        // 200 is accepted.
        QTest::newRow("status 201") << Response::json(
                                           201, Json{{"success", true}, {"revision", 1}, {"language", "so"}})
                                    << failed;
        QTest::newRow("status 500") << Response::json(500, Json{{"message", "down"}}) << failed;
        QTest::newRow("a list") << Response::json(200, Json::array()) << failed;
        QTest::newRow("not JSON") << Response::text(200, "<html>ok</html>", "text/html")
                                  << QStringLiteral("Notification preference reply is not JSON.");
    }
    void repliesThatAreNotAnAcknowledgementAreRetried() {
        QFETCH(Response, answer);
        QFETCH(QString, failure);
        reply = [answer](const Request &) { return answer; };
        signIn();
        QVERIFY(sent(1));
        QCOMPARE(sync->lastFailure(), failure);
        QVERIFY(!sync->isAcknowledged());
        QCOMPARE(clock->pendingRetry(), ms(15s));

        reply = acknowledge;
        // Stops one millisecond short of the 15 seconds and idles, so a retry sent too early would
        // show up as a second PUT; the last millisecond then releases it.
        clock->advance(14999ms);
        idle(50);
        QCOMPARE(puts().size(), 1);
        clock->advance(1ms);
        QVERIFY(sent(2));
        // A failed attempt uses up its revision, so the retry carries 2 although the service never
        // confirmed 1.
        QCOMPARE(sent(1, "revision"), QByteArray("2"));
        QVERIFY(sync->isAcknowledged());
        QCOMPARE(sync->failures(), qint64(0));
    }

    void aStaleReplyRaisesTheStoredRevision() {
        // Traced through: 11 is stored, so 12 is sent; the service answers 40.9, which is cut to
        // 40 and stored; the retry then sends 41.
        preferenceStore()->setValue(prefkeys::notificationDeviceRevision, qint64(11));
        reply = [](const Request &) {
            return Response::json(200, Json{{"success", false}, {"stale", true}, {"revision", 40.9}});
        };
        signIn();
        QVERIFY(sent(1));
        QCOMPARE(sent(0, "revision"), QByteArray("12"));
        QCOMPARE(sync->lastFailure(), QStringLiteral("Device revision was superseded."));
        QCOMPARE(sync->revision(), qint64(40));
        QCOMPARE(storedRevision(), qint64(40));
        reply = acknowledge;
        clock->advance(15s);
        QVERIFY(sent(2));
        QCOMPARE(sent(1, "revision"), QByteArray("41"));

        // A stale reply never lowers the revision.
        reply = [](const Request &) {
            return Response::json(200, Json{{"success", false}, {"stale", true}, {"revision", 3}});
        };
        // The state is already acknowledged, yet retryNow() sends it again, as 42. The answer of 3
        // is below that, so 42 stays both in memory and in the store.
        sync->retryNow();
        QVERIFY(sent(3));
        QCOMPARE(sent(2, "revision"), QByteArray("42"));
        QCOMPARE(sync->revision(), qint64(42));
        QCOMPARE(storedRevision(), qint64(42));
    }

    void failuresBackOffFrom15To300Seconds() {
        reply = [](const Request &) { return Response::json(503, Json{{"message", "busy"}}); };
        signIn();
        QVERIFY(sent(1));
        // The wait doubles from 15 s and is capped: after 240 s the next would be 480 s, so 300 s
        // is used from there on.
        const QList<int> seconds{15, 30, 60, 120, 240, 300, 300, 300};
        for (int i = 0; i < seconds.size(); ++i) {
            QCOMPARE(clock->pendingRetry(), ms(seconds[i] * 1000));
            clock->advance(ms(seconds[i] * 1000));
            // One PUT went out before the loop, so the round with index 0 ends with two.
            QVERIFY(sent(i + 2));
        }
        // A high count must still give the cap, since 15 s doubled that often would be far beyond
        // it.
        QCOMPARE(NotificationDeviceSync::retryDelay(40), ms(300s));

        // retryNow sends at once; its failure waits by the failures counted so far.
        sync->retryNow();
        // Checked without a turn of the event loop: the old retry is cancelled inside the call
        // itself, not when the new send ends.
        QVERIFY(!clock->pendingRetry());
        QVERIFY(sent(seconds.size() + 2));
        QCOMPARE(clock->pendingRetry(), ms(300s));

        // A changed session starts the count again.
        sync->update(QStringLiteral("tok-2"), QStringLiteral("7"), QStringLiteral("so"));
        QVERIFY(sent(seconds.size() + 3));
        QCOMPARE(clock->pendingRetry(), ms(15s));
    }

    void retryNowCancelsThePendingRetryAndSendsAtOnce() {
        reply = [](const Request &) { return Response::json(500, Json::object()); };
        signIn();
        QVERIFY(sent(1));
        clock->advance(15s);
        QVERIFY(sent(2));
        QCOMPARE(clock->pendingRetry(), ms(30s));
        sync->retryNow();
        QVERIFY(sent(3));
        QCOMPARE(sent(2, "revision"), QByteArray("3"));
        QCOMPARE(clock->pendingRetry(), ms(60s));
        // Counts every pending timer, token waits included, so neither the cancelled 30 s retry
        // nor a finished run may leave one behind.
        QCOMPARE(std::count_if(clock->entries.begin(), clock->entries.end(),
                               [](const auto &e) { return e->pending; }),
                 std::ptrdiff_t(1));

        // Acknowledged, retryNow sends the same state again under the next revision.
        reply = acknowledge;
        sync->retryNow();
        QVERIFY(sent(4));
        QVERIFY(sync->isAcknowledged());
        sync->retryNow();
        QVERIFY(sent(5));
        QCOMPARE(sent(4, "revision"), QByteArray("5"));
    }

    void aChangeWhileAPutIsOnItsWayIsSentRightAfterIt() {
        reply = [](const Request &request) { return acknowledge(request).withDelay(300); };
        signIn();
        // Waits only for the request to arrive. sent(1) would also wait for the run to end, and
        // the change would then come too late to overlap the PUT.
        QVERIFY(QTest::qWaitFor([&] { return puts().size() == 1; }));
        sync->update(QStringLiteral("tok-1"), QStringLiteral("7"), QStringLiteral("en"));
        QVERIFY(sent(2));
        QCOMPARE(sent(0, "language"), QByteArray("\"so\""));
        QCOMPARE(sent(1, "language"), QByteArray("\"en\""));
        QCOMPARE(sent(1, "revision"), QByteArray("2"));
        QVERIFY(sync->isAcknowledged());
        QVERIFY(!clock->pendingRetry());
        idle();
        QCOMPARE(puts().size(), 2);
    }

    void aFailedSendOfAnOutdatedChangeIsRepeatedAtOnce() {
        int count = 0;
        reply = [&count](const Request &request) {
            // Only the first PUT fails, and late enough for the language to change meanwhile. The
            // clock is never advanced here, so the second PUT cannot come from a retry timer; the
            // failure of an outdated state is not counted either.
            return ++count == 1 ? Response::json(500, Json::object()).withDelay(300) : acknowledge(request);
        };
        signIn();
        QVERIFY(QTest::qWaitFor([&] { return puts().size() == 1; }));
        sync->update(QStringLiteral("tok-1"), QStringLiteral("7"), QStringLiteral("en"));
        QVERIFY(sent(2));
        QVERIFY(sync->isAcknowledged());
        QCOMPARE(sync->failures(), qint64(0));
        QVERIFY(!clock->pendingRetry());
    }

    void languageCodesOtherThanEnAreSentAsSomali_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sent");
        QTest::newRow("en") << "en"
                            << "en";
        // The comparison is exact, so even "EN" in capitals falls to "so".
        QTest::newRow("EN") << "EN"
                            << "so";
        QTest::newRow("fr") << "fr"
                            << "so";
        QTest::newRow("empty") << ""
                               << "so";
    }
    void languageCodesOtherThanEnAreSentAsSomali() {
        QFETCH(QString, language);
        QFETCH(QString, sent);
        signIn(language);
        // The fetched text hides the methods of the same name, hence the explicit "this".
        QVERIFY(this->sent(1));
        QCOMPARE(this->sent(0, "language"), QByteArray("\"" + sent.toUtf8() + "\""));
        QCOMPARE(sync->language(), sent);
    }

    void nothingIsSentWithoutAFullSession() {
        sync->update(QStringLiteral("tok-1"), std::nullopt, QStringLiteral("so")); // token, no user record
        sync->retryNow();
        sync->update(std::nullopt, QStringLiteral("7"), QStringLiteral("en"));
        sync->retryNow();
        idle();
        QCOMPARE(puts().size(), 0);
        QVERIFY(!clock->pendingRetry());
        QVERIFY(!sync->isSignedIn());
    }

    // A session whose token is empty sends nothing: the run fails and is retried as any failed run.
    void anEmptyTokenSendsNothingAndFailsTheRun() {
        // An empty text is still a given token, unlike std::nullopt, so this counts as a session
        // and a run starts.
        sync->update(QString(), QStringLiteral("7"), QStringLiteral("so"));
        QVERIFY(QTest::qWaitFor([&] { return !sync->isRunning(); }));
        idle();
        QCOMPARE(puts().size(), 0);
        QCOMPARE(sync->lastFailure(), QStringLiteral("Notification preference update failed."));
        QVERIFY(clock->pendingRetry());
    }

    // The holder destroyed while it waits for the push token or for the service's answer: the run
    // ends without touching it, and nothing more is sent.
    void aHolderGoneWhileItWaitsIsLeftAlone_data() {
        QTest::addColumn<bool>("forToken");
        QTest::newRow("push token") << true;
        QTest::newRow("answer") << false;
    }
    void aHolderGoneWhileItWaitsIsLeftAlone() {
        QFETCH(bool, forToken);
        auto never = std::make_shared<Latch>();
        makeSync([never]() -> QCoro::Task<std::optional<QString>> {
            co_await never->wait();
            co_return std::nullopt;
        });
        if (!forToken)
            reply = [](const Request &) { return Response::json(200, Json::object()).withDelay(200); };
        signIn();
        if (!forToken) {
            // The source never answers here, so the PUT goes out only once the token wait has run
            // down.
            clock->advance(NotificationDeviceSync::tokenWait);
            QVERIFY(QTest::qWaitFor([&] { return puts().size() == 1; }));
        }
        sync.reset();
        if (forToken)
            clock->advance(NotificationDeviceSync::tokenWait); // the wait ends after its holder
        idle(300);
        QCOMPARE(puts().size(), forToken ? 0 : 1);
        // Wakes the source after its holder is gone, and the idle after it gives any late use of
        // the destroyed sync time to show.
        never->fire();
        idle();
    }

    void signingOutDuringTheBackOffCancelsTheRetry() {
        reply = [](const Request &) { return Response::json(500, Json::object()); };
        signIn();
        QVERIFY(sent(1));
        QVERIFY(clock->pendingRetry());
        sync->update(std::nullopt, std::nullopt, QStringLiteral("so"));
        QVERIFY(!clock->pendingRetry());
        // Twice the longest back-off, so a retry that had survived the sign-out would fire.
        clock->advance(600s);
        sync->retryNow();
        idle();
        QCOMPARE(puts().size(), 1);
    }

    void theAnswerToASignedOutOrDisposedSessionIsIgnored_data() {
        QTest::addColumn<bool>("dispose");
        QTest::newRow("sign-out") << false;
        QTest::newRow("dispose") << true;
    }
    void theAnswerToASignedOutOrDisposedSessionIsIgnored() {
        QFETCH(bool, dispose);
        // In a live session this answer would record a failure and start a 15 s retry; the checks
        // below show that neither happens.
        reply = [](const Request &) { return Response::json(500, Json::object()).withDelay(200); };
        signIn();
        QVERIFY(QTest::qWaitFor([&] { return puts().size() == 1; }));
        if (dispose)
            sync->dispose();
        else
            sync->update(std::nullopt, std::nullopt, QStringLiteral("so"));
        QVERIFY(QTest::qWaitFor([&] { return !sync->isRunning(); }));
        idle(300);
        QCOMPARE(puts().size(), 1);
        QVERIFY(!clock->pendingRetry());
        QVERIFY(sync->lastFailure().isEmpty());
        if (dispose) {
            // Disposal is final: even a complete new session sends nothing, and flush() still
            // finishes instead of waiting for a run.
            sync->update(QStringLiteral("tok-9"), QStringLiteral("8"), QStringLiteral("so"));
            sync->retryNow();
            QVERIFY(testing::run(sync->flush()).value);
            idle();
            QCOMPARE(puts().size(), 1);
        }
    }

    void aRefusedPreferenceWriteIsRetried_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("failure");
        QTest::newRow("device id") << QString(prefkeys::notificationDeviceId) << "Device identity not saved.";
        QTest::newRow("revision") << QString(prefkeys::notificationDeviceRevision)
                                  << "Device revision not saved.";
    }
    void aRefusedPreferenceWriteIsRetried() {
        QFETCH(QString, key);
        QFETCH(QString, failure);
        auto store = std::make_shared<RefusingStore>();
        store->refused = {key};
        PlatformRegistry::registerFacility<PreferenceStore>(store);
        signIn();
        // No PUT is expected, so the pending retry is the sign that the run has failed.
        QVERIFY(QTest::qWaitFor([&] { return clock->pendingRetry().has_value(); }));
        QCOMPARE(sync->lastFailure(), failure);
        QCOMPARE(puts().size(), 0);
        QCOMPARE(clock->pendingRetry(), ms(15s));
        // The revision in memory stays raised: the next attempt never reuses one.
        QCOMPARE(sync->revision(), qint64(key == prefkeys::notificationDeviceRevision ? 1 : 0));

        store->refused.clear();
        clock->advance(15s);
        QVERIFY(sent(1));
        QCOMPARE(sent(0, "revision"), QByteArray(key == prefkeys::notificationDeviceRevision ? "2" : "1"));
    }

    // The program's store reads QSettings' own report of the write: a file that cannot be written fails.
    void aSettingsFileThatCannotBeWrittenFailsTheRun() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("prefs.ini"));
        QVERIFY(QDir().mkpath(path)); // a folder where the file should be
        PlatformRegistry::registerFacility<PreferenceStore>(std::make_shared<SettingsPreferenceStore>(path));
        signIn();
        QVERIFY(QTest::qWaitFor([&] { return clock->pendingRetry().has_value(); }));
        QCOMPARE(sync->lastFailure(), QStringLiteral("Device identity not saved."));
        QCOMPARE(puts().size(), 0);
    }

    void thePushTokenIsSentWhenTheSourceGivesOne_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("withToken");
        QTest::newRow("answers") << "answers" << true;
        QTest::newRow("fails") << "fails" << false;
        QTest::newRow("never answers") << "hangs" << false;
    }
    void thePushTokenIsSentWhenTheSourceGivesOne() {
        QFETCH(QString, source);
        QFETCH(bool, withToken);
        auto never = std::make_shared<Latch>();
        makeSync([source, never]() -> QCoro::Task<std::optional<QString>> {
            // The exception reaches the sync when it awaits the source, and must count as having
            // no token, not as a failed run.
            if (source == u"fails")
                throw std::runtime_error("no push service");
            if (source == u"hangs")
                co_await never->wait();
            co_return QStringLiteral("push-1");
        });
        signIn();
        if (source == u"hangs") {
            // Idling does not move the manual clock, so the send stays held back until the token
            // wait is advanced past.
            idle();
            QCOMPARE(puts().size(), 0); // waits for the token up to 5 seconds
            clock->advance(NotificationDeviceSync::tokenWait);
        }
        QVERIFY(sent(1));
        QCOMPARE(body(0).contains("fcm_token"), withToken);
        if (withToken)
            QCOMPARE(sent(0, "fcm_token"), QByteArray("\"push-1\""));
        QVERIFY(sync->isAcknowledged());
        never->fire(); // lets the waiting source end
    }
};

QUORVANE_TEST(TestNotificationDeviceSync)
#include "test_notification_device_sync.moc"
