#include "pages/account/re_verification_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "pages/account/account_form.h"
#include "pages/account/signboard_photo.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_loading.h"
#include "ui/kit/belvantor_footer.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon reVerificationCameraIcon() {
    return outlineIcon(R"(<path d="M4 8a2 2 0 0 1 2-2h2l1.5-2h5L16 6h2a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H6)"
                       R"(a2 2 0 0 1-2-2z"/><circle cx="12" cy="13" r="3.5"/>)");
}

} // namespace

ReVerificationScreen::ReVerificationScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reVerificationScreen"));
    kit::markAsPage(this);
    auto *layout = kit::column(this, 0);
    signOut_ = account::signOutButton(this);
    bar_ = new PageAppBar({.title = {}, .actions = {signOut_}, .showBack = false, .centerTitle = true}, this);
    layout->addWidget(bar_);

    const auto [columnBox, column] = account::addScrollColumn(
        this, layout, QStringLiteral("reVerificationScroll"), QMargins(24, 24, 24, 24));

    auto *badge = new account::GradientBadge(columnBox, 100);
    badge->setLook(reVerificationCameraIcon(), false);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    title_ = kit::wrappedLabel(columnBox, "reVerificationTitle", Qt::AlignCenter);
    column->addWidget(title_);
    column->addSpacing(12);
    text_ = kit::wrappedLabel(columnBox, "reVerificationText", Qt::AlignCenter);
    column->addWidget(text_);
    column->addSpacing(32);
    heading_ = kit::plainLabel(columnBox);
    heading_->setWordWrap(true);
    column->addWidget(heading_);
    column->addSpacing(8);
    photoArea_ = new account::PhotoArea(columnBox);
    column->addWidget(photoArea_);
    column->addSpacing(40);
    submit_ = new AppButton({}, columnBox);
    submit_->setObjectName(QStringLiteral("reVerificationSubmit"));
    progress_ = new AppLoading(32, columnBox);
    progress_->setObjectName(QStringLiteral("reVerificationProgress"));
    progress_->setMinimumHeight(52);
    column->addWidget(submit_);
    column->addWidget(progress_);
    column->addStretch(1);
    column->addWidget(new BelvantorFooter(columnBox));

    connect(photoArea_, &QAbstractButton::clicked, this, [this] { pickImage(); });
    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    setFocusPolicy(Qt::ClickFocus);
    account::focusWhenShown(this, this);
}

QCoro::Task<> ReVerificationScreen::pickImage() {
    QPointer<ReVerificationScreen> self(this);
    const std::optional<QString> picked = co_await account::pickSignboardPhoto(photoArea_);
    if (self && picked)
        self->photo_ = picked; // a cancelled picker keeps the earlier photo
}

QCoro::Task<> ReVerificationScreen::submit() {
    // The chosen photo stays on the page for another try.
    AuthProvider *auth = auth_;
    return account::uploadSignboard(auth, photo_);
}

void ReVerificationScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    const AuthProvider *auth = auth_;
    const bool loading = auth && auth->isLoading();
    kit::setTip(signOut_, appText(this, QStringLiteral("Ka Bax")));
    bar_->setParams({.title = appText(this, QStringLiteral("Xaqiijinta Boorka")),
                     .actions = {signOut_},
                     .showBack = false,
                     .centerTitle = true});
    kit::styleLabel(title_, c.primary, kit::font(TextStyle::headlineSmall, 700),
                    appText(this, QStringLiteral("Nidaamka Cusub ee Quorvane")));
    kit::styleLabel(
        text_, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge),
        appText(this, QStringLiteral("Si kor loogu qaado tayada iyo aaminaadda macaamiisha, waxaan u "
                                     "baahanahay inaad soo geliso sawirka boorka xaruntaada "
                                     "(Signboard).")));
    kit::styleLabel(heading_, c.onSurface, kit::font(TextStyle::titleMedium, 700),
                    appText(this, QStringLiteral("Sawirka Boorka (Signboard)")));
    photoArea_->setText(appText(this, QStringLiteral("Riix si aad usoo geliso")));
    photoArea_->setAccessibleName(heading_->text());
    progress_->setVisible(loading);
    submit_->setVisible(!loading);
    submit_->setParams({.label = appText(this, QStringLiteral("Gudbi Sawirka")),
                        .onPressed = [this] { submit(); },
                        .loading = false});
}
