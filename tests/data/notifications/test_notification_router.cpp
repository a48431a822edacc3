// The notification router: which page a tap leads to for which role, which taps it drops, and when it
// may open one (the session that received it, the home on screen, no gate holding the application).
#include "test_main.h"
#include "core/async_wait.h"
#include "core/json_value.h"
#include "data/notifications/notification_router.h"

#include <QPointer>
#include <QTest>

using D = NotificationDestination;

namespace {

Json parse(const char *text) { return Json::parse(text); }

// Leaving out user and token gives a tap with no known owner, which the router can judge only by
// the tap's data. Tests of owned taps pass both.
NotificationTap tap(const char *data, std::optional<QString> user = std::nullopt,
                    std::optional<QString> token = std::nullopt) {
    return NotificationTap{parse(data), std::move(user), std::move(token)};
}

// A router whose navigate callback records each target it is asked to open. `hold` keeps the callback
// waiting until the test releases it.
struct RecordingRouter {
    // The predicate is kept next to the target so that a test can call it again later, after it
    // has changed the session or a gate while the opening is still waiting.
    struct Opening {
        NotificationTarget target;
        NotificationRouter::IsCurrent isCurrent;
    };
    // In the order the router asked for them. An entry is added before any wait or throw, so an
    // opening that is held or fails still counts.
    QList<Opening> openings;
    // Null by default, and then open() runs through without waiting. A test that wants to act
    // during an opening sets it before adding the tap.
    std::shared_ptr<Latch> hold;
    bool fail = false;
    int running = 0;
    // The highest value `running` has reached. A value of 1 at the end shows that no two openings
    // overlapped.
    int mostAtOnce = 0;
    // Declared last on purpose: members are built in order and destroyed in reverse, so the fields
    // the callback writes to exist before the router and outlive it.
    NotificationRouter router;

    // The callback captures `this`, so a RecordingRouter has to stay where it was built. The tests
    // use it as a local and don't copy or move it.
    RecordingRouter()
        : router([this](NotificationTarget target, NotificationRouter::IsCurrent isCurrent) {
              return open(target, std::move(isCurrent));
          }) {}

    QCoro::Task<> open(NotificationTarget target, NotificationRouter::IsCurrent isCurrent) {
        openings.append({target, isCurrent});
        mostAtOnce = std::max(mostAtOnce, ++running);
        // The coroutine holds its own reference to the latch, so the latch outlives the suspension
        // even if `hold` is changed or reset in the meantime.
        const std::shared_ptr<Latch> wait = hold;
        if (wait)
            co_await wait->wait();
        // Counted down before the throw below, or a failed opening would look as if it were still
        // running and push mostAtOnce to 2 at the next tap.
        --running;
        if (fail)
            throw std::runtime_error("item could not be read");
    }

    // The session comes first and ready second, because a changed session takes ready away again;
    // in the other order the router would be left waiting. The defaults describe a customer, so
    // tests of workshop pages pass another role.
    void signIn(const char *user = "5", const char *role = "global_customer", const char *token = "t5") {
        router.updateSession(QString::fromLatin1(user), QString::fromLatin1(role),
                             QString::fromLatin1(token));
        router.setReady(true);
    }
    QList<D> destinations() const {
        QList<D> out;
        for (const Opening &opening : openings)
            out << opening.target.destination;
        return out;
    }
};

// Gives queued work several rounds, since an event handled in one round can post the next. The
// fixed count suits checks that nothing was opened, where there is no condition to wait for.
void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestNotificationRouter : public QObject {
    Q_OBJECT

private slots:
    void targetFollowsTheTypeTheScreenAndTheRole_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("role");
        QTest::addColumn<std::optional<NotificationTarget>>("expected");
        // A typed empty optional, because QTest compares the type of each streamed value with its
        // column, and a bare std::nullopt has a type of its own.
        const std::optional<NotificationTarget> none;
        // Wraps the target in the optional type of the column. The id stays 0 for pages that show
        // no single item.
        const auto to = [](D destination, qint64 id = 0) {
            return std::optional<NotificationTarget>(NotificationTarget{destination, id});
        };
        QTest::newRow("market item 15") << R"({"type":"market_item","item_id":15})" << "global_customer"
                                        << to(D::marketItem, 15);
        QTest::newRow("new market item, id as text") << R"({"type":"new_market_item","item_id":"15"})"
                                                     << "global_customer" << to(D::marketItem, 15);
        // Only a positive whole number counts as an item id. 0, -4, "abc", 1.5 and a missing id
        // all give no target; 1.5 is not cut down to 1.
        QTest::newRow("market item 0") << R"({"type":"market_item","item_id":0})" << "global_customer"
                                       << none;
        QTest::newRow("market item -4") << R"({"type":"market_item","item_id":-4})" << "global_customer"
                                        << none;
        QTest::newRow("market item abc") << R"({"type":"market_item","item_id":"abc"})" << "global_customer"
                                         << none;
        QTest::newRow("market item 1.5") << R"({"type":"market_item","item_id":1.5})" << "global_customer"
                                         << none;
        QTest::newRow("market item without id") << R"({"type":"market_item"})" << "global_customer" << none;
        // Market items open for the customer role only; the same data that works for
        // global_customer gives an owner nothing.
        QTest::newRow("new market item, workshop") << R"({"type":"new_market_item","item_id":15})" << "owner"
                                                   << none;
        // A market type settles the matter by itself. An owner may open the inventory, as a later
        // row shows, but the screen is not used as a fallback when the type refuses the role.
        QTest::newRow("market item with a screen, owner")
            << R"({"type":"market_item","item_id":15,"screen":"inventory"})" << "owner" << none;
        QTest::newRow("order status, customer") << R"({"type":"order_status_update"})" << "global_customer"
                                                << to(D::customerOrders);
        QTest::newRow("order status, owner") << R"({"type":"order_status_update","screen":"inventory"})"
                                             << "owner" << none;
        // A type with no rule of its own, such as "expense" here, leaves the decision to the
        // screen, just as a missing type does in the next row.
        QTest::newRow("accounts, owner") << R"({"type":"expense","screen":"financial_accounts"})" << "owner"
                                         << to(D::accounts);
        QTest::newRow("accounts, branch manager") << R"({"screen":"financial_accounts"})" << "branch_manager"
                                                  << to(D::accounts);
        // The roles differ by page: admin is refused the accounts but gets the inventory and the
        // suppliers below.
        QTest::newRow("accounts, admin") << R"({"screen":"financial_accounts"})" << "admin" << none;
        QTest::newRow("inventory, owner") << R"({"screen":"inventory"})" << "owner" << to(D::inventory);
        QTest::newRow("inventory, admin") << R"({"type":"stock","screen":"inventory"})" << "admin"
                                          << to(D::inventory);
        QTest::newRow("inventory, tailor") << R"({"screen":"inventory"})" << "tailor" << none;
        QTest::newRow("suppliers, branch manager") << R"({"screen":"suppliers"})" << "branch_manager"
                                                   << to(D::suppliers);
        QTest::newRow("suppliers, admin") << R"({"screen":"suppliers"})" << "admin" << to(D::suppliers);
        QTest::newRow("suppliers, cutter") << R"({"screen":"suppliers"})" << "cutter" << none;
        QTest::newRow("suppliers, customer") << R"({"screen":"suppliers"})" << "global_customer" << none;
        QTest::newRow("unknown screen") << R"({"screen":"reports"})" << "owner" << none;
        // A null QString stands for having no role; the test body turns it into an empty optional.
        QTest::newRow("no role") << R"({"screen":"inventory"})" << QString() << none;
    }
    void targetFollowsTheTypeTheScreenAndTheRole() {
        QFETCH(QString, data);
        QFETCH(QString, role);
        QFETCH(std::optional<NotificationTarget>, expected);
        const std::optional<QString> shownRole = role.isNull() ? std::nullopt : std::optional<QString>(role);
        const auto target = NotificationRouter::target(Json::parse(data.toStdString()), shownRole);
        // QCOMPARE leaves the function on a mismatch, so past this line `target` holds a value
        // whenever `expected` does and can be dereferenced.
        QCOMPARE(target.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(target->destination, expected->destination);
            QCOMPARE(target->itemId, expected->itemId);
        }
    }

    // The session checks of a drain, for the session of user 5 with token "t5" (a customer).
    void tapsOfAnotherSessionOrRecipientAreDropped_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("opened");
        const char *orders = R"({"type":"order_status_update"})";
        QTest::newRow("same session") << orders << "5" << "t5" << true;
        // The user alone is not enough: a tap received under token "t4" is dropped in a session of
        // the same user with "t5".
        QTest::newRow("same user, older token") << orders << "5" << "t4" << false;
        QTest::newRow("another user's tap") << orders << "6" << "t5" << false;
        // When the tap names no user, the recipient in its data decides. It may be text or a
        // number: "5" and 5 both match user 5.
        QTest::newRow("no tap user, recipient 5")
            << R"({"type":"order_status_update","recipient_user_id":"5"})" << QString() << QString() << true;
        QTest::newRow("no tap user, recipient 5 as a number")
            << R"({"type":"order_status_update","recipient_user_id":5})" << QString() << QString() << true;
        QTest::newRow("no tap user, recipient 6")
            << R"({"type":"market_item","item_id":3,"recipient_user_id":"6"})" << QString() << QString()
            << false;
        // The recipient is checked even when user and token fit, so a tap received in this session
        // but meant for user 6 is dropped.
        QTest::newRow("own tap, recipient 6")
            << R"({"type":"order_status_update","recipient_user_id":"6"})" << "5" << "t5" << false;
        // News about orders concerns one person, so without a tap user or a recipient it is
        // dropped. A market item concerns nobody in particular and opens in the next row.
        QTest::newRow("order news without any owner") << orders << QString() << QString() << false;
        QTest::newRow("market item without any owner")
            << R"({"type":"market_item","item_id":3})" << QString() << QString() << true;
        // Passes the session checks but has no page for this role: the customer signed in here may
        // not open the inventory.
        QTest::newRow("no destination") << R"({"screen":"inventory"})" << "5" << "t5" << false;
    }
    void tapsOfAnotherSessionOrRecipientAreDropped() {
        QFETCH(QString, data);
        QFETCH(QString, user);
        QFETCH(QString, token);
        QFETCH(bool, opened);
        RecordingRouter r;
        r.signIn();
        // Null strings in the table become empty optionals, which is how a tap without a known
        // user or token is described.
        r.router.addTap(NotificationTap{Json::parse(data.toStdString()),
                                        user.isNull() ? std::nullopt : std::optional<QString>(user),
                                        token.isNull() ? std::nullopt : std::optional<QString>(token)});
        settle();
        QCOMPARE(r.openings.size(), opened ? 1 : 0);
        QVERIFY(r.router.queue().isEmpty()); // opened or dropped, the tap is gone
    }

    // A tap waits until a session is known, the home is on screen and no gate blocks; then the taps are
    // handled oldest first.
    void tapsWaitForTheSessionTheHomeAndTheGates() {
        RecordingRouter r;
        // Gates are told apart by name. Two are used here to show that lifting one does not lift
        // the other.
        r.router.setBlocked(true, QStringLiteral("account"));
        r.router.addTap(tap(R"({"screen":"inventory"})", "5", "t5"));
        r.router.addTap(tap(R"({"screen":"suppliers"})", "5", "t5"));
        settle();
        // The queued taps carry user 5 and token "t5", so they survive the arrival of this
        // session. The owner role is needed because both taps lead to workshop pages.
        r.router.updateSession(QStringLiteral("5"), QStringLiteral("owner"), QStringLiteral("t5"));
        r.router.setReady(true);
        r.router.setBlocked(true, QStringLiteral("maintenance"));
        r.router.setBlocked(false, QStringLiteral("account"));
        settle();
        QVERIFY(r.openings.isEmpty());
        QCOMPARE(r.router.queue().size(), 2);
        // Ready is withdrawn before the last gate is lifted; otherwise lifting "maintenance" would
        // start the drain and the wait for the home would go untested.
        r.router.setReady(false);
        r.router.setBlocked(false, QStringLiteral("maintenance"));
        settle();
        QVERIFY(r.openings.isEmpty());
        // The last missing condition starts the drain by itself; no new tap has to arrive.
        r.router.setReady(true);
        settle();
        QCOMPARE(r.destinations(), (QList<D>{D::inventory, D::suppliers}));
        QVERIFY(r.router.queue().isEmpty());
    }

    void aSessionChangeDropsTheTapsOfOtherUsers() {
        RecordingRouter r;
        // Ready is not set here, so the taps stay in the queue and its contents can be compared
        // after each change of session.
        r.router.updateSession(QStringLiteral("5"), QStringLiteral("owner"), QStringLiteral("t5"));
        r.router.addTap(tap(R"({"screen":"inventory"})", "5", "t5"));
        r.router.addTap(tap(R"({"type":"market_item","item_id":9})"));
        r.router.addTap(tap(R"({"screen":"suppliers"})", "6", "t6"));
        QCOMPARE(r.router.queue().size(), 3);
        // Of three taps, user 5's goes. The one without a user and the one of user 6 stay, in
        // their old order.
        r.router.updateSession(QStringLiteral("6"), QStringLiteral("owner"), QStringLiteral("t6"));
        QCOMPARE(r.router.queue().size(), 2);
        QCOMPARE(r.router.queue().at(0).userId, std::nullopt);
        QCOMPARE(r.router.queue().at(1).userId, std::optional<QString>(QStringLiteral("6")));

        // Signing out keeps only the taps of no known user.
        r.router.updateSession(std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(r.router.queue().size(), 1);
        QCOMPARE(r.router.queue().first().userId, std::nullopt);
        QVERIFY(!r.router.isReady());
        r.router.setReady(true); // no session: nothing is opened
        settle();
        QVERIFY(r.openings.isEmpty());
    }

    void theSameSessionAgainChangesNothing() {
        RecordingRouter r;
        r.signIn();
        const qint64 generation = r.router.generation();
        r.router.updateSession(QStringLiteral("5"), QStringLiteral("global_customer"), QStringLiteral("t5"));
        QVERIFY(r.router.isReady());
        QCOMPARE(r.router.generation(), generation);
        // Only the token differs, and that already makes a new session: the generation goes up by
        // one and ready has to be set again.
        r.router.updateSession(QStringLiteral("5"), QStringLiteral("global_customer"), QStringLiteral("t6"));
        QVERIFY(!r.router.isReady());
        QCOMPARE(r.router.generation(), generation + 1);
    }

    // While a page is being opened (a market item read), a change of the session, the gates or the home
    // makes the opening no longer current; taps are opened one at a time.
    void anOpeningLosesItsSessionWhenTheSessionChanges() {
        RecordingRouter r;
        r.hold = std::make_shared<Latch>();
        r.signIn();
        r.router.addTap(tap(R"({"type":"market_item","item_id":15})", "5", "t5"));
        r.router.addTap(tap(R"({"type":"order_status_update"})", "5", "t5"));
        settle();
        QCOMPARE(r.openings.size(), 1);
        QVERIFY(r.router.isDraining());
        QCOMPARE(r.openings.first().target.itemId, qint64(15));
        // Copied out of the list, so the predicate stays usable whatever later happens to the
        // recorded entries.
        NotificationRouter::IsCurrent isCurrent = r.openings.first().isCurrent;
        QVERIFY(isCurrent());
        // A gate makes the opening stale only while it is closed. Lifting it makes the same
        // predicate true again, since the session is still the one the opening began with.
        r.router.setBlocked(true, QStringLiteral("account"));
        QVERIFY(!isCurrent());
        r.router.setBlocked(false, QStringLiteral("account"));
        QVERIFY(isCurrent());
        r.router.updateSession(QStringLiteral("5"), QStringLiteral("global_customer"), QStringLiteral("t9"));
        r.router.setReady(true);
        QVERIFY(!isCurrent()); // a new session, though ready again

        // The second tap belonged to the old token: the drain drops it when the first opening ends.
        r.hold->fire();
        QTRY_VERIFY(!r.router.isDraining());
        QCOMPARE(r.openings.size(), 1);
        QCOMPARE(r.mostAtOnce, 1);
    }

    void aFailedOpeningLosesOnlyItsTap() {
        RecordingRouter r;
        // Each opening throws after it was recorded. Both destinations must still appear, which
        // shows that the exception ends neither the drain nor the handling of the next tap.
        r.fail = true;
        r.signIn("5", "owner");
        r.router.addTap(tap(R"({"screen":"inventory"})", "5", "t5"));
        r.router.addTap(tap(R"({"screen":"suppliers"})", "5", "t5"));
        QTRY_VERIFY(!r.router.isDraining());
        QCOMPARE(r.destinations(), (QList<D>{D::inventory, D::suppliers}));
        QVERIFY(r.router.queue().isEmpty());
    }

    void tapsAddedDuringADrainAreHandledByIt() {
        RecordingRouter r;
        r.hold = std::make_shared<Latch>();
        r.signIn("5", "owner");
        r.router.addTap(tap(R"({"screen":"inventory"})", "5", "t5"));
        settle();
        r.router.addTap(tap(R"({"screen":"financial_accounts"})", "5", "t5"));
        r.router.setReady(true); // asks for a drain while one runs
        settle();
        QCOMPARE(r.openings.size(), 1);
        r.hold->fire();
        // Recorded before it reaches the latch, so the second opening is counted as soon as the
        // running drain takes up the tap.
        QTRY_COMPARE(r.openings.size(), 2);
        QCOMPARE(r.destinations(), (QList<D>{D::inventory, D::accounts}));
        QCOMPARE(r.mostAtOnce, 1);
    }
};

QUORVANE_TEST(TestNotificationRouter)
#include "test_notification_router.moc"
