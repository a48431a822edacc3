#pragma once

#include <QCoroTask>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QImage;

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
    // Several image files chosen at once for pictures to be prepared as `options` ask, in the order
    // chosen (a file chosen twice comes twice), not yet prepared: the caller prepares each (the
    // interface does it on a worker thread, see ui/media/photo_pick.h); nothing chosen gives an empty
    // list.
    virtual QCoro::Task<QStringList> chooseMany(ImagePickOptions options) = 0;
    // The files of chooseMany, each prepared as pick() prepares one, here on the calling thread.
    QCoro::Task<QList<PickedImage>> pickMany(ImagePickOptions options);

    // The JPEG copy of the image file at `path` as the options ask; nothing when it cannot be read.
    static std::optional<QString> preparedCopy(const QString &path, const ImagePickOptions &options);
    // `image` written as a new copy (JPEG at `quality`, 1..100); nothing when it cannot be written.
    // Safe on any thread.
    static std::optional<QString> writtenCopy(const QImage &image, int quality);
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
    QCoro::Task<QStringList> chooseMany(ImagePickOptions options) override;
};

// Answers with the copy of the file `answer` (unreadable when it is no image), or with nothing
// chosen, and keeps the options it was asked with (tests). Asked for several, it answers with the
// files `answers` in their order (nothing chosen when the list is empty).
class ScriptedImagePicker : public ImagePicker {
public:
    QCoro::Task<PickedImage> pick(ImagePickOptions options) override {
        asked.append(options);
        co_return answer ? preparedPick(*answer, options) : PickedImage::cancelled();
    }
    QCoro::Task<QStringList> chooseMany(ImagePickOptions options) override {
        asked.append(options);
        co_return QStringList(answers); // a copy: co_return would move from the member
    }
    std::optional<QString> answer;
    QStringList answers;
    QList<ImagePickOptions> asked;
};

// The registered picker, else the dialog one.
std::shared_ptr<ImagePicker> imagePicker();
