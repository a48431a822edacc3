#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>
#include <utility>

class QAbstractScrollArea;
class Navigator;

// Promotion pictures (application assets), one page at a time, each page 92 % of the width so that
// the neighbours show at the sides. It advances by itself every 5 seconds, but only while it can be
// seen: autoplay is on, it has at least two pictures, its page is the current route of its navigator
// (and shown), it lies at least partly inside the viewport of its scrolling parent, and the program is
// in the foreground. The pictures can be dragged sideways with the mouse.
// A picture is decoded only once the carousel nears the viewport, and only the one shown and its
// neighbours (while moving, every page on the way); each is read straight at the size of its card and
// cropped to it, on a worker thread. Pictures far from the one shown are let go once it rests.
class MarketPromoCarousel : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QStringList images{}; // asset paths, e.g. "assets/images/promo/home_1.png"
        bool autoplay = true;
        std::optional<double> height{}; // none: automatic
        bool showIndicators = true;
    };
    static constexpr int intervalMs = 5000;
    static constexpr int advanceMs = 400;
    static constexpr double viewportFraction = 0.92;
    // Pictures are decoded once the carousel comes this close to the viewport (pixels).
    static constexpr int nearDistance = 240;
    // No picture is held larger than this on either side (device pixels), whatever the card's size.
    static constexpr int maxPictureSide = 4096;
    // The automatic height: this share of the window's width, kept between the two bounds.
    static constexpr double heightFactor = 0.48;
    static constexpr int minAutoHeight = 150;
    static constexpr int maxAutoHeight = 300;
    static int automaticHeight(int windowWidth);

    explicit MarketPromoCarousel(Params params, QWidget *parent = nullptr);
    ~MarketPromoCarousel() override;

    const Params &params() const { return params_; }
    // New parameters from the parent (autoplay switched, other pictures, ...).
    void setParams(Params params);

    int currentIndex() const { return currentIndex_; }
    double position() const { return position_; } // the page shown, fractional while moving
    bool isDragging() const { return dragging_; }
    bool isAnimating() const;

    // The conditions of the timer, as last computed, and the timer itself.
    bool isRouteActive() const { return routeActive_; }
    bool isInView() const { return visible_; }
    bool isNearView() const { return near_; }
    bool isAppResumed() const { return appResumed_; }
    bool isTimerRunning() const { return timer_ && timer_->isActive(); }
    const QTimer *timer() const { return timer_; }

    // One tick of the timer: on to the next picture (after the last, back to the first), unless the
    // carousel is not shown or the user is dragging it.
    void advance();
    // Moves to a picture, animated (400 ms, ease-out) or at once.
    void goTo(int index, bool animated = true);

    // The pictures' state: not yet decoded (a hanger placeholder), decoded, or failed (broken image).
    enum class PictureState { pending, ready, failed };
    PictureState pictureState(int index) const;
    // The held picture's size in device pixels (the card's size once decoded); empty when none.
    QSize pictureSize(int index) const;

signals:
    void currentIndexChanged(int index);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncTimer();
    void dependenciesChanged();
    void scheduleVisibility();
    void checkVisibility();
    void updateRouteActive();
    void applyHeight();
    void setPosition(double position);
    void settle(double velocity);
    void updatePictures();
    void decode(int index, QSize pixels);
    std::pair<int, int> neededRange() const;
    QSize pictureTarget() const;
    int pageWidth() const;
    QRectF pageRect(int index) const;

    Params params_;
    QTimer *timer_ = nullptr;
    int currentIndex_ = 0;
    double position_ = 0;
    bool routeActive_ = false;
    bool appResumed_ = true;
    bool visible_ = true;
    bool near_ = false;
    bool visibilityCheckScheduled_ = false;
    QPointer<QAbstractScrollArea> scrollArea_;
    QList<QPointer<Navigator>> navigators_;
    QPointer<QWidget> window_;
    const QObject *watchedWindow_ = nullptr;
    const QObject *watchedViewport_ = nullptr;
    QVariantAnimation animation_;

    bool pressed_ = false;
    bool dragging_ = false;
    double pressX_ = 0;
    double pressPosition_ = 0;
    double lastX_ = 0;
    qint64 lastMoveMs_ = 0;
    double velocity_ = 0; // pages per second, positive toward the next page

    QList<QImage> pictures_; // by page, at its card's size when decoded (a resize asks for a new one)
    QList<PictureState> states_;
    quint64 pictureGeneration_ = 0; // counts up when the pictures are replaced
    QHash<int, QSize> decoding_;    // by page, the size asked for
};
