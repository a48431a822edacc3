#pragma once

#include <QObject>
#include <QPointer>

#include <QCoroSignal>
#include <QCoroTask>

// A one-shot wake-up for coroutines that wait on several things at once (a reply, a timer, a
// cancellation). `fire()` may be called any number of times from anywhere on the UI thread; the
// waiting coroutine resumes once, in a later task of the event loop, never inside the caller.
class Latch : public QObject {
    Q_OBJECT
public:
    explicit Latch(QObject *parent = nullptr) : QObject(parent) {}

    void fire() {
        if (fired_)
            return;
        fired_ = true;
        QMetaObject::invokeMethod(
            this, [this] { emit released(); }, Qt::QueuedConnection);
    }

    // Resumes the awaiting coroutine after the first fire().
    QCoro::Task<> wait() {
        if (!fired_ || !delivered_) {
            QPointer<Latch> self(this);
            co_await qCoro(this, &Latch::released);
            if (self)
                self->delivered_ = true;
        }
    }

signals:
    void released();

private:
    bool fired_ = false;
    bool delivered_ = false;
};
