#pragma once

// A small test main for the Windows test programs: each WINDOWS_TEST runs in order; a failed CHECK
// prints where and what, and the case goes on. The closing line is "N passed, N failed"; the exit code
// is 1 when a case failed.
//
// Also what several tests use: a program's path beside this one, starting a program and waiting, and a
// recording HostPlatform that makes the real Windows calls.

#include "host_platform.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace windows_test {

struct Case {
    const char *name;
    void (*run)();
};

inline std::vector<Case> &cases() {
    static std::vector<Case> all;
    return all;
}

inline int &failuresOfCase() {
    static int count = 0;
    return count;
}

// A program may also serve as a child of its own tests: started with an argument, it runs this role
// with the argument instead of its cases and ends with the role's exit code.
inline int (*&childRole())(const std::wstring &argument) {
    static int (*role)(const std::wstring &) = nullptr;
    return role;
}

inline bool registerCase(const char *name, void (*run)()) {
    cases().push_back({name, run});
    return true;
}

inline void fail(const char *file, int line, const std::string &what) {
    std::printf("  %s:%d: %s\n", file, line, what.c_str());
    ++failuresOfCase();
}

template <typename T>
std::string shown(const T &value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
inline std::string shown(const std::string &value) { return '"' + value + '"'; }
inline std::string shown(const char *value) { return '"' + std::string(value) + '"'; }
inline std::string shown(const std::vector<std::string> &values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? ", " : "") + shown(values[i]);
    return out + "]";
}

template <typename A, typename B>
void checkEqual(const A &actual, const B &expected, const char *actualText, const char *expectedText,
                const char *file, int line) {
    if (!(actual == expected))
        fail(file, line,
             std::string(actualText) + " is " + shown(actual) + ", expected " + expectedText + " = " +
                 shown(expected));
}

// The folder of this program, with a backslash at its end.
inline std::wstring programFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Starts `commandLine` with the creation flags and waits for its end (at most a minute); its exit code,
// or -1 when it could not be started or did not end.
inline long runProgram(std::wstring commandLine, DWORD flags = 0) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                        &startup, &process))
        return -1;
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 9);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return long(code);
}

inline std::string utf8(const std::wstring &text) {
    if (text.empty())
        return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

// The real Windows calls, each written down in `calls` with its answer.
class RecordingWindowsPlatform : public HostPlatform {
public:
    bool attachToParentConsole() override {
        return log("attach to parent console", real.attachToParentConsole());
    }
    bool debuggerPresent() override { return log("debugger present", real.debuggerPresent()); }
    bool allocateConsole() override { return log("allocate console", real.allocateConsole()); }
    bool reopenOnConsole(StandardStream stream) override {
        return log("reopen on console", real.reopenOnConsole(stream));
    }
    void duplicateOutputDescriptor(int target) override {
        calls.push_back("duplicate output");
        real.duplicateOutputDescriptor(target);
    }
    void synchroniseStreams() override {
        calls.push_back("synchronise streams");
        real.synchroniseStreams();
    }
    void startCom() override {
        calls.push_back("start COM");
        real.startCom();
    }
    void endCom() override {
        calls.push_back("end COM");
        real.endCom();
    }
    std::optional<std::uint32_t> appsUseLightTheme() override {
        const std::optional<std::uint32_t> value = real.appsUseLightTheme();
        calls.push_back("read AppsUseLightTheme: " + (value ? std::to_string(*value) : std::string("none")));
        return value;
    }
    void setDarkTitleBar(std::uintptr_t window, bool dark) override {
        real.setDarkTitleBar(window, dark);
        calls.push_back(dark ? "dark title bar" : "light title bar");
        titleBarWindows.push_back(window);
    }
    void setWindowClassIcon(std::uintptr_t window) override {
        calls.push_back("class icon");
        real.setWindowClassIcon(window);
    }
    std::optional<std::vector<NativeArgument>> commandLine() override { return real.commandLine(); }

    WindowsHostPlatform real;
    std::vector<std::string> calls;
    std::vector<std::uintptr_t> titleBarWindows;

private:
    bool log(const char *call, bool answer) {
        calls.push_back(std::string(call) + (answer ? ": yes" : ": no"));
        return answer;
    }
};

} // namespace windows_test

#define WINDOWS_TEST(name)                                                                                   \
    static void name();                                                                                      \
    [[maybe_unused]] static const bool name##Registered = windows_test::registerCase(#name, name);           \
    static void name()

#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            windows_test::fail(__FILE__, __LINE__, "not true: " #condition);                                 \
    } while (false)

#define CHECK_EQ(actual, expected)                                                                           \
    windows_test::checkEqual((actual), (expected), #actual, #expected, __FILE__, __LINE__)

int main() {
    int argumentCount = 0;
    LPWSTR *arguments = CommandLineToArgvW(GetCommandLineW(), &argumentCount);
    if (arguments && argumentCount > 1 && windows_test::childRole()) {
        const int code = windows_test::childRole()(arguments[1]);
        LocalFree(arguments);
        return code;
    }
    if (arguments)
        LocalFree(arguments);
    int passed = 0;
    int failed = 0;
    for (const windows_test::Case &testCase : windows_test::cases()) {
        windows_test::failuresOfCase() = 0;
        try {
            testCase.run();
        } catch (const std::exception &error) {
            windows_test::fail(__FILE__, __LINE__, std::string("exception: ") + error.what());
        }
        const bool ok = windows_test::failuresOfCase() == 0;
        std::printf("%s %s\n", ok ? "PASS" : "FAIL", testCase.name);
        ++(ok ? passed : failed);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
