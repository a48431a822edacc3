// The host program's Windows entry: the same start and end as on every platform (runHostSequence),
// through the Windows calls. Its four parameters are not used: the command line is read again through
// GetCommandLineW, and the window shows itself once the application's first frame is ready.
#include "host_platform.h"
#include "host_start.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    WindowsHostPlatform platform;
    const std::unique_ptr<HostWindowStep> window = makeHostWindowStep(platform);
    return runHostSequence(platform, *window);
}
