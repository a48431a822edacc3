#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What the host asks of the operating system before and around its window: the console, the COM
// apartment of the main thread, the user's light or dark title-bar setting and the raw command line.
// On Windows each is a Windows call; elsewhere the implementation says what that desktop does. The
// interface names no Qt type: a window is its native handle.

// One argument of the command line as the system keeps it: UTF-16 on Windows, bytes elsewhere.
using NativeArgument = std::variant<std::u16string, std::string>;

class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    enum class StandardStream { output, error };

    // Console. Attaches the process to its parent's console; false when there is none to attach to.
    virtual bool attachToParentConsole() = 0;
    virtual bool debuggerPresent() = 0;
    // Makes a console of the process's own; false when none could be made.
    virtual bool allocateConsole() = 0;
    // Reopens the standard stream on the console for writing; false when it could not be reopened.
    virtual bool reopenOnConsole(StandardStream stream) = 0;
    // Duplicates the standard output's descriptor onto descriptor `target` (1 or 2).
    virtual void duplicateOutputDescriptor(int target) = 0;
    // Synchronises the standard library's stream objects (and the UI library's) with the standard
    // output and error.
    virtual void synchroniseStreams() = 0;

    // The COM apartment of the calling thread (single-threaded).
    virtual void startCom() = 0;
    virtual void endCom() = 0;

    // The user's "AppsUseLightTheme" value; none when the setting does not exist here.
    virtual std::optional<std::uint32_t> appsUseLightTheme() = 0;
    virtual void setDarkTitleBar(std::uintptr_t window, bool dark) = 0;
    // The program's icon (resource 101 of the executable) as the icon of the window's class, where the
    // window system takes a window's icon from its class.
    virtual void setWindowClassIcon(std::uintptr_t window) = 0;

    // The process's command line split into its arguments, the program first; none when it cannot
    // be split.
    virtual std::optional<std::vector<NativeArgument>> commandLine() = 0;
};

// Linux: the process already writes to its parent's terminal (attaching succeeds, no console is ever
// made); there is no COM; there is no title-bar setting (the window manager draws the title bar and
// nothing is set); the command line is `argv`, copied when this is made.
class LinuxHostPlatform : public HostPlatform {
public:
    LinuxHostPlatform(int argc, char **argv);

    bool attachToParentConsole() override { return true; }
    bool debuggerPresent() override;
    bool allocateConsole() override { return false; }
    bool reopenOnConsole(StandardStream) override { return false; }
    void duplicateOutputDescriptor(int) override {}
    void synchroniseStreams() override;
    void startCom() override {}
    void endCom() override {}
    std::optional<std::uint32_t> appsUseLightTheme() override { return std::nullopt; }
    void setDarkTitleBar(std::uintptr_t, bool) override {}
    // The window's icon is Qt's (the program's icon, set on the application).
    void setWindowClassIcon(std::uintptr_t) override {}
    std::optional<std::vector<NativeArgument>> commandLine() override { return arguments_; }

private:
    std::vector<NativeArgument> arguments_;
};

#ifdef _WIN32
// Windows: each operation is the Windows call of the same name (AttachConsole with the parent process,
// IsDebuggerPresent, AllocConsole, freopen_s on "CONOUT$", _dup2, CoInitializeEx apartment-threaded,
// CoUninitialize, RegGetValueW, DwmSetWindowAttribute, SetClassLongPtrW, GetCommandLineW with
// CommandLineToArgvW).
class WindowsHostPlatform : public HostPlatform {
public:
    bool attachToParentConsole() override;
    bool debuggerPresent() override;
    bool allocateConsole() override;
    bool reopenOnConsole(StandardStream stream) override;
    void duplicateOutputDescriptor(int target) override;
    void synchroniseStreams() override;
    void startCom() override;
    void endCom() override;
    std::optional<std::uint32_t> appsUseLightTheme() override;
    void setDarkTitleBar(std::uintptr_t window, bool dark) override;
    void setWindowClassIcon(std::uintptr_t window) override;
    std::optional<std::vector<NativeArgument>> commandLine() override;

    // The result (an HRESULT) of the last dark-title-bar call: a system whose window manager does not
    // know the attribute refuses it, and the title bar stays as it is.
    long lastTitleBarResult() const { return lastTitleBarResult_; }

private:
    long lastTitleBarResult_ = 0;
};
#endif

// Answers as it is told and writes every call into `calls`, in order (tests).
class ScriptedHostPlatform : public HostPlatform {
public:
    bool attachToParentConsole() override { return log("attach to parent console", parentConsole); }
    bool debuggerPresent() override { return log("debugger present", debugger); }
    bool allocateConsole() override { return log("allocate console", consoleCanBeMade); }
    bool reopenOnConsole(StandardStream stream) override {
        return stream == StandardStream::output ? log("reopen output on console", outputReopens)
                                                : log("reopen error on console", errorReopens);
    }
    void duplicateOutputDescriptor(int target) override {
        calls.push_back("duplicate output onto " + std::to_string(target));
    }
    void synchroniseStreams() override { calls.push_back("synchronise streams"); }
    void startCom() override { calls.push_back("start COM"); }
    void endCom() override { calls.push_back("end COM"); }
    std::optional<std::uint32_t> appsUseLightTheme() override {
        calls.push_back("read AppsUseLightTheme");
        return lightThemeValue;
    }
    void setDarkTitleBar(std::uintptr_t window, bool dark) override {
        calls.push_back(dark ? "dark title bar" : "light title bar");
        titleBarWindows.push_back(window);
    }
    void setWindowClassIcon(std::uintptr_t window) override { classIconWindows.push_back(window); }
    std::optional<std::vector<NativeArgument>> commandLine() override { return arguments; }

    bool parentConsole = false;
    bool debugger = false;
    bool consoleCanBeMade = true;
    bool outputReopens = true;
    bool errorReopens = true;
    std::optional<std::uint32_t> lightThemeValue;
    std::optional<std::vector<NativeArgument>> arguments = std::vector<NativeArgument>{};

    std::vector<std::string> calls;
    std::vector<std::uintptr_t> titleBarWindows;
    std::vector<std::uintptr_t> classIconWindows;

private:
    bool log(const char *call, bool answer) {
        calls.emplace_back(call);
        return answer;
    }
};
