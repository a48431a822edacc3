#pragma once

#include "ui/forms/form_host.h"

#include <QPointer>
#include <QString>

#include <functional>

class AppButton;

// The submit side of a form host whose page lays its fields out itself: the form's submit label and
// action go to the page's AppButton, which turns into its spinner (and presses nothing) while the form
// saves. A page may block the button meanwhile (it presses nothing, and keeps its label).
class ButtonFormHost : public FormHost {
public:
    // The button that shows the submit (it may come after the form has given its submit).
    void showSubmitOn(AppButton *button);
    void setSubmit(const QString &label, std::function<void()> onSubmit) override;
    std::function<void()> submitAction() const override { return onSubmit_; }
    void setSaving(bool saving) override;
    bool isSaving() const override { return saving_; }

protected:
    AppButton *submitButton() const;
    // While blocked the button presses nothing.
    void setSubmitBlocked(bool blocked);

private:
    void showSubmit();

    QPointer<AppButton> submit_;
    QString label_;
    std::function<void()> onSubmit_;
    bool saving_ = false;
    bool blocked_ = false;
};
