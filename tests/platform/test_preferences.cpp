// The preference file: every kind of value reads back as it was written, lists of awkward texts
// included, and lists written by earlier versions are still read.
#include "test_main.h"

#include <platform/preferences.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Stores values through SettingsPreferenceStore in ini files and checks what comes back. The tests
// share one temporary folder but each has its own file name, while the rows of a list test reuse
// one file and one key, each row overwriting the last. Current lists are read by a second store,
// older ones are planted with plain QSettings, and the other kinds are read by the store that
// wrote them.
class TestPreferences : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void listsReadBackAsWritten_data() {
        QTest::addColumn<QStringList>("list");
        QTest::newRow("empty list") << QStringList{};
        // A plain join would turn both this list and the empty list into an empty text, so the
        // item count has to survive by other means.
        QTest::newRow("one empty item") << QStringList{QString()};
        QTest::newRow("empty items") << QStringList{QString(), QString(), QString()};
        QTest::newRow("empty last") << QStringList{QStringLiteral("a"), QString()};
        QTest::newRow("plain") << QStringList{QStringLiteral("so"), QStringLiteral("en")};
        QTest::newRow("backslash n") << QStringList{QStringLiteral("a\\nb")};
        // A backslash followed by a real line break, where the row above has a backslash followed
        // by the letter n.
        QTest::newRow("backslash newline") << QStringList{QStringLiteral("a\\\nb")};
        QTest::newRow("newline") << QStringList{QStringLiteral("a\nb"), QStringLiteral("\n")};
        QTest::newRow("backslashes") << QStringList{QStringLiteral("\\"), QStringLiteral("\\\\"),
                                                    QStringLiteral("C:\\new\\table\\")};
        QTest::newRow("escape look-alikes") << QStringList{QStringLiteral("\\\\n"), QStringLiteral("\\n\\")};
        // Items that begin like a stored list, compare the "l:" rows further down, must stay
        // ordinary items.
        QTest::newRow("separator and kind") << QStringList{QStringLiteral("l:x"), QStringLiteral("L:\n")};
        QTest::newRow("carriage return") << QStringList{QStringLiteral("a\r\nb")};
        QTest::newRow("non-BMP") << QStringList{QStringLiteral("🧵✂️ Xaliimo"),
                                                QString::fromUcs4(U"\U0001F600")};
        QTest::newRow("ini characters")
            << QStringList{QStringLiteral("a=b; c"), QStringLiteral("[x]"), QStringLiteral("\"q\", 'r'")};
    }
    void listsReadBackAsWritten() {
        QFETCH(QStringList, list);
        const QString path = dir.filePath(QStringLiteral("lists.ini"));
        {
            // The block ends the first store before the same path is opened again, so the read
            // cannot lean on anything held in that object.
            SettingsPreferenceStore store(path);
            QVERIFY(store.setValue(QStringLiteral("list"), list));
        }
        SettingsPreferenceStore reopened(path);
        const std::optional<QVariant> value = reopened.value(QStringLiteral("list"));
        QVERIFY(value);
        // A text variant also converts to a one-item string list, so without the type check a list
        // that came back as text could pass.
        QCOMPARE(value->typeId(), int(QMetaType::QStringList));
        QCOMPARE(value->toStringList(), list);
    }

    // Lists as earlier versions wrote them: items joined by newlines, "\\" and "\n" escaped.
    void listsOfEarlierVersionsAreStillRead_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("empty") << QStringLiteral("l:") << QStringList{};
        QTest::newRow("two") << QStringLiteral("l:so\nen") << QStringList{"so", "en"};
        // The stored text is a, two backslashes, n, b. Read from left to right, the pair gives one
        // backslash and the n stays a letter; replacing backslash-n first would wrongly produce a
        // line break.
        QTest::newRow("escaped backslash before n") << QStringLiteral("l:a\\\\nb") << QStringList{"a\\nb"};
        QTest::newRow("escaped newline") << QStringLiteral("l:a\\nb") << QStringList{"a\nb"};
        // One separator stands between two empty items, whereas nothing at all after "l:" is the
        // empty list.
        QTest::newRow("empty items") << QStringLiteral("l:\n") << QStringList{"", ""};
    }
    void listsOfEarlierVersionsAreStillRead() {
        QFETCH(QString, stored);
        QFETCH(QStringList, list);
        const QString path = dir.filePath(QStringLiteral("old.ini"));
        {
            // QSettings writes pending changes when it is destroyed, so the block must close
            // before the store opens the file.
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(QStringLiteral("list"), stored);
        }
        const std::optional<QVariant> value = SettingsPreferenceStore(path).value(QStringLiteral("list"));
        QVERIFY(value);
        QCOMPARE(value->toStringList(), list);
    }

    void otherKindsKeepTheirKind() {
        const QString path = dir.filePath(QStringLiteral("kinds.ini"));
        SettingsPreferenceStore store(path);
        QVERIFY(store.setValue(QStringLiteral("text"), QStringLiteral("l:not a list\\n")));
        QVERIFY(store.setValue(QStringLiteral("flag"), true));
        // This is 2^53 + 1, which a double cannot hold: a detour through floating point would
        // return 9007199254740992.
        QVERIFY(store.setValue(QStringLiteral("count"), qint64(9007199254740993)));
        QCOMPARE(store.text(QStringLiteral("text")),
                 std::optional<QString>(QStringLiteral("l:not a list\\n")));
        QCOMPARE(store.flag(QStringLiteral("flag")), std::optional<bool>(true));
        QCOMPARE(store.integer(QStringLiteral("count")), std::optional<qint64>(9007199254740993));
    }
};

QUORVANE_TEST(TestPreferences)
#include "test_preferences.moc"
