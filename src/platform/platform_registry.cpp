/*
 * Keeps the implementations in one process-wide map, type-erased and keyed by facility name,
 * without a lock.
 */
#include <platform/platform_registry.h>

namespace {
// Built on first use, so static initialisers elsewhere can register safely.
std::map<std::string, std::shared_ptr<void>> &entries() {
    static std::map<std::string, std::shared_ptr<void>> map;
    return map;
}
} // namespace

// A null implementation removes the entry.
void PlatformRegistry::setEntry(const char *name, std::shared_ptr<void> implementation) {
    if (implementation)
        entries()[name] = std::move(implementation);
    else
        entries().erase(name);
}

std::shared_ptr<void> PlatformRegistry::entry(const char *name) {
    const auto it = entries().find(name);
    return it == entries().end() ? nullptr : it->second;
}

void PlatformRegistry::clear() { entries().clear(); }
