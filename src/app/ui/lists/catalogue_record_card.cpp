/*
 * Lays out one record as a tappable row, optional chips and a line of edit and delete buttons,
 * then keeps them in step with params_. The constructor builds the widgets once; setParams()
 * stores new values, swaps the chips if they differ, gives the row its action and calls refresh(),
 * which writes texts, colours and visibility. A theme change calls refresh() alone, so what it
 * shows must already be in params_ and chips_. Callbacks are copied before they are called,
 * because one may replace params_ through setParams() or delete the card while it runs.
 */
#include "ui/lists/catalogue_record_card.h"
#include "ui/kit/icon_badge.h"

#include "core/localization.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The record's row: runs its action on a click, Enter or Space while it has one.
class TapRow : public QWidget {
public:
    explicit TapRow(QWidget *parent) : QWidget(parent) {}
    // An empty action turns the row into plain content: arrow cursor and no keyboard focus.
    void setAction(std::function<void()> action) {
        action_ = std::move(action);
        setCursor(action_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(action_ ? Qt::StrongFocus : Qt::NoFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            run();
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            run();
        else
            QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override {
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kit::colors(this).primary, 1, Qt::DotLine));
        // The half-pixel inset keeps the 1-pixel line inside the widget: in a row 200 wide it is
        // centred on 0.5 and 199.5, so it covers the first and last pixel columns.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    void run() {
        if (action_) {
            const auto action = action_;
            action();
        }
    }
    std::function<void()> action_;
};

} // namespace

CatalogueRecordCard::CatalogueRecordCard(Params params, QWidget *parent)
    : CollectionPanel(CollectionPanel::Params{}, parent) {
    setObjectName(QStringLiteral("settingsRecordCard"));
    auto *content = new QWidget;
    content_ = new QVBoxLayout(content);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(0);

    auto *row = new TapRow(content);
    row_ = row;
    row_->setObjectName(QStringLiteral("recordRow"));
    auto *rowLayout = new QHBoxLayout(row_);
    rowLayout->setContentsMargins(0, 4, 0, 4);
    rowLayout->setSpacing(16);
    avatar_ = new kit::IconBadge(avatarSize, 22, kit::IconBadge::round, row_);
    rowLayout->addWidget(avatar_, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = kit::plainLabel(row_);
    title_->setObjectName(QStringLiteral("recordTitle"));
    title_->setWordWrap(true);
    subtitle_ = kit::plainLabel(row_);
    subtitle_->setObjectName(QStringLiteral("recordSubtitle"));
    subtitle_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    rowLayout->addLayout(texts, 1);
    chevron_ = kit::plainLabel(row_);
    chevron_->setObjectName(QStringLiteral("recordChevron"));
    chevron_->setFixedSize(24, 24);
    rowLayout->addWidget(chevron_, 0, Qt::AlignVCenter);
    content_->addWidget(row_);

    // The gap is a widget rather than layout spacing so that refresh() can hide it, and a hidden
    // widget takes no room. Without chips only the 8 pixels added below part the row from the
    // buttons.
    chipsGap_ = new QWidget(content);
    chipsGap_->setFixedHeight(12);
    content_->addWidget(chipsGap_);
    content_->addSpacing(8);

    edit_ = kit::textButton(QString(), kitIcon(KitIcon::edit), content);
    edit_->setObjectName(QStringLiteral("recordEdit"));
    delete_ = kit::textButton(QString(), kitIcon(KitIcon::deleteBin), content, &ColorScheme::error);
    delete_->setObjectName(QStringLiteral("recordDelete"));
    content_->addWidget(wrapRow({edit_, delete_}, 8, 8, content));
    // Reads params_ at the time of the click, so setParams() needs no reconnecting.
    connect(edit_, &QPushButton::clicked, this, [this] {
        if (params_.onEdit) {
            const auto action = params_.onEdit;
            action();
        }
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (params_.onDelete) {
            const auto action = params_.onDelete;
            action();
        }
    });
    setChild(content);
    kit::bindTheme(this, [this] { refresh(); });
    setParams(std::move(params));
}

void CatalogueRecordCard::setParams(Params params) {
    params_ = std::move(params);
    // The same pointer leaves the chips in place; a different one, null included, retires the old
    // widget. deleteLater() puts off its destruction until control is back in the event loop, so a
    // handler of that widget may be what led here.
    if (chips_ != params_.chips) {
        if (chips_) {
            content_->removeWidget(chips_);
            chips_->hide();
            chips_->setParent(nullptr);
            chips_->deleteLater();
        }
        chips_ = params_.chips;
        if (chips_) {
            // The row is at index 0 and the gap at 1, so the chips go in at 2, ahead of the
            // 8-pixel spacing.
            content_->insertWidget(content_->indexOf(chipsGap_) + 1, chips_);
            chips_->show();
        }
    }
    // The cast holds because the constructor always makes row_ a TapRow, a type known only in this
    // file.
    static_cast<TapRow *>(row_)->setAction(params_.onTap);
    refresh();
}

void CatalogueRecordCard::refresh() {
    const ColorScheme &c = kit::colors(this);
    static_cast<kit::IconBadge *>(avatar_)->setIcon(params_.icon);
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleMedium, 700));
    title_->setText(params_.title);
    kit::styleLabel(subtitle_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    subtitle_->setText(params_.subtitle);
    subtitle_->setVisible(!params_.subtitle.isEmpty());
    // The tint is baked into the pixmap, so it is made anew on each refresh to follow the theme's
    // colour.
    chevron_->setPixmap(
        kit::tinted(kitIcon(KitIcon::chevronRight), 24, c.onSurfaceVariant, devicePixelRatioF()));
    chevron_->setVisible(static_cast<bool>(params_.onTap));
    chipsGap_->setVisible(chips_ != nullptr);
    edit_->setText(appText(this, QStringLiteral("Beddel")));
    edit_->setVisible(static_cast<bool>(params_.onEdit));
    delete_->setText(appText(this, QStringLiteral("Tirtir diiwaanka")));
    row_->setAccessibleName(params_.title);
}
