#pragma once

#include <QObject>

// Whether the program is in the foreground: the main window shown and not minimised. "Return to the
// foreground" is the window restored or shown again. The window itself is followed by
// `watchForegroundWindow` (ui/navigation/window_lifecycle.h).
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    static AppLifecycle *instance();

    bool isForeground() const { return foreground_; }
    void setForeground(bool foreground);

signals:
    void foregroundChanged(bool foreground);

private:
    AppLifecycle() = default;
    bool foreground_ = true;
};
