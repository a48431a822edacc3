/*
 * Draws and drives a scrolling list whose rows come from a record model, with an optional widget
 * above and below them in the same viewport. measureEnds caches the heights of those two widgets,
 * and verticalOffset, updateGeometries and placeEnds all work from the cached values, so the three
 * agree on where rows and widgets stand. The mouse, key and context menu handlers leave the
 * records alone: they work out a row and emit a signal for it. A record id kept just before a
 * model sync brings the current row back after it.
 */
#include "ui/lists/record_list_view.h"

#include "core/language_scope.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/record_card_delegate.h"
#include "ui/lists/record_list_model.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

RecordListView::RecordListView(QWidget *parent) : QListView(parent), delegate_(new RecordCardDelegate(this)) {
    setObjectName(QStringLiteral("recordListView"));
    setItemDelegate(delegate_);
    setUniformItemSizes(false);
    setLayoutMode(QListView::SinglePass);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    // The selector names this one object, so the style does not spread to a header or footer
    // placed in the viewport.
    setStyleSheet(QStringLiteral("QListView#recordListView { background: transparent; border: none; }"));
    verticalScrollBar()->setSingleStep(24);
    kit::styleScrollBars(this);
}

void RecordListView::setRecordModel(RecordListModelBase *model) {
    // Cuts the sync handlers of the former model, so that it can no longer move this view's
    // current row.
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    // Each model change makes a new selection model; the view's old one goes with it.
    QItemSelectionModel *oldSelection = selectionModel();
    setModel(model);
    // Only a selection model that the view itself owns is deleted; one with another parent is left
    // to that parent.
    if (oldSelection && oldSelection != selectionModel() && oldSelection->parent() == this)
        oldSelection->deleteLater();
    if (!model)
        return;
    connect(model, &RecordListModelBase::aboutToSync, this, [this] {
        const QModelIndex current = currentIndex();
        // An id is kept because an index may be invalid after the sync. Each sync overwrites it,
        // and without a current row it is emptied, which makes the synced handler do nothing.
        keptId_ = current.isValid() ? std::optional<qint64>(model_->idAt(current.row())) : std::nullopt;
    });
    connect(model, &RecordListModelBase::synced, this, [this] {
        if (!keptId_)
            return;
        const QModelIndex current = currentIndex();
        if (current.isValid() && model_->idAt(current.row()) == *keptId_)
            return;
        // If record 42 was current at row 3 and its new row is 5, row 5 becomes current. A
        // negative row leaves the selection as the sync left it.
        const int row = model_->rowOfId(*keptId_);
        if (row >= 0)
            selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
    });
}

int RecordListView::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

QPoint RecordListView::menuAnchor(int row) const {
    // Without a model or with a row out of range, the anchor falls back to the viewport's top left
    // corner.
    if (!model_ || row < 0 || row >= model_->rowCount())
        return viewport()->mapToGlobal(QPoint(0, 0));
    const QModelIndex index = model_->index(row);
    const QRect menu = delegate_->menuRect(visualRect(index), index);
    return viewport()->mapToGlobal(menu.bottomLeft());
}

void RecordListView::setListHeader(QWidget *header) { adoptEnd(header_, header); }

void RecordListView::setListFooter(QWidget *footer) { adoptEnd(footer_, footer); }

// The slot is header_ or footer_ itself, passed by reference. The view owns what it adopts: the
// widget replaced is deleted later, so a caller must not use it again. Passing null just empties
// the slot, and the last measurement then takes its height out of the scroll range.
void RecordListView::adoptEnd(QPointer<QWidget> &slot, QWidget *widget) {
    if (slot == widget)
        return;
    if (slot) {
        slot->removeEventFilter(this);
        slot->deleteLater();
    }
    slot = widget;
    if (widget) {
        widget->setParent(viewport());
        widget->installEventFilter(this);
        // Needed because setParent hides a widget, and a hidden one measures as 0.
        widget->show();
    }
    measureEnds();
}

namespace {
// How high a header or footer is at `width`: what its layout asks for, nothing when hidden.
int endHeight(const QWidget *end, int width) {
    // isHidden tells of an explicit hide only, so a header is measured even before the view itself
    // is on screen.
    if (!end || end->isHidden())
        return 0;
    const int wanted = end->hasHeightForWidth() ? end->heightForWidth(width) : end->sizeHint().height();
    return std::max(wanted, end->minimumHeight());
}
} // namespace

void RecordListView::measureEnds() {
    const int width = viewport()->width();
    const int header = endHeight(header_, width);
    const int footer = endHeight(footer_, width);
    if (header != headerHeight_ || footer != footerHeight_) {
        // Both heights are stored first, because updateGeometries reads them for the new range.
        headerHeight_ = header;
        footerHeight_ = footer;
        updateGeometries();
        viewport()->update();
    }
    // Runs even when no height changed, since the width may have.
    placeEnds();
}

void RecordListView::placeEnds() {
    const int width = viewport()->width();
    // Scrolled by 200 with a header of 120 and rows of 1000, the header stands at -200 and the
    // footer at -200 + 120 + 1000 = 920.
    const int top = -verticalScrollBar()->value();
    if (header_ && !header_->isHidden())
        header_->setGeometry(0, top, width, headerHeight_);
    if (footer_ && !footer_->isHidden())
        footer_->setGeometry(0, top + headerHeight_ + contentsSize().height(), width, footerHeight_);
}

// Shifts the rows down by the header: with a header of 120, scroll value 0 gives offset -120 and
// puts the first row at y 120, and value 120 brings it to the top. Hit tests and visualRect follow
// the same offset.
int RecordListView::verticalOffset() const { return QListView::verticalOffset() - headerHeight_; }

void RecordListView::updateGeometries() {
    // The base sets a range for the rows alone, so it must run before the wider range is set.
    QListView::updateGeometries();
    if (headerHeight_ == 0 && footerHeight_ == 0)
        return;
    // The rows' own range, with the header above them and the footer under them.
    const int content = headerHeight_ + contentsSize().height() + footerHeight_;
    // A header of 120, rows of 1000 and a footer of 80 in a viewport of 500 give a maximum of 700;
    // content that fits gives 0.
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    placeEnds();
}

void RecordListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    placeEnds();
}

void RecordListView::resizeEvent(QResizeEvent *event) {
    QListView::resizeEvent(event);
    measureEnds();
}

bool RecordListView::eventFilter(QObject *watched, QEvent *event) {
    // The event is only observed: it still reaches the widget through the base filter's answer.
    if ((watched == header_ || watched == footer_) &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ShowToParent ||
         event->type() == QEvent::HideToParent))
        measureEnds();
    return QListView::eventFilter(watched, event);
}

void RecordListView::paintEvent(QPaintEvent *event) {
    // The cards painted build their texts in the page's language: it is read once for them all.
    const LanguageScope language(this);
    QListView::paintEvent(event);
}

void RecordListView::doItemsLayout() {
    // The rows' heights may need their badges' texts: the language is read once for them all.
    const LanguageScope language(this);
    QListView::doItemsLayout();
}

bool RecordListView::viewportEvent(QEvent *event) {
    // A header or footer asked for another height (a child shown, hidden or changed).
    if (event->type() == QEvent::LayoutRequest && (header_ || footer_))
        measureEnds();
    // The row's menu button names itself when the pointer rests on it.
    if (event->type() == QEvent::ToolTip && model_) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const RecordCard card = index.isValid() ? model_->cardAt(index.row()) : RecordCard{};
        if (card.hasMenu && !card.menuTip.isEmpty()
            && delegate_->menuRect(visualRect(index), index).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), card.menuTip, viewport());
        } else {
            QToolTip::hideText();
        }
        // Handled here in both cases, so the base view shows no tooltip of its own.
        return true;
    }
    return QListView::viewportEvent(event);
}

void RecordListView::mousePressEvent(QMouseEvent *event) {
    // A persistent index follows its row if rows move before the release, and turns invalid if the
    // row is removed.
    pressed_ = indexAt(event->position().toPoint());
    QListView::mousePressEvent(event);
}

void RecordListView::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool click = event->button() == Qt::LeftButton && index.isValid() && index == pressed_;
    pressed_ = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    if (!click || !model_)
        return;
    const RecordCard card = model_->cardAt(index.row());
    // The menu button is tested first, so a point inside both areas asks for the menu only. A
    // click in the row but outside the card does nothing.
    if (card.hasMenu && delegate_->menuRect(visualRect(index), index).contains(pos))
        emit menuRequested(index.row(), menuAnchor(index.row()));
    else if (delegate_->cardRect(visualRect(index), index).contains(pos))
        emit openRequested(index.row());
}

void RecordListView::keyPressEvent(QKeyEvent *event) {
    const int row = currentRow();
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (row >= 0)
            emit openRequested(row);
        // Accepted even without a current row, so the key does not travel on to a parent widget.
        event->accept();
        return;
    }
    if (menuKey) {
        if (row >= 0)
            emit menuRequested(row, menuAnchor(row));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void RecordListView::contextMenuEvent(QContextMenuEvent *event) {
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
        if (!index.isValid())
            return;
        // Made current first, so that the menu opens for the row shown as selected.
        setCurrentIndex(index);
        emit menuRequested(index.row(), event->globalPos());
        return;
    }
    if (const int row = currentRow(); row >= 0)
        emit menuRequested(row, menuAnchor(row));
}

void RecordListView::focusInEvent(QFocusEvent *event) {
    QListView::focusInEvent(event);
    // Focus gained by keyboard needs a current row for Enter and the menu key to act on. Mouse
    // focus is left out because the press picks a row itself.
    if (!currentIndex().isValid() && model_ && model_->rowCount() > 0 &&
        event->reason() != Qt::MouseFocusReason)
        setCurrentIndex(model_->index(0));
    viewport()->update();
}

void RecordListView::focusOutEvent(QFocusEvent *event) {
    QListView::focusOutEvent(event);
    viewport()->update();
}
