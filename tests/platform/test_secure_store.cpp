// The secure store contract, run against the in-memory store and, with QUORVANE_REAL_KEYRING=1 (set
// by tests/support/run_with_keyring.sh inside a throwaway D-Bus session and gnome-keyring), against
// the OS keyring through QtKeychain. Without the keyring the QtKeychain store is checked for failing
// closed: no reachable keyring means no secret stored anywhere.
#include <platform/platform_registry.h>
#include <platform/secure_store.h>
#include "test_support.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {
// Runs one set of expectations over several kinds of store: data rows carry a kind, makeStore
// turns it into a store, and result() turns each asynchronous operation into a plain value. The
// program has two roles. Normally main runs the tests, but keychainFailsClosed starts the same
// executable again with QUORVANE_SECURE_STORE_PROBE set, and that child tries three operations,
// prints one line and exits. The parent judges the line, the time taken and the files left behind.
const QString memoryStore = QStringLiteral("memory");
const QString keyringStore = QStringLiteral("keyring");
const QString testService = QStringLiteral("Quorvane tests");

// Just the exact value "1" counts. It adds the keyring rows and also makes keychainFailsClosed
// skip itself.
bool realKeyringRun() { return qgetenv("QUORVANE_REAL_KEYRING") == "1"; }

// Waits for the task and moves its value out. For a read, T is itself an optional, so there are
// two levels: an empty outer value means the operation threw, while an empty inner one means the
// store returned nothing. It throws because QVERIFY expands to a bare return, which does not
// compile in a function that returns a value.
template <typename T>
T result(QCoro::Task<T> task) {
    auto outcome = testing::run(std::move(task));
    if (!outcome.value)
        throw std::runtime_error("a secure store operation threw");
    return std::move(*outcome.value);
}

// Every file below the folder, for spotting a plain-text fallback.
QStringList filesBelow(const QString &folder) {
    QStringList files;
    // The Hidden flag also lets the search enter folders such as .config and .local, where a stray
    // copy would most likely land. A folder that does not exist gives an empty list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}
} // namespace

class TestSecureStore : public QObject {
    Q_OBJECT

    static QStringList stores() {
        // The memory store is in the list on every run, so the data-driven tests have rows even
        // without a keyring.
        QStringList kinds{memoryStore};
        if (realKeyringRun())
            kinds << keyringStore;
        return kinds;
    }

    // Each call builds a new instance. A new memory store starts empty, while keyring stores with
    // the same service name share what the keyring holds; valuesRoundTrip relies on that
    // difference.
    static std::shared_ptr<SecureStore> makeStore(const QString &kind) {
        if (kind == keyringStore)
            return std::make_shared<KeychainSecureStore>(testService, 5000ms);
        return std::make_shared<MemorySecureStore>();
    }

    // A key of its own per test row, cleared first so a failed earlier run leaves nothing behind.
    static QString freshKey(SecureStore &store, const QString &name) {
        // In lifecycle's memory row the name "token" becomes "lifecycle.memory.token". A test
        // without data rows has an empty middle part.
        const QString key = QStringLiteral("%1.%2.%3")
                                .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                     QString::fromLatin1(QTest::currentDataTag()), name);
        // This needs remove to report success for a key that is not there, which is the usual case
        // here; lifecycle checks that rule.
        if (!result(store.remove(key)))
            throw std::runtime_error("the store could not clear a test key");
        return key;
    }

    static void addStoreColumn() { QTest::addColumn<QString>("kind"); }

private slots:
    void initTestCase() {
        // The keyring must be picked by what is running, not by the desktop of whoever runs the tests.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        qunsetenv("KDE_FULL_SESSION");
        qunsetenv("KDE_SESSION_VERSION");
        qunsetenv("GNOME_DESKTOP_SESSION_ID");
        // Tries the keyring once before anything else. A failure in initTestCase stops the whole
        // run, so a locked or absent keyring gives one clear message instead of a failure in each
        // keyring row.
        if (realKeyringRun()) {
            KeychainSecureStore store(testService, 5000ms);
            const QString key = QStringLiteral("probe");
            const bool written = result(store.write(key, QStringLiteral("probe value")));
            QVERIFY2(written, "the keyring refused a write: is an unlocked gnome-keyring on the bus?");
            QVERIFY(result(store.remove(key)));
        }
    }

    void valuesRoundTrip_data() {
        addStoreColumn();
        QTest::addColumn<QString>("value");
        QString longValue;
        // Builds 2290 characters: ten segments of 10, ninety of 11 and a hundred of 12.
        for (int i = 0; i < 200; ++i)
            longValue += QStringLiteral("segment-%1.").arg(i);
        // After the C++ escapes are resolved, the text still holds backslashes before the inner
        // quote and before the n. The store must keep them as they are and not interpret them.
        const QString signInPair =
            QStringLiteral("{\"phone\":\"+252 61 000 0000\",\"password\":\"p@ss \\\"w0rd\\n\"}");
        for (const QString &kind : stores()) {
            const auto row = [&](const char *name) -> QTestData & {
                // addRow formats and keeps the tag itself, giving for example "memory: unicode",
                // so the temporary from qPrintable need not outlive the call.
                return QTest::addRow("%s: %s", qPrintable(kind), name);
            };
            row("session token") << kind << QStringLiteral("41|Xk9vQm2LpR7sTz0aYbC3dE5fG8hJ1kN4");
            row("unicode") << kind << QStringLiteral("Dharka café — 東京 🧵 ñ Ω");
            row("sign-in pair") << kind << signInPair;
            row("line breaks and spaces") << kind << QStringLiteral("  first\nsecond\r\n\tthird  ");
            row("lockout time") << kind << QStringLiteral("2026-03-01T10:15:30.123Z");
            row("long") << kind << longValue;
            // An empty secret is still a stored one: the read must give an optional holding an
            // empty text, not nullopt as for a missing key.
            row("empty") << kind << QString();
        }
    }

    void valuesRoundTrip() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        const auto store = makeStore(kind);
        const QString key = freshKey(*store, QStringLiteral("value"));
        QVERIFY(result(store->write(key, value)));
        QCOMPARE(result(store->read(key)), std::optional<QString>(value));
        // A second instance reads what the first one wrote.
        QCOMPARE(result(makeStore(kind)->read(key)).has_value(), kind == keyringStore);
        QVERIFY(result(store->remove(key)));
    }

    void lifecycle_data() {
        addStoreColumn();
        for (const QString &kind : stores())
            QTest::newRow(qPrintable(kind)) << kind;
    }

    // Write, read back, overwrite, remove, read again; a neighbouring key is left alone throughout.
    void lifecycle() {
        QFETCH(QString, kind);
        const auto store = makeStore(kind);
        const QString key = freshKey(*store, QStringLiteral("token"));
        // Both keys live in the same store and differ just in their last part, so an operation
        // that matched too broadly would disturb the neighbour.
        const QString neighbour = freshKey(*store, QStringLiteral("neighbour"));

        QCOMPARE(result(store->read(key)), std::nullopt);
        QVERIFY(result(store->write(neighbour, QStringLiteral("left alone"))));
        QVERIFY(result(store->write(key, QStringLiteral("first"))));
        QCOMPARE(result(store->read(key)), std::optional<QString>(QStringLiteral("first")));
        // Writes over the existing value without removing it first; the write must replace it
        // rather than fail or keep the old text.
        QVERIFY(result(store->write(key, QStringLiteral("second ✓"))));
        QCOMPARE(result(store->read(key)), std::optional<QString>(QStringLiteral("second ✓")));
        QVERIFY(result(store->remove(key)));
        QCOMPARE(result(store->read(key)), std::nullopt);
        QVERIFY(result(store->remove(key))); // already gone: still absent afterwards
        QCOMPARE(result(store->read(neighbour)), std::optional<QString>(QStringLiteral("left alone")));
        QVERIFY(result(store->remove(neighbour)));
    }

    // Qt Test finds rows by the name of the test plus "_data", so this forwarding slot is what
    // lets the test share lifecycle's rows.
    void missingKeyReadsNothing_data() { lifecycle_data(); }

    void missingKeyReadsNothing() {
        QFETCH(QString, kind);
        const auto store = makeStore(kind);
        const QString key = freshKey(*store, QStringLiteral("never written"));
        QCOMPARE(result(store->read(key)), std::nullopt);
        QCOMPARE(result(store->read(key.toUpper())), std::nullopt);
    }

    // The value sits in the Secret Service under the store's service name, nowhere else.
    void keyringHoldsTheValue() {
        if (!realKeyringRun())
            QSKIP("runs inside run_with_keyring.sh");
        const QString secretTool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
        if (secretTool.isEmpty())
            QSKIP("secret-tool is not installed");
        KeychainSecureStore store(testService, 5000ms);
        const QString key = freshKey(store, QStringLiteral("token"));
        QVERIFY(result(store.write(key, QStringLiteral("seen by secret-tool ✓"))));

        // Asks the Secret Service through a separate program, so the answer does not depend on the
        // store's own read. A time-out and a non-zero exit both become nullopt, the same as "not
        // found"; the successful lookup before the removal is what gives the later nullopt its
        // meaning.
        const auto lookup = [&](const QString &service) {
            QProcess tool;
            tool.start(secretTool, {QStringLiteral("lookup"), QStringLiteral("server"), service,
                                    QStringLiteral("user"), key});
            if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
                return std::optional<QString>();
            return std::optional<QString>(QString::fromUtf8(tool.readAllStandardOutput()));
        };
        QCOMPARE(lookup(testService), std::optional<QString>(QStringLiteral("seen by secret-tool ✓")));
        // Same key, other service name: the service is part of an entry's identity, so nothing may
        // be found.
        KeychainSecureStore otherService(QStringLiteral("Quorvane tests, other"), 5000ms);
        QCOMPARE(result(otherService.read(key)), std::nullopt);

        QVERIFY(result(store.remove(key)));
        QCOMPARE(lookup(testService), std::nullopt);
    }

    void unavailableMemoryStoreRefuses() {
        MemorySecureStore store;
        QVERIFY(result(store.write(QStringLiteral("token"), QStringLiteral("kept"))));
        // While unavailable, a read gives nullopt, just as for a missing key, and write and remove
        // report false. The final read must give "kept", which shows that neither the refused
        // write nor the refused remove touched the value.
        store.setAvailable(false);
        QCOMPARE(result(store.read(QStringLiteral("token"))), std::nullopt);
        QVERIFY(!result(store.write(QStringLiteral("token"), QStringLiteral("new"))));
        QVERIFY(!result(store.remove(QStringLiteral("token"))));
        store.setAvailable(true);
        const std::optional<QString> kept(QStringLiteral("kept"));
        QCOMPARE(result(store.read(QStringLiteral("token"))), kept);
    }

    // Nothing registered means no secret store at all, never a stand-in.
    void accessorHasNoFallback() {
        // The registry is reached through static calls and outlives a single test, so the test
        // empties it first and again at the end.
        PlatformRegistry::unregisterFacility<SecureStore>();
        QVERIFY(!secureStore());
        const auto store = std::make_shared<MemorySecureStore>();
        PlatformRegistry::registerFacility<SecureStore>(store);
        QCOMPARE(secureStore().get(), store.get());
        PlatformRegistry::unregisterFacility<SecureStore>();
        QVERIFY(!secureStore());
    }

    // Keyrings that cannot be used: every operation fails, within the time-out, and no plain-text copy
    // appears in the user's folders. Each case runs in a child process because QtKeychain picks its
    // backend once per process.
    void keychainFailsClosed_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("silentBus");
        QTest::newRow("Secret Service, no session bus") << QStringList() << false;
        // Puts back two of the desktop variables that the test strips from the inherited
        // environment, so that this row alone steers the choice of backend.
        QTest::newRow("KDE wallet, no session bus")
            << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=KDE"),
                           QStringLiteral("KDE_SESSION_VERSION=4")}
            << false;
        // Here the connection succeeds but no reply follows, so the store's own time-out has to
        // end the wait.
        QTest::newRow("Secret Service, bus never answers") << QStringList() << true;
    }

    void keychainFailsClosed() {
        if (realKeyringRun())
            QSKIP("runs without a keyring");
        QFETCH(QStringList, environment);
        QFETCH(bool, silentBus);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString busPath = home.filePath(QStringLiteral("bus"));
        QLocalServer bus; // accepts the connection and never says a word
        // Without listen nothing exists at busPath and connecting fails at once, which is how the
        // two "no session bus" rows work; the child gets the same address in all rows.
        if (silentBus)
            QVERIFY(bus.listen(busPath));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "QUORVANE_REAL_KEYRING"})
            env.remove(QString::fromLatin1(name));
        // The bus socket lies beside this folder, not in it, so the listing at the end shows just
        // what the child left in its home.
        const QString profile = home.filePath(QStringLiteral("profile"));
        env.insert(QStringLiteral("HOME"), profile);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), profile + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + busPath);
        // Serves two purposes: its presence makes main take the probe role, and its number is the
        // store's time-out in milliseconds.
        env.insert(QStringLiteral("QUORVANE_SECURE_STORE_PROBE"), QStringLiteral("300"));
        // Splits at the first equals sign and keeps the rest whole: "KDE_SESSION_VERSION=4" sets
        // KDE_SESSION_VERSION to "4".
        for (const QString &entry : environment)
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));

        QProcess probe;
        probe.setProcessEnvironment(env);
        // Standard output is compared as a whole, so warnings on standard error must not be mixed
        // into it.
        probe.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        clock.start();
        probe.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(probe.waitForStarted());
        // Keep the event loop turning so the silent bus accepts the connection.
        QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 20000);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
                 QStringLiteral("written=no read=nothing removed=no"));
        // Three operations at 300 ms each come to about a second, leaving ample room for a slow
        // start. The wait above allows 20 seconds, so a child that takes between 10 and 20 is
        // reported here with this message.
        QVERIFY2(clock.elapsed() < 10000, "the time-out did not stop a job that got no answer");
        QCOMPARE(filesBelow(profile), QStringList());
    }
};

// The child side of keychainFailsClosed: one write, read and remove with the given time-out (ms).
static int runProbe(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    KeychainSecureStore store(testService, std::chrono::milliseconds(qEnvironmentVariableIntValue(
                                               "QUORVANE_SECURE_STORE_PROBE")));
    const QString key = QStringLiteral("token");
    const bool written = result(store.write(key, QStringLiteral("must not be kept")));
    const bool read = result(store.read(key)).has_value();
    const bool removed = result(store.remove(key));
    // The parent compares this line word for word after trimming the line end, so both texts must
    // change together.
    std::printf("written=%s read=%s removed=%s\n", written ? "yes" : "no", read ? "something" : "nothing",
                removed ? "yes" : "no");
    // Standard output is a pipe here and therefore buffered, and _Exit need not flush it; without
    // this call the parent could read an empty text.
    std::fflush(stdout);
    // An abandoned job may still be waiting for its bus; leave without unwinding it.
    std::_Exit(0);
}

// The role is settled before an application object is built, because runProbe creates its own and
// a process may have just one QCoreApplication.
int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsSet("QUORVANE_SECURE_STORE_PROBE"))
        return runProbe(argc, argv);
    QCoreApplication application(argc, argv);
    TestSecureStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_secure_store.moc"
