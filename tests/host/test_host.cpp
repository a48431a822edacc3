// The host program as it is started: it loads data/app.so beside itself, hands the application every
// argument but the program name, shows its window only after the application's entry point has built
// the frame, at the logical origin and size scaled by Qt, and ends with 0 when the window is closed and
// with 1, showing nothing, when the application is missing or its entry point fails. Most starts run
// a copy of the host beside a stand-in application that writes what it was given.
#include "shell/app_entry.h"
#include "shell/pages_module.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

struct HostRun {
    int exitCode = -1;
    QList<std::pair<QByteArray, QByteArray>> lines; // key=value lines of the stand-in application
    QByteArray errors;

    QByteArray value(const QByteArray &key) const {
        for (const auto &[k, v] : lines)
            if (k == key)
                return v;
        return {};
    }
    bool has(const QByteArray &key) const {
        return std::any_of(lines.begin(), lines.end(), [&](const auto &line) { return line.first == key; });
    }
    QStringList arguments() const {
        QStringList found;
        for (const auto &[k, v] : lines)
            if (k == "argument")
                found << QString::fromUtf8(QByteArray::fromPercentEncoding(v));
        return found;
    }
};

} // namespace

class TestHost : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    QTemporaryDir installed; // a copy of the host with the stand-in application as data/app.so

    // The host writes its preferences under the user's data folder: keep them out of the real one.
    QProcessEnvironment privateHome() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    QString installedHost() const { return installed.filePath(QStringLiteral("quorvane_app")); }

    // Runs the host copy with `arguments` (through the shell when `shellCommand` is given: the shell
    // runs it with the host as $0) until it ends.
    HostRun run(const QStringList &arguments, const QProcessEnvironment &env,
                const QString &shellCommand = {}) {
        QProcess host;
        host.setProcessEnvironment(env);
        if (shellCommand.isEmpty())
            host.start(installedHost(), arguments);
        else
            host.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), shellCommand, installedHost()});
        HostRun result;
        if (!host.waitForStarted() || !host.waitForFinished(120000)) {
            host.kill();
            host.waitForFinished();
            return result;
        }
        result.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
        result.errors = host.readAllStandardError();
        for (const QByteArray &line : host.readAllStandardOutput().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                result.lines.append({line.left(equals), line.mid(equals + 1)});
        }
        return result;
    }

private slots:
    void initTestCase() {
        QVERIFY(installed.isValid());
        QVERIFY(QFile::copy(QStringLiteral(QUORVANE_HOST_PATH), installedHost()));
        QFile::setPermissions(installedHost(), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(QDir(installed.path()).mkdir(QStringLiteral("data")));
        QVERIFY(QFile::copy(QStringLiteral(QUORVANE_HOST_PROBE_FOLDER "/app.so"),
                            installed.filePath("data/app.so")));
    }

    void entryIsExportedAndBuildsTheFrame() {
        const QString hostDir = QFileInfo(QStringLiteral(QUORVANE_HOST_PATH)).absolutePath();
        QLibrary library(hostDir + QStringLiteral("/data/app.so"));
        const auto entry =
            reinterpret_cast<decltype(&quorvane_app_main)>(library.resolve(QUORVANE_APP_ENTRY));
        QVERIFY2(entry, qPrintable(library.errorString()));
        QMainWindow window;
        const QStringList arguments{QStringLiteral("--flag")};
        QCOMPARE(entry(&window, &arguments), 0);
        QVERIFY(window.centralWidget());
        QCOMPARE(window.centralWidget()->objectName(), QString("appFrame"));
    }

    // The pages come from their module beside app.so, loaded by the application when it first needs
    // them, and fill the application's own page catalogue. The test calls two of app.so's functions by
    // their C++ names: pagesModule() and PageCatalogue::has(const QString &).
    void thePagesModuleFillsTheApplicationsCatalogue() {
        const QString hostDir = QFileInfo(QStringLiteral(QUORVANE_HOST_PATH)).absolutePath();
        QLibrary library(hostDir + QStringLiteral("/data/app.so"));
        library.setLoadHints(QLibrary::ExportExternalSymbolsHint); // as the host loads it
        const auto pages = reinterpret_cast<decltype(&pagesModule)>(library.resolve("_Z11pagesModulev"));
        const auto has = reinterpret_cast<bool (*)(const QString &)>(library.resolve("_ZN13PageCatalogue3hasERK7QString"));
        QVERIFY2(pages && has, qPrintable(library.errorString()));
        const QString customerList = QStringLiteral("CustomerListScreen");
        QVERIFY(!has(customerList));
        const PagesModule &table = pages();
        QVERIFY(table.makeAccountPage);
        table.registerPages();
        QVERIFY(has(customerList));
    }

    void hostOpensItsWindowAndStaysUp() {
        QProcess host;
        host.setProcessChannelMode(QProcess::ForwardedChannels);
        host.setProcessEnvironment(privateHome());
        host.start(QStringLiteral(QUORVANE_HOST_PATH), {QStringLiteral("--some-argument")});
        QVERIFY(host.waitForStarted());
        QVERIFY(!host.waitForFinished(1500)); // still running: window up, event loop going
        host.terminate();
        host.waitForFinished(5000);
    }

    void hostFailsWithoutTheApplicationFile() {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("quorvane_app"));
        QVERIFY(QFile::copy(QStringLiteral(QUORVANE_HOST_PATH), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
        QProcess host;
        host.setProcessEnvironment(privateHome());
        host.start(copy, {});
        QVERIFY(host.waitForFinished(10000));
        QCOMPARE(host.exitCode(), 1);
        QVERIFY(host.readAllStandardError().contains("cannot load the application"));
    }

    void theApplicationGetsEveryArgumentButTheProgram_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("shellCommand");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("a word and two quoted words")
            << QStringList{"one", "two words"} << QString() << QStringList{"one", "two words"};
        QTest::newRow("only the program") << QStringList() << QString() << QStringList();
        QTest::newRow("Qt's own options") << QStringList{"-reverse", "-style", "fusion"} << QString()
                                          << QStringList{"-reverse", "-style", "fusion"};
        QTest::newRow("text beyond ASCII")
            << QStringList{"Macmiil “cusub”", "👍"} << QString() << QStringList{"Macmiil “cusub”", "👍"};
        // The second argument is the bytes "b", 0xFF: no UTF-8.
        QTest::newRow("not UTF-8") << QStringList() << QString("exec \"$0\" a \"$(printf 'b\\377')\" c")
                                   << QStringList{"a", "", "c"};
    }
    void theApplicationGetsEveryArgumentButTheProgram() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, shellCommand);
        QFETCH(QStringList, received);
        const HostRun started = run(arguments, privateHome(), shellCommand);
        QCOMPARE(started.exitCode, 0);
        QCOMPARE(started.arguments(), received);
        // Qt never saw the options: the layout stays left-to-right.
        QCOMPARE(started.value("layoutDirection"), QByteArray("ltr"));
    }

    void theWindowAppearsOnceTheFrameIsBuiltAndScales_data() {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QByteArray>("devicePixelRatio");
        QTest::addColumn<QByteArray>("renderedSize");
        QTest::newRow("scale 1") << "1" << QByteArray("1") << QByteArray("1280,720");
        QTest::newRow("scale 1.5") << "1.5" << QByteArray("1.5") << QByteArray("1920,1080");
    }
    void theWindowAppearsOnceTheFrameIsBuiltAndScales() {
        QFETCH(QString, scale);
        QFETCH(QByteArray, devicePixelRatio);
        QFETCH(QByteArray, renderedSize);
        QProcessEnvironment env = privateHome();
        env.insert("QT_SCALE_FACTOR", scale);
        const HostRun started = run({}, env);
        // Closing the window (the stand-in closes it once shown) ends the program with 0.
        QCOMPARE(started.exitCode, 0);
        QCOMPARE(started.value("visibleDuringEntry"), QByteArray("0"));
        QCOMPARE(started.value("shown"), QByteArray("1"));
        QCOMPARE(started.value("title"), QByteArray("quorvane_app"));
        // The window's corner and client size in logical pixels, which Qt scales: at 1.5 the corner
        // stands at (15, 15) device pixels and the client area is drawn at 1920 x 1080.
        QCOMPARE(started.value("framePosition"), QByteArray("10,10"));
        QCOMPARE(started.value("clientSize"), QByteArray("1280,720"));
        QCOMPARE(started.value("devicePixelRatio"), devicePixelRatio);
        QCOMPARE(started.value("renderedSize"), renderedSize);
        QCOMPARE(started.value("iconSizes"), QByteArray("64x64,128x128,256x256"));
        QCOMPARE(started.value("version"), QByteArray("2.0.0+17"));
    }

    void aFailingEntryEndsWithOneAndShowsNoWindow() {
        const HostRun started = run({QStringLiteral("--probe-fail")}, privateHome());
        QCOMPARE(started.exitCode, 1);
        QCOMPARE(started.value("visibleDuringEntry"), QByteArray("0"));
        QVERIFY(!started.has("shown"));
    }
};

QUORVANE_TEST(TestHost)
#include "test_host.moc"
