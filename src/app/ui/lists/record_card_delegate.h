#pragma once

#include "ui/lists/record_list_model.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints each row of a RecordListModelBase as a record card, straight onto the view: no widget per
// record, so a list of ten thousand rows costs what the rows on screen cost. A card is a rounded
// surface box (16 in from the sides, 8 between cards) holding the avatar, the title with the
// optional value at its end, the muted lines under it and, when the card has a menu, the menu button
// at its end; the current row has a primary outline while the view has the keyboard focus, the row
// under the pointer a tinted box. Its height depends only on its line count, so long lists lay out
// fast. Colours come from the theme of the view it paints. Tinted icons are kept by the icon's
// cache key: give the cards the same QIcon (made once) rather than a new one per card.
class RecordCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int marginX = 16;
    static constexpr int marginY = 4;
    static constexpr int padding = 14;
    static constexpr int avatarSize = 44;
    static constexpr int avatarGap = 14;
    static constexpr int radius = 18;
    static constexpr int lineIconSize = 16;
    static constexpr int lineGap = 4;
    static constexpr int menuSize = 40;
    static constexpr int badgeGap = 8; // between badges, across and down

    explicit RecordCardDelegate(QAbstractItemView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The height of a card with `lines` lines, margins included.
    int cardHeight(int lines) const;
    // The same with `badges` laid out in rows, when the view is `viewWidth` wide.
    int cardHeight(int lines, const QList<RecordCardBadge> &badges, int viewWidth) const;
    // The same with badges that stand on one row (a single badge), at any width.
    int cardHeightWithBadgeRow(int lines) const;
    // Where each badge stands, wrapping within `width`, from (0, 0).
    QList<QRect> badgeRects(const QList<RecordCardBadge> &badges, int width) const;
    // Space under the last card, so that a floating button does not cover it at the end of the list.
    void setTrailingSpace(int space) { trailingSpace_ = space; }
    int trailingSpace() const { return trailingSpace_; }
    // Denser cards for long statements: smaller margins and avatar, and badges that fit on one row
    // in half the text's width stand at the end of the title's row. Set before the first rows are
    // measured.
    void setCompact(bool compact);
    // Within the rectangle of the row of `index`: the card's box and its menu button.
    QRect cardRect(const QRect &rowRect, const QModelIndex &index) const;
    QRect menuRect(const QRect &rowRect, const QModelIndex &index) const;

private:
    // With `badgeRows` pixels of badge rows under the lines.
    int cardHeightWithBadgeRows(int lines, int badgeRows) const;
    // Whether `badges` stand beside the title in a text column `textWidth` wide (compact cards only).
    bool besideTitle(const QList<RecordCardBadge> &badges, int textWidth) const;
    int textWidthFor(int viewWidth) const;
    const QPixmap &tinted(const QIcon &icon, int size, const QColor &color, qreal ratio) const;

    int badgeTextWidth(const QString &text) const; // with a little slack
    // At least badgeTextWidth, from the advances of the text's characters alone (no shaping); -1
    // for a text with characters beyond Latin-1 or control characters.
    int badgeTextBound(const QString &text) const;
    // Whether the badges stand on one row within `width` by their bounds (false: measure them).
    bool badgesFitOneRow(const QList<RecordCardBadge> &badges, int width) const;

    bool compact_ = false;
    int marginY_ = marginY;
    int padding_ = padding;
    int avatar_ = avatarSize;
    int badgeRowGap_ = badgeGap; // between badge rows, and under the lines
    QPointer<QAbstractItemView> view_;
    // The cards' fonts, made once: each card painted would otherwise make them and look up their
    // metrics anew.
    QFont titleFont_;
    QFontMetrics titleMetrics_;
    QFont lineFont_;
    QFontMetrics lineMetrics_;
    QFont valueFont_; // of a label-and-value line's value
    QFontMetrics valueMetrics_;
    QFont trailingFont_;
    QFontMetrics trailingMetrics_;
    QFont avatarFont_;
    int titleHeight_;
    int lineHeight_;
    QFont badgeFont_;
    QFontMetrics badgeMetrics_;
    int badgeHeight_;
    mutable QHash<QString, int> badgeWidths_;
    mutable int charAdvances_[256]; // of the Latin-1 characters in the badge font; -1: not measured,
                                    // -2: a control character
    QIcon menuIcon_;
    int trailingSpace_ = 0;
    mutable QHash<QString, QPixmap> tints_;
};
