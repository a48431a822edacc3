#pragma once

#include <platform/image_picker.h>

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// Asks the image picker for one photo. A chosen file that is no readable image is refused with an
// error toast, so nothing is ever sent for it; nothing comes back then, as when the user chose nothing.
QCoro::Task<std::optional<QString>> pickPhoto(ImagePickOptions options);
// Asks the image picker for several photos at once: the copies of those that could be read, in the
// order chosen; the same error toast when any could not.
QCoro::Task<QStringList> pickPhotos(ImagePickOptions options);
