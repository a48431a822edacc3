/*
 * Keeps the busy flag and failure text of a frame, redrawing on change. Busy blocks popWhenTop()
 * as well as the guard from idleGuard(), so a task must end the busy state before closing.
 */
#include "ui/dialogs/frame_host.h"

#include <QPointer>

void FrameHost::setSaving(bool saving) {
    if (busy_ == saving)
        return;
    busy_ = saving;
    drawFrame();
    emit busyChanged(busy_);
}

void FrameHost::setErrorText(const QString &text) {
    errorText_ = text;
    drawFrame();
}

Navigator *FrameHost::navigatorFor(QWidget *from, FrameHost *frame) {
    Navigator *navigator = qobject_cast<Navigator *>(from);
    if (!navigator && from)
        navigator = Navigator::of(from);
    if (!navigator)
        delete frame;
    return navigator;
}

PopGuard FrameHost::idleGuard(bool closable) {
    // The route holds this guard, so it tracks the frame weakly; a destroyed frame does not block
    // a pop.
    const QPointer<FrameHost> shown(this);
    return PopGuard([shown, closable] { return !shown || (closable && !shown->isBusy()); });
}

bool FrameHost::popWhenTop(Navigator::Result result) {
    if (busy_)
        return false;
    Navigator *navigator = Navigator::of(this);
    if (!navigator || navigator->topPage() != this)
        return false;
    navigator->pop(std::move(result));
    return true;
}
