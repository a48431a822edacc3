#pragma once

#include "data/account/auth_provider.h"
#include "test_support.h"
#include <platform/platform_registry.h>
#include <platform/preferences.h>
#include <platform/secure_store.h>

#include <QCoroTask>

#include <optional>

namespace testing {

// A fake service plus in-memory secure store and preferences registered as the platform's.
class SessionFixture : public ServiceFixture {
public:
    SessionFixture()
        : secrets(std::make_shared<MemorySecureStore>()), prefs(std::make_shared<MemoryPreferenceStore>()) {
        PlatformRegistry::registerFacility<SecureStore>(secrets);
        PlatformRegistry::registerFacility<PreferenceStore>(prefs);
    }
    ~SessionFixture() { PlatformRegistry::clear(); }

    std::optional<QString> secret(const QString &key) { return QCoro::waitFor(secrets->read(key)); }
    void setSecret(const QString &key, const QString &value) { QCoro::waitFor(secrets->write(key, value)); }

    std::shared_ptr<MemorySecureStore> secrets;
    std::shared_ptr<MemoryPreferenceStore> prefs;
};

// A workshop owner's record with an active, verified business.
inline fake::Json ownerRecord(int id = 7) {
    return fake::Json{{"id", id},
                      {"role", "owner"},
                      {"status", "active"},
                      {"full_name", "Cali Xasan"},
                      {"phone", "252611234567"},
                      {"business_id", 3},
                      {"business",
                       {{"status", "active"}, {"name", "Xarun Tolmo"}, {"signboard_image", "boards/1.jpg"},
                        {"sms_balance", 40}}}};
}

inline fake::Json branchRecord(int id, const char *name) {
    return fake::Json{{"id", id}, {"business_id", 3}, {"name", name}, {"location", "Hargeysa"}};
}

// A session holder opened without a sign-in, on the token and user record the test gives it, for the
// holders of business data to read. It leaves the client's session hooks alone (a scripted 401 does
// not sign it out), as a holder under test has no say in them.
class StubSession : public AuthProvider {
public:
    explicit StubSession(const QString &token = QStringLiteral("t"), fake::Json user = ownerRecord()) {
        ServiceFixture::clearHooks();
        open(token, std::move(user));
    }
    // Another account (or a renewed token) takes the session.
    void open(const QString &token, fake::Json user = ownerRecord()) {
        token_ = token;
        user_ = std::move(user);
        status_ = AuthStatus::Authenticated;
        notifyListeners();
    }
    void close() {
        token_.reset();
        user_ = fake::Json();
        status_ = AuthStatus::Unauthenticated;
        notifyListeners();
    }
};

// A holder of business data bound to a stub session of its own (token "t", the owner's record).
template <typename Holder>
class SessionBound : public Holder {
public:
    SessionBound() { Holder::bindSession(&stub); }
    ~SessionBound() override { Holder::unbindSession(); }
    StubSession stub;
};

} // namespace testing
