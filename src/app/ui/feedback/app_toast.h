#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

#include <memory>

class NavigatorKey;
class QLabel;
class QTimer;

enum class ToastType { Success, Error };

// The one toast of the application: a card at the bottom centre of the window, over the root
// navigator's pages. A new toast replaces the one on screen.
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
    AppToast(QWidget *overlay, const QString &message, ToastType type);
    void place();

    ToastType type_;
    QLabel *text_ = nullptr;
};

// Shows a message as a toast, translated into the interface language first; 6 s for an error, 4 s
// otherwise. Does nothing before the root navigator exists.
void showGlobalSnackBar(const QString &message, bool isError = false);
