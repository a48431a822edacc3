#include "ui/media/photo_pick.h"

#include "ui/feedback/app_toast.h"

QCoro::Task<std::optional<QString>> pickPhoto(ImagePickOptions options) {
    const std::shared_ptr<ImagePicker> picker = imagePicker();
    const PickedImage image = co_await picker->pick(options);
    switch (image.outcome) {
    case PickedImage::Outcome::Picked:
        co_return image.path;
    case PickedImage::Outcome::Unreadable:
        showGlobalSnackBar(QStringLiteral("Sawirka lama diyaarin karin. Adeegso JPEG, PNG ama WebP."), true);
        break;
    case PickedImage::Outcome::Cancelled:
        break;
    }
    co_return std::nullopt;
}
