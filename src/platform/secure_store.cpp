/*
 * Two stores for secrets behind one interface. The first forwards each call to a keyring from a
 * separate module, loaded at the first read, write or removal; the second keeps values in a map
 * and can imitate a slow, unreachable or write-refusing keyring. Both answer through coroutines,
 * so a caller may be suspended before it gets a result.
 */
#include <platform/secure_store.h>

#include <platform/platform_module.h>
#include <platform/platform_registry.h>

#include <QCoroTimer>

KeychainSecureStore::KeychainSecureStore(QString serviceName, std::chrono::milliseconds jobTimeout)
    : serviceName_(std::move(serviceName)), jobTimeout_(jobTimeout) {}

KeychainSecureStore::~KeychainSecureStore() = default;

SecureStore *KeychainSecureStore::keyring() {
    if (!loaded_) {
        // Set before the attempt, so a module that is not found is not looked for again: later
        // calls get null at once.
        loaded_ = true;
        if (const auto entry = reinterpret_cast<decltype(&quorvane_keyring_store)>(
                platformModuleEntry("platform_keychain", "quorvane_keyring_store")))
            keyring_.reset(entry(&serviceName_, static_cast<long long>(jobTimeout_.count())));
    }
    return keyring_.get();
}

// Without the keyring module there is no keyring: nothing is read, written or removed.
QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    SecureStore *keyring = this->keyring();
    if (!keyring)
        co_return std::nullopt;
    co_return co_await keyring->read(std::move(key));
}

QCoro::Task<bool> KeychainSecureStore::write(QString key, QString value) {
    SecureStore *keyring = this->keyring();
    if (!keyring)
        co_return false;
    co_return co_await keyring->write(std::move(key), std::move(value));
}

QCoro::Task<bool> KeychainSecureStore::remove(QString key) {
    SecureStore *keyring = this->keyring();
    if (!keyring)
        co_return false;
    co_return co_await keyring->remove(std::move(key));
}

// The caller holds the store while it waits (it is a shared facility), so members stay valid.
QCoro::Task<> MemorySecureStore::answerLater() const {
    // With the default delay of 0 no timer is started.
    if (delay_.count() > 0)
        co_await QCoro::sleepFor(delay_);
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    // The switches are read after the wait, so a change made during the delay still affects this
    // call.
    co_await answerLater();
    if (!available_)
        co_return std::nullopt;
    const auto it = values_.find(key);
    if (it == values_.end())
        co_return std::nullopt;
    co_return std::optional<QString>(it->second); // a copy: QCoro 0.8 moves from a co_returned lvalue
}

QCoro::Task<bool> MemorySecureStore::write(QString key, QString value) {
    co_await answerLater();
    if (!available_ || refusingWrites_)
        co_return false;
    values_[key] = std::move(value);
    co_return true;
}

QCoro::Task<bool> MemorySecureStore::remove(QString key) {
    co_await answerLater();
    if (!available_ || refusingWrites_)
        co_return false;
    // Removing an absent key changes nothing and still gives true.
    values_.erase(key);
    co_return true;
}

std::shared_ptr<SecureStore> secureStore() { return PlatformRegistry::facility<SecureStore>(); }

