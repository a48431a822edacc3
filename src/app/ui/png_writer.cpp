/*
 * Encodes an image as a PNG in memory, compressing horizontal strips on several threads. Each
 * strip yields a raw deflate piece and the checksum of its uncompressed bytes. The pieces are
 * joined in row order behind one zlib header, the checksums are combined to match, and the result
 * is wrapped in PNG chunks. If one strip fails, the whole result is empty.
 */
#include "ui/png_writer.h"

#include <QImage>
#include <QThread>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <future>
#include <vector>

namespace {

void appendBigEndian32(QByteArray &out, quint32 value) {
    const quint32 bigEndian = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&bigEndian), 4);
}

void appendPngChunk(QByteArray &out, const char (&type)[5], const QByteArray &data) {
    appendBigEndian32(out, quint32(data.size()));
    const qsizetype typeAt = out.size();
    out.append(type, 4);
    out.append(data);
    // The checksum covers the type and the data but not the length. The pointer is taken after the
    // appends, which may move the buffer.
    const auto *checked = reinterpret_cast<const Bytef *>(out.constData() + typeAt);
    appendBigEndian32(out, quint32(crc32(0, checked, uInt(out.size() - typeAt))));
}

struct PngStrip {
    QByteArray deflated;
    // Adler-32 starts at 1, the checksum of no bytes.
    uLong adler = 1;
    uLong rawSize = 0;
    bool ok = false;
};

// Rows [first, last) as filter-less RGB scan lines, deflated raw; a strip that is not the last ends
// on a full flush so that the next strip's stream can follow it.
PngStrip deflatePngStrip(const QImage &image, int first, int last, bool final) {
    PngStrip strip;
    const int width = image.width();
    QByteArray raw;
    // A row takes one filter byte and three bytes a pixel: 10 rows of 100 pixels need 10 * 301 =
    // 3010 bytes.
    raw.resize(qsizetype(last - first) * (1 + 3 * qsizetype(width)));
    char *to = raw.data();
    for (int y = first; y < last; ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        *to++ = 0; // filter: none
        for (int x = 0; x < width; ++x) {
            *to++ = char(qRed(from[x]));
            *to++ = char(qGreen(from[x]));
            *to++ = char(qBlue(from[x]));
        }
    }
    strip.rawSize = uLong(raw.size());
    strip.adler = adler32(1, reinterpret_cast<const Bytef *>(raw.constData()), uInt(raw.size()));

    z_stream stream{};
    // Negative window bits give raw deflate with no header or checksum of its own; writeOpaquePng
    // adds both once for the joined stream.
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return strip;
    strip.deflated.resize(qsizetype(deflateBound(&stream, uLong(raw.size()))) + 64);
    stream.next_in = reinterpret_cast<Bytef *>(raw.data());
    stream.avail_in = uInt(raw.size());
    stream.next_out = reinterpret_cast<Bytef *>(strip.deflated.data());
    stream.avail_out = uInt(strip.deflated.size());
    const int result = deflate(&stream, final ? Z_FINISH : Z_FULL_FLUSH);
    // The last strip must have ended the stream; the others must have taken all their input and
    // leave the stream open.
    const bool complete = final ? result == Z_STREAM_END : (result == Z_OK && stream.avail_in == 0);
    strip.deflated.resize(strip.deflated.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    strip.ok = complete;
    return strip;
}

} // namespace

QByteArray writeOpaquePng(const QImage &source) {
    if (source.isNull())
        return {};
    // The strips read scan lines as QRgb, so other formats are converted first.
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const int height = image.height();
    // At least 64 rows a strip, with one to eight strips. For 200 rows and enough threads, 200 /
    // 64 = 3 strips of 67, 67 and 66 rows.
    const int strips = std::clamp(std::min(QThread::idealThreadCount(), height / 64), 1, 8);
    const int rowsPerStrip = (height + strips - 1) / strips;

    std::vector<std::future<PngStrip>> pending;
    for (int first = 0; first < height; first += rowsPerStrip) {
        const int last = std::min(height, first + rowsPerStrip);
        // The tasks hold a reference to `image`. On an early return the futures are destroyed
        // before it, and their destructors wait for the tasks.
        pending.push_back(
            std::async(std::launch::async, deflatePngStrip, std::cref(image), first, last, last == height));
    }

    QByteArray zlibStream("\x78\x01", 2); // deflate, 32 KiB window, fastest level
    uLong adler = 1;
    for (auto &future : pending) {
        const PngStrip strip = future.get();
        if (!strip.ok)
            return {};
        zlibStream.append(strip.deflated);
        // Combining needs the uncompressed length of the strip being added, not its deflated size.
        adler = adler32_combine(adler, strip.adler, z_off_t(strip.rawSize));
    }
    appendBigEndian32(zlibStream, quint32(adler));

    QByteArray header;
    appendBigEndian32(header, quint32(image.width()));
    appendBigEndian32(header, quint32(height));
    header.append(char(8));    // bits per channel
    header.append(char(2));    // RGB
    header.append(3, char(0)); // deflate, adaptive filters (all "none" here), no interlace

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", zlibStream);
    appendPngChunk(png, "IEND", {});
    return png;
}
