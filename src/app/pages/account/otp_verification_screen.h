#pragma once

#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <QCoroTask>

class AccountTitleBar;
class AccountScrollArea;
class AppButton;
class AppLoading;
class AuthProvider;
class PinCodeInput;
class QFrame;
class QLabel;
class QPushButton;

// The end of a sign-up: the six-digit code sent to the new number is checked by the session holder,
// which opens the session; the page then starts the page stack anew at the account router. A new code
// may be asked for once a minute. While the page is open it asks the service every 5 seconds whether
// the account has been suspended, and leaves for the suspended-account page when it has.
class OtpVerificationScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int resendWaitSeconds = 60;
    static constexpr std::chrono::milliseconds pollInterval{5000};

    // `userName`: the number entered at sign-up, dialling code first, without a plus sign.
    explicit OtpVerificationScreen(QString userName, QWidget *parent = nullptr);

    QString userName() const { return userName_; }
    // "mm:ss" of a number of seconds.
    static QString countdownText(int seconds);
    // Tests run the second's tick and the suspension poll faster; pages made afterwards use them.
    static void setTimingForTesting(std::chrono::milliseconds tick, std::chrono::milliseconds poll);

    PinCodeInput *codeInput() const { return code_; }
    AppButton *verifyButton() const { return verify_; }
    QPushButton *resendButton() const { return resend_; }
    QLabel *errorLabel() const { return error_; }
    QLabel *maskedLine() const { return line_; }
    QFrame *attemptsBox() const { return attemptsBox_; }
    QLabel *attemptsText() const { return attemptsText_; }
    bool isVerifying() const { return verifying_; }
    bool isPolling() const { return pollTimer_.isActive(); }
    bool isCountingDown() const { return countdown_.isActive(); }

    // The page's actions: the code check (the button or the sixth digit) and a new code.
    QCoro::Task<> performVerification();
    QCoro::Task<> resendOtp();

private:
    void startCountdown();
    void tick();
    QCoro::Task<> poll();
    void leave(bool suspended);
    void refresh();

    QString userName_;
    Watched<AuthProvider> auth_;
    QTimer countdown_;
    QTimer pollTimer_;
    int secondsLeft_ = resendWaitSeconds;
    bool waiting_ = true;
    bool verifying_ = false;
    bool resending_ = false;
    bool leaving_ = false;

    AccountTitleBar *bar_;
    AccountScrollArea *scroll_;
    QLabel *heading_;
    QLabel *line_;
    PinCodeInput *code_;
    QLabel *error_;
    AppButton *verify_;
    QPushButton *resend_;
    AppLoading *resendProgress_;
    QFrame *attemptsBox_;
    QLabel *attemptsText_;
    PageScope scope_;
};
