/*
 * Loads an animation through the module's player and steps it with a timer. setSource() drops the
 * old state, loads and starts the timer if the widget is visible; showing starts it as well and
 * hiding stops it. advance() only moves frame_ and asks for a repaint, and paintEvent() renders
 * when the frame or the device size differs from what buffer_ holds, so other repaints just draw
 * the buffer again.
 */
#include "ui/media/lottie_view.h"

#include "core/modules.h"
#include "ui/media/lottie_module.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>

LottiePlayer *lottiePlayer() {
    // Runs once, and its result is kept even when null: a module that failed to load is not tried
    // again.
    static LottiePlayer *const player = [] {
        const auto entry = reinterpret_cast<QuorvaneLottieEntry>(
            modules::entry(QStringLiteral("lottie"), QUORVANE_LOTTIE_ENTRY, "animation"));
        return entry ? entry() : nullptr;
    }();
    return player;
}

LottieView::LottieView(const QString &path, QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &LottieView::advance);
    if (!path.isEmpty())
        setSource(path);
}

LottieView::~LottieView() = default;

void LottieView::setSource(const QString &path) {
    timer_.stop();
    path_ = path;
    animation_.reset();
    buffer_ = QImage();
    // Reset together with the buffer, so that frame 0 of the old animation cannot pass for frame 0
    // of the new one.
    bufferFrame_ = -1;
    frame_ = 0;
    error_.clear();

    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("file not found");
    } else {
        const QByteArray data = file.readAll();
        // The cache key names the content too, so that a file changed under the same path is parsed anew.
        const QByteArray key =
            path.toUtf8() + '#' + QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
        if (LottiePlayer *player = lottiePlayer())
            animation_ = player->load(data.toStdString(), key.toStdString());
        size_t width = 0, height = 0;
        if (animation_)
            animation_->size(width, height);
        // Later code relies on these checks: startIfShown() divides by the frame rate, advance()
        // takes the remainder by the frame count, and renderFrame() clamps to the last frame.
        if (!animation_ || animation_->frameCount() == 0 || animation_->frameRate() <= 0 || width == 0 ||
            height == 0) {
            animation_.reset();
            error_ = QStringLiteral("not a valid animation");
        }
    }
    updateGeometry();
    update();
    // Emitted once the state is final. A load failing in the constructor emits before a caller can
    // connect, so there errorText() has to be asked.
    if (!animation_) {
        emit loadFailed(error_);
        return;
    }
    startIfShown();
}

int LottieView::frameCount() const { return animation_ ? static_cast<int>(animation_->frameCount()) : 0; }

double LottieView::frameRate() const { return animation_ ? animation_->frameRate() : 0.0; }

void LottieView::setOpacity(qreal opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    update();
}

QImage LottieView::renderFrame(int frame, QSize size) const {
    if (!animation_ || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before the animation is drawn into it.
    image.fill(Qt::transparent);
    const int last = frameCount() - 1;
    // A frame out of range is brought to the nearest end: of 60 frames, -5 draws 0 and 99 draws
    // 59.
    animation_->render(static_cast<size_t>(std::clamp(frame, 0, last)), reinterpret_cast<uint32_t *>(image.bits()),
                       static_cast<size_t>(size.width()), static_cast<size_t>(size.height()),
                       static_cast<size_t>(image.bytesPerLine()));
    return image;
}

QSize LottieView::sizeHint() const {
    if (!animation_)
        return {160, 160};
    size_t width = 0, height = 0;
    animation_->size(width, height);
    // Width and height are limited separately, so 800 by 200 gives 400 by 200; the renderer keeps
    // the proportions inside that.
    return QSize(static_cast<int>(width), static_cast<int>(height)).boundedTo({400, 400});
}

void LottieView::paintEvent(QPaintEvent *) {
    if (!animation_ || opacity_ <= 0.0)
        return;
    const QSize size = deviceSize();
    if (size.isEmpty())
        return;
    if (bufferFrame_ != frame_ || buffer_.size() != size) {
        buffer_ = renderFrame(frame_, size);
        // Makes the image cover the widget in logical units: 200 by 100 at a ratio of 1.5 is
        // rendered as 300 by 150 and drawn as 200 by 100.
        buffer_.setDevicePixelRatio(devicePixelRatioF());
        bufferFrame_ = frame_;
    }
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawImage(QPointF(0, 0), buffer_);
}

void LottieView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    startIfShown();
}

void LottieView::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void LottieView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    bufferFrame_ = -1;
}

void LottieView::startIfShown() {
    // A running timer is left alone, since starting it again would delay the next frame.
    if (!animation_ || !isVisible() || timer_.isActive())
        return;
    if (!looping_ && frame_ >= frameCount() - 1)
        return;
    // 60 frames a second give 16.67, so 17 ms. The lower bound of 1 keeps very high rates from
    // rounding to an interval of 0.
    timer_.start(std::max(1, static_cast<int>(std::lround(1000.0 / animation_->frameRate()))));
}

void LottieView::advance() {
    const int count = frameCount();
    if (count == 0)
        return;
    frame_ = (frame_ + 1) % count;
    // Stopped on reaching the last frame, before the remainder above could wrap to 0.
    if (!looping_ && frame_ == count - 1)
        timer_.stop();
    update();
}

QSize LottieView::deviceSize() const {
    const qreal ratio = devicePixelRatioF();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}
