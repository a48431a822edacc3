#include <platform/connectivity.h>

#include <platform/platform_registry.h>

#include <QNetworkInformation>

bool NetworkInformationConnectivity::subscribe() {
    if (subscribed_)
        return true;
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return false;
    QNetworkInformation *information = QNetworkInformation::instance();
    if (!information || !information->supports(QNetworkInformation::Feature::Reachability))
        return false;
    subscribed_ = true;
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                using R = QNetworkInformation::Reachability;
                emit changed(reachability == R::Local || reachability == R::Site ||
                             reachability == R::Online);
            });
    return true;
}

std::shared_ptr<Connectivity> connectivity() {
    if (auto registered = PlatformRegistry::facility<Connectivity>())
        return registered;
    static const auto fallback = std::make_shared<NetworkInformationConnectivity>();
    return fallback;
}
