/*
 * Shares texts and files by way of the clipboard and a save dialog. A share of files goes through
 * shareFiles, which lets one run at a time, to copyAndSave, which fills the clipboard, waits for
 * the user to choose a path and writes the first file there. Its failures reach the caller as
 * ShareFailure, while a text share reports an Outcome.
 */
#include <platform/share_sheet.h>

#include <platform/platform_registry.h>

#include "file_dialog_watch.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The cast gives null both without an application object and with a plain QCoreApplication, which
// has no clipboard.
QClipboard *appClipboard() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                         : nullptr;
}

// Puts the first file, when it is a picture, and the text on the clipboard; false when there is no
// clipboard or nothing to put there.
bool copyShare(const QList<ShareFile> &files, const QString &text) {
    QClipboard *clipboard = appClipboard();
    if (!clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    if (!files.isEmpty() && files.first().mimeType.startsWith(QLatin1String("image/"))) {
        // Bytes that cannot be decoded give a null image; the text may still be copied.
        const QImage picture = QImage::fromData(files.first().bytes);
        if (!picture.isNull())
            data->setImageData(picture);
    }
    if (!text.isEmpty())
        data->setText(text);
    // Setting empty data would wipe what the user has on the clipboard.
    if (data->formats().isEmpty())
        return false;
    // The clipboard takes ownership of the data.
    clipboard->setMimeData(data.release());
    return true;
}

// The folder the "Save as" dialog opens in: the user's pictures, else documents, else home.
QString shareSaveFolder() {
    for (const auto location : {QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QDir(folder).exists())
            return folder;
    }
    return QDir::homePath();
}

// A suggested name reduced to a plain file name (no folders).
QString plainShareFileName(const QString &name) {
    // Both separators are cut on every platform: "photos/cat.png" gives "cat.png", while "photos/"
    // leaves nothing and becomes "shared".
    QString plain = name.section(u'/', -1).section(u'\\', -1).trimmed();
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        plain = QStringLiteral("shared");
    return plain;
}

// Asks where to save the file (a non-native dialog, opened without a nested event loop); the path
// chosen, empty when the user cancelled or the dialog went away.
QCoro::Task<QString> askSavePath(QString suggestedName, QString mimeType) {
    // Widgets need a QApplication; without one the result is the same as a cancelled dialog.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return QString();
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setObjectName(QStringLiteral("shareSaveDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowTitle(QStringLiteral("Save as..."));
    if (!mimeType.isEmpty())
        dialog->setMimeTypeFilters({mimeType});
    dialog->setDirectory(shareSaveFolder());
    dialog->selectFile(plainShareFileName(suggestedName));
    dialog->setWindowModality(Qt::ApplicationModal);
    co_return co_await chooseWithFileDialog(dialog.data());
}

} // namespace

ShareSheet::Outcome ClipboardShareSheet::shareText(const QString &text) {
    QClipboard *clipboard = appClipboard();
    if (!clipboard || text.isEmpty())
        return Outcome::Failed;
    clipboard->setText(text);
    // setText() reports no result, so the text is read back to see whether it arrived.
    return clipboard->text() == text ? Outcome::Copied : Outcome::Failed;
}

QCoro::Task<FilesShared> ClipboardShareSheet::shareFiles(QList<ShareFile> files, QString text, QRect) {
    // The coroutine holds its own reference to the flag, so it can still clear it if the sheet is
    // destroyed while the dialog is open; copyAndSave is static and needs no sheet either.
    const std::shared_ptr<bool> busy = filesBusy_;
    if (*busy)
        co_return FilesShared{.busy = true, .copied = false, .savedTo = {}};
    *busy = true;
    try {
        FilesShared shared = co_await copyAndSave(std::move(files), std::move(text));
        *busy = false;
        co_return shared;
    } catch (...) {
        *busy = false;
        // Without the reset on this path too, each later share would answer busy.
        throw;
    }
}

QCoro::Task<FilesShared> ClipboardShareSheet::copyAndSave(QList<ShareFile> files, QString text) {
    FilesShared shared;
    // Copied before the dialog opens, so cancelling the save still leaves a usable share.
    shared.copied = copyShare(files, text);
    if (!files.isEmpty()) {
        const ShareFile file = files.first();
        const QString path = co_await askSavePath(file.name, file.mimeType);
        if (!path.isEmpty()) {
            // QSaveFile replaces the target only in commit(), so a failed write leaves an existing
            // file as it was.
            QSaveFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() ||
                !out.commit())
                throw ShareFailure("The file could not be saved: " + out.errorString().toStdString());
            shared.savedTo = path;
        }
    }
    // A PDF without text puts nothing on the clipboard; if its dialog is cancelled too, the share
    // fails here.
    if (!shared.copied && shared.savedTo.isEmpty())
        throw ShareFailure("Nothing was shared.");
    co_return shared;
}

std::shared_ptr<ShareSheet> shareSheet() {
    if (auto sheet = PlatformRegistry::facility<ShareSheet>())
        return sheet;
    // One instance serves the callers, so they share its busy flag.
    static const auto fallback = std::make_shared<ClipboardShareSheet>();
    return fallback;
}
