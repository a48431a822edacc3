#pragma once

#include <QCoroTask>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What the caller asks of a picked image: at most this size (the image is scaled down to fit, its
// proportions kept; an invalid size keeps the picture's own) and this JPEG quality (1..100) for the
// copy that is handed back.
struct ImagePickOptions {
    QSize maxSize{1200, 1200};
    int quality = 60;
};

// What came of asking for an image: a JPEG copy at `path`, nothing chosen, or a chosen file that
// could not be read as an image (or its copy could not be written).
struct PickedImage {
    enum class Outcome { Picked, Cancelled, Unreadable };
    Outcome outcome = Outcome::Cancelled;
    QString path; // the copy, when picked

    static PickedImage picked(QString path) { return {Outcome::Picked, std::move(path)}; }
    static PickedImage cancelled() { return {}; }
    static PickedImage unreadable() { return {Outcome::Unreadable, {}}; }
};

// Lets the user choose one image from the computer's pictures (there is no camera here). The image
// is turned upright by its EXIF orientation, scaled down to the asked size and written as a JPEG copy
// in the program's own cache folder (copyFolder(), mode 0700; the copy 0600); its path is handed back.
// The copy belongs to the caller, who removes it (removeCopy) once nothing needs it; copies left over
// are removed at start and when the account changes (removeAllCopies).
class ImagePicker {
public:
    static const char *facilityName() { return "image-picker"; }
    virtual ~ImagePicker() = default;
    virtual QCoro::Task<PickedImage> pick(ImagePickOptions options) = 0;
    // Several images chosen at once, each prepared as pick() prepares one, in the order chosen (a file
    // chosen twice gives two copies); nothing chosen gives an empty list.
    virtual QCoro::Task<QList<PickedImage>> pickMany(ImagePickOptions options) = 0;

    // The JPEG copy of the image file at `path` as the options ask; nothing when it cannot be read.
    static std::optional<QString> preparedCopy(const QString &path, const ImagePickOptions &options);
    // The copy as a pick's outcome (unreadable when there is none).
    static PickedImage preparedPick(const QString &path, const ImagePickOptions &options);

    // The folder of the picked copies: "picked" in the program's cache folder.
    static QString copyFolder();
    // True for a path of a picked copy (a "picked-*.jpg" file directly in the copies' folder).
    static bool isCopy(const QString &path);
    // Deletes the file when it is a picked copy; any other path is left alone.
    static void removeCopy(const QString &path);
    // Deletes every picked copy.
    static void removeAllCopies();
};

// A file dialog of the toolkit (never the native one: it must not run an event loop of its own),
// opened over the active window.
class DialogImagePicker : public ImagePicker {
public:
    QCoro::Task<PickedImage> pick(ImagePickOptions options) override;
    QCoro::Task<QList<PickedImage>> pickMany(ImagePickOptions options) override;
};

// Answers with the copy of the file `answer` (unreadable when it is no image), or with nothing
// chosen, and keeps the options it was asked with (tests). Asked for several, it answers with the
// copies of `answers` in their order (nothing chosen when the list is empty).
class ScriptedImagePicker : public ImagePicker {
public:
    QCoro::Task<PickedImage> pick(ImagePickOptions options) override {
        asked.append(options);
        co_return answer ? preparedPick(*answer, options) : PickedImage::cancelled();
    }
    QCoro::Task<QList<PickedImage>> pickMany(ImagePickOptions options) override {
        asked.append(options);
        QList<PickedImage> picked;
        for (const QString &path : answers)
            picked.append(preparedPick(path, options));
        co_return picked;
    }
    std::optional<QString> answer;
    QStringList answers;
    QList<ImagePickOptions> asked;
};

// The registered picker, else the dialog one.
std::shared_ptr<ImagePicker> imagePicker();
