#pragma once

#include <platform/image_picker.h>

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// Asks the image picker for one photo. A chosen file that is no readable image is refused with an
// error toast, so nothing is ever sent for it; nothing comes back then, as when the user chose nothing.
QCoro::Task<std::optional<QString>> pickPhoto(ImagePickOptions options);
// Asks the image picker for several photos at once: the files chosen, in order, not yet prepared.
QCoro::Task<QStringList> choosePhotos(ImagePickOptions options);

// A chosen photo made ready to send: its JPEG copy (none when the file could not be read as a
// picture or the copy not written) and, from the same decode, a preview covering the size asked.
struct PreparedPhoto {
    std::optional<QString> copy;
    QImage preview;
};

// Prepares the chosen photo at `path` on a worker thread (at most two photos at a time, so that a
// handful of large photos does not hold all their full-size buffers at once): decoded once, at the
// size `options` asks (its own size when none is asked, within the picture rules' limits), written
// as the copy at the options' quality, and its preview brought to cover `previewPixels` (device
// pixels), its middle kept. The copy belongs to the caller (ImagePicker::removeCopy).
QFuture<PreparedPhoto> preparePhoto(QString path, ImagePickOptions options, QSize previewPixels);
// The same work on the calling thread (the worker's body).
PreparedPhoto preparedPhoto(const QString &path, const ImagePickOptions &options, QSize previewPixels);

// The error toast for a chosen file that could not be prepared.
void tellUnreadablePhoto();
