#pragma once

#include "host_platform.h"
#include "plugin_registration.h"

#include <QByteArray>
#include <QLibrary>
#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <QString>

#include <string>
#include <vector>

// What the window runs: the application file and its entry point's arguments.
struct EngineProject {
    // A relative path is read from the program's folder.
    QString applicationPath;
    // Empty: the application's own entry point.
    QByteArray entryPointName;
    // In UTF-8.
    std::vector<std::string> entryPointArguments;

    // The application `file` ("app.so" unless given) in `folder`.
    static EngineProject inFolder(const QString &folder, const QString &file = QStringLiteral("app.so"));
};

// The host's one window. Made hidden at a logical origin and size (Qt scales them to the screen), it
// loads the application, registers the platform facilities, lets the application's entry point build
// its frame as the window's content and only then shows itself. Its title bar follows the user's light
// or dark setting through the host platform, when made and whenever the platform's theme changes (on
// Windows also when the desktop's colours change), and its window class carries the program's icon where
// the window system takes it from there. The content fills the window and takes the keyboard focus when
// the window is activated.
class EngineWindow : public QMainWindow {
    Q_OBJECT
public:
    EngineWindow(EngineProject project, HostPlatform &platform, FacilityRegistrar &registrar);

    // False, with the window left hidden, when the application cannot be loaded or its entry point
    // fails.
    bool openWindow(const QString &title, QPoint origin, QSize size);
    // Closing the window then ends the program's event loop with the code 0.
    void setQuitWhenClosed(bool quit) { quitWhenClosed_ = quit; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
#endif

private:
    bool onWindowCreated();

    EngineProject project_;
    HostPlatform &platform_;
    FacilityRegistrar &registrar_;
    QLibrary application_;
    bool quitWhenClosed_ = false;
};
