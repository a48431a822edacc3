/*
 * Keeps the notification channel's texts in the requested language by running a create operation
 * that is handed in. synchronize records the wanted language and starts runUpdate if none runs;
 * further callers wait for the same run. The run repeats until the applied language is the
 * requested one or a creation fails, then wakes all waiters through updateFinished.
 */
#include "data/notifications/notification_channels.h"

#include "core/async_wait.h"
#include "data/holder_call.h"

#include <QCoreApplication>

// Both languages use the same id, so a change of language alters only the name and the
// description.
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
    // While an update runs the shortcut is not taken, as that run may still be applying another
    // language.
    if (!pending_ && applied_ == requested_)
        co_return;
    // One latch per waiter, connected before the update starts (it may end at once): several callers
    // may wait on the same update.
    Latch done;
    connect(this, &NotificationChannels::updateFinished, &done, [&done] { done.fire(); });
    if (!pending_) {
        pending_ = true;
        lastError_ = nullptr;
        // Not awaited: a QCoro task starts at once and goes on by itself. Its result comes back
        // through lastError_ and the signal.
        runUpdate();
    }
    QCoro::Task<holder_call::Waited<void>> waiting =
        holder_call::outlive(this, [&done] { return done.wait(); });
    const holder_call::Waited<void> updated = co_await std::move(waiting);
    if (updated.outlived && lastError_)
        std::rethrow_exception(lastError_);
}

QCoro::Task<> NotificationChannels::runUpdate() {
    while (applied_ != requested_) {
        // Copied because requested_ may change during the wait. If "en" is asked for while "so" is
        // being created, "so" is recorded as applied and the loop goes round once more for "en".
        const QString language = requested_;
        const NotificationChannel channel = notificationChannelForLanguage(language);
        QCoro::Task<holder_call::Waited<void>> creating =
            holder_call::outlive(this, [create = create_, channel] { return create(channel); });
        const holder_call::Waited<void> created = co_await std::move(creating);
        if (!created.outlived)
            co_return;
        // applied_ keeps its old value, so a later synchronize for this language tries again.
        if (created.failure) {
            lastError_ = created.failure;
            break;
        }
        current_ = channel;
        applied_ = language;
    }
    // Cleared before the signal, so that a waiter calling synchronize again can start a new
    // update.
    pending_ = false;
    emit updateFinished(); // waiters resume in a later turn of the event loop
}

NotificationChannels &notificationChannels() {
    // The application owns the object; the QPointer turns null when it is destroyed, and a later
    // call then makes a new one.
    static QPointer<NotificationChannels> channels;
    if (!channels)
        channels = new NotificationChannels([](NotificationChannel) -> QCoro::Task<> { co_return; },
                                            QCoreApplication::instance());
    return *channels;
}
