/*
 * Shows a page that asks for a signboard photo and uploads it through AuthProvider. The
 * constructor builds the bar with the sign-out button, a badge, two texts and the signboard block;
 * refresh() then rewrites the parts that depend on language, theme and the loading state. The
 * photo stays in the block's area, from which chosenPhoto() takes it.
 */
#include "pages/account/re_verification_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "pages/account/account_form.h"
#include "pages/account/signboard_photo.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon reVerificationCameraIcon() {
    // The camera's outline is one path cut across two literals: the first ends inside the d
    // attribute and the second goes on with the last corner, so nothing may be put between them.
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
    QLabel *title = kit::wrappedLabel(columnBox, "reVerificationTitle", Qt::AlignCenter);
    // Takes a pointer to the colour's member instead of a colour, so that the label can use the
    // value of whichever scheme is in force.
    kit::textFollowsTheme(title, QStringLiteral("Nidaamka Cusub ee Quorvane"), &ColorScheme::primary,
                          kit::font(TextStyle::headlineSmall, 700));
    column->addWidget(title);
    column->addSpacing(12);
    QLabel *text = kit::wrappedLabel(columnBox, "reVerificationText", Qt::AlignCenter);
    kit::textFollowsTheme(
        text,
        QStringLiteral("Si kor loogu qaado tayada iyo aaminaadda macaamiisha, waxaan u "
                       "baahanahay inaad soo geliso sawirka boorka xaruntaada (Signboard)."),
        &ColorScheme::onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    column->addWidget(text);
    column->addSpacing(32);
    block_ = account::addSignboardBlock(columnBox, column, {8, 40}, "reVerificationSubmit",
                                        "reVerificationProgress");

    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    // ClickFocus lets the page itself hold the focus without becoming a Tab stop, so that none of
    // its buttons has to start out focused.
    setFocusPolicy(Qt::ClickFocus);
    account::focusWhenShown(this, this);
}

void ReVerificationScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    const AuthProvider *auth = auth_;
    const bool loading = auth && auth->isLoading();
    // The parameters are given as a complete set, sign-out button included; a field left out would
    // fall back to its default.
    bar_->setParams({.title = appText(this, QStringLiteral("Xaqiijinta Boorka")),
                     .actions = {signOut_},
                     .showBack = false,
                     .centerTitle = true});
    kit::styleLabel(block_.heading, c.onSurface, kit::font(TextStyle::titleMedium, 700),
                    appText(this, QStringLiteral("Sawirka Boorka (Signboard)")));
    // Read from the heading just styled, so this has to stay after it to follow the current
    // language.
    block_.area->setAccessibleName(block_.heading->text());
    block_.progress->setVisible(loading);
    block_.button->setVisible(!loading);
    // The action looks up provider and photo when pressed, so a photo chosen after this refresh is
    // the one sent.
    block_.button->setParams({.label = appText(this, QStringLiteral("Gudbi Sawirka")),
                              // The chosen photo stays on the page for another try.
                              .onPressed = [this] { account::uploadSignboard(auth_.get(), chosenPhoto()); },
                              .loading = false});
}
