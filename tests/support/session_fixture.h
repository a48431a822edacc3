#pragma once

#include <platform/platform_registry.h>
#include <platform/preferences.h>
#include <platform/secure_store.h>
#include "test_support.h"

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

} // namespace testing
