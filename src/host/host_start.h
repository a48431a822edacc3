#pragma once

#include "host_platform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The host's start and end, the same on every platform, and its steps that do not need the window,
// each through the host-platform seam.

// What the window runs: the application file in a folder (relative: beside the program) and the
// arguments of its entry point, in UTF-8.
struct HostProject {
    std::string dataFolder;
    std::string applicationFile = "app.so";
    std::vector<std::string> entryPointArguments;
};

// The main window's title, origin and size, in logical pixels.
struct HostWindowParameters {
    const char *title = "quorvane_app";
    int x = 10;
    int y = 10;
    int width = 1280;
    int height = 720;
};

// The window step of the start, as a platform makes it: the Qt window where Qt is found, a stand-in in
// the Windows programs that test the entry.
class HostWindowStep {
public:
    virtual ~HostWindowStep() = default;
    // Opens the window, hidden until the application's first frame, and starts the application in it;
    // false when it cannot.
    virtual bool open(const HostProject &project, const HostWindowParameters &parameters) = 0;
    // Closing the window then ends the event loop.
    virtual void setQuitWhenClosed() = 0;
    // The event loop, until the window is closed.
    virtual void runUntilClosed() = 0;
    // The window and what it holds are released.
    virtual void tearDown() = 0;
};

// The host from start to end; gives the process's exit code. In order: the console, the COM apartment,
// the project (the application in `dataFolder`) with the command-line arguments, the window, the event
// loop until the window is closed, the end of COM, the window released, and 0. When the window cannot
// open: the window released and 1; COM is left as it is.
int runHostSequence(HostPlatform &platform, HostWindowStep &window, std::string dataFolder = "data");

// The Windows entry's window step (defined where the Windows program is linked: by the Qt window where
// Qt for Windows is found, by a stand-in in the test programs).
std::unique_ptr<HostWindowStep> makeHostWindowStep(HostPlatform &platform);

// A console for the program's output: the parent's console when there is one; else, under a
// debugger, a console of its own (AttachDebugConsole); else none.
void attachConsole(HostPlatform &platform);

// Makes a console and puts the standard output and error on it; nothing when no console can be made.
void AttachDebugConsole(HostPlatform &platform);

// The process's arguments after the program name, in order, in UTF-8. An argument that is not valid
// text in the system's encoding becomes "" and keeps its place; a command line that cannot be split
// gives none.
std::vector<std::string> CommandLineArguments(HostPlatform &platform);

// The UTF-8 form of a NUL-terminated UTF-16 text; "" for none and for a text that is not valid UTF-16
// (a lone surrogate).
std::string Utf16ToUtf8(const char16_t *text);

// The text itself when it is valid UTF-8, else "".
std::string validUtf8OrEmpty(std::string_view text);

// Gives the window's title bar the user's light or dark setting; nothing changes when there is no
// setting to read.
void ApplyTitleBarTheme(HostPlatform &platform, std::uintptr_t window);

// The window message that says the desktop's colours changed (WM_DWMCOLORIZATIONCOLORCHANGED).
inline constexpr unsigned colorizationChangedMessage = 0x0320;

// For a window's message: when the desktop's colours changed, the title bar is themed again (true);
// any other message is left alone (false).
bool ApplyTitleBarThemeOnMessage(HostPlatform &platform, std::uintptr_t window, unsigned message);
