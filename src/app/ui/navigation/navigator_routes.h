#pragma once

// The pieces a Navigator builds its routes from: the route record, the completion that carries a
// route's result to its awaiter, the scrim and card of dialog and bottom-sheet routes, and the overlay
// above them all. Only the navigator's own sources and tests use these directly.

#include "ui/navigation/navigator.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

class QKeyEvent;
class QPushButton;

#include <optional>

namespace navigator_detail {

// Carries the outcome of one route to the coroutine that awaits it. Parentless on purpose: the
// navigator may be gone when the awaiter resumes, so the awaiter owns it and deletes it.
class RouteCompletion : public QObject {
    Q_OBJECT
public:
    // The first call wins. `completed` is emitted at once, but the awaiter listens through a queued
    // connection, so it resumes in a later task of the event loop, never inside the caller.
    void complete(std::optional<QVariant> result);
    bool isCompleted() const { return completed_; }
    std::optional<QVariant> result() const { return result_; }

signals:
    void completed();

private:
    bool completed_ = false;
    std::optional<QVariant> result_;
};

// The widget a key press now travelling up the widgets was first delivered to; null when unknown.
QWidget *keyPressOrigin(const QKeyEvent *event);

// Waits for the completion and hands back its result; deletes the completion afterwards.
QCoro::Task<std::optional<QVariant>> awaitCompletion(QPointer<RouteCompletion> completion);

// The rounded surface a dialog card or sheet content sits on. Painted with the palette's window
// colour; a sheet rounds only its top corners.
class ModalFrame : public QWidget {
    Q_OBJECT
public:
    ModalFrame(QWidget *content, bool topCornersOnly, QWidget *parent);
    static constexpr int radius = 28;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool topCornersOnly_;
};

// A dialog or bottom-sheet route as placed in the navigator: a semi-transparent scrim over the whole
// navigator that eats the pointer input meant for the pages below, with the card centred (dialog) or
// anchored at the bottom (sheet). Tab and Backtab cycle inside the card.
class ModalRouteHost : public QWidget {
    Q_OBJECT
public:
    enum class Placement { Centred, Bottom };
    struct Layout {
        Placement placement = Placement::Centred;
        int maxWidth = 560;
        bool fullHeight = false; // a sheet may take the whole height instead of 9/16 of it
        QColor barrierColor;
        double heightFactor = 0; // above 0: a sheet exactly this share of the height tall
    };

    // Dialog insets from the navigator's edges and the narrowest a dialog gets when there is room.
    static constexpr int dialogHorizontalInset = 40;
    static constexpr int dialogVerticalInset = 24;
    static constexpr int dialogMinWidth = 280;

    ModalRouteHost(QWidget *content, Layout layout, QWidget *parent);

    QWidget *content() const { return content_; }
    ModalFrame *frame() const { return frame_; }
    // The geometry the card gets in a host of the given size.
    QRect cardGeometry(QSize hostSize) const;
    void relayout();
    // Gives the keyboard focus to where the card opens (see the .cpp), or its last control when `last`.
    void focusContent(bool last = false);
    QColor barrierColor() const { return layout_.barrierColor; }
    // The button Enter presses when the focus is on no button: the card's default button (the last
    // one marked so with QPushButton::setDefault), none when the card marks none.
    QPushButton *defaultButton() const;

signals:
    // A left click that started and ended on the scrim, outside the card.
    void barrierClicked();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QList<QWidget *> focusableInCard() const;
    bool onBarrier(QPointF position) const;

    QPointer<QWidget> content_;
    ModalFrame *frame_;
    Layout layout_;
    bool pressedOnBarrier_ = false;
};

// While a dialog or sheet is on top of a navigator that lies inside another navigator's route, the
// rest of that route (a drawer beside the navigator, an app bar above it, the gutters around it) lies
// under this shield: dimmed as the scrim is, and taking every pointer event, so that the whole window
// waits for the dialog. The navigator's own area is left out (its scrim covers it). A click on the
// shield counts as a click on the scrim.
class ModalShield : public QWidget {
    Q_OBJECT
public:
    // `hole`: the navigator (or the enclosing navigator holding it) within `parent`, left uncovered.
    ModalShield(QWidget *hole, QColor color, QWidget *parent);
    // Covers the parent again, leaves out the hole where it now lies, and goes above its siblings.
    void place();

signals:
    void barrierClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointer<QWidget> hole_;
    QColor color_;
    bool pressed_ = false;
};

// The layer above every route. Transparent to the pointer except where its children lie (its mask is
// the union of their geometries), hidden while it holds no visible child.
class NavigatorOverlay : public QWidget {
    Q_OBJECT
public:
    explicit NavigatorOverlay(QWidget *parent);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateMask();
};

} // namespace navigator_detail

// One entry of a navigator's stack.
struct Navigator::Route {
    quint64 id = 0;
    QString name;
    RouteKind kind = RouteKind::Page;
    QPointer<QWidget> page; // what the caller gave
    QPointer<QWidget> host; // what sits in the navigator: the page itself, or the scrim around a card
    PopGuard mayPop;
    bool barrierDismissible = false;
    QPointer<navigator_detail::RouteCompletion> completion;
    QPointer<QWidget> lastFocus; // restored when the route comes back on top
    QMetaObject::Connection pageWatch;

    RouteInfo describe(bool isFirst) const { return {id, name, kind, page, isFirst}; }
};

// What a dialog or sheet route is made from.
struct Navigator::ModalSpec {
    RouteKind kind;
    QString name;
    PopGuard guard;
    bool barrierDismissible;
    QString barrierLabel;
    navigator_detail::ModalRouteHost::Layout layout;
};
