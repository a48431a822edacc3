/*
 * Keeps the submit's label, action and two states apart from the button, so they may arrive before
 * or after it; showSubmit() sends them all again.
 */
#include "ui/forms/button_form_host.h"

#include "ui/kit/app_button.h"

void ButtonFormHost::showSubmitOn(AppButton *button) {
    submit_ = button;
    showSubmit();
}

AppButton *ButtonFormHost::submitButton() const { return submit_.data(); }

void ButtonFormHost::setSubmit(const QString &label, std::function<void()> onSubmit) {
    label_ = label;
    onSubmit_ = std::move(onSubmit);
    showSubmit();
}

void ButtonFormHost::setSaving(bool saving) {
    if (saving_ == saving)
        return;
    saving_ = saving;
    showSubmit();
}

void ButtonFormHost::setSubmitBlocked(bool blocked) {
    blocked_ = blocked;
    showSubmit();
}

void ButtonFormHost::showSubmit() {
    // The button may be gone or not given yet. Blocking swaps in an empty action but leaves
    // onSubmit_ whole for submitAction() and for unblocking.
    if (submit_)
        submit_->setParams({.label = label_,
                            .onPressed = blocked_ ? std::function<void()>() : onSubmit_,
                            .loading = saving_});
}
