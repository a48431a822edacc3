#include "test_main.h"

#include "core/http_link.h"
#include <platform/connectivity.h>

#include <QObject>
#include <QRegularExpression>
#include <QTest>

// The network pieces live in modules loaded on first use; a module that is not found is a warning
// and no reports (or a failed request), never a crash.
class TestNetworkWatch : public QObject {
    Q_OBJECT

private slots:
    void theModulesLoadWhenFirstUsed() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("did not load")));
        NetworkInformationConnectivity watch;
        // Whether this machine reports reachability depends on its backends; the module must load.
        const bool reports = watch.subscribe();
        QCOMPARE(watch.subscribe(), reports);
        QVERIFY(httpLink() != nullptr);
        QCOMPARE(httpLink(), httpLink());
    }
};

QUORVANE_TEST(TestNetworkWatch)
#include "test_network_watch.moc"
