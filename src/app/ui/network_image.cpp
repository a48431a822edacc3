/*
 * Loads pictures by address and paints them. NetworkImage asks the shared loader, which looks in
 * memory, then joins a running fetch or starts one; the fetch tries the disk cache before the
 * network. Callers of one address wait on the same Pending entry, whose latch is fired at the end
 * whether or not there is a picture. Two counters discard late results: generation_ guards the
 * loader's caches, request_ guards the widget's current address.
 */
#include "ui/network_image.h"

#include "core/http_transport.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace {

// Decoded as the file says (EXIF orientation applied); a null image when it is not a picture.
QImage decode(const QByteArray &data) {
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

QString cacheKey(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }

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
    // The application object owns the loader; the pointer turns null when it is destroyed, and the
    // next call makes a new one.
    static QPointer<NetworkImageLoader> loader;
    if (!loader)
        loader = new NetworkImageLoader(QCoreApplication::instance());
    return *loader;
}

std::optional<QImage> NetworkImageLoader::cached(const QUrl &url) const {
    if (const QImage *image = memory_.object(cacheKey(url)))
        return *image;
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> NetworkImageLoader::load(QUrl url) {
    if (!isWebAddress(url))
        co_return std::nullopt;
    const QString key = cacheKey(url);
    if (const QImage *image = memory_.object(key))
        co_return *image;
    std::shared_ptr<Pending> pending = pending_.value(key);
    if (!pending) {
        pending = std::make_shared<Pending>();
        // The entry goes in before fetch() starts: the coroutine runs at once and, on a disk hit,
        // removes the entry before returning. In the other order a finished entry would stay in
        // the table.
        pending_.insert(key, pending);
        fetch(url, pending);
    }
    // After the wait only the local `pending` is used, which stays valid even if clearAll has
    // emptied the table.
    co_await pending->done.wait();
    co_return pending->image;
}

void NetworkImageLoader::clearAll() {
    // A fetch begun at generation 0 finds 1 when it finishes and skips the caches. With pending_
    // emptied too, a new load of the same address starts its own fetch.
    ++generation_;
    memory_.clear();
    pending_.clear();
    disk_.clear();
}

QCoro::Task<> NetworkImageLoader::fetch(QUrl url, std::shared_ptr<Pending> pending) {
    QPointer<NetworkImageLoader> self(this);
    const QString key = cacheKey(url);
    const quint64 generation = generation_;
    QImage image;
    // A kept file that does not decode leaves the image null, so the picture is downloaded again.
    if (const std::optional<QByteArray> kept = disk_.read(key))
        image = decode(*kept);
    const bool fromDisk = !image.isNull();
    QByteArray downloaded;
    if (!fromDisk) {
        HttpRequest request;
        request.url = url;
        request.headers = {{"Accept", "image/webp,image/*"}};
        try {
            const HttpReply reply = co_await sendHttp(std::move(request));
            if (reply.status == 200) {
                image = decode(reply.body);
                downloaded = reply.body;
            }
        } catch (...) {
            // Unreachable, too slow or too large: the caller shows its placeholder.
        }
    }
    // A load that began before the caches were cleared keeps nothing.
    if (self && self->generation_ == generation) {
        // Only this fetch's own entry may be removed, not one put there later under the same key.
        if (self->pending_.value(key) == pending)
            self->pending_.remove(key);
        if (!image.isNull()) {
            // The cost is in KiB and at least 1, so tiny pictures count too. A 1000 x 1000 picture
            // at 4 bytes a pixel costs 4000000 / 1024 = 3906 of the 65536 units.
            const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
            self->memory_.insert(key, new QImage(image), cost);
            if (!downloaded.isEmpty())
                self->disk_.write(key, downloaded);
        }
    }
    if (!image.isNull())
        pending->image = image;
    // Fired on failure as well, or the waiting callers would never resume; they then get no image.
    pending->done.fire();
}

// ---- NetworkImage ----

NetworkImage::NetworkImage(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("networkImage"));
    setParams(std::move(params));
    kit::bindTheme(this, [this] { update(); });
}

void NetworkImage::setParams(Params params) {
    // For an unchanged address only the look is updated. This holds after a failure too: setting
    // the same address again does not retry it.
    const bool sameImage = state_ != State::empty && params.url == params_.url;
    params_ = std::move(params);
    update();
    if (sameImage)
        return;
    // Makes a load still running for the former address stale, so that its picture cannot replace
    // the new one.
    ++request_;
    image_ = QImage();
    if (params_.url.isEmpty()) {
        setState(State::empty);
        return;
    }
    if (const std::optional<QImage> image = NetworkImageLoader::shared().cached(params_.url)) {
        image_ = *image;
        setState(State::loaded);
        return;
    }
    // Set before load(), which may finish without suspending, as for an address that is not http
    // or https; its final state must come last.
    setState(State::loading);
    load(params_.url);
}

QCoro::Task<> NetworkImage::load(QUrl url) {
    QPointer<NetworkImage> self(this);
    const quint64 request = request_;
    const std::optional<QImage> image = co_await NetworkImageLoader::shared().load(url);
    if (!self || self->request_ != request)
        co_return;
    if (image)
        self->image_ = *image;
    self->setState(image ? State::loaded : State::failed);
    self->update();
}

void NetworkImage::setState(State state) {
    // No signal without a change of state: going from one cached picture to another stays at
    // loaded and emits nothing.
    if (state_ == state)
        return;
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
        const QSizeF target = size();
        const QSizeF source = image_.size();
        // The larger ratio makes the picture cover both sides. A 400 x 400 picture in a 200 x 100
        // widget gives max(0.5, 0.25) = 0.5, so a 400 x 200 part is shown, starting at (0, 100).
        const double scale = std::max(target.width() / source.width(), target.height() / source.height());
        const QSizeF shown(target.width() / scale, target.height() / scale);
        const QRectF from(
            QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2), shown);
        painter.drawImage(QRectF(rect()), image_, from);
        return;
    }
    if (!params_.placeholder)
        return;
    const ColorScheme &c = kit::colors(this);
    painter.fillRect(rect(), c.surfaceContainerHigh);
    // Half the shorter side, at most 40; a widget with a side under 24 pixels gets the plain
    // surface without an icon.
    const int iconSize = std::min(40, std::min(width(), height()) / 2);
    if (iconSize < 12)
        return;
    QColor tint = c.onSurfaceVariant;
    tint.setAlphaF(0.5);
    const QPixmap icon = kit::tinted(pictureIcon(), iconSize, tint, devicePixelRatioF());
    painter.drawPixmap(QRect((width() - iconSize) / 2, (height() - iconSize) / 2, iconSize, iconSize), icon);
}
