/*
 * Shows a title bar with a back button above a column of link buttons. The source texts stay in
 * title_ and linkTitles_, and refresh turns them into displayed text through appText. It runs
 * after each added link or action, on every show and whenever the theme provider reports a change,
 * so it has to start from the source texts each time.
 */
#include "ui/navigation/placeholder_page.h"

#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/settings/theme_provider.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/frames/page_app_bar.h"

#include <QToolButton>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(QString title, QWidget *parent) : QWidget(parent), title_(std::move(title)) {
    setObjectName(QStringLiteral("placeholderPage"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = new PageAppBar({.title = title_, .actions = {}, .showBack = true}, this);
    layout->addWidget(bar_);
    linksLayout_ = new QVBoxLayout;
    linksLayout_->setContentsMargins(16, 16, 16, 16);
    linksLayout_->setSpacing(12);
    layout->addLayout(linksLayout_);
    layout->addStretch(1);
}

void PlaceholderPage::addLink(const QString &title, std::function<void()> open) {
    auto *button = new AppButton({.label = title, .onPressed = std::move(open)}, this);
    // The size is read before the append below, so the first button is placeholderLink0.
    button->setObjectName(QStringLiteral("placeholderLink%1").arg(linkButtons_.size()));
    linksLayout_->addWidget(button);
    // Both lists grow together, because refresh pairs title and button by index.
    linkTitles_.append(title);
    linkButtons_.append(button);
    refresh();
}

void PlaceholderPage::showEvent(QShowEvent *event) {
    // Looked up here rather than in the constructor, as the catalogue creates the page without a
    // parent. Once found it is kept, so repeated shows do not connect again; if none is found, the
    // next show tries again.
    if (!theme_) {
        theme_ = ThemeProvider::of(this);
        if (theme_)
            connect(theme_, &ThemeProvider::changed, this, &PlaceholderPage::refresh);
    }
    refresh();
    QWidget::showEvent(event);
}

void PlaceholderPage::addSignOut() {
    auto *signOut = new QToolButton;
    signOut->setObjectName(QStringLiteral("signOutButton"));
    signOut->setIcon(outlineIcon(
        QByteArrayLiteral(R"(<path d="M9 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h4M16 17l5-5-5-5M21 12H9"/>)")));
    signOut->setAutoRaise(true);
    // The session ends on the service too, not only on this machine.
    connect(signOut, &QToolButton::clicked, this, [this] {
        // Looked up at the click; with no registry around the page, the click does nothing.
        if (Registry *registry = Registry::of(this))
            registry->read<AuthProvider>()->logout();
    });
    actions_.append(signOut);
    refresh();
}

void PlaceholderPage::refresh() {
    for (QWidget *action : std::as_const(actions_))
        action->setToolTip(appText(this, QStringLiteral("Ka Bax")));
    bar_->setParams({.title = appText(this, title_), .actions = actions_, .showBack = true});
    for (qsizetype i = 0; i < linkButtons_.size(); ++i) {
        // Starts from the button's current params so that onPressed is carried over and only the
        // label changes.
        AppButton::Params params = linkButtons_.at(i)->params();
        params.label = appText(this, linkTitles_.at(i));
        linkButtons_.at(i)->setParams(params);
    }
}
