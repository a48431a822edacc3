/*
 * Turns photos chosen through the image picker into files ready to send. The coroutines ask the
 * picker and hand back paths, while preparing is a separate step: preparePhoto runs preparedPhoto
 * on a small pool and delivers its result through a future. One decode feeds both copy and
 * preview, so the copy is written before the pixels are shrunk.
 */
#include "ui/media/photo_pick.h"

#include "ui/feedback/app_toast.h"

#include <platform/image_codec.h>

#include <QFile>
#include <QRect>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

void tellUnreadablePhoto() {
    showGlobalSnackBar(QStringLiteral("Sawirka lama diyaarin karin. Adeegso JPEG, PNG ama WebP."), true);
}

QCoro::Task<std::optional<QString>> pickPhoto(ImagePickOptions options) {
    // Held in the coroutine's frame, so the picker stays alive until the awaited pick is over.
    const std::shared_ptr<ImagePicker> picker = imagePicker();
    const PickedImage image = co_await picker->pick(options);
    switch (image.outcome) {
    case PickedImage::Outcome::Picked:
        co_return image.path;
    case PickedImage::Outcome::Unreadable:
        tellUnreadablePhoto();
        break;
    case PickedImage::Outcome::Cancelled:
        break;
    }
    co_return std::nullopt;
}

QCoro::Task<QStringList> choosePhotos(ImagePickOptions options) {
    const std::shared_ptr<ImagePicker> picker = imagePicker();
    co_return co_await picker->chooseMany(options);
}

PreparedPhoto preparedPhoto(const QString &path, const ImagePickOptions &options, QSize previewPixels) {
    PreparedPhoto prepared;
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return prepared;
    // The one decode: at the size sent, never larger than the photo.
    QImage image = picture_read::read(&source, QByteArray(), options.maxSize, picture_read::Fit::Within,
                                      picture_read::allocationLimitBytes());
    source.close();
    if (image.isNull())
        return prepared;
    if (options.maxSize.isValid() &&
        (image.width() > options.maxSize.width() || image.height() > options.maxSize.height()))
        image = image.scaled(options.maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    prepared.copy = ImagePicker::writtenCopy(image, options.quality);
    // Without a copy there is nothing to preview; an empty preview size asks for the copy alone.
    if (!prepared.copy || previewPixels.isEmpty())
        return prepared;
    // The preview from the same pixels: first halved quickly while it is far larger, then smoothly.
    QImage preview = image;
    // Drops the second reference to the shared pixels, so the first scaling below frees the
    // full-size buffer.
    image = QImage();
    // A 1600x1200 photo for a 300x300 preview covers at 400x300: it is halved once to 800x600,
    // scaled smoothly, then cut from x = 50. Halving only from four times up leaves the smooth
    // step at least twice the size to work from.
    const QSize covering = preview.size().scaled(previewPixels, Qt::KeepAspectRatioByExpanding);
    while (preview.width() >= 4 * covering.width() && preview.height() >= 4 * covering.height())
        preview = preview.scaled(preview.size() / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    preview = preview.scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    prepared.preview = preview.copy(QRect(QPoint((covering.width() - previewPixels.width()) / 2,
                                                 (covering.height() - previewPixels.height()) / 2),
                                          previewPixels));
    return prepared;
}

namespace {

// The workers of photo preparation: two, whatever the number of cores.
QThreadPool &photoWorkers() {
    // Created on first use and never deleted, so no destructor waits for running work at exit.
    static QThreadPool *pool = [] {
        auto *workers = new QThreadPool;
        workers->setMaxThreadCount(2);
        return workers;
    }();
    return *pool;
}

} // namespace

QFuture<PreparedPhoto> preparePhoto(QString path, ImagePickOptions options, QSize previewPixels) {
    return QtConcurrent::run(&photoWorkers(), [path, options, previewPixels] {
        return preparedPhoto(path, options, previewPixels);
    });
}
