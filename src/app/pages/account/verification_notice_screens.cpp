/*
 * Builds the two notices an owner sees while a signboard photo is not accepted: one for a refused
 * photo, one for a photo under review. Each constructor creates the widgets once, then binds the
 * theme and watches the session holder; both bindings lead to refresh(), which sets texts, colours
 * and visibility again from the holder's present state. User actions go to the holder, and its
 * changes come back through the same refresh(). So the widgets must exist before the bindings are
 * made, and refresh() must not count on the holder being set.
 */
#include "pages/account/verification_notice_screens.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "pages/account/account_form.h"
#include "pages/account/signboard_photo.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/async/app_status_body.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using account::GradientBadge;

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

    badge_ = new GradientBadge(columnBox);
    column->addWidget(badge_, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    title_ = kit::wrappedLabel(columnBox, "rejectedTitle", Qt::AlignCenter);
    column->addWidget(title_);
    column->addSpacing(20);

    // Both boxes, this one and the reason box below, are built whatever the mode is. refresh()
    // shows one and hides the other, so a change of status needs no new page.
    infoBox_ = kit::named(new QFrame(columnBox), "infoBox");
    auto *infoLayout = kit::row(infoBox_, 12, {16, 14, 16, 14});
    QLabel *infoIcon = kit::plainLabel(infoBox_);
    infoIcon->setFixedSize(22, 22);
    infoIcon->setStyleSheet(QStringLiteral("background: transparent;"));
    kit::pixmapFollowsTheme(infoIcon, kitIcon(KitIcon::info), 22, &ColorScheme::onSecondaryContainer);
    infoLayout->addWidget(infoIcon, 0, Qt::AlignTop);
    auto *infoTexts = new QVBoxLayout;
    infoTexts->setSpacing(8);
    QLabel *infoText = kit::wrappedLabel(infoBox_, "infoText");
    kit::textFollowsTheme(
        infoText,
        QStringLiteral("Nidaamka otomaatiga ah ee Belvantor ayaa labo jeer ku guuldareystay "
                       "inuu xaqiijiyo boorkaaga."),
        &ColorScheme::onSecondaryContainer, kit::font(TextStyle::bodyMedium, 600));
    QLabel *infoHint = kit::wrappedLabel(infoBox_, "infoHint");
    kit::textFollowsTheme(infoHint,
                          QStringLiteral("Ha welwelin! Dalbo in kooxdeena ay si gaar ah u eegaan sawirkaaga "
                                         "danbe oo si degdeg laguugu furo akoonkaaga ganacsi."),
                          &ColorScheme::onSecondaryContainer, kit::font(TextStyle::bodyMedium));
    infoTexts->addWidget(infoText);
    infoTexts->addWidget(infoHint);
    infoLayout->addLayout(infoTexts, 1);
    column->addWidget(infoBox_);

    reasonBox_ = kit::named(new QFrame(columnBox), "reasonBox");
    auto *reasonLayout = kit::column(reasonBox_, 6, {16, 14, 16, 14});
    QLabel *reasonCaption = kit::plainLabel(reasonBox_);
    kit::textFollowsTheme(reasonCaption, QStringLiteral("Sababta Diidmada:"), &ColorScheme::error,
                          kit::font(TextStyle::titleSmall, 700));
    reasonText_ = kit::wrappedLabel(reasonBox_, "rejectionReason");
    reasonLayout->addWidget(reasonCaption);
    reasonLayout->addWidget(reasonText_);
    column->addWidget(reasonBox_);
    column->addSpacing(20);

    // The heading, photo area, progress and button come back as one struct. Both modes use its
    // button, while the heading and the photo area belong to the rejected mode alone.
    block_ = account::addSignboardBlock(columnBox, column, {10, 20}, "rejectedAction", "rejectedProgress");

    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    // The page itself holds the focus at first: no button is singled out before the user moves.
    setFocusPolicy(Qt::ClickFocus);
    account::focusWhenShown(this, this);
}

// Worked out from the signed-in user on each call rather than stored, so the mode follows the
// account as soon as the holder changes. A user without a business is not in the final step: the
// page then takes the rejected look.
bool VerificationRejectedScreen::isFinalStep() const {
    const AuthProvider *auth = auth_;
    const SessionUser user = signedInUser(auth);
    return user.business && user.business->status == u"ocr_failed_twice";
}

QCoro::Task<> VerificationRejectedScreen::requestManualVerification() {
    AuthProvider *auth = auth_;
    if (!auth)
        co_return;
    // The failure is kept and told after the try block, so that both outcomes meet in one place.
    // From the await on, only locals are used: the page, and with it auth_, may be gone when the
    // reply comes.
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

    bar_->setParams({.title = appText(this, noticeTitle), .actions = {signOut_}, .showBack = false});
    badge_->setLook(finalStep ? account::supportAgentIcon() : cancelIcon(), !finalStep);
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::headlineSmall, 700),
                    finalStep ? appText(this, QStringLiteral("Tallaabada Ugu Dambaysa 🚀"))
                              : appText(this, QStringLiteral("Boorkaaga Waa La Diiday")));

    // QLabel derives from QFrame, so a selector without the object name would also draw this
    // background behind the labels in the box. The name must stay equal to the one given in the
    // constructor.
    infoBox_->setVisible(finalStep);
    infoBox_->setStyleSheet(QStringLiteral("QFrame#infoBox { background: %1; border-radius: 14px; }")
                                .arg(kit::css(c.secondaryContainer)));

    // Half-opaque fill with a frame in the error colour. %2 stands twice in the text and one
    // argument fills both; border-left comes after border so that its 4 px win over the 1 px on
    // that side.
    reasonBox_->setVisible(!finalStep);
    reasonBox_->setStyleSheet(
        QStringLiteral("QFrame#reasonBox { background: %1; border: 1px solid %2; border-left: 4px solid %2;"
                       " border-radius: 12px; }")
            .arg(kit::css(c.errorContainer, 0.5), kit::css(c.error)));
    kit::styleLabel(reasonText_, c.onSurface, kit::font(TextStyle::bodyMedium),
                    reason_.isEmpty() ? appText(this, QStringLiteral("Macluumaad kugu filan lama helin. "
                                                                     "Fadlan hubi in boorkaagu cadyahay."))
                                      : appText(this, reason_));

    block_.heading->setVisible(!finalStep);
    kit::styleLabel(block_.heading, c.onSurface, kit::font(TextStyle::titleSmall, 600),
                    appText(this, QStringLiteral("Fadlan soo geli sawir cusub oo boorka ah:")));
    block_.area->setVisible(!finalStep);
    // Reads the heading's text, so it has to follow the styleLabel call that sets it.
    block_.area->setAccessibleName(block_.heading->text());

    // Progress and button take turns: exactly one of them is visible. That is why both sets of
    // button parameters below keep loading false.
    block_.progress->setVisible(loading);
    block_.button->setVisible(!loading);
    if (finalStep) {
        // The returned task is dropped: a QCoro task starts at once and runs on without its
        // handle, and the method catches the request's failure itself.
        block_.button->setParams({.label = appText(this, QStringLiteral("Dalbo Ansaxin")),
                                  .onPressed = [this] { requestManualVerification(); },
                                  .loading = false});
        block_.button->setIcon(
            QIcon(kit::tinted(account::supportAgentIcon(), 20, c.onPrimary, devicePixelRatioF())));
    } else {
        // The photo and the holder are read when the button is pressed, not when refresh() runs,
        // so a photo chosen after the last refresh is the one sent.
        block_.button->setParams(
            {.label = appText(this, QStringLiteral("Gudbi Sawirka Cusub")),
             // The chosen photo stays on the page for another try.
             .onPressed = [this] { account::uploadSignboard(auth_.get(), chosenPhoto()); },
             .loading = false});
        // The same button may still carry the final step's icon from an earlier refresh; the empty
        // icon takes it off.
        block_.button->setIcon(QIcon());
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
    // Made without a parent; it gets its place in the page when refresh() hands it to the body as
    // an action.
    check_ = kit::named(new AppButton({}), "checkAgainButton");
    body_ = new AppStatusBody({}, this);
    layout->addWidget(body_, 1);
    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    // ClickFocus lets the page take the focus by mouse or by code but leaves it out of the Tab
    // order, so Tab goes from the page to its buttons.
    setFocusPolicy(Qt::ClickFocus);
    account::focusWhenShown(this, this);
}

void VerificationPendingScreen::refresh() {
    const AuthProvider *auth = auth_;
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
