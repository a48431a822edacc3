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

// The Qt window: the Qt application (made here unless a test made one), the program's files and
// facilities, and the engine window with its icon once the first frame is painted.
class QtWindowStep : public HostWindowStep {
public:
    QtWindowStep(HostPlatform &platform, const char *programName)
        : platform_(platform), qtArguments_{const_cast<char *>(programName), nullptr} {}

    bool open(const HostProject &project, const HostWindowParameters &parameters) override {
        EngineProject engineProject = EngineProject::inFolder(
            QString::fromStdString(project.dataFolder), QString::fromStdString(project.applicationFile));
        engineProject.entryPointArguments = project.entryPointArguments;
        // The Qt application gets the program's name alone: every argument is the application's, and Qt
        // takes its own settings from its environment variables.
        if (!QCoreApplication::instance())
            application_.emplace(qtArgumentCount_, qtArguments_);
        QApplication::setApplicationName(QStringLiteral("quorvane_app"));
        QApplication::setOrganizationName(QStringLiteral("Quorvane"));
        QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION_TEXT));
        // The window ends the program when it is closed (below), nothing else.
        QApplication::setQuitOnLastWindowClosed(false);
        registerProgramFiles();

        window_ = std::make_unique<EngineWindow>(std::move(engineProject), platform_, registrar_);
        // The icon is not part of the window's first frame, and the window system reads every size of
        // it the moment it is set: it comes once the first frame has been painted (or after a second).
        using namespace std::chrono_literals;
        const auto setIcon = [] {
            QApplication::setWindowIcon(programIcon(QStringLiteral(":/host/quorvane_app.ico")));
        };
        iconAfterFirstFrame_ = std::make_unique<FirstPaintWatch>(window_.get(), setIcon, 1s);
        QCoreApplication::instance()->installEventFilter(iconAfterFirstFrame_.get());
        // For the start benchmark only, off unless QUORVANE_EXIT_ON_FIRST_FRAME is set.
        firstFrame_ = std::make_unique<FirstFrameProbe>(window_.get());
        if (!qEnvironmentVariableIsEmpty("QUORVANE_EXIT_ON_FIRST_FRAME"))
            QCoreApplication::instance()->installEventFilter(firstFrame_.get());
        return window_->openWindow(QString::fromUtf8(parameters.title), QPoint(parameters.x, parameters.y),
                                   QSize(parameters.width, parameters.height));
    }
    void setQuitWhenClosed() override { window_->setQuitWhenClosed(true); }
    void runUntilClosed() override { QApplication::exec(); }
    void tearDown() override {
        firstFrame_.reset();
        iconAfterFirstFrame_.reset();
        window_.reset();
    }

private:
    HostPlatform &platform_;
    int qtArgumentCount_ = 1;
    char *qtArguments_[2];
    std::optional<QApplication> application_;
    PlatformRegistrar registrar_;
    std::unique_ptr<EngineWindow> window_;
    std::unique_ptr<FirstPaintWatch> iconAfterFirstFrame_;
    std::unique_ptr<FirstFrameProbe> firstFrame_;
};

} // namespace

int runHost(HostPlatform &platform, const char *programName, const QString &dataFolder) {
    QtWindowStep window(platform, programName);
    return runHostSequence(platform, window, dataFolder.toStdString());
}

#ifdef _WIN32
std::unique_ptr<HostWindowStep> makeHostWindowStep(HostPlatform &platform) {
    return std::make_unique<QtWindowStep>(platform, "quorvane_app");
}
#endif
