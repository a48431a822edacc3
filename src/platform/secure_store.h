#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

// The secure key-value store for secrets: the session token, the saved sign-in pair and the lockout
// times. Every operation is asynchronous because the OS keyring answers over IPC and may ask the user
// to unlock it. Values never appear in logs or error texts; only key names and error codes do.
class SecureStore {
public:
    static const char *facilityName() { return "secure-store"; }
    virtual ~SecureStore() = default;

    // The stored value; nullopt when the key is absent or the store cannot be read.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Stores or replaces the value; false when it was not written.
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    // Removes the key; true when it is absent afterwards (also when it was never there).
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

// The OS keyring through QtKeychain (Secret Service / libsecret on Linux). There is no insecure
// fallback: when the keyring is missing or locked, reads give nullopt and writes and removals give
// false. A job that does not finish within the time-out counts as failed; it is left to finish in
// the background and deletes itself then.
class KeychainSecureStore : public SecureStore {
public:
    static constexpr std::chrono::milliseconds defaultJobTimeout{60000};

    explicit KeychainSecureStore(QString serviceName = QStringLiteral("Quorvane"),
                                 std::chrono::milliseconds jobTimeout = defaultJobTimeout);
    ~KeychainSecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

    QString serviceName() const { return serviceName_; }

private:
    // The keyring lives in the module platform_keychain.so beside the platform library (QtKeychain
    // and the session bus it starts are no part of the program's start), loaded on first use.
    SecureStore *keyring();

    QString serviceName_;
    std::chrono::milliseconds jobTimeout_;
    std::unique_ptr<SecureStore> keyring_;
    bool loaded_ = false;
};

// Secrets in memory, for tests. `setAvailable(false)` makes it behave like an unreachable keyring,
// `setRefusingWrites(true)` like one that reads but keeps nothing new (writes and removals give
// false), and `setAnswerDelay` like the OS keyring, which answers after a while.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

    void setAvailable(bool available) { available_ = available; }
    void setRefusingWrites(bool refusing) { refusingWrites_ = refusing; }
    void setAnswerDelay(std::chrono::milliseconds delay) { delay_ = delay; }

private:
    QCoro::Task<> answerLater() const;

    std::map<QString, QString> values_;
    bool available_ = true;
    bool refusingWrites_ = false;
    std::chrono::milliseconds delay_{0};
};

// The registered store, or null when none is registered. Unlike the other facilities there is no
// in-memory stand-in: a secret must never silently land somewhere that is not the keyring, so callers
// treat null as "cannot keep secrets" (nothing saved, nothing restored).
std::shared_ptr<SecureStore> secureStore();
