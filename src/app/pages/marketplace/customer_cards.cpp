/*
 * Builds themed card frames, clickable rows and divider lines for them. Each piece registers a
 * callback with bindTheme that reads the current colours again, so callers do not restyle them. A
 * CardRow is a button whose content is made of child labels, while its own painting adds just the
 * hover or focus highlight beneath them. Its parameters are fixed at construction apart from the
 * texts, which setTexts can replace.
 */
#include "pages/marketplace/customer_cards.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace customer_cards {

// The name doubles as the id selector of the style sheet, which keeps the border and radius off
// the card's children. It is set before bindTheme and read again on a theme change, so it must be
// usable as a selector.
QFrame *card(const QString &objectName, QWidget *parent) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setAttribute(Qt::WA_StyledBackground, true);
    kit::bindTheme(frame, [frame] {
        const ColorScheme &c = kit::colors(frame);
        kit::setStyleSheetOnce(frame, QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3;"
                                                     " border-radius: 16px; }")
                                          .arg(frame->objectName(), kit::css(c.surfaceContainerLow),
                                               kit::css(c.outlineVariant)));
    });
    return frame;
}

// From here on params_ must be read, as params has been moved from. The labels are created before
// setTexts and bindTheme, which both dereference them.
CardRow::CardRow(Params params, QWidget *parent) : QAbstractButton(parent), params_(std::move(params)) {
    setAttribute(Qt::WA_Hover, true);
    setCursor(params_.opens ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(params_.opens ? Qt::StrongFocus : Qt::NoFocus);
    // A disabled button emits no clicked signal, so a row that does not open stays silent even if
    // a caller connected to it.
    setEnabled(params_.opens);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(14);
    icon_ = new QLabel(this);
    icon_->setFixedSize(40, 40);
    icon_->setAlignment(Qt::AlignCenter);
    row->addWidget(icon_);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = kit::plainLabel(this);
    title_->setObjectName(QStringLiteral("cardRowTitle"));
    title_->setWordWrap(true);
    subtitle_ = kit::plainLabel(this);
    subtitle_->setObjectName(QStringLiteral("cardRowSubtitle"));
    subtitle_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    // Depends on chevron alone, not on opens. Without it chevron_ stays null, which hasChevron
    // reports and the theme callback checks.
    if (params_.chevron) {
        chevron_ = new QLabel(this);
        chevron_->setObjectName(QStringLiteral("cardRowChevron"));
        chevron_->setFixedSize(24, 24);
        row->addWidget(chevron_);
    }
    // Lets presses on the icon and texts reach the row, so that its whole area acts as one button.
    for (QLabel *label : {icon_, title_, subtitle_})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTexts(params_.title, params_.subtitle);
    kit::bindTheme(this, [this] {
        const ColorScheme &c = kit::colors(this);
        const QColor tone = params_.danger ? c.error : c.primary;
        const qreal ratio = devicePixelRatioF();
        icon_->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 20px;").arg(kit::css(tone, 0.12)));
        icon_->setPixmap(kit::tinted(params_.icon, 22, tone, ratio));
        kit::styleLabel(title_, params_.danger ? c.error : c.onSurface,
                        kit::font(TextStyle::titleSmall, 600));
        kit::styleLabel(subtitle_, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
        if (chevron_)
            chevron_->setPixmap(kit::tinted(kitIcon(KitIcon::chevronRight), 24, c.onSurfaceVariant, ratio));
    });
}

// An empty subtitle is hidden so that it takes no space in the layout. The button has no text of
// its own, so the accessible name is joined from both: "Title" and "More" give "Title More".
void CardRow::setTexts(const QString &title, const QString &subtitle) {
    title_->setText(title);
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
    setAccessibleName(subtitle.isEmpty() ? title : title + u' ' + subtitle);
}

// Draws nothing unless the row opens and is hovered or focused. The labels are children and paint
// after this, so the highlight lies behind them.
void CardRow::paintEvent(QPaintEvent *) {
    // A dialog opened from the row takes the pointer without a leave event: the hover ends there too.
    if (!(hovered_ && underMouse()) && !(hasFocus() && params_.opens))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::colors(this).onSurface);
    // Focus wins when both apply: a focused row under the pointer gets 0.10, a merely hovered one
    // 0.05.
    painter.setOpacity(hasFocus() ? 0.10 : 0.05);
    // The inset of 2 on each side turns a row of 300 by 64 into a highlight of 296 by 60, clear of
    // the row's edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
}

void CardRow::enterEvent(QEnterEvent *event) {
    // Stays false for a row that does not open, so entering it never brings up the highlight.
    hovered_ = params_.opens;
    update();
    QAbstractButton::enterEvent(event);
}

void CardRow::leaveEvent(QEvent *event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// The height is fixed at 1 while the width is left to the surrounding layout.
QWidget *divider(QWidget *parent) {
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground, true);
    kit::bindTheme(line, [line] {
        kit::setStyleSheetOnce(
            line, QStringLiteral("background: %1;").arg(kit::css(kit::colors(line).outlineVariant)));
    });
    return line;
}

} // namespace customer_cards
