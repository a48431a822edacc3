#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Downloaded pictures kept on disk, one file per address (named by the SHA-256 of the address) in a
// folder of the owner's only (0700, files 0600). The folder is held under a size limit: past it the
// files used longest ago go first (reading a file counts as a use). Empty folder: nothing is kept.
class ImageDiskCache {
public:
    static constexpr qint64 defaultLimitBytes = 200LL * 1024 * 1024;

    void setFolder(QString folder);
    const QString &folder() const { return folder_; }
    void setLimit(qint64 bytes);
    qint64 limit() const { return limit_; }

    // The file of `key` (empty without a folder).
    QString pathFor(const QString &key) const;
    // The kept bytes of `key`, if any.
    std::optional<QByteArray> read(const QString &key);
    // Keeps the bytes of `key`, then trims the folder to the limit; false when it was not written.
    bool write(const QString &key, const QByteArray &data);
    // Removes the files used longest ago until the folder holds at most the limit.
    void trim();
    // Removes every kept file.
    void clear();

private:
    QString folder_;
    qint64 limit_ = defaultLimitBytes;
    std::optional<qint64> knownBytes_; // the folder's size as last counted plus what was written since
};
