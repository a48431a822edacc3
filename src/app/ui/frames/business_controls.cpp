/*
 * Draws and lays out the building blocks of business lists: a bordered panel around a child, a
 * toned pill, an empty or failed state with an optional button, and a card for a total. The last
 * three keep their parameters in params_; setParams replaces the whole set and then repaints or
 * refills the widget from it. Theme changes go through kit::bindTheme to the same repaint or
 * refill, and colours are looked up afresh there, so no scheme colour is stored. Constructors
 * create the child widgets before binding the theme and calling setParams, because the refill
 * dereferences them.
 */
#include "ui/frames/business_controls.h"
#include "ui/kit/icon_badge.h"

#include "ui/kit/app_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---- CollectionPanel ----

CollectionPanel::CollectionPanel(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("collectionPanel"));
    auto *layout = new QVBoxLayout(this);
    const int inset = 1 + padding; // the border, then the padding
    // The layout keeps the child clear of the outer margin, the border and the padding: 16 + 17 =
    // 33 at the sides, 8 + 17 = 25 above and 12 + 17 = 29 below.
    layout->setContentsMargins(margin.left() + inset, margin.top() + inset, margin.right() + inset,
                               margin.bottom() + inset);
    layout->setSpacing(0);
    kit::bindTheme(this, [this] { update(); });
    // Comes after the layout is created, since setChild adds to layout().
    setChild(params.child);
}

void CollectionPanel::setChild(QWidget *child) {
    // Passing the current child again must stop here, or the code below would delete the very
    // widget it is about to show.
    if (child_ == child)
        return;
    // child_ is a QPointer, so it reads as null if the old child was already destroyed elsewhere,
    // and there is then nothing to detach.
    if (child_) {
        layout()->removeWidget(child_);
        child_->hide();
        child_->setParent(nullptr);
        // The old child leaves the panel at once but is deleted from the event loop, so a signal
        // handler of that child may replace it and still return into a live object.
        child_->deleteLater();
    }
    child_ = child;
    if (child) {
        layout()->addWidget(child);
        // A widget added to a parent that is already visible stays hidden until it is shown. A
        // null child leaves the panel empty.
        child->show();
    }
}

// Takes off only the outer margin, not the border or padding: a 200 by 100 widget gives a box of
// 168 by 80 at (16, 8).
QRect CollectionPanel::boxRect() const { return rect().marginsRemoved(margin); }

void CollectionPanel::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.outlineVariant, 1));
    painter.setBrush(c.surface);
    // The one-pixel pen is centred on its path, so moving the path in by half a pixel puts the
    // whole stroke inside the box and on full pixels.
    painter.drawRoundedRect(QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// ---- BusinessBadge ----

ToneColors businessToneColors(BusinessTone tone, const ColorScheme &c) {
    switch (tone) {
    case BusinessTone::primary:
        return {c.primaryContainer, c.onPrimaryContainer};
    case BusinessTone::warning:
        return {c.errorContainer, c.onErrorContainer};
    case BusinessTone::success:
        return {c.tertiaryContainer, c.onTertiaryContainer};
    // This tone and the next two do not come from the scheme; they are fixed pairs, the first for
    // dark themes and the second for light ones.
    case BusinessTone::caution:
        return c.dark ? ToneColors{QColor(0x3E, 0x2A, 0x10), QColor(0xFF, 0xCC, 0x80)}
                      : ToneColors{QColor(0xFF, 0xF3, 0xE0), QColor(0xA8, 0x43, 0x00)};
    case BusinessTone::positive:
        return c.dark ? ToneColors{QColor(0x1E, 0x3A, 0x23), QColor(0xA5, 0xD6, 0xA7)}
                      : ToneColors{QColor(0xE8, 0xF5, 0xE9), QColor(0x1B, 0x5E, 0x20)};
    case BusinessTone::gold:
        return c.dark ? ToneColors{QColor(0x3D, 0x30, 0x00), QColor(0xFF, 0xD5, 0x4F)}
                      : ToneColors{QColor(0xFF, 0xF8, 0xE1), QColor(0x7A, 0x5A, 0x00)};
    // Neutral shares the return after the switch, which also catches a value outside the
    // enumeration.
    case BusinessTone::neutral:
        break;
    }
    return {c.surfaceContainerHigh, c.onSurfaceVariant};
}

BusinessBadge::BusinessBadge(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("businessBadge"));
    setFont(kit::font(TextStyle::labelMedium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    kit::bindTheme(this, [this] { update(); });
    setParams(std::move(params));
}

void BusinessBadge::setParams(Params params) {
    params_ = std::move(params);
    setAccessibleName(params_.label);
    // The size policy is fixed and the size hint depends on label and icon, so the layout must ask
    // for it again. The separate update() covers a change that leaves the size alone, such as
    // another tone.
    updateGeometry();
    update();
}

int BusinessBadge::lineHeight() const {
    // Rounded up so that the line is never cut: a font of 12 pixels would give 16.8, hence 17.
    return static_cast<int>(std::ceil(kit::pixelSize(TextStyle::labelMedium) * 1.4));
}

QRect BusinessBadge::iconRect() const {
    if (params_.icon.isNull())
        return {};
    return {paddingX, (height() - iconSize) / 2, iconSize, iconSize};
}

QRect BusinessBadge::labelRect() const {
    // The label starts at 10 without an icon and at 10 + 15 + 5 = 30 with one.
    const int left = paddingX + (params_.icon.isNull() ? 0 : iconSize + iconGap);
    const int width = QFontMetrics(font()).horizontalAdvance(params_.label);
    return {left, (height() - lineHeight()) / 2, width, lineHeight()};
}

ToneColors BusinessBadge::toneColors() const { return businessToneColors(params_.tone, kit::colors(this)); }

// Must add up the same parts as iconRect and labelRect, or the text would be cut. With an icon and
// a label 40 wide the width is 20 + 20 + 40 = 80; the height follows the taller of the text line
// and the icon.
QSize BusinessBadge::sizeHint() const {
    const int icon = params_.icon.isNull() ? 0 : iconSize + iconGap;
    const int text = QFontMetrics(font()).horizontalAdvance(params_.label);
    return {2 * paddingX + icon + text,
            2 * paddingY + std::max(lineHeight(), params_.icon.isNull() ? 0 : iconSize)};
}

void BusinessBadge::paintEvent(QPaintEvent *) {
    const ToneColors tone = toneColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tone.background);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    // The icon is recoloured to the tone's text colour and rendered for the screen's pixel ratio,
    // which keeps it sharp on scaled displays.
    if (!params_.icon.isNull())
        painter.drawPixmap(iconRect().topLeft(),
                           kit::tinted(params_.icon, iconSize, tone.foreground, devicePixelRatioF()));
    painter.setPen(tone.foreground);
    painter.setFont(font());
    painter.drawText(labelRect(), Qt::AlignLeft | Qt::AlignVCenter, params_.label);
}

// ---- BusinessEmptyState ----

namespace {

QWidget *spacer(int height, QWidget *parent) {
    auto *gap = new QWidget(parent);
    gap->setFixedHeight(height);
    return gap;
}
} // namespace

BusinessEmptyState::BusinessEmptyState(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("businessEmptyState"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    // Together with the equal stretch at the end, this keeps the group vertically centred in
    // whatever height the widget gets.
    layout->addStretch(1);
    circle_ = new kit::IconBadge(circleSize, iconSize, kit::IconBadge::round, this);
    circle_->setObjectName(QStringLiteral("emptyStateIcon"));
    layout->addWidget(circle_, 0, Qt::AlignHCenter);
    layout->addWidget(spacer(16, this));
    title_ = kit::plainLabel(this);
    title_->setObjectName(QStringLiteral("emptyStateTitle"));
    title_->setWordWrap(true);
    layout->addWidget(title_);
    // The gap is a widget of its own so that refresh() can hide it with the message; a hidden
    // widget takes no room in the layout.
    messageGap_ = spacer(8, this);
    layout->addWidget(messageGap_);
    message_ = kit::plainLabel(this);
    message_->setObjectName(QStringLiteral("emptyStateMessage"));
    message_->setWordWrap(true);
    layout->addWidget(message_);
    actionGap_ = spacer(16, this);
    layout->addWidget(actionGap_);
    action_ = kit::outlinedButton(QString(), kitIcon(KitIcon::refresh), this);
    action_->setObjectName(QStringLiteral("emptyStateAction"));
    layout->addWidget(action_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(action_, &QPushButton::clicked, this, [this] {
        if (params_.onAction) {
            // Runs a copy, because the action may call setParams, which would replace the stored
            // function while it is still running.
            const auto action = params_.onAction;
            action();
        }
    });
    kit::bindTheme(this, [this] { refresh(); });
    setParams(std::move(params));
}

void BusinessEmptyState::setParams(Params params) {
    params_ = std::move(params);
    refresh();
}

void BusinessEmptyState::refresh() {
    const ColorScheme &c = kit::colors(this);
    // The cast holds because the constructor is the only place that sets circle_, and it creates
    // an IconBadge.
    static_cast<kit::IconBadge *>(circle_)->setIcon(params_.icon);
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleMedium, 700));
    kit::setLabelText(title_, params_.title, 1.0, Qt::AlignHCenter);
    const bool hasMessage = !params_.message.isEmpty();
    kit::styleLabel(message_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    kit::setLabelText(message_, params_.message, 1.0, Qt::AlignHCenter);
    message_->setVisible(hasMessage);
    messageGap_->setVisible(hasMessage);
    // A label without a callback, or a callback without a label, shows no button. actionEnabled
    // only greys out a button that is shown.
    const bool hasAction = !params_.actionLabel.isEmpty() && params_.onAction;
    action_->setText(params_.actionLabel);
    action_->setVisible(hasAction);
    action_->setEnabled(params_.actionEnabled);
    actionGap_->setVisible(hasAction);
}

// ---- BusinessSummary ----

BusinessSummary::BusinessSummary(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("businessSummary"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    label_ = kit::plainLabel(this);
    label_->setObjectName(QStringLiteral("summaryLabel"));
    label_->setWordWrap(true);
    layout->addWidget(label_);
    layout->addWidget(spacer(8, this));
    value_ = kit::plainLabel(this);
    value_->setObjectName(QStringLiteral("summaryValue"));
    value_->setWordWrap(true);
    layout->addWidget(value_);
    captionGap_ = spacer(6, this);
    layout->addWidget(captionGap_);
    caption_ = kit::plainLabel(this);
    caption_->setObjectName(QStringLiteral("summaryCaption"));
    caption_->setWordWrap(true);
    layout->addWidget(caption_);
    kit::bindTheme(this, [this] { refresh(); });
    setParams(std::move(params));
}

void BusinessSummary::setParams(Params params) {
    params_ = std::move(params);
    refresh();
}

// Tests the same flag as textColor(), so background and text always come from the matching pair of
// the scheme.
QColor BusinessSummary::backgroundColor() const {
    const ColorScheme &c = kit::colors(this);
    return params_.warning ? c.errorContainer : c.primaryContainer;
}

QColor BusinessSummary::textColor() const {
    const ColorScheme &c = kit::colors(this);
    return params_.warning ? c.onErrorContainer : c.onPrimaryContainer;
}

void BusinessSummary::refresh() {
    const QColor text = textColor();
    kit::styleLabel(label_, text, kit::font(TextStyle::bodyMedium, 600));
    label_->setText(params_.label);
    kit::styleLabel(value_, text, kit::font(TextStyle::headlineMedium, 800));
    value_->setText(params_.value);
    kit::styleLabel(caption_, text, kit::font(TextStyle::bodyMedium));
    caption_->setText(params_.caption);
    // An empty caption is hidden with its gap, so the card ends right after the value.
    caption_->setVisible(!params_.caption.isEmpty());
    captionGap_->setVisible(!params_.caption.isEmpty());
    // The labels repaint themselves, but the card's background is drawn in paintEvent and would
    // keep its old colour without this.
    update();
}

void BusinessSummary::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor());
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
