#pragma once

#include "pages/account/signboard_photo.h"
#include "ui/binding/watch.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppButton;
class AppLoading;
class AppStatusBody;
class AuthProvider;
class QFrame;
class QLabel;
class QToolButton;
class PageAppBar;

// The notice of a workshop owner whose signboard photo was not accepted. In the final-step mode (the
// automatic check failed twice) the owner asks for a manual review; in the rejected mode the reason is
// shown and a new photo is sent. The session holder's loading flag stands in for both buttons while a
// request runs; the account router shows the page that fits the reply's account state.
class VerificationRejectedScreen : public QWidget {
    Q_OBJECT
public:
    explicit VerificationRejectedScreen(QString reason, QWidget *parent = nullptr);

    // The final-step mode: the business's status is "ocr_failed_twice".
    bool isFinalStep() const;
    std::optional<QString> chosenPhoto() const { return block_.area->photo(); }

    QToolButton *signOutButton() const { return signOut_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *reasonLabel() const { return reasonText_; }
    QAbstractButton *photoArea() const { return block_.area; }
    AppButton *actionButton() const { return block_.button; }
    AppLoading *progress() const { return block_.progress; }

    // The final step's action: ask for a manual review.
    QCoro::Task<> requestManualVerification();

private:
    void refresh();

    QString reason_;
    Watched<AuthProvider> auth_;
    PageAppBar *bar_;
    QToolButton *signOut_;
    account::GradientBadge *badge_;
    QLabel *title_;
    QFrame *infoBox_;
    QFrame *reasonBox_;
    QLabel *reasonText_;
    account::SignboardBlock block_;
};

// The notice of an owner whose signboard photo waits for review: the owner can check again.
class VerificationPendingScreen : public QWidget {
    Q_OBJECT
public:
    explicit VerificationPendingScreen(QWidget *parent = nullptr);

    QToolButton *signOutButton() const { return signOut_; }
    AppStatusBody *body() const { return body_; }
    AppButton *checkButton() const { return check_; }

private:
    void refresh();

    Watched<AuthProvider> auth_;
    PageAppBar *bar_;
    QToolButton *signOut_;
    AppStatusBody *body_;
    AppButton *check_;
};
