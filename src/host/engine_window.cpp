#include "engine_window.h"

#include "host_start.h"
#include "shell/app_entry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QStringList>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

EngineProject EngineProject::inFolder(const QString &folder, const QString &file) {
    return {QDir(folder).filePath(file), {}, {}};
}

EngineWindow::EngineWindow(EngineProject project, HostPlatform &platform, FacilityRegistrar &registrar)
    : project_(std::move(project)), platform_(platform), registrar_(registrar) {}

bool EngineWindow::openWindow(const QString &title, QPoint origin, QSize size) {
    setWindowTitle(title);
    // The frame's top-left corner at the origin and a client area of the size, in logical pixels.
    move(origin);
    resize(size);
    // The native window, still hidden, for its title bar.
    ApplyTitleBarTheme(platform_, static_cast<std::uintptr_t>(winId()));
    platform_.setWindowClassIcon(static_cast<std::uintptr_t>(winId()));
    return onWindowCreated();
}

bool EngineWindow::onWindowCreated() {
    application_.setFileName(QDir(QCoreApplication::applicationDirPath()).filePath(project_.applicationPath));
    // Into the global scope: the modules the application loads later (its pages) bind to its classes.
    application_.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    const QByteArray name =
        project_.entryPointName.isEmpty() ? QByteArray(QUORVANE_APP_ENTRY) : project_.entryPointName;
    const auto entry = reinterpret_cast<decltype(&quorvane_app_main)>(application_.resolve(name.constData()));
    if (!entry) {
        std::fprintf(stderr, "quorvane_app: cannot load the application: %s\n",
                     qPrintable(application_.errorString()));
        return false;
    }
    // Before the entry point: the application reads the facilities while it builds its frame.
    registerPlugins(registrar_);
    QStringList arguments;
    for (const std::string &argument : project_.entryPointArguments)
        arguments << QString::fromStdString(argument);
    if (entry(this, &arguments) != 0)
        return false;
    // The frame is built; showing lays it out and paints it.
    show();
    return true;
}

bool EngineWindow::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::ThemeChange:
        ApplyTitleBarTheme(platform_, static_cast<std::uintptr_t>(winId()));
        break;
    case QEvent::WindowActivate:
        // The content takes the focus, unless a widget inside it has it (which Qt gives back).
        if (QWidget *content = centralWidget();
            content && !content->isAncestorOf(focusWidget()) && focusWidget() != content)
            content->setFocus(Qt::ActiveWindowFocusReason);
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

#ifdef Q_OS_WIN
bool EngineWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result) {
    // Qt gives no event when the desktop's colours change (WM_DWMCOLORIZATIONCOLORCHANGED).
    if (eventType == "windows_generic_MSG")
        ApplyTitleBarThemeOnMessage(platform_, static_cast<std::uintptr_t>(winId()),
                                    static_cast<const MSG *>(message)->message);
    return QMainWindow::nativeEvent(eventType, message, result);
}
#endif

void EngineWindow::closeEvent(QCloseEvent *event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && quitWhenClosed_)
        QCoreApplication::exit(0);
}
