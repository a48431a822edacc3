#include <platform/image_picker.h>

#include <platform/platform_registry.h>

#include "file_dialog_watch.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

std::optional<QString> ImagePicker::preparedCopy(const QString &path, const ImagePickOptions &options) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (options.maxSize.isValid() &&
        (image.width() > options.maxSize.width() || image.height() > options.maxSize.height()))
        image = image.scaled(options.maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(
        QStringLiteral("picked-%1.jpg").arg(QUuid::createUuid().toString(QUuid::Id128)));
    QImageWriter writer(copy, "jpg");
    writer.setQuality(std::clamp(options.quality, 1, 100));
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return std::nullopt;
    return copy;
}

PickedImage ImagePicker::preparedPick(const QString &path, const ImagePickOptions &options) {
    std::optional<QString> copy = preparedCopy(path, options);
    return copy ? PickedImage::picked(std::move(*copy)) : PickedImage::unreadable();
}

QCoro::Task<PickedImage> DialogImagePicker::pick(ImagePickOptions options) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return PickedImage::cancelled();
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setObjectName(QStringLiteral("imagePickerDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Images (%1)").arg(patterns.join(u' ')));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    const QString chosen = co_await chooseWithFileDialog(dialog);
    if (chosen.isEmpty())
        co_return PickedImage::cancelled();
    co_return preparedPick(chosen, options);
}

std::shared_ptr<ImagePicker> imagePicker() {
    if (auto picker = PlatformRegistry::facility<ImagePicker>())
        return picker;
    static const auto fallback = std::make_shared<DialogImagePicker>();
    return fallback;
}
