#pragma once

#include "ui/forms/form_host.h"
#include "ui/navigation/navigator.h"

#include <QString>
#include <QWidget>

#include <functional>

// What the dialog frame and the sheet frame share as the host of a form: the default action, the busy
// state (while the form's task runs nothing closes the frame) and the failure text, which each frame
// draws its own way; the navigator a frame is shown on, and closing only while it is the top route.
class FrameHost : public QWidget, public FormHost {
    Q_OBJECT
public:
    using QWidget::QWidget;

    bool isBusy() const { return busy_; }

    QWidget *formWidget() override { return this; }
    std::function<void()> submitAction() const override { return onSubmit_; }
    void setSaving(bool saving) override;
    bool isSaving() const override { return busy_; }
    void setErrorText(const QString &text) override;

signals:
    void busyChanged(bool busy);

protected:
    // The navigator of `from` (or `from` itself) that shows `frame`; none: the frame is deleted.
    static Navigator *navigatorFor(QWidget *from, FrameHost *frame);
    // The route's guard: back, Esc and the scrim close the frame only while it is idle, and never when
    // it is not `closable`.
    PopGuard idleGuard(bool closable = true);
    // Pops the frame with `result` while it is idle and the top route; false when it did not.
    bool popWhenTop(Navigator::Result result);
    // Draws the frame's state again (the busy state, the failure text, the default action).
    virtual void drawFrame() = 0;

    std::function<void()> onSubmit_;
    QString errorText_;

private:
    bool busy_ = false;
};
