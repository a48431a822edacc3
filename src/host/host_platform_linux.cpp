#include "host_platform.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <system_error>

LinuxHostPlatform::LinuxHostPlatform(int argc, char **argv) {
    for (int i = 0; i < argc; ++i)
        arguments_.emplace_back(std::string(argv[i]));
}

bool LinuxHostPlatform::debuggerPresent() {
    // A process being traced names its tracer in its status.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    return false;
}

void LinuxHostPlatform::synchroniseStreams() { std::ios::sync_with_stdio(true); }

std::string LinuxHostPlatform::programFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

void LinuxHostPlatform::preloadLibrary(const std::string &file) {
    // The flags Qt loads a library with (lazy binding, symbols kept local), so that its own later
    // dlopen of the file returns this handle instead of loading it another way.
    dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
}
