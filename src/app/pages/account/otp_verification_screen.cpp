/*
 * Builds the code-entry page once in the constructor and from then on changes what it shows
 * through refresh(), which redraws everything from the page's flags and the session holder's
 * state. Two timers run from construction: one counts down to the next allowed resend, the other
 * polls for suspension. Checking, resending and polling are coroutines started through scope_, and
 * the first two hold a busy flag from before their first await until their end. All three can end
 * in leave(), whose leaving_ flag makes later answers and calls do nothing.
 */
#include "pages/account/otp_verification_screen.h"

#include "core/error_text.h"
#include "core/error_translator.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/profile_completion.h"
#include "pages/account/account_form.h"
#include "pages/account/status_screen.h"
#include "ui/feedback/app_toast.h"
#include "ui/inputs/pin_code_input.h"
#include "ui/frames/account_surface.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/session_exit.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

const QString suspendedCode = QStringLiteral("ACCOUNT_SUSPENDED");

// A badge with a check: the account is being verified.
QIcon verifiedUserIcon() {
    return outlineIcon(
        R"(<path d="M12 3l8 3v6c0 4.5-3.4 8.3-8 9-4.6-.7-8-4.5-8-9V6z"/><path d="M8.5 12l2.5 2.5 4.5-5"/>)");
}

// Variables rather than constants, because setTimingForTesting() replaces them. The constructor
// copies both into its timers, so a page that already exists keeps its old pace.
std::chrono::milliseconds tickInterval{1000};
std::chrono::milliseconds pollEvery = OtpVerificationScreen::pollInterval;

// The exception is thrown again because its type and error code can only be read in a catch
// clause. An AuthException with another code, or any other type, gives false. The pointer must not
// be null, so callers ask only after an attempt has failed.
bool isSuspension(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException &e) {
        return e.errorCode == suspendedCode;
    } catch (...) {
    }
    return false;
}

} // namespace

OtpVerificationScreen::OtpVerificationScreen(QString userName, QWidget *parent)
    : QWidget(parent), userName_(std::move(userName)) {
    setObjectName(QStringLiteral("otpVerificationScreen"));
    kit::markAsPage(this);

    bar_ = new AccountTitleBar;
    scroll_ = new AccountScrollArea;
    scroll_->setMargins(24, 8, 16);

    scroll_->addBlock(account::animationBlock(QStringLiteral(":/assets/animations/forgot_password.json"), 120,
                                              QStringLiteral("otp"), verifiedUserIcon(), 72,
                                              &ColorScheme::primary, false));
    scroll_->addSpacing(12);

    // Both labels are made without text here; refresh() fills them in, so a change of theme or
    // session state goes through the same path.
    std::tie(heading_, line_) = scroll_->addHeading("otpHeading", "otpLine", 8);
    scroll_->addSpacing(24);

    code_ = kit::named(new PinCodeInput(6), "otpCode");
    scroll_->addBlock(code_);
    scroll_->addSpacing(10);
    error_ = kit::wrappedLabel(nullptr, "otpError", Qt::AlignCenter);
    scroll_->addBlock(error_);
    scroll_->addSpacing(10);

    verify_ = kit::named(new AppButton({}), "verifyButton");
    scroll_->addBlock(verify_);
    scroll_->addSpacing(12);

    auto *resendRow = kit::named(new QWidget, "resendRow");
    auto *resendLayout = kit::row(resendRow, 4);
    QLabel *noCode = kit::plainLabel(resendRow);
    kit::textFollowsTheme(noCode, QStringLiteral("Madan helin koodhka?"), &ColorScheme::onSurfaceVariant,
                          kit::font(TextStyle::bodyMedium));
    resend_ = kit::named(kit::textButton(QString(), {}, resendRow), "resendButton");
    resendProgress_ = kit::named(new AppLoading(22, resendRow), "resendProgress");
    resendLayout->addStretch(1);
    resendLayout->addWidget(noCode);
    resendLayout->addWidget(resend_);
    resendLayout->addWidget(resendProgress_);
    resendLayout->addStretch(1);
    scroll_->addBlock(resendRow);
    scroll_->addSpacing(12);

    attemptsBox_ = kit::named(new QFrame, "attemptsBox");
    auto *boxLayout = kit::column(attemptsBox_, -1, {16, 12, 16, 12});
    attemptsText_ = kit::wrappedLabel(attemptsBox_, "attemptsText", Qt::AlignCenter);
    boxLayout->addWidget(attemptsText_);
    scroll_->addBlock(attemptsBox_);

    kit::column(this)->addWidget(new AccountSurface({.child = scroll_, .bar = bar_}, this));

    // The verify button has an action only while six digits are present, so each edit has to
    // redraw the page.
    connect(code_, &PinCodeInput::codeChanged, this, [this] { refresh(); });
    // The last digit starts the check without a press of the button. If the button is pressed as
    // well, verifying_ turns the second start away.
    connect(code_, &PinCodeInput::completed, this, [this] {
        code_->clearFocus();
        scope_.launch(performVerification());
    });
    connect(resend_, &QPushButton::clicked, this, [this] { scope_.launch(resendOtp()); });
    countdown_.setInterval(tickInterval);
    connect(&countdown_, &QTimer::timeout, this, &OtpVerificationScreen::tick);
    pollTimer_.setInterval(pollEvery);
    connect(&pollTimer_, &QTimer::timeout, this, [this] { scope_.launch(poll()); });

    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });

    startCountdown();
    pollTimer_.start();
    // Runs once control is back in the event loop, after the constructor has finished. With the
    // page as context object, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { refresh(); });
    account::focusWhenShown(this, code_);
}

// Both parts are padded to at least two digits: 60 gives "01:00" and 9 gives "00:09". Minutes are
// not carried into hours.
QString OtpVerificationScreen::countdownText(int seconds) {
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void OtpVerificationScreen::setTimingForTesting(std::chrono::milliseconds tick,
                                                std::chrono::milliseconds poll) {
    tickInterval = tick;
    pollEvery = poll;
}

// Serves both the first wait, from the constructor, and the wait after each successful resend. The
// flag and the timer change together, since resendOtp() refuses to run while waiting_ is set.
void OtpVerificationScreen::startCountdown() {
    secondsLeft_ = resendWaitSeconds;
    waiting_ = true;
    countdown_.start();
}

// A new code may be asked for one tick after 00:00 has been shown.
void OtpVerificationScreen::tick() {
    // From 60, sixty ticks bring the count to 0 and the sixty-first takes the other branch, which
    // ends the wait and stops the timer.
    if (secondsLeft_ != 0) {
        --secondsLeft_;
    } else {
        waiting_ = false;
        countdown_.stop();
    }
    refresh();
}

QCoro::Task<> OtpVerificationScreen::poll() {
    AuthProvider *auth = auth_;
    if (!auth)
        co_return;
    SuspensionCheck check;
    try {
        const SuspensionCheck answered = co_await scope_(auth->authService().checkSuspension(userName_));
        check = answered;
    } catch (const std::exception &error) {
        // A failed poll is only logged. The timer keeps running, so the next interval asks again.
        qDebug().noquote() << "Polling error:" << error.what();
        co_return;
    }
    // Answers that arrive after the page has left change nothing.
    if (leaving_)
        co_return;
    // A slow answer can overlap with the next poll; the check of leaving_ above keeps a second
    // positive answer from navigating again.
    if (check.isSuspended) {
        pollTimer_.stop();
        leave(true);
    }
}

QCoro::Task<> OtpVerificationScreen::performVerification() {
    AuthProvider *auth = auth_;
    // The code can arrive here from the button, the last digit or an outside caller, so the length
    // is checked again. verifying_ is set before the first await, which is what keeps two checks
    // from running at once.
    if (!auth || code_->code().size() != 6 || verifying_ || leaving_)
        co_return;
    verifying_ = true;
    refresh();
    auth->clearErrors();
    // Taken before the await, so the request works with the digits as they were at the start, even
    // if the field is edited meanwhile.
    const QString code = code_->code();
    const Attempted<void> verified = co_await scope_.attempt(auth->verifyOtp(userName_, code));
    const std::exception_ptr failure = verified.failure;
    if (verified) {
        leave(false);
    } else {
        qDebug().noquote() << "OTP Verification Error:"
                           << failureText(failure, ExceptionPrefix::everyWithAuth);
        if (isSuspension(failure)) {
            // Stopped here as well as in leave(), which returns before touching the timers when
            // the page has no navigator.
            pollTimer_.stop();
            leave(true);
        }
        // Any other failure shows through the session holder's error map.
    }
    // Reached after success and failure alike, so that a refused code can be corrected and sent
    // again.
    verifying_ = false;
    refresh();
}

QCoro::Task<> OtpVerificationScreen::resendOtp() {
    AuthProvider *auth = auth_;
    if (!auth || resending_ || waiting_ || leaving_)
        co_return;
    resending_ = true;
    // Digits of the earlier code are dropped before a new one is requested, which also leaves the
    // verify button without an action until six new digits are in.
    code_->clear();
    refresh();
    auth->clearErrors();
    const Attempted<QString> sent = co_await scope_.attempt(auth->resendOtp(userName_));
    const std::exception_ptr failure = sent.failure;
    if (sent) {
        // The wait begins only once the service has accepted the request, and before the refresh()
        // below, so the button goes straight from the progress ring to the countdown.
        startCountdown();
        showGlobalSnackBar(*sent.value, false);
    } else if (isSuspension(failure)) {
        pollTimer_.stop();
        leave(true);
    } else {
        // The wait is not started again: a new code can be asked for at once.
        const AuthProvider *session = auth_;
        // auth_ is read and tested again because the session holder may have changed during the
        // await. An empty general message falls back to a fixed text, so the toast is never blank.
        const QString general =
            session ? session->errorMessages().text(QStringLiteral("general")) : QString();
        showGlobalSnackBar(general.isEmpty() ? QStringLiteral("Cilad ayaa dhacday.") : general, true);
    }
    resending_ = false;
    refresh();
}

// Every page of the navigator gives way to the suspended-account page, or to a fresh account router
// that shows the new account's page; once only.
void OtpVerificationScreen::leave(bool suspended) {
    // Without a navigator nothing is changed, and leaving_ stays false. Otherwise the flag is set
    // before navigating, so a check and a poll that finish close together cause one navigation
    // only.
    Navigator *navigator = Navigator::of(this);
    if (leaving_ || !navigator)
        return;
    leaving_ = true;
    pollTimer_.stop();
    countdown_.stop();
    // The predicate accepts no route, so the whole stack is removed beneath the new page. If
    // makeAccountRouter() returns null, the navigator goes back to its first route instead.
    if (QWidget *next = suspended ? new SuspendedScreen : makeAccountRouter())
        navigator->pushAndRemoveUntil(next, {}, [](const RouteInfo &) { return false; });
    else
        navigator->popUntil(&Navigator::isFirstRoute);
}

void OtpVerificationScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    const AuthProvider *session = auth_;
    const AccountErrors errors = session ? session->errorMessages() : AccountErrors();
    // An error for the "otp" field takes precedence; the general one is used only when that field
    // has no entry. With neither, the text is empty and the label is hidden.
    const QString errorText =
        errors.message(QStringLiteral("otp")).value_or(errors.text(QStringLiteral("general")));

    const QString title = appText(this, QStringLiteral("Xaqiijinta Akoonka"));
    bar_->setTitle(title);
    kit::styleLabel(heading_, c.onSurface, kit::font(TextStyle::headlineSmall, 700), title);
    kit::styleLabel(line_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium),
                    appText(this,
                            QStringLiteral("Koodh 6 lambar ah ayaa WhatsApp ama SMS loogu diray {phone}."),
                            {{QStringLiteral("phone"), StringUtils::obfuscateEmail(userName_)}}));
    code_->setAccessibleName(title);
    code_->setErrorShown(!errorText.isEmpty());
    kit::styleLabel(error_, c.error, kit::font(TextStyle::bodyMedium, 500), errorText);
    error_->setVisible(!errorText.isEmpty());

    // An empty function leaves the button without an action. With five digits there is nothing to
    // run; the sixth brings the callback back through codeChanged.
    verify_->setParams({.label = appText(this, QStringLiteral("Xaqiijii Hadda")),
                        .onPressed = code_->code().size() == 6 ? std::function<void()>([this] {
                            scope_.launch(performVerification());
                        })
                                                               : std::function<void()>(),
                        .loading = verifying_});

    // The ring and the button take turns in the same place in the row, so a running request leaves
    // nothing to press.
    resendProgress_->setVisible(resending_);
    resend_->setVisible(!resending_);
    resend_->setEnabled(!waiting_);
    // With 59 seconds left, {time} becomes "00:59".
    resend_->setText(waiting_ ? appText(this, QStringLiteral("Sug ({time})"),
                                        {{QStringLiteral("time"), countdownText(secondsLeft_)}})
                              : appText(this, QStringLiteral("Dib u dir")));

    // No value means that the session has no count to report, and the box is hidden. A count of 0
    // or less shows the exhausted text in error colours; 1 or more shows the number in the
    // secondary colours.
    const std::optional<int> left = session ? session->attemptsLeft() : std::nullopt;
    attemptsBox_->setVisible(left.has_value());
    if (left) {
        const bool none = *left < 1;
        attemptsText_->setText(none
                                   ? appText(this, QStringLiteral("Isku dayadii maanta waa dhammaadeen."))
                                   : appText(this, QStringLiteral("Waxaa kuu haray maanta {count} isku day."),
                                             {{QStringLiteral("count"), QString::number(*left)}}));
        attemptsBox_->setStyleSheet(
            QStringLiteral("QFrame#attemptsBox { background: %1; border-radius: 14px; }")
                .arg(kit::css(none ? c.errorContainer : c.secondaryContainer)));
        kit::styleLabel(attemptsText_, none ? c.onErrorContainer : c.onSecondaryContainer,
                        kit::font(TextStyle::bodyMedium, 600));
    }
}
