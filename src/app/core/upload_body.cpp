#include "core/upload_body.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>

namespace {

// `length` bytes of the file from `offset`; none when they cannot be read, or when `last` and the file
// no longer has the size it had (`expectedSize`).
std::optional<QByteArray> readFileChunk(const QString &path, qint64 offset, qint64 length, bool last,
                                        qint64 expectedSize) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return std::nullopt;
    QByteArray chunk = file.read(length);
    if (chunk.size() != length || (last && file.size() != expectedSize))
        return std::nullopt;
    return chunk;
}

} // namespace

UploadBody::UploadBody(QList<Segment> segments, QObject *parent)
    : QIODevice(parent), segments_(std::move(segments)) {
    for (const Segment &segment : segments_)
        total_ += segment.filePath.isEmpty() ? segment.bytes.size() : segment.fileSize;
    connect(&watcher_, &QFutureWatcher<std::optional<QByteArray>>::finished, this, [this] { takeChunk(); });
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    fetch();
}

// The watcher goes with the body; a chunk still being read on the worker is dropped when it ends.
UploadBody::~UploadBody() = default;

qint64 UploadBody::bytesAvailable() const { return ready_.size() - readyPos_ + QIODevice::bytesAvailable(); }

bool UploadBody::atEnd() const {
    return failed_ || (allFetched() && !fetching_ && readyPos_ >= ready_.size());
}

// Keeps a chunk ahead of the reader: in-memory pieces are taken at once, a file's next chunk is read
// on a worker.
void UploadBody::fetch() {
    while (!failed_ && !fetching_ && !allFetched() && ready_.size() - readyPos_ < chunkBytes) {
        if (readyPos_ > 0) {
            ready_.remove(0, readyPos_);
            readyPos_ = 0;
        }
        const Segment &segment = segments_.at(segment_);
        if (segment.filePath.isEmpty()) {
            ready_ += segment.bytes;
            ++segment_;
            continue;
        }
        if (offset_ >= segment.fileSize) { // an empty file, or its end
            ++segment_;
            offset_ = 0;
            continue;
        }
        pendingLength_ = std::min(chunkBytes, segment.fileSize - offset_);
        const bool last = offset_ + pendingLength_ >= segment.fileSize;
        fetching_ = true;
        watcher_.setFuture(QtConcurrent::run(readFileChunk, segment.filePath, offset_, pendingLength_, last,
                                             segment.fileSize));
    }
}

void UploadBody::takeChunk() {
    fetching_ = false;
    const std::optional<QByteArray> chunk = watcher_.result();
    if (!chunk) {
        failed_ = true;
        emit failed();
        emit readyRead(); // the reader finds the end
        return;
    }
    if (readyPos_ > 0) {
        ready_.remove(0, readyPos_);
        readyPos_ = 0;
    }
    ready_ += *chunk;
    offset_ += pendingLength_;
    if (offset_ >= segments_.at(segment_).fileSize) {
        ++segment_;
        offset_ = 0;
    }
    fetch();
    emit readyRead();
}

qint64 UploadBody::readData(char *out, qint64 max) {
    if (failed_)
        return -1;
    if (readyPos_ >= ready_.size()) {
        if (allFetched() && !fetching_)
            return -1; // all of it was read
        fetch();
        if (readyPos_ >= ready_.size())
            return 0; // a chunk is on its way: readyRead() follows
    }
    const qint64 count = std::min<qint64>(max, ready_.size() - readyPos_);
    std::memcpy(out, ready_.constData() + readyPos_, static_cast<size_t>(count));
    readyPos_ += count;
    fetch();
    return count;
}
