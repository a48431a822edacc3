#include "ui/media/photo_pick.h"

#include "ui/feedback/app_toast.h"

namespace {

void tellUnreadable() {
    showGlobalSnackBar(QStringLiteral("Sawirka lama diyaarin karin. Adeegso JPEG, PNG ama WebP."), true);
}

} // namespace

QCoro::Task<std::optional<QString>> pickPhoto(ImagePickOptions options) {
    const std::shared_ptr<ImagePicker> picker = imagePicker();
    const PickedImage image = co_await picker->pick(options);
    switch (image.outcome) {
    case PickedImage::Outcome::Picked:
        co_return image.path;
    case PickedImage::Outcome::Unreadable:
        tellUnreadable();
        break;
    case PickedImage::Outcome::Cancelled:
        break;
    }
    co_return std::nullopt;
}

QCoro::Task<QStringList> pickPhotos(ImagePickOptions options) {
    const std::shared_ptr<ImagePicker> picker = imagePicker();
    const QList<PickedImage> images = co_await picker->pickMany(options);
    QStringList paths;
    bool unreadable = false;
    for (const PickedImage &image : images) {
        if (image.outcome == PickedImage::Outcome::Picked)
            paths.append(image.path);
        else if (image.outcome == PickedImage::Outcome::Unreadable)
            unreadable = true;
    }
    if (unreadable)
        tellUnreadable();
    co_return paths;
}
