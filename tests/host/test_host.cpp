// The host program: it loads data/app.so, runs the entry and keeps its window open.
#include "test_main.h"
#include "shell/app_entry.h"

#include <QLibrary>
#include <QMainWindow>
#include <QProcess>
#include <QTest>

class TestHost : public QObject {
    Q_OBJECT
    QTemporaryDir home;

    // The host writes its preferences under the user's data folder: keep them out of the real one.
    QProcessEnvironment privateHome() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        return env;
    }

private slots:
    void entryIsExportedAndBuildsTheFrame() {
        const QString hostDir = QFileInfo(QStringLiteral(QUORVANE_HOST_PATH)).absolutePath();
        QLibrary library(hostDir + QStringLiteral("/data/app.so"));
        using Entry = int (*)(QMainWindow *, const QStringList *);
        const auto entry = reinterpret_cast<Entry>(library.resolve(QUORVANE_APP_ENTRY));
        QVERIFY2(entry, qPrintable(library.errorString()));
        QMainWindow window;
        const QStringList arguments{QStringLiteral("--flag")};
        QCOMPARE(entry(&window, &arguments), 0);
        QVERIFY(window.centralWidget());
        QCOMPARE(window.centralWidget()->objectName(), QString("appFrame"));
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
};

QUORVANE_TEST(TestHost)
#include "test_host.moc"
