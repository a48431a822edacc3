#include "ui/navigation/navigator.h"

#include "ui/navigation/navigator_routes.h"
#include "ui/theme/focus_ring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QResizeEvent>

#include <algorithm>
#include <utility>

using navigator_detail::ModalRouteHost;
using navigator_detail::RouteCompletion;

namespace {

quint64 lastRouteId = 0;

QCoro::Task<bool> readyBool(bool value) { co_return value; }

QCoro::Task<Navigator::Result> readyResult(Navigator::Result value) { co_return value; }

// Asks an asynchronous guard, then pops the route if it is still on top. Holds only a guarded
// pointer to the navigator, which may be gone by the time the guard answers.
QCoro::Task<bool> askThenPop(QPointer<Navigator> navigator, quint64 routeId, PopGuard guard,
                             Navigator::Result result) {
    bool allowed = false;
    try {
        allowed = co_await guard.ask();
    } catch (...) {
        allowed = false; // a guard that fails keeps the route
    }
    if (!allowed || !navigator || navigator->topRoute().id != routeId)
        co_return false;
    co_return navigator->pop(std::move(result));
}

bool isBackKey(const QKeyEvent &key) {
    if (key.isAutoRepeat())
        return false;
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Back:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Left:
        return modifiers == Qt::AltModifier;
    default:
        return false;
    }
}

} // namespace

QCoro::Task<bool> PopGuard::ask() const {
    if (async_)
        return async_();
    return readyBool(answerNow());
}

namespace navigator_detail {

// The one application-wide filter that turns Esc, Alt+Left and the mouse back button into a back
// request for the navigators. Lives as long as any Navigator.
class BackDispatcher : public QObject {
public:
    static void acquire() {
        if (users_++ == 0) {
            instance_ = new BackDispatcher;
            qApp->installEventFilter(instance_);
        }
    }
    static void release() {
        if (--users_ == 0) {
            if (qApp)
                qApp->removeEventFilter(instance_);
            delete std::exchange(instance_, nullptr);
        }
    }

    // The widget the user last pressed a mouse button on or typed into: the control that opens a
    // route, which gets the focus back when the route goes.
    static QWidget *lastInputTarget() { return instance_ ? instance_->lastTarget_.data() : nullptr; }
    // The widget a key press was first delivered to (before it travelled up to the parents).
    static QWidget *keyOrigin(const QKeyEvent *event) {
        if (!instance_ || instance_->keyEvent_ != event || instance_->keyTimestamp_ != event->timestamp())
            return nullptr;
        return instance_->keyOrigin_;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if (type != QEvent::KeyPress && !press)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *window = widget->window();
        // Only the first receiver: a press or key declined there travels on to the parents.
        if (type == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (keyEvent_ != key || keyTimestamp_ != key->timestamp() || !keyOrigin_ ||
                !widget->isAncestorOf(keyOrigin_)) {
                keyEvent_ = key;
                keyTimestamp_ = key->timestamp();
                keyOrigin_ = widget;
            }
            if (widget == QApplication::focusWidget())
                lastTarget_ = widget;
        } else if (press) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const bool travelled = lastPressed_.receiver && widget->isAncestorOf(lastPressed_.receiver) &&
                                   lastPressed_.timestamp == mouse->timestamp() &&
                                   lastPressed_.global == mouse->globalPosition();
            if (!travelled) {
                lastPressed_ = {widget, type, mouse->timestamp(), mouse->globalPosition()};
                lastTarget_ = widget;
            }
        }
        // Enter that travelled up to the window unused (a control that takes Enter itself keeps it).
        if (type == QEvent::KeyPress && widget == window &&
            pressFocusedButton(keyOrigin_, *static_cast<QKeyEvent *>(event)))
            return true;
        QWidget *start = nullptr;
        if (type == QEvent::KeyPress) {
            // Keys: once the event has travelled up to the window unhandled, so that a widget using
            // the key itself (an editor cancelling an edit) keeps it.
            if (widget != window || !isBackKey(*static_cast<QKeyEvent *>(event)))
                return false;
            start = window->focusWidget();
        } else {
            // The back button: at its first receiver, the widget under the pointer (line edits and
            // others accept every button and would stop it on its way up). A press declined there
            // travels on to the parents; those copies are not offered again.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::BackButton)
                return false;
            if (declined_.receiver && widget->isAncestorOf(declined_.receiver) && declined_.type == type &&
                declined_.timestamp == mouse->timestamp() && declined_.global == mouse->globalPosition())
                return false;
            declined_ = {widget, type, mouse->timestamp(), mouse->globalPosition()};
            start = widget;
        }
        if (!Navigator::dispatchBack(window, start))
            return false;
        declined_ = {};
        event->accept();
        return true;
    }

private:
    // Enter on a focused button presses it, as Space does (Qt does so only for the buttons of its own
    // dialogs). A check box or a radio button keeps Space alone; inside a dialog or sheet card the
    // route's own Enter rule applies (ModalRouteHost::keyPressEvent).
    static bool pressFocusedButton(QWidget *widget, const QKeyEvent &key) {
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        if (!enter || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !widget ||
            widget != QApplication::focusWidget())
            return false;
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button) ||
            Navigator::modalRouteOf(button))
            return false;
        if (!key.isAutoRepeat() && button->isEnabled() && button->isVisible())
            button->animateClick();
        return true;
    }

    struct Declined {
        QPointer<QWidget> receiver;
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF global;
    };
    Declined declined_;
    Declined lastPressed_;
    QPointer<QWidget> lastTarget_;
    const QKeyEvent *keyEvent_ = nullptr; // only compared, never read
    quint64 keyTimestamp_ = 0;
    QPointer<QWidget> keyOrigin_;

    static inline BackDispatcher *instance_ = nullptr;
    static inline int users_ = 0;
};

} // namespace navigator_detail

using navigator_detail::BackDispatcher;

QWidget *navigator_detail::keyPressOrigin(const QKeyEvent *event) {
    return BackDispatcher::keyOrigin(event);
}

// ---- observers ----

NavigatorObserver::~NavigatorObserver() {
    const auto navigators = navigators_;
    for (const auto &navigator : navigators) {
        if (navigator)
            navigator->removeObserver(this);
    }
}

void NavigatorObserver::didPush(const RouteInfo &, const RouteInfo &) {}
void NavigatorObserver::didPop(const RouteInfo &, const RouteInfo &) {}
void NavigatorObserver::didRemove(const RouteInfo &, const RouteInfo &) {}
void NavigatorObserver::didReplace(const RouteInfo &, const RouteInfo &) {}

// ---- routes ----

struct Navigator::Notice {
    enum Kind { Push, Pop, Remove, Replace };
    Kind kind;
    RouteInfo route;
    RouteInfo other;
};

Navigator::Navigator(QWidget *parent)
    : QWidget(parent), overlay_(new navigator_detail::NavigatorOverlay(this)) {
    BackDispatcher::acquire();
    FocusRing::install(); // every window with a navigator shows where the keyboard focus is
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { onFocusChanged(now); });
}

Navigator::~Navigator() {
    destroying_ = true;
    QObject::disconnect(qApp, nullptr, this, nullptr);
    // Awaiters resume later with nullopt; their completions are not ours and outlive us.
    auto routes = std::exchange(routes_, {});
    for (auto &route : routes) {
        disconnect(route->pageWatch);
        if (route->completion)
            route->completion->complete(std::nullopt);
    }
    for (auto it = routes.rbegin(); it != routes.rend(); ++it)
        delete (*it)->host.data();
    for (const auto &shield : std::exchange(shields_, {}))
        delete shield.data();
    const auto observers = std::exchange(observers_, {});
    for (NavigatorObserver *observer : observers)
        observer->navigators_.removeAll(this);
    BackDispatcher::release();
}

std::unique_ptr<Navigator::Route> Navigator::makeRoute(QWidget *page, QWidget *host, RouteKind kind,
                                                       QString name, PopGuard guard) {
    auto route = std::make_unique<Route>();
    route->id = ++lastRouteId;
    route->name = std::move(name);
    route->kind = kind;
    route->page = page;
    route->host = host;
    route->mayPop = std::move(guard);
    route->completion = new RouteCompletion;
    if (host->parentWidget() != this)
        host->setParent(this);
    host->hide();
    // A page deleted from outside takes its route with it.
    route->pageWatch =
        connect(page, &QObject::destroyed, this, [this, id = route->id] { onPageDestroyed(id); });
    return route;
}

std::unique_ptr<Navigator::Route> Navigator::pageRoute(QWidget *page, RouteSettings settings) {
    return makeRoute(page, page, RouteKind::Page, std::move(settings.name), std::move(settings.mayPop));
}

bool Navigator::accepts(QWidget *page) {
    if (!page)
        return false;
    if (destroying_) {
        page->deleteLater(); // ours to delete, and there is nowhere to put it
        return false;
    }
    return indexOfPage(page) < 0 && page != this && !page->isAncestorOf(this);
}

QCoro::Task<Navigator::Result> Navigator::push(QWidget *page, RouteSettings settings) {
    if (!accepts(page))
        return readyResult(std::nullopt);
    return pushRoute(pageRoute(page, std::move(settings)));
}

QCoro::Task<Navigator::Result> Navigator::pushRoute(std::unique_ptr<Route> route) {
    const bool focusWasInside = focusInside();
    rememberFocus();
    const RouteInfo previous = topRoute();
    auto task = navigator_detail::awaitCompletion(route->completion);
    routes_.push_back(std::move(route));
    std::vector<Notice> notices{{Notice::Push, info(routes_.size() - 1), previous}};
    settle(Focus::IntoTop, focusWasInside);
    finish(notices);
    return task;
}

QCoro::Task<Navigator::Result> Navigator::replace(QWidget *page, RouteSettings settings) {
    if (routes_.empty())
        return push(page, std::move(settings));
    if (!accepts(page))
        return readyResult(std::nullopt);
    auto route = pageRoute(page, std::move(settings));
    const bool focusWasInside = focusInside();
    auto task = navigator_detail::awaitCompletion(route->completion);
    std::unique_ptr<Route> old = std::exchange(routes_.back(), std::move(route));
    const size_t top = routes_.size() - 1;
    std::vector<Notice> notices{{Notice::Replace, info(top), old->describe(top == 0)}};
    retire(std::move(old), std::nullopt);
    settle(Focus::IntoTop, focusWasInside);
    finish(notices);
    return task;
}

QCoro::Task<Navigator::Result> Navigator::pushAndRemoveUntil(QWidget *page, RouteSettings settings,
                                                             RoutePredicate keep) {
    if (!accepts(page))
        return readyResult(std::nullopt);
    auto route = pageRoute(page, std::move(settings));
    const bool focusWasInside = focusInside();
    rememberFocus();
    const RouteInfo previous = topRoute();
    auto task = navigator_detail::awaitCompletion(route->completion);
    routes_.push_back(std::move(route));
    std::vector<Notice> notices{{Notice::Push, info(routes_.size() - 1), previous}};
    // Walk down from the former top; stop at the first route to keep.
    for (size_t i = routes_.size() - 1; i-- > 0;) {
        const RouteInfo candidate = info(i);
        if (keep && keep(candidate))
            break;
        std::unique_ptr<Route> removed = std::move(routes_[i]);
        routes_.erase(routes_.begin() + static_cast<std::ptrdiff_t>(i));
        notices.push_back({Notice::Remove, candidate, i > 0 ? info(i - 1) : RouteInfo{}});
        retire(std::move(removed), std::nullopt);
    }
    settle(Focus::IntoTop, focusWasInside);
    finish(notices);
    return task;
}

bool Navigator::pop(Result result) {
    if (destroying_ || !canPop())
        return false;
    const bool focusWasInside = focusInside();
    std::vector<Notice> notices;
    popTop(std::move(result), notices);
    settle(Focus::Restore, focusWasInside);
    finish(notices);
    return true;
}

QCoro::Task<bool> Navigator::maybePop(Result result) {
    if (destroying_ || !canPop())
        return readyBool(false);
    if (popBlocker_ && popBlocker_(topRoute()))
        return readyBool(false);
    const quint64 id = routes_.back()->id;
    const PopGuard guard = routes_.back()->mayPop;
    if (!guard.isSynchronous())
        return askThenPop(QPointer<Navigator>(this), id, guard, std::move(result));
    QPointer<Navigator> self(this);
    bool allowed = false;
    try {
        allowed = guard.answerNow();
    } catch (...) {
        allowed = false;
    }
    // The guard may have navigated, or deleted us: pop only the route that was asked.
    if (!allowed || !self || topRoute().id != id)
        return readyBool(false);
    return readyBool(pop(std::move(result)));
}

bool Navigator::canPop() const { return !destroying_ && routes_.size() > 1; }

int Navigator::popUntil(const RoutePredicate &predicate) {
    if (destroying_)
        return 0;
    const bool focusWasInside = focusInside();
    std::vector<Notice> notices;
    int count = 0;
    while (canPop() && !(predicate && predicate(topRoute()))) {
        popTop(std::nullopt, notices);
        ++count;
    }
    if (count > 0) {
        settle(Focus::Restore, focusWasInside);
        finish(notices);
    }
    return count;
}

int Navigator::popUntilNamed(const QString &name) {
    return popUntil([name](const RouteInfo &route) { return route.name == name; });
}

void Navigator::popTop(Result result, std::vector<Notice> &notices) {
    std::unique_ptr<Route> route = std::move(routes_.back());
    routes_.pop_back();
    notices.push_back({Notice::Pop, route->describe(routes_.empty()), topRoute()});
    retire(std::move(route), std::move(result));
}

// Takes a route out of service: its awaiter learns the result, its widgets go at the next turn of the
// event loop (the pop may come from a button inside the page).
void Navigator::retire(std::unique_ptr<Route> route, Result result) {
    disconnect(route->pageWatch);
    if (QWidget *host = route->host) {
        QWidget *focus = window()->focusWidget();
        if (focus && (focus == host || host->isAncestorOf(focus)))
            focus->clearFocus();
        host->hide();
        host->deleteLater();
    }
    if (route->completion)
        route->completion->complete(std::move(result));
}

void Navigator::onPageDestroyed(quint64 id) {
    if (destroying_)
        return;
    const auto it =
        std::find_if(routes_.begin(), routes_.end(), [id](const auto &route) { return route->id == id; });
    if (it == routes_.end())
        return;
    const size_t index = static_cast<size_t>(it - routes_.begin());
    const bool wasTop = index + 1 == routes_.size();
    const bool focusWasInside = focusInside();
    std::vector<Notice> notices{{Notice::Remove, info(index), index > 0 ? info(index - 1) : RouteInfo{}}};
    std::unique_ptr<Route> route = std::move(*it);
    routes_.erase(it);
    retire(std::move(route), std::nullopt);
    settle(Focus::Restore, focusWasInside && wasTop);
    finish(notices);
}

// Lays the routes out: the top page and everything above it shown in stack order, the pages below
// hidden, the overlay above all. Then moves the keyboard focus into the top route when asked.
void Navigator::settle(Focus focus, bool focusWasInside) {
    const QRect area = rect();
    size_t firstShown = 0;
    for (size_t i = routes_.size(); i-- > 0;) {
        if (routes_[i]->kind == RouteKind::Page) {
            firstShown = i;
            break;
        }
    }
    for (size_t i = 0; i < routes_.size(); ++i) {
        QWidget *host = routes_[i]->host;
        if (!host)
            continue;
        host->setGeometry(area);
        if (auto *modal = qobject_cast<ModalRouteHost *>(host))
            modal->relayout();
        if (i >= firstShown) {
            host->show();
            host->raise();
        } else {
            host->hide();
        }
    }
    overlay_->setGeometry(area);
    overlay_->raise();
    updateGeometry();
    updateShields();
    // A new route takes the focus; a route coming back on top takes it only from the one that left.
    if (focus == Focus::IntoTop || focusWasInside)
        focusTop();
}

// While a dialog or sheet is on top, every enclosing route gets a shield over its part outside this
// navigator (made anew at each change of the stack, gone when the top is a page).
void Navigator::updateShields() {
    for (const auto &shield : std::exchange(shields_, {})) {
        if (shield) {
            shield->hide();
            shield->deleteLater(); // it may be the one whose click closed the dialog
        }
    }
    if (destroying_ || routes_.empty() || routes_.back()->kind == RouteKind::Page)
        return;
    auto *modal = qobject_cast<ModalRouteHost *>(routes_.back()->host.data());
    if (!modal)
        return;
    const quint64 id = routes_.back()->id;
    QWidget *inner = this;
    for (Navigator *outer = of(this); outer; inner = outer, outer = of(outer)) {
        QWidget *route = outer->topHost();
        if (!route || !route->isAncestorOf(inner))
            break;
        auto *shield = new navigator_detail::ModalShield(inner, modal->barrierColor(), route);
        connect(shield, &navigator_detail::ModalShield::barrierClicked, this,
                [this, id] { onBarrierClicked(id); });
        shields_.emplace_back(shield);
    }
}

void Navigator::finish(const std::vector<Notice> &notices) {
    QPointer<Navigator> self(this);
    const QList<NavigatorObserver *> observers = observers_;
    for (const Notice &notice : notices) {
        for (NavigatorObserver *observer : observers) {
            // An observer may remove another, or delete the navigator.
            if (!self)
                return;
            if (!observers_.contains(observer))
                continue;
            switch (notice.kind) {
            case Notice::Push:
                observer->didPush(notice.route, notice.other);
                break;
            case Notice::Pop:
                observer->didPop(notice.route, notice.other);
                break;
            case Notice::Remove:
                observer->didRemove(notice.route, notice.other);
                break;
            case Notice::Replace:
                observer->didReplace(notice.route, notice.other);
                break;
            }
        }
    }
    if (self)
        emit stackChanged();
}

// ---- focus ----

bool Navigator::focusInside() const {
    const QWidget *focus = window()->focusWidget();
    return !focus || isAncestorOf(focus);
}

// Remembers the control that opens the new route: the widget last clicked or typed into when it lies
// in the top route and can hold the focus (or its nearest such parent), else the focus widget there.
void Navigator::rememberFocus() {
    if (routes_.empty())
        return;
    Route &top = *routes_.back();
    if (!top.host)
        return;
    for (QWidget *w = BackDispatcher::lastInputTarget(); w && w != top.host; w = w->parentWidget()) {
        if (!top.host->isAncestorOf(w))
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
            top.lastFocus = w;
            return;
        }
    }
    QWidget *focus = window()->focusWidget();
    if (focus && top.host->isAncestorOf(focus))
        top.lastFocus = focus;
}

void Navigator::focusTop() {
    if (routes_.empty() || !isReachable())
        return;
    Route &top = *routes_.back();
    if (!top.host)
        return;
    QWidget *last = top.lastFocus;
    if (last && top.host->isAncestorOf(last) && last->isVisible() && last->isEnabled())
        last->setFocus(Qt::OtherFocusReason);
    else if (auto *modal = qobject_cast<ModalRouteHost *>(top.host.data()))
        modal->focusContent();
    else
        top.host->setFocus(Qt::OtherFocusReason);
}

// Shown, enabled, and inside the top route of every enclosing navigator (not under a scrim or on a
// hidden page).
bool Navigator::isReachable() const {
    if (destroying_ || !isVisible() || !isEnabled())
        return false;
    const QWidget *inner = this;
    for (Navigator *outer = of(this); outer; inner = outer, outer = of(outer)) {
        const QWidget *top = outer->topHost();
        if (!(top && top->isAncestorOf(inner)) && !outer->overlay_->isAncestorOf(inner))
            return false;
    }
    return true;
}

// ---- system back ----

bool Navigator::handleBack() {
    QList<QPointer<Navigator>> chain;
    for (Navigator *navigator = this; navigator; navigator = of(navigator))
        chain.append(navigator);
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        if (*it && (*it)->backInterceptor_) {
            const auto interceptor = (*it)->backInterceptor_;
            if (interceptor())
                return true;
        }
    }
    for (const auto &navigator : std::as_const(chain)) {
        if (navigator && navigator->canPop()) {
            navigator->maybePop();
            return true;
        }
    }
    return false;
}

void Navigator::setBackInterceptor(std::function<bool()> interceptor) {
    backInterceptor_ = std::move(interceptor);
}

void Navigator::setPopBlocker(std::function<bool(const RouteInfo &)> blocker) {
    popBlocker_ = std::move(blocker);
}

// Back goes to the innermost reachable navigator around `start` (the focus, or the widget under the
// pointer); within its top route, a deeper navigator that is shown goes first (the focus may sit in a
// drawer beside a content navigator). Without a start: the deepest reachable navigator of the window.
bool Navigator::dispatchBack(QWidget *window, QWidget *start) {
    Navigator *target = nullptr;
    for (QWidget *w = start; w && !target; w = w->isWindow() ? nullptr : w->parentWidget()) {
        auto *navigator = qobject_cast<Navigator *>(w);
        if (navigator && navigator->isReachable())
            target = navigator;
    }
    if (QWidget *scope = target ? target->topHost() : window) {
        if (Navigator *deeper = deepestReachableIn(scope))
            target = deeper;
    }
    if (!target) {
        auto *navigator = qobject_cast<Navigator *>(window);
        if (navigator && navigator->isReachable())
            target = navigator;
    }
    return target && target->handleBack();
}

Navigator *Navigator::deepestReachableIn(QWidget *scope) {
    Navigator *best = nullptr;
    int bestDepth = -1;
    const auto candidates = scope->findChildren<Navigator *>();
    for (Navigator *candidate : candidates) {
        if (candidate->window() != scope->window() || !candidate->isReachable())
            continue;
        int depth = 0;
        for (Navigator *outer = of(candidate); outer; outer = of(outer))
            ++depth;
        // Of equal depth, the later sibling lies on top.
        if (depth >= bestDepth) {
            best = candidate;
            bestDepth = depth;
        }
    }
    return best;
}

bool Navigator::setPopGuard(QWidget *page, PopGuard guard) {
    const int index = indexOfPage(page);
    if (index < 0)
        return false;
    routes_[static_cast<size_t>(index)]->mayPop = std::move(guard);
    return true;
}

// ---- queries ----

QWidget *Navigator::topPage() const { return routes_.empty() ? nullptr : routes_.back()->page.data(); }

QList<QWidget *> Navigator::pages() const {
    QList<QWidget *> result;
    for (const auto &route : routes_)
        result.append(route->page);
    return result;
}

QList<RouteInfo> Navigator::routes() const {
    QList<RouteInfo> result;
    for (size_t i = 0; i < routes_.size(); ++i)
        result.append(info(i));
    return result;
}

RouteInfo Navigator::topRoute() const { return routes_.empty() ? RouteInfo{} : info(routes_.size() - 1); }

QWidget *Navigator::overlay() const { return overlay_; }

QWidget *Navigator::topHost() const { return routes_.empty() ? nullptr : routes_.back()->host.data(); }

RouteInfo Navigator::info(size_t index) const { return routes_[index]->describe(index == 0); }

int Navigator::indexOfPage(const QWidget *page) const {
    for (size_t i = 0; i < routes_.size(); ++i) {
        if (routes_[i]->page == page)
            return static_cast<int>(i);
    }
    return -1;
}

void Navigator::addObserver(NavigatorObserver *observer) {
    if (!observer || observers_.contains(observer))
        return;
    observers_.append(observer);
    observer->navigators_.append(this);
}

void Navigator::removeObserver(NavigatorObserver *observer) {
    if (!observer)
        return;
    observers_.removeAll(observer);
    observer->navigators_.removeAll(this);
}

Navigator *Navigator::of(const QWidget *widget) {
    if (!widget || widget->isWindow())
        return nullptr;
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(parent))
            return navigator;
        if (parent->isWindow())
            break;
    }
    return nullptr;
}

QWidget *Navigator::modalRouteOf(const QWidget *widget) {
    for (QWidget *parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto *route = qobject_cast<navigator_detail::ModalRouteHost *>(parent))
            return route;
        if (parent->isWindow())
            break;
    }
    return nullptr;
}

QSize Navigator::sizeHint() const {
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        if ((*it)->kind == RouteKind::Page && (*it)->host)
            return (*it)->host->sizeHint();
    }
    return QWidget::sizeHint();
}

QSize Navigator::minimumSizeHint() const {
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        if ((*it)->kind == RouteKind::Page && (*it)->host)
            return (*it)->host->minimumSizeHint();
    }
    return QWidget::minimumSizeHint();
}

void Navigator::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    for (const auto &route : routes_) {
        if (route->host)
            route->host->setGeometry(rect());
    }
    overlay_->setGeometry(rect());
}

// ---- keys ----

Navigator *NavigatorKey::navigator() const {
    if (navigator_ || !follows_)
        return navigator_;
    return follows_->navigator();
}

QWidget *NavigatorKey::overlay() const {
    Navigator *named = navigator();
    return named ? named->overlay() : nullptr;
}

void NavigatorKey::addSnackBar(QWidget *snackBar) {
    if (snackBar)
        snackBars_.append(snackBar);
}

void NavigatorKey::clearSnackBars() {
    const auto snackBars = std::exchange(snackBars_, {});
    for (const auto &snackBar : snackBars) {
        if (snackBar) {
            snackBar->hide();
            snackBar->deleteLater();
        }
    }
}

int NavigatorKey::snackBarCount() const {
    const auto alive = [](const QPointer<QWidget> &snackBar) { return !snackBar.isNull(); };
    return static_cast<int>(std::count_if(snackBars_.begin(), snackBars_.end(), alive));
}

namespace {
std::shared_ptr<NavigatorKey> &desktopKeySlot() {
    static std::shared_ptr<NavigatorKey> key;
    return key;
}
} // namespace

std::shared_ptr<NavigatorKey> navigatorKey() {
    static const auto key = std::make_shared<NavigatorKey>();
    return key;
}

std::shared_ptr<NavigatorKey> scaffoldMessengerKey() {
    static const auto key = std::make_shared<NavigatorKey>(navigatorKey());
    return key;
}

std::shared_ptr<NavigatorKey> desktopNavigatorKey() {
    auto &key = desktopKeySlot();
    if (!key)
        key = std::make_shared<NavigatorKey>();
    return key;
}

std::shared_ptr<NavigatorKey> renewDesktopNavigatorKey() {
    auto &key = desktopKeySlot();
    key = std::make_shared<NavigatorKey>();
    return key;
}
