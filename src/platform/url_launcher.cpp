#include <platform/url_launcher.h>

#include <platform/platform_registry.h>

#include <QDesktopServices>

bool DesktopUrlLauncher::launch(const QUrl &url) { return url.isValid() && QDesktopServices::openUrl(url); }

std::shared_ptr<UrlLauncher> urlLauncher() {
    if (auto launcher = PlatformRegistry::facility<UrlLauncher>())
        return launcher;
    static const auto fallback = std::make_shared<DesktopUrlLauncher>();
    return fallback;
}
