/*
 * Measures and paints the rows of a record list as cards: an avatar or check box, a title with a
 * trailing text, lines, badges and menu dots. Measuring and painting are separate passes that must
 * agree: sizeHint gets a row's height from the cardHeight functions, and paint rebuilds the same
 * card box through cardRect and walks down it with the same gaps and heights. Both place badges
 * through badgeRects and besideTitle. The sizes set by setCompact feed both passes. Text widths,
 * character advances and tinted icons are cached from const methods, because a layout asks for
 * every row and a repaint draws the same icons again.
 */
#include "ui/lists/record_card_delegate.h"

#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <iterator>

namespace {
QFont cardTitleFont() { return kit::font(TextStyle::titleMedium, 700); }
QFont lineFont() { return kit::font(TextStyle::bodyMedium); }
QFont trailingFont() { return kit::font(TextStyle::labelLarge, 600); }
QFont avatarFont() { return kit::font(TextStyle::titleMedium, 700); }
QFont badgeFont() { return kit::font(TextStyle::labelMedium); }
QFont valueFont() { return kit::font(TextStyle::bodyMedium, 600); }
// A few pixels over a text's rounded advance, so that a text that fits is never elided.
constexpr int textSlack = 2;
// In RecordCardDelegate::charAdvances_: a character that is never counted (the text is measured).
constexpr int controlCharacter = -2;
} // namespace

// Each metrics object is built from the font before it and each height from the metrics, so the
// class must declare these members in this order: C++ initialises members in order of declaration,
// not in the order written here. A line is at least as high as its icon, and a badge at least as
// high as its icon plus the padding above and below.
RecordCardDelegate::RecordCardDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view), view_(view), titleFont_(cardTitleFont()), titleMetrics_(titleFont_),
      lineFont_(lineFont()), lineMetrics_(lineFont_), valueFont_(valueFont()), valueMetrics_(valueFont_),
      trailingFont_(trailingFont()), trailingMetrics_(trailingFont_), avatarFont_(avatarFont()),
      titleHeight_(titleMetrics_.height()), lineHeight_(std::max(lineMetrics_.height(), lineIconSize)),
      badgeFont_(badgeFont()), badgeMetrics_(badgeFont_),
      badgeHeight_(std::max(badgeMetrics_.height(), BusinessBadge::iconSize) + 2 * BusinessBadge::paddingY),
      menuIcon_(kitIcon(KitIcon::moreVert)) {
    // -1 marks a character not measured yet; zero could not, since it is a possible advance.
    std::fill(std::begin(charAdvances_), std::end(charAdvances_), -1);
}

// The width is kept by the text alone, which is right only while the badge font stays the same.
int RecordCardDelegate::badgeTextWidth(const QString &text) const {
    // Long lists repeat a few texts (statuses, dates): each is measured once.
    if (const auto found = badgeWidths_.constFind(text); found != badgeWidths_.constEnd())
        return *found;
    // Bounds the memory taken by texts that never repeat: the whole cache is dropped, and the
    // widths still in use are measured again when next asked for.
    if (badgeWidths_.size() > 4096)
        badgeWidths_.clear();
    const int width = badgeMetrics_.horizontalAdvance(text) + textSlack;
    badgeWidths_.insert(text, width);
    return width;
}

// Lays badges left to right from (0, 0), one rect per badge in the same order, and wraps to a new
// row when the next does not fit. With a gap of 8, widths of 90, 80 and 70 in a width of 200 start
// at 0, 98 and, since 186 + 70 exceeds 200, at 0 on the second row. The caller moves the rects to
// their place.
QList<QRect> RecordCardDelegate::badgeRects(const QList<RecordCardBadge> &badges, int width) const {
    QList<QRect> rects;
    rects.reserve(badges.size());
    int x = 0;
    int y = 0;
    for (const RecordCardBadge &badge : badges) {
        const int icon = badge.icon.isNull() ? 0 : BusinessBadge::iconSize + BusinessBadge::iconGap;
        // A badge wider than the whole row is cut to the row's width; paint then elides its text.
        const int w = std::min(width, 2 * BusinessBadge::paddingX + icon + badgeTextWidth(badge.text));
        // The first badge of a row never wraps, so a badge as wide as the row leaves no empty row
        // before it.
        if (x > 0 && x + w > width) {
            x = 0;
            y += badgeHeight_ + badgeRowGap_;
        }
        rects.append(QRect(x, y, w, badgeHeight_));
        x += w + badgeGap;
    }
    return rects;
}

// Gives a width the text surely stays within, without shaping it, or -1 when only measuring can
// tell. Two characters with advances of 8 and 7 give 2 + 9 + 8 = 19. Too large a bound costs only
// a measurement, while too small a one would give the card too little height.
int RecordCardDelegate::badgeTextBound(const QString &text) const {
    int bound = textSlack;
    for (const QChar ch : text) {
        // Beyond Latin-1, and control characters (a tab widens to its stop), the text is measured.
        if (ch.unicode() >= std::size(charAdvances_))
            return -1;
        int &advance = charAdvances_[ch.unicode()];
        if (advance == controlCharacter)
            return -1;
        // Measured at the first use of the character; later texts only add up the stored numbers.
        if (advance < 0) {
            if (ch.category() == QChar::Other_Control) {
                advance = controlCharacter;
                return -1;
            }
            advance = badgeMetrics_.horizontalAdvance(ch);
        }
        // A pixel per character over its own advance: the rounding of the text's advance and any
        // kerning between two characters stay within it.
        bound += advance + 1;
    }
    return bound;
}

// True is certain, false means only "perhaps not": the caller then measures with badgeRects. No
// badges at all count as fitting.
bool RecordCardDelegate::badgesFitOneRow(const QList<RecordCardBadge> &badges, int width) const {
    int x = 0;
    for (const RecordCardBadge &badge : badges) {
        const int text = badgeTextBound(badge.text);
        if (text < 0)
            return false;
        const int icon = badge.icon.isNull() ? 0 : BusinessBadge::iconSize + BusinessBadge::iconGap;
        x += (x > 0 ? badgeGap : 0) + 2 * BusinessBadge::paddingX + icon + text;
        if (x > width)
            return false;
    }
    return true;
}

// Only the numbers that measuring and painting read change here; the fonts and the side margins
// stay. The smallest compact card is 56 high without its margins' share of 4: 36 for the avatar
// and 8 of padding above and below, so its row takes 56.
void RecordCardDelegate::setCompact(bool compact) {
    compact_ = compact;
    marginY_ = compact ? 2 : marginY;
    padding_ = compact ? 8 : padding;
    avatar_ = compact ? 36 : avatarSize;
    badgeRowGap_ = compact ? 4 : badgeGap;
}

// What is left for text once margins, padding and avatar are taken off. At least 1, so that a view
// not yet laid out or a very narrow one gives no zero or negative width to the badge layout.
int RecordCardDelegate::textWidthFor(int viewWidth) const {
    return std::max(1, viewWidth - 2 * marginX - 2 * padding_ - avatar_ - avatarGap);
}

// Whether the badges stand in the title's row: only in a compact card, and only when all of them
// together take at most half the text width, so that the title keeps room. For a text width of
// 300, badges of 150 in total go beside the title and 151 go under the lines.
bool RecordCardDelegate::besideTitle(const QList<RecordCardBadge> &badges, int textWidth) const {
    if (!compact_ || badges.isEmpty())
        return false;
    // With a practically endless width nothing wraps, so the last rect's end is the total width of
    // the badges.
    const QList<QRect> rects = badgeRects(badges, QWIDGETSIZE_MAX);
    return rects.constLast().right() + 1 <= textWidth / 2;
}

// The full height of a row's card, its margins included, for the view width that decides how the
// badges wrap.
int RecordCardDelegate::cardHeight(int lines, const QList<RecordCardBadge> &badges, int viewWidth) const {
    if (badges.isEmpty())
        return cardHeight(lines);
    const int textWidth = textWidthFor(viewWidth);
    if (besideTitle(badges, textWidth)) {
        // The badges share the title's row here, so the row is as high as the taller of the two
        // and no badge row is added.
        const int text = std::max(titleHeight_, badgeHeight_) + std::max(0, lines) * (lineGap + lineHeight_);
        return 2 * marginY_ + 2 * padding_ + std::max(avatar_, text);
    }
    // Badges whose widths, counted generously from their characters, fit one row stand on one row:
    // only badges that may wrap are measured (a long report's amounts and dates are mostly texts of
    // their own, each shaped once otherwise).
    const int badgeRows = badgesFitOneRow(badges, textWidth)
                              ? badgeHeight_
                              : badgeRects(badges, textWidth).constLast().bottom() + 1;
    // The rects start at y 0, so the last one's bottom plus 1 is the height of all rows and the
    // gaps between them: two rows of 24 with a gap of 8 end at 55 and give 56.
    return cardHeightWithBadgeRows(lines, badgeRows);
}
int RecordCardDelegate::cardHeightWithBadgeRow(int lines) const {
    return cardHeightWithBadgeRows(lines, badgeHeight_);
}
int RecordCardDelegate::cardHeightWithBadgeRows(int lines, int badgeRows) const {
    // A negative number of lines counts as none. The gap comes before each line and before the
    // badges, as paint steps down the card.
    const int text = titleHeight_ + std::max(0, lines) * (lineGap + lineHeight_) + badgeRowGap_ + badgeRows;
    return 2 * marginY_ + 2 * padding_ + std::max(avatar_, text);
}
int RecordCardDelegate::cardHeight(int lines) const {
    const int text = titleHeight_ + std::max(0, lines) * (lineGap + lineHeight_);
    // A card with little text still has to hold the avatar, so the taller of the two decides.
    return 2 * marginY_ + 2 * padding_ + std::max(avatar_, text);
}

namespace {
// A record model is asked directly (the view asks every row's height in each layout, and a role's
// answer is wrapped in a QVariant and copied out of it); another model through its roles.
const RecordListModelBase *recordsOf(const QModelIndex &index) {
    // Null for a proxy model too, even one over a record model. The index's row is then the
    // proxy's, and the roles let the proxy map it to the right record.
    return qobject_cast<const RecordListModelBase *>(index.model());
}
int linesOf(const QModelIndex &index) {
    if (const RecordListModelBase *records = recordsOf(index))
        return records->lineCountAt(index.row());
    // A model that does not answer the role gives 0, a card with a title only.
    return index.data(RecordListModelBase::LineCountRole).toInt();
}
QList<RecordCardBadge> badgesOf(const QModelIndex &index) {
    if (const RecordListModelBase *records = recordsOf(index))
        return records->badgesAt(index.row());
    return index.data(RecordListModelBase::BadgesRole).value<QList<RecordCardBadge>>();
}
// Needs a valid index, since an invalid one has no model.
bool isLast(const QModelIndex &index) { return index.row() == index.model()->rowCount() - 1; }
} // namespace

QSize RecordCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // The viewport's width rather than the option's, the same width paint passes to besideTitle;
    // the option's serves only when the view is gone.
    const int width = view_ ? view_->viewport()->width() : option.rect.width();
    // A record model keeps each row's height, so that laying out ten thousand rows again (for each page
    // appended) does not work each card out again.
    const RecordListModelBase *records = recordsOf(index);
    // A negative height means that nothing is kept for this row at this width.
    int height = records ? records->keptHeight(index.row(), width) : -1;
    if (height < 0) {
        // One badge stands on one row: a record that tells whether it has one needs no badge made.
        // A compact card may set its badges beside the title: only a record without any is measured
        // without them.
        int badgeRows = records ? records->badgeRowsAt(index.row()) : -1;
        // One badge may stand beside the title or under the lines, which gives different heights,
        // so the count alone does not settle a compact card: -1 sends it to the full measurement
        // below.
        if (compact_ && badgeRows > 0)
            badgeRows = -1;
        if (badgeRows == 0)
            height = cardHeight(linesOf(index));
        else if (badgeRows == 1)
            height = cardHeightWithBadgeRow(linesOf(index));
        else
            height = cardHeight(linesOf(index), badgesOf(index), width);
        // Kept without the trailing space, because a row stops being the last one when a page is
        // appended.
        if (records)
            records->keepHeight(index.row(), width, height);
    }
    // The space after the last card belongs to its row, so that the list can be scrolled past that
    // card.
    return {option.rect.width(), height + (isLast(index) ? trailingSpace_ : 0)};
}

// The card's height is worked out again from its content instead of taken from the row, because
// the last row is higher than its card by the trailing space. cardHeight counts the margins, so
// they are taken off.
QRect RecordCardDelegate::cardRect(const QRect &rowRect, const QModelIndex &index) const {
    return {rowRect.left() + marginX, rowRect.top() + marginY_, rowRect.width() - 2 * marginX,
            cardHeight(linesOf(index), badgesOf(index), rowRect.width()) - 2 * marginY_};
}

// A square centred on the card's height, its right edge half the padding inside the card's edge.
QRect RecordCardDelegate::menuRect(const QRect &rowRect, const QModelIndex &index) const {
    const QRect box = cardRect(rowRect, index);
    return {box.right() - padding_ / 2 - menuSize + 1, box.center().y() - menuSize / 2 + 1, menuSize,
            menuSize};
}

// One pixmap for each icon, size, colour and pixel ratio, so that a change of theme or screen gets
// its own. The reference points into the cache, which the next call may clear: draw the pixmap
// before asking for another.
const QPixmap &RecordCardDelegate::tinted(const QIcon &icon, int size, const QColor &color,
                                          qreal ratio) const {
    const QString key =
        QStringLiteral("%1/%2/%3/%4").arg(icon.cacheKey()).arg(size).arg(color.rgba()).arg(ratio);
    auto found = tints_.find(key);
    if (found == tints_.end()) {
        if (tints_.size() > 256)
            tints_.clear();
        found = tints_.insert(key, kit::tinted(icon, size, color, ratio));
    }
    return *found;
}

// Draws from the frame inwards. First the parts with fixed places (avatar, menu, trailing text)
// narrow the space from the right, then y runs down through title, lines and badges, adding what
// cardHeight counted.
void RecordCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    if (!view_)
        return;
    const ColorScheme &c = kit::colors(view_);
    const RecordCard card = index.data(RecordListModelBase::CardRole).value<RecordCard>();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // An item can carry the focus state while the view itself is not focused; the strong frame
    // needs both.
    const bool current = (option.state & QStyle::State_HasFocus) && view_->hasFocus();
    const bool hovered = option.state & QStyle::State_MouseOver;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cardBox = cardRect(option.rect, index);
    // Half a pixel inwards, so that a frame 1 wide covers whole pixels and stays sharp with
    // antialiasing.
    const QRectF box = QRectF(cardBox).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(current ? QPen(c.primary, 2) : QPen(c.outlineVariant, 1));
    painter->setBrush(hovered ? c.surfaceContainerLow : c.surface);
    painter->drawRoundedRect(box, radius, radius);

    const QRect inner = cardBox.adjusted(padding_, padding_, -padding_, -padding_);
    const QRect avatar(inner.left(), inner.top(), avatar_, avatar_);
    if (card.check != RecordCardCheck::none) {
        // A check box in the avatar's place: filled with a tick while checked, dimmed when disabled.
        const bool checked = card.check == RecordCardCheck::checked;
        const QRectF box = QRectF(avatar.center().x() - 10.5, avatar.center().y() - 10.5, 21, 21);
        QColor edge = checked ? c.primary : c.onSurfaceVariant;
        QColor fill = checked ? c.primary : QColor(Qt::transparent);
        if (!card.checkEnabled) {
            edge.setAlphaF(0.38f);
            // An unchecked box must stay at zero alpha: Qt::transparent is black underneath, and
            // 0.38 would show it as a grey fill.
            fill.setAlphaF(checked ? 0.38f : 0.0f);
        }
        painter->setPen(QPen(edge, 2));
        painter->setBrush(fill);
        painter->drawRoundedRect(box, 4, 4);
        if (checked) {
            painter->setPen(QPen(c.onPrimary, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF tick[3] = {box.topLeft() + QPointF(5, 10.5), box.topLeft() + QPointF(9, 14.5),
                                     box.topLeft() + QPointF(16, 6.5)};
            painter->drawPolyline(tick, 3);
        }
    } else {
        // Without a colour of its own the avatar takes the theme's container colours, and a ring
        // asked for is not drawn.
        const bool hued = card.avatarColor.isValid();
        QColor tint = card.avatarColor;
        tint.setAlphaF(0.15f);
        painter->setPen(hued && card.avatarRing ? QPen(card.avatarColor, 2) : QPen(Qt::NoPen));
        painter->setBrush(hued ? tint : c.primaryContainer);
        const bool ringed = hued && card.avatarRing;
        // A pen 2 wide reaches 1 beyond its outline; the smaller circle keeps the ring within the
        // avatar's square.
        painter->drawEllipse(ringed ? QRectF(avatar).adjusted(1, 1, -1, -1) : QRectF(avatar));
        if (!card.avatarText.isEmpty()) {
            painter->setPen(hued ? card.avatarColor : c.onPrimaryContainer);
            painter->setFont(avatarFont_);
            painter->drawText(avatar, Qt::AlignCenter, card.avatarText);
        } else if (!card.avatarIcon.isNull()) {
            const QPixmap &pixmap = tinted(card.avatarIcon, 22, c.onPrimaryContainer, ratio);
            painter->drawPixmap(avatar.center() - QPoint(10, 10), pixmap); // 22 wide: centred on the circle
        }
    }

    int right = inner.right();
    if (card.hasMenu) {
        const QRect menu = menuRect(option.rect, index);
        const QPixmap &dots = tinted(menuIcon_, 22, c.onSurfaceVariant, ratio);
        painter->drawPixmap(menu.center() - QPoint(10, 10), dots);
        // The trailing text, the title and the lines all end 4 before the menu.
        right = menu.left() - 4;
    }
    const int textLeft = avatar.right() + 1 + avatarGap;
    int titleRight = right;
    if (!card.trailingText.isEmpty()) {
        const QFontMetrics &metrics = trailingMetrics_;
        // The trailing text gets at most half the space, so a long amount cannot push the title
        // out: with 240 between the avatar and the right end it is elided at 120.
        const int width =
            std::min(metrics.horizontalAdvance(card.trailingText) + textSlack, (right - textLeft) / 2);
        const QRect trailing(right - width, inner.top(), width, titleHeight_);
        painter->setFont(trailingFont_);
        painter->setPen(c.primary);
        painter->drawText(trailing, Qt::AlignRight | Qt::AlignVCenter,
                          metrics.elidedText(card.trailingText, Qt::ElideRight, width));
        titleRight = trailing.left() - 8;
    }

    const QList<RecordCardBadge> badges = badgesOf(index);
    // Compact cards with room for them: the badges at the end of the title's row.
    const bool beside = besideTitle(badges, textWidthFor(view_->viewport()->width()));
    // The same row height as in cardHeight's compact case, or the lines would leave the card that
    // was measured.
    const int titleRow = beside ? std::max(titleHeight_, badgeHeight_) : titleHeight_;
    QList<QRect> besideRects;
    int titleTop = 0;
    // The text block is centred beside the avatar when it is shorter than the avatar.
    const int textHeight = titleRow + static_cast<int>(card.lines.size()) * (lineGap + lineHeight_);
    // With badges under it the block starts at the top: the card has grown to hold them.
    int y = inner.top() + (badges.isEmpty() || beside ? std::max(0, (avatar_ - textHeight) / 2) : 0);
    if (beside) {
        besideRects = badgeRects(badges, QWIDGETSIZE_MAX);
        // The rects start at 0, so moving them all by this amount ends the last badge where the
        // title's space ended; the title then stops 8 before the first one.
        const int left = titleRight - (besideRects.constLast().right() + 1);
        for (QRect &rect : besideRects)
            rect.translate(left, y + (titleRow - badgeHeight_) / 2);
        titleRight = left - 8;
    }
    // Differs from y only when badges in the same row are higher than the title.
    titleTop = y + (titleRow - titleHeight_) / 2;
    painter->setFont(titleFont_);
    painter->setPen(c.onSurface);
    // Long badges or trailing texts may leave nothing for the title, and the width must not turn
    // negative.
    const QRect title(textLeft, titleTop, std::max(0, titleRight - textLeft), titleHeight_);
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics_.elidedText(card.title, Qt::ElideRight, title.width()));
    y += titleRow;

    painter->setFont(lineFont_);
    const QFontMetrics &lineMetrics = lineMetrics_;
    for (const RecordCardLine &line : card.lines) {
        y += lineGap;
        int x = textLeft;
        if (!line.icon.isNull()) {
            const QPixmap &icon = tinted(line.icon, lineIconSize, c.onSurfaceVariant, ratio);
            painter->drawPixmap(x, y + (lineHeight_ - lineIconSize) / 2, icon);
            x += lineIconSize + 6;
        }
        painter->setPen(c.onSurfaceVariant);
        const QRect text(x, y, std::max(0, right - x), lineHeight_);
        if (!line.label.isEmpty()) {
            // Label and value share the width, 16 apart; the value keeps its end on the right.
            const int half = std::max(0, (text.width() - 16) / 2);
            painter->drawText(QRect(text.left(), y, half, lineHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                              lineMetrics.elidedText(line.label, Qt::ElideRight, half));
            painter->setFont(valueFont_);
            painter->setPen(c.onSurface);
            painter->drawText(QRect(text.right() - half + 1, y, half, lineHeight_),
                              Qt::AlignRight | Qt::AlignVCenter,
                              valueMetrics_.elidedText(line.text, Qt::ElideLeft, half));
            // The next line may have no label and expects the line font; its colour is set for
            // each line anyway.
            painter->setFont(lineFont_);
            y += lineHeight_;
            continue;
        }
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          lineMetrics.elidedText(line.text, Qt::ElideRight, text.width()));
        y += lineHeight_;
    }

    if (!badges.isEmpty()) {
        y += badgeRowGap_;
        const QList<QRect> rects =
            beside ? besideRects : badgeRects(badges, std::max(1, inner.right() - textLeft));
        painter->setFont(badgeFont_);
        const QFontMetrics &metrics = badgeMetrics_;
        for (qsizetype i = 0; i < badges.size(); ++i) {
            const RecordCardBadge &badge = badges.at(i);
            // Badges beside the title were already moved to their place; those under the lines are
            // still counted from 0 and move here.
            const QRect pill = beside ? rects.at(i) : rects.at(i).translated(textLeft, y);
            const ToneColors tone = businessToneColors(badge.tone, c);
            painter->setPen(Qt::NoPen);
            painter->setBrush(tone.background);
            painter->drawRoundedRect(pill, BusinessBadge::radius, BusinessBadge::radius);
            int x = pill.left() + BusinessBadge::paddingX;
            if (!badge.icon.isNull()) {
                const QPixmap &icon = tinted(badge.icon, BusinessBadge::iconSize, tone.foreground, ratio);
                painter->drawPixmap(x, pill.top() + (pill.height() - BusinessBadge::iconSize) / 2, icon);
                x += BusinessBadge::iconSize + BusinessBadge::iconGap;
            }
            painter->setPen(tone.foreground);
            // right() is the last pixel inside the pill, hence the + 1: a pill 100 wide from 0
            // with a padding of 10 and no icon leaves 99 - 10 - 10 + 1 = 80 for the text.
            const QRect text(x, pill.top(), std::max(0, pill.right() - BusinessBadge::paddingX - x + 1),
                             pill.height());
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(badge.text, Qt::ElideRight, text.width()));
        }
    }
    // The view paints its other rows with the same painter, so pen, brush, font and antialiasing
    // must not stay changed.
    painter->restore();
}
