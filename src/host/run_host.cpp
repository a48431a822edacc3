#include "run_host.h"

#include "engine_window.h"
#include "first_frame_probe.h"
#include "host_start.h"
#include "host_version.h"
#include "plugin_registration.h"
#include "program_icon.h"

#include <platform/platform_registry.h>
#include <platform/preferences.h>
#include <platform/private_files.h>

#include <QApplication>
#include <QStandardPaths>

#include <chrono>
#include <memory>
#include <optional>

namespace {

// The program's own files: the preferences in its data folder, which holds customers' names and
// phone numbers and so is its owner's only.
void registerProgramFiles() {
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    private_files::makeFolder(dataFolder);
    private_files::restrictFolder(dataFolder);
    PlatformRegistry::registerFacility<PreferenceStore>(
        std::make_shared<SettingsPreferenceStore>(dataFolder + QStringLiteral("/preferences.ini")));
}

} // namespace

int runHost(HostPlatform &platform, const char *programName, const QString &dataFolder) {
    attachConsole(platform);
    platform.startCom();
    EngineProject project = EngineProject::inFolder(dataFolder);
    project.entryPointArguments = CommandLineArguments(platform);

    int qtArgumentCount = 1;
    char *qtArguments[] = {const_cast<char *>(programName), nullptr};
    std::optional<QApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(qtArgumentCount, qtArguments);
    QApplication::setApplicationName(QStringLiteral("quorvane_app"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION_TEXT));
    // The window ends the program when it is closed (below), nothing else.
    QApplication::setQuitOnLastWindowClosed(false);
    registerProgramFiles();

    PlatformRegistrar registrar;
    auto window = std::make_unique<EngineWindow>(std::move(project), platform, registrar);
    // The icon is not part of the window's first frame, and the window system reads every size of it
    // the moment it is set: it comes once the first frame has been painted (or after a second).
    using namespace std::chrono_literals;
    const auto setIcon = [] {
        QApplication::setWindowIcon(programIcon(QStringLiteral(":/host/quorvane_app.ico")));
    };
    FirstPaintWatch iconAfterFirstFrame(window.get(), setIcon, 1s);
    QCoreApplication::instance()->installEventFilter(&iconAfterFirstFrame);
    // For the start benchmark only, off unless QUORVANE_EXIT_ON_FIRST_FRAME is set.
    FirstFrameProbe firstFrame(window.get());
    if (!qEnvironmentVariableIsEmpty("QUORVANE_EXIT_ON_FIRST_FRAME"))
        QCoreApplication::instance()->installEventFilter(&firstFrame);
    if (!window->openWindow(QStringLiteral("quorvane_app"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window->setQuitWhenClosed(true);
    QApplication::exec();
    window.reset();
    platform.endCom();
    return 0;
}
