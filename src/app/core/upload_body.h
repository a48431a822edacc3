#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QIODevice>
#include <QList>
#include <QString>

#include <optional>

// The body of an upload as the network layer reads it: texts held in memory, and files read from disk
// a chunk at a time on a worker thread of the global pool, a chunk ahead of the sending, so that no
// file is ever held whole and none is read on the interface thread. Sequential and read once: it
// cannot be rewound, so the HTTP layer's own resend fails (see HttpLinkRequest::sendOnce).
//
// Its size is fixed when it is made (the files' sizes then); a file that cannot be read, or whose size
// changes while it is sent, ends the body early and emits failed(): the request is then abandoned.
class UploadBody : public QIODevice {
    Q_OBJECT
public:
    struct Segment {
        QByteArray bytes; // an in-memory piece
        QString filePath; // or a file (non-empty): `fileSize` bytes of it
        qint64 fileSize = 0;
    };
    static constexpr qint64 chunkBytes = 256 * 1024;

    explicit UploadBody(QList<Segment> segments, QObject *parent = nullptr);
    ~UploadBody() override;

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 size() const override { return total_; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;
    bool hasFailed() const { return failed_; }

signals:
    // A file could not be read as it was when the body was made; the body ends short.
    void failed();

protected:
    qint64 readData(char *out, qint64 max) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void fetch();
    void takeChunk();
    bool allFetched() const { return segment_ >= segments_.size(); }

    QList<Segment> segments_;
    qint64 total_ = 0;
    qsizetype segment_ = 0; // the next piece to fetch: its segment and the offset within it
    qint64 offset_ = 0;
    qint64 pendingLength_ = 0;
    QByteArray ready_; // fetched and not yet read, from readyPos_
    qsizetype readyPos_ = 0;
    bool fetching_ = false;
    bool failed_ = false;
    QFutureWatcher<std::optional<QByteArray>> watcher_;
};
