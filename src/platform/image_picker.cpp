/*
 * Turns pictures chosen by the user into JPEG copies in the cache folder, so that callers work on
 * a copy and not on the user's file. The dialog picker gets the paths, preparedPick passes each to
 * preparedCopy, which reads it scaled down, and writtenCopy stores the result under a fresh name.
 * copyFolder and the name pattern tie writing to removal: isCopy recognises by them what
 * removeCopy may delete.
 */
#include <platform/image_picker.h>

#include <platform/image_codec.h>
#include <platform/platform_registry.h>
#include <platform/private_files.h>

#include "file_dialog_watch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

std::optional<QString> ImagePicker::preparedCopy(const QString &path, const ImagePickOptions &options) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Decoded straight at the size kept: a large photo needs no full-size buffer.
    QImage image = picture_read::read(&source, QByteArray(), options.maxSize, picture_read::Fit::Within,
                                      picture_read::allocationLimitBytes());
    source.close();
    if (image.isNull())
        return std::nullopt;
    // The read fits the size before the EXIF orientation is applied, so a turned photo can pass
    // the bounds: with a maximum of 800 x 600, a 4000 x 3000 photo is read at 800 x 600, turned to
    // 600 x 800, and brought to 450 x 600 here.
    if (options.maxSize.isValid() &&
        (image.width() > options.maxSize.width() || image.height() > options.maxSize.height()))
        image = image.scaled(options.maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return writtenCopy(image, options.quality);
}

std::optional<QString> ImagePicker::writtenCopy(const QImage &image, int quality) {
    if (image.isNull())
        return std::nullopt;
    const QString folder = copyFolder();
    if (!private_files::makeFolder(folder))
        return std::nullopt;
    const QString copy = QDir(folder).filePath(
        QStringLiteral("picked-%1.jpg").arg(QUuid::createUuid().toString(QUuid::Id128)));
    // QSaveFile writes to a temporary file that takes the final name only at commit(), so a failed
    // write leaves no partial copy there. Access is restricted before any pixel is written.
    QSaveFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || !private_files::restrictOpenFile(file))
        return std::nullopt;
    QImageWriter writer(&file, "jpg");
    writer.setQuality(std::clamp(quality, 1, 100));
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)) || !file.commit())
        return std::nullopt;
    return copy;
}

QCoro::Task<QList<PickedImage>> ImagePicker::pickMany(ImagePickOptions options) {
    const QStringList chosen = co_await chooseMany(options);
    QList<PickedImage> picked;
    // Each path gives one result, in the order chosen; a file that cannot be read becomes an
    // unreadable entry and does not stop the rest.
    for (const QString &path : chosen)
        picked.append(preparedPick(path, options));
    co_return picked;
}

PickedImage ImagePicker::preparedPick(const QString &path, const ImagePickOptions &options) {
    std::optional<QString> copy = preparedCopy(path, options);
    return copy ? PickedImage::picked(std::move(*copy)) : PickedImage::unreadable();
}

QString ImagePicker::copyFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/picked");
}

bool ImagePicker::isCopy(const QString &path) {
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    // The folder must match exactly after cleaning, so picked/../picked-1.jpg is refused, and so
    // is a file in a subfolder. Change the name test together with the name built in writtenCopy,
    // or removeCopy will leave the copies behind.
    return QDir::cleanPath(file.absolutePath()) ==
               QDir::cleanPath(QFileInfo(copyFolder()).absoluteFilePath()) &&
           file.fileName().startsWith(u"picked-") && file.fileName().endsWith(u".jpg");
}

void ImagePicker::removeCopy(const QString &path) {
    if (isCopy(path))
        QFile::remove(path);
}

// Takes the whole folder without checking names, so paths handed out earlier stop working;
// writtenCopy asks for the folder again before its next file.
void ImagePicker::removeAllCopies() { QDir(copyFolder()).removeRecursively(); }

namespace {

// The toolkit's file dialog for pictures, over the active window.
QFileDialog *pictureDialog(QFileDialog::FileMode mode) {
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setObjectName(QStringLiteral("imagePickerDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(mode);
    dialog->setNameFilter(QStringLiteral("Images (%1)").arg(patterns.join(u' ')));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    return dialog;
}

} // namespace

QCoro::Task<PickedImage> DialogImagePicker::pick(ImagePickOptions options) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return PickedImage::cancelled();
    const QString chosen = co_await chooseWithFileDialog(pictureDialog(QFileDialog::ExistingFile));
    if (chosen.isEmpty())
        co_return PickedImage::cancelled();
    co_return preparedPick(chosen, options);
}

QCoro::Task<QStringList> DialogImagePicker::chooseMany(ImagePickOptions) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return QStringList();
    co_return co_await chooseFilesWithFileDialog(pictureDialog(QFileDialog::ExistingFiles));
}

std::shared_ptr<ImagePicker> imagePicker() {
    if (auto picker = PlatformRegistry::facility<ImagePicker>())
        return picker;
    static const auto fallback = std::make_shared<DialogImagePicker>();
    return fallback;
}
