// The Windows entry as it is started: the real executable (quorvane_app.exe beside this program, the
// entry with a stand-in window step that writes down what it was given) started with a command line,
// from a console or without one, with a window that opens or cannot; and the host's Windows conversion
// of UTF-16 and its console decision through the seam.
#include "windows_test.h"

#include "host_start.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>

using windows_test::programFolder;
using windows_test::runProgram;

namespace {

struct EntryRun {
    long exitCode = -1;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> values;
    std::vector<std::string> keys; // in the order written

    bool has(const std::string &key) const { return values.count(key) != 0; }
    std::string value(const std::string &key) const {
        const auto found = values.find(key);
        return found == values.end() ? std::string("(absent)") : found->second;
    }
};

enum class Parent { test, consoleOfItsOwn, noConsole };

std::wstring newRecordFile() {
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    wchar_t record[MAX_PATH];
    GetTempFileNameW(temporary, L"qvp", 0, record);
    SetEnvironmentVariableW(L"QUORVANE_PROBE_RECORD", record);
    return record;
}

// This program as a child of its test: the seam's real AttachConsole to the parent's console, from a
// process with no console of its own, and what it found.
int attachToParentRole(const std::wstring &argument) {
    if (argument != L"--attach-to-parent")
        return 2;
    FreeConsole();
    WindowsHostPlatform platform;
    const bool attached = platform.attachToParentConsole();
    DWORD processes[16];
    const DWORD sharing = GetConsoleProcessList(processes, 16);
    const wchar_t *path = _wgetenv(L"QUORVANE_PROBE_RECORD");
    if (std::FILE *record = path ? _wfopen(path, L"wb") : nullptr) {
        std::fprintf(record, "attached=%s\nconsole processes=%lu\n", attached ? "yes" : "no", sharing);
        std::fclose(record);
    }
    return 0;
}
[[maybe_unused]] const bool roleSet = (windows_test::childRole() = attachToParentRole, true);

// Starts quorvane_app.exe with `arguments` after its quoted path, from `parent`.
EntryRun readRecord(const std::wstring &record) {
    EntryRun run;
    std::ifstream in(record.c_str(), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        if (key == "argument")
            run.arguments.push_back(value);
        run.values[key] = value;
        run.keys.push_back(key);
    }
    in.close();
    DeleteFileW(record.c_str());
    return run;
}

// Starts `commandLine` from `parent` and reads what it wrote down.
EntryRun startFrom(Parent parent, const std::wstring &commandLine) {
    const std::wstring record = newRecordFile();
    const std::wstring launcher = L"\"" + programFolder() + L"launch_program.exe\" ";
    long exitCode = -1;
    switch (parent) {
    case Parent::test:
        exitCode = runProgram(commandLine);
        break;
    case Parent::consoleOfItsOwn:
        exitCode = runProgram(launcher + commandLine, CREATE_NEW_CONSOLE);
        break;
    case Parent::noConsole:
        exitCode = runProgram(launcher + commandLine, DETACHED_PROCESS);
        break;
    }
    EntryRun run = readRecord(record);
    run.exitCode = exitCode;
    return run;
}

EntryRun startEntry(const std::wstring &arguments, Parent parent = Parent::test, bool windowFails = false) {
    SetEnvironmentVariableW(L"QUORVANE_PROBE_WINDOW", windowFails ? L"fail" : nullptr);

    std::wstring commandLine = L"\"" + programFolder() + L"quorvane_app.exe\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    return startFrom(parent, commandLine);
}

std::wstring thisProgram() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

} // namespace

WINDOWS_TEST(theArgumentsAfterTheProgramReachTheWindowStep) {
    const struct {
        std::wstring commandLine;
        std::vector<std::string> arguments;
    } rows[] = {
        {L"one \"two words\"", {"one", "two words"}},
        {L"", {}},
        {L"\"Dalabka cusub\" \U0001F44D", {"Dalabka cusub", "\xF0\x9F\x91\x8D"}},
        // A lone surrogate keeps its place as "".
        {std::wstring(L"a ") + wchar_t(0xD800) + L" c", {"a", "", "c"}},
    };
    for (const auto &row : rows) {
        const EntryRun run = startEntry(row.commandLine);
        CHECK_EQ(run.exitCode, 0L);
        CHECK_EQ(run.arguments, row.arguments);
    }
}

WINDOWS_TEST(theWindowStepGetsTheProjectAndTheWindowsParameters) {
    const EntryRun run = startEntry(L"one");
    CHECK_EQ(run.value("application"), std::string("data\\app.so"));
    CHECK_EQ(run.value("window"), std::string("quorvane_app 10,10 1280x720"));
    CHECK(run.has("window opened"));
    CHECK_EQ(run.value("class icon"), std::string("101"));
}

WINDOWS_TEST(comIsApartmentThreadedAroundTheWindowAndEndedAfterTheLoop) {
    const EntryRun run = startEntry(L"one");
    CHECK_EQ(run.exitCode, 0L);
    CHECK_EQ(run.value("com at open"), std::string("apartment-threaded"));
    CHECK_EQ(run.value("loop ended"), std::string("0"));
    CHECK_EQ(run.value("com at tear down"), std::string("none"));
    const std::vector<std::string> order{
        "argument",      "application", "window",           "com at open", "console processes",
        "window opened", "class icon",  "quit when closed", "loop ended",  "com at tear down"};
    CHECK_EQ(run.keys, order);
}

WINDOWS_TEST(aWindowThatCannotOpenEndsWithOneAndLeavesCom) {
    const EntryRun run = startEntry(L"one", Parent::test, true);
    CHECK_EQ(run.exitCode, 1L);
    CHECK(run.has("window cannot open"));
    CHECK(!run.has("quit when closed"));
    CHECK(!run.has("loop ended"));
    CHECK_EQ(run.value("com at tear down"), std::string("apartment-threaded"));
}

WINDOWS_TEST(startedFromAConsoleItUsesThatConsole) {
    // The launcher has a console of its own; the entry ends up on it and makes none: the console is
    // shared by the two. (Unlike Windows, Wine gives a windowed program its parent's console from its
    // start, so there the attach call finds it attached already.)
    const EntryRun run = startEntry(L"one", Parent::consoleOfItsOwn);
    CHECK_EQ(run.exitCode, 0L);
    CHECK_EQ(run.value("console processes"), std::string("2"));
}

WINDOWS_TEST(withoutAConsoleOrADebuggerItMakesNone) {
    const EntryRun run = startEntry(L"one", Parent::noConsole);
    CHECK_EQ(run.exitCode, 0L);
    CHECK_EQ(run.value("console processes"), std::string("0"));
}

WINDOWS_TEST(theAttachCallJoinsTheParentsConsole) {
    // A process without a console of its own: the seam's attach call joins its parent's console when
    // there is one, and fails when there is none.
    const std::wstring child = L"\"" + thisProgram() + L"\" --attach-to-parent";
    const EntryRun fromConsole = startFrom(Parent::consoleOfItsOwn, child);
    CHECK_EQ(fromConsole.value("attached"), std::string("yes"));
    CHECK_EQ(fromConsole.value("console processes"), std::string("2"));
    const EntryRun withoutConsole = startFrom(Parent::noConsole, child);
    CHECK_EQ(withoutConsole.value("attached"), std::string("no"));
    CHECK_EQ(withoutConsole.value("console processes"), std::string("0"));
}

WINDOWS_TEST(theRealConsoleCallsWithoutAParentConsole) {
    // This program has no console of its own under ctest unless one was given; either way no console is
    // made without a debugger.
    windows_test::RecordingWindowsPlatform platform;
    DWORD processes[4];
    const bool hadConsole = GetConsoleProcessList(processes, 4) != 0;
    attachConsole(platform);
    if (hadConsole)
        return; // attaching to a parent's console fails when the process already has one; nothing to see
    CHECK(!IsDebuggerPresent());
    CHECK_EQ(platform.calls,
             (std::vector<std::string>{"attach to parent console: no", "debugger present: no"}));
    CHECK_EQ(GetConsoleProcessList(processes, 4), DWORD(0));
}

WINDOWS_TEST(theDebugConsoleSteps) {
    // The branch under a debugger, through a scripted seam (no debugger runs here).
    struct Row {
        bool parentConsole, debugger, consoleCanBeMade, streamsReopen;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {true, true, true, true, {"attach to parent console"}},
        {false,
         true,
         true,
         true,
         {"attach to parent console", "debugger present", "allocate console", "reopen output on console",
          "reopen error on console", "synchronise streams"}},
        {false, false, true, true, {"attach to parent console", "debugger present"}},
        {false, true, false, true, {"attach to parent console", "debugger present", "allocate console"}},
        {false,
         true,
         true,
         false,
         {"attach to parent console", "debugger present", "allocate console", "reopen output on console",
          "duplicate output onto 1", "reopen error on console", "duplicate output onto 2",
          "synchronise streams"}},
    };
    for (const Row &row : rows) {
        ScriptedHostPlatform platform;
        platform.parentConsole = row.parentConsole;
        platform.debugger = row.debugger;
        platform.consoleCanBeMade = row.consoleCanBeMade;
        platform.outputReopens = platform.errorReopens = row.streamsReopen;
        attachConsole(platform);
        CHECK_EQ(platform.calls, row.calls);
    }
}

WINDOWS_TEST(utf16BecomesUtf8ThroughTheSystemOrNothing) {
    const struct {
        std::optional<std::u16string> text;
        std::string utf8;
    } rows[] = {
        {std::nullopt, ""},
        {u"", ""},
        {u"two words", "two words"},
        {u"Dalabka cusub \u201CXarunta\u201D", "Dalabka cusub \xE2\x80\x9CXarunta\xE2\x80\x9D"},
        {u"ok \xD83D\xDC4D", "ok \xF0\x9F\x91\x8D"},
        {u"a\xD83D"
         u"b",
         ""},
        {u"a\xDC4D"
         u"b",
         ""},
        {u"ab\xD83D", ""},
    };
    for (const auto &row : rows)
        CHECK_EQ(Utf16ToUtf8(row.text ? row.text->c_str() : nullptr), row.utf8);
}

WINDOWS_TEST(theCommandLineThroughTheSystem) {
    // This program's own command line: its path first, as the system splits it.
    WindowsHostPlatform platform;
    const std::optional<std::vector<NativeArgument>> split = platform.commandLine();
    CHECK(split.has_value());
    CHECK(split && !split->empty());
    CHECK(CommandLineArguments(platform).empty());
}
