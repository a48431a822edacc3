#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Hands a text to the user for sharing. This desktop has no system share sheet: the built-in
// implementation puts the text on the clipboard and says so, so that the caller can tell the user to
// paste it where they want to share it.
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
};

class ClipboardShareSheet : public ShareSheet {
public:
    Outcome shareText(const QString &text) override;
};

// Keeps the texts it is given and answers with `outcome` (tests).
class RecordingShareSheet : public ShareSheet {
public:
    Outcome shareText(const QString &text) override {
        shared.append(text);
        return outcome;
    }
    QStringList shared;
    Outcome outcome = Outcome::Copied;
};

// The registered share sheet, else the clipboard one.
std::shared_ptr<ShareSheet> shareSheet();
