#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QAbstractAnimation;
class QLabel;
class QPushButton;

// The badge of a notice page: the icon in a circle, scaled by a pulse from 0.95 to 1.05 and back,
// 2 seconds each way, for as long as the badge lives.
class PulseBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 96;
    explicit PulseBadge(QWidget *parent = nullptr);
    void setIcon(const QIcon &icon);
    double scale() const { return scale_; }
    QAbstractAnimation *pulse() const { return pulse_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon icon_;
    double scale_ = 0.95;
    QAbstractAnimation *pulse_;
};

// The notice of a signed-in account that is blocked or waits, with a message chosen by the caller:
// a lock and "Akoon Xanniban" when the message speaks of a closed or blocked account ("xiray",
// "xannib"), else an hourglass and "Fadlan Sug...". The user can contact support or go back to the
// sign-in page (which signs out here and on the service).
class StatusScreen : public QWidget {
    Q_OBJECT
public:
    explicit StatusScreen(QString message, QWidget *parent = nullptr);

    // Whether a message takes the lock look.
    static bool isBlockedMessage(const QString &message);

    PulseBadge *badge() const { return badge_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *messageLabel() const { return text_; }
    QPushButton *signOutButton() const { return signOut_; }

private:
    void refresh();

    QString message_;
    PulseBadge *badge_;
    QLabel *title_;
    QLabel *text_;
    QPushButton *signOut_;
};

// The notice that the code-check page opens when the new account turns out suspended. It does not
// touch the session; "Ku Noqo Boggii Hore" starts the page stack anew at the account router.
class SuspendedScreen : public QWidget {
    Q_OBJECT
public:
    explicit SuspendedScreen(QWidget *parent = nullptr);

    PulseBadge *badge() const { return badge_; }
    QLabel *titleLabel() const { return title_; }
    QPushButton *backButton() const { return back_; }

private:
    void refresh();

    PulseBadge *badge_;
    QLabel *title_;
    QLabel *text_;
    QPushButton *back_;
};
