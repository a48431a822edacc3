#include "pages/account/verification_notice_screens.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "pages/account/account_form.h"
#include "pages/account/signboard_photo.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_loading.h"
#include "ui/kit/app_status_body.h"
#include "ui/kit/belvantor_footer.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using account::GradientBadge;
using account::PhotoArea;

namespace {

const QString noticeTitle = QStringLiteral("Xaqiijinta Xarunta");

QIcon cancelIcon() { return outlineIcon(R"(<circle cx="12" cy="12" r="9"/><path d="M9 9l6 6M15 9l-6 6"/>)"); }

} // namespace

// ---- VerificationRejectedScreen ----

VerificationRejectedScreen::VerificationRejectedScreen(QString reason, QWidget *parent)
    : QWidget(parent), reason_(std::move(reason)) {
    setObjectName(QStringLiteral("verificationRejectedScreen"));
    kit::markAsPage(this);
    auto *layout = kit::column(this, 0);
    signOut_ = account::signOutButton(this);
    bar_ = new PageAppBar({.title = {}, .actions = {signOut_}, .showBack = false}, this);
    layout->addWidget(bar_);

    const auto [columnBox, column] =
        account::addScrollColumn(this, layout, QStringLiteral("rejectedScroll"), QMargins(24, 16, 24, 0));

    auto *badge = new GradientBadge(columnBox);
    badge_ = badge;
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    title_ = kit::wrappedLabel(columnBox, "rejectedTitle", Qt::AlignCenter);
    column->addWidget(title_);
    column->addSpacing(20);

    infoBox_ = new QFrame(columnBox);
    infoBox_->setObjectName(QStringLiteral("infoBox"));
    auto *infoLayout = kit::row(infoBox_, 12, {16, 14, 16, 14});
    infoIcon_ = kit::plainLabel(infoBox_);
    infoIcon_->setFixedSize(22, 22);
    infoLayout->addWidget(infoIcon_, 0, Qt::AlignTop);
    auto *infoTexts = new QVBoxLayout;
    infoTexts->setSpacing(8);
    infoText_ = kit::wrappedLabel(infoBox_, "infoText");
    infoHint_ = kit::wrappedLabel(infoBox_, "infoHint");
    infoTexts->addWidget(infoText_);
    infoTexts->addWidget(infoHint_);
    infoLayout->addLayout(infoTexts, 1);
    column->addWidget(infoBox_);

    reasonBox_ = new QFrame(columnBox);
    reasonBox_->setObjectName(QStringLiteral("reasonBox"));
    auto *reasonLayout = kit::column(reasonBox_, 6, {16, 14, 16, 14});
    reasonCaption_ = kit::plainLabel(reasonBox_);
    reasonText_ = kit::wrappedLabel(reasonBox_, "rejectionReason");
    reasonLayout->addWidget(reasonCaption_);
    reasonLayout->addWidget(reasonText_);
    column->addWidget(reasonBox_);
    column->addSpacing(20);

    photoPrompt_ = kit::plainLabel(columnBox);
    photoPrompt_->setWordWrap(true);
    column->addWidget(photoPrompt_);
    column->addSpacing(10);
    photoArea_ = new PhotoArea(columnBox);
    column->addWidget(photoArea_);
    column->addSpacing(20);

    action_ = new AppButton({}, columnBox);
    action_->setObjectName(QStringLiteral("rejectedAction"));
    progress_ = new AppLoading(32, columnBox);
    progress_->setObjectName(QStringLiteral("rejectedProgress"));
    progress_->setMinimumHeight(52);
    column->addWidget(action_);
    column->addWidget(progress_);
    column->addStretch(1);
    column->addWidget(new BelvantorFooter(columnBox));

    connect(photoArea_, &QAbstractButton::clicked, this, [this] { pickImage(); });
    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    // The page itself holds the focus at first: no button is singled out before the user moves.
    setFocusPolicy(Qt::ClickFocus);
    account::focusWhenShown(this, this);
}

bool VerificationRejectedScreen::isFinalStep() const {
    const AuthProvider *auth = auth_;
    const SessionUser user = signedInUser(auth);
    return user.business && user.business->status == u"ocr_failed_twice";
}

QCoro::Task<> VerificationRejectedScreen::pickImage() {
    QPointer<VerificationRejectedScreen> self(this);
    const std::optional<QString> picked = co_await account::pickSignboardPhoto(photoArea_);
    if (self && picked)
        self->photo_ = picked; // a cancelled picker keeps the earlier photo
}

QCoro::Task<> VerificationRejectedScreen::submitNewImage() {
    // The chosen photo stays on the page for another try.
    AuthProvider *auth = auth_;
    return account::uploadSignboard(auth, photo_);
}

QCoro::Task<> VerificationRejectedScreen::requestManualVerification() {
    AuthProvider *auth = auth_;
    if (!auth)
        co_return;
    std::exception_ptr failure;
    QString message;
    try {
        message = co_await auth->requestManualVerification();
    } catch (...) {
        failure = std::current_exception();
    }
    // The router may have put the pending notice in this page's place: the toast is the window's.
    if (failure)
        showGlobalSnackBar(failureText(failure, ExceptionPrefix::everyWithAuth), true);
    else
        showGlobalSnackBar(message, false);
}

void VerificationRejectedScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    const AuthProvider *auth = auth_;
    const bool finalStep = isFinalStep();
    const bool loading = auth && auth->isLoading();

    kit::setTip(signOut_, appText(this, QStringLiteral("Ka Bax")));
    bar_->setParams({.title = appText(this, noticeTitle), .actions = {signOut_}, .showBack = false});
    static_cast<GradientBadge *>(badge_)->setLook(finalStep ? account::supportAgentIcon() : cancelIcon(),
                                                  !finalStep);
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::headlineSmall, 700),
                    finalStep ? appText(this, QStringLiteral("Tallaabada Ugu Dambaysa 🚀"))
                              : appText(this, QStringLiteral("Boorkaaga Waa La Diiday")));

    infoBox_->setVisible(finalStep);
    infoBox_->setStyleSheet(QStringLiteral("QFrame#infoBox { background: %1; border-radius: 14px; }")
                                .arg(kit::css(c.secondaryContainer)));
    infoIcon_->setStyleSheet(QStringLiteral("background: transparent;"));
    infoIcon_->setPixmap(
        kit::tinted(kitIcon(KitIcon::info), 22, c.onSecondaryContainer, devicePixelRatioF()));
    infoText_->setText(appText(this, QStringLiteral("Nidaamka otomaatiga ah ee Belvantor ayaa labo jeer ku "
                                                    "guuldareystay inuu xaqiijiyo boorkaaga.")));
    infoHint_->setText(appText(this, QStringLiteral("Ha welwelin! Dalbo in kooxdeena ay si gaar ah u eegaan "
                                                    "sawirkaaga danbe oo si degdeg laguugu furo akoonkaaga "
                                                    "ganacsi.")));
    kit::styleLabel(infoText_, c.onSecondaryContainer, kit::font(TextStyle::bodyMedium, 600));
    kit::styleLabel(infoHint_, c.onSecondaryContainer, kit::font(TextStyle::bodyMedium));

    reasonBox_->setVisible(!finalStep);
    reasonBox_->setStyleSheet(
        QStringLiteral("QFrame#reasonBox { background: %1; border: 1px solid %2; border-left: 4px solid %2;"
                       " border-radius: 12px; }")
            .arg(kit::css(c.errorContainer, 0.5), kit::css(c.error)));
    kit::styleLabel(reasonCaption_, c.error, kit::font(TextStyle::titleSmall, 700),
                    appText(this, QStringLiteral("Sababta Diidmada:")));
    kit::styleLabel(reasonText_, c.onSurface, kit::font(TextStyle::bodyMedium),
                    reason_.isEmpty() ? appText(this, QStringLiteral("Macluumaad kugu filan lama helin. "
                                                                     "Fadlan hubi in boorkaagu cadyahay."))
                                      : appText(this, reason_));

    photoPrompt_->setVisible(!finalStep);
    kit::styleLabel(photoPrompt_, c.onSurface, kit::font(TextStyle::titleSmall, 600),
                    appText(this, QStringLiteral("Fadlan soo geli sawir cusub oo boorka ah:")));
    photoArea_->setVisible(!finalStep);
    photoArea_->setText(appText(this, QStringLiteral("Riix si aad usoo geliso")));
    photoArea_->setAccessibleName(photoPrompt_->text());

    progress_->setVisible(loading);
    action_->setVisible(!loading);
    if (finalStep) {
        action_->setParams({.label = appText(this, QStringLiteral("Dalbo Ansaxin")),
                            .onPressed = [this] { requestManualVerification(); },
                            .loading = false});
        action_->setIcon(
            QIcon(kit::tinted(account::supportAgentIcon(), 20, c.onPrimary, devicePixelRatioF())));
    } else {
        action_->setParams({.label = appText(this, QStringLiteral("Gudbi Sawirka Cusub")),
                            .onPressed = [this] { submitNewImage(); },
                            .loading = false});
        action_->setIcon(QIcon());
    }
}

// ---- VerificationPendingScreen ----

VerificationPendingScreen::VerificationPendingScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("verificationPendingScreen"));
    kit::markAsPage(this);
    auto *layout = kit::column(this, 0);
    signOut_ = account::signOutButton(this);
    bar_ = new PageAppBar({.title = {}, .actions = {signOut_}, .showBack = false}, this);
    layout->addWidget(bar_);
    check_ = new AppButton({});
    check_->setObjectName(QStringLiteral("checkAgainButton"));
    body_ = new AppStatusBody({}, this);
    layout->addWidget(body_, 1);
    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    setFocusPolicy(Qt::ClickFocus);
    account::focusWhenShown(this, this);
}

void VerificationPendingScreen::refresh() {
    const AuthProvider *auth = auth_;
    kit::setTip(signOut_, appText(this, QStringLiteral("Ka Bax")));
    bar_->setParams({.title = appText(this, noticeTitle), .actions = {signOut_}, .showBack = false});
    // The button sits in the page's body: it goes before the page does.
    check_->setParams({.label = appText(this, QStringLiteral("Hubi Mar Kale")),
                       .onPressed =
                           [this] {
                               if (auth_)
                                   auth_->checkAuthStatus();
                           },
                       .loading = auth && auth->isLoading()});
    body_->setParams(
        {.title = appText(this, QStringLiteral("Boorkaaga Waa La Hubinayaa")),
         .message =
             appText(this, QStringLiteral("Sawirka boorka xaruntaada (Signboard) ee aad soo gudbisay hadda "
                                          "waxaa dib u eegis ku samaynaya maamulka Belvantor. Fadlan samir, "
                                          "waan ku soo wargelin doonnaa marka la xaqiijiyo.")),
         .icon = account::hourglassIcon(),
         .actions = {check_},
         .showFooter = true});
}
