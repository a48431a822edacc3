// The platform's network-watch module (platform_network.so beside the platform library): Qt's network
// information, loaded when the connectivity reports are first asked for.
#include <platform/platform_module.h>

#include <QNetworkInformation>
#include <QObject>

// Reports later changes only: the state at the time of the call is not passed to `changed`. False
// means that nothing was connected.
extern "C" __attribute__((visibility("default"))) bool
quorvane_watch_reachability(QObject *receiver, void (*changed)(QObject *receiver, bool connected)) {
    if (!receiver || !changed)
        return false;
    // instance() is null until a backend is loaded, so one loaded earlier is reused.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return false;
    QNetworkInformation *information = QNetworkInformation::instance();
    if (!information || !information->supports(QNetworkInformation::Feature::Reachability))
        return false;
    // `receiver` is also the context object: its destruction ends the connection, so the captured
    // pointer is not used afterwards.
    QObject::connect(information, &QNetworkInformation::reachabilityChanged, receiver,
                     [receiver, changed](QNetworkInformation::Reachability reachability) {
                         using R = QNetworkInformation::Reachability;
                         // A local network without internet counts as connected; Disconnected and
                         // Unknown give false.
                         changed(receiver, reachability == R::Local || reachability == R::Site ||
                                               reachability == R::Online);
                     });
    return true;
}
