#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class Navigator;
namespace navigator_detail {
class BackDispatcher;
class ModalShield;
} // namespace navigator_detail

enum class RouteKind { Page, Dialog, BottomSheet };

// What observers and predicates see of a route: a snapshot taken when it is handed out.
struct RouteInfo {
    quint64 id = 0; // unique for the life of the process; 0 = no route
    QString name;
    RouteKind kind = RouteKind::Page;
    QPointer<QWidget> page; // the page, the dialog card or the sheet content
    bool isFirst = false;   // the bottom route of its navigator at the time of the snapshot

    bool isValid() const { return id != 0; }
    bool operator==(const RouteInfo &other) const { return id == other.id; }
    bool isModal() const { return kind != RouteKind::Page; }
};

// A route's "may pop" guard, asked before back or maybePop() closes the route (pop() never asks).
// Either synchronous, answering at once (a form that is saving), or a coroutine answering later
// (a "discard the changes?" question). true = the route may close.
class PopGuard {
public:
    PopGuard() = default;
    template <typename F>
    requires std::is_invocable_v<F &>
    PopGuard(F guard) { // NOLINT: converting on purpose, so that a lambda can be assigned
        if constexpr (std::is_same_v<std::invoke_result_t<F &>, QCoro::Task<bool>>) {
            async_ = std::move(guard);
        } else {
            static_assert(std::is_convertible_v<std::invoke_result_t<F &>, bool>,
                          "a pop guard answers bool or QCoro::Task<bool>");
            sync_ = std::move(guard);
        }
    }

    explicit operator bool() const { return sync_ || async_; }
    bool isSynchronous() const { return !async_; }
    // The answer of a synchronous guard (true when there is no guard).
    bool answerNow() const { return sync_ ? sync_() : true; }
    QCoro::Task<bool> ask() const;

private:
    std::function<bool()> sync_;
    std::function<QCoro::Task<bool>()> async_;
};

struct RouteSettings {
    QString name;
    PopGuard mayPop;
};

// Semi-transparent black over the page below, as dialogs and sheets use.
inline constexpr QColor defaultBarrierColor{0, 0, 0, 138};

struct DialogSettings {
    QString name{};
    bool barrierDismissible = true;
    int maxWidth = 560;
    QColor barrierColor = defaultBarrierColor;
    QString barrierLabel{}; // read by screen readers on the scrim
    PopGuard mayPop{};
};

struct BottomSheetSettings {
    QString name{};
    bool barrierDismissible = true;
    int maxWidth = 640;
    bool fullHeight = false; // may take the whole height; otherwise at most 9/16 of it
    // Above 0: the sheet is exactly this share of the height tall, whatever its content asks.
    double heightFactor = 0;
    QColor barrierColor = defaultBarrierColor;
    QString barrierLabel{};
    PopGuard mayPop{};
};

// Told of every change of a navigator's stack, after the change is complete. `previous` is the
// route below: the former top for a push, the new top for a pop, the route under the removed one
// for a removal (invalid when none). Observers must not navigate synchronously from a callback;
// queue the call instead. An observer detaches itself from its navigators when destroyed.
class NavigatorObserver {
public:
    NavigatorObserver(const NavigatorObserver &) = delete;
    NavigatorObserver &operator=(const NavigatorObserver &) = delete;
    virtual ~NavigatorObserver();

    virtual void didPush(const RouteInfo &route, const RouteInfo &previous);
    virtual void didPop(const RouteInfo &route, const RouteInfo &previous);
    // Gone without being popped: removed by pushAndRemoveUntil, or its page was deleted from outside.
    virtual void didRemove(const RouteInfo &route, const RouteInfo &previous);
    virtual void didReplace(const RouteInfo &newRoute, const RouteInfo &oldRoute);

protected:
    NavigatorObserver() = default;

private:
    friend class Navigator;
    QList<QPointer<Navigator>> navigators_;
};

// A stack of routes: pages, and over them in-window dialogs and bottom sheets. Only the top page and
// the dialogs and sheets above it are shown; the pages below stay alive, hidden. The navigator owns
// every page given to it and deletes it when its route goes.
//
// Every push returns a task that completes with the value given to pop(result) for that route, or
// with std::nullopt when the route goes without one (pop(), replace, pop-until, push-and-remove-until,
// a barrier click, the navigator's destruction). The task may be ignored; it never completes inside
// the caller of pop, and it is safe to await across the navigator's destruction.
//
// System back (Esc, Alt+Left, the mouse back button) reaches the innermost navigator that holds the
// keyboard focus (for the mouse: the widget under the pointer), or first a more deeply nested one shown
// within its top route; then handleBack() runs. A key reaches it only when no widget on its way up to
// the window used it (as a dialog's Esc in Qt). One application-wide event filter, living as long as
// any navigator, does the routing.
//
// Focus: a new route takes the keyboard focus (a dialog or sheet card opens on its first field, or
// without one on its safe choice (markSafeChoice) or its default button; its controls are taken in the
// order their layouts show them, also for Tab),
// a route coming back on top gets back the control that opened the new one (the one last clicked or
// typed into, else the one that had the focus); while a dialog or sheet is on top the focus stays in
// its card (Tab cycles there; Enter presses the focused button or the card's default button). A
// navigator that is hidden, disabled or under another navigator's scrim never takes the focus.
//
// A dialog or sheet blocks the whole window: when the navigator lies inside another navigator's route
// (the content column of a page with a drawer), the rest of that route is dimmed and takes no pointer
// input until the dialog goes, and so on up to the outermost navigator.
class Navigator : public QWidget {
    Q_OBJECT
public:
    using Result = std::optional<QVariant>;
    using RoutePredicate = std::function<bool(const RouteInfo &)>;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    QCoro::Task<Result> push(QWidget *page, RouteSettings settings = {});
    // Replaces the top route (pushes when the stack is empty); the old route completes with nullopt.
    QCoro::Task<Result> replace(QWidget *page, RouteSettings settings = {});
    // Pushes, then, walking down from the former top, removes routes until one satisfies `keep`.
    // A predicate that is always false (or none) leaves the new page alone on the stack.
    QCoro::Task<Result> pushAndRemoveUntil(QWidget *page, RouteSettings settings, RoutePredicate keep);
    QCoro::Task<Result> showDialog(QWidget *card, DialogSettings settings = {});
    QCoro::Task<Result> showBottomSheet(QWidget *content, BottomSheetSettings settings = {});

    // Closes the top route with the result. false when only one route is left: the first route is
    // never popped. Does not ask the route's guard.
    bool pop(Result result = std::nullopt);
    // Asks the top route's guard, then pops. Completes with true when the route was closed.
    QCoro::Task<bool> maybePop(Result result = std::nullopt);
    bool canPop() const;
    // Pops until the top route satisfies the predicate, never the first route. Returns the count.
    int popUntil(const RoutePredicate &predicate);
    int popUntilNamed(const QString &name);
    static bool isFirstRoute(const RouteInfo &route) { return route.isFirst; }

    // System back for this navigator: the back interceptors along the chain of enclosing navigators
    // (outermost first) may consume it; otherwise the nearest navigator, this one or an enclosing
    // one, that can pop is asked through maybePop() (a dialog or sheet is dismissed unless its guard
    // refuses, whether or not its barrier dismisses). false when nothing took it.
    bool handleBack();
    // Returns true to consume back before anything else (an account gate while it blocks).
    void setBackInterceptor(std::function<bool()> interceptor);
    // Sets the guard of the route holding `page` (a page that refuses back while it saves).
    bool setPopGuard(QWidget *page, PopGuard guard);
    // Asked before any route's own guard whenever back or maybePop() would close a route (pop() never
    // asks): true refuses. One per navigator; the access gate's observer uses it while an account is
    // blocked.
    void setPopBlocker(std::function<bool(const RouteInfo &)> blocker);

    int routeCount() const { return static_cast<int>(routes_.size()); }
    QWidget *topPage() const;
    QList<QWidget *> pages() const; // bottom to top
    QList<RouteInfo> routes() const;
    RouteInfo topRoute() const;
    // The layer above every route, as large as the navigator (toasts live here).
    QWidget *overlay() const;

    void addObserver(NavigatorObserver *observer);
    void removeObserver(NavigatorObserver *observer);

    // The nearest navigator above the widget within its window.
    static Navigator *of(const QWidget *widget);
    // The dialog or sheet route (its scrim over the navigator's area) that holds the widget, or null.
    // A control's in-window popup belongs there: the route keeps the keyboard focus within itself.
    static QWidget *modalRouteOf(const QWidget *widget);
    // Marks the button a dialog or sheet opens on when it has no field, in place of its default
    // button: the "no" of a destructive confirmation.
    static void markSafeChoice(QWidget *button) { button->setProperty("safeChoice", true); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void stackChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Route;
    struct Notice;
    struct ModalSpec;
    enum class Focus { IntoTop, Restore };
    friend class navigator_detail::BackDispatcher;

    bool accepts(QWidget *page);
    std::unique_ptr<Route> makeRoute(QWidget *page, QWidget *host, RouteKind kind, QString name,
                                     PopGuard guard);
    std::unique_ptr<Route> pageRoute(QWidget *page, RouteSettings settings);
    QCoro::Task<Result> pushRoute(std::unique_ptr<Route> route);
    QCoro::Task<Result> showModal(QWidget *content, ModalSpec spec);
    void popTop(Result result, std::vector<Notice> &notices);
    void retire(std::unique_ptr<Route> route, Result result);
    void settle(Focus focus, bool focusWasInside);
    void finish(const std::vector<Notice> &notices);
    void onPageDestroyed(quint64 id);
    void onFocusChanged(QWidget *now);
    void onBarrierClicked(quint64 id);
    void rememberFocus();
    void updateShields();
    bool focusInside() const;
    void focusTop();
    bool isReachable() const;
    QWidget *topHost() const;
    RouteInfo info(size_t index) const;
    int indexOfPage(const QWidget *page) const;

    static bool dispatchBack(QWidget *window, QWidget *start);
    static Navigator *deepestReachableIn(QWidget *scope);

    std::vector<std::unique_ptr<Route>> routes_;
    QList<NavigatorObserver *> observers_;
    std::function<bool()> backInterceptor_;
    std::function<bool(const RouteInfo &)> popBlocker_;
    QWidget *overlay_;
    std::vector<QPointer<navigator_detail::ModalShield>> shields_;
    bool destroying_ = false;
};

// Names a live navigator; navigator() is null once it is gone. Also the message area of the root
// frame: snack bars registered on a key are removed by clearSnackBars().
class NavigatorKey {
public:
    NavigatorKey() = default;
    // A key that names whatever `other` names until a navigator is attached to it.
    explicit NavigatorKey(std::shared_ptr<const NavigatorKey> other) : follows_(std::move(other)) {}

    void attach(Navigator *navigator) { navigator_ = navigator; }
    Navigator *navigator() const;
    QWidget *overlay() const;

    void addSnackBar(QWidget *snackBar);
    void clearSnackBars();
    int snackBarCount() const;

private:
    QPointer<Navigator> navigator_;
    std::shared_ptr<const NavigatorKey> follows_;
    QList<QPointer<QWidget>> snackBars_;
};

// Application-wide keys, each made at its first use. The frame attaches navigatorKey() to the root
// navigator (scaffoldMessengerKey() names the same navigator), the business home desktopNavigatorKey()
// to its content navigator. renewDesktopNavigatorKey() puts a fresh, empty key in place (and returns
// it); whoever holds the old one keeps a valid key that still names its navigator.
std::shared_ptr<NavigatorKey> navigatorKey();
std::shared_ptr<NavigatorKey> scaffoldMessengerKey();
std::shared_ptr<NavigatorKey> desktopNavigatorKey();
std::shared_ptr<NavigatorKey> renewDesktopNavigatorKey();
