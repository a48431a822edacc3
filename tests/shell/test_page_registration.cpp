// Every page key of the program's key files has a page in the catalogue once the frame is up, and
// something opens it: a key made outside the key files and the registrations, the route named as data
// (a menu entry, a notification target), or the page's class (named by the route) made by a page of
// its own subsystem. A key added without a factory, or left behind with nothing opening it, fails.
#include "seeded_service.h"
#include "session_fixture.h"
#include "shell/my_app.h"
#include "test_main.h"
#include "ui/navigation/page_catalogue.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString appSources = QStringLiteral(QUORVANE_SOURCE_DIR "/src/app");

QString sourceText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The key files: the subsystems' own and the few the navigation and the shell open themselves.
bool isKeyFile(const QString &path) {
    return path.endsWith(QStringLiteral("_keys.h")) || path.endsWith(QStringLiteral("/page_keys.h"));
}
// The registrations make every page of their keys; they are no entry.
bool isRegistration(const QString &path) { return path.endsWith(QStringLiteral("_pages.cpp")); }

struct KeyEntry {
    QString name;  // pages::<name>
    QString route; // the page's class name
    QString file;
};

QList<KeyEntry> pageKeys() {
    static const QRegularExpression key(
        QString::fromLatin1(R"re(struct (\w+) \{\s*static constexpr const char \*route = "(\w+)";)re"));
    QList<KeyEntry> keys;
    QDirIterator files(appSources, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!isKeyFile(path))
            continue;
        for (const auto &match : key.globalMatch(sourceText(path)))
            keys.append({match.captured(1), match.captured(2), path.mid(appSources.size() + 1)});
    }
    return keys;
}

// The program's sources that may open a page: every file but the key files and the registrations.
QStringList openerSources() {
    QStringList texts;
    QDirIterator files(appSources, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!isKeyFile(path) && !isRegistration(path))
            texts.append(sourceText(path));
    }
    return texts;
}

bool opened(const KeyEntry &key, const QStringList &sources) {
    const QString name = QRegularExpression::escape(key.name);
    const QString route = QRegularExpression::escape(key.route);
    // pages::X{...}, pages::X key{...}, pages::X::maker(...); "XScreen"; new XScreen(...)
    const QRegularExpression opener(
        QString::fromLatin1(R"re(pages::%1(\s*\{|\s+\w+|::\w+\()|"%2"|new %2\b)re").arg(name, route));
    for (const QString &text : sources)
        if (opener.match(text).hasMatch())
            return true;
    return false;
}

} // namespace

class TestPageRegistration : public QObject {
    Q_OBJECT
private slots:
    void everyPageKeyHasAPageAndAnEntry() {
        const QList<KeyEntry> keys = pageKeys();
        // The reading of the key files holds: a handful of keys of every subsystem.
        QVERIFY2(keys.size() > 80, qPrintable(QString::number(keys.size())));

        testing::SessionFixture fixture;
        fake::SeededService seeded{fixture.service};
        auto app = std::make_unique<MyApp>();
        app->resize(900, 640);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        QTRY_VERIFY(PageCatalogue::has(QStringLiteral("AccountRouter")));

        const QStringList sources = openerSources();
        QStringList unregistered;
        QStringList unopened;
        for (const KeyEntry &key : keys) {
            if (!PageCatalogue::has(key.route))
                unregistered << key.file + QStringLiteral(": ") + key.name;
            if (!opened(key, sources))
                unopened << key.file + QStringLiteral(": ") + key.name;
        }
        QVERIFY2(unregistered.isEmpty(), qPrintable(QStringLiteral("no page: ") + unregistered.join(", ")));
        QVERIFY2(unopened.isEmpty(), qPrintable(QStringLiteral("nothing opens: ") + unopened.join(", ")));
    }

    // The check itself: a key nobody registered or opens is found.
    void aKeyWithoutPageOrEntryIsFound() {
        const KeyEntry stray{QStringLiteral("StrayList"), QStringLiteral("StrayListScreen"), QString()};
        QVERIFY(!PageCatalogue::has(stray.route));
        QVERIFY(!opened(stray, openerSources()));
        const KeyEntry customers{QStringLiteral("CustomerList"), QStringLiteral("CustomerListScreen"),
                                 QString()};
        QVERIFY(opened(customers, openerSources()));
    }
};

QUORVANE_TEST(TestPageRegistration)
#include "test_page_registration.moc"
