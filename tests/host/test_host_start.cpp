// The host's steps through a scripted host platform: the console decision, the arguments in UTF-8,
// the title bar following the user's setting, the window's content and focus, the facilities in their
// plug-ins' order, and the start's order with COM ended only after the window was closed.
#include "test_main.h"

#include "engine_window.h"
#include "host_platform.h"
#include "host_start.h"
#include "plugin_registration.h"
#include "run_host.h"
#include "shell/app_entry.h"

#include <platform/connectivity.h>
#include <platform/document_picker.h>
#include <platform/image_picker.h>
#include <platform/local_auth.h>
#include <platform/notification_permission.h>
#include <platform/platform_registry.h>
#include <platform/position_source.h>
#include <platform/secure_store.h>
#include <platform/share_sheet.h>
#include <platform/url_launcher.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <dlfcn.h>
#include <string>
#include <typeindex>
#include <vector>

using Calls = std::vector<std::string>;
using CommandLine = std::optional<std::vector<NativeArgument>>;
using ThemeValue = std::optional<std::uint32_t>;
// QTest keeps the cells of a data table as QVariants, so each type used as a column below is
// declared to Qt's meta-type system. The macro has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Calls)
Q_DECLARE_METATYPE(CommandLine)
Q_DECLARE_METATYPE(ThemeValue)
Q_DECLARE_METATYPE(std::u16string)

namespace {

// Keeps what the plug-ins add, plug-in by plug-in, and registers nothing.
class RecordingRegistrar : public FacilityRegistrar {
public:
    // One facility as a plug-in announced it. The class is held as a std::type_index because a
    // std::type_info cannot be copied into a vector; the defaulted comparison then matches both
    // name and class.
    struct Added {
        std::string facility;
        std::type_index implementation;
        bool operator==(const Added &) const = default;
    };
    // Opens an entry with an empty list, so a plug-in that adds no facility still shows up, as
    // "web view" does in the expected table.
    void beginPlugin(const char *plugin) override { plugins.push_back({plugin, {}}); }
    // A vector of pairs, not a map: the order of the plug-ins, and of the facilities within each
    // one, is part of what is compared.
    std::vector<std::pair<std::string, std::vector<Added>>> plugins;

protected:
    // Files the facility under the plug-in begun last, so beginPlugin() must have been called
    // before: back() on an empty vector is undefined. The function passed as third argument is
    // dropped uncalled.
    void added(const char *facility, const std::type_info &implementation, std::function<void()>) override {
        plugins.back().second.push_back({facility, std::type_index(implementation)});
    }
};

EngineProject probeProject(std::vector<std::string> arguments = {"--probe-stay"}) {
    EngineProject project = EngineProject::inFolder(QStringLiteral(QUORVANE_HOST_PROBE_FOLDER));
    project.entryPointArguments = std::move(arguments);
    return project;
}

// Picks the calls whose text contains "title bar", keeping their order and repeats. "read
// AppsUseLightTheme" does not match, so a test that cares about the reading counts it separately.
Calls titleBarCalls(const ScriptedHostPlatform &platform) {
    Calls found;
    for (const std::string &call : platform.calls)
        if (call.find("title bar") != std::string::npos)
            found.push_back(call);
    return found;
}

// A window step that writes its steps into the platform's calls, with what it was given.
class RecordingWindowStep : public HostWindowStep {
public:
    // The platform is held by reference and must outlive this step. `opens` is the answer open()
    // will give, whatever it is asked to open.
    RecordingWindowStep(ScriptedHostPlatform &platform, bool opens) : platform_(platform), opens_(opens) {}
    // Records the request as one line, such as "open data/app.so quorvane_app 10,10 1280x720 [one]
    // [two words]", and does so before answering, so a refused opening is recorded too.
    bool open(const HostProject &project, const HostWindowParameters &parameters) override {
        std::string call = "open " + project.dataFolder + "/" + project.applicationFile + " " +
                           parameters.title + " " + std::to_string(parameters.x) + "," +
                           std::to_string(parameters.y) + " " + std::to_string(parameters.width) + "x" +
                           std::to_string(parameters.height);
        // The brackets keep the arguments' borders visible: "two words" as one argument reads [two
        // words], as two it would read [two] [words].
        for (const std::string &argument : project.entryPointArguments)
            call += " [" + argument + "]";
        platform_.calls.push_back(call);
        return opens_;
    }
    // These steps go into the same list as the platform's own calls, which is how a test can see
    // that "end COM" falls between "event loop" and "tear down". No real loop runs, so
    // runUntilClosed() returns at once.
    void setQuitWhenClosed() override { platform_.calls.push_back("quit when closed"); }
    void runUntilClosed() override { platform_.calls.push_back("event loop"); }
    void tearDown() override { platform_.calls.push_back("tear down"); }

private:
    ScriptedHostPlatform &platform_;
    bool opens_;
};

} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which QTest then runs
// once per row. Every run makes its own scripted platform, so recorded calls do not carry over
// from one row to the next.
class TestHostStart : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this after every test function and every data row. The registry is reached
    // through static functions and outlives a single test, so what one test registered would
    // otherwise still be found by the next.
    void cleanup() { PlatformRegistry::clear(); }

    void theConsoleIsTheParentsOrADebugConsole_data() {
        QTest::addColumn<bool>("parentConsole");
        QTest::addColumn<bool>("debugger");
        QTest::addColumn<bool>("consoleCanBeMade");
        QTest::addColumn<bool>("streamsReopen");
        QTest::addColumn<Calls>("calls");
        QTest::newRow("a parent console")
            << true << true << true << true << Calls{"attach to parent console"};
        QTest::newRow("no parent, a debugger")
            << false << true << true << true
            << Calls{"attach to parent console", "debugger present",        "allocate console",
                     "reopen output on console", "reopen error on console", "synchronise streams"};
        // Attaching comes first, and the debugger is asked about only once that has failed;
        // without one, no console is allocated.
        QTest::newRow("neither") << false << false << true << true
                                 << Calls{"attach to parent console", "debugger present"};
        // The list ends at the failed allocation: the streams are neither reopened nor
        // synchronised.
        QTest::newRow("no console can be made")
            << false << true << false << true
            << Calls{"attach to parent console", "debugger present", "allocate console"};
        // A failed reopening does not end the sequence. Each stream is duplicated right after its
        // own failure, before the next one is tried, and the synchronising still comes last.
        QTest::newRow("the streams cannot be reopened")
            << false << true << true << false
            << Calls{"attach to parent console", "debugger present",        "allocate console",
                     "reopen output on console", "duplicate output onto 1", "reopen error on console",
                     "duplicate output onto 2",  "synchronise streams"};
    }
    void theConsoleIsTheParentsOrADebugConsole() {
        QFETCH(bool, parentConsole);
        QFETCH(bool, debugger);
        QFETCH(bool, consoleCanBeMade);
        QFETCH(bool, streamsReopen);
        QFETCH(Calls, calls);
        ScriptedHostPlatform platform;
        platform.parentConsole = parentConsole;
        platform.debugger = debugger;
        platform.consoleCanBeMade = consoleCanBeMade;
        // One column drives both streams, so the table has no row where only one of them reopens.
        platform.outputReopens = platform.errorReopens = streamsReopen;
        attachConsole(platform);
        QCOMPARE(platform.calls, calls);
    }

    void utf16BecomesUtf8OrNothing_data() {
        QTest::addColumn<std::u16string>("text");
        QTest::addColumn<bool>("none");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("none") << std::u16string() << true << QByteArray();
        QTest::newRow("empty") << std::u16string() << false << QByteArray();
        QTest::newRow("ASCII") << std::u16string(u"two words") << false << QByteArray("two words");
        // The expected bytes come from Qt's own conversion. The curly quotes are one UTF-16 unit
        // each but three bytes each in UTF-8.
        QTest::newRow("Somali") << std::u16string(u"Dalabka cusub “Xarunta”") << false
                                << QString::fromUtf16(u"Dalabka cusub “Xarunta”").toUtf8();
        // The pair stands for 0x10000 + (0x3D << 10) + 0x4D = 0x1F44D, which takes the four bytes
        // F0 9F 91 8D.
        QTest::newRow("an emoji's surrogate pair")
            << std::u16string(u"ok \xD83D\xDC4D") << false << QByteArray("ok \xF0\x9F\x91\x8D");
        // The literal is split because a hex escape swallows every hex digit after it, and "b" is
        // one. The expected result is empty: one bad unit discards the whole text, the valid "a"
        // and "b" included.
        QTest::newRow("a lone high surrogate") << std::u16string(u"a\xD83D"
                                                                 u"b")
                                               << false << QByteArray();
        QTest::newRow("a lone low surrogate") << std::u16string(u"a\xDC4D"
                                                                u"b")
                                              << false << QByteArray();
        // Here the unit after the high surrogate is the terminating zero, so the converter has to
        // notice that the text ends before the pair is complete.
        QTest::newRow("a high surrogate at the end") << std::u16string(u"ab\xD83D") << false << QByteArray();
    }
    void utf16BecomesUtf8OrNothing() {
        QFETCH(std::u16string, text);
        QFETCH(bool, none);
        QFETCH(QByteArray, utf8);
        // The rows "none" and "empty" hold the same text and differ only here: a null pointer
        // against a valid pointer to a terminating zero. Both must give an empty string.
        const std::string converted = Utf16ToUtf8(none ? nullptr : text.c_str());
        QCOMPARE(QByteArray::fromStdString(converted), utf8);
    }

    void theArgumentsAfterTheProgramInUtf8_data() {
        // The optional separates two cases: no value means the command line could not be split, an
        // empty vector means it was split and held nothing, not even the program's name. Both give
        // no arguments.
        QTest::addColumn<CommandLine>("commandLine");
        QTest::addColumn<QStringList>("arguments");
        using Line = CommandLine;
        QTest::newRow("UTF-16, a word and two words")
            << Line({u"quorvane_app.exe", u"one", u"two words"}) << QStringList{"one", "two words"};
        // The unconvertible argument arrives as an empty string instead of being left out, so "c"
        // is still the third one.
        QTest::newRow("UTF-16, a lone surrogate keeps its place")
            << Line({u"quorvane_app.exe", u"a", u"\xD800", u"c"}) << QStringList{"a", "", "c"};
        QTest::newRow("only the program") << Line({std::string("quorvane_app")}) << QStringList();
        QTest::newRow("nothing at all") << Line(std::vector<NativeArgument>{}) << QStringList();
        QTest::newRow("cannot be split") << Line() << QStringList();
        QTest::newRow("bytes, UTF-8")
            << Line({std::string("quorvane_app"), std::string("\xF0\x9F\x91\x8D"), std::string("é")})
            << QStringList{"👍", "é"};
        // Five ways to break UTF-8: a byte that never occurs in it, an overlong form of "/", an
        // encoded surrogate (U+D800), a three-byte sequence cut after two bytes, and U+110000, one
        // past the last code point. Each leaves an empty string in its place, and "ok" after them
        // is unharmed.
        QTest::newRow("bytes, not UTF-8 keep their places")
            << Line({std::string("quorvane_app"), std::string("b\xFF"), std::string("\xC0\xAF"),
                     std::string("\xED\xA0\x80"), std::string("\xE2\x82"), std::string("\xF4\x90\x80\x80"),
                     std::string("ok")})
            << QStringList{"", "", "", "", "", "ok"};
    }
    void theArgumentsAfterTheProgramInUtf8() {
        QFETCH(CommandLine, commandLine);
        QFETCH(QStringList, arguments);
        ScriptedHostPlatform platform;
        platform.arguments = commandLine;
        QStringList received;
        for (const std::string &argument : CommandLineArguments(platform))
            received << QString::fromStdString(argument);
        QCOMPARE(received, arguments);
    }

    void theTitleBarFollowsTheUsersSetting_data() {
        QTest::addColumn<ThemeValue>("appsUseLightTheme");
        QTest::addColumn<Calls>("applied");
        QTest::newRow("0: dark") << ThemeValue(0) << Calls{"dark title bar"};
        QTest::newRow("1: light") << ThemeValue(1) << Calls{"light title bar"};
        QTest::newRow("no value: nothing set") << ThemeValue() << Calls{};
    }
    void theTitleBarFollowsTheUsersSetting() {
        QFETCH(ThemeValue, appsUseLightTheme);
        QFETCH(Calls, applied);
        ScriptedHostPlatform platform;
        platform.lightThemeValue = appsUseLightTheme;
        RecordingRegistrar registrar;
        EngineWindow window(probeProject(), platform, registrar);
        QVERIFY(window.openWindow(QStringLiteral("quorvane_app"), {10, 10}, {1280, 720}));
        QCOMPARE(titleBarCalls(platform), applied);
        for (const std::uintptr_t handle : platform.titleBarWindows)
            QCOMPARE(handle, std::uintptr_t(window.winId()));
        // The whole list is compared, so the class icon must have been set exactly once, and on
        // this window.
        QCOMPARE(platform.classIconWindows, std::vector<std::uintptr_t>{std::uintptr_t(window.winId())});

        // The platform's theme changes: the setting is read and applied again.
        QEvent themeChange(QEvent::ThemeChange);
        // The event goes to the QWindow beneath the widget, not to the widget itself. sendEvent()
        // delivers it before returning, so the calls can be compared straight away without running
        // an event loop.
        QCoreApplication::sendEvent(window.windowHandle(), &themeChange);
        Calls twice = applied;
        // The expected calls are the first ones doubled: {"dark title bar"} becomes two of them,
        // while the empty list of the row without a value stays empty.
        twice.insert(twice.end(), applied.begin(), applied.end());
        QCOMPARE(titleBarCalls(platform), twice);
        // Counting the readings covers the row without a value as well, where no title bar call
        // could show that the setting was read again.
        QCOMPARE(int(std::count(platform.calls.begin(), platform.calls.end(), "read AppsUseLightTheme")), 2);
    }

    void theWindowShowsTheFrameOnceBuiltAndFocusesIt() {
        ScriptedHostPlatform platform;
        RecordingRegistrar registrar;
        EngineWindow window(probeProject(), platform, registrar);
        QVERIFY(!window.isVisible());
        QVERIFY(window.openWindow(QStringLiteral("quorvane_app"), {10, 10}, {1280, 720}));
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QString("quorvane_app"));
        QCOMPARE(window.frameGeometry().topLeft(), QPoint(10, 10));
        QCOMPARE(window.size(), QSize(1280, 720));
        QWidget *frame = window.centralWidget();
        QVERIFY(frame);
        QCOMPARE(frame->objectName(), QString("appFrame"));
        // The frame fills the whole client area, with nothing taken off for a menu, tool or status
        // bar.
        QCOMPARE(frame->geometry(), window.rect());
        // The facilities were registered before the application built its frame.
        QCOMPARE(registrar.plugins.size(), std::size_t(11));
        // The application is in the global scope, where the modules it loads later find its classes.
        QVERIFY(dlsym(RTLD_DEFAULT, QUORVANE_APP_ENTRY));

        window.activateWindow();
        // Activation arrives through events, so the focus can be checked only after this wait. The
        // first time, it is on the frame itself and not on the field inside.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), frame);

        // A field inside the frame keeps the focus when the window comes back.
        auto *field = frame->findChild<QLineEdit *>(QStringLiteral("probeField"));
        // The second window takes the activation away; without it the first would never lose it,
        // and its coming back would not be exercised.
        field->setFocus();
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), field);
    }

    // Two failures with the same outcome: an application that loads but whose entry returns 1, and
    // one whose file does not exist.
    void aFailingEntryLeavesTheWindowHidden() {
        ScriptedHostPlatform platform;
        RecordingRegistrar registrar;
        EngineWindow failing(probeProject({"--probe-fail"}), platform, registrar);
        QVERIFY(!failing.openWindow(QStringLiteral("quorvane_app"), {10, 10}, {1280, 720}));
        QVERIFY(!failing.isVisible());
        EngineProject missing = probeProject();
        missing.applicationPath = QStringLiteral("no-such-folder/app.so");
        EngineWindow absent(missing, platform, registrar);
        QVERIFY(!absent.openWindow(QStringLiteral("quorvane_app"), {10, 10}, {1280, 720}));
        QVERIFY(!absent.isVisible());
    }

    void theFacilitiesFollowThePluginsOrder() {
        RecordingRegistrar registrar;
        registerPlugins(registrar);
        using Added = RecordingRegistrar::Added;
        const auto of = [](const char *facility, const std::type_info &type) {
            return Added{facility, std::type_index(type)};
        };
        const std::vector<std::pair<std::string, std::vector<Added>>> expected{
            {"network connectivity", {of("connectivity", typeid(NetworkInformationConnectivity))}},
            {"file selector",
             {of("image-picker", typeid(DialogImagePicker)),
              of("document-picker", typeid(DialogDocumentPicker))}},
            {"cloud services core", {}},
            {"cloud services remote configuration", {}},
            {"web view", {}},
            {"secure storage", {of("secure-store", typeid(KeychainSecureStore))}},
            {"location", {of("position-source", typeid(QtPositionSource))}},
            {"local authentication", {of("local-authentication", typeid(UnsupportedLocalAuthentication))}},
            {"permissions", {of("notification-permission", typeid(DesktopNotificationPermission))}},
            {"share", {of("share-sheet", typeid(ClipboardShareSheet))}},
            {"URL launcher", {of("url-launcher", typeid(DesktopUrlLauncher))}},
        };
        // Vectors and pairs compare element by element, so a swapped order fails as well, be it of
        // two plug-ins or of the two pickers inside "file selector".
        QVERIFY(registrar.plugins == expected);

        // The program's registrar puts them into the registry.
        PlatformRegistrar program;
        registerPlugins(program);
        // The cast gives null both when nothing is registered under the interface and when another
        // class is, so one check covers both.
        QVERIFY(std::dynamic_pointer_cast<DesktopNotificationPermission>(
            PlatformRegistry::facility<NotificationPermission>()));
        QVERIFY(
            std::dynamic_pointer_cast<DialogDocumentPicker>(PlatformRegistry::facility<DocumentPicker>()));
        QVERIFY(std::dynamic_pointer_cast<DesktopUrlLauncher>(PlatformRegistry::facility<UrlLauncher>()));
    }

    void theSequenceIsTheSameOnEveryPlatform_data() {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<Calls>("calls");
        // The line RecordingWindowStep::open() writes for the arguments set below; the program's
        // own name, "quorvane_app.exe", must not be among them.
        const std::string open = "open data/app.so quorvane_app 10,10 1280x720 [one] [two words]";
        QTest::newRow("the window opens and is closed") << true << 0 << Calls{"attach to parent console",
                                                                              "start COM",
                                                                              open,
                                                                              "quit when closed",
                                                                              "event loop",
                                                                              "end COM",
                                                                              "tear down"};
        // When opening fails, the steps between it and the tearing down are all left out, and the
        // sequence returns 1.
        QTest::newRow("the window cannot open")
            << false << 1 << Calls{"attach to parent console", "start COM", open, "tear down"};
    }
    void theSequenceIsTheSameOnEveryPlatform() {
        QFETCH(bool, opens);
        QFETCH(int, exitCode);
        QFETCH(Calls, calls);
        ScriptedHostPlatform platform;
        platform.parentConsole = true;
        platform.arguments = std::vector<NativeArgument>{u"quorvane_app.exe", u"one", u"two words"};
        RecordingWindowStep window(platform, opens);
        QCOMPARE(runHostSequence(platform, window), exitCode);
        QCOMPARE(platform.calls, calls);
    }

    // Unlike the sequence test, this one goes through runHost() with a real window, so the lists
    // hold only the platform's own calls and no "open", "event loop" or "tear down".
    void theHostEndsComOnlyAfterTheWindowWasClosed_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<Calls>("calls");
        // The stand-in application closes the window once it is shown.
        QTest::newRow("window closed")
            << QString() << 0
            << Calls{"attach to parent console", "start COM", "read AppsUseLightTheme", "end COM"};
        // The setting is read even though the entry fails.
        QTest::newRow("the entry fails")
            << QString("--probe-fail") << 1
            << Calls{"attach to parent console", "start COM", "read AppsUseLightTheme"};
    }
    void theHostEndsComOnlyAfterTheWindowWasClosed() {
        QFETCH(QString, argument);
        QFETCH(int, exitCode);
        QFETCH(Calls, calls);
        ScriptedHostPlatform platform;
        platform.parentConsole = true;
        platform.arguments = std::vector<NativeArgument>{std::string("quorvane_app")};
        if (!argument.isEmpty())
            platform.arguments->push_back(argument.toStdString());
        QCOMPARE(runHost(platform, "quorvane_app", QStringLiteral(QUORVANE_HOST_PROBE_FOLDER)), exitCode);
        QCOMPARE(platform.calls, calls);
    }
};

QUORVANE_TEST(TestHostStart)
#include "test_host_start.moc"
