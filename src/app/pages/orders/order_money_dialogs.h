#pragma once

#include "ui/forms/form_host.h"
#include "ui/kit/page_scope.h"
#include "ui/binding/watch.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class FormController;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The order page's dialog of a delivery on credit: the day the customer promises to pay (from the
// day after the dialog opened) and a note. "Xaqiiji & Bixi" answers once with both, the note as
// typed (it may be empty). Its form is its own: the promised day can only be picked.
class CreditDeliveryDialog : public QWidget, public FormHost {
    Q_OBJECT
public:
    explicit CreditDeliveryDialog(QDateTime openedAt = QDateTime::currentDateTime(),
                                  QWidget *parent = nullptr);

    QDate promisedDate() const;
    QDate firstDate() const { return first_; }
    // The promised day as written ("Balan: dd-mm-yyyy").
    QLineEdit *dateButton() const;
    QPlainTextEdit *noteEdit() const;
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }

    // Opens the date picker on the promised date; a picked day replaces it while the dialog is open.
    QCoro::Task<> pickDate();
    void confirm();

    // FormHost: the fields between the title and the buttons.
    QWidget *formWidget() override { return this; }
    void setFields(const QList<QWidget *> &fields) override;
    void setSubmit(const QString &label, std::function<void()> onSubmit) override;
    std::function<void()> submitAction() const override { return onSubmit_; }
    void setSaving(bool) override {}
    bool isSaving() const override { return false; }
    void setErrorText(const QString &) override {}

signals:
    void confirmed(QDate promisedDate, const QString &note);
    void cancelled();

private:
    void refresh();

    QDate first_;
    bool answered_ = false;
    std::function<void()> onSubmit_;

    QLabel *title_;
    QVBoxLayout *fields_;
    FormController *form_;
    QPushButton *cancel_;
    QPushButton *confirm_;
    PageScope scope_;
};
