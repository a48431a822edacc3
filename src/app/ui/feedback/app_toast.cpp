#include "ui/feedback/app_toast.h"

#include "core/localization.h"
#include "data/settings/theme_provider.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"
#include "ui/theme/app_theme.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int margin = 16;
constexpr int maxWidth = 560;
constexpr int maxHeight = 220;

QPointer<AppToast> &toastOnScreen() {
    static QPointer<AppToast> toast;
    return toast;
}

QPointer<QTimer> &closingTimer() {
    static QPointer<QTimer> timer;
    return timer;
}

// The control the user acted on last: the widget a mouse button was last pressed on and the point
// in it, or the widget that had the focus at the last key press. A toast is raised by it (or by
// nothing the user did), so the toast keeps clear of it.
struct LastInput {
    QPointer<QWidget> widget;
    QPoint point;
    bool pointer = false;
};

LastInput &lastInput() {
    static LastInput input;
    return input;
}

// Watches the presses of the whole program (the first receiver of each: the deepest widget, before
// the press is passed on to its parents).
class InputWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
             type != QEvent::KeyPress) ||
            !watched->isWidgetType())
            return false;
        const auto *input = static_cast<const QInputEvent *>(event);
        if (input == seen_ && input->timestamp() == seenAt_ && type == seenType_)
            return false; // the same press passed on to a parent
        seen_ = input;
        seenAt_ = input->timestamp();
        seenType_ = type;
        auto *widget = static_cast<QWidget *>(watched);
        if (type == QEvent::KeyPress)
            lastInput() = {widget, QPoint(), false};
        else
            lastInput() = {widget, static_cast<const QMouseEvent *>(event)->position().toPoint(), true};
        return false;
    }

private:
    const QInputEvent *seen_ = nullptr;
    quint64 seenAt_ = 0;
    QEvent::Type seenType_ = QEvent::None;
};

void watchInput() {
    static QPointer<InputWatch> watch;
    QCoreApplication *application = QCoreApplication::instance();
    if (watch || !application)
        return;
    watch = new InputWatch(application);
    application->installEventFilter(watch);
}

} // namespace

// From the start of the program, so that the press that raises the first toast is known.
Q_COREAPP_STARTUP_FUNCTION(watchInput)

namespace {

// A tick or an exclamation sign in a circle, drawn in the toast's text colour.
QPixmap toastIcon(ToastType type, const QColor &color, qreal ratio) {
    const int size = 22;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    if (type == ToastType::Success) {
        QPainterPath tick;
        tick.moveTo(6.5, 11.5);
        tick.lineTo(9.8, 14.8);
        tick.lineTo(15.8, 8.0);
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(11, 6.5), QPointF(11, 12.5));
        p.setBrush(color);
        p.drawEllipse(QPointF(11, 16), 1.2, 1.2);
    }
    return pixmap;
}

} // namespace

AppToast::AppToast(QWidget *overlay, const QString &message, ToastType type) : QFrame(overlay), type_(type) {
    setObjectName(QStringLiteral("appToast"));
    const ThemeProvider *themeHolder = ThemeProvider::of(overlay);
    const AppTheme &theme = AppTheme::forMode(themeHolder && themeHolder->isDarkMode());
    const QColor background =
        type == ToastType::Error ? theme.colors.errorContainer : theme.colors.surfaceContainerLow;
    const QColor foreground =
        type == ToastType::Error ? theme.colors.onErrorContainer : theme.colors.onSurface;
    setStyleSheet(QStringLiteral("QFrame#appToast { background: %1; border-radius: 16px; }"
                                 "QLabel { color: %2; background: transparent; }"
                                 "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                 "QToolButton { border: none; background: transparent; color: %2; }")
                      .arg(background.name(), foreground.name()));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(12);
    auto *icon = kit::plainLabel(this);
    icon->setPixmap(toastIcon(type, foreground, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon, 0, Qt::AlignVCenter);

    text_ = kit::plainLabel(message);
    text_->setObjectName(QStringLiteral("toastMessage"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(text_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(scroll, 1);

    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("toastClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(appText(overlay, QStringLiteral("Xir")));
    close->setAccessibleName(close->toolTip());
    row->addWidget(close, 0, Qt::AlignTop);
    connect(close, &QToolButton::clicked, this, [] { AppToast::dismiss(); });

    setAccessibleName(message);
    overlay->installEventFilter(this);
    keepClearOfRaiser(overlay);
    place();
}

void AppToast::keepClearOfRaiser(QWidget *overlay) {
    const LastInput &input = lastInput();
    QWidget *widget = input.widget;
    if (!widget || widget->window() != overlay->window() || this->isAncestorOf(widget))
        return;
    raiser_ = widget;
    // A control is kept clear whole; in a large widget that draws its own controls (a grid of cards)
    // the part around the point pressed; a key press in such a widget names no part of it.
    if (widget->height() <= overlay->height() / 3)
        raiserArea_ = widget->rect();
    else if (input.pointer)
        raiserArea_ = QRect(input.point - QPoint(raiserReach, raiserReach), QSize(2, 2) * raiserReach);
    else
        raiser_ = nullptr;
}

QString AppToast::message() const { return text_->text(); }

void AppToast::place() {
    QWidget *host = parentWidget();
    if (!host)
        return;
    const int width = std::min(maxWidth, host->width() - 2 * margin);
    text_->setFixedWidth(std::max(40, width - 16 - 8 - 22 - 12 - 12 - 32));
    const int wanted = text_->heightForWidth(text_->width()) + 24 + 4;
    const int height = std::min(maxHeight, std::max(48, wanted));
    QRect box((host->width() - width) / 2, host->height() - margin - height, width, height);
    // At the bottom edge unless that covers the control that raised the toast: then just above it,
    // else just under it, else at the top edge.
    if (QWidget *raiser = raiser_; raiser && raiser->isVisible()) {
        const QPoint corner = host->mapFromGlobal(raiser->mapToGlobal(raiserArea_.topLeft()));
        const QRect avoid(corner, raiserArea_.size());
        if (box.intersects(avoid)) {
            const int above = avoid.top() - margin - height;
            const int below = avoid.bottom() + 1 + margin;
            if (above >= margin)
                box.moveTop(above);
            else if (below + height <= host->height() - margin)
                box.moveTop(below);
            else
                box.moveTop(margin);
        }
    }
    setGeometry(box);
    raise();
}

bool AppToast::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void AppToast::show(const std::shared_ptr<NavigatorKey> &key, const QString &message, ToastType type) {
    Navigator *navigator = key ? key->navigator() : nullptr;
    QWidget *overlay = navigator ? navigator->overlay() : nullptr;
    // While an access gate hides the root navigator, the toast goes over the whole window.
    if (overlay && !navigator->isVisible() && navigator->window() != navigator)
        overlay = navigator->window();
    if (!overlay || message.trimmed().isEmpty())
        return;
    dismiss();
    auto *toast = new AppToast(overlay, message, type);
    toast->QFrame::show();
    toastOnScreen() = toast;
    auto *timer = new QTimer(toast);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // a coarse timer may run 5 % late
    connect(timer, &QTimer::timeout, toast, [] { AppToast::dismiss(); });
    timer->start(type == ToastType::Error ? 6000 : 4000);
    closingTimer() = timer;

    QAccessibleEvent announcement(toast, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
}

void AppToast::dismiss() {
    if (closingTimer())
        closingTimer()->stop();
    closingTimer() = nullptr;
    if (AppToast *toast = toastOnScreen()) {
        toastOnScreen() = nullptr;
        toast->hide();
        toast->deleteLater();
    }
}

AppToast *AppToast::current() { return toastOnScreen(); }

int AppToast::remainingMs() { return closingTimer() ? closingTimer()->remainingTime() : -1; }

void showGlobalSnackBar(const QString &message, bool isError) {
    const auto key = navigatorKey();
    Navigator *navigator = key->navigator();
    if (!navigator)
        return;
    QString text = message;
    if (const ThemeProvider *theme = ThemeProvider::of(navigator))
        text = appTextForLanguage(theme->language(), message);
    AppToast::show(key, text, isError ? ToastType::Error : ToastType::Success);
}
