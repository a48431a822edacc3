/*
 * Stores byte arrays as files in one folder and drops the least recently used past a limit. The
 * modification time stands for the last use: read() renews it and trim() sorts by it. knownBytes_
 * spares write() a listing of the folder; it is unset until trim() or clear() gives a count, and
 * setFolder() unsets it again.
 */
#include "ui/media/image_disk_cache.h"

#include <platform/private_files.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <utility>

void ImageDiskCache::setFolder(QString folder) {
    folder_ = std::move(folder);
    knownBytes_.reset();
}

void ImageDiskCache::setLimit(qint64 bytes) {
    // A negative limit becomes 0, under which trim() tries to remove every file that has content.
    limit_ = std::max<qint64>(0, bytes);
    trim();
}

QString ImageDiskCache::pathFor(const QString &key) const {
    if (folder_.isEmpty())
        return {};
    const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder_ + u'/' + QString::fromLatin1(name);
}

std::optional<QByteArray> ImageDiskCache::read(const QString &key) {
    const QString path = pathFor(key);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    // A use: the file moves to the end of the line of files to remove.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return data;
}

bool ImageDiskCache::write(const QString &key, const QByteArray &data) {
    const QString path = pathFor(key);
    if (path.isEmpty() || data.isEmpty() || !private_files::makeFolder(folder_))
        return false;
    // Taken before the commit replaces the file: 500 bytes over an old 300 add only 200 to the
    // count.
    const qint64 before = QFileInfo(path).isFile() ? QFileInfo(path).size() : 0;
    // The data goes to a temporary file that takes the final name on commit, so a failed write
    // leaves the earlier file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !private_files::restrictOpenFile(file) ||
        file.write(data) != data.size() || !file.commit())
        return false;
    if (knownBytes_)
        *knownBytes_ += data.size() - before;
    if (!knownBytes_ || *knownBytes_ > limit_)
        trim();
    return true;
}

void ImageDiskCache::trim() {
    if (folder_.isEmpty())
        return;
    QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    qint64 total = 0;
    for (const QFileInfo &file : std::as_const(files))
        total += file.size();
    if (total > limit_) {
        std::sort(files.begin(), files.end(),
                  [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() < b.lastModified(); });
        for (const QFileInfo &file : std::as_const(files)) {
            if (total <= limit_)
                break;
            // A file that cannot be removed stays in the total, and the next newer one is tried.
            if (QFile::remove(file.absoluteFilePath()))
                total -= file.size();
        }
    }
    knownBytes_ = total;
}

void ImageDiskCache::clear() {
    if (folder_.isEmpty())
        return;
    // This removes the folder too; write() calls makeFolder() before it stores anything.
    QDir(folder_).removeRecursively();
    knownBytes_ = 0;
}
