#pragma once

#include "data/write_outcome.h"
#include "ui/binding/watch.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

class FormController;
class MeasurementProvider;
class FormPage;

// The form of a measurement set or type: a settings form page whose fields the page adds, the title
// of a new or an edited record that follows the language, and one save flow. A save runs once at a
// time; the service's field messages show from this form's own first save on; a success toasts and
// closes the form with true, a refusal shows the service's messages under their fields (else its
// message above the submit button) and moves to the first field in error.
class MeasurementFormPage : public QWidget {
    Q_OBJECT
public:
    bool isEditing() const { return editing_; }
    FormPage *formPage() const { return page_; }
    FormController *form() const { return form_; }

protected:
    MeasurementFormPage(const QString &objectName, const QIcon &icon, bool editing, QWidget *parent);

    // Once the fields are added: the submit button, the titles (source texts) and the fields made
    // read-only while a save runs.
    void finishForm(const QString &newTitle, const QString &editTitle, QStringList lockedFields);

    // Sends the form's values (read at once, before it awaits); the save's outcome.
    virtual QCoro::Task<WriteOutcome> send(MeasurementProvider &provider) = 0;

private:
    void refresh();
    void save();

    bool editing_;
    FormPage *page_;
    FormController *form_;
    Watched<MeasurementProvider> measurements_;
    QStringList lockedFields_;
};
