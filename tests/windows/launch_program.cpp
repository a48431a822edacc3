// Starts the program named by the rest of its own command line (everything after its first word, as it
// was written), waits for it and ends with its exit code. The Windows tests start it with a console of
// its own or with none, to be the parent that the program under test finds.
#include <windows.h>

int main() {
    const wchar_t *line = GetCommandLineW();
    // Past the first word, quoted or not, and the blanks after it.
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        if (*line)
            ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    wchar_t commandLine[32768];
    lstrcpynW(commandLine, line, 32768);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return 120;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 121;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}
