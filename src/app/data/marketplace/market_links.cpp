/*
 * Builds the marketplace's outgoing links: WhatsApp chats, map searches and design shares. Hosts
 * and pages come from AppConfig, and values placed in a query are encoded first, so an "&" in a
 * message or title can't start another parameter.
 */
#include "data/marketplace/market_links.h"

#include "core/app_config.h"
#include "core/link_encoding.h"

namespace market_links {

QString whatsAppOrder(const QString &phone, const QString &message) {
    return QStringLiteral("https://") + AppConfig::whatsAppChatHost() + u'/' + phone +
           QStringLiteral("?text=") + link_encoding::formValue(message);
}

// Without a phone the path ends after the slash, so the link carries the message but names no
// recipient.
QString whatsAppText(const std::optional<QString> &phone, const QString &message) {
    return QStringLiteral("https://") + AppConfig::whatsAppChatHost() + u'/' + phone.value_or(QString()) +
           QStringLiteral("?text=") + link_encoding::uriComponent(message);
}

QString mapSearch(const QString &latitude, const QString &longitude) {
    return QStringLiteral("https://") + AppConfig::mapSearchHost() +
           QStringLiteral("/maps/search/?api=1&query=") +
           link_encoding::formValue(latitude + u',' + longitude);
}

QString designShare(const QString &pictureUrl, const std::optional<QString> &title) {
    if (pictureUrl.isEmpty())
        return {};
    const qsizetype storage = pictureUrl.indexOf(QStringLiteral("/storage/"));
    // A full address ending in "/storage/a.jpg" is cut to "/storage/a.jpg"; a picture without that
    // part is passed whole.
    const QString path = storage < 0 ? pictureUrl : pictureUrl.mid(storage);
    return AppConfig::sharePage() + QStringLiteral("?img=") + link_encoding::uriComponent(path) +
           QStringLiteral("&title=") +
           link_encoding::uriComponent(title.value_or(AppConfig::defaultDesignTitle()));
}

} // namespace market_links
