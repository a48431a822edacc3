#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Lets the user choose one document (a licence, a scan) from the computer's files. Only files whose
// extension is one of `extensions` (lower case, without the dot, for example "pdf") are offered and
// accepted. Gives the chosen file's path, or nothing when the user chose nothing. The file itself is
// the user's: nothing is copied.
class DocumentPicker {
public:
    static const char *facilityName() { return "document-picker"; }
    virtual ~DocumentPicker() = default;
    virtual QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) = 0;

    // True when the file's name ends in a dot and one of the extensions, in any case.
    static bool hasExtension(const QString &path, const QStringList &extensions);
};

// A file dialog of the toolkit (never the native one: it must not run an event loop of its own),
// opened over the active window. A name typed into the dialog that passes by its filter with another
// extension counts as nothing chosen.
class DialogDocumentPicker : public DocumentPicker {
public:
    QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) override;
};

// Answers with `answer` and keeps the extensions it was asked for (tests).
class ScriptedDocumentPicker : public DocumentPicker {
public:
    QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) override {
        asked.append(extensions);
        co_return answer;
    }
    std::optional<QString> answer;
    QList<QStringList> asked;
};

// The registered picker, else the dialog one.
std::shared_ptr<DocumentPicker> documentPicker();
