#pragma once

#include <platform/image_picker.h>

#include <QString>

#include <QCoroTask>

#include <optional>

// Asks the image picker for one photo. A chosen file that is no readable image is refused with an
// error toast, so nothing is ever sent for it; nothing comes back then, as when the user chose nothing.
QCoro::Task<std::optional<QString>> pickPhoto(ImagePickOptions options);
