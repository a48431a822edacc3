/*
 * Runs the host's life in one fixed order over two interfaces, the platform and the window step,
 * and keeps no state of its own. Arguments come from the platform in its native form and pass
 * through a strict conversion to UTF-8 before they reach the window step. The title bar functions
 * stand apart from that sequence: they read the theme setting afresh at each call and pass it on
 * to the window.
 */
#include "host_start.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

int runHostSequence(HostPlatform &platform, HostWindowStep &window, std::string dataFolder) {
    attachConsole(platform);
    platform.startCom();
    // The arguments are read and converted here, before the window step does anything.
    HostProject project{std::move(dataFolder), "app.so", CommandLineArguments(platform)};
    if (!window.open(project, HostWindowParameters{})) {
        window.tearDown();
        return 1;
    }
    window.setQuitWhenClosed();
    window.runUntilClosed();
    platform.endCom();
    window.tearDown();
    return 0;
}

void attachConsole(HostPlatform &platform) {
    // The debugger is asked about only when attaching failed, so a parent's console is preferred
    // even under a debugger.
    if (!platform.attachToParentConsole() && platform.debuggerPresent())
        AttachDebugConsole(platform);
}

void AttachDebugConsole(HostPlatform &platform) {
    if (!platform.allocateConsole())
        return;
    if (!platform.reopenOnConsole(HostPlatform::StandardStream::output))
        platform.duplicateOutputDescriptor(1);
    // The fallback for error also copies the output's descriptor, so output is settled first and
    // descriptor 2 then follows it.
    if (!platform.reopenOnConsole(HostPlatform::StandardStream::error))
        platform.duplicateOutputDescriptor(2);
    platform.synchroniseStreams();
}

namespace {

#ifndef _WIN32
// Appends one code point of at most 0x10FFFF that is not a surrogate; the callers check this. The
// lead byte holds the top bits and each following byte six more: 0x20AC gives E2 82 AC.
void appendUtf8(std::string &out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
#endif

std::string argumentInUtf8(const NativeArgument &argument) {
    if (const auto *wide = std::get_if<std::u16string>(&argument))
        return Utf16ToUtf8(wide->c_str());
    return validUtf8OrEmpty(std::get<std::string>(argument));
}

} // namespace

#ifdef _WIN32

// The system's own conversion, which refuses what is not valid UTF-16.
std::string Utf16ToUtf8(const char16_t *text) {
    if (!text)
        return {};
    const auto *wide = reinterpret_cast<const wchar_t *>(text);
    // This call only measures. With -1 the count includes the terminator, and WC_ERR_INVALID_CHARS
    // makes a lone surrogate give 0 instead of a replacement character. "é" gives 3, so `length`
    // is 2.
    const int needed =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
    const int length = needed - 1; // without the terminator
    if (needed == 0 || length <= 0)
        return {};
    std::string out(std::size_t(length), '\0');
    // Here the length is passed without the terminator, so no NUL is written and the result fills
    // `out` exactly.
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, int(wcslen(wide)), out.data(), length,
                            nullptr, nullptr) == 0)
        return {};
    return out;
}

#else

std::string Utf16ToUtf8(const char16_t *text) {
    if (!text)
        return {};
    std::string out;
    for (const char16_t *unit = text; *unit; ++unit) {
        // Reading unit[1] stays inside the text: unit[0] is not the terminator, so unit[1] is at
        // worst the terminator, which is no low surrogate.
        if (isHighSurrogate(unit[0]) && isLowSurrogate(unit[1])) {
            // Each half gives ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            appendUtf8(out, 0x10000 + ((char32_t(unit[0]) - 0xD800) << 10) + (char32_t(unit[1]) - 0xDC00));
            ++unit;
        } else if (isHighSurrogate(*unit) || isLowSurrogate(*unit)) {
            return {};
        } else {
            appendUtf8(out, *unit);
        }
    }
    return out;
}

#endif

std::string validUtf8OrEmpty(std::string_view text) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        std::size_t length = 0;
        char32_t code = 0;
        // The lead byte fixes the length. C0 and C1 could only begin overlong forms, so two-byte
        // leads start at C2, whose smallest code is 2 << 6 = 0x80; that is why the overlong test
        // below covers lengths 3 and 4 alone. A stray continuation byte or a lead above F4 is
        // refused.
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return {};
        }
        // Checked before the following bytes are read, so a sequence cut off at the end is refused
        // without reading past it.
        if (size - i < length)
            return {};
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return {};
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return {};
        i += length;
    }
    return std::string(text);
}

std::vector<std::string> CommandLineArguments(HostPlatform &platform) {
    const std::optional<std::vector<NativeArgument>> split = platform.commandLine();
    std::vector<std::string> arguments;
    if (!split)
        return arguments;
    // Entry 0 is the program's name; an empty list also ends the loop at once.
    for (std::size_t i = 1; i < split->size(); ++i)
        arguments.push_back(argumentInUtf8((*split)[i]));
    return arguments;
}

void ApplyTitleBarTheme(HostPlatform &platform, std::uintptr_t window) {
    const std::optional<std::uint32_t> light = platform.appsUseLightTheme();
    if (!light)
        return;
    // A stored 0 means dark; any other value means light.
    platform.setDarkTitleBar(window, *light == 0);
}

bool ApplyTitleBarThemeOnMessage(HostPlatform &platform, std::uintptr_t window, unsigned message) {
    if (message != colorizationChangedMessage)
        return false;
    // True says that the message was recognised, even when no setting could be read and the title
    // bar stayed as it was.
    ApplyTitleBarTheme(platform, window);
    return true;
}
