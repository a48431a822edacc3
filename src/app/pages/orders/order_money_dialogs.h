#pragma once

#include "ui/dialogs/dialog_frame.h"
#include "ui/async/page_scope.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class FormController;
class QLineEdit;
class QPushButton;

// The order page's dialog of a delivery on credit: the day the customer promises to pay (from the
// day after the dialog opened) and a note. "Xaqiiji & Bixi" answers once with both, the note as
// typed (it may be empty). Its form is its own: the promised day can only be picked.
class CreditDeliveryDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit CreditDeliveryDialog(QDateTime openedAt = QDateTime::currentDateTime(),
                                  QWidget *parent = nullptr);

    QDate promisedDate() const;
    QDate firstDate() const { return first_; }
    // The promised day as written ("Balan: dd-mm-yyyy").
    QLineEdit *dateButton() const;
    QPushButton *confirmButton() const { return defaultButton(); }

    // Opens the date picker on the promised date; a picked day replaces it while the dialog is open.
    QCoro::Task<> pickDate();
    void confirm();

signals:
    void confirmed(QDate promisedDate, const QString &note);

private:
    QDate first_;
    bool answered_ = false;
    FormController *form_;
    PageScope scope_;
};
