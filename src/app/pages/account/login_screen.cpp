#include "pages/account/login_screen.h"

#include "ui/phone_input.h"

#include "core/app_config.h"
#include "core/localization.h"
#include "core/preference_keys.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/settings/theme_provider.h"
#include "ui/app_toast.h"
#include "ui/kit/account_surface.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_controllers.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/navigator.h"
#include "ui/page_catalogue.h"
#include <platform/local_auth.h>
#include <platform/preferences.h>
#include <platform/secure_store.h>
#include <platform/url_launcher.h>

#include <QAction>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString savedPhoneKey = QStringLiteral("saved_phone");
const QString savedPasswordKey = QStringLiteral("saved_password");
const QString &biometricPreference = prefkeys::biometricEnabled;
const QString logoPath = QStringLiteral(":/assets/images/Quorvane.png");
const QString unknownErrorText = QStringLiteral("Cilad aan la garanayn ayaa dhacday.");
const QString whatsAppErrorText =
    QStringLiteral("Cilad: Lama furi karo WhatsApp. Fadlan hubi inuu kuu degsan yahay.");
const QString biometricReason = QStringLiteral("Waxaad isticmaashaa Soolka si aad app-ka u furto");
const QString supportText = QStringLiteral("Walaal waxaan u baahanahay caawimaad ku saabsan Quorvane App.");
const QString forgotText = QStringLiteral("Hilmaamtay Furaha?");
const QString signUpText = QStringLiteral("Ku Cusub Tahay Halkan? Is-diiwaangeli");

QIcon lockIcon() {
    return outlineIcon(
        R"(<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V7a4 4 0 0 1 8 0v4"/>)");
}

QIcon eyeIcon(bool crossed) {
    QByteArray shapes =
        R"(<path d="M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z"/><circle cx="12" cy="12" r="3"/>)";
    if (crossed)
        shapes += R"(<path d="M3 3l18 18"/>)";
    return outlineIcon(shapes);
}

QIcon fingerprintIcon() {
    return outlineIcon(
        R"(<path d="M6.3 6.2A8 8 0 0 1 19.6 9"/><path d="M4.3 10.5A8 8 0 0 0 4 12.5v1.5"/>)"
        R"(<path d="M8 19.5a12 12 0 0 0 1-5V12a3 3 0 0 1 6 0v1"/>)"
        R"(<path d="M12 12v2.5a15 15 0 0 1-1.6 6.7"/><path d="M15 16.5a19 19 0 0 1-1 4"/>)"
        R"(<path d="M20 12.5v1a22 22 0 0 1-.5 4.5"/><path d="M7.6 9a5.5 5.5 0 0 1 9.9 2.5"/>)");
}

// A clock with a small padlock over its lower right.
QIcon clockLockIcon() {
    return outlineIcon(R"(<path d="M20.5 11A8.5 8.5 0 1 0 11 20.5"/><path d="M12 7v5l2.5 1.5"/>)"
                       R"(<rect x="14" y="17" width="8" height="5.5" rx="1"/>)"
                       R"(<path d="M15.8 17v-1.5a2.2 2.2 0 0 1 4.4 0V17"/>)");
}

QIcon chatIcon() {
    return outlineIcon(R"(<path d="M3.5 20.5l1.4-4.2A8.5 8.5 0 1 1 8 19.3z"/>)"
                       R"(<path d="M9 8.5c0 3.6 2.9 6.5 6.5 6.5"/>)");
}

// The warning tone of a line that is not an error yet: the error role turned to orange.
QColor warningColor(const ColorScheme &c) {
    return QColor::fromHslF(30.0f / 360.0f, c.error.hslSaturationF(), c.error.lightnessF());
}

// Entries a refused sign-in adds next to its field messages: the attempts count and retry times.
bool isLockoutData(const std::string &key) {
    return key == "attempts_left" || key.rfind("retry_after", 0) == 0;
}

// The logo in a white circle, the circle as high as the widget.
class LogoBadge : public QWidget {
public:
    explicit LogoBadge(QWidget *parent) : QWidget(parent), logo_(logoPath) {
        setObjectName(QStringLiteral("loginLogo"));
        setSizeHeight(LoginScreen::logoHeight);
    }
    void setSizeHeight(int height) {
        if (height == this->height() && minimumHeight() == height)
            return;
        setFixedSize(height, height);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // White on either theme (the logo is drawn for a white ground), with a faint ring that keeps
        // the circle visible on the light page.
        painter.setPen(QPen(kit::colors(this).outlineVariant, 1));
        painter.setBrush(AppTheme::light().colors.surface);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        if (logo_.isNull())
            return;
        const int inset = height() / 8;
        const QRect box = rect().adjusted(inset, inset, -inset, -inset);
        const QSize size = logo_.size().scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(box.center() - QPoint(size.width() / 2, size.height() / 2), size), logo_);
    }

private:
    QPixmap logo_;
};

} // namespace

LoginScreen::LoginScreen(QWidget *parent) : QWidget(parent), passwordText_(new TextController(this)) {
    setObjectName(QStringLiteral("loginScreen"));
    setProperty("role", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground, true);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("loginScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    kit::styleScrollBars(scroll);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("loginContent"));
    content->setAutoFillBackground(false);
    scroll->setWidget(content);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(0);
    column->addStretch(1);
    logo_ = new LogoBadge(content);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    card_ = new QFrame(content);
    card_->setObjectName(QStringLiteral("loginCard"));
    card_->setProperty("role", QStringLiteral("card"));
    auto *form = new QVBoxLayout(card_);
    form->setContentsMargins(24, 24, 24, 24);
    form->setSpacing(0);
    title_ = kit::plainLabel(card_);
    title_->setObjectName(QStringLiteral("loginTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    subtitle_ = kit::plainLabel(card_);
    subtitle_->setObjectName(QStringLiteral("loginSubtitle"));
    subtitle_->setAlignment(Qt::AlignCenter);
    subtitle_->setWordWrap(true);
    form->addWidget(title_);
    form->addSpacing(6);
    form->addWidget(subtitle_);
    form->addSpacing(24);

    phone_ = new PhoneInput({}, card_);
    phone_->setObjectName(QStringLiteral("loginPhone"));
    form->addWidget(phone_);
    form->addSpacing(16);

    password_ = new AppTextField({.controller = passwordText_}, card_);
    password_->setObjectName(QStringLiteral("loginPassword"));
    password_->lineEdit()->setEchoMode(QLineEdit::Password);
    eye_ = new QAction(this);
    eye_->setObjectName(QStringLiteral("passwordToggle"));
    password_->lineEdit()->addAction(eye_, QLineEdit::TrailingPosition);
    form->addWidget(password_);
    form->addSpacing(4);

    auto *forgotRow = new QHBoxLayout;
    forgotRow->setContentsMargins(0, 0, 0, 0);
    forgotRow->addStretch(1);
    forgot_ = kit::textButton(QString(), {}, card_);
    forgot_->setObjectName(QStringLiteral("forgotPasswordLink"));
    forgotRow->addWidget(forgot_);
    form->addLayout(forgotRow);
    form->addSpacing(8);

    progress_ = new AppLoading(32, card_);
    progress_->setObjectName(QStringLiteral("loginProgress"));
    progress_->setMinimumHeight(52);
    form->addWidget(progress_);

    banner_ = new QFrame(card_);
    banner_->setObjectName(QStringLiteral("lockoutBanner"));
    auto *bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(14, 12, 14, 12);
    bannerRow->setSpacing(12);
    bannerIcon_ = kit::plainLabel(banner_);
    bannerIcon_->setFixedSize(24, 24);
    bannerText_ = kit::plainLabel(banner_);
    bannerText_->setObjectName(QStringLiteral("lockoutText"));
    bannerText_->setWordWrap(true);
    bannerRow->addWidget(bannerIcon_, 0, Qt::AlignTop);
    bannerRow->addWidget(bannerText_, 1);
    form->addWidget(banner_);

    attempts_ = kit::plainLabel(card_);
    attempts_->setObjectName(QStringLiteral("attemptsWarning"));
    attempts_->setAlignment(Qt::AlignCenter);
    attempts_->setWordWrap(true);
    form->addWidget(attempts_);

    buttons_ = new QWidget(card_);
    buttons_->setObjectName(QStringLiteral("loginButtons"));
    auto *buttonRow = new QHBoxLayout(buttons_);
    buttonRow->setContentsMargins(0, 12, 0, 0);
    buttonRow->setSpacing(12);
    signIn_ = new AppButton({}, buttons_);
    signIn_->setObjectName(QStringLiteral("signInButton"));
    fingerprint_ = new QToolButton(buttons_);
    fingerprint_->setObjectName(QStringLiteral("biometricButton"));
    fingerprint_->setFixedSize(52, 52);
    fingerprint_->setIconSize(QSize(28, 28));
    fingerprint_->setCursor(Qt::PointingHandCursor);
    buttonRow->addWidget(signIn_, 1);
    buttonRow->addWidget(fingerprint_);
    form->addWidget(buttons_);
    column->addWidget(card_);
    column->addSpacing(16);

    signUp_ = kit::textButton(QString(), {}, content);
    signUp_->setObjectName(QStringLiteral("signUpLink"));
    column->addWidget(signUp_, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    support_ = kit::outlinedButton(QString(), chatIcon(), content);
    support_->setObjectName(QStringLiteral("supportButton"));
    column->addWidget(support_, 0, Qt::AlignHCenter);
    column->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    surface_ = new AccountSurface({.child = scroll}, this);
    layout->addWidget(surface_);

    phone_->setParams({.label = {},
                       .hint = {},
                       .validator =
                           [this](const PhoneCountry &country, const QString &number) {
                               const std::optional<QString> refusal = phoneCheck(country.iso, number);
                               return refusal ? std::optional<QString>(appText(this, *refusal))
                                              : std::nullopt;
                           },
                       .errorText = {}});
    connect(phone_, &PhoneInput::numberChanged, this, [this] { rebuildUserName(); });
    connect(phone_, &PhoneInput::countryChanged, this, [this] { rebuildUserName(); });
    connect(eye_, &QAction::triggered, this, [this] {
        passwordHidden_ = !passwordHidden_;
        refresh();
    });
    connect(forgot_, &QPushButton::clicked, this, [this] { openForgotPassword(); });
    connect(signUp_, &QPushButton::clicked, this, [this] { openRegistration(); });
    connect(support_, &QPushButton::clicked, this, [this] { launchWhatsApp(); });
    connect(fingerprint_, &QToolButton::clicked, this, [this] { triggerBiometricLogin(); });

    kit::bindTheme(this, [this] { onLanguageOrTheme(); });
    // Once the page stands in its frame: the session holder is reachable from there.
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    QTimer::singleShot(0, this, [this] {
        refresh();
        checkBiometricSupport();
    });
}

std::optional<QString> LoginScreen::phoneCheck(const QString &iso, const QString &number) {
    if (number.isEmpty())
        return QStringLiteral("Fadlan geli telefoonkaaga.");
    if (number.startsWith(u'0'))
        return QStringLiteral("Fadlan nambarka ha ku bilaabin 0.");
    if (iso == u"SO" && number.size() != 9)
        return QStringLiteral("Nambarka Soomaaliya waa inuu ahaadaa 9 lambar.");
    return std::nullopt;
}

QString LoginScreen::lockoutText(const QObject *context, const QDateTime &until, const QDateTime &now) {
    const qint64 minutes = std::max<qint64>(0, now.msecsTo(until)) / 60000;
    const QString time = minutes < 1 ? appText(context, QStringLiteral("waxyar"))
                                     : appText(context, QStringLiteral("{count} daqiiqo"),
                                               {{QStringLiteral("count"), QString::number(minutes)}});
    return appText(context,
                   QStringLiteral("Waa lagaa xannibay inaad soo gasho. Fadlan dib u isku day {time} kadib."),
                   {{QStringLiteral("time"), time}});
}

QString LoginScreen::failureText(const Json &errors) const {
    if (!errors.is_object())
        return {};
    if (errors.contains("general")) {
        const QString general = json::text(errors["general"]);
        return general.isEmpty() ? unknownErrorText : general;
    }
    if (errors.empty())
        return unknownErrorText;
    for (const auto &[key, value] : errors.items()) {
        if (isLockoutData(key))
            continue;
        const QString text = json::optText(value).value_or(json::dumpText(value));
        if (!text.isEmpty())
            return text;
    }
    // A refusal for too many attempts carries only its lockout data: say what it means.
    if (auth_ && auth_->isLoginLocked() && auth_->loginLockoutUntil())
        return lockoutText(this, *auth_->loginLockoutUntil());
    if (auth_ && auth_->attemptsLeft().value_or(0) > 0)
        return appText(this, QStringLiteral("Digniin: Waxaa kuu haray {count} isku day."),
                       {{QStringLiteral("count"), QString::number(*auth_->attemptsLeft())}});
    return unknownErrorText;
}

QUrl LoginScreen::supportLink() {
    return QUrl::fromEncoded(QByteArrayLiteral("https://wa.me/") + AppConfig::supportWhatsApp().toUtf8() +
                             QByteArrayLiteral("?text=") + QUrl::toPercentEncoding(supportText));
}

int LoginScreen::currentLogoHeight() const { return logo_->height(); }

AuthProvider *LoginScreen::auth() { return auth_.get(); }

void LoginScreen::rebuildUserName() {
    const PhoneCountry country = phone_->country();
    QString name = QString::number(country.dialCode) + phone_->number();
    userName_ = name.remove(u'+');
}

QCoro::Task<> LoginScreen::checkBiometricSupport() {
    QPointer<LoginScreen> self(this);
    const std::shared_ptr<LocalAuthentication> facility = localAuthentication();
    bool available = false;
    try {
        available = co_await facility->canCheckBiometrics();
        if (!self)
            co_return;
        if (!available)
            available = co_await facility->isDeviceSupported();
    } catch (const std::exception &error) {
        qDebug("Biometric availability: %s", error.what());
        available = false;
    }
    if (!self)
        co_return;
    biometricsAvailable_ = available;
    biometricEnabled_ = preferenceStore()->flag(biometricPreference).value_or(false);
    refresh();
    if (biometricsAvailable_ && biometricEnabled_)
        co_await triggerBiometricLogin();
}

QCoro::Task<> LoginScreen::performLogin() {
    QPointer<LoginScreen> self(this);
    if (!auth())
        co_return;
    passwordChecked_ = true;
    const bool passwordPasses = password_->validate();
    // Also refuses a number that was never typed (its check has not run yet).
    const bool phonePasses = phone_->validate();
    if (!passwordPasses || !phonePasses)
        co_return;
    const QString username = userName_;
    const QString password = passwordText_->text();
    if (biometricsAvailable_) {
        if (const std::shared_ptr<SecureStore> store = secureStore()) {
            co_await store->write(savedPhoneKey, username);
            if (!self)
                co_return;
            co_await store->write(savedPasswordKey, password);
            if (!self)
                co_return;
        }
    }
    AuthProvider *provider = auth();
    if (!provider)
        co_return;
    co_await provider->login(username, password);
    if (!self)
        co_return;
    reportFailure();
}

QCoro::Task<> LoginScreen::triggerBiometricLogin() {
    QPointer<LoginScreen> self(this);
    const std::shared_ptr<LocalAuthentication> facility = localAuthentication();
    try {
        LocalAuthOptions options;
        options.biometricOnly = false;
        options.useErrorDialogs = false;
        const bool passed = co_await facility->authenticate(biometricReason, options);
        if (!self || !passed)
            co_return;
        const std::shared_ptr<SecureStore> store = secureStore();
        if (!store)
            co_return;
        const std::optional<QString> phone = co_await store->read(savedPhoneKey);
        if (!self)
            co_return;
        const std::optional<QString> password = co_await store->read(savedPasswordKey);
        if (!self || !phone || !password)
            co_return;
        AuthProvider *provider = auth();
        if (!provider)
            co_return;
        co_await provider->login(*phone, *password);
        if (!self)
            co_return;
        reportFailure();
    } catch (const std::exception &error) {
        qDebug("Biometric Error: %s", error.what());
    }
}

void LoginScreen::reportFailure() {
    if (!auth_ || !auth_->errors())
        return;
    const QString text = failureText(*auth_->errors());
    if (!text.isEmpty())
        showGlobalSnackBar(text, true);
}

void LoginScreen::launchWhatsApp() {
    bool opened = false;
    try {
        opened = urlLauncher()->launch(supportLink());
    } catch (const std::exception &error) {
        qDebug("WhatsApp link: %s", error.what());
    }
    if (!opened)
        showGlobalSnackBar(whatsAppErrorText, true);
}

void LoginScreen::openForgotPassword() {
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(PageCatalogue::make(QStringLiteral("ForgotPasswordScreen"), forgotText));
}

void LoginScreen::openRegistration() {
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(PageCatalogue::make(QStringLiteral("RegistrationScreen"), signUpText));
}

void LoginScreen::showEvent(QShowEvent *event) {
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
    static_cast<LogoBadge *>(logo_)->setSizeHeight(
        window()->height() < compactWindowHeight ? compactLogoHeight : logoHeight);
}

bool LoginScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        static_cast<LogoBadge *>(logo_)->setSizeHeight(
            watchedWindow_->height() < compactWindowHeight ? compactLogoHeight : logoHeight);
    return QWidget::eventFilter(watched, event);
}

void LoginScreen::onLanguageOrTheme() {
    restyle();
    // Check messages are kept translated: run the checks that have one again in the new language.
    if (phone_->checkMessage())
        phone_->validate();
    if (passwordChecked_ && !password_->errorText().isEmpty())
        password_->validate();
    refresh();
}

void LoginScreen::restyle() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::headlineSmall, 700));
    kit::styleLabel(subtitle_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    banner_->setStyleSheet(QStringLiteral("QFrame#lockoutBanner { background: %1; border: 1px solid %2;"
                                          " border-radius: 12px; }")
                               .arg(kit::css(c.errorContainer), kit::css(c.error, 0.4)));
    kit::styleLabel(bannerText_, c.onErrorContainer, kit::font(TextStyle::bodyMedium, 500));
    bannerIcon_->setStyleSheet(QStringLiteral("background: transparent;"));
    bannerIcon_->setPixmap(kit::tinted(clockLockIcon(), 24, c.error, devicePixelRatioF()));
    kit::styleLabel(attempts_, warningColor(c), kit::font(TextStyle::bodyMedium, 600));
    fingerprint_->setIcon(
        QIcon(kit::tinted(fingerprintIcon(), 28, c.onPrimaryContainer, devicePixelRatioF())));
    fingerprint_->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: 14px; }"
                       "QToolButton:hover { background: %2; }"
                       "QToolButton:disabled { background: %3; }")
            .arg(kit::css(c.primaryContainer), kit::css(c.primaryContainer, 0.85),
                 kit::css(c.onSurface, 0.12)));
}

void LoginScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    const AuthProvider *session = auth_;
    const Json errors = session && session->errors() ? *session->errors() : Json();
    const auto fieldError = [&errors](const char *key) {
        return errors.is_object() && errors.contains(key) ? json::optText(errors[key]).value_or(QString())
                                                          : QString();
    };
    const bool loading = session && session->isLoading();
    const bool locked = session && session->isLoginLocked();
    const int attemptsLeft = session ? session->attemptsLeft().value_or(0) : 0;

    title_->setText(appText(this, QStringLiteral("Ku Soo Dhawoow Quorvane")));
    subtitle_->setText(appText(this, QStringLiteral("Fadlan geli xogtaada si aad u gasho akoonkaaga")));

    PhoneInput::Params phone = phone_->params();
    phone.label = appText(this, QStringLiteral("Telefoonka (Username)"));
    phone.hint = appText(this, QStringLiteral("Tusaale: 61XXXXXXX"));
    phone.errorText = fieldError("username");
    phone_->setParams(std::move(phone));

    AppTextField::Params password = password_->params();
    password.decoration.label = appText(this, QStringLiteral("Furaha Sirta ah (Password)"));
    password.decoration.prefixIcon = lockIcon();
    password.decoration.errorText = fieldError("password");
    password.validator = [this](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return appText(this, QStringLiteral("Fadlan geli furaha sirta ah."));
        return std::nullopt;
    };
    password_->setParams(std::move(password));
    password_->lineEdit()->setEchoMode(passwordHidden_ ? QLineEdit::Password : QLineEdit::Normal);
    eye_->setIcon(QIcon(kit::tinted(eyeIcon(!passwordHidden_), 20, c.onSurfaceVariant, devicePixelRatioF())));

    forgot_->setText(appText(this, forgotText));

    progress_->setVisible(loading);
    banner_->setVisible(!loading && locked);
    if (locked && session->loginLockoutUntil())
        bannerText_->setText(lockoutText(this, *session->loginLockoutUntil()));
    attempts_->setVisible(!loading && !locked && attemptsLeft > 0);
    attempts_->setText(appText(this, QStringLiteral("Digniin: Waxaa kuu haray {count} isku day."),
                               {{QStringLiteral("count"), QString::number(attemptsLeft)}}));
    buttons_->setVisible(!loading);
    signIn_->setParams(
        {.label = appText(this, locked ? QStringLiteral("Waa Lagaa Xannibay") : QStringLiteral("Soo Gal")),
         .onPressed = locked ? std::function<void()>() : [this] { performLogin(); },
         .loading = false});
    fingerprint_->setVisible(biometricsAvailable_ && biometricEnabled_);
    fingerprint_->setEnabled(!locked);
    fingerprint_->setToolTip(appText(this, QStringLiteral("Ku fur Faraha/Wejiga")));
    fingerprint_->setAccessibleName(fingerprint_->toolTip());

    signUp_->setText(appText(this, signUpText));
    signUp_->setEnabled(!loading);
    support_->setText(appText(this, QStringLiteral("Caawimaad (WhatsApp)")));
}
