#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

class NavigatorKey;
class QLabel;
class QTimer;

enum class ToastType { Success, Error };

// The one toast of the application: a card at the bottom centre of the window, over the root
// navigator's pages. A new toast replaces the one on screen. It never covers the control that raised
// it (the one the user last pressed, or the focused one at the last key press): when the bottom edge
// would, it stands just above that control (under it when there is no room above, else at the top).
class AppToast : public QFrame {
    Q_OBJECT
public:
    static void show(const std::shared_ptr<NavigatorKey> &key, const QString &message, ToastType type);
    static void dismiss();
    static AppToast *current();
    static int remainingMs(); // of the closing timer, -1 without a toast

    QString message() const;
    ToastType type() const { return type_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How far around the point pressed a large widget is kept clear.
    static constexpr int raiserReach = 32;

    AppToast(QWidget *overlay, const QString &message, ToastType type);
    void keepClearOfRaiser(QWidget *overlay);
    void place();

    ToastType type_;
    QLabel *text_ = nullptr;
    QPointer<QWidget> raiser_;
    QRect raiserArea_; // in the raiser's coordinates
};

// Shows a message as a toast, translated into the interface language first; 6 s for an error, 4 s
// otherwise. Does nothing before the root navigator exists.
void showGlobalSnackBar(const QString &message, bool isError = false);
