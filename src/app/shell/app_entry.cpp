#include "shell/app_entry.h"

#include "core/first_frame.h"
#include "shell/my_app.h"
#include "ui/media/network_image.h"
#include "ui/navigation/window_lifecycle.h"

#include <platform/image_picker.h>

#include <QMainWindow>
#include <QStandardPaths>

extern "C" Q_DECL_EXPORT int quorvane_app_main(QMainWindow *window, const QStringList *arguments) {
    Q_UNUSED(arguments);
    if (!window)
        return 1;
    // What the first frame does not need waits until it has been painted.
    watchFirstFrame(window);
    auto *app = new MyApp(window);
    window->setCentralWidget(app);
    watchForegroundWindow(window);
    NetworkImageLoader::shared().setDiskFolder(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images"));
    // Folder work the splash does not need: on the turn after its first frame, before any picture or
    // pick can reach the folders.
    first_frame::runWhenShown(app, [] {
        // Held to its limit from the start (a folder filled by an earlier version may be larger).
        NetworkImageLoader::shared().disk().trim();
        // Copies picked in an earlier run that ended before they were removed.
        ImagePicker::removeAllCopies();
    });
    return 0;
}
