#pragma once

#include <QString>

#include <map>
#include <memory>
#include <string>

// The host registers one implementation per platform facility before it starts the application;
// tests register doubles. A facility is any class with a static `facilityName()`; the registry is
// keyed by that name so that lookups work across the host, the application library and tests.
class PlatformRegistry {
public:
    template <typename Facility>
    static void registerFacility(std::shared_ptr<Facility> implementation) {
        setEntry(Facility::facilityName(), std::static_pointer_cast<void>(std::move(implementation)));
    }

    // The registered implementation, or null when nothing is registered under the facility's name.
    template <typename Facility>
    static std::shared_ptr<Facility> facility() {
        return std::static_pointer_cast<Facility>(entry(Facility::facilityName()));
    }

    template <typename Facility>
    static void unregisterFacility() {
        setEntry(Facility::facilityName(), nullptr);
    }

    static void clear();

private:
    static void setEntry(const char *name, std::shared_ptr<void> implementation);
    static std::shared_ptr<void> entry(const char *name);
};
