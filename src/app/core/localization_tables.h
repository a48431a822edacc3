#pragma once

#include <QHash>
#include <QString>

#include <cstddef>

namespace localization_data {
struct TextEntry {
    const char16_t *key;
    const char16_t *value;
};
} // namespace localization_data

// Somali source text -> English (used when the interface language is exactly "en").
const QHash<QString, QString> &englishTable();
// English texts and service codes -> Somali (used for every other language).
const QHash<QString, QString> &somaliTable();

// Keys that pages pass with a symbol stored mis-encoded: the symbol's UTF-8 bytes each read as a
// Windows-1252 character (an undefined byte as the C1 control of that value).
namespace mis_encoded {
QString symbol(const QString &clean); // the mis-encoded form of a clean symbol text
QString hambalyo();                   // "Hambalyo!" + party popper
QString bilowIsticmaalka();           // "Bilow Isticmaalka" + arrow
QString magacuIsmaWaafaqsana();       // "Magacu Isma Waafaqsana!" + label
QString saxDibAyaan();                // "Sax, dib ayaan u qaadayaa" + check mark
QString haragaStock();                // bullet + " Haraga: {v0} {v1}"
QString yardsLine();                  // "{v0} Yards  " + bullet + "  {v1}"
} // namespace mis_encoded

QString poweredByKey();  // "Powered by. " + the maker's domain + "."
QString invitationKey(); // the invitation text followed by the download page's address
// The same invitation as the customer's profile page shares it: followed by the short-link site's
// "/apps" page.
QString customerInvitationKey();
