/*
 * Draws two rounded boxes for forms, a titled card and a hint box. Both work alike: the
 * constructor builds the widgets once, setParams stores new values, and refresh copies them into
 * the labels with the current theme's colours and fonts, as does the theme binding. paintEvent
 * looks up its colours on each call, so refresh ends in update to have the box redrawn. The card
 * also takes over two exchangeable widgets, its child and its trailing one, which setParams swaps.
 */
#include "ui/forms/form_section.h"
#include "ui/kit/icon_badge.h"

#include "core/localization.h"

#include "ui/kit/kit_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Does nothing for the same widget, and a null `next` leaves the place empty. The old widget is
// hidden and detached at once but deleted through deleteLater, so a swap started from one of its
// own signals does not destroy it in the middle of the call.
void replaceOne(QBoxLayout *layout, int index, QPointer<QWidget> &current, QWidget *next) {
    if (current == next)
        return;
    if (current) {
        layout->removeWidget(current);
        current->hide();
        current->setParent(nullptr);
        current->deleteLater();
    }
    current = next;
    if (next) {
        layout->insertWidget(index, next, 0, Qt::AlignTop);
        next->show();
    }
}
} // namespace

FormSection::FormSection(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("formSection"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    body_ = new QVBoxLayout(this);
    // The painted border takes one pixel inside the widget, so the content starts at 1 + 20 = 21.
    const int inset = 1 + padding;
    body_->setContentsMargins(inset, inset, inset, inset);
    body_->setSpacing(0);
    head_ = new QHBoxLayout;
    head_->setSpacing(0);
    // The first argument comes to 22 + 2 * 11 = 44: the icon with its padding on both sides.
    tile_ = new kit::IconBadge(iconSize + 2 * tilePadding, iconSize, tileRadius, this);
    tile_->setObjectName(QStringLiteral("sectionIcon"));
    head_->addWidget(tile_, 0, Qt::AlignTop);
    head_->addSpacing(12);
    texts_ = new QWidget(this);
    texts_->setObjectName(QStringLiteral("sectionTexts"));
    auto *texts = new QVBoxLayout(texts_);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    title_ = kit::plainLabel(texts_);
    title_->setObjectName(QStringLiteral("sectionTitle"));
    title_->setWordWrap(true);
    texts->addWidget(title_);
    // A widget and not layout spacing, so that refresh can remove the gap when there is no
    // subtitle.
    subtitleGap_ = new QWidget(texts_);
    subtitleGap_->setFixedHeight(4);
    texts->addWidget(subtitleGap_);
    subtitle_ = kit::plainLabel(texts_);
    subtitle_->setObjectName(QStringLiteral("sectionSubtitle"));
    subtitle_->setWordWrap(true);
    texts->addWidget(subtitle_);
    head_->addWidget(texts_, 1, Qt::AlignTop);
    body_->addLayout(head_);
    body_->addSpacing(childGap);
    // Bound after the tile and labels are created, because refresh uses them.
    kit::bindTheme(this, [this] { refresh(); });
    setParams(std::move(params));
}

FormSection *FormSection::translated(const QIcon &icon, QWidget *child, const QString &title,
                                     const QString &subtitle, QWidget *parent) {
    auto *section = new FormSection({.icon = icon, .child = child}, parent);
    // Captures the source texts, so each run translates from the source and not from an earlier
    // translation. Starting from params() carries the icon, child and trailing widget over
    // unchanged.
    kit::bindTheme(section, [section, title, subtitle] {
        Params params = section->params();
        params.title = appText(section, title);
        params.subtitle = subtitle.isEmpty() ? QString() : appText(section, subtitle);
        section->setParams(params);
    });
    return section;
}

void FormSection::setParams(Params params) {
    params_ = std::move(params);
    replaceOne(head_, head_->count(), trailing_, params_.trailing);
    // An unchanged child stays in the layout untouched. A different or null one sends the old
    // child to deletion, so callers that change only texts must pass the current child again.
    if (child_ != params_.child) {
        if (child_) {
            body_->removeWidget(child_);
            child_->hide();
            child_->setParent(nullptr);
            child_->deleteLater();
        }
        child_ = params_.child;
        if (child_) {
            body_->addWidget(child_);
            child_->show();
        }
    }
    refresh();
}

void FormSection::refresh() {
    const ColorScheme &c = kit::colors(this);
    static_cast<kit::IconBadge *>(tile_)->setIcon(params_.icon);
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleMedium, 700));
    title_->setText(params_.title);
    const bool hasSubtitle = !params_.subtitle.isEmpty();
    kit::styleLabel(subtitle_, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
    kit::setLabelText(subtitle_, params_.subtitle, 1.5);
    subtitle_->setAccessibleName(params_.subtitle);
    subtitle_->setVisible(hasSubtitle);
    subtitleGap_->setVisible(hasSubtitle);
    update();
}

void FormSection::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = c.outlineVariant;
    // Scales the theme's own alpha instead of replacing it: an opaque colour gets 0.6, one at 0.5
    // gets 0.3.
    border.setAlphaF(border.alphaF() * 0.6f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(c.surface);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the border inside the
    // widget: at width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

FormNotice::FormNotice(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("formNotice"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(gap);
    icon_ = kit::plainLabel(this);
    icon_->setObjectName(QStringLiteral("noticeIcon"));
    icon_->setFixedSize(iconSize, iconSize);
    row->addWidget(icon_, 0, Qt::AlignTop);
    message_ = kit::plainLabel(this);
    message_->setObjectName(QStringLiteral("noticeMessage"));
    message_->setWordWrap(true);
    message_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(message_, 1, Qt::AlignTop);
    kit::bindTheme(this, [this] { refresh(); });
    setParams(std::move(params));
}

void FormNotice::setParams(Params params) {
    params_ = std::move(params);
    refresh();
}

void FormNotice::refresh() {
    const ColorScheme &c = kit::colors(this);
    // The colour is baked into the pixmap, so a theme change needs a new one made here.
    icon_->setPixmap(kit::tinted(params_.icon, iconSize, c.onSecondaryContainer, devicePixelRatioF()));
    kit::styleLabel(message_, c.onSecondaryContainer, kit::fontOfSize(13));
    kit::setLabelText(message_, params_.message, 1.5);
    message_->setAccessibleName(params_.message);
    update();
}

void FormNotice::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::colors(this).secondaryContainer);
    // Without a pen there is no stroke to keep inside, so the full rectangle is filled with no
    // inset.
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
