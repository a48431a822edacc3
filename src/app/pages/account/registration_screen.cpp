/*
 * Builds the sign-up page: two role cards, a form for phone and password, and a line on privacy.
 * Submitting runs in steps: submitRegistration() checks the form, confirmNumber() asks in a dialog
 * whether the number is right, and executeRegistration() calls the provider method for the chosen
 * role and puts the code check in this page's place. A failure goes through reportFailure(), which
 * picks one toast text. refresh() writes texts, field errors, lockout and button from the
 * provider's state, while restyle() renews what follows the theme. role_ holds the choice, and the
 * check marks of the cards mirror it.
 */
#include "pages/account/registration_screen.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/profile_completion.h"
#include "pages/account/account_form.h"
#include "pages/account/otp_verification_screen.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/inputs/phone_input.h"
#include "ui/frames/account_surface.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/icon_badge.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>

namespace {

const QString confirmTitle = QStringLiteral("Xaqiijinta Nambarka");
// The plus sign belongs to the text, so the value for {phone} has to come without one: 123 reads
// "(+123)".
const QString confirmText =
    QStringLiteral("Fadlan xaqiiji nambarkan (+{phone}). Koodhka xaqiijinta (OTP) waxaan "
                   "kuugu soo diri doonaa WhatsApp ama SMS.");

QIcon peopleIcon() {
    return outlineIcon(R"(<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20a6.5 6.5 0 0 1 13 0"/>)"
                       R"(<path d="M16 4.6a3.5 3.5 0 0 1 0 6.8M18.5 14a6.5 6.5 0 0 1 3 6"/>)");
}

QIcon businessCaseIcon() {
    return outlineIcon(R"(<rect x="3" y="7" width="18" height="13" rx="2"/>)"
                       R"(<path d="M9 7V5a2 2 0 0 1 2-2h2a2 2 0 0 1 2 2v2M3 13h18"/>)");
}

QIcon shieldIcon() {
    return outlineIcon(
        R"(<path d="M12 3l8 3v6c0 4.5-3.4 8.3-8 9-4.6-.7-8-4.5-8-9V6z"/><path d="M8.5 12l2.5 2.5 4.5-5"/>)");
}

// An envelope with a check mark: the code is on its way.
QIcon readMessageIcon() {
    return outlineIcon(R"(<path d="M21 12V7a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v10a2 2 0 0 0 2 2h8"/>)"
                       R"(<path d="M3 7l9 6 9-6M15.5 18.5l2 2 4-4"/>)");
}

// One of the two kinds of account: the icon in a badge, the title and its line, and the choice
// circle. The chosen card has a thicker border in the secondary colour and a light tint of it; the
// change of look takes 200 milliseconds.
class RoleCard : public QAbstractButton {
public:
    RoleCard(const QIcon &icon, QWidget *parent) : QAbstractButton(parent), icon_(icon) {
        // Checkable but not exclusive: the page keeps the two cards in step itself, in its handler
        // for clicked.
        setCheckable(true);
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The right margin of 38 keeps the texts clear of the choice circle, which paintEvent
        // starts 32 pixels before the right edge: 6 pixels remain between them.
        auto *row = kit::row(this, 12, {14, 12, 38, 12});
        badge_ = new kit::IconBadge(40, 22, kit::IconBadge::round, this);
        badge_->setIcon(icon);
        row->addWidget(badge_, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        title_ = kit::plainLabel(this);
        line_ = kit::plainLabel(this);
        line_->setWordWrap(true);
        texts->addWidget(title_);
        texts->addWidget(line_);
        row->addLayout(texts, 1);
        // The labels, and the badge below, let mouse events through, so that a press on them
        // counts as a press on the card.
        for (QLabel *label : {title_, line_})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
        look_.setDuration(200);
        look_.setEasingCurve(QEasingCurve::InOutQuad);
        // chosen_ follows the animation between 0 and 1; paintEvent derives the border and the
        // tint from it.
        connect(&look_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            chosen_ = value.toDouble();
            update();
        });
        // Starts from the value now shown instead of from 0 or 1, so a change during the animation
        // does not jump: switched off at 0.6, the card runs from 0.6 down to 0, again in 200
        // milliseconds. Both ends are doubles, since QVariantAnimation interpolates between values
        // of one type.
        connect(this, &QAbstractButton::toggled, this, [this](bool on) {
            look_.stop();
            look_.setStartValue(chosen_);
            look_.setEndValue(on ? 1.0 : 0.0);
            look_.start();
        });
        kit::bindTheme(this, [this] { restyle(); });
    }

    void setTexts(const QString &title, const QString &line) {
        title_->setText(title);
        line_->setText(line);
        // The button's own text is not painted, as paintEvent leaves it out; it and the accessible
        // texts repeat what the labels show.
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(line);
    }
    double chosenLook() const { return chosen_; }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    // The line below the title wraps, so a narrower card needs more height; the layout's answer is
    // passed on to whatever holds the card.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    // QAbstractButton leaves painting to its subclasses, so the card is drawn here in full: box,
    // tint, then the choice circle. The badge and the labels are child widgets and paint
    // themselves on top.
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal t = chosen_;
        // 1 pixel when idle, 2.5 when chosen, 1.75 halfway through the change.
        const qreal borderWidth = 1 + t * 1.5;
        const QColor idle = c.outlineVariant;
        // Mixes each channel by t: the idle colour at 0, the secondary colour at 1, the middle of
        // the two at 0.5.
        const QColor border = QColor::fromRgbF(idle.redF() + (c.secondary.redF() - idle.redF()) * t,
                                               idle.greenF() + (c.secondary.greenF() - idle.greenF()) * t,
                                               idle.blueF() + (c.secondary.blueF() - idle.blueF()) * t);
        QColor tint = c.secondary;
        tint.setAlphaF(0.08 * t);
        // A pen is centred on its outline, so the box is drawn in by half the border: 1.25 on each
        // side for a width of 2.5.
        const QRectF box =
            QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
        // The focus border goes before the chosen one, with the full 2.5 even on an idle card.
        painter.setPen(QPen(hasFocus() ? c.primary : border, hasFocus() ? 2.5 : borderWidth));
        // The surface colour comes first, so that the faint tint, at most 8 percent, lies over it
        // and not over what is behind the card.
        painter.setBrush(c.surface);
        painter.drawRoundedRect(box, 16, 16);
        painter.setBrush(tint);
        painter.drawRoundedRect(box, 16, 16);
        // The choice circle at the top end: filled with a check when chosen.
        const QRectF circle(width() - 32, 12, 20, 20);
        // Follows isChecked() and not t, so the mark changes at once while border and tint still
        // fade.
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.secondary);
            painter.drawEllipse(circle);
            painter.setPen(QPen(c.onSecondary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF o = circle.topLeft();
            painter.drawPolyline(
                QPolygonF{o + QPointF(5.5, 10.5), o + QPointF(8.5, 13.5), o + QPointF(14.5, 7)});
        } else {
            painter.setPen(QPen(c.outline, 1.5));
            painter.setBrush(Qt::NoBrush);
            // Drawn in by 1 pixel: the ring is 18 across, and half of its 1.5 pen on either side
            // brings it to 19.5, within the 20 of the filled circle.
            painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
    }
    void keyPressEvent(QKeyEvent *event) override {
        // QAbstractButton itself does not treat Enter as a press. click() emits clicked, so Enter
        // chooses a card the same way the mouse does; Space and the other keys go to the base
        // class.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override {
        QAbstractButton::focusInEvent(event);
        // paintEvent looks at hasFocus(), so the card is repainted when the focus comes, and below
        // when it goes.
        update();
    }
    void focusOutEvent(QFocusEvent *event) override {
        QAbstractButton::focusOutEvent(event);
        update();
    }

private:
    void restyle() {
        const ColorScheme &c = kit::colors(this);
        kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleMedium, 700));
        kit::styleLabel(line_, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
        update();
    }

    QIcon icon_;
    kit::IconBadge *badge_;
    QLabel *title_;
    QLabel *line_;
    QVariantAnimation look_;
    double chosen_ = 0.0;
};

// The number's confirmation: "Haa, Waa Sax" closes it with yes, "Aan Beddelo" without.
DialogFrame *confirmationDialog(const QObject *context, const QString &phone) {
    // The dialog is built here but not shown; confirmNumber() shows it and reads the answer.
    auto *frame = new DialogFrame({.title = confirmTitle,
                                   .cancelLabel = QStringLiteral("Aan Beddelo"),
                                   .routeName = QStringLiteral("numberConfirmation"),
                                   .width = 440,
                                   .titleAlignment = Qt::AlignCenter});
    frame->setObjectName(QStringLiteral("numberConfirmation"));
    frame->cancelButton()->setObjectName(QStringLiteral("editNumberButton"));
    frame->defaultButton()->setObjectName(QStringLiteral("confirmNumberButton"));
    auto *badge = new kit::IconBadge(64, 32, kit::IconBadge::round, frame);
    badge->setIcon(readMessageIcon());
    // Index 0 puts the badge above the frame's own content. The cast is unchecked and relies on
    // DialogFrame having a QVBoxLayout as its layout.
    static_cast<QVBoxLayout *>(frame->layout())->insertWidget(0, badge, 0, Qt::AlignHCenter);
    auto *message = kit::wrappedLabel(appText(context, confirmText, {{QStringLiteral("phone"), phone}}),
                                      frame, "dialogMessage", Qt::AlignCenter);
    frame->header()->addWidget(message);
    kit::bindTheme(message, [message] {
        kit::styleLabel(message, kit::colors(message).onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    });
    // The action may be called when the dialog is already gone, which the QPointer shows by being
    // null.
    const QPointer<DialogFrame> shown(frame);
    frame->setSubmit(appText(context, QStringLiteral("Haa, Waa Sax")), [shown] {
        if (shown)
            shown->close(QVariant(true));
    });
    return frame;
}

} // namespace

RegistrationScreen::RegistrationScreen(QWidget *parent) : QWidget(parent), AccountFormHost(this) {
    setObjectName(QStringLiteral("registrationScreen"));
    kit::markAsPage(this);

    scroll_ = new AccountScrollArea;
    scroll_->setMargins(16, 0, 8);
    auto *logo = kit::named(new AccountLogo(80), "registrationLogo");
    scroll_->addBlock(logo, Qt::AlignHCenter);
    scroll_->addSpacing(10);

    // These two labels are not kept as members: textFollowsTheme takes over their upkeep, and
    // refresh() does not touch them.
    const auto [title, subtitle] = scroll_->addHeading("registrationTitle", "registrationSubtitle", 4);
    kit::textFollowsTheme(title, QStringLiteral("Dooro qaabka aad rabto\ninaad isku diwaan galiso"),
                          &ColorScheme::onSurface, kit::font(TextStyle::headlineSmall, 700));
    kit::textFollowsTheme(subtitle, QStringLiteral("Fadlan dooro doorashada kuugu habboon"),
                          &ColorScheme::onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    scroll_->addSpacing(14);

    auto *roles = kit::named(new QWidget, "roleCards");
    auto *rolesRow = kit::row(roles, 12);
    customerCard_ = kit::named(new RoleCard(peopleIcon(), roles), "customerRoleCard");
    tailorCard_ = kit::named(new RoleCard(businessCaseIcon(), roles), "tailorRoleCard");
    rolesRow->addWidget(customerCard_, 1);
    rolesRow->addWidget(tailorCard_, 1);
    // Emits toggled, which animates the card, but not clicked, so role_ is not set here: the card
    // checked first has to agree with the initial value of role_.
    customerCard_->setChecked(true);
    scroll_->addBlock(roles);
    scroll_->addSpacing(14);

    auto *card = kit::named(new QFrame, "registrationCard");
    card->setProperty("role", QStringLiteral("card"));
    auto *form = kit::column(card, 0, {20, 20, 20, 20});
    // The fields go into the card's own layout and not straight into the scroll column. Set before
    // the first one is added, so that the spacings between the calls fall between the fields.
    placeFieldsWith([form](QWidget *field) { form->addWidget(field); });
    form_ = new FormController(static_cast<FormHost *>(this));
    // A number never edited is not checked: the toast of submitRegistration tells of it.
    phone_ = form_->addPhone(
        QStringLiteral("phone"),
        {.hint = QStringLiteral("Tusaale: 61XXXXXXX"), .rule = &account::phoneCheck, .checkUnedited = false});
    phone_->setObjectName(QStringLiteral("registrationPhone"));
    form->addSpacing(12);
    // The hints "Password" and "Confirm Password" are the same in both languages.
    password_ =
        form_->addText(QStringLiteral("password"),
                       {.icon = account::lockIcon(),
                        .hint = QStringLiteral("Password"),
                        .rule = FormController::minLength(6, QStringLiteral("Waa inuu ka bataa 5 xaraf."))});
    password_->setObjectName(QStringLiteral("registrationPassword"));
    passwordEye_ = account::addPasswordEye(password_, "passwordToggle");
    form->addSpacing(12);
    // An empty confirmation gets the text of .required, one that differs from the password gets
    // the text of the rule.
    confirmation_ =
        form_->addText(QStringLiteral("password_confirmation"),
                       {.icon = account::lockIcon(),
                        .hint = QStringLiteral("Confirm Password"),
                        .required = QStringLiteral("Fadlan hubi furaha sirta ah."),
                        .rule = form_->sameAs(QStringLiteral("password"),
                                              QStringLiteral("Shaqo isku mid ma aha labada fure."))});
    confirmation_->setObjectName(QStringLiteral("registrationConfirmation"));
    confirmationEye_ = account::addPasswordEye(confirmation_, "confirmationToggle");
    form->addSpacing(12);
    // Stands between the fields and the button. Its callback needs submit_ and shieldText_, which
    // are made further down, so it must not run before they exist.
    lockout_ = new LockoutBlock(form, card, QStringLiteral("registrationProgress"), [this] { refresh(); });
    submit_ = kit::named(new AppButton({}, card), "registerButton");
    // The arrow after the label.
    submit_->setLayoutDirection(Qt::RightToLeft);
    showSubmitOn(submit_);
    form->addSpacing(8);
    form->addWidget(submit_);
    scroll_->addBlock(card);
    scroll_->addSpacing(12);

    auto *shield = new QWidget;
    auto *shieldRow = kit::row(shield, 8);
    shieldIcon_ = kit::plainLabel(shield);
    shieldIcon_->setFixedSize(18, 18);
    shieldText_ = kit::wrappedLabel(shield, "privacyLine");
    shieldRow->addStretch(1);
    shieldRow->addWidget(shieldIcon_, 0, Qt::AlignTop);
    shieldRow->addWidget(shieldText_, 0);
    shieldRow->addStretch(1);
    scroll_->addBlock(shield);

    kit::column(this)->addWidget(new AccountSurface({.child = scroll_, .bar = new AccountTitleBar}, this));

    // Connected to clicked because setChecked() does not emit it, so the handler cannot set itself
    // off again. A click on the chosen card first unchecks it; setting both cards from role checks
    // it again, and exactly one stays chosen. The capture copies role by name, since a structured
    // binding could not be captured directly before C++20.
    for (auto [each, role] : {std::pair{customerCard_, Role::Customer}, std::pair{tailorCard_, Role::Tailor}})
        connect(each, &QAbstractButton::clicked, this, [this, role = role] {
            role_ = role;
            customerCard_->setChecked(role == Role::Customer);
            tailorCard_->setChecked(role == Role::Tailor);
        });

    kit::bindTheme(this, [this] {
        // The form shows its check messages again in the new language itself.
        restyle();
        // Has to follow restyle(): refresh() ends by measuring the privacy line, and the width
        // depends on the font that restyle() sets.
        refresh();
    });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    // A further pass on the next turn of the event loop, when the caller has been able to place
    // the page; dropped if the page is deleted before.
    QTimer::singleShot(0, this, [this] { refresh(); });
    account::focusWhenShown(this, phone_->numberEdit());
}

// On one line where the column allows it: a wrapping label between stretches takes a narrow width.
void RegistrationScreen::fitPrivacyLine() {
    // The width left for the text after 32 for the sides, the icon and the gap of 8. At a page
    // width of 400, if maxWidth is no smaller, that is 400 - 32 - 18 - 8 = 342.
    const int column = std::min(width(), AccountSurface::maxWidth) - 32 - shieldIcon_->width() - 8;
    const int text = shieldText_->fontMetrics().horizontalAdvance(shieldText_->text()) + 2;
    // With 342 free, a text of 300 gets a minimum of 302 and stays on one line, while one of 500
    // stops at 342 and wraps. The outer max keeps a very narrow page from asking for a negative
    // width.
    shieldText_->setMinimumWidth(std::max(0, std::min(text, column)));
}

void RegistrationScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The free width depends on that of the page, so the minimum is worked out again after a
    // resize.
    fitPrivacyLine();
}

QAbstractButton *RegistrationScreen::roleCard(Role role) const {
    return role == Role::Customer ? customerCard_ : tailorCard_;
}

// A number already typed follows the country chosen after it, so that the code goes where shown.
QString RegistrationScreen::userName() const { return form_->text(QStringLiteral("phone")); }

QString RegistrationScreen::lockoutText(const QObject *context, const QDateTime &until,
                                        const QDateTime &now) {
    // The wait between now and until is put into the text as words, so the result is a snapshot
    // and has to be built anew to stay current.
    return appText(
        context, QStringLiteral("Waa lagaa xannibay is-diiwaangelinta. Fadlan dib u isku day {time} kadib."),
        {{QStringLiteral("time"), account::lockoutWait(context, until, now)}});
}

// Nothing is sent until the form has passed, a number is there and confirmNumber() has returned
// true; any other outcome leaves the page open with its fields as they are.
QCoro::Task<> RegistrationScreen::submitRegistration() {
    // A number never edited has no check message; the toast below stops it.
    if (!form_->validate())
        co_return;
    if (userName().isEmpty()) {
        showGlobalSnackBar(QStringLiteral("Fadlan geli telefoon sax ah."), true);
        co_return;
    }
    const bool confirmed = co_await scope_(confirmNumber());
    if (!confirmed)
        co_return;
    co_await scope_(executeRegistration());
}

QCoro::Task<bool> RegistrationScreen::confirmNumber() {
    Navigator *found = Navigator::of(this);
    if (!found)
        co_return false;
    // The answer is empty when the dialog ends without a value, so it is tested before it is read.
    // Just an explicit true counts as a yes, and a page outside a navigator counts as a no.
    const Navigator::Result answer = co_await DialogFrame::show(found, confirmationDialog(this, userName()));
    co_return answer && answer->toBool();
}

QCoro::Task<> RegistrationScreen::executeRegistration() {
    AuthProvider *auth = auth_;
    if (!auth)
        co_return;
    // Copied before the wait, so that the code check opens for the very number that was
    // registered, even if the field changes meanwhile.
    const QString phone = userName();
    const QString password = form_->text(QStringLiteral("password"));
    const QString confirmation = form_->text(QStringLiteral("password_confirmation"));
    // The two methods take the same three strings in a different order: the phone comes last for a
    // customer and first for an owner. The compiler would not notice a mix-up.
    QCoro::Task<QString> registering = role_ == Role::Customer
                                           ? auth->registerCustomer(password, confirmation, phone)
                                           : auth->registerOwner(phone, password, confirmation);
    // A QCoro task can be moved but not copied, hence the std::move.
    const Attempted<QString> registered = co_await scope_.attempt(std::move(registering));
    if (!registered) {
        reportFailure(registered.failure);
        co_return;
    }
    showGlobalSnackBar(*registered.value, false);
    // In this page's place: the sign-in page stays below the code check.
    if (Navigator *navigator = Navigator::of(this))
        navigator->replace(new OtpVerificationScreen(phone));
}

// Picks one text, in this order: the first field message, the lockout with its waiting time, the
// number of attempts left, and last the general text of the failure.
void RegistrationScreen::reportFailure(std::exception_ptr failure) {
    const AuthProvider *auth = auth_;
    const AccountErrors errors = auth ? auth->errorMessages() : AccountErrors();
    QString text;
    // Entries can only come from a provider, so auth is not null inside this block. With no field
    // message and 3 attempts left the toast names the 3; with 0 or no count the text stays empty
    // and the general one below is used.
    if (!errors.entries.isEmpty()) {
        text = errors.firstFieldMessage();
        // A refusal for too many attempts holds only its lockout data: the toast tells the lock.
        if (text.isEmpty() && auth->isRegisterLocked() && auth->registerLockoutUntil())
            text = lockoutText(this, *auth->registerLockoutUntil());
        else if (text.isEmpty() && auth->attemptsLeft().value_or(0) > 0)
            text = appText(this, QStringLiteral("Digniin: Waxaa kuu haray {count} isku day."),
                           {{QStringLiteral("count"), QString::number(*auth->attemptsLeft())}});
    }
    if (text.isEmpty())
        text = failureText(failure, ExceptionPrefix::everyWithAuth);
    showGlobalSnackBar(text, true);
}

void RegistrationScreen::restyle() {
    const ColorScheme &c = kit::colors(this);
    lockout_->restyle();
    kit::styleLabel(shieldText_, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
    shieldIcon_->setStyleSheet(QStringLiteral("background: transparent;"));
    // The pixmap holds its colour and size in pixels, so it is drawn again for the current scheme
    // and the screen's pixel ratio.
    shieldIcon_->setPixmap(kit::tinted(shieldIcon(), 18, c.secondary, devicePixelRatioF()));
    submit_->setIconSize(QSize(20, 20));
}

void RegistrationScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    const AuthProvider *session = auth_;
    const AccountErrors errors = session ? session->errorMessages() : AccountErrors();
    const bool loading = session && session->isLoading();
    const bool locked = session && session->isRegisterLocked();
    // A missing count is treated like 0.
    const int attemptsLeft = session ? session->attemptsLeft().value_or(0) : 0;

    // The header knows the cards as QAbstractButton, as RoleCard exists in this file alone. The
    // constructor makes both of them as RoleCard, which the casts rely on.
    static_cast<RoleCard *>(customerCard_)
        ->setTexts(appText(this, QStringLiteral("Macaamiil")),
                   appText(this, QStringLiteral("Waxaad tahay macaamiil adeeg raadinaya")));
    static_cast<RoleCard *>(tailorCard_)
        ->setTexts(appText(this, QStringLiteral("Xarqaanle")),
                   appText(this, QStringLiteral("Waxaad tahay xarqaanle adeeg bixinaya")));

    // Messages for the number may stand under "phone" or "owner_phone"; the first wins, and both
    // end under the one phone field.
    form_->setFieldErrors(QMap<QString, QString>{
        {QStringLiteral("phone"),
         errors.message(QStringLiteral("phone")).value_or(errors.text(QStringLiteral("owner_phone")))},
        {QStringLiteral("password"), errors.text(QStringLiteral("password"))}});
    // locked is true only with a provider, so session can be used here. The end time may be
    // missing even then, in which case the lockout text is empty.
    const std::optional<QDateTime> until = locked ? session->registerLockoutUntil() : std::nullopt;
    lockout_->show(loading, locked, until, until ? lockoutText(this, *until) : QString(), attemptsLeft);
    // Hidden during a request. While locked it stays in view, with the locked label and an empty
    // function in place of its action.
    submit_->setVisible(!loading);
    form_->setSubmit(
        locked ? QStringLiteral("Waa Lagaa Xannibay") : QStringLiteral("Isku diwaan geli"),
        locked ? std::function<void()>() : [this] { scope_.launch(submitRegistration()); });
    // The arrow after the label, none while locked.
    submit_->setIcon(
        locked ? QIcon() : QIcon(kit::tinted(account::forwardIcon(), 20, c.onPrimary, devicePixelRatioF())));
    // The text is set before it is measured: another language gives another width, and
    // fitPrivacyLine() has to see the new one.
    shieldText_->setText(
        appText(this, QStringLiteral("Macluumaadkaaga waa ammaan oo si qarsoodi ah ayaa loo ilaalinayaa.")));
    fitPrivacyLine();
}
