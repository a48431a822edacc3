/*
 * Reads pictures at the size they are needed and turns them into JPEG bytes for upload.
 * picture_read::read asks for the picture's size first, works out the target and the memory the
 * decode would hold, and decodes only if the pixel count and the memory stay within their limits.
 * QtImageCodec::encodeJpeg takes that image through scaling, flattening and one or two encodings.
 * Nothing is kept between calls apart from the shared built-in codec.
 */
#include <platform/image_codec.h>
#include <platform/platform_registry.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

std::optional<QByteArray> encodeAt(const QImage &image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

} // namespace

namespace picture_read {

QSize targetSize(QSize full, QSize bounds, Fit fit) {
    if (full.isEmpty() || bounds.isEmpty())
        return full;
    // Within needs both sides inside the bounds, while Cover is content when one side is: 400 x
    // 100 against 200 x 200 is brought down to 200 x 50 for Within but left alone for Cover.
    const bool fits = fit == Fit::Within
                          ? full.width() <= bounds.width() && full.height() <= bounds.height()
                          : full.width() <= bounds.width() || full.height() <= bounds.height();
    if (fits)
        return full;
    // 10000 x 10 within 100 x 100 would come out as 100 x 0, which expandedTo lifts to 100 x 1.
    return full.scaled(bounds, fit == Fit::Within ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding)
        .expandedTo(QSize(1, 1));
}

qint64 decodeBytes(const QByteArray &format, QSize full, QSize target) {
    const qint64 width = full.width();
    const qint64 height = full.height();
    qint64 decoded = width * height * bytesPerPixel;
    if (format == "jpeg" && target != full && !target.isEmpty()) {
        // libjpeg's M/8 scaling, M the smallest that still covers the target.
        const double factor =
            std::min(double(width) / target.width(), double(height) / target.height());
        // For 8000 x 6000 read at 1600 x 1200 the factor is 5, 8 / 5 rounds up to 2 eighths, and
        // the buffer is 2000 x 1500 x 4 = 12,000,000 bytes instead of 192,000,000.
        const qint64 eighths = std::clamp<qint64>(qint64(std::ceil(8 / factor)), 1, 8);
        decoded = ((width * eighths + 7) / 8) * ((height * eighths + 7) / 8) * bytesPerPixel;
    }
    return std::max(decoded, qint64(target.width()) * target.height() * bytesPerPixel);
}

QImage read(QIODevice *device, const QByteArray &format, QSize bounds, Fit fit, qint64 limitBytes) {
    QImageReader reader(device, format);
    if (format.isEmpty()) {
        reader.setDecideFormatFromContent(true);
    } else {
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
    }
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty() || qint64(full.width()) * full.height() > maxSourcePixels)
        return {};
    const QSize target = targetSize(full, bounds, fit);
    // The reader's own format is used because the argument may be empty. A limit of 0, Qt's value
    // for no limit, skips this check.
    if (limitBytes > 0 && decodeBytes(reader.format(), full, target) > limitBytes)
        return {};
    if (target != full)
        reader.setScaledSize(target);
    return reader.read();
}

qint64 allocationLimitBytes() { return qint64(QImageReader::allocationLimit()) * 1024 * 1024; }

} // namespace picture_read

std::optional<QByteArray> QtImageCodec::encodeJpeg(const QByteArray &source, const JpegSteps &steps) const {
    QByteArray data = source;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Decoded straight at the size sent: a 48-megapixel photo needs no full-size buffer.
    QImage image = picture_read::read(&buffer, QByteArray(), QSize(steps.longestSide, steps.longestSide),
                                      picture_read::Fit::Within, picture_read::allocationLimitBytes());
    if (image.isNull())
        return std::nullopt;

    const int width = image.width();
    const int height = image.height();
    if (width > steps.longestSide || height > steps.longestSide) {
        image = width >= height ? image.scaledToWidth(steps.longestSide, Qt::SmoothTransformation)
                                : image.scaledToHeight(steps.longestSide, Qt::SmoothTransformation);
    }
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = std::move(flat);
    }

    std::optional<QByteArray> jpeg = encodeAt(image, steps.quality);
    // fallbackAbove starts a second encoding but does not cap it: that result is returned even if
    // it is still longer.
    if (jpeg && jpeg->size() > steps.fallbackAbove)
        jpeg = encodeAt(image, steps.fallbackQuality);
    return jpeg;
}

std::shared_ptr<ImageCodec> imageCodec() {
    if (auto registered = PlatformRegistry::facility<ImageCodec>())
        return registered;
    static const auto builtIn = std::make_shared<QtImageCodec>();
    return builtIn;
}
