#include <platform/image_codec.h>
#include <platform/platform_registry.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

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

std::optional<QByteArray> QtImageCodec::encodeJpeg(const QByteArray &source, const JpegSteps &steps) const {
    QByteArray data = source;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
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
