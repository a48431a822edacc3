#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

struct NotificationChannel {
    QString id;
    QString name;
    QString description;
};

// The channel record for a language: English for exactly "en", Somali otherwise.
NotificationChannel notificationChannelForLanguage(const QString &language);

// Keeps the application's one notification channel in the language last asked for. Requests that
// arrive while an update runs are merged into it; each language is applied once.
class NotificationChannels : public QObject {
    Q_OBJECT
public:
    using CreateOperation = std::function<QCoro::Task<>(NotificationChannel)>;
    explicit NotificationChannels(CreateOperation create, QObject *parent = nullptr);

    QCoro::Task<> synchronize(QString language);

    const NotificationChannel &currentChannel() const { return current_; }
    QString requestedLanguage() const { return requested_; }
    std::optional<QString> appliedLanguage() const { return applied_; }
    int synchronizeCalls() const { return calls_; }

signals:
    void updateFinished();

private:
    QCoro::Task<> runUpdate();

    CreateOperation create_;
    NotificationChannel current_;
    QString requested_ = QStringLiteral("so");
    std::optional<QString> applied_;
    bool pending_ = false;
    std::exception_ptr lastError_;
    int calls_ = 0;
};

// The application's one instance; its create operation does nothing on this platform.
NotificationChannels &notificationChannels();
