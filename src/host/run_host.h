#pragma once

#include "host_platform.h"

#include <QString>

// The host program from start to end (runHostSequence with the Qt window); gives the process's exit
// code. In order: the console, the COM apartment, the application file "app.so" in `dataFolder`
// (relative: beside the program), the command-line arguments (read before the Qt application exists,
// which gets the program's name alone: every argument is the application's, and Qt takes its own
// settings from its environment variables), the window, the event loop until the window is closed, the
// end of COM, the window released and 0. When the application cannot be loaded or its entry point
// fails: 1, no window shown, and COM is left as it is.
// A Qt application made before (by a test) is used as it is.
int runHost(HostPlatform &platform, const char *programName,
            const QString &dataFolder = QStringLiteral("data"));
