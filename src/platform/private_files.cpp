/*
 * Makes folders one level at a time, so that each new one gets the private mode, and narrows the
 * mode of files and folders that already exist.
 */
#include <platform/private_files.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace private_files {

bool makeFolder(const QString &path) {
    if (path.isEmpty())
        return false;
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(target).isDir())
        return true;
    // The missing folders, from the deepest up to the first one that exists.
    QStringList missing;
    QString current = target;
    // With only /a present, /a/b/c yields the list /a/b, /a/b/c: parents come first.
    while (!QFileInfo::exists(current)) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    // A failed mkdir still counts when the folder is there, as when another process made it first.
    for (const QString &folder : missing)
        if (!QDir().mkdir(folder, folderMode) && !QFileInfo(folder).isDir())
            return false;
    return QFileInfo(target).isDir();
}

bool restrictFolder(const QString &path) {
    return QFileInfo(path).isDir() && QFile::setPermissions(path, folderMode);
}

bool restrictFile(const QString &path) {
    return QFileInfo(path).isFile() && QFile::setPermissions(path, fileMode);
}

bool restrictOpenFile(QFileDevice &file) { return file.isOpen() && file.setPermissions(fileMode); }

} // namespace private_files
