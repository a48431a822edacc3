#include <platform/image_picker.h>

#include <platform/platform_registry.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

#include <QCoroSignal>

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

QCoro::Task<std::optional<QString>> DialogImagePicker::pickImage(ImagePickOptions options) {
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Images (%1)").arg(patterns.join(u' ')));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    QPointer<QFileDialog> guard(dialog);
    auto finished = qCoro(dialog, &QDialog::finished);
    dialog->open(); // window-modal, without an event loop of its own
    const int result = co_await finished;
    if (!guard)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return preparedCopy(chosen.constFirst(), options);
}

std::shared_ptr<ImagePicker> imagePicker() {
    if (auto picker = PlatformRegistry::facility<ImagePicker>())
        return picker;
    static const auto fallback = std::make_shared<DialogImagePicker>();
    return fallback;
}
