#include "ui/market/market_promo_carousel.h"

#include "core/background.h"

#include "core/app_lifecycle.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/media/asset_image.h"
#include "ui/media/picture_fit.h"
#include "ui/navigation/navigator.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QImageReader>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QtMath>

namespace {

constexpr int pageGap = 6; // on each side of a page, so that neighbours stand apart
constexpr int cornerRadius = 16;
constexpr int settleMs = 300;
constexpr double flingPagesPerSecond = 0.6;

// The dots and the placeholder icons sit on the pictures, not on the theme's surfaces: white reads on
// any photograph.
const QColor onPicture(255, 255, 255);

QIcon hangerIcon() {
    return outlineIcon(R"(<path d="M12 7.5V6.6a2 2 0 1 0-2-2"/>)"
                       R"(<path d="M12 7.5l9 7.2a1.3 1.3 0 0 1-.8 2.3H3.8a1.3 1.3 0 0 1-.8-2.3z"/>)");
}

QIcon brokenImageIcon() {
    return outlineIcon(R"(<path d="M4 4h16v7l-3-2-3 3-3-3-3 3-4-2zM4 15l4-2 3 3 3-3 3 3 3-2v6H4z"/>)");
}

QString resourcePath(const QString &asset) {
    if (asset.startsWith(u':') || asset.startsWith(u'/'))
        return asset;
    return QStringLiteral(":/") + asset;
}

// Reads the picture at `path` straight at the size of a card of `pixels`: the largest part of it with
// the card's shape, centred, scaled to the card while decoding where the format allows; no full-size
// copy outlives the call, and no step is larger than the picture or the card, whatever their shapes.
// A null image when the picture cannot be read.
QImage readPictureAt(const QString &path, QSize pixels, qreal ratio) {
    QImageReader reader;
    asset_image::prepare(reader, path); // no image-format plug-in loaded to guess the format
    reader.setAutoTransform(true);
    const QSize source = reader.size();
    if (!source.isValid() || source.isEmpty() || pixels.isEmpty())
        return {};
    // The reader crops and scales before it turns the picture upright.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize card = turned ? pixels.transposed() : pixels;
    const QSize part = card.scaled(source, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)).boundedTo(source);
    reader.setClipRect(
        QRect(QPoint((source.width() - part.width()) / 2, (source.height() - part.height()) / 2), part));
    reader.setScaledSize(card);
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    // In a format the painter draws without converting.
    const QImage::Format drawn =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    picture = std::move(picture).convertToFormat(drawn);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace

int MarketPromoCarousel::automaticHeight(int windowWidth) {
    return std::clamp(qRound(windowWidth * heightFactor), minAutoHeight, maxAutoHeight);
}

MarketPromoCarousel::MarketPromoCarousel(Params params, QWidget *parent)
    : QWidget(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("marketPromoCarousel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);

    AppLifecycle *lifecycle = AppLifecycle::instance();
    appResumed_ = lifecycle->isForeground();
    connect(lifecycle, &AppLifecycle::foregroundChanged, this, [this](bool foreground) {
        appResumed_ = foreground;
        syncTimer();
    });

    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setPosition(value.toDouble()); });
    connect(&animation_, &QAbstractAnimation::finished, this, &MarketPromoCarousel::updatePictures);

    pictures_.resize(params_.images.size());
    states_.fill(PictureState::pending, params_.images.size());
    applyHeight();
    dependenciesChanged();
}

MarketPromoCarousel::~MarketPromoCarousel() {
    // The watched window and viewport may be half destroyed here (they delete their children), so
    // they are left alone: Qt drops the event filters of a destroyed object by itself.
    animation_.stop();
    if (timer_)
        timer_->stop();
}

void MarketPromoCarousel::setParams(Params params) {
    const bool picturesChanged = params.images != params_.images;
    params_ = std::move(params);
    if (picturesChanged) {
        animation_.stop();
        pictures_ = QList<QImage>(params_.images.size());
        states_ = QList<PictureState>(params_.images.size(), PictureState::pending);
        ++pictureGeneration_;
        decoding_.clear();
        const int last = std::max(0, static_cast<int>(params_.images.size()) - 1);
        setPosition(std::min(position_, double(last)));
    }
    applyHeight();
    update();
    syncTimer();
}

bool MarketPromoCarousel::isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }

MarketPromoCarousel::PictureState MarketPromoCarousel::pictureState(int index) const {
    return states_.value(index, PictureState::failed);
}

QSize MarketPromoCarousel::pictureSize(int index) const {
    return index >= 0 && index < pictures_.size() ? pictures_[index].size() : QSize();
}

// ---- the timer and its conditions ----

void MarketPromoCarousel::syncTimer() {
    const bool shouldRun =
        routeActive_ && visible_ && appResumed_ && params_.autoplay && params_.images.size() >= 2;
    if (shouldRun && !timer_) {
        timer_ = new QTimer(this);
        timer_->setObjectName(QStringLiteral("promoAutoplayTimer"));
        timer_->setInterval(intervalMs);
        connect(timer_, &QTimer::timeout, this, &MarketPromoCarousel::advance);
        timer_->start();
    } else if (!shouldRun && timer_) {
        timer_->stop();
        timer_->deleteLater();
        timer_ = nullptr;
    }
}

void MarketPromoCarousel::advance() {
    const auto count = static_cast<int>(params_.images.size());
    if (!isVisible() || count == 0 || pressed_ || dragging_)
        return;
    goTo((currentIndex_ + 1) % count, true);
}

void MarketPromoCarousel::goTo(int index, bool animated) {
    const auto count = static_cast<int>(params_.images.size());
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    animation_.stop();
    if (!animated) {
        setPosition(index);
        return;
    }
    animation_.setDuration(advanceMs);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    animation_.setStartValue(position_);
    animation_.setEndValue(double(index));
    animation_.start();
    updatePictures();
}

void MarketPromoCarousel::dependenciesChanged() {
    // The navigators that hold the carousel: a change of their stacks may make its page current or not.
    QList<QPointer<Navigator>> navigators;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *navigator = qobject_cast<Navigator *>(w))
            navigators << navigator;
    if (navigators != navigators_) {
        for (const QPointer<Navigator> &old : std::as_const(navigators_))
            if (old)
                disconnect(old, &Navigator::stackChanged, this, nullptr);
        navigators_ = navigators;
        for (const QPointer<Navigator> &navigator : std::as_const(navigators_))
            connect(navigator, &Navigator::stackChanged, this, [this] {
                updateRouteActive();
                scheduleVisibility();
                syncTimer();
            });
    }

    // The enclosing scrolling area: its scrolling and resizing call for a visibility check.
    QAbstractScrollArea *area = nullptr;
    for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(w);
    if (area != scrollArea_) {
        if (scrollArea_) {
            disconnect(scrollArea_->verticalScrollBar(), nullptr, this, nullptr);
            disconnect(scrollArea_->horizontalScrollBar(), nullptr, this, nullptr);
            scrollArea_->viewport()->removeEventFilter(this);
        }
        scrollArea_ = area;
        watchedViewport_ = area ? area->viewport() : nullptr;
        if (area) {
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    &MarketPromoCarousel::scheduleVisibility);
            connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                    &MarketPromoCarousel::scheduleVisibility);
            area->viewport()->installEventFilter(this);
        }
    }

    // The window, whose width sets the automatic height.
    QWidget *top = window();
    if (top != window_) {
        if (window_)
            window_->removeEventFilter(this);
        window_ = top;
        watchedWindow_ = top;
        if (top && top != this)
            top->installEventFilter(this);
        applyHeight();
    }

    updateRouteActive();
    scheduleVisibility();
    syncTimer();
}

void MarketPromoCarousel::updateRouteActive() {
    // Shown (not in a hidden tab or under another page) and its page the current route of the
    // nearest navigator; true without a navigator.
    if (!isVisible()) {
        routeActive_ = false;
        return;
    }
    Navigator *navigator = navigators_.isEmpty() ? nullptr : navigators_.first().data();
    if (!navigator) {
        routeActive_ = true;
        return;
    }
    const QWidget *top = navigator->topRoute().page;
    routeActive_ = top && (top == this || top->isAncestorOf(this));
}

void MarketPromoCarousel::scheduleVisibility() {
    if (visibilityCheckScheduled_)
        return;
    visibilityCheckScheduled_ = true;
    QTimer::singleShot(0, this, &MarketPromoCarousel::checkVisibility);
}

void MarketPromoCarousel::checkVisibility() {
    visibilityCheckScheduled_ = false;
    QWidget *viewport = scrollArea_ ? scrollArea_->viewport() : nullptr;
    if (!viewport || viewport->height() <= 0 || height() <= 0 || !viewport->isAncestorOf(this)) {
        visible_ = true;
        near_ = true;
    } else {
        const int top = mapTo(viewport, QPoint(0, 0)).y();
        visible_ = top < viewport->height() && top + height() > 0;
        near_ = top < viewport->height() + nearDistance && top + height() > -nearDistance;
    }
    syncTimer();
    updatePictures();
}

bool MarketPromoCarousel::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        dependenciesChanged();
        break;
    case QEvent::Hide:
        routeActive_ = false;
        syncTimer();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool MarketPromoCarousel::eventFilter(QObject *watched, QEvent *event) {
    // Compared by address only: a watched object may be in its destructor.
    if (event->type() == QEvent::Resize) {
        if (watched == watchedWindow_)
            applyHeight();
        else if (watched == watchedViewport_)
            scheduleVisibility();
    }
    return QWidget::eventFilter(watched, event);
}

void MarketPromoCarousel::applyHeight() {
    const int height = params_.height ? qRound(*params_.height)
                                      : automaticHeight(window_ ? window_->width() : window()->width());
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(std::max(0, height));
}

// ---- pages ----

void MarketPromoCarousel::setPosition(double position) {
    position_ = position;
    const auto count = static_cast<int>(params_.images.size());
    const int index = count == 0 ? 0 : std::clamp(qRound(position), 0, count - 1);
    if (index != currentIndex_) {
        currentIndex_ = index;
        emit currentIndexChanged(index);
    }
    updatePictures();
    update();
}

int MarketPromoCarousel::pageWidth() const { return std::max(1, qRound(width() * viewportFraction)); }

QRectF MarketPromoCarousel::pageRect(int index) const {
    const double page = pageWidth();
    const double left = (width() - page) / 2.0 + (index - position_) * page;
    return {left, 0, page, double(height())};
}

QSize MarketPromoCarousel::pictureTarget() const {
    const QSizeF card(pageWidth() - 2 * pageGap, height());
    if (card.width() < 1 || card.height() < 1)
        return {};
    return (card * devicePixelRatioF()).toSize().boundedTo(QSize(maxPictureSide, maxPictureSide));
}

// The pages that may show: the current one and its neighbours, and while moving every page between
// where it is and where it goes.
std::pair<int, int> MarketPromoCarousel::neededRange() const {
    const auto count = static_cast<int>(params_.images.size());
    double from = position_;
    double to = position_;
    if (isAnimating()) {
        const double end = animation_.endValue().toDouble();
        from = std::min(from, end);
        to = std::max(to, end);
    }
    return {std::clamp(qFloor(from) - 1, 0, std::max(0, count - 1)),
            std::clamp(qCeil(to) + 1, 0, std::max(0, count - 1))};
}

// Lets go of the pictures far from the one shown (once it rests) and, when the carousel is near the
// viewport, asks for the pictures that may show at their card's size.
void MarketPromoCarousel::updatePictures() {
    const auto count = static_cast<int>(states_.size());
    if (count == 0)
        return;
    const auto [first, last] = neededRange();
    if (!isAnimating() && !dragging_) {
        for (int i = 0; i < count; ++i) {
            if ((i < first || i > last) && states_[i] == PictureState::ready) {
                pictures_[i] = QImage();
                states_[i] = PictureState::pending;
            }
        }
    }
    if (!near_ || !isVisible())
        return;
    const QSize target = pictureTarget();
    if (target.isEmpty())
        return;
    for (int i = first; i <= last; ++i) {
        if (states_[i] == PictureState::failed || decoding_.contains(i))
            continue;
        if (states_[i] == PictureState::ready && pictures_[i].size() == target)
            continue;
        decode(i, target);
    }
}

// Decoding runs on a worker thread, so that nothing on the way to the first figures waits for a
// picture; the result comes back to this widget on the UI thread, and is dropped when the pictures
// were replaced meanwhile. A result at a size no longer wanted is shown until the new one is back.
void MarketPromoCarousel::decode(int index, QSize pixels) {
    decoding_.insert(index, pixels);
    const QString path = resourcePath(params_.images[index]);
    const quint64 generation = pictureGeneration_;
    const qreal ratio = devicePixelRatioF();
    auto read = [path, pixels, ratio] { return readPictureAt(path, pixels, ratio); };
    runInBackground(this, std::move(read), [this, index, generation](QImage picture) {
        if (generation != pictureGeneration_)
            return;
        decoding_.remove(index);
        states_[index] = picture.isNull() ? PictureState::failed : PictureState::ready;
        pictures_[index] = std::move(picture);
        update();
        updatePictures();
    });
}

void MarketPromoCarousel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    scheduleVisibility();
}

void MarketPromoCarousel::paintEvent(QPaintEvent *) {
    const auto count = static_cast<int>(params_.images.size());
    if (count == 0)
        return;
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    for (int i = 0; i < count; ++i) {
        const QRectF page = pageRect(i);
        if (page.right() < 0 || page.left() > width())
            continue;
        const QRectF card = page.adjusted(pageGap, 0, -pageGap, 0);
        QPainterPath rounded;
        rounded.addRoundedRect(card, cornerRadius, cornerRadius);
        painter.save();
        painter.setClipPath(rounded);
        if (states_[i] == PictureState::ready) {
            const QImage &picture = pictures_[i];
            if (picture.deviceIndependentSize() == card.size()) {
                painter.drawImage(card.topLeft(), picture); // decoded at the card's size, cropped
            } else {
                // Decoded for another size (the new one is on its way): scaled to cover the card.
                drawCovering(painter, card, picture, Qt::AlignCenter);
            }
        } else {
            painter.fillRect(card, c.surfaceContainerHigh);
            const int side = std::min(48, std::max(16, int(card.height()) / 3));
            const QIcon icon = states_[i] == PictureState::failed ? brokenImageIcon() : hangerIcon();
            const QPixmap glyph = kit::tinted(icon, side, c.onSurfaceVariant, devicePixelRatioF());
            painter.drawPixmap(QPointF(card.center().x() - side / 2.0, card.center().y() - side / 2.0),
                               glyph);
        }
        painter.restore();
    }

    if (params_.showIndicators) {
        constexpr int dot = 8;
        constexpr int wide = 20;
        constexpr int spacing = 6;
        const int total = (count - 1) * (dot + spacing) + wide;
        double x = (width() - total) / 2.0;
        const double y = height() - 10 - dot;
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < count; ++i) {
            const bool current = i == currentIndex_;
            QColor colour = onPicture;
            if (!current)
                colour.setAlphaF(0.5f);
            painter.setBrush(colour);
            const double w = current ? wide : dot;
            painter.drawRoundedRect(QRectF(x, y, w, dot), dot / 2.0, dot / 2.0);
            x += w + spacing;
        }
    }
}

// ---- dragging ----

void MarketPromoCarousel::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || params_.images.isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    pressX_ = lastX_ = event->position().x();
    pressPosition_ = position_;
    lastMoveMs_ = QDateTime::currentMSecsSinceEpoch();
    velocity_ = 0;
    event->accept();
}

void MarketPromoCarousel::mouseMoveEvent(QMouseEvent *event) {
    if (!pressed_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const double x = event->position().x();
    if (!dragging_ && std::abs(x - pressX_) >= QApplication::startDragDistance()) {
        dragging_ = true;
        animation_.stop();
        pressPosition_ = position_;
        pressX_ = x;
    }
    if (dragging_) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const double pages = (lastX_ - x) / pageWidth();
        if (now > lastMoveMs_)
            velocity_ = pages * 1000.0 / double(now - lastMoveMs_);
        lastX_ = x;
        lastMoveMs_ = now;
        const double last = std::max(0, static_cast<int>(params_.images.size()) - 1);
        setPosition(std::clamp(pressPosition_ + (pressX_ - x) / pageWidth(), 0.0, last));
    }
    event->accept();
}

void MarketPromoCarousel::mouseReleaseEvent(QMouseEvent *event) {
    if (!pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        settle(velocity_);
    }
    event->accept();
}

void MarketPromoCarousel::settle(double velocity) {
    const auto count = static_cast<int>(params_.images.size());
    if (count == 0)
        return;
    int target = qRound(position_);
    if (velocity > flingPagesPerSecond)
        target = qFloor(position_) + 1;
    else if (velocity < -flingPagesPerSecond)
        target = qCeil(position_) - 1;
    target = std::clamp(target, 0, count - 1);
    animation_.stop();
    animation_.setDuration(settleMs);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    animation_.setStartValue(position_);
    animation_.setEndValue(double(target));
    animation_.start();
    updatePictures();
}
