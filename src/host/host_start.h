#pragma once

#include "host_platform.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The steps of the host's start that do not need the window, each through the host-platform seam.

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
