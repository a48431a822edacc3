#include "data/notifications/notification_channels.h"

#include "core/async_wait.h"
#include <QCoreApplication>

#include <QPointer>

NotificationChannel notificationChannelForLanguage(const QString &language) {
    if (language == u"en")
        return {QStringLiteral("high_importance_channel"), QStringLiteral("Important notifications"),
                QStringLiteral("Order and other important business notifications.")};
    return {QStringLiteral("high_importance_channel"), QStringLiteral("Ogeysiinno Muhiim ah"),
            QStringLiteral("Ogeysiisyada dalabyada iyo wararka muhiimka ah ee ganacsiga.")};
}

NotificationChannels::NotificationChannels(CreateOperation create, QObject *parent)
    : QObject(parent), create_(std::move(create)),
      current_(notificationChannelForLanguage(QStringLiteral("so"))) {}

QCoro::Task<> NotificationChannels::synchronize(QString language) {
    ++calls_;
    requested_ = language == u"en" ? QStringLiteral("en") : QStringLiteral("so");
    if (!pending_ && applied_ == requested_)
        co_return;
    QPointer<NotificationChannels> self(this);
    // One latch per waiter, connected before the update starts (it may end at once): several callers
    // may wait on the same update.
    Latch done;
    connect(this, &NotificationChannels::updateFinished, &done, [&done] { done.fire(); });
    if (!pending_) {
        pending_ = true;
        lastError_ = nullptr;
        runUpdate();
    }
    co_await done.wait();
    if (self && self->lastError_)
        std::rethrow_exception(self->lastError_);
}

QCoro::Task<> NotificationChannels::runUpdate() {
    QPointer<NotificationChannels> self(this);
    try {
        while (self && applied_ != requested_) {
            const QString language = requested_;
            const NotificationChannel channel = notificationChannelForLanguage(language);
            co_await create_(channel);
            if (!self)
                co_return;
            current_ = channel;
            applied_ = language;
        }
    } catch (...) {
        if (self)
            lastError_ = std::current_exception();
    }
    if (!self)
        co_return;
    pending_ = false;
    emit updateFinished(); // waiters resume in a later turn of the event loop
}

NotificationChannels &notificationChannels() {
    static QPointer<NotificationChannels> channels;
    if (!channels)
        channels = new NotificationChannels([](NotificationChannel) -> QCoro::Task<> { co_return; },
                                            QCoreApplication::instance());
    return *channels;
}
