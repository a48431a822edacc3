#include <platform/connectivity.h>

#include <platform/platform_registry.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {

// The folder of the platform library (this code's own).
QString platformFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&platformFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

using WatchEntry = bool (*)(QObject *receiver, void (*changed)(QObject *receiver, bool connected));

} // namespace

void NetworkInformationConnectivity::report(QObject *receiver, bool connected) {
    emit static_cast<NetworkInformationConnectivity *>(receiver)->changed(connected);
}

bool NetworkInformationConnectivity::subscribe() {
    if (subscribed_)
        return true;
    // Qt Network is loaded here, not with the program: the watch lives in a module of its own.
    QLibrary module(QDir(platformFolder()).filePath(QStringLiteral("platform_network.so")));
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto watch = reinterpret_cast<WatchEntry>(module.resolve("quorvane_watch_reachability"));
    if (!watch) {
        qWarning().noquote() << "the network watch did not load:" << module.errorString();
        return false;
    }
    subscribed_ = watch(this, &NetworkInformationConnectivity::report);
    return subscribed_;
}

std::shared_ptr<Connectivity> connectivity() {
    if (auto registered = PlatformRegistry::facility<Connectivity>())
        return registered;
    static const auto fallback = std::make_shared<NetworkInformationConnectivity>();
    return fallback;
}
