#include "ui/media/png_writer.h"

#include <QImage>
#include <QSemaphore>
#include <QThread>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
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
    const auto *checked = reinterpret_cast<const Bytef *>(out.constData() + typeAt);
    appendBigEndian32(out, quint32(crc32(0, checked, uInt(out.size() - typeAt))));
}

// One band of rows deflated raw, with the Adler-32 of its uncompressed scan lines.
struct PngBand {
    QByteArray deflated;
    uLong adler = 1;
    uLong rawSize = 0;
    bool ok = false;
};

// Deflates bands of rows one after another with one zlib state and one scan-line buffer, so that a
// band costs no allocation beyond its output. Each row is turned into a filter-less RGB scan line and
// deflated as it is read; a band that is not the last ends on a full flush so that the next band's
// stream can follow it.
class PngBandDeflater {
public:
    PngBandDeflater() { ready_ = deflateInit2(&stream_, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~PngBandDeflater() {
        if (ready_)
            deflateEnd(&stream_);
    }
    PngBandDeflater(const PngBandDeflater &) = delete;
    PngBandDeflater &operator=(const PngBandDeflater &) = delete;

    // Rows [first, last) of `image` (RGB32 or ARGB32).
    PngBand deflateRows(const QImage &image, int first, int last, bool final) {
        PngBand band;
        if (!ready_ || deflateReset(&stream_) != Z_OK)
            return band;
        const int width = image.width();
        line_.resize(1 + 3 * qsizetype(width));
        band.deflated.resize(std::max<qsizetype>(4096, line_.size() * (last - first) / 16));
        qsizetype written = 0;
        bool ok = true;
        for (int y = first; y < last && ok; ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            char *to = line_.data();
            *to++ = 0; // filter: none
            for (int x = 0; x < width; ++x) {
                *to++ = char(qRed(from[x]));
                *to++ = char(qGreen(from[x]));
                *to++ = char(qBlue(from[x]));
            }
            band.adler =
                adler32(band.adler, reinterpret_cast<const Bytef *>(line_.constData()), uInt(line_.size()));
            band.rawSize += uLong(line_.size());
            const bool lastRow = y + 1 == last;
            ok = run(band.deflated, written, line_, lastRow ? (final ? Z_FINISH : Z_FULL_FLUSH) : Z_NO_FLUSH,
                     final && lastRow);
        }
        if (first == last) // an empty band still closes or flushes the stream
            ok = run(band.deflated, written, {}, final ? Z_FINISH : Z_FULL_FLUSH, final);
        band.deflated.resize(written);
        band.ok = ok;
        return band;
    }

private:
    // Feeds `input` with `flush`, growing `out` as needed; true when all of it went in (and, for the
    // finish, the stream ended).
    bool run(QByteArray &out, qsizetype &written, const QByteArray &input, int flush, bool finishing) {
        stream_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        stream_.avail_in = uInt(input.size());
        for (;;) {
            if (out.size() - written < 1024)
                out.resize(out.size() * 2);
            stream_.next_out = reinterpret_cast<Bytef *>(out.data() + written);
            stream_.avail_out = uInt(out.size() - written);
            const int result = deflate(&stream_, flush);
            written = out.size() - qsizetype(stream_.avail_out);
            if (result == Z_STREAM_END)
                return finishing;
            if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
            // Done when the input is used up and deflate had room left (it has nothing more to give).
            if (stream_.avail_in == 0 && stream_.avail_out != 0 && !finishing)
                return true;
        }
    }

    z_stream stream_{};
    bool ready_ = false;
    QByteArray line_;
};

// The PNG file around the joined bands.
QByteArray assemblePng(int width, int height, const std::vector<PngBand> &bands) {
    QByteArray zlibStream("\x78\x01", 2); // deflate, 32 KiB window, fastest level
    uLong adler = 1;
    for (const PngBand &band : bands) {
        if (!band.ok)
            return {};
        zlibStream.append(band.deflated);
        adler = adler32_combine(adler, band.adler, z_off_t(band.rawSize));
    }
    appendBigEndian32(zlibStream, quint32(adler));

    QByteArray header;
    appendBigEndian32(header, quint32(width));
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

int pngWorkerCount(int bands) { return std::clamp(std::min(QThread::idealThreadCount(), bands), 1, 8); }

// A worker thread with its own deflater and band image. The painting thread hands it one band at a
// time (`ready`) and waits for it to be done with the previous one (`free`) before painting into its
// image again.
struct PngBandWorker {
    QImage band;
    int index = -1; // the band to deflate; -1 ends the thread
    int rows = 0;
    const QImage *source = nullptr; // rows are read from here ...
    int firstRow = 0;               // ... starting at this row
    QSemaphore ready;
    QSemaphore free{1};
    std::thread thread;
};

// Runs `bands` bands through `workers` threads: `prepare(worker, index)` (on the calling thread) sets
// up the worker's source rows for band `index`; each band is deflated on a worker.
template <typename Prepare>
std::vector<PngBand> deflateBands(int bands, int workerCount, const Prepare &prepare) {
    std::vector<PngBand> out(std::size_t(std::max(bands, 0)));
    std::vector<std::unique_ptr<PngBandWorker>> workers;
    for (int w = 0; w < workerCount; ++w) {
        auto worker = std::make_unique<PngBandWorker>();
        PngBandWorker *self = worker.get();
        worker->thread = std::thread([self, &out, bands] {
            PngBandDeflater deflater;
            for (;;) {
                self->ready.acquire();
                if (self->index < 0)
                    return;
                out[std::size_t(self->index)] = deflater.deflateRows(
                    *self->source, self->firstRow, self->firstRow + self->rows, self->index == bands - 1);
                self->free.release();
            }
        });
        workers.push_back(std::move(worker));
    }
    // Every worker is stopped and joined, also when painting throws.
    struct Stop {
        std::vector<std::unique_ptr<PngBandWorker>> &workers;
        ~Stop() {
            for (auto &worker : workers) {
                worker->free.acquire();
                worker->index = -1;
                worker->ready.release();
                worker->thread.join();
            }
        }
    } stop{workers};
    for (int index = 0; index < bands; ++index) {
        PngBandWorker &worker = *workers[std::size_t(index % workerCount)];
        worker.free.acquire();
        worker.index = index;
        prepare(worker, index);
        worker.ready.release();
    }
    return out;
}

} // namespace

QByteArray writeOpaquePng(const QImage &source) {
    if (source.isNull())
        return {};
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const int height = image.height();
    // The rows are read where they are: one band per worker.
    const int bands = std::clamp(std::min(QThread::idealThreadCount(), height / 64), 1, 8);
    const int rowsPerBand = (height + bands - 1) / bands;
    const int used = (height + rowsPerBand - 1) / rowsPerBand;
    const std::vector<PngBand> deflated =
        deflateBands(used, pngWorkerCount(used), [&](PngBandWorker &worker, int index) {
            worker.source = &image;
            worker.firstRow = index * rowsPerBand;
            worker.rows = std::min(rowsPerBand, height - worker.firstRow);
        });
    return assemblePng(image.width(), height, deflated);
}

QByteArray writeOpaquePngInBands(int width, int height, const PngBandPainter &paint, int bandRows) {
    if (width <= 0 || height <= 0 || bandRows <= 0)
        return {};
    const int bands = (height + bandRows - 1) / bandRows;
    const std::vector<PngBand> deflated =
        deflateBands(bands, pngWorkerCount(bands), [&](PngBandWorker &worker, int index) {
            const int top = index * bandRows;
            const int rows = std::min(bandRows, height - top);
            if (worker.band.height() != rows)
                worker.band = QImage(width, rows, QImage::Format_RGB32);
            if (worker.band.isNull())
                throw std::bad_alloc();
            worker.band.fill(Qt::white);
            paint(worker.band, top);
            worker.source = &worker.band;
            worker.firstRow = 0;
            worker.rows = rows;
        });
    return assemblePng(width, height, deflated);
}
