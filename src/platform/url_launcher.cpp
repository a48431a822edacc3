/*
 * Opens links through the registered launcher, or a desktop fallback, and reports a thrown failure
 * as false.
 */
#include <platform/url_launcher.h>

#include <platform/platform_registry.h>

#include <QDesktopServices>

bool DesktopUrlLauncher::canLaunch(const QUrl &url) {
    // QUrl keeps the scheme in lower case.
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool DesktopUrlLauncher::launch(const QUrl &url) { return url.isValid() && QDesktopServices::openUrl(url); }

std::shared_ptr<UrlLauncher> urlLauncher() {
    if (auto launcher = PlatformRegistry::facility<UrlLauncher>())
        return launcher;
    // Built once, when no launcher is registered, and then shared by later calls.
    static const auto fallback = std::make_shared<DesktopUrlLauncher>();
    return fallback;
}

bool openLink(const QUrl &url, LinkCheck check) {
    try {
        const std::shared_ptr<UrlLauncher> launcher = urlLauncher();
        // With openOnly, a mail link still reaches the desktop, although canLaunch would refuse
        // it.
        if (check == LinkCheck::askFirst && !launcher->canLaunch(url))
            return false;
        return launcher->launch(url);
    } catch (...) {
        return false;
    }
}
