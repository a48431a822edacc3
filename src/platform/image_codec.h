#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QImage;
class QIODevice;

// Pictures read straight at the size they are used at (shown or sent), so that memory follows that
// size and not the picture's. A JPEG is decoded by libjpeg at the smallest eighth of its size (1/8 to
// 8/8) that still covers the size asked, then brought to that size; PNG and WebP are decoded whole and
// then scaled. A picture is read only when each of those buffers stays within the memory limit
// given, and when it has at most `maxSourcePixels` pixels: the decoding time, and the buffers libjpeg
// keeps for a progressive file, follow the picture's own size whatever size it is read at.
namespace picture_read {

inline constexpr qint64 maxSourcePixels = 120'000'000; // a 108-megapixel phone photo; not 16000 x 16000
inline constexpr qint64 bytesPerPixel = 4;

enum class Fit {
    Within, // the picture brought down to fit inside the bounds
    Cover,  // the picture brought down until it just covers them (its shorter side at the bound)
};

// The size a picture of `full` pixels is read at: `full` brought down (never up) to the bounds,
// aspect kept, at least 1 x 1.
QSize targetSize(QSize full, QSize bounds, Fit fit);
// The largest buffer the decode of `full` pixels of `format` to `target` holds at once.
qint64 decodeBytes(const QByteArray &format, QSize full, QSize target);
// The picture of `device` (`format`, or known from the content when empty), its EXIF orientation
// applied, read at targetSize; a null image when it cannot be read or when reading it would pass
// `limitBytes` or maxSourcePixels. Safe on any thread.
QImage read(QIODevice *device, const QByteArray &format, QSize bounds, Fit fit, qint64 limitBytes);
// Qt's allocation limit in bytes (the program's one limit for pictures read from files).
qint64 allocationLimitBytes();

} // namespace picture_read

// Turns a photo into a JPEG for upload. The built-in implementation uses Qt's image plug-ins (JPEG,
// PNG, WebP and the other formats installed); tests may register a double. Safe to call from worker
// threads: it keeps no state.
class ImageCodec {
public:
    static const char *facilityName() { return "image-codec"; }
    virtual ~ImageCodec() = default;

    struct JpegSteps {
        int longestSide = 0;      // an image wider or taller than this is scaled down to it, aspect kept
        int quality = 0;          // the JPEG quality of the first encoding
        int fallbackQuality = 0;  // the quality of the second encoding
        qint64 fallbackAbove = 0; // a first encoding longer than this many bytes is encoded again
    };

    // The JPEG of the image in `source`, whose format is recognised by its content, with its EXIF
    // orientation applied to the pixels (an image with transparency is laid on white); none when
    // nothing can be decoded or encoded.
    virtual std::optional<QByteArray> encodeJpeg(const QByteArray &source, const JpegSteps &steps) const = 0;
};

class QtImageCodec : public ImageCodec {
public:
    std::optional<QByteArray> encodeJpeg(const QByteArray &source, const JpegSteps &steps) const override;
};

// The registered codec, else the built-in one. Read it on the UI thread and hand it to the worker.
std::shared_ptr<ImageCodec> imageCodec();
