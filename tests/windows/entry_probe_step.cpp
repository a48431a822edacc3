// The window step of the Windows entry's test program (quorvane_app.exe here): instead of the Qt window
// (there is no Qt for Windows here) it writes down what the entry gave it and what the process looked
// like at each step, into the file named by QUORVANE_PROBE_RECORD, one "key=value" line each:
//   argument=<UTF-8>              each argument of the project, in order
//   application=data\app.so       the project's application file
//   window=<title> <x>,<y> <w>x<h>
//   com at open=<state>           COM on the calling thread: apartment-threaded, multithreaded or none
//   console processes=<n>         processes sharing the process's console (0: none)
//   window opened / window cannot open (QUORVANE_PROBE_WINDOW=fail)
//   class icon=101                the window's class carries the program's icon
//   quit when closed
//   loop ended=<code>             the WM_QUIT code that ended the message loop
//   com at tear down=<state>
// It opens a real window (hidden), gives it the class icon and the title-bar theme through the host
// platform, closes it from the message loop and ends the loop with the quit message.
#include "host_platform.h"
#include "host_start.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string comState() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (result == RPC_E_CHANGED_MODE)
        return "apartment-threaded";
    if (SUCCEEDED(result)) {
        CoUninitialize();
        return result == S_FALSE ? "multithreaded" : "none";
    }
    return "unknown";
}

LRESULT CALLBACK probeWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class StandInWindowStep : public HostWindowStep {
public:
    explicit StandInWindowStep(HostPlatform &platform) : platform_(platform) {
        const wchar_t *path = _wgetenv(L"QUORVANE_PROBE_RECORD");
        record_ = path ? _wfopen(path, L"wb") : nullptr;
    }
    ~StandInWindowStep() override {
        if (record_)
            std::fclose(record_);
    }

    bool open(const HostProject &project, const HostWindowParameters &parameters) override {
        for (const std::string &argument : project.entryPointArguments)
            write("argument", argument);
        write("application", project.dataFolder + "\\" + project.applicationFile);
        write("window", std::string(parameters.title) + " " + std::to_string(parameters.x) + "," +
                            std::to_string(parameters.y) + " " + std::to_string(parameters.width) + "x" +
                            std::to_string(parameters.height));
        write("com at open", comState());
        DWORD processes[16];
        write("console processes", std::to_string(GetConsoleProcessList(processes, 16)));
        const wchar_t *mode = _wgetenv(L"QUORVANE_PROBE_WINDOW");
        if (mode && std::wstring(mode) == L"fail") {
            write("window cannot open", "");
            return false;
        }
        const HINSTANCE module = GetModuleHandleW(nullptr);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = probeWindowProcedure;
        windowClass.hInstance = module;
        windowClass.lpszClassName = L"QUORVANE_PROBE_WINDOW";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"quorvane_app", WS_OVERLAPPEDWINDOW,
                                  parameters.x, parameters.y, parameters.width, parameters.height, nullptr,
                                  nullptr, module, nullptr);
        if (!window_)
            return false;
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        write("window opened", "");
        platform_.setWindowClassIcon(reinterpret_cast<std::uintptr_t>(window_));
        const HICON icon = LoadIconW(module, MAKEINTRESOURCEW(101));
        if (icon && GetClassLongPtrW(window_, GCLP_HICON) == reinterpret_cast<ULONG_PTR>(icon))
            write("class icon", "101");
        ApplyTitleBarTheme(platform_, reinterpret_cast<std::uintptr_t>(window_));
        // The window is closed as soon as the loop runs.
        PostMessageW(window_, WM_CLOSE, 0, 0);
        return true;
    }
    void setQuitWhenClosed() override {
        quitWhenClosed_ = true;
        write("quit when closed", "");
    }
    void runUntilClosed() override {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        write("loop ended", std::to_string(message.wParam));
    }
    void tearDown() override {
        write("com at tear down", comState());
        if (window_)
            DestroyWindow(window_);
    }

    void destroyed() {
        window_ = nullptr;
        if (quitWhenClosed_)
            PostQuitMessage(0);
    }

private:
    void write(const char *key, const std::string &value) {
        if (!record_)
            return;
        std::fprintf(record_, "%s=%s\n", key, value.c_str());
        std::fflush(record_);
    }

    HostPlatform &platform_;
    std::FILE *record_ = nullptr;
    HWND window_ = nullptr;
    bool quitWhenClosed_ = false;
};

LRESULT CALLBACK probeWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        if (auto *step = reinterpret_cast<StandInWindowStep *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            step->destroyed();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

std::unique_ptr<HostWindowStep> makeHostWindowStep(HostPlatform &platform) {
    return std::make_unique<StandInWindowStep>(platform);
}
