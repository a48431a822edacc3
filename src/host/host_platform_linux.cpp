/*
 * Answers the host's questions from what Linux offers: arguments are copied as raw bytes, and a
 * debugger is looked for in /proc.
 */
#include "host_platform.h"

#include <cstdlib>
#include <fstream>
#include <ios>

LinuxHostPlatform::LinuxHostPlatform(int argc, char **argv) {
    for (int i = 0; i < argc; ++i)
        arguments_.emplace_back(std::string(argv[i]));
}

bool LinuxHostPlatform::debuggerPresent() {
    // A process being traced names its tracer in its status.
    std::ifstream status("/proc/self/status");
    // "TracerPid:" is 10 characters and strtol skips the tab after it, so "TracerPid:\t0" means
    // untraced; an unreadable file also gives false.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    return false;
}

void LinuxHostPlatform::synchroniseStreams() { std::ios::sync_with_stdio(true); }
