#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Where a FormController shows its form: a settings form page, or an in-window dialog. The controller
// makes the fields and gives them here in order, with the submit button's label (translated) and
// action, the saving state and the form's error text.
class FormHost {
public:
    virtual ~FormHost() = default;

    // The widget the form lives in: its language translates the texts, and the fields live in it.
    virtual QWidget *formWidget() = 0;
    // The fields and the form's own widgets, in order; the host takes them over.
    virtual void setFields(const QList<QWidget *> &fields) = 0;
    virtual void setSubmit(const QString &label, std::function<void()> onSubmit) = 0;
    virtual std::function<void()> submitAction() const = 0;
    // While saving the submit button is busy and the form cannot be closed.
    virtual void setSaving(bool saving) = 0;
    virtual bool isSaving() const = 0;
    // A message for the whole form (a source text, or the service's); empty: none.
    virtual void setErrorText(const QString &text) = 0;
    // Brings a field into view before it takes the focus (a scrolling host scrolls to it).
    virtual void reveal(QWidget *field) { (void)field; }
};
