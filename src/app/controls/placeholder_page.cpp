/*
 * Stacks an app bar above blank space and sets the bar's title again, through appText, on each
 * show and each theme change.
 */
#include "controls/placeholder_page.h"

#include "core/kit/settings_app_bar.h"
#include "core/localization.h"
#include "providers/theme_provider.h"

#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(QString title, QWidget *parent) : QWidget(parent), title_(std::move(title)) {
    setObjectName(QStringLiteral("placeholderPage"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = new SettingsAppBar({.title = title_, .actions = {}, .showBack = true}, this);
    layout->addWidget(bar_);
    layout->addStretch(1);
}

void PlaceholderPage::showEvent(QShowEvent *event) {
    // The lookup waits for the first show, and the null check keeps later shows from connecting
    // refresh a second time.
    if (!theme_) {
        theme_ = ThemeProvider::of(this);
        if (theme_)
            connect(theme_, &ThemeProvider::changed, this, &PlaceholderPage::refresh);
    }
    refresh();
    QWidget::showEvent(event);
}

void PlaceholderPage::refresh() {
    bar_->setParams({.title = appText(this, title_), .actions = {}, .showBack = true});
}
