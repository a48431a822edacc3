/*
 * Runs a form that creates or edits one record through MeasurementProvider. The constructor makes
 * the page and its form, finishForm() then adds the titles, the submit action and the holder, and
 * save() leaves the writing itself to send().
 */
#include "pages/customers/measurement_form_page.h"

#include "data/customers/measurement_provider.h"
#include "ui/binding/session_open.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"

MeasurementFormPage::MeasurementFormPage(const QString &objectName, const QIcon &icon, bool editing,
                                         QWidget *parent)
    : QWidget(parent), editing_(editing) {
    setObjectName(objectName);
    page_ = FormPage::fillScreen(this, icon);
    form_ = new FormController(page_);
}

void MeasurementFormPage::finishForm(const QString &newTitle, const QString &editTitle,
                                     QStringList lockedFields) {
    // Stored first, as the refresh() that ends this method already goes through these fields; they
    // must be in the form by then.
    lockedFields_ = std::move(lockedFields);
    form_->setSubmit(editing_ ? QStringLiteral("Keydi isbeddelka") : QStringLiteral("Keydi"),
                     [this] { save(); });
    // Locks and unlocks the fields as a submission starts and ends, whether or not the holder
    // notifies.
    connect(form_, &FormController::submittingChanged, this, [this] { refresh(); });
    page_->setSourceTitles(editing_ ? editTitle : newTitle);
    measurements_ = watch<MeasurementProvider>(this, [this] { refresh(); });
    refresh();
}

void MeasurementFormPage::refresh() {
    // Busy with its own save only: a load of the list behind it is not this form's.
    const bool busy = form_->isSubmitting();
    form_->setSaving(busy);
    for (const QString &field : lockedFields_)
        form_->setReadOnly(field, busy);
}

void MeasurementFormPage::save() {
    MeasurementProvider *provider = measurements_;
    // The session is checked at each press, so one that ended while the form was open stops the
    // save.
    if (!sessionOpenFor(this) || !provider)
        return;
    form_->submit([this, provider] { return send(*provider); },
                  {.successText = isEditing() ? QStringLiteral("Si guul leh ayaa loo cusbooneysiiyey!")
                                              : QStringLiteral("Si guul leh ayaa loo abuuray!")});
}
