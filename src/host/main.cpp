// The host program: creates the Qt application and the main window, loads the application library
// from data/app.so beside the executable, registers the platform facilities and runs the library's
// entry point with the command-line arguments.
#include "first_frame_probe.h"
#include "shell/app_entry.h"
#include <platform/local_auth.h>
#include <platform/platform_registry.h>
#include <platform/preferences.h>
#include <platform/private_files.h>
#include <platform/secure_store.h>

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMainWindow>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane_app"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("quorvane_app"));
    window.setGeometry(10, 10, 1280, 720);

    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so")));
    using Entry = int (*)(QMainWindow *, const QStringList *);
    const auto entry = reinterpret_cast<Entry>(library.resolve(QUORVANE_APP_ENTRY));
    if (!entry) {
        std::fprintf(stderr, "quorvane_app: cannot load the application: %s\n",
                     qPrintable(library.errorString()));
        return 1;
    }

    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The data folder holds customers' names and phone numbers: its owner's only.
    private_files::makeFolder(dataFolder);
    private_files::restrictFolder(dataFolder);
    PlatformRegistry::registerFacility<PreferenceStore>(
        std::make_shared<SettingsPreferenceStore>(dataFolder + QStringLiteral("/preferences.ini")));
    PlatformRegistry::registerFacility<SecureStore>(std::make_shared<KeychainSecureStore>());
    PlatformRegistry::registerFacility<LocalAuthentication>(
        std::make_shared<UnsupportedLocalAuthentication>());

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (entry(&window, &arguments) != 0)
        return 1;
    // For the start benchmark only, off unless QUORVANE_EXIT_ON_FIRST_FRAME is set.
    FirstFrameProbe firstFrame(&window);
    if (!qEnvironmentVariableIsEmpty("QUORVANE_EXIT_ON_FIRST_FRAME"))
        application.installEventFilter(&firstFrame);
    window.show();
    const int code = application.exec();
    return code == 0 ? 0 : code;
}
