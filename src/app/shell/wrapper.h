#pragma once

#include <QMetaType>
#include <QPointer>
#include <QWidget>

#include "ui/binding/watch.h"

#include <functional>

class AuthProvider;
enum class AuthStatus;
struct SessionUser;
class QStackedLayout;

// Which page stands for the account at this moment, and its argument (a reason or a message).
struct WrapperChoice {
    enum class Page {
        Login,
        CompleteProfile,
        ReVerification,
        VerificationRejected, // text: the rejection reason
        VerificationPending,
        Status, // text: the stored message
        Home,
        CustomerMain,
        ConnectionRequired,
    };
    Page page = Page::Login;
    QString text;
    bool operator==(const WrapperChoice &other) const = default;

    // The messages of the status notice, as they are stored.
    static const QString signboardPendingAskBusiness; // A
    static const QString businessBlocked;             // B
    static const QString signboardPendingAskManager;  // C
    static const QString accountClosed;               // D
};
Q_DECLARE_METATYPE(WrapperChoice::Page)

// The page for an account state and user record (the first row of the routing table that matches).
WrapperChoice chooseWrapperPage(AuthStatus status, const SessionUser &user, bool sessionRevoked);

// The page that stands for the place where the account belongs now: it follows the session holder
// and shows the sign-in page, an access page, the business home or the customer shell. With
// `retainScreen` (inside the account gate) the first page built stays while `holdScreen` says so or
// the account no longer needs an access page.
class Wrapper : public QWidget {
    Q_OBJECT
public:
    explicit Wrapper(bool retainScreen = false, std::function<bool()> holdScreen = {},
                     QWidget *parent = nullptr);

    QWidget *currentPage() const { return current_; }
    WrapperChoice currentChoice() const { return choice_; }
    bool retainScreen() const { return retainScreen_; }
    // Chooses again (the account gate asks when what `holdScreen` answers may have changed).
    void refresh() { rebuild(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void showChoice(const WrapperChoice &choice, const QString &landingKey);
    QWidget *build(const WrapperChoice &choice, QWidget *parent);

    bool retainScreen_;
    std::function<bool()> holdScreen_;
    Watched<AuthProvider> auth_;
    QStackedLayout *stack_;
    QPointer<QWidget> current_;
    WrapperChoice choice_;
    QString landingKey_;
    bool built_ = false;
};
