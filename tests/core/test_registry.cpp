// The registry of state holders and the start gate.
#include "core/registry.h"
#include "services/update_service.h"
#include "test_support.h"

#include <QCoroTimer>

using namespace std::chrono_literals;

namespace {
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
    explicit Reports(Session *session) : session(session) {}
    ~Reports() override { gone << "reports"; }
    QCoro::Task<> load() {
        QPointer<Reports> self(this);
        co_await QCoro::sleepFor(50ms);
        if (!self)
            co_return; // replaced meanwhile: nothing to touch
        loaded = true;
    }
    Session *session;
    bool loaded = false;
};
} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void entriesAreMadeOnFirstReadAndDestroyedInReverse() {
        gone.clear();
        UpdateService gate;
        {
            Registry registry;
            registry.addExisting<UpdateService>(&gate);
            registry.add<Session>();
            registry.add<Customers>();
            registry.add<Reports>([](Registry &r) { return new Reports(r.read<Session>()); });
            QCOMPARE(registry.entryCount(), 4);
            QVERIFY(registry.isMade<UpdateService>()); // exists before anything is read
            QVERIFY(!registry.isMade<Session>());
            Reports *reports = registry.read<Reports>();
            QVERIFY(reports && reports->session == registry.read<Session>());
            QCOMPARE(registry.read<Reports>(), reports);
            registry.read<Customers>();
            QCOMPARE(registry.madeOrder().size(), 4);
            QVERIFY(!registry.read<QTimer>()); // not registered
        }
        QCOMPARE(gone, (QStringList{"customers", "reports", "session"}));
        QVERIFY(!gate.isDisposed()); // not the registry's to dispose
    }

    void rebuildReplacesWithoutTouchingAFreedObject() {
        gone.clear();
        Registry registry;
        registry.add<Session>();
        registry.add<Reports>([](Registry &r) { return new Reports(r.read<Session>()); });
        QPointer<Reports> old = registry.read<Reports>();
        auto running = old->load();
        int notices = 0;
        connect(&registry, &Registry::replaced, this, [&notices](const std::type_index &type) {
            notices += type == std::type_index(typeid(Reports));
        });
        Reports *fresh = registry.rebuild<Reports>();
        QVERIFY(fresh != old);
        QCOMPARE(registry.read<Reports>(), fresh);
        QCOMPARE(notices, 1);
        QCoro::waitFor(running); // finishes on the replaced object without a use after free (ASan)
        QVERIFY(!old);
        QCOMPARE(gone, QStringList{"reports"});
    }

    void foundFromAnyWidgetBelowTheFrame() {
        Registry registry;
        QObject frame;
        QObject page(&frame);
        QObject control(&page);
        registry.attachTo(&frame);
        QCOMPARE(Registry::of(&control), &registry);
        QVERIFY(!Registry::of(this));
    }

    void gateLetsTheApplicationRunAtOnce() {
        UpdateService gate;
        QVERIFY(testing::run(gate.waitUntilAllowed(ApiCancellation::create())).value);
        auto cancelled = ApiCancellation::create();
        cancelled->cancel();
        QVERIFY(testing::run(gate.waitUntilAllowed(cancelled)).errorAs<ApiRequestCancelled>());
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
