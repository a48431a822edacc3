/*
 * Turns reachability reports from a separately loaded module into the changed signal. subscribe()
 * hands the module this object together with report(), which casts the receiver back and so must
 * be given that same object.
 */
#include <platform/connectivity.h>

#include <platform/platform_module.h>
#include <platform/platform_registry.h>


void NetworkInformationConnectivity::report(QObject *receiver, bool connected) {
    emit static_cast<NetworkInformationConnectivity *>(receiver)->changed(connected);
}

bool NetworkInformationConnectivity::subscribe() {
    if (subscribed_)
        return true;
    // Qt Network is loaded here, not with the program: the watch lives in a module of its own.
    const auto watch = reinterpret_cast<decltype(&quorvane_watch_reachability)>(
        platformModuleEntry("platform_network", "quorvane_watch_reachability"));
    if (!watch)
        return false;
    // Only a success is remembered: a failed call can be tried again, while a repeat after success
    // starts no second watch.
    subscribed_ = watch(this, &NetworkInformationConnectivity::report);
    return subscribed_;
}

std::shared_ptr<Connectivity> connectivity() {
    if (auto registered = PlatformRegistry::facility<Connectivity>())
        return registered;
    static const auto fallback = std::make_shared<NetworkInformationConnectivity>();
    return fallback;
}
