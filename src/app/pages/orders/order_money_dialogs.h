#pragma once

#include "ui/kit/page_scope.h"
#include "ui/binding/watch.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The order page's dialog of a delivery on credit: the day the customer promises to pay (from the
// day after the dialog opened) and a note. "Xaqiiji & Bixi" answers once with both, the note as
// typed (it may be empty).
class CreditDeliveryDialog : public QWidget {
    Q_OBJECT
public:
    explicit CreditDeliveryDialog(QDateTime openedAt = QDateTime::currentDateTime(),
                                  QWidget *parent = nullptr);

    QDate promisedDate() const { return promised_; }
    QDate firstDate() const { return first_; }
    QPushButton *dateButton() const { return date_; }
    QPlainTextEdit *noteEdit() const { return note_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }

    // Opens the date picker on the promised date; a picked day replaces it while the dialog is open.
    QCoro::Task<> pickDate();
    void confirm();

signals:
    void confirmed(QDate promisedDate, const QString &note);
    void cancelled();

private:
    void refresh();

    QDate first_;
    QDate promised_;
    bool answered_ = false;

    QLabel *title_;
    QLabel *help_;
    QPushButton *date_;
    QLabel *noteLabel_;
    QPlainTextEdit *note_;
    QPushButton *cancel_;
    QPushButton *confirm_;
    PageScope scope_;
};
