// The registry of state holders and the start gate.
#include "core/registry.h"
#include "core/update_service.h"
#include "data/account/account_scoped.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/marketplace/marketplace_provider.h"
#include "data/notifications/notification_channels.h"
#include "data/reports/report_provider.h"
#include "data/settings/theme_provider.h"
#include "session_fixture.h"
#include "shell/my_app.h"
#include "shell/state_holders.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/navigation/navigator.h"
#include "ui/theme/app_theme.h"

#include <QCoroTimer>

using namespace std::chrono_literals;

namespace {
// The destructors of the three probe types below append their names here, so the list shows the
// order in which the objects died. It outlives each test, so a test that compares it clears it
// first.
QStringList gone;

struct Session : QObject {
    Session() { setObjectName("session"); }
    ~Session() override { gone << "session"; }
};
struct Customers : QObject {
    ~Customers() override { gone << "customers"; }
};
// Made from the session, like the report holder; a load keeps running across its replacement.
struct Reports : QObject {
    // The session is borrowed, not owned. The factories below read it from the registry while
    // making the reports, so it is made earlier and, with destruction in reverse, dies later.
    explicit Reports(Session *session) : session(session) {}
    ~Reports() override { gone << "reports"; }
    QCoro::Task<> load() {
        // Guards the time after the wait: the coroutine's frame lives on when the object is
        // deleted, and this pointer then turns null while `this` would dangle. It must be taken
        // before the first suspension.
        QPointer<Reports> self(this);
        co_await QCoro::sleepFor(50ms);
        if (!self)
            co_return; // replaced meanwhile: nothing to touch
        // A member may be written only after the check above, since `this` is used here.
        loaded = true;
    }
    Session *session;
    bool loaded = false;
};
} // namespace

// Qt Test runs each private slot as a test of its own. Most state is local to a slot; what passes
// from one to the next is the list of destroyed names and the notification channels reached
// through a global function.
class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void entriesAreMadeOnFirstReadAndDestroyedInReverse() {
        gone.clear();
        // Declared outside the inner block so that it outlives the registry and can still be asked
        // at the end.
        UpdateService gate;
        {
            Registry registry;
            registry.addExisting<UpdateService>(&gate);
            registry.add<Session>();
            registry.add<Customers>();
            // The factory reads the session through the registry it is handed, so reading the
            // reports first makes the session and only then the reports.
            registry.add<Reports>([](Registry &r) { return new Reports(r.read<Session>()); });
            // Registering counts entries without making them: the gate, which exists already, and
            // three types that are still to be made.
            QCOMPARE(registry.entryCount(), 4);
            QVERIFY(registry.isMade<UpdateService>()); // exists before anything is read
            QVERIFY(!registry.isMade<Session>());
            Reports *reports = registry.read<Reports>();
            QVERIFY(reports && reports->session == registry.read<Session>());
            // A second read hands back the same object; the factory does not run again.
            QCOMPARE(registry.read<Reports>(), reports);
            registry.read<Customers>();
            // The gate counts as made, followed by session, reports and customers in the order of
            // the reads.
            QCOMPARE(registry.madeOrder().size(), 4);
            QVERIFY(!registry.read<QTimer>()); // not registered
        }
        // The registry died with the block. The reverse of the making order puts customers first;
        // the reverse of the registration order would put reports first, so this list tells the
        // two rules apart.
        QCOMPARE(gone, (QStringList{"customers", "reports", "session"}));
        QVERIFY(!gate.isDisposed()); // not the registry's to dispose
    }

    void rebuildReplacesWithoutTouchingAFreedObject() {
        gone.clear();
        Registry registry;
        registry.add<Session>();
        registry.add<Reports>([](Registry &r) { return new Reports(r.read<Session>()); });
        // A QPointer, because the rebuild deletes this object and the test must see that happen.
        QPointer<Reports> old = registry.read<Reports>();
        // A QCoro task starts at once, so the load has taken its guard and is inside its 50 ms
        // wait when the rebuild comes.
        auto running = old->load();
        int notices = 0;
        // The signal carries the type that was replaced. The comparison adds 1 for the reports and
        // 0 for another type, so only their replacement is counted.
        connect(&registry, &Registry::replaced, this, [&notices](const std::type_index &type) {
            notices += type == std::type_index(typeid(Reports));
        });
        Reports *fresh = registry.rebuild<Reports>();
        // Holds whether the old object is already deleted, when `old` reads as null, or still
        // waits for its deletion.
        QVERIFY(fresh != old);
        QCOMPARE(registry.read<Reports>(), fresh);
        QCOMPARE(notices, 1);
        QCoro::waitFor(running); // finishes on the replaced object without a use after free (ASan)
        QVERIFY(!old);
        // Only the old reports died: the session they were made from is kept, and the new reports
        // live as long as the registry.
        QCOMPARE(gone, QStringList{"reports"});
    }

    void foundFromAnyWidgetBelowTheFrame() {
        Registry registry;
        QObject frame;
        // Objects on the stack must be declared after their parent. They are then destroyed first
        // and leave the parent's child list before the parent deletes what is in it.
        QObject page(&frame);
        QObject control(&page);
        registry.attachTo(&frame);
        // The registry was attached to the frame alone; the control reaches it through its
        // parents, control to page to frame. The test object has no such parent, so the next check
        // finds nothing.
        QCOMPARE(Registry::of(&control), &registry);
        QVERIFY(!Registry::of(this));
    }

    void themeHolderIsTheRegistrysOwn() {
        testing::SessionFixture fixture;
        Registry registry;
        UpdateService updates;
        registerStateHolders(registry, &updates);
        QObject frame;
        QObject control(&frame);
        registry.attachTo(&frame);
        QVERIFY(!registry.isMade<ThemeProvider>());
        // The lookup goes up from the control to the attached registry and reads the holder there,
        // which makes it on this first request.
        ThemeProvider *theme = ThemeProvider::of(&control);
        QVERIFY(registry.isMade<ThemeProvider>());
        QCOMPARE(theme, registry.read<ThemeProvider>());
    }

    void applicationHoldersInTheirOrder() {
        testing::SessionFixture fixture;
        UpdateService gate;
        Registry registry;
        registerStateHolders(registry, &gate);
        // The 27 entries are the 23 account-bound holders counted in
        // everyBusinessHolderFollowsTheAccount plus the gate, the session, the theme and the
        // report holder. A new holder changes this number, and a new account-bound one changes
        // both.
        QCOMPARE(registry.entryCount(), 27);
        // Registration makes nothing itself: only the gate that was passed in stands in the list.
        QCOMPARE(registry.madeOrder(), QList<std::type_index>{std::type_index(typeid(UpdateService))});
        QCOMPARE(registry.read<UpdateService>(), &gate);
        QVERIFY(registry.read<MarketplaceProvider>());
        QVERIFY(registry.read<ThemeProvider>());
    }

    void reportHolderFollowsTheSession() {
        testing::SessionFixture fixture;
        UpdateService gate;
        Registry registry;
        registerStateHolders(registry, &gate);
        AuthProvider *auth = registry.read<AuthProvider>();
        QPointer<ReportProvider> first = registry.read<ReportProvider>();
        QCOMPARE(first->session(), auth);
        auth->updateUser(testing::ownerRecord());
        auth->updateUser(testing::ownerRecord(8)); // two notices in one turn: one rebuild
        // The replacement comes from the event loop, not inside updateUser, so the test waits for
        // the first holder to vanish.
        QTRY_VERIFY(!first);
        QPointer<ReportProvider> second = registry.read<ReportProvider>();
        QVERIFY(second);
        // Leaves the event loop time for a second rebuild. One would delete the holder behind
        // `second`, and the comparison after it would fail.
        QTest::qWait(20);
        QCOMPARE(registry.read<ReportProvider>(), second.data());

        // The branch list belongs to the session too (holders read only with a signed-in token).
        fixture.service.on("POST", "/login",
                           fake::Response::json(200, fake::Json{{"access_token", "tok-new"},
                                                                {"user", testing::ownerRecord()}}));
        fixture.service.on("GET", "/branches",
                           fake::Response::json(200, fake::Json::array({testing::branchRecord(1, "A")})));
        QCoro::waitFor(auth->login("252611234567", "pw"));
        BranchProvider *branches = registry.read<BranchProvider>();
        QCoro::waitFor(branches->fetchBranches());
        QCOMPARE(branches->branches().size(), 1);
        QCoro::waitFor(auth->forceLogout());
        // The pointer read before the logout is still the one in use: this holder is emptied in
        // place, while the report holder is replaced.
        QVERIFY(branches->branches().isEmpty());
    }

    // Every holder of business data is bound to the session when it is made, so that none keeps one
    // account's data for the next; only the holders of the session, the look and the start gate and
    // the report holder (made anew instead) are not.
    void everyBusinessHolderFollowsTheAccount() {
        testing::SessionFixture fixture;
        UpdateService gate;
        Registry registry;
        registerStateHolders(registry, &gate);
        AuthProvider *auth = registry.read<AuthProvider>();
        int scoped = 0;
        // Goes over the holders themselves rather than a list of types, so a newly registered
        // holder that is not bound to the session fails here under its class name.
        for (QObject *holder : registry.readAll()) {
            if (qobject_cast<UpdateService *>(holder) || qobject_cast<AuthProvider *>(holder) ||
                qobject_cast<ThemeProvider *>(holder) || qobject_cast<ReportProvider *>(holder))
                continue;
            auto *business = qobject_cast<AccountScopedHolder *>(holder);
            QVERIFY2(business, holder->metaObject()->className());
            QCOMPARE(business->session(), auth);
            ++scoped;
        }
        QCOMPARE(scoped, 23);
    }

    void themeNoticesKeepTheNotificationChannelInTheLanguage() {
        testing::SessionFixture fixture;
        UpdateService gate;
        Registry registry;
        registerStateHolders(registry, &gate);
        ThemeProvider *theme = registry.read<ThemeProvider>();
        QTRY_VERIFY(theme->isLoaded());
        // Taken after the settings have loaded, and compared only as a difference, because the
        // channels object may have been asked before this test.
        const int before = notificationChannels().synchronizeCalls();
        theme->setLanguage("en");
        // The request is made before setLanguage returns, so it is checked at once; applying the
        // language may take turns of the event loop and is waited for.
        QCOMPARE(notificationChannels().synchronizeCalls(), before + 1);
        QTRY_COMPARE(notificationChannels().appliedLanguage().value_or(""), QString("en"));
        QCOMPARE(notificationChannels().currentChannel().name, QString("Important notifications"));
        theme->setThemeMode(AppThemeMode::Dark); // the theme alone also asks, and finds it applied
        QCOMPARE(notificationChannels().synchronizeCalls(), before + 2);
        theme->setLanguage("so");
    }

    void channelsMergeRequestsDuringAnUpdate() {
        int creates = 0;
        QStringList made;
        // The counters are captured by reference and so are declared before the channels. The 30
        // ms wait keeps the first update running while the next two requests arrive.
        NotificationChannels channels([&creates, &made](NotificationChannel channel) -> QCoro::Task<> {
            ++creates;
            made << channel.name;
            co_await QCoro::sleepFor(30ms);
        });
        auto first = channels.synchronize("so");
        // Arrives during the "so" update and is overtaken by the third request. That one comes out
        // as Somali again, which is just being applied, so the English channel is never created
        // and one creation serves all three.
        auto second = channels.synchronize("en");
        auto third = channels.synchronize("EN"); // anything but "en" is Somali
        QVERIFY(testing::run(std::move(first)).value);
        QVERIFY(testing::run(std::move(second)).value);
        QVERIFY(testing::run(std::move(third)).value);
        QCOMPARE(made, (QStringList{"Ogeysiinno Muhiim ah"}));
        QCOMPARE(creates, 1);
        QVERIFY(testing::run(channels.synchronize("so")).value);
        QCOMPARE(creates, 1); // already applied

        // The co_return after the throw is never reached, but together with the return type it
        // makes the lambda a coroutine, so the exception lands in the task instead of leaving the
        // call.
        NotificationChannels failing([](NotificationChannel) -> QCoro::Task<> {
            throw std::runtime_error("no channel service");
            co_return;
        });
        QVERIFY(testing::run(failing.synchronize("en")).errorAs<std::runtime_error>());
        // A failed update records no language as applied.
        QVERIFY(!failing.appliedLanguage());
    }

    void frameAppliesTheThemeToTheWholeApplication() {
        testing::SessionFixture fixture;
        MyApp app;
        QCOMPARE(navigatorKey()->navigator(), app.rootNavigator());
        QCOMPARE(Registry::of(app.rootNavigator()), &app.registry());
        QCOMPARE(app.rootNavigator()->routeCount(), 1);
        ThemeProvider *theme = app.registry().read<ThemeProvider>();
        QTRY_VERIFY(theme->isLoaded());
        theme->setThemeMode(AppThemeMode::Dark);
        // Read straight after the change, without the event loop: the palette of the whole
        // application is set within setThemeMode.
        QCOMPARE(QApplication::palette().color(QPalette::Window), AppTheme::dark().pageBackground);
        theme->setThemeMode(AppThemeMode::Light);
        QCOMPARE(QApplication::palette().color(QPalette::Window), AppTheme::light().pageBackground);
        // The mode set last is also the one stored.
        QCOMPARE(fixture.prefs->text("app_theme_mode"), std::optional<QString>("light"));
    }

    void gateLetsTheApplicationRunAtOnce() {
        UpdateService gate;
        QVERIFY(testing::run(gate.waitUntilAllowed(ApiCancellation::create())).value);
        auto cancelled = ApiCancellation::create();
        // Cancelled before the wait begins: even a gate that lets everything through reports the
        // cancellation instead of success.
        cancelled->cancel();
        QVERIFY(testing::run(gate.waitUntilAllowed(cancelled)).errorAs<ApiRequestCancelled>());
    }
};

QUORVANE_TEST(TestRegistry)
#include "test_registry.moc"
