#pragma once

#include <QCoroTask>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

// What the caller asks of a picked image: at most this size (the image is scaled down to fit, its
// proportions kept) and this JPEG quality (1..100) for the copy that is handed back.
struct ImagePickOptions {
    QSize maxSize{1200, 1200};
    int quality = 60;
};

// Lets the user choose one image from the computer's pictures (there is no camera here). The image
// is turned upright by its EXIF orientation, scaled down to the asked size and written as a JPEG copy
// in the temporary folder; its path is handed back. Nothing when the user chose nothing or the file
// is not an image that can be read.
class ImagePicker {
public:
    static const char *facilityName() { return "image-picker"; }
    virtual ~ImagePicker() = default;
    virtual QCoro::Task<std::optional<QString>> pickImage(ImagePickOptions options) = 0;

    // The JPEG copy of the image file at `path` as the options ask; nothing when it cannot be read.
    static std::optional<QString> preparedCopy(const QString &path, const ImagePickOptions &options);
};

// A file dialog of the toolkit (never the native one: it must not run an event loop of its own),
// opened over the active window.
class DialogImagePicker : public ImagePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(ImagePickOptions options) override;
};

// Answers with `answer` (the copy of that file, or nothing) and keeps the options it was asked with
// (tests).
class ScriptedImagePicker : public ImagePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(ImagePickOptions options) override {
        asked.append(options);
        co_return answer ? preparedCopy(*answer, options) : std::nullopt;
    }
    std::optional<QString> answer;
    QList<ImagePickOptions> asked;
};

// The registered picker, else the dialog one.
std::shared_ptr<ImagePicker> imagePicker();
