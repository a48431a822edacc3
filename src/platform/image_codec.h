#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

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
