#pragma once

#include "ui/binding/watch.h"
#include "ui/kit/page_scope.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppButton;
class AppTextField;
class FormNotice;
class QLabel;
class QPushButton;
class SmsProvider;

// The in-window dialog in which the business asks for a sender name: the name (at most 11 characters,
// sent trimmed) and the business licence as one PDF or picture chosen through the document picker.
// Editing, picking (the file dialog is open) and sending; while sending nothing closes it. A refusal
// keeps it open with the service's reason.
class SmsSenderRequestDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxLength = 11;
    static const QStringList extensions; // "pdf", "jpg", "jpeg", "png"

    explicit SmsSenderRequestDialog(QWidget *parent = nullptr);
    ~SmsSenderRequestDialog() override;

    // Shows the dialog over the navigator of `from`; a tap outside never closes it.
    static SmsSenderRequestDialog *open(QWidget *from);

    bool isSending() const { return sending_; }
    bool isPicking() const { return picking_; }
    const std::optional<QString> &chosenFile() const { return file_; }
    AppTextField *nameField() const { return name_; }
    QLabel *fileLabel() const { return fileName_; }
    QPushButton *pickButton() const { return pick_; }
    AppButton *sendButton() const { return send_; }
    QPushButton *cancelButton() const { return cancel_; }
    QLabel *errorLabel() const { return error_; }

    // "Kudar Fayl" / "Dir Codsiga".
    QCoro::Task<> pickFile();
    void request();

signals:
    // The dialog asks to be closed: with true after the request was accepted, else without a result.
    void closeRequested(bool sent);

private:
    QCoro::Task<> send(QString name, QString file);
    void refresh();

    std::optional<QString> file_;
    bool sending_ = false;
    bool picking_ = false;
    std::optional<QString> errorText_;

    Watched<SmsProvider> sms_;
    PageScope scope_;

    QLabel *title_;
    FormNotice *notice_;
    AppTextField *name_;
    QLabel *fileTitle_;
    QLabel *fileName_;
    QPushButton *pick_;
    QLabel *error_;
    AppButton *send_;
    QPushButton *cancel_;
};
