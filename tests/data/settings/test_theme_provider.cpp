// Theme mode and interface language: loading, saving and change notices.
#include "test_main.h"
#include <platform/platform_registry.h>
#include <platform/preferences.h>
#include "data/settings/theme_provider.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Runs a ThemeProvider against an in-memory preference store and a fixed system appearance, which
// reach it through the PlatformRegistry and not as arguments. Tests fill the store before they
// construct a provider, since the load starts with it and ends in a later turn of the event loop.
// They then compare the getters, the keys written back to the store and the number of changed
// signals. The last test leaves the provider aside and checks that the file-backed store keeps the
// kind of each value.
class TestThemeProvider : public QObject {
    Q_OBJECT
    std::shared_ptr<MemoryPreferenceStore> store;
    std::shared_ptr<FixedSystemAppearance> appearance;

    // Runs the event loop until the load has ended. A load that failed counts as ended too, which
    // storedValueOfAnotherKindFailsTheLoad relies on.
    static void waitLoaded(ThemeProvider &provider) { QTRY_VERIFY(provider.isLoaded()); }

private slots:
    // Runs before each test and each data row, so no stored value carries over. Both facilities
    // must be registered before a provider is constructed.
    void init() {
        store = std::make_shared<MemoryPreferenceStore>();
        appearance = std::make_shared<FixedSystemAppearance>(false);
        PlatformRegistry::registerFacility<PreferenceStore>(store);
        PlatformRegistry::registerFacility<SystemAppearance>(appearance);
    }
    void cleanup() { PlatformRegistry::clear(); }

    // An invalid QVariant stands for a key that is left out of the store, which is not the same as
    // a stored false or an empty text.
    void firstLoad_data() {
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QVariant>("darkFlag");
        QTest::addColumn<QVariant>("language");
        QTest::addColumn<AppThemeMode>("expectedMode");
        QTest::addColumn<QString>("expectedLanguage");
        const QVariant none;
        QTest::newRow("empty") << none << none << none << AppThemeMode::System << "so";
        QTest::newRow("dark wins over flag") << QVariant("dark") << QVariant(false) << QVariant("en")
                                             << AppThemeMode::Dark << "en";
        // Without a mode name the boolean key decides: true gives Dark and false gives Light. With
        // neither key the mode is System.
        QTest::newRow("old install, flag true") << none << QVariant(true) << none << AppThemeMode::Dark << "so";
        QTest::newRow("old install, flag false") << none << QVariant(false) << none << AppThemeMode::Light << "so";
        QTest::newRow("unknown mode name uses flag") << QVariant("sepia") << QVariant(true) << none
                                                     << AppThemeMode::Dark << "so";
        QTest::newRow("system stored") << QVariant("system") << QVariant(true) << none << AppThemeMode::System
                                       << "so";
        // An unsupported language falls back to "so" without failing the load, so the light mode
        // stored beside it still applies.
        QTest::newRow("fr language") << QVariant("light") << none << QVariant("fr") << AppThemeMode::Light << "so";
    }

    void firstLoad() {
        QFETCH(QVariant, mode);
        QFETCH(QVariant, darkFlag);
        QFETCH(QVariant, language);
        QFETCH(AppThemeMode, expectedMode);
        QFETCH(QString, expectedLanguage);
        if (mode.isValid())
            store->setValue("app_theme_mode", mode);
        if (darkFlag.isValid())
            store->setValue("theme_mode_key", darkFlag);
        if (language.isValid())
            store->setValue("app_language", language);
        ThemeProvider provider;
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        waitLoaded(provider);
        QCOMPARE(provider.themeMode(), expectedMode);
        QCOMPARE(provider.language(), expectedLanguage);
        QCOMPARE(changed.count(), 1); // notified once, even when nothing changed
    }

    void changesMadeDuringTheLoadWin() {
        store->setValue("app_theme_mode", QString("dark"));
        store->setValue("app_language", QString("en"));
        ThemeProvider provider;
        // Set before the event loop has run, so the load is still pending and its stored "dark"
        // must not replace this choice.
        provider.setThemeMode(AppThemeMode::Light);
        waitLoaded(provider);
        QCOMPARE(provider.themeMode(), AppThemeMode::Light);
        QCOMPARE(provider.language(), QString("en")); // the language was not touched: stored value loads

        ThemeProvider second;
        second.setLanguage("so");
        waitLoaded(second);
        QCOMPARE(second.language(), QString("so"));
        // The store began with "dark", so Light here shows that the first provider saved its early
        // change.
        QCOMPARE(second.themeMode(), AppThemeMode::Light);
    }

    void changesAreSavedAndNotified() {
        ThemeProvider provider;
        waitLoaded(provider);
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        appearance->setDark(true);
        QCOMPARE(changed.count(), 1); // system mode follows the platform
        // The mode is System already, yet the call writes both keys: the name, and the flag with
        // the brightness in force.
        provider.setThemeMode(AppThemeMode::System);
        QCOMPARE(store->text("app_theme_mode"), std::optional<QString>("system"));
        QCOMPARE(store->flag("theme_mode_key"), std::optional<bool>(true)); // system on a dark platform
        provider.toggleTheme(false);
        QCOMPARE(store->text("app_theme_mode"), std::optional<QString>("light"));
        QCOMPARE(store->flag("theme_mode_key"), std::optional<bool>(false));
        appearance->setDark(false);
        // One notice came from the platform turning dark and two from the calls to setThemeMode
        // and toggleTheme; the platform turning light adds none.
        QCOMPARE(changed.count(), 3); // not in light mode

        // An unsupported language is ignored: no notice and nothing stored.
        provider.setLanguage("fr");
        QCOMPARE(changed.count(), 3);
        QVERIFY(!store->value("app_language"));
        provider.setLanguage("en");
        QCOMPARE(store->text("app_language"), std::optional<QString>("en"));
        QCOMPARE(changed.count(), 4);
    }

    void storedValueOfAnotherKindFailsTheLoad() {
        // A boolean where text is expected makes the load throw. The provider keeps its defaults,
        // sends no notice and hands the exception to whoever awaits ready().
        store->setValue("app_language", true);
        ThemeProvider provider;
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        waitLoaded(provider);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(provider.language(), QString("so"));
        bool failed = false;
        // The pointers are parameters because the closure is a temporary: parameters are copied
        // into the coroutine frame, while captures would be gone after the first suspension.
        auto task = [](ThemeProvider *p, bool *flag) -> QCoro::Task<> {
            try {
                co_await p->ready();
            } catch (const std::exception &) {
                *flag = true;
            }
        }(&provider, &failed);
        QCoro::waitFor(std::move(task));
        QVERIFY(failed);
    }

    void disposedBeforeTheLoadStaysQuiet() {
        store->setValue("app_language", QString("en"));
        ThemeProvider provider;
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        provider.dispose();
        // Gives a load that is still pending time to end, so a late notice or a late "en" would
        // show.
        QTest::qWait(20);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(provider.language(), QString("so"));
    }

    void settingsFileKeepsKinds() {
        QTemporaryDir dir;
        SettingsPreferenceStore file(dir.filePath("prefs.ini"));
        file.setValue("theme_mode_key", true);
        // The text "true" must not come back as a boolean, so the kind has to be kept along with
        // the value.
        file.setValue("app_language", QString("true"));
        file.setValue("notification_device_revision", qint64(3));
        file.setValue("order_batch_1", QString("{\"a\":1}\nline"));
        SettingsPreferenceStore reopened(dir.filePath("prefs.ini"));
        QCOMPARE(reopened.flag("theme_mode_key"), std::optional<bool>(true));
        QCOMPARE(reopened.text("app_language"), std::optional<QString>("true"));
        QVERIFY(!reopened.flag("app_language"));
        QCOMPARE(reopened.integer("notification_device_revision"), std::optional<qint64>(3));
        QCOMPARE(reopened.text("order_batch_1"), std::optional<QString>("{\"a\":1}\nline"));
        // Whatever records the kinds must not show up as a key of its own.
        QCOMPARE(reopened.keys().size(), 4);
        reopened.remove("app_language");
        QVERIFY(!SettingsPreferenceStore(dir.filePath("prefs.ini")).value("app_language"));
    }
};

QUORVANE_TEST(TestThemeProvider)
#include "test_theme_provider.moc"
