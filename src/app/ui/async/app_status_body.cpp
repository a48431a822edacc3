/*
 * Builds a centred, scrollable column once in the constructor and afterwards only changes what it
 * shows. setParams() stores the new content, exchanges the action widgets and calls refresh(),
 * which writes what depends on the params or the theme. A change of theme calls refresh() alone,
 * so the actions are left in place.
 */
#include "ui/async/app_status_body.h"
#include "ui/kit/icon_badge.h"

#include "ui/frames/belvantor_footer.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

AppStatusBody::AppStatusBody(Params params, QWidget *parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("appStatusBody"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea#appStatusBody { background: transparent; }"));
    viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("statusContent"));
    content->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    // Equal stretches above and below share the spare height, which centres the row; when the
    // content is taller than the view they shrink to nothing and the area scrolls.
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);

    column_ = new QWidget(content);
    column_->setObjectName(QStringLiteral("statusColumn"));
    column_->setMaximumWidth(maxContentWidth);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The column has the only stretch factor, so it takes the width first, up to its maximum. What
    // is left goes to the two sides: a view 800 wide gives 560 to the column and 120 to each side.
    row->addStretch(0);
    row->addWidget(column_, 1);
    row->addStretch(0);

    auto *layout = new QVBoxLayout(column_);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    auto *badge = new kit::IconBadge(2 * badgeRadius, iconSize, kit::IconBadge::round, column_);
    badge->setObjectName(QStringLiteral("statusBadge"));
    badge_ = badge;
    layout->addWidget(badge, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    title_ = kit::plainLabel(column_);
    title_->setObjectName(QStringLiteral("statusTitle"));
    title_->setWordWrap(true);
    layout->addWidget(title_);
    layout->addSpacing(16);
    message_ = kit::plainLabel(column_);
    message_->setObjectName(QStringLiteral("statusMessage"));
    message_->setWordWrap(true);
    layout->addWidget(message_);
    layout->addSpacing(24);
    actionsLayout_ = new QVBoxLayout;
    actionsLayout_->setSpacing(12);
    layout->addLayout(actionsLayout_);
    footer_ = new BelvantorFooter(column_);
    layout->addWidget(footer_);
    setWidget(content);
    // Must follow setWidget(), which turns the background fill of its widget on again.
    content->setAutoFillBackground(false); // the page shows through
    kit::styleScrollBars(this);

    // Bound only here because refresh() uses the badge, both labels and the footer without a null
    // check.
    kit::bindTheme(this, [this] { refresh(); });
    setParams(std::move(params));
}

void AppStatusBody::setParams(Params params) {
    params_ = std::move(params);
    kit::replaceWidgets(actionsLayout_, 0, actions_, params_.actions);
    refresh();
}

void AppStatusBody::refresh() {
    const ColorScheme &c = kit::colors(this);
    // badge_ is kept as a plain QWidget; the cast holds because the constructor stores nothing but
    // an IconBadge in it.
    static_cast<kit::IconBadge *>(badge_)->setIcon(params_.icon);
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::headlineSmall, 700));
    kit::setLabelText(title_, params_.title, 1.0, Qt::AlignHCenter);
    kit::styleLabel(message_, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    kit::setLabelText(message_, params_.message, 1.5, Qt::AlignHCenter);
    message_->setAccessibleName(params_.message);
    footer_->setVisible(params_.showFooter);
    badge_->update();
}
