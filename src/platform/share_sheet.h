#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <stdexcept>

// A file handed to the share sheet: in-memory bytes, their MIME type and the suggested file name.
struct ShareFile {
    QByteArray bytes;
    QString mimeType;
    QString name;
};

// What a share of files did. A share that could do nothing fails instead (ShareFailure).
struct FilesShared {
    bool busy = false;   // another share of files was still running: nothing was done
    bool copied = false; // the first picture (when it is one) and the text are on the clipboard
    QString savedTo;     // where the user saved the first file; empty when not saved
};

class ShareFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Hands texts and files to the user for sharing. This desktop has no system share sheet: the built-in
// implementation puts the text on the clipboard and says so, so that the caller can tell the user to
// paste it where they want to share it; files are offered to be saved under their suggested name and
// the first picture is copied with the text.
class ShareSheet {
public:
    static const char *facilityName() { return "share-sheet"; }
    virtual ~ShareSheet() = default;

    enum class Outcome {
        Shared, // a share sheet took the text
        Copied, // the text is on the clipboard, ready to be pasted
        Failed, // nothing took the text
    };
    virtual Outcome shareText(const QString &text) = 0;
    // A text with a subject line, for the sheets that carry one (mail); the clipboard keeps the text.
    virtual Outcome shareText(const QString &text, const QString &subject) {
        Q_UNUSED(subject);
        return shareText(text);
    }

    // Shares `files` with `text`; `origin` is the screen rectangle (global coordinates) the share was
    // started from. One share of files runs at a time: a call while one runs answers `busy` at once.
    virtual QCoro::Task<FilesShared> shareFiles(QList<ShareFile> files, QString text, QRect origin) = 0;
};

// The desktop's share sheet: texts go to the clipboard; files are copied (the first picture, with the
// text) and offered in a "Save as" dialog under their suggested name.
class ClipboardShareSheet : public ShareSheet {
public:
    using ShareSheet::shareText;
    Outcome shareText(const QString &text) override;
    QCoro::Task<FilesShared> shareFiles(QList<ShareFile> files, QString text, QRect origin) override;

private:
    static QCoro::Task<FilesShared> copyAndSave(QList<ShareFile> files, QString text);
    std::shared_ptr<bool> filesBusy_ = std::make_shared<bool>(false);
};

// Keeps what it is given and answers with `outcome` / `filesOutcome`, or fails the share of files
// when `failFiles` is set (tests).
class RecordingShareSheet : public ShareSheet {
public:
    struct FileShare {
        QList<ShareFile> files;
        QString text;
        QRect origin;
    };

    Outcome shareText(const QString &text) override {
        shared.append(text);
        subjects.append(QString());
        return outcome;
    }
    Outcome shareText(const QString &text, const QString &subject) override {
        shared.append(text);
        subjects.append(subject);
        return outcome;
    }
    QCoro::Task<FilesShared> shareFiles(QList<ShareFile> files, QString text, QRect origin) override {
        sharedFiles.append({std::move(files), std::move(text), origin});
        if (failFiles)
            throw ShareFailure("The share failed.");
        co_return filesOutcome;
    }

    QStringList shared;
    QStringList subjects; // beside `shared`: the subject given, empty without one
    Outcome outcome = Outcome::Copied;
    QList<FileShare> sharedFiles;
    FilesShared filesOutcome{.busy = false, .copied = true, .savedTo = {}};
    bool failFiles = false;
};

// The registered share sheet, else the clipboard one.
std::shared_ptr<ShareSheet> shareSheet();
