#pragma once

#include <QWidget>

#include <functional>

// Wraps the signed-in home (business home or customer shell) and tells the notification router when it
// is on screen, again after every change of the session that keeps it on screen. The key (user id ":"
// token) names the session it belongs to: a new key is a new landing.
class NotificationLanding : public QWidget {
    Q_OBJECT
public:
    // `makeChild` makes the page inside the landing (its argument is the landing).
    NotificationLanding(const std::function<QWidget *(QWidget *parent)> &makeChild, QString key,
                        QWidget *parent = nullptr);
    ~NotificationLanding() override;

    QWidget *child() const { return child_; }
    QString key() const { return key_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void arm();

    QWidget *child_;
    QString key_;
    bool armed_ = false;
};
