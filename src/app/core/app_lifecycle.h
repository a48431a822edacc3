#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Whether the program is in the foreground: the main window shown and not minimised. "Return to the
// foreground" is the window restored or shown again.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    static AppLifecycle *instance();

    bool isForeground() const { return foreground_; }
    void watchWindow(QWidget *window); // follows the window's show / hide / minimise
    void setForeground(bool foreground);

signals:
    void foregroundChanged(bool foreground);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppLifecycle() = default;
    bool foreground_ = true;
    QPointer<QWidget> window_;
};
