// The host program quorvane_app: opens the program's window, runs the application (data/app.so beside
// the executable) in it with the command-line arguments, and ends when the window is closed.
#include "host_platform.h"
#include "run_host.h"

int main(int argc, char *argv[]) {
    // The arguments are copied before Qt sees them.
    LinuxHostPlatform platform(argc, argv);
    return runHost(platform, argc > 0 ? argv[0] : "quorvane_app");
}
