/*
 * Shows keyboard focus with a single overlay widget that moves from control to control. A filter
 * on the application sees each focus change and decides whether the ring gets a new target or lets
 * go of its old one. The ring then becomes a sibling of the target, filters the target's own
 * events to stay aligned and stacked with it, and paints a rounded outline. Both filters only
 * observe, so the events still reach the controls.
 */
#include "ui/theme/focus_ring.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The ring is a child of its target's parent and is deleted with it. The QPointer then turns null,
// and the next keyboard focus makes a new ring.
QPointer<FocusRing> &shownRing() {
    static QPointer<FocusRing> ring;
    return ring;
}

// Watches every FocusIn and FocusOut of the application's widgets.
class FocusRingWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace

// A friend in all but name: the watch moves the one ring from control to control.
class FocusRingAccess {
public:
    // The ring's constructor and follow are private. This class stays outside the unnamed
    // namespace because the header's friend declaration names a global class.
    static FocusRing *make(QWidget *target) { return new FocusRing(target); }
    static void follow(FocusRing *ring, QWidget *target) { ring->follow(target); }
};

namespace {

bool FocusRingWatch::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    // An application filter sees events of other objects too, such as native windows, so the type
    // checks must come before the two casts below.
    if ((type != QEvent::FocusIn && type != QEvent::FocusOut) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    QPointer<FocusRing> &ring = shownRing();
    if (type == QEvent::FocusOut) {
        // The window losing the focus, or a popup of the control's own, keeps the ring.
        if (ring && ring->target() == widget && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason)
            FocusRingAccess::follow(ring, nullptr);
        return false;
    }
    // Focus returning with its window changes nothing, so a ring kept while the window was
    // inactive is still there. A click or a text input takes the ring away.
    if (reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason ||
        !FocusRing::drawsRingFor(widget)) {
        if (ring && reason != Qt::ActiveWindowFocusReason)
            FocusRingAccess::follow(ring, nullptr);
        return false;
    }
    if (!ring)
        ring = FocusRingAccess::make(widget);
    else
        FocusRingAccess::follow(ring, widget);
    return false;
}

} // namespace

void FocusRing::install() {
    static bool installed = false;
    // Without an application the flag stays unset, so a later call can still install the watch.
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new FocusRingWatch(qApp));
}

FocusRing *FocusRing::current() {
    FocusRing *ring = shownRing();
    return ring && ring->target_ && ring->isVisible() ? ring : nullptr;
}

// A window has no parent for the ring to share, and the ring must not surround itself. The casts
// also match subclasses, so a QDateEdit counts as a spin box.
bool FocusRing::drawsRingFor(const QWidget *widget) {
    if (!widget || widget->isWindow() || qobject_cast<const FocusRing *>(widget))
        return false;
    // The text inputs show their own focused border.
    return !qobject_cast<const QLineEdit *>(widget) && !qobject_cast<const QTextEdit *>(widget) &&
           !qobject_cast<const QPlainTextEdit *>(widget) && !qobject_cast<const QAbstractSpinBox *>(widget) &&
           !qobject_cast<const QComboBox *>(widget);
}

// Starts without a parent; follow supplies it. The object name is what the style sheet's rule
// matches. Mouse events pass through to the control beneath, and the ring cannot take the focus
// itself.
FocusRing::FocusRing(QWidget *target) : QWidget(nullptr) {
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    follow(target);
}

void FocusRing::follow(QWidget *target) {
    if (target_ == target)
        return;
    if (target_)
        target_->removeEventFilter(this);
    target_ = target;
    if (!target || !target->parentWidget()) {
        hide();
        return;
    }
    // geometry() is relative to the parent, so ring and target must share one. setParent hides the
    // ring, and place shows it again.
    if (parentWidget() != target->parentWidget())
        setParent(target->parentWidget());
    target->installEventFilter(this);
    place();
}

void FocusRing::place() {
    if (!target_ || !target_->isVisible()) {
        hide();
        return;
    }
    // A 100 by 40 control at (10, 10) gets a ring of 106 by 46 at (7, 7).
    setGeometry(target_->geometry().adjusted(-margin, -margin, margin, margin));
    // Just above the control: under whatever its parent shows above it (an overlay, a popup).
    QWidget *above = nullptr;
    const QObjectList siblings = parentWidget()->children();
    // Later children are stacked higher, so the first sibling widget after the target is the one
    // to stay under. The ring itself is skipped, since it may already be there.
    for (qsizetype i = siblings.indexOf(target_.data()) + 1; i < siblings.size() && !above; ++i) {
        auto *sibling = qobject_cast<QWidget *>(siblings.at(i));
        if (sibling && sibling != this && !sibling->isWindow())
            above = sibling;
    }
    if (above)
        stackUnder(above);
    else
        raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event) {
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        // Restacking moves only the ring, so it does not send the target another of these events.
        case QEvent::ZOrderChange:
            place();
            break;
        // The target's position now refers to another parent, so the ring lets go until the next
        // keyboard focus.
        case QEvent::ParentChange:
            follow(nullptr);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Here width is the class's constant 2, which hides QWidget::width(). The colour comes from
    // the style sheet through the palette.
    QPen pen(palette().color(QPalette::WindowText), width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so moving the path in by 1 pixel keeps the whole stroke inside the
    // widget and leaves 1 pixel between it and the control.
    const qreal inset = width / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 10, 10);
}
