#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSize>
#include <QString>

// Photo files for the order tests: plain images in a given format, a JPEG whose EXIF tag says it is
// turned, and a reader that tells what a prepared file holds.
namespace order_photos {

// An image whose left half is red and right half blue, so that a turn shows.
inline QImage halves(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

inline QByteArray encoded(const QImage &image, const char *format, int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

inline bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A JPEG of `image` with an EXIF orientation of 6: shown turned a quarter clockwise.
inline QByteArray turnedJpeg(const QImage &image) {
    const QByteArray jpeg = encoded(image, "jpeg");
    static const unsigned char exif[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0x00, 0x00,             // APP1, 34 bytes
        'M',  'M',  0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,                         // TIFF header
        0x00, 0x01,                                                             // one entry
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, // orientation 6
        0x00, 0x00, 0x00, 0x00};                                                // no next IFD
    return jpeg.left(2) + QByteArray(reinterpret_cast<const char *>(exif), sizeof exif) + jpeg.mid(2);
}

// A small JPEG whose header claims `size` (its frame marker rewritten): a decompression bomb as a
// reader sees it before decoding, without the memory a real picture of that size would take here.
inline QByteArray jpegClaiming(QSize size) {
    QByteArray jpeg = encoded(halves(16, 16), "jpeg");
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0 || frame + 9 > jpeg.size())
        return {};
    jpeg[frame + 5] = char(size.height() >> 8);
    jpeg[frame + 6] = char(size.height() & 0xFF);
    jpeg[frame + 7] = char(size.width() >> 8);
    jpeg[frame + 8] = char(size.width() & 0xFF);
    return jpeg;
}

// A plain colour photo of `size` as a JPEG.
inline QByteArray plainJpeg(QSize size) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor(200, 180, 40));
    return encoded(image, "jpeg", 80);
}

struct Decoded {
    QByteArray format;
    QImage image;
};

// What the file holds, decoded by its content and without applying any EXIF turn.
inline Decoded decodedFile(const QString &path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    Decoded decoded;
    decoded.format = reader.format();
    decoded.image = reader.read();
    return decoded;
}

inline bool isReddish(QRgb pixel) { return qRed(pixel) > 180 && qBlue(pixel) < 80; }
inline bool isBluish(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 80; }

} // namespace order_photos
