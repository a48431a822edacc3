#pragma once

#include <QString>

#include <optional>

// The addresses the marketplace opens outside the program. Their hosts are build settings (AppConfig).
namespace market_links {

// The cart's order link: the WhatsApp click-to-chat address for `phone` with the message as the query
// key "text", written as a form value (a space is "+").
QString whatsAppOrder(const QString &phone, const QString &message);
// The choose-tailor sheet's and the measurement share's link: the click-to-chat address for `phone`
// (none: no number, the user picks the chat) with "?text=" and the message as a URI component (a
// space is "%20").
QString whatsAppText(const std::optional<QString> &phone, const QString &message);
// The public map search at a branch's coordinates, written as the record holds them.
QString mapSearch(const QString &latitude, const QString &longitude);
// The product site's share page of a design: its picture's path from "/storage/" on (the whole address
// when it has none) and its title (the default title when none); empty without a picture.
QString designShare(const QString &pictureUrl, const std::optional<QString> &title);

} // namespace market_links
