/*
 * Fetches web pictures, caches them in memory and on disk, and shows them in a widget.
 * NetworkImage asks for a side length; the loader answers from memory, joins a fetch under way or
 * starts one, which tries the disk, then the network, and decodes on worker threads. Memory holds
 * decoded images by address and side, the disk holds downloaded bytes by address, so another size
 * needs no new download. After a co_await the object may be gone or its result outdated: both
 * coroutines check a QPointer and a counter, generation_ in the loader and request_ in the widget.
 */
#include "ui/media/network_image.h"

#include "core/image_download.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/media/picture_fit.h"

#include <platform/image_codec.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFuture>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>

namespace {

// The picture formats read, known by the first bytes of the data; empty for anything else.
QByteArray pictureFormat(const QByteArray &data) {
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (data.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    // The four bytes between the two marks hold the length of the RIFF data and are not checked.
    if (data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return {};
}

QString cacheKey(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }
QString cacheKey(const QUrl &url, int side) { return cacheKey(url) + u'@' + QString::number(side); }

// Other schemes, such as file, are refused before any cache or download is tried.
bool isWebAddress(const QUrl &url) {
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == u"https" || url.scheme() == u"http");
}

QIcon pictureIcon() {
    return outlineIcon(R"(<rect x="3" y="4" width="18" height="16" rx="2"/><circle cx="9" cy="10" r="2"/>)"
                       R"(<path d="M21 16l-5-5-9 9"/>)");
}

} // namespace

// ---- NetworkImageLoader ----

NetworkImageLoader &NetworkImageLoader::shared() {
    // The loader belongs to the application and is deleted with it; the QPointer then turns null
    // instead of dangling.
    static QPointer<NetworkImageLoader> loader;
    if (!loader)
        loader = new NetworkImageLoader(QCoreApplication::instance());
    return *loader;
}

// The side grows by doubling, so that nearby widget sizes share one cache entry. At largestSide it
// stops growing, and a larger widget scales the picture up.
int NetworkImageLoader::sideFor(QSize pixels) {
    const int longer = std::max(pixels.width(), pixels.height());
    int side = smallestSide;
    while (side < longer && side < largestSide)
        side *= 2;
    return side;
}

// Decoded as the file says (EXIF orientation applied), straight at the size shown: the shorter side
// brought down to `side`. Qt's own allocation limit is one setting for the whole program (photos the
// user picks are read under it too), so the limit for the service's pictures is given here.
QImage NetworkImageLoader::decode(const QByteArray &data, int side) {
    // Runs on worker threads, so it must stay clear of the loader's caches, which are used without
    // a lock.
    const QByteArray format = pictureFormat(data);
    if (format.isEmpty() || side <= 0)
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return picture_read::read(&buffer, format, QSize(side, side), picture_read::Fit::Cover, decodeLimitBytes);
}

// Looks in memory only, for the side exactly as given; load() clamps the side first, so callers
// should pass one from sideFor().
std::optional<QImage> NetworkImageLoader::cached(const QUrl &url, int side) const {
    if (const QImage *image = memory_.object(cacheKey(url, side)))
        return *image;
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> NetworkImageLoader::load(QUrl url, int side) {
    if (!isWebAddress(url))
        co_return std::nullopt;
    side = std::clamp(side, smallestSide, largestSide);
    const QString key = cacheKey(url, side);
    if (const QImage *image = memory_.object(key))
        co_return *image;
    std::shared_ptr<Pending> pending = pending_.value(key);
    if (!pending) {
        pending = std::make_shared<Pending>();
        // Entered before fetch() is called, which runs at once up to its first suspension; a
        // second request for the same key then finds this entry instead of downloading again.
        pending_.insert(key, pending);
        fetch(url, side, pending);
    }
    co_await pending->done.wait();
    // A copy: `co_return` of a non-const lvalue moves from it, and every waiter takes this image.
    const std::optional<QImage> image = pending->image;
    co_return image;
}

void NetworkImageLoader::clearAll() {
    // Fetches under way see the changed number and store nothing. Their waiters still get the
    // image, since fetch() holds its Pending itself.
    ++generation_;
    memory_.clear();
    pending_.clear();
    disk_.clear();
}

// The parameters are taken by value because the coroutine outlives the call; references could
// dangle after the first suspension.
QCoro::Task<> NetworkImageLoader::fetch(QUrl url, int side, std::shared_ptr<Pending> pending) {
    QPointer<NetworkImageLoader> self(this);
    const QString address = cacheKey(url);
    const QString key = cacheKey(url, side);
    const quint64 generation = generation_;
    QImage image;
    if (const std::optional<QByteArray> kept = disk_.read(address)) {
        // Decoded on a worker thread.
        const QByteArray bytes = *kept;
        QFuture<QImage> fromFile =
            QtConcurrent::run([bytes, side] { return NetworkImageLoader::decode(bytes, side); });
        image = co_await fromFile;
    }
    // Kept bytes that no longer decode count as missing: the picture is downloaded again and the
    // new bytes replace them.
    const bool fromDisk = !image.isNull();
    QByteArray downloaded;
    if (!fromDisk) {
        // Unreachable, too slow or too large: nothing, and the caller shows its placeholder.
        downloaded = co_await downloadImage(url);
        if (!downloaded.isEmpty()) {
            QFuture<QImage> decoding = QtConcurrent::run(
                [downloaded, side] { return NetworkImageLoader::decode(downloaded, side); });
            image = co_await decoding;
        }
    }
    // A load that began before the caches were cleared keeps nothing.
    if (self && self->generation_ == generation) {
        if (self->pending_.value(key) == pending)
            self->pending_.remove(key);
        if (!image.isNull()) {
            // The cost is in KiB: 256 by 256 pixels of 4 bytes cost 256. The lower bound of 1
            // keeps tiny images from counting as free.
            const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
            // The cache owns the new copy and may drop it at once if it costs too much; the local
            // image is still there for the waiters.
            self->memory_.insert(key, new QImage(image), cost);
            // Reached only with a decoded image, so a response that is no picture is not written
            // to disk.
            if (!fromDisk && !downloaded.isEmpty())
                self->disk_.write(address, downloaded);
        }
    }
    // Outside the check above, because waiters need an answer even after the caches were cleared
    // or the loader is gone. The event fires on failure too, or they would wait forever.
    if (!image.isNull())
        pending->image = image;
    pending->done.fire();
}

// ---- NetworkImage ----

NetworkImage::NetworkImage(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("networkImage"));
    setParams(std::move(params));
    kit::bindTheme(this, [this] { update(); });
}

void NetworkImage::setParams(Params params) {
    // Compared before params_ is overwritten. With the same address only the look changes: the
    // picture stays, and a failed address is not tried again.
    const bool sameImage = state_ != State::empty && params.url == params_.url;
    params_ = std::move(params);
    update();
    if (sameImage)
        return;
    // Makes a load still running for the old address drop its result.
    ++request_;
    image_ = QImage();
    side_ = 0;
    if (params_.url.isEmpty()) {
        setState(State::empty);
        return;
    }
    setState(State::loading);
    // Does nothing while the widget is hidden or has no size; showEvent() and resizeEvent() ask
    // again.
    requestForSize();
}

void NetworkImage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    requestForSize();
}

void NetworkImage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    requestForSize();
}

void NetworkImage::requestForSize() {
    if (params_.url.isEmpty() || !isVisible() || width() <= 0 || height() <= 0)
        return;
    // In device pixels: 100 by 60 at a ratio of 2 is 200 by 120, and the longer side, 200,
    // decides.
    const int side = NetworkImageLoader::sideFor(size() * devicePixelRatioF());
    // side_ is the largest side asked for since the address was set, so shrinking the widget keeps
    // the sharper picture.
    if (side <= side_ || (state_ == State::failed && side_ > 0))
        return; // as large as needed already, or the address gives no picture
    // Set before the load ends, so that further resizes within the same step do not ask again.
    side_ = side;
    if (const std::optional<QImage> image = NetworkImageLoader::shared().cached(params_.url, side)) {
        // A smaller picture still loading must not replace this one when it arrives.
        ++request_;
        image_ = *image;
        setState(State::loaded);
        update();
        return;
    }
    load(params_.url, side);
}

QCoro::Task<> NetworkImage::load(QUrl url, int side) {
    QPointer<NetworkImage> self(this);
    const quint64 request = ++request_;
    const std::optional<QImage> image = co_await NetworkImageLoader::shared().load(url, side);
    // The pointer is tested first, as the widget may have been deleted during the wait.
    if (!self || self->request_ != request)
        co_return;
    if (image) {
        self->image_ = *image;
        // When a larger size fails to load, the smaller picture already held stays, and the state
        // remains loaded.
        self->setState(State::loaded);
    } else if (self->image_.isNull()) {
        self->setState(State::failed);
    }
    self->update();
}

void NetworkImage::setState(State state) {
    if (state_ == state)
        return;
    // Stored before the signal, so that a slot reading the state sees the new one.
    state_ = state;
    emit stateChanged(state);
}

void NetworkImage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (params_.radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), params_.radius, params_.radius);
        painter.setClipPath(clip);
    }
    if (state_ == State::loaded && !image_.isNull()) {
        // Scaled to cover the widget, centred, the overflow cut off.
        drawCovering(painter, QRectF(rect()), image_, Qt::AlignCenter);
        return;
    }
    if (!params_.placeholder)
        return;
    const ColorScheme &c = kit::colors(this);
    painter.fillRect(rect(), c.surfaceContainerHigh);
    // Half the shorter side, at most 40: a 100 by 60 widget gets 30. Below 12, when the shorter
    // side is under 24, the plain background is left without an icon.
    const int iconSize = std::min(40, std::min(width(), height()) / 2);
    if (iconSize < 12)
        return;
    QColor tint = c.onSurfaceVariant;
    tint.setAlphaF(0.5);
    const QPixmap icon = kit::tinted(pictureIcon(), iconSize, tint, devicePixelRatioF());
    painter.drawPixmap(QRect((width() - iconSize) / 2, (height() - iconSize) / 2, iconSize, iconSize), icon);
}
