/*
 * Carries out the host's platform steps with Win32 calls: console, COM, theme setting, title bar,
 * class icon and command line. Windows arrive as integers and are turned back into handles here.
 * Console and registry failures are returned as false or an empty optional, so the caller chooses
 * the fallback. The one result kept in the object is that of the last title bar change.
 */
#include "host_platform.h"

#include <windows.h>

#include <dwmapi.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <ios>

namespace {

// The desktop window manager's immersive dark mode attribute (DWMWA_USE_IMMERSIVE_DARK_MODE).
constexpr DWORD immersiveDarkModeAttribute = 20;
constexpr int programIconResource = 101;

HWND toWindow(std::uintptr_t window) { return reinterpret_cast<HWND>(window); }

} // namespace

bool WindowsHostPlatform::attachToParentConsole() { return AttachConsole(ATTACH_PARENT_PROCESS) != 0; }

bool WindowsHostPlatform::debuggerPresent() { return IsDebuggerPresent() != 0; }

bool WindowsHostPlatform::allocateConsole() { return AllocConsole() != 0; }

bool WindowsHostPlatform::reopenOnConsole(StandardStream stream) {
    // freopen_s insists on a place for the stream pointer; success is judged by its return code,
    // 0.
    FILE *reopened = nullptr;
    return freopen_s(&reopened, "CONOUT$", "w", stream == StandardStream::output ? stdout : stderr) == 0;
}

void WindowsHostPlatform::duplicateOutputDescriptor(int target) { _dup2(_fileno(stdout), target); }

void WindowsHostPlatform::synchroniseStreams() { std::ios::sync_with_stdio(true); }

void WindowsHostPlatform::startCom() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

void WindowsHostPlatform::endCom() { CoUninitialize(); }

std::optional<std::uint32_t> WindowsHostPlatform::appsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    // RRF_RT_REG_DWORD makes a value of another type fail, so on success `value` was filled whole.
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::uint32_t(value);
}

void WindowsHostPlatform::setDarkTitleBar(std::uintptr_t window, bool dark) {
    // The attribute is read as a four-byte BOOL, so the address of a one-byte bool would not do.
    const BOOL enabled = dark ? TRUE : FALSE;
    lastTitleBarResult_ =
        DwmSetWindowAttribute(toWindow(window), immersiveDarkModeAttribute, &enabled, sizeof(enabled));
}

void WindowsHostPlatform::setWindowClassIcon(std::uintptr_t window) {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    const HICON icon = LoadIconW(module, MAKEINTRESOURCEW(programIconResource));
    if (!icon)
        return;
    // The icon is set on the window class, so it serves every window of that class.
    SetClassLongPtrW(toWindow(window), GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    // The small icon of the title bar and the task switcher, from the same group at its own size.
    if (const HANDLE smallIcon =
            LoadImageW(module, MAKEINTRESOURCEW(programIconResource), IMAGE_ICON,
                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED))
        SetClassLongPtrW(toWindow(window), GCLP_HICONSM, reinterpret_cast<LONG_PTR>(smallIcon));
}

std::optional<std::vector<NativeArgument>> WindowsHostPlatform::commandLine() {
    int count = 0;
    LPWSTR *split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return std::nullopt;
    std::vector<NativeArgument> arguments;
    // wchar_t is 16 bits wide on Windows, so each argument can be read as char16_t; its text is
    // copied here.
    for (int i = 0; i < count; ++i)
        arguments.emplace_back(std::u16string(reinterpret_cast<const char16_t *>(split[i])));
    // The pointers and their texts are one block, so a single LocalFree ends them all, and only
    // after the copying.
    LocalFree(split);
    return arguments;
}
