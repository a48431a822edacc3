/*
 * Answers each setting from a text compiled in through a QUORVANE_CFG macro. Three settings, the
 * API base, the storage base and the video still pattern, first look at a run-time override and
 * use the compiled text when it is empty. The overrides are process-wide and unguarded, so they
 * stay in force until clearOverrides() runs, and a change reaches only values asked for
 * afterwards.
 */
#include "core/app_config.h"

#include "app_config_values.h"

namespace {
// Built on first use and returned by reference, so the same text serves the getter, the test
// setter and clearOverrides().
QString &apiOverride() {
    static QString value;
    return value;
}
QString &storageOverride() {
    static QString value;
    return value;
}
QString &videoStillOverride() {
    static QString value;
    return value;
}
} // namespace

QString AppConfig::apiBase() {
    return apiOverride().isEmpty() ? QStringLiteral(QUORVANE_CFG_API_BASE) : apiOverride();
}
QString AppConfig::storageBase() {
    return storageOverride().isEmpty() ? QStringLiteral(QUORVANE_CFG_STORAGE_BASE) : storageOverride();
}
QString AppConfig::supportWhatsApp() { return QStringLiteral(QUORVANE_CFG_SUPPORT_WHATSAPP); }
QString AppConfig::contactEmail() { return QStringLiteral(QUORVANE_CFG_CONTACT_EMAIL); }
QString AppConfig::siteUrl() { return QStringLiteral(QUORVANE_CFG_SITE_URL); }
QString AppConfig::downloadUrl() { return QStringLiteral(QUORVANE_CFG_DOWNLOAD_URL); }
QString AppConfig::privacyUrl() { return QStringLiteral(QUORVANE_CFG_PRIVACY_URL); }
QString AppConfig::termsUrl() { return QStringLiteral(QUORVANE_CFG_TERMS_URL); }
QString AppConfig::makerDomain() { return QStringLiteral(QUORVANE_CFG_MAKER_DOMAIN); }
QString AppConfig::whatsAppChatHost() { return QStringLiteral(QUORVANE_CFG_WHATSAPP_CHAT_HOST); }
QString AppConfig::mapSearchHost() { return QStringLiteral(QUORVANE_CFG_MAP_SEARCH_HOST); }
QString AppConfig::sharePage() { return QStringLiteral(QUORVANE_CFG_SHARE_PAGE); }
QString AppConfig::shortLinkSite() { return QStringLiteral(QUORVANE_CFG_SHORT_LINK_SITE); }
QString AppConfig::defaultDesignTitle() { return QStringLiteral(QUORVANE_CFG_DEFAULT_DESIGN_TITLE); }
QString AppConfig::version() { return QStringLiteral(QUORVANE_CFG_VERSION); }
QStringList AppConfig::tutorialLinks() {
    // The links are compiled in as one text joined by semicolons; dropping empty parts means a
    // trailing or doubled semicolon adds no blank link.
    return QStringLiteral(QUORVANE_CFG_TUTORIAL_LINKS).split(u';', Qt::SkipEmptyParts);
}
QString AppConfig::videoStillPattern() {
    return videoStillOverride().isEmpty() ? QStringLiteral(QUORVANE_CFG_VIDEO_STILL) : videoStillOverride();
}

void AppConfig::overrideServiceBaseForTesting(const QString &origin) {
    apiOverride() = origin + QStringLiteral("/api");
    storageOverride() = origin + QStringLiteral("/storage/");
}

void AppConfig::overrideVideoStillForTesting(const QString &pattern) { videoStillOverride() = pattern; }

void AppConfig::clearOverrides() {
    apiOverride().clear();
    storageOverride().clear();
    videoStillOverride().clear();
}
