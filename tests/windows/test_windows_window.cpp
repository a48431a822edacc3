// The Windows parts of the host's window that Qt does not do, against the real calls: the user's
// "AppsUseLightTheme" value as `reg` sets it, the title bar themed on a real window (again when the
// desktop's colours change), the program's icon as the window class's icon; and the resources of the
// built executable (quorvane_app.exe beside this program) read back through the Windows API.
#include "windows_test.h"

#include "host_start.h"

#include <cstring>
#include <optional>

using windows_test::programFolder;
using windows_test::runProgram;

namespace {

// The key is under HKCU, so the tests write the setting of the user who runs them.
constexpr const wchar_t *personalizeKey =
    L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Runs `reg` to write the value, or to delete it when given nullopt; true means `reg` did its
// part. The callers put nullopt last, so the value is absent when their test ends.
bool setLightTheme(std::optional<int> value) {
    const std::wstring reg = L"reg.exe ";
    // `reg delete` exits non-zero when the value is already absent, which is as good as deleted
    // here. So any exit code from 0 up passes, and only runProgram's -1 (not started, or not ended
    // in time) counts as failure.
    if (!value)
        return runProgram(reg + L"delete " + personalizeKey + L" /v AppsUseLightTheme /f") >= 0;
    // An add has no such harmless failure, so it must exit with 0. /f overwrites an existing value
    // without a prompt that nobody would answer.
    return runProgram(reg + L"add " + personalizeKey + L" /v AppsUseLightTheme /t REG_DWORD /d " +
                      std::to_wstring(*value) + L" /f") == 0;
}

// The platform that themedWindowProcedure hands messages to. While it is null, which includes a
// window's creation and destruction, every message gets the default handling.
HostPlatform *windowPlatform = nullptr;

LRESULT CALLBACK themedWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // A true answer means the message was dealt with: the procedure returns 0 and DefWindowProcW
    // does not see it.
    if (windowPlatform &&
        ApplyTitleBarThemeOnMessage(*windowPlatform, reinterpret_cast<std::uintptr_t>(window), message))
        return 0;
    return DefWindowProcW(window, message, wparam, lparam);
}

// A hidden top-level window of a class with no icon, destroyed at the end.
struct TestWindow {
    HWND handle = nullptr;
    TestWindow() {
        // Zeroing leaves hIcon null, which the icon test relies on for its first check.
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = themedWindowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QUORVANE_TEST_WINDOW";
        // The class is not unregistered, so for a second TestWindow this call fails and the class
        // from the first one is used. Anything set on the class, such as its icon, therefore
        // carries over to later windows in this program.
        RegisterClassW(&windowClass);
        handle = CreateWindowExW(0, windowClass.lpszClassName, L"quorvane_app", WS_OVERLAPPEDWINDOW, 10, 10,
                                 1280, 720, nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    ~TestWindow() {
        if (handle)
            DestroyWindow(handle);
    }
    std::uintptr_t id() const { return reinterpret_cast<std::uintptr_t>(handle); }
};

std::wstring builtProgram() { return programFolder() + L"quorvane_app.exe"; }

// Reads one string from the version block's table for language 0409 (US English) and code page
// 04e4 (1252), e.g. "\StringFileInfo\040904e4\FileVersion". A missing string comes back as
// "(absent)", so CHECK_EQ prints a readable mismatch.
std::string versionValue(const std::vector<char> &block, const wchar_t *name) {
    void *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value)
        return "(absent)";
    return windows_test::utf8(std::wstring(static_cast<const wchar_t *>(value)));
}

} // namespace

WINDOWS_TEST(theThemeValueAsRegSetsIt) {
    WindowsHostPlatform platform;
    const struct {
        std::optional<int> set;
        std::optional<std::uint32_t> read;
    } rows[] = {{0, 0u}, {1, 1u}, {std::nullopt, std::nullopt}};
    for (const auto &row : rows) {
        CHECK(setLightTheme(row.set));
        const std::optional<std::uint32_t> read = platform.appsUseLightTheme();
        // Presence is compared first and the numbers only when both exist. CHECK_EQ on the
        // optionals themselves would not compile, as it streams its operands to print them.
        CHECK_EQ(read.has_value(), row.read.has_value());
        if (read && row.read)
            CHECK_EQ(*read, *row.read);
    }
}

WINDOWS_TEST(theTitleBarIsSetOnARealWindow) {
    TestWindow window;
    CHECK(window.handle != nullptr);
    const struct {
        std::optional<int> set;
        std::vector<std::string> calls;
    } rows[] = {
        {0, {"read AppsUseLightTheme: 0", "dark title bar"}},
        {1, {"read AppsUseLightTheme: 1", "light title bar"}},
        {std::nullopt, {"read AppsUseLightTheme: none"}},
    };
    for (const auto &row : rows) {
        CHECK(setLightTheme(row.set));
        // A new recorder for each row, so `calls` holds only what this row caused.
        windows_test::RecordingWindowsPlatform platform;
        ApplyTitleBarTheme(platform, window.id());
        CHECK_EQ(platform.calls, row.calls);
        // With no value set, no title bar call is expected and this loop has nothing to check.
        for (const std::uintptr_t handle : platform.titleBarWindows)
            CHECK(handle == window.id());
        if (row.set) {
            // A window manager that does not know the attribute refuses it: not supported here, and the
            // title bar stays as it is.
            const long result = platform.real.lastTitleBarResult();
            // The result is printed, not checked. An HRESULT is negative on failure, so 0x80070057
            // would be marked as refused, while 0x00000000 would not.
            std::printf("  DwmSetWindowAttribute(immersive dark mode, %s): 0x%08lx%s\n",
                        *row.set == 0 ? "on" : "off", static_cast<unsigned long>(result),
                        result < 0 ? " (refused: not supported here)" : "");
        }
    }
}

WINDOWS_TEST(theTitleBarIsThemedAgainWhenTheColoursChange) {
    TestWindow window;
    CHECK(setLightTheme(0));
    windows_test::RecordingWindowsPlatform platform;
    windowPlatform = &platform;
    // The window belongs to this thread, so SendMessageW runs the window procedure before it
    // returns and `calls` is complete at the next line.
    SendMessageW(window.handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    CHECK_EQ(platform.calls, (std::vector<std::string>{"read AppsUseLightTheme: 0", "dark title bar"}));
    SendMessageW(window.handle, WM_SETTINGCHANGE, 0, 0);
    // Still the two calls from before: this settings change, sent with no parameters, must not
    // theme the title bar again.
    CHECK_EQ(platform.calls.size(), std::size_t(2));
    // `platform` is destroyed before `window`, whose destruction still sends messages to the
    // procedure. Without this reset they would reach a recorder that no longer exists.
    windowPlatform = nullptr;
    CHECK(setLightTheme(std::nullopt));
}

WINDOWS_TEST(theWindowClassCarriesTheProgramsIcon) {
    TestWindow window;
    CHECK(GetClassLongPtrW(window.handle, GCLP_HICON) == 0);
    WindowsHostPlatform platform;
    platform.setWindowClassIcon(window.id());
    // LoadIconW returns a shared handle, the same one for each load of the same resource, so it
    // can be compared with the class's handle and must not be destroyed. The icon comes from this
    // test program's own resources, under id 101.
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
    CHECK(icon != nullptr);
    CHECK(GetClassLongPtrW(window.handle, GCLP_HICON) == reinterpret_cast<ULONG_PTR>(icon));
    CHECK(GetClassLongPtrW(window.handle, GCLP_HICONSM) != 0);
}

WINDOWS_TEST(theExecutablesIconGroupHasThreeSizesAt32Bits) {
    // Mapped as data: the program's resources can be read, but none of its code runs.
    const HMODULE program = LoadLibraryExW(builtProgram().c_str(), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    CHECK(program != nullptr);
    if (!program)
        return;
    CHECK(LoadIconW(program, MAKEINTRESOURCEW(101)) != nullptr);
    const HRSRC groupResource = FindResourceW(program, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    CHECK(groupResource != nullptr);
    // The pointer leads into the mapped file. It needs no release of its own and is valid until
    // FreeLibrary.
    auto *group =
        groupResource ? static_cast<BYTE *>(LockResource(LoadResource(program, groupResource))) : nullptr;
    CHECK(group != nullptr);
    if (group) {
        // The group's directory: three entries, each 32 bits per pixel.
        const WORD count = *reinterpret_cast<WORD *>(group + 4);
        CHECK_EQ(count, WORD(3));
        for (const int side : {64, 128, 256}) {
            // Picks the entry that fits the wanted size best, not necessarily an exact match, so
            // the image's own header is checked below.
            const int id = LookupIconIdFromDirectoryEx(group, TRUE, side, side, LR_DEFAULTCOLOR);
            CHECK(id != 0);
            const HRSRC image = FindResourceW(program, MAKEINTRESOURCEW(id), RT_ICON);
            CHECK(image != nullptr);
            if (!image)
                continue;
            const auto *bytes = static_cast<const BYTE *>(LockResource(LoadResource(program, image)));
            const DWORD size = SizeofResource(program, image);
            static const BYTE pngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
            // Byte 25 is the last one read below, hence more than 26 bytes are asked for. Icon
            // images may be stored as PNG or as a bitmap.
            if (size > 26 && std::memcmp(bytes, pngSignature, 8) == 0) {
                // PNG: width and height in the header, 8 bits per channel with alpha (colour type 6).
                const auto big = [&](int at) {
                    // PNG numbers are big-endian: the bytes 00 00 01 00 give 256.
                    return (DWORD(bytes[at]) << 24) | (DWORD(bytes[at + 1]) << 16) |
                           (DWORD(bytes[at + 2]) << 8) | DWORD(bytes[at + 3]);
                };
                CHECK_EQ(big(16), DWORD(side));
                CHECK_EQ(big(20), DWORD(side));
                // Depth is per channel: 8 bits times the four channels of colour type 6 make 32.
                CHECK_EQ(int(bytes[24]) * 4, 32);
                CHECK_EQ(int(bytes[25]), 6);
            } else {
                CHECK(size >= sizeof(BITMAPINFOHEADER));
                BITMAPINFOHEADER header;
                std::memcpy(&header, bytes, sizeof(header));
                CHECK_EQ(header.biWidth, LONG(side));
                // An icon's bitmap header counts both parts in its height, so the 64-pixel image
                // says 128.
                CHECK_EQ(header.biHeight, LONG(2 * side)); // the colours and the mask
                CHECK_EQ(header.biBitCount, WORD(32));
            }
        }
        // The directory's own entries: 64, 128 and 256 (written 0) pixels, 32 bits each.
        std::vector<int> sides;
        for (WORD i = 0; i < count; ++i) {
            // A 6-byte header, then 14 bytes per entry: entry 1 starts at byte 20, and its bit
            // count, 6 bytes in, is at byte 26.
            const BYTE *entry = group + 6 + 14 * i;
            sides.push_back(entry[0] == 0 ? 256 : entry[0]);
            CHECK_EQ(*reinterpret_cast<const WORD *>(entry + 6), WORD(32));
        }
        // The order counts too: the entries must run from small to large.
        CHECK((sides == std::vector<int>{64, 128, 256}));
    }
    FreeLibrary(program);
}

WINDOWS_TEST(theExecutablesVersionBlock) {
    const std::wstring path = builtProgram();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    CHECK(size != 0);
    if (!size)
        return;
    // Strings and fixed information are pointers into this buffer, so it must outlive their use.
    std::vector<char> block(size);
    CHECK(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    CHECK_EQ(versionValue(block, L"FileVersion"), std::string("2.0.0+17"));
    CHECK_EQ(versionValue(block, L"ProductVersion"), std::string("2.0.0+17"));
    CHECK_EQ(versionValue(block, L"FileDescription"), std::string("quorvane_app"));
    CHECK_EQ(versionValue(block, L"InternalName"), std::string("quorvane_app"));
    CHECK_EQ(versionValue(block, L"ProductName"), std::string("quorvane_app"));
    CHECK_EQ(versionValue(block, L"OriginalFilename"), std::string("quorvane_app.exe"));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    CHECK(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    if (fixed) {
        // Each DWORD packs two 16-bit parts, high part first. Version 2.0.0 with build 17 gives
        // 0x00020000 here and 0x00000011 in the low half.
        CHECK_EQ(fixed->dwFileVersionMS, DWORD((2u << 16) | 0u));
        CHECK_EQ(fixed->dwFileVersionLS, DWORD((0u << 16) | 17u));
        CHECK_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        CHECK_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    }
}

WINDOWS_TEST(theExecutablesManifest) {
    const HMODULE program = LoadLibraryExW(builtProgram().c_str(), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    CHECK(program != nullptr);
    if (!program)
        return;
    // Id 1 is where Windows looks for the manifest of an executable when it starts a process.
    const HRSRC resource = FindResourceW(program, MAKEINTRESOURCEW(1), RT_MANIFEST);
    CHECK(resource != nullptr);
    if (resource) {
        const auto *text = static_cast<const char *>(LockResource(LoadResource(program, resource)));
        // The resource need not end with a null, so its length comes from SizeofResource.
        const std::string manifest(text, SizeofResource(program, resource));
        // These are plain text searches, so a manifest that means the same but is quoted or spaced
        // differently fails. Each missing text is reported by itself.
        for (const char *expected : {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2<",
                                     "Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\""}) {
            if (manifest.find(expected) == std::string::npos)
                windows_test::fail(__FILE__, __LINE__, std::string("the manifest lacks ") + expected);
        }
    }
    FreeLibrary(program);
}
