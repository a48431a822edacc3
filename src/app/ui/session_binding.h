#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class AuthProvider;
class QWidget;

// Follows the session holder of the frame a widget sits in: it is found when the widget enters a frame
// or is shown (again when the widget moves to another frame), and `changed` runs on every notice of it
// and whenever the holder found is another one.
class SessionBinding : public QObject {
public:
    SessionBinding(QWidget *widget, std::function<void()> changed);
    AuthProvider *auth() const { return auth_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bind();

    QWidget *widget_;
    std::function<void()> changed_;
    QPointer<AuthProvider> auth_;
};
