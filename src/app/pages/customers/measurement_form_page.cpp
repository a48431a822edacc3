#include "pages/customers/measurement_form_page.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "data/customers/measurement_provider.h"
#include "ui/binding/session_open.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QVBoxLayout>

MeasurementFormPage::MeasurementFormPage(const QString &objectName, const QIcon &icon, bool editing,
                                         QWidget *parent)
    : QWidget(parent), editing_(editing) {
    setObjectName(objectName);
    page_ = FormPage::fillScreen(this, icon);
    form_ = new FormController(page_);
}

void MeasurementFormPage::finishForm(const QString &newTitle, const QString &editTitle,
                                     QStringList lockedFields) {
    lockedFields_ = std::move(lockedFields);
    form_->setSubmit(editing_ ? QStringLiteral("Keydi isbeddelka") : QStringLiteral("Keydi"),
                     [this] { scope_.launch(save()); });
    kit::bindTheme(this, [this, newTitle, editTitle] {
        // The form page shows its title as given: it follows the language here.
        FormPage::Params shown = page_->params();
        shown.title = appText(this, editing_ ? editTitle : newTitle);
        page_->setParams(shown);
    });
    measurements_ = watch<MeasurementProvider>(this, [this] { refresh(); });
    refresh();
}

void MeasurementFormPage::refresh() {
    const MeasurementProvider *provider = measurements_;
    const bool busy = saving_ || (provider && holderBusy(*provider));
    // The service's messages only from this form's own first save on.
    form_->setFieldErrors(submitted_ && provider ? provider->fieldErrors() : std::nullopt);
    form_->setSaving(busy);
    for (const QString &field : lockedFields_)
        form_->setReadOnly(field, busy);
    form_->setErrorText(error_);
}

QCoro::Task<> MeasurementFormPage::save() {
    if (saving_)
        co_return;
    if (!form_->validate())
        co_return;
    const bool inSession = sessionOpenFor(this);
    MeasurementProvider *provider = measurements_;
    if (!inSession || !provider)
        co_return;
    provider->clearErrors();
    saving_ = true;
    error_.clear();
    submitted_ = true;
    refresh();
    bool saved = false;
    std::exception_ptr failure;
    try {
        saved = co_await scope_(send(*provider));
    } catch (const PageClosed &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    saving_ = false;
    if (failure) {
        error_ = failureText(failure, ExceptionPrefix::first);
    } else if (saved) {
        showGlobalSnackBar(isEditing() ? QStringLiteral("Si guul leh ayaa loo cusbooneysiiyey!")
                                       : QStringLiteral("Si guul leh ayaa loo abuuray!"));
        refresh();
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop(QVariant(true));
        co_return;
    } else {
        const MeasurementProvider *holder = measurements_;
        const std::optional<QString> message = holder ? holderError(*holder) : std::nullopt;
        error_ = message ? *message : QStringLiteral("Cilad ayaa dhacday");
    }
    refresh();
    form_->focusFirstError();
}
