/*
 * Puts a checkable head button over a body widget and keeps the two in step through expanded_. A
 * click on the head and a call from outside both go through setExpanded(), which updates the
 * button, the body and the arrow before it sends expandedChanged. The title and arrow are labels
 * laid over the button; they let mouse events through so that clicks reach it.
 */
#include "ui/kit/collapsible_tile.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

CollapsibleTile::CollapsibleTile(QString title, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    head_ = new QToolButton(this);
    head_->setObjectName(QStringLiteral("collapsibleHead"));
    head_->setAutoRaise(true);
    head_->setCheckable(true);
    head_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(head_);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    headColumn_ = new QVBoxLayout;
    headColumn_->setSpacing(0);
    title_ = new QLabel(std::move(title), head_);
    title_->setWordWrap(true);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    headColumn_->addWidget(title_);
    row->addLayout(headColumn_, 1);
    arrow_ = new QLabel(head_);
    arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow_, 0, Qt::AlignVCenter);
    layout->addWidget(head_);
    body_ = new QWidget(this);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(16, 0, 8, 8);
    bodyLayout_->setSpacing(4);
    // Hidden explicitly, so that showing the tile does not show the body with it.
    body_->setVisible(false);
    layout->addWidget(body_);
    // The button has already flipped its own check mark by now, so the new state is taken from
    // expanded_. setChecked() does not emit clicked, so this cannot loop.
    connect(head_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
    kit::bindTheme(this, [this] { restyle(); });
}

void CollapsibleTile::setTitle(const QString &title) { title_->setText(title); }

void CollapsibleTile::setSubtitle(QWidget *subtitle) {
    subtitle->setParent(head_);
    subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    headColumn_->addWidget(subtitle);
    // A tool button sizes itself by its own text and icon, not by a layout placed in it, so the
    // height the rows need is set by hand.
    head_->setMinimumHeight(head_->layout()->sizeHint().height());
}

void CollapsibleTile::addBodyWidget(QWidget *widget) { bodyLayout_->addWidget(widget); }

void CollapsibleTile::setExpanded(bool expanded) {
    // Asking for the present state sends no signal.
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    head_->setChecked(expanded);
    body_->setVisible(expanded);
    // The arrow is drawn from expanded_, so the flag has to be set before this.
    restyle();
    emit expandedChanged(expanded);
}

void CollapsibleTile::restyle() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleSmall, 700));
    // The arrow starts from a fresh pixmap on each call, so turns never add up.
    QPixmap arrow = kit::tinted(kitIcon(KitIcon::expandMore), 22, c.onSurfaceVariant, devicePixelRatioF());
    if (expanded_)
        arrow = arrow.transformed(QTransform().rotate(180));
    arrow_->setPixmap(arrow);
    head_->setMinimumHeight(head_->layout()->sizeHint().height());
}
