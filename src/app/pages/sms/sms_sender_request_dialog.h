#pragma once

#include "ui/binding/watch.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/async/page_scope.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppTextField;
class FormController;
class FormNotice;
class QLabel;
class QPushButton;
class SmsProvider;

// The in-window dialog in which the business asks for a sender name: the name (at most 11 characters,
// sent trimmed) and the business licence as one PDF or picture chosen through the document picker.
// Editing, picking (the file dialog is open) and sending (the form's save: nothing closes the dialog
// meanwhile). A refusal keeps it open with the service's reason.
class SmsSenderRequestDialog : public DialogFrame {
    Q_OBJECT
public:
    static constexpr int maxLength = 11;
    static const QStringList extensions; // "pdf", "jpg", "jpeg", "png"

    explicit SmsSenderRequestDialog(QWidget *parent = nullptr);
    ~SmsSenderRequestDialog() override;

    // Shows the dialog over the navigator of `from`; a tap outside never closes it. Completes with
    // true once the request was accepted.
    static QCoro::Task<bool> open(QWidget *from);

    bool isSending() const;
    bool isPicking() const { return picking_; }
    const std::optional<QString> &chosenFile() const { return file_; }
    AppTextField *nameField() const;
    QLabel *fileLabel() const { return fileName_; }
    QPushButton *pickButton() const { return pick_; }
    // The line under the file: the chosen file is over the upload limit (maxUploadFileBytes).
    QLabel *fileErrorLabel() const { return fileError_; }
    QPushButton *sendButton() const { return defaultButton(); }

    // "Kudar Fayl" / "Dir Codsiga".
    QCoro::Task<> pickFile();
    void request();

private:
    void refresh();

    std::optional<QString> file_;
    bool picking_ = false;
    bool fileTooLarge_ = false;

    Watched<SmsProvider> sms_;
    PageScope scope_;
    FormController *form_;

    FormNotice *notice_;
    QLabel *fileTitle_;
    QLabel *fileName_;
    QPushButton *pick_;
    QLabel *fileError_;
};
