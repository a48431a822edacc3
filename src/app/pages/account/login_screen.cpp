/*
 * Builds the sign-in page and offers two ways in: the typed number and password, or the pair kept
 * in the secure store once the device has authenticated its user. Both call the provider's login()
 * and then reportFailure(), which finds the outcome in the provider's errors, not in a return
 * value. The typed way also writes the pair that the other one reads. refresh() derives labels,
 * visibility and the submit action from the provider and two biometric flags; provider changes,
 * theme changes, the lockout block and each showing of the page all lead to it.
 */
#include "pages/account/login_screen.h"

#include "core/json_value.h"
#include "ui/inputs/phone_input.h"

#include "core/app_config.h"
#include "core/localization.h"
#include "core/preference_keys.h"
#include "data/account/auth_provider.h"
#include "data/account/profile_completion.h"
#include "pages/account/account_keys.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/frames/account_surface.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include <platform/local_auth.h>
#include <platform/preferences.h>
#include <platform/secure_store.h>

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// performLogin() writes under these two keys and triggerBiometricLogin() reads them; a changed
// string would leave pairs already stored out of reach.
const QString savedPhoneKey = QStringLiteral("saved_phone");
const QString savedPasswordKey = QStringLiteral("saved_password");
constexpr QLatin1StringView biometricPreference = prefkeys::biometricEnabled;
const QString unknownErrorText = QStringLiteral("Cilad aan la garanayn ayaa dhacday.");
const QString biometricReason = QStringLiteral("Waxaad isticmaashaa Soolka si aad app-ka u furto");
const QString supportText = QStringLiteral("Walaal waxaan u baahanahay caawimaad ku saabsan Quorvane App.");
// This text and the next are used twice: translated as the link's label in refresh(), and as they
// stand when the link opens its page.
const QString forgotText = QStringLiteral("Hilmaamtay Furaha?");
const QString signUpText = QStringLiteral("Ku Cusub Tahay Halkan? Is-diiwaangeli");

QIcon fingerprintIcon() {
    return outlineIcon(
        R"(<path d="M6.3 6.2A8 8 0 0 1 19.6 9"/><path d="M4.3 10.5A8 8 0 0 0 4 12.5v1.5"/>)"
        R"(<path d="M8 19.5a12 12 0 0 0 1-5V12a3 3 0 0 1 6 0v1"/>)"
        R"(<path d="M12 12v2.5a15 15 0 0 1-1.6 6.7"/><path d="M15 16.5a19 19 0 0 1-1 4"/>)"
        R"(<path d="M20 12.5v1a22 22 0 0 1-.5 4.5"/><path d="M7.6 9a5.5 5.5 0 0 1 9.9 2.5"/>)");
}

QIcon chatIcon() {
    return outlineIcon(R"(<path d="M3.5 20.5l1.4-4.2A8.5 8.5 0 1 1 8 19.3z"/>)"
                       R"(<path d="M9 8.5c0 3.6 2.9 6.5 6.5 6.5"/>)");
}

} // namespace

LoginScreen::LoginScreen(QWidget *parent) : QWidget(parent), AccountFormHost(this) {
    setObjectName(QStringLiteral("loginScreen"));
    kit::markAsPage(this);

    // Spacing kept tight enough that the page fits the program's first window (1280 x 720) without
    // scrolling; smaller windows scroll.
    auto *scroll = kit::named(new AccountScrollArea, "loginScroll");
    scroll->setMargins(16, 0, 8);
    scroll_ = scroll;
    logo_ = kit::named(new AccountLogo(logoHeight), "loginLogo");
    scroll->addBlock(logo_, Qt::AlignHCenter);
    scroll->addSpacing(16);

    auto *card = kit::named(new QFrame, "loginCard");
    card->setProperty("role", QStringLiteral("card"));
    auto *form = kit::column(card, 0, {24, 20, 24, 20});
    QLabel *title = kit::wrappedLabel(card, "loginTitle", Qt::AlignCenter);
    kit::textFollowsTheme(title, QStringLiteral("Ku Soo Dhawoow Quorvane"), &ColorScheme::onSurface,
                          kit::font(TextStyle::headlineSmall, 700));
    QLabel *subtitle = kit::wrappedLabel(card, "loginSubtitle", Qt::AlignCenter);
    kit::textFollowsTheme(subtitle, QStringLiteral("Fadlan geli xogtaada si aad u gasho akoonkaaga"),
                          &ColorScheme::onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    form->addWidget(title);
    form->addSpacing(4);
    form->addWidget(subtitle);
    form->addSpacing(20);

    // Set before any field is added: each field then goes into the card's column at the moment it
    // is created, so the order of the calls below, spacings included, is the order on the page.
    placeFieldsWith([form](QWidget *field) { form->addWidget(field); });
    // The cast picks out the FormHost side of this object, which is a QWidget as well.
    form_ = new FormController(static_cast<FormHost *>(this));
    phone_ = form_->addPhone(QStringLiteral("username"), {.label = QStringLiteral("Telefoonka (Username)"),
                                                          .hint = QStringLiteral("Tusaale: 61XXXXXXX"),
                                                          .rule = &LoginScreen::phoneCheck});
    phone_->setObjectName(QStringLiteral("loginPhone"));
    form->addSpacing(12);

    password_ = form_->addText(QStringLiteral("password"),
                               {.label = QStringLiteral("Furaha Sirta ah (Password)"),
                                .icon = account::lockIcon(),
                                .required = QStringLiteral("Fadlan geli furaha sirta ah.")});
    password_->setObjectName(QStringLiteral("loginPassword"));
    eye_ = account::addPasswordEye(password_, "passwordToggle");

    auto *forgotRow = new QHBoxLayout;
    forgotRow->setContentsMargins(0, 0, 0, 0);
    forgotRow->addStretch(1);
    // Created without a text, like the sign-up and support buttons: refresh() sets it in the
    // current language.
    forgot_ = kit::named(kit::textButton(QString(), {}, card), "forgotPasswordLink");
    forgotRow->addWidget(forgot_);
    form->addLayout(forgotRow);
    form->addSpacing(4);

    lockout_ = new LockoutBlock(form, card, QStringLiteral("loginProgress"), [this] { refresh(); });

    buttons_ = kit::named(new QWidget(card), "loginButtons");
    auto *buttonRow = kit::row(buttons_, 12, {0, 8, 0, 0});
    // Label and action are left empty because both depend on the lockout; refresh() supplies them
    // through setSubmit().
    signIn_ = kit::named(new AppButton({}, buttons_), "signInButton");
    showSubmitOn(signIn_);
    submitOnEnter(phone_->numberEdit());
    submitOnEnter(password_->lineEdit());
    fingerprint_ = kit::named(new QToolButton(buttons_), "biometricButton");
    fingerprint_->setFixedSize(52, 52);
    fingerprint_->setIconSize(QSize(28, 28));
    fingerprint_->setCursor(Qt::PointingHandCursor);
    buttonRow->addWidget(signIn_, 1);
    buttonRow->addWidget(fingerprint_);
    form->addWidget(buttons_);
    scroll->addBlock(card);
    scroll->addSpacing(8);

    signUp_ = kit::named(kit::textButton(QString(), {}), "signUpLink");
    scroll->addBlock(signUp_, Qt::AlignHCenter);
    scroll->addSpacing(4);
    support_ = kit::named(kit::outlinedButton(QString(), chatIcon()), "supportButton");
    scroll->addBlock(support_, Qt::AlignHCenter);

    // The scroll area was made without a parent and is handed over to the surface here.
    kit::column(this)->addWidget(new AccountSurface({.child = scroll}, this));

    // The navigator is looked up at each click and not stored, so a click does nothing while the
    // page stands outside one.
    connect(forgot_, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(PageCatalogue::make(pages::ForgotPassword{}, forgotText));
    });
    connect(signUp_, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(PageCatalogue::make(pages::Registration{}, signUpText));
    });
    connect(support_, &QPushButton::clicked, this, [] { account::openSupportChat(supportLink()); });
    connect(fingerprint_, &QToolButton::clicked, this, [this] { scope_.launch(triggerBiometricLogin()); });

    kit::bindTheme(this, [this] {
        // The form shows its check messages again in the new language itself.
        restyle();
        refresh();
    });
    // Once the page stands in its frame: the session holder is reachable from there.
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    QTimer::singleShot(0, this, [this] {
        refresh();
        scope_.launch(checkBiometricSupport());
    });
    account::focusWhenShown(this, phone_->numberEdit());
}

// The first rule that fails decides, and no value means accepted. An empty number asks for input,
// a leading 0 is refused for every country, and the length is checked for "SO" only: eight digits
// are refused there but pass for another country.
std::optional<QString> LoginScreen::phoneCheck(const QString &iso, const QString &number) {
    if (number.isEmpty())
        return QStringLiteral("Fadlan geli telefoonkaaga.");
    if (number.startsWith(u'0'))
        return QStringLiteral("Fadlan nambarka ha ku bilaabin 0.");
    if (iso == u"SO" && number.size() != 9)
        return QStringLiteral("Nambarka Soomaaliya waa inuu ahaadaa 9 lambar.");
    return std::nullopt;
}

// The wait goes in through the {time} placeholder, so the sentence to translate stays the same
// whatever the duration.
QString LoginScreen::lockoutText(const QObject *context, const QDateTime &until, const QDateTime &now) {
    const QString time = account::lockoutWait(context, until, now);
    return appText(context,
                   QStringLiteral("Waa lagaa xannibay inaad soo gasho. Fadlan dib u isku day {time} kadib."),
                   {{QStringLiteral("time"), time}});
}

// Picks one message, the most specific first: the general error, a field's message, the lockout,
// the attempts left, and last the unknown error. A "general" entry ends the search even when its
// text is empty; the unknown error is then shown and the fields are not consulted.
QString LoginScreen::failureText(const AccountErrors &errors) const {
    if (errors.contains(QStringLiteral("general"))) {
        const QString general = errors.text(QStringLiteral("general"));
        return general.isEmpty() ? unknownErrorText : general;
    }
    // Stands before the lockout and attempts cases, so those are told only when the errors hold
    // some entry.
    if (errors.entries.isEmpty())
        return unknownErrorText;
    if (const QString text = errors.firstFieldMessage(); !text.isEmpty())
        return text;
    // A refusal for too many attempts carries only its lockout data: say what it means.
    if (auth_ && auth_->isLoginLocked() && auth_->loginLockoutUntil())
        return lockoutText(this, *auth_->loginLockoutUntil());
    // A missing count and a count of 0 both skip the warning, which also ensures that the value
    // read below exists. With 2 left, {count} becomes 2.
    if (auth_ && auth_->attemptsLeft().value_or(0) > 0)
        return appText(this, QStringLiteral("Digniin: Waxaa kuu haray {count} isku day."),
                       {{QStringLiteral("count"), QString::number(*auth_->attemptsLeft())}});
    return unknownErrorText;
}

// Assembled in encoded form and read with fromEncoded(), because the text is already
// percent-encoded: a space is %20 by then. The configured number is inserted unchanged and so must
// already be in the form the link needs.
QUrl LoginScreen::supportLink() {
    return QUrl::fromEncoded(QByteArrayLiteral("https://wa.me/") + AppConfig::supportWhatsApp().toUtf8() +
                             QByteArrayLiteral("?text=") + QUrl::toPercentEncoding(supportText));
}

QString LoginScreen::userName() const { return form_->text(QStringLiteral("username")); }

// Finds out whether the device can authenticate its user and whether the owner has turned this on,
// then offers it at once if both hold.
QCoro::Task<> LoginScreen::checkBiometricSupport() {
    const std::shared_ptr<LocalAuthentication> facility = localAuthentication();
    bool available = false;
    try {
        // The second question is put only when the first is answered with no; either yes is
        // enough. An exception from either counts as not available, and the page goes on with the
        // password alone.
        available = co_await scope_(facility->canCheckBiometrics());
        if (!available)
            available = co_await scope_(facility->isDeviceSupported());
    } catch (const std::exception &error) {
        qDebug("Biometric availability: %s", error.what());
        available = false;
    }
    biometricsAvailable_ = available;
    // An absent preference counts as off, so the fingerprint button does not appear until the
    // setting has been turned on.
    biometricEnabled_ = preferenceStore()->flag(biometricPreference).value_or(false);
    refresh();
    if (biometricsAvailable_ && biometricEnabled_)
        co_await triggerBiometricLogin();
}

// The sign-in itself belongs to the session holder and runs on when the page closes (a successful one
// replaces the page); only what the page does with its outcome stops.
QCoro::Task<> LoginScreen::performLogin() {
    if (!auth_)
        co_return;
    // Also refuses a number that was never typed (its check has not run yet).
    if (!form_->validate())
        co_return;
    // Both values are copied before the first await, so the pair stored and the pair sent are the
    // same even if the fields are edited meanwhile.
    const QString username = userName();
    const QString password = form_->text(QStringLiteral("password"));
    // The flag is false until checkBiometricSupport() has finished, so a sign-in sent before that
    // stores nothing. Without a secure store this step is skipped and the sign-in goes ahead.
    if (biometricsAvailable_) {
        if (const std::shared_ptr<SecureStore> store = secureStore()) {
            co_await scope_(store->write(savedPhoneKey, username));
            co_await scope_(store->write(savedPasswordKey, password));
        }
    }
    // Read again because the writes above suspend the coroutine, and the provider may have gone in
    // the meantime.
    AuthProvider *provider = auth_;
    if (!provider)
        co_return;
    // A sign-in that succeeds replaces this page; the sign-in itself runs on.
    co_await scope_(provider->login(username, password));
    // Reached only while the page still exists. After a success the provider holds no errors and
    // nothing is shown.
    reportFailure();
}

QCoro::Task<> LoginScreen::triggerBiometricLogin() {
    // The coroutine keeps its own share of the facility, so it stays alive while the user answers
    // the prompt.
    const std::shared_ptr<LocalAuthentication> facility = localAuthentication();
    try {
        LocalAuthOptions options;
        // Biometrics are not demanded, so another way of unlocking that the platform offers may
        // pass as well.
        options.biometricOnly = false;
        options.useErrorDialogs = false;
        const bool passed = co_await scope_(facility->authenticate(biometricReason, options));
        // A refused or cancelled prompt ends without a message; the form stays ready for typing.
        if (!passed)
            co_return;
        const std::shared_ptr<SecureStore> store = secureStore();
        if (!store)
            co_return;
        const std::optional<QString> phone = co_await scope_(store->read(savedPhoneKey));
        const std::optional<QString> password = co_await scope_(store->read(savedPasswordKey));
        // Both parts are needed. If either is missing, as before any sign-in has stored them, the
        // attempt ends quietly.
        if (!phone || !password)
            co_return;
        AuthProvider *provider = auth_;
        if (!provider)
            co_return;
        co_await scope_(provider->login(*phone, *password));
        reportFailure();
    } catch (const std::exception &error) {
        // Takes exceptions from every step above, the sign-in included. They go to the log only,
        // while refusals recorded by the provider are told by reportFailure().
        qDebug("Biometric Error: %s", error.what());
    }
}

void LoginScreen::reportFailure() {
    // The absence of errors is what marks success here.
    if (!auth_ || !auth_->errors())
        return;
    const QString text = failureText(auth_->errorMessages());
    if (!text.isEmpty())
        showGlobalSnackBar(text, true);
}

void LoginScreen::showEvent(QShowEvent *event) {
    // The page may be shown in another window than before. The filter moves along with it, so only
    // the present window's resizing sets the logo height.
    if (window() != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    refresh();
    QWidget::showEvent(event);
}

void LoginScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Measured on the window, not on the page. The limit itself counts as large: only a height
    // below compactWindowHeight gives the small logo.
    logo_->setSizeHeight(window()->height() < compactWindowHeight ? compactLogoHeight : logoHeight);
}

// Watches the window itself, because its height can change without the page receiving a resize of
// its own. The event is only observed and goes on to its receiver.
bool LoginScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        logo_->setSizeHeight(watchedWindow_->height() < compactWindowHeight ? compactLogoHeight : logoHeight);
    return QWidget::eventFilter(watched, event);
}

void LoginScreen::restyle() {
    const ColorScheme &c = kit::colors(this);
    lockout_->restyle();
    // The colour and the pixel ratio are baked into the picture, so it has to be made again when
    // the theme changes.
    fingerprint_->setIcon(
        QIcon(kit::tinted(fingerprintIcon(), 28, c.onPrimaryContainer, devicePixelRatioF())));
    // arg() fills the places by number, not by position: the focus rule's %4 takes the fourth
    // colour although it is written before %3.
    fingerprint_->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: 14px; }"
                       "QToolButton:hover { background: %2; }"
                       "QToolButton:focus { border: 2px solid %4; outline: none; }"
                       "QToolButton:disabled { background: %3; }")
            .arg(kit::css(c.primaryContainer), kit::css(c.primaryContainer, 0.85),
                 kit::css(c.onSurface, 0.12), kit::css(c.primary)));
}

// Safe to repeat, since it sets everything from the present state. Without a provider the page
// counts as neither loading nor locked.
void LoginScreen::refresh() {
    const AuthProvider *session = auth_;
    const bool loading = session && session->isLoading();
    const bool locked = session && session->isLoginLocked();
    const int attemptsLeft = session ? session->attemptsLeft().value_or(0) : 0;

    // Without a session an empty value is passed, so no earlier messages are kept.
    form_->setFieldErrors(session ? session->errors() : std::optional<Json>());

    forgot_->setText(appText(this, forgotText));

    // The end time is asked for only during a lockout and may still be missing; the text is then
    // empty and not built from an absent date.
    const std::optional<QDateTime> until = locked ? session->loginLockoutUntil() : std::nullopt;
    lockout_->show(loading, locked, until, until ? lockoutText(this, *until) : QString(), attemptsLeft);
    // Hiding the whole row during a request also takes away both ways of starting a second one by
    // click.
    buttons_->setVisible(!loading);
    // During a lockout the submit action is an empty function, so there is no sign-in to run, and
    // the label gives the reason.
    form_->setSubmit(
        locked ? QStringLiteral("Waa Lagaa Xannibay") : QStringLiteral("Soo Gal"),
        locked ? std::function<void()>() : [this] { scope_.launch(performLogin()); });
    // Needs both device support and the owner's setting. During a lockout the button stays visible
    // but disabled.
    fingerprint_->setVisible(biometricsAvailable_ && biometricEnabled_);
    fingerprint_->setEnabled(!locked);
    kit::setTip(fingerprint_, appText(this, QStringLiteral("Ku fur Faraha/Wejiga")));

    signUp_->setText(appText(this, signUpText));
    signUp_->setEnabled(!loading);
    support_->setText(appText(this, QStringLiteral("Caawimaad (WhatsApp)")));
}
