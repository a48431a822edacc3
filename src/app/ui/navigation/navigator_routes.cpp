#include "ui/navigation/navigator_routes.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <QCoroSignal>

#include <algorithm>
#include <utility>

namespace navigator_detail {

void RouteCompletion::complete(std::optional<QVariant> result) {
    if (completed_)
        return;
    completed_ = true;
    result_ = std::move(result);
    emit completed();
}

QCoro::Task<std::optional<QVariant>> awaitCompletion(QPointer<RouteCompletion> completion) {
    // qCoro listens through a queued connection: a completion made now resumes us later.
    if (completion && !completion->isCompleted())
        co_await qCoro(completion.data(), &RouteCompletion::completed);
    std::optional<QVariant> result;
    if (completion) {
        result = completion->result();
        completion->deleteLater();
    }
    co_return result;
}

ModalFrame::ModalFrame(QWidget *content, bool topCornersOnly, QWidget *parent)
    : QWidget(parent), topCornersOnly_(topCornersOnly) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
}

void ModalFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().window());
    // A sheet's bottom edge sits on the navigator's edge: round the top corners only.
    const QRectF area = topCornersOnly_ ? QRectF(rect()).adjusted(0, 0, 0, radius) : QRectF(rect());
    painter.setClipRect(rect());
    painter.drawRoundedRect(area, radius, radius);
}

ModalRouteHost::ModalRouteHost(QWidget *content, Layout layout, QWidget *parent)
    : QWidget(parent), content_(content), layout_(layout) {
    setObjectName(QStringLiteral("navigatorScrim"));
    frame_ = new ModalFrame(content, layout.placement == Placement::Bottom, this);
    frame_->setObjectName(layout.placement == Placement::Bottom ? QStringLiteral("navigatorSheet")
                                                                : QStringLiteral("navigatorDialog"));
    // The frame takes the focus only when the card has nothing focusable of its own.
    frame_->setFocusPolicy(Qt::ClickFocus);
    setFocusPolicy(Qt::NoFocus);
    relayout();
}

QRect ModalRouteHost::cardGeometry(QSize hostSize) const {
    const int availableWidth = hostSize.width();
    const int availableHeight = hostSize.height();
    const auto heightFor = [this](int width) {
        return frame_->hasHeightForWidth() ? frame_->heightForWidth(width) : frame_->sizeHint().height();
    };
    const bool expands = content_ && (content_->sizePolicy().expandingDirections() & Qt::Horizontal);

    if (layout_.placement == Placement::Bottom) {
        const int width = std::min(layout_.maxWidth, availableWidth);
        const int maxHeight = layout_.fullHeight ? availableHeight : availableHeight * 9 / 16;
        const int height = layout_.heightFactor > 0
                               ? static_cast<int>(availableHeight * std::min(1.0, layout_.heightFactor))
                               : std::clamp(heightFor(width), 0, std::max(0, maxHeight));
        return {(availableWidth - width) / 2, availableHeight - height, width, height};
    }

    // A dialog takes its preferred width within [280, maxWidth] and the insets, or the most it may
    // when its content expands horizontally.
    const int widest = std::max(0, std::min(layout_.maxWidth, availableWidth - 2 * dialogHorizontalInset));
    const int narrowest = std::min({dialogMinWidth, availableWidth, widest > 0 ? widest : availableWidth});
    const int upper = std::max(widest, narrowest);
    const int width = expands ? upper : std::clamp(frame_->sizeHint().width(), narrowest, upper);
    const int maxHeight = std::max(0, availableHeight - 2 * dialogVerticalInset);
    const int height = std::clamp(heightFor(width), 0, maxHeight);
    return {(availableWidth - width) / 2, (availableHeight - height) / 2, width, height};
}

void ModalRouteHost::relayout() { frame_->setGeometry(cardGeometry(size())); }

namespace {

void collectCardInLayoutOrder(QWidget *widget, QList<QWidget *> &out);

// The widgets a layout holds, in its order (a box: top to bottom or left to right; a grid: by rows),
// each followed by what lies inside it.
void collectCardLayout(QLayout *layout, QList<QWidget *> &out) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            collectCardInLayoutOrder(widget, out);
        else if (QLayout *inner = item->layout())
            collectCardLayout(inner, out);
    }
}

// The widget and every widget inside it in the order they show: through the layouts first (a widget
// placed in a layout after it was made, as the fields of a form are, takes its place in the layout),
// then the children no layout holds (a scroll area's content), in the order they were added.
void collectCardInLayoutOrder(QWidget *widget, QList<QWidget *> &out) {
    if (out.contains(widget))
        return;
    out.append(widget);
    if (QLayout *layout = widget->layout())
        collectCardLayout(layout, out);
    for (QObject *child : widget->children()) {
        if (auto *inner = qobject_cast<QWidget *>(child); inner && !inner->isWindow())
            collectCardInLayoutOrder(inner, out);
    }
}

bool isMarkedSafeChoice(const QWidget *widget) { return widget->property("safeChoice").toBool(); }

// A control that takes input (a text, a choice, a list), not a push or tool button, nor a plain
// scrolling area around the card's content.
bool isFocusField(const QWidget *widget) {
    if (qobject_cast<const QPushButton *>(widget) || qobject_cast<const QToolButton *>(widget) ||
        qobject_cast<const QLabel *>(widget))
        return false;
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget); edit && edit->isReadOnly())
        return false;
    if (qobject_cast<const QAbstractScrollArea *>(widget) &&
        !qobject_cast<const QAbstractItemView *>(widget) && !qobject_cast<const QTextEdit *>(widget) &&
        !qobject_cast<const QPlainTextEdit *>(widget))
        return false;
    return true;
}

} // namespace

QList<QWidget *> ModalRouteHost::focusableInCard() const {
    QList<QWidget *> all;
    collectCardInLayoutOrder(frame_, all);
    QList<QWidget *> result;
    for (QWidget *w : std::as_const(all)) {
        if (w == frame_)
            continue;
        // A widget that hands its focus on (a field around its line edit) is reached through that one.
        if (w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(frame_))
            result.append(w);
    }
    return result;
}

// Where a card opens: the widget its content names (its focus proxy); else its first field; else the
// button marked as its safe choice (the "no" of a destructive confirmation); else its default button;
// else the first control it has; the frame itself when it has none.
void ModalRouteHost::focusContent(bool last) {
    QWidget *start = content_ ? content_->focusProxy() : nullptr;
    if (!last && start && start->isEnabled() && start->isVisibleTo(frame_)) {
        start->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QList<QWidget *> focusable = focusableInCard();
    if (focusable.isEmpty()) {
        frame_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (last) {
        focusable.last()->setFocus(Qt::BacktabFocusReason);
        return;
    }
    const auto field = std::find_if(focusable.begin(), focusable.end(), isFocusField);
    const auto safe = std::find_if(focusable.begin(), focusable.end(), isMarkedSafeChoice);
    QPushButton *byDefault = defaultButton();
    if (field != focusable.end())
        (*field)->setFocus(Qt::TabFocusReason);
    else if (safe != focusable.end())
        (*safe)->setFocus(Qt::TabFocusReason);
    else if (byDefault && focusable.contains(byDefault))
        byDefault->setFocus(Qt::TabFocusReason);
    else
        focusable.first()->setFocus(Qt::TabFocusReason);
}

bool ModalRouteHost::focusNextPrevChild(bool next) {
    const QList<QWidget *> focusable = focusableInCard();
    if (focusable.isEmpty()) {
        frame_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    QWidget *current = focusWidget();
    qsizetype index = -1;
    for (qsizetype i = 0; i < focusable.size(); ++i) {
        if (focusable[i] == current || focusable[i]->isAncestorOf(current))
            index = i;
    }
    const qsizetype count = focusable.size();
    const qsizetype target = index < 0 ? (next ? 0 : count - 1) : (index + (next ? 1 : count - 1)) % count;
    focusable[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QPushButton *ModalRouteHost::defaultButton() const {
    QPushButton *marked = nullptr;
    const auto buttons = frame_->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->isDefault() && button->isVisibleTo(frame_))
            marked = button;
    }
    return marked;
}

// Enter and Return that no widget of the card used (a line edit passes them on): a push or tool
// button that got the key is pressed, otherwise the card's default button. A button that is disabled
// (its action running) does nothing, and the key stays in the card.
void ModalRouteHost::keyPressEvent(QKeyEvent *event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A card already gone (a line edit's own Enter closed it) passes the key on.
    if (!enter || modifiers != Qt::NoModifier || !frame_ || !isVisible()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    QWidget *origin = keyPressOrigin(event);
    // Any button but a check box or a radio button (a tile or a card that acts like a button too).
    auto *focused = qobject_cast<QAbstractButton *>(origin ? origin : focusWidget());
    const bool pressable = focused && frame_->isAncestorOf(focused) && !focused->isCheckable() &&
                           !qobject_cast<QCheckBox *>(focused) && !qobject_cast<QRadioButton *>(focused);
    QAbstractButton *target = pressable ? focused : defaultButton();
    if (target && target->isEnabled() && target->isVisible())
        target->animateClick();
}

bool ModalRouteHost::event(QEvent *event) {
    // The card's size hint changed: place it again.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

void ModalRouteHost::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), layout_.barrierColor);
}

void ModalRouteHost::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    relayout();
}

bool ModalRouteHost::onBarrier(QPointF position) const {
    return !frame_->geometry().contains(position.toPoint());
}

// The scrim takes every pointer event that reaches it, so none reaches the pages below. The back and
// forward buttons pass on: they travel up to the window, where the back handler takes them. A left
// press where `hit` holds (the second press of a double click too) starts a click; a left release
// there ends it. True when the event ended a click.
static bool scrimClick(QMouseEvent *event, bool &pressed, bool hit) {
    if (event->button() == Qt::BackButton || event->button() == Qt::ForwardButton) {
        event->ignore();
        return false;
    }
    event->accept();
    if (event->button() != Qt::LeftButton)
        return false;
    if (event->type() != QEvent::MouseButtonRelease) {
        pressed = hit;
        return false;
    }
    const bool click = pressed && hit;
    pressed = false;
    return click;
}

void ModalRouteHost::mousePressEvent(QMouseEvent *event) {
    scrimClick(event, pressedOnBarrier_, onBarrier(event->position()));
}

void ModalRouteHost::mouseReleaseEvent(QMouseEvent *event) {
    if (scrimClick(event, pressedOnBarrier_, onBarrier(event->position())))
        emit barrierClicked();
}

void ModalRouteHost::mouseDoubleClickEvent(QMouseEvent *event) {
    scrimClick(event, pressedOnBarrier_, onBarrier(event->position()));
}

void ModalRouteHost::mouseMoveEvent(QMouseEvent *event) { event->accept(); }

void ModalRouteHost::wheelEvent(QWheelEvent *event) { event->accept(); }

ModalShield::ModalShield(QWidget *hole, QColor color, QWidget *parent)
    : QWidget(parent), hole_(hole), color_(color) {
    setObjectName(QStringLiteral("navigatorShield"));
    setFocusPolicy(Qt::NoFocus);
    // The hole may move within the parent whenever a widget between them moves or is resized.
    for (QWidget *w = hole; w && w != parent; w = w->parentWidget())
        w->installEventFilter(this);
    parent->installEventFilter(this);
    place();
}

void ModalShield::place() {
    QWidget *parent = parentWidget();
    // Without its navigator on show, there is no dialog to wait for.
    if (!parent || !hole_ || !hole_->isVisibleTo(parent)) {
        hide();
        return;
    }
    setGeometry(parent->rect());
    setMask(QRegion(rect()) - QRegion(QRect(hole_->mapTo(parent, QPoint(0, 0)), hole_->size())));
    raise();
    show();
}

bool ModalShield::eventFilter(QObject *, QEvent *event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ChildAdded: // a widget added to the parent must not lie above the shield
        place();
        break;
    default:
        break;
    }
    return false;
}

void ModalShield::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), color_);
}

void ModalShield::mousePressEvent(QMouseEvent *event) {
    scrimClick(event, pressed_, rect().contains(event->position().toPoint()));
}

void ModalShield::mouseReleaseEvent(QMouseEvent *event) {
    if (scrimClick(event, pressed_, rect().contains(event->position().toPoint())))
        emit barrierClicked();
}

void ModalShield::mouseDoubleClickEvent(QMouseEvent *event) {
    scrimClick(event, pressed_, rect().contains(event->position().toPoint()));
}

void ModalShield::mouseMoveEvent(QMouseEvent *event) { event->accept(); }

void ModalShield::wheelEvent(QWheelEvent *event) { event->accept(); }

NavigatorOverlay::NavigatorOverlay(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navigatorOverlay"));
    setFocusPolicy(Qt::NoFocus);
    hide();
}

bool NavigatorOverlay::event(QEvent *event) {
    if (event->type() == QEvent::Resize)
        updateMask();
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        auto *child = static_cast<QChildEvent *>(event)->child();
        // A new child starts hidden and is taken into the mask when shown; a removed child (possibly
        // half destroyed) is no longer among children().
        if (event->type() == QEvent::ChildAdded && child->isWidgetType())
            child->installEventFilter(this);
        else if (event->type() == QEvent::ChildRemoved)
            updateMask();
    }
    return QWidget::event(event);
}

bool NavigatorOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched->parent() == this) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            updateMask();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NavigatorOverlay::updateMask() {
    QRegion region;
    for (QObject *object : children()) {
        if (!object->isWidgetType())
            continue;
        auto *child = static_cast<QWidget *>(object);
        if (!child->isHidden())
            region += child->geometry();
    }
    region &= rect();
    if (region.isEmpty()) {
        hide();
        return;
    }
    setMask(region);
    show();
}

} // namespace navigator_detail

// ---- dialog and bottom-sheet routes ----

using navigator_detail::ModalRouteHost;

namespace {
QCoro::Task<Navigator::Result> noRoute() { co_return std::nullopt; }
} // namespace

QCoro::Task<Navigator::Result> Navigator::showDialog(QWidget *card, DialogSettings settings) {
    ModalSpec spec{RouteKind::Dialog,
                   std::move(settings.name),
                   std::move(settings.mayPop),
                   settings.barrierDismissible,
                   std::move(settings.barrierLabel),
                   {ModalRouteHost::Placement::Centred, settings.maxWidth, false, settings.barrierColor, 0}};
    return showModal(card, std::move(spec));
}

QCoro::Task<Navigator::Result> Navigator::showBottomSheet(QWidget *content, BottomSheetSettings settings) {
    ModalSpec spec{RouteKind::BottomSheet,
                   std::move(settings.name),
                   std::move(settings.mayPop),
                   settings.barrierDismissible,
                   std::move(settings.barrierLabel),
                   {ModalRouteHost::Placement::Bottom, settings.maxWidth, settings.fullHeight,
                    settings.barrierColor, settings.heightFactor}};
    return showModal(content, std::move(spec));
}

QCoro::Task<Navigator::Result> Navigator::showModal(QWidget *content, ModalSpec spec) {
    if (!accepts(content))
        return noRoute();
    auto *host = new ModalRouteHost(content, spec.layout, this);
    host->setAccessibleName(spec.barrierLabel);
    auto route = makeRoute(content, host, spec.kind, std::move(spec.name), std::move(spec.guard));
    route->barrierDismissible = spec.barrierDismissible;
    connect(host, &ModalRouteHost::barrierClicked, this, [this, id = route->id] { onBarrierClicked(id); });
    return pushRoute(std::move(route));
}

void Navigator::onBarrierClicked(quint64 id) {
    if (!routes_.empty() && routes_.back()->id == id && routes_.back()->barrierDismissible)
        maybePop();
}

// While a dialog or sheet is on top, the focus stays in its card: a focus that lands on a page below
// or anywhere else in the window (a drawer beside this navigator; a programmatic setFocus, a shortcut)
// is brought back. Toasts keep theirs, and so does the card of another navigator's dialog.
void Navigator::onFocusChanged(QWidget *now) {
    if (destroying_ || !now || routes_.empty())
        return;
    const Route &top = *routes_.back();
    if (top.kind == RouteKind::Page || !top.host || top.host->isAncestorOf(now))
        return;
    if (!isAncestorOf(now)) {
        if (now->window() != window() || !isReachable())
            return;
        for (QWidget *w = now; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            if (qobject_cast<ModalRouteHost *>(w) || qobject_cast<navigator_detail::NavigatorOverlay *>(w))
                return;
        }
    } else if (overlay_->isAncestorOf(now)) {
        return;
    }
    static_cast<ModalRouteHost *>(top.host.data())->focusContent();
}
