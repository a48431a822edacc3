/*
 * Puts one shared event filter on combo boxes that swallows the wheel while the list is closed but
 * leaves the event ignored. The factory below passes each new box through the same installer.
 */
#include "ui/kit/combo_wheel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>

namespace {

class ComboWheelGuard : public QObject {
public:
    static ComboWheelGuard *instance() {
        static ComboWheelGuard guard;
        return &guard;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        auto *box = qobject_cast<QComboBox *>(watched);
        if (!box || (box->view() && box->view()->isVisible()))
            return false;
        // Not accepted: the application hands the wheel on to the widgets under the box.
        event->ignore();
        // True keeps the event from the box itself, so its choice stays.
        return true;
    }
};

} // namespace

void kit::keepWheelForScrolling(QComboBox *box) {
    if (box)
        box->installEventFilter(ComboWheelGuard::instance());
}

QComboBox *kit::scrollingComboBox(QWidget *parent, QAnyStringView name) {
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    keepWheelForScrolling(box);
    return box;
}
