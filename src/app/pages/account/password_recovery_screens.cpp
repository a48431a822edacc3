/*
 * Builds the two pages that replace a forgotten password and sends their requests through
 * AuthProvider. ForgotPasswordScreen asks the service for a code, then pushes ResetPasswordScreen
 * with the same phone text, and that page sends the phone, the code and both passwords together.
 * Each constructor builds its widgets once; refresh() then writes texts, colours, field errors and
 * the busy state from the current provider, so theme and provider changes take the same path. The
 * submit methods are coroutines launched in scope_: they check the form, clear old errors, wait
 * for the answer and leave field messages to refresh().
 */
#include "pages/account/password_recovery_screens.h"

#include "core/error_text.h"
#include "core/error_translator.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/profile_completion.h"
#include "pages/account/account_form.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/inputs/phone_input.h"
#include "ui/frames/account_surface.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

namespace {

// A padlock with a circular arrow: the password is chosen anew.
QIcon lockResetIcon() {
    return outlineIcon(
        R"(<path d="M3.5 12a8.5 8.5 0 1 0 2.5-6"/><path d="M3 3v4h4"/>)"
        R"(<rect x="9" y="11" width="6" height="5" rx="1"/><path d="M10.5 11V9.5a1.5 1.5 0 0 1 3 0V11"/>)");
}

QIcon pinIcon() {
    // The four strokes of length 0.01 at x 7, 10.5, 14 and 17.5 are the dots of the code, 3.5
    // apart inside a box that runs from 3 to 21.
    return outlineIcon(R"(<rect x="3" y="6" width="18" height="12" rx="2"/>)"
                       R"(<path d="M7 12h.01M10.5 12h.01M14 12h.01M17.5 12h.01"/>)");
}

} // namespace

// ---- ForgotPasswordScreen ----

ForgotPasswordScreen::ForgotPasswordScreen(QWidget *parent) : QWidget(parent), AccountFormHost(this) {
    setObjectName(QStringLiteral("forgotPasswordScreen"));
    kit::markAsPage(this);
    bar_ = new AccountTitleBar;
    scroll_ = new AccountScrollArea;
    scroll_->setMargins(24, 16, 24);
    scroll_->addBlock(account::animationBlock(QStringLiteral(":/assets/animations/forgot_password.json"), 200,
                                              QStringLiteral("recovery"), lockResetIcon(), 100,
                                              &ColorScheme::outline));
    scroll_->addSpacing(24);
    std::tie(heading_, explanation_) = scroll_->addHeading("forgotHeading", "forgotExplanation", 12);
    scroll_->addSpacing(28);
    // Set before the first field is added: the form hands its new fields to this function, so the
    // order of the addPhone and addSpacing calls is the order on the page.
    placeFieldsWith([this](QWidget *field) { scroll_->addBlock(field); });
    // The page is both a QWidget and, through AccountFormHost, a FormHost; the cast picks the side
    // the form has to talk to.
    form_ = new FormController(static_cast<FormHost *>(this));
    // Nothing typed yet: nothing is shown and nothing is sent.
    phone_ = form_->addPhone(QStringLiteral("username"), {.label = QStringLiteral("Telefoonka"),
                                                          .hint = QStringLiteral("Tusaale: 61XXXXXXX"),
                                                          .rule = &account::phoneCheck,
                                                          .checkUnedited = false});
    phone_->setObjectName(QStringLiteral("forgotPhone"));
    scroll_->addSpacing(24);
    // Kept as an AppButton for showSubmitOn, since send_ is declared as a plain QPushButton. Label
    // and action arrive later through form_->setSubmit() in refresh().
    auto *send = kit::named(new AppButton({}), "sendCodeButton");
    showSubmitOn(send);
    send_ = send;
    progress_ = kit::named(new AppLoading(32), "forgotProgress");
    // The indicator of 32 takes the button's place during a request; the minimum keeps that row at
    // least 52 high.
    progress_->setMinimumHeight(52);
    scroll_->addBlock(send_);
    scroll_->addBlock(progress_);

    kit::column(this)->addWidget(new AccountSurface({.child = scroll_, .bar = bar_}, this));

    // Comes after the widgets exist, because refresh() writes to them through pointers that have
    // no value before the lines above. A null auth_ is read there as no errors and no request
    // running.
    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    // Runs once more when the event loop next turns, by which time the caller has been able to
    // place the page in its parent. With this as context the call is dropped if the page is
    // deleted first.
    QTimer::singleShot(0, this, [this] { refresh(); });
    account::focusWhenShown(this, phone_->numberEdit());
}

// A number already typed follows the country chosen after it, so that the code goes where shown.
QString ForgotPasswordScreen::userName() const { return form_->text(QStringLiteral("username")); }

// No request leaves without a provider, a passed check and a number. The separate test for an
// empty number is needed because an unedited field passes validate().
QCoro::Task<> ForgotPasswordScreen::submitForgotPassword() {
    AuthProvider *auth = auth_;
    if (!auth)
        co_return;
    // Nothing typed yet: nothing is shown and nothing is sent.
    if (!form_->validate() || userName().isEmpty())
        co_return;
    // Takes the focus off the page's own fields before the request; a focus widget outside this
    // page is left alone.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Old messages go before the request, so that the test for a "username" message below speaks
    // of this attempt.
    auth->clearErrors();
    // Copied before the wait: the number sent and the number handed to the reset page stay the
    // same even if the field changes meanwhile.
    const QString phone = userName();
    const Attempted<QString> asked = co_await scope_.attempt(auth->forgotPassword(phone));
    const std::exception_ptr failure = asked.failure;
    if (asked) {
        showGlobalSnackBar(*asked.value, false);
        // push leaves this page beneath the reset page. Outside a navigator the toast is still
        // shown, but no page opens.
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new ResetPasswordScreen(phone));
        co_return;
    }
    // Read again after the wait, since the provider may have gone in between; a null one leads to
    // the toast.
    const AuthProvider *session = auth_;
    // A message for the number shows under the field; any other failure as a toast.
    if (session && session->errorMessages().message(QStringLiteral("username")))
        co_return;
    showGlobalSnackBar(failureText(failure, ExceptionPrefix::everyWithAuth), true);
}

void ForgotPasswordScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    const AuthProvider *session = auth_;
    const AccountErrors errors = session ? session->errorMessages() : AccountErrors();
    const bool loading = session && session->isLoading();
    bar_->setTitle(appText(this, QStringLiteral("Ilowday Furaha?")));
    kit::styleLabel(heading_, c.primary, kit::font(TextStyle::headlineSmall, 700),
                    appText(this, QStringLiteral("Ma Ilowday Furahaaga?")));
    kit::styleLabel(explanation_, c.onSurfaceVariant, kit::fontOfSize(16));
    kit::setLabelText(
        explanation_,
        appText(this, QStringLiteral("Ha walwalin! Geli lambarka telefoonka, waxaan kuu soo diri "
                                     "doonnaa koodh (WhatsApp ama SMS) aad ku beddesho furahaaga.")),
        1.5, Qt::AlignCenter);
    // The service's message may stand under "username" or "phone". The first wins; with just a
    // "phone" entry, its text is shown under the same field.
    form_->setFieldErrors(QMap<QString, QString>{
        {QStringLiteral("username"),
         errors.message(QStringLiteral("username")).value_or(errors.text(QStringLiteral("phone")))}});
    // Exactly one of the two is shown: the indicator while the provider is loading, the button
    // otherwise.
    progress_->setVisible(loading);
    send_->setVisible(!loading);
    // The coroutine is launched in scope_, which is declared last and therefore destroyed before
    // auth_ and the other members that the coroutine reads.
    form_->setSubmit(QStringLiteral("Soo dir Koodhka (OTP)"),
                     [this] { scope_.launch(submitForgotPassword()); });
}

// ---- ResetPasswordScreen ----

ResetPasswordScreen::ResetPasswordScreen(QString phone, QWidget *parent)
    : QWidget(parent), AccountFormHost(this), phone_(std::move(phone)) {
    setObjectName(QStringLiteral("resetPasswordScreen"));
    kit::markAsPage(this);
    bar_ = new AccountTitleBar;
    scroll_ = new AccountScrollArea;
    // Gaps a little tighter than the form's usual ones: the page fits the first window unscrolled.
    scroll_->setMargins(24, 8, 16);
    scroll_->addBlock(account::animationBlock(QStringLiteral(":/assets/animations/reset_success.json"), 120,
                                              QStringLiteral("recovery"), lockResetIcon(), 72,
                                              &ColorScheme::primary));
    scroll_->addSpacing(16);
    std::tie(heading_, explanation_) = scroll_->addHeading("resetHeading", "resetExplanation", 8);
    scroll_->addSpacing(20);

    placeFieldsWith([this](QWidget *field) { scroll_->addBlock(field); });
    form_ = new FormController(static_cast<FormHost *>(this));
    code_ = form_->addText(QStringLiteral("otp"), {.label = QStringLiteral("Koodhka OTP"),
                                                   .icon = pinIcon(),
                                                   .rule = [](const QString &text) -> std::optional<QString> {
                                                       // Length alone is tested, as the validator below
                                                       // keeps anything but digits from being typed:
                                                       // "12345" is refused with the message, "123456"
                                                       // passes.
                                                       if (text.size() != 6)
                                                           return QStringLiteral("Geli 6-da lambar ee OTP.");
                                                       return std::nullopt;
                                                   },
                                                   .inputHints = Qt::ImhDigitsOnly});
    code_->setObjectName(QStringLiteral("resetCode"));
    code_->lineEdit()->setMaxLength(6);
    // The pattern accepts the empty text and any run of digits, so typing can start and be undone;
    // the length is capped separately at 6. code_ owns the validator.
    code_->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), code_));
    scroll_->addSpacing(12);
    // "More than 5" in the message is the same limit as the 6 given to minLength: five characters
    // are refused, six pass.
    password_ =
        form_->addText(QStringLiteral("password"),
                       {.label = QStringLiteral("Furaha Cusub"),
                        .icon = account::lockIcon(),
                        .rule = FormController::minLength(6, QStringLiteral("Waa inuu ka bataa 5 xaraf."))});
    password_->setObjectName(QStringLiteral("resetPassword"));
    scroll_->addSpacing(12);
    // sameAs finds the other field by its name, so "password" here has to match the name given to
    // addText above.
    confirmation_ = form_->addText(
        QStringLiteral("password_confirmation"),
        {.label = QStringLiteral("Xaqiiji Furaha"),
         .icon = account::lockIcon(),
         .rule = form_->sameAs(QStringLiteral("password"), QStringLiteral("Furayaashu isma laha."))});
    confirmation_->setObjectName(QStringLiteral("resetConfirmation"));
    // One eye serves both fields: it is made for the password and takes confirmation_ along.
    eye_ = account::addPasswordEye(password_, "passwordToggle", {confirmation_});
    scroll_->addSpacing(16);
    general_ = kit::wrappedLabel(nullptr, "resetGeneralError", Qt::AlignCenter);
    scroll_->addBlock(general_);
    submit_ = kit::named(new AppButton({}), "resetButton");
    showSubmitOn(submit_);
    scroll_->addBlock(submit_);

    kit::column(this)->addWidget(new AccountSurface({.child = scroll_, .bar = bar_}, this));

    // refresh() picks the tooltip from the echo mode, so it has to run after the eye is used.
    // Direct connections run in the order they were made, which puts this one after whatever
    // addPasswordEye connected.
    connect(eye_, &QAction::triggered, this, [this] { refresh(); });
    // Enter moves on to the next field; in the last one it sends the form.
    connect(code_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { password_->lineEdit()->setFocus(Qt::TabFocusReason); });
    connect(password_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { confirmation_->lineEdit()->setFocus(Qt::TabFocusReason); });
    connect(confirmation_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Enter does not go through the button, so a request already running is tested for here.
        // Without a provider the coroutine is launched and returns at once.
        if (!auth_ || !auth_->isLoading())
            scope_.launch(submitResetPassword());
    });
    // The form shows its check messages again in the new language itself.
    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    QTimer::singleShot(0, this, [this] { refresh(); });
    account::focusWhenShown(this, code_->lineEdit());
}

// Repeats the loading test because the form's button and the Enter key both lead here, and a
// second request must not start while one is running.
QCoro::Task<> ResetPasswordScreen::submitResetPassword() {
    AuthProvider *auth = auth_;
    if (!auth || auth->isLoading())
        co_return;
    if (!form_->validate())
        co_return;
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Emptied before the request, because the test after a failure asks whether there are entries:
    // one left from an earlier attempt could hold back the toast.
    auth->clearErrors();
    const QString code = form_->text(QStringLiteral("otp")).trimmed();
    const QString password = form_->text(QStringLiteral("password"));
    const QString confirmation = form_->text(QStringLiteral("password_confirmation"));
    // Four strings of the same type: the compiler would not notice a changed order.
    const Attempted<QString> reset =
        co_await scope_.attempt(auth->resetPassword(phone_, code, password, confirmation));
    const std::exception_ptr failure = reset.failure;
    if (reset) {
        // The dialog returns to the first page itself, which closes this one.
        co_await scope_(showSuccess(*reset.value));
        co_return;
    }
    const AuthProvider *session = auth_;
    // Messages for the fields and the "general" line show on the page itself.
    if (!session || session->errorMessages().entries.isEmpty())
        showGlobalSnackBar(failureText(failure, ExceptionPrefix::everyWithAuth), true);
}

// "Guul!" with the service's message; only its button closes it, and the button returns to the
// navigator's first page.
QCoro::Task<> ResetPasswordScreen::showSuccess(QString message) {
    // Without a navigator there is no first page to return to, and no dialog appears.
    Navigator *found = Navigator::of(this);
    if (!found)
        co_return;
    // The dialog may stay open for long. The QPointer turns null if the navigator is deleted
    // meanwhile, and the test after the wait then skips the return.
    const QPointer<Navigator> navigator(found);
    auto *dialog = new DialogFrame({.title = QStringLiteral("Guul!"),
                                    .cancelLabel = {},
                                    .dismissible = false,
                                    .closable = false,
                                    .routeName = QStringLiteral("resetSuccess"),
                                    .width = 560});
    dialog->setObjectName(QStringLiteral("resetSuccessDialog"));
    dialog->defaultButton()->setObjectName(QStringLiteral("signInNowButton"));
    auto *text = kit::wrappedLabel(appText(this, message), dialog, "dialogMessage");
    dialog->header()->addWidget(text);
    // Bound to the label and not to the page, so the styling lasts exactly as long as the label
    // does.
    kit::bindTheme(text, [text] {
        kit::styleLabel(text, kit::colors(text).onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    });
    const QPointer<DialogFrame> shown(dialog);
    dialog->setSubmit(appText(this, QStringLiteral("Soo Gal Hadda")), [shown] {
        if (shown)
            shown->close(QVariant(true));
    });
    // The button closes the dialog with a value, which fills the result. An empty result, from a
    // dialog that ended in another way, leaves the pages as they are.
    const Navigator::Result result = co_await DialogFrame::show(navigator, dialog);
    if (navigator && result)
        navigator->popUntil(&Navigator::isFirstRoute);
}

void ResetPasswordScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    const AuthProvider *session = auth_;
    const AccountErrors errors = session ? session->errorMessages() : AccountErrors();
    const bool loading = session && session->isLoading();
    bar_->setTitle(appText(this, QStringLiteral("Beddel Furaha")));
    kit::styleLabel(heading_, c.onSurface, kit::font(TextStyle::headlineSmall, 700),
                    appText(this, QStringLiteral("Xaqiiji oo Beddel")));
    kit::styleLabel(explanation_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium),
                    appText(this, QStringLiteral("Geli koodhka loo diray {phone} iyo furahaaga cusub."),
                            {{QStringLiteral("phone"), StringUtils::obfuscateEmail(phone_)}}));

    QMap<QString, QString> fieldErrors;
    // These are the names given to addText in the constructor. A field without a message still
    // gets its entry, so the form hears of all three on each refresh.
    for (const char *field : {"otp", "password", "password_confirmation"})
        fieldErrors.insert(QString::fromLatin1(field), errors.text(QString::fromLatin1(field)));
    form_->setFieldErrors(fieldErrors);

    // The tooltip names what a click will do: with the password hidden it offers to show it,
    // otherwise to hide it.
    const bool hidden = password_->lineEdit()->echoMode() == QLineEdit::Password;
    eye_->setToolTip(appText(this, hidden ? QStringLiteral("Muuji furaha") : QStringLiteral("Qari furaha")));

    // For failures that belong to no single field. The label is hidden while empty; with a text it
    // keeps 16 pixels below itself, clear of the button.
    const QString general = errors.text(QStringLiteral("general"));
    kit::styleLabel(general_, c.error, kit::font(TextStyle::bodyMedium, 500), general);
    general_->setVisible(!general.isEmpty());
    general_->setContentsMargins(0, 0, 0, general.isEmpty() ? 0 : 16);
    form_->setSubmit(QStringLiteral("Beddel Furaha"), [this] { scope_.launch(submitResetPassword()); });
    // Unlike on the first page, the button is not swapped for an indicator here; the form carries
    // the busy state.
    form_->setSaving(loading);
}
