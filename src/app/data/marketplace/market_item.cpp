/*
 * Reads the marketplace's JSON records into typed values and derives from them what lists, carts
 * and prices need. MarketService::readItem fetches one item and passes the reply to
 * MarketItem::fromJson, which fills the typed fields and also keeps the whole map. The price
 * methods go back to that map, because `price` is already rounded to the cent and can't tell
 * "0.004" from 0. MarketId keeps the JSON kind beside the text, so an id can be compared and
 * written back as it came.
 */
#include "data/marketplace/market_item.h"

#include "core/api_client.h"
#include "core/app_config.h"
#include "core/format.h"
#include "core/json.h"

#include <algorithm>
#include <numeric>

namespace {

// The text of an id-like value as a message or key writes it: a text as it is, a number in its JSON
// form; none for null and missing.
std::optional<QString> marketIdText(const Json &value) {
    if (value.is_null())
        return std::nullopt;
    return json::shownText(value);
}

// "images": a list of texts, or (the shop's own items) a JSON text holding one.
QStringList imagesOf(const Json &value) {
    // The text form is decoded once; a text that isn't JSON, or holds something other than a list,
    // gives no pictures.
    if (value.is_string()) {
        const std::optional<Json> decoded =
            json::parse(QByteArray::fromStdString(value.get_ref<const std::string &>()));
        return decoded && decoded->is_array() ? json::textList(*decoded) : QStringList();
    }
    return value.is_array() ? json::textList(value) : QStringList();
}

} // namespace

MarketId MarketId::fromJson(const Json &value) {
    MarketId id;
    if (value.is_null())
        return id;
    if (value.is_string()) {
        id.kind = Kind::Text;
        id.text = json::toQString(value.get_ref<const std::string &>());
    } else {
        id.kind = value.is_number() ? Kind::Number : Kind::Other;
        // Whole numbers go through json::text, while fractions, booleans, lists and objects keep
        // their JSON form, which toJson can parse again.
        id.text = value.is_number_integer() ? json::text(value) : json::dumpText(value);
    }
    return id;
}

MarketId MarketId::number(qint64 value) {
    MarketId id;
    id.kind = Kind::Number;
    id.text = QString::number(value);
    return id;
}

MarketId MarketId::textId(QString value) {
    MarketId id;
    id.kind = Kind::Text;
    id.text = std::move(value);
    return id;
}

// The prefix keeps the kinds apart: the number 5 gives "n:5", the text "5" gives "t:5". A text id
// "none" gives "t:none", so it can't collide with a missing id.
QString MarketId::identity() const {
    switch (kind) {
    case Kind::None:
        return QStringLiteral("none");
    case Kind::Number:
        return QStringLiteral("n:") + text;
    case Kind::Text:
        return QStringLiteral("t:") + text;
    case Kind::Other:
        break;
    }
    return QStringLiteral("o:") + text;
}

std::optional<qint64> MarketId::integer() const {
    if (kind != Kind::Number && kind != Kind::Text)
        return std::nullopt;
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Eighteen digits are at most 999999999999999999, which fits a qint64, so the sum can't
    // overflow. The empty text must be kept out, as it would otherwise add up to 0 and pass for an
    // id.
    if (!text.isEmpty() && text.size() <= 18 && std::all_of(text.begin(), text.end(), digit))
        return std::accumulate(text.begin(), text.end(), qint64(0), // most ids: a few digits, read at once
                               [](qint64 n, QChar c) { return n * 10 + (c.unicode() - u'0'); });
    bool ok = false;
    // Takes what the quick path leaves: signs, surrounding spaces and longer digit runs. " 42 "
    // gives 42, while "1.5", an empty text or a value beyond qint64 gives none.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

Json MarketId::toJson() const {
    switch (kind) {
    case Kind::None:
        return Json();
    case Kind::Text:
        return Json(json::toStd(text));
    case Kind::Number:
    case Kind::Other:
        break;
    }
    // Parsing the kept text restores the original JSON type, so the number 7 goes back as 7 and
    // not "7". Text that doesn't parse gives null.
    return json::parse(text.toUtf8()).value_or(Json());
}

MarketItem MarketItem::fromJson(const Json &map) {
    MarketItem item;
    item.id = MarketId::fromJson(json::field(map, "id"));
    item.title = json::optText(json::field(map, "title"));
    item.name = json::optText(json::field(map, "name"));
    item.price = Money::fromJson(json::field(map, "price"));
    item.description = json::optText(json::field(map, "description"));
    item.images = imagesOf(json::field(map, "images"));
    const Json &design = json::field(map, "is_template");
    // Accepts the number 1 in whole or floating form; the text "1" does not make an item a design.
    item.isTemplate = design == Json(true) || (design.is_number() && design.get<double>() == 1.0);
    item.categoryId = json::optInteger(json::field(map, "category_id"));
    item.whatsappNumber = json::optText(json::field(map, "whatsapp_number"));
    const Json &business = json::field(map, "business");
    item.businessId = marketIdText(json::field(business, "id"));
    item.businessName = marketIdText(json::field(business, "business_name"));
    item.sellerBusinessId = marketIdText(json::field(map, "business_id"));
    item.tailorName = marketIdText(json::field(map, "tailor_name"));
    item.tailorPhone = json::optText(json::field(map, "tailor_phone"));
    item.status = json::optText(json::field(map, "status"));
    // A reply that isn't an object still leaves an empty map here, so only an item not built by
    // fromJson can be without one.
    item.map = map.is_object() ? map : Json::object();
    return item;
}

bool MarketItem::operator==(const MarketItem &other) const {
    // The cheap tests come first: both maps absent, then the same object in memory, and only then
    // a comparison of the contents. Checking that both are present or both absent beforehand is
    // what makes dereferencing other.map valid.
    const bool sameMap =
        map.has_value() == other.map.has_value() && (!map || &*map == &*other.map || *map == *other.map);
    return id == other.id && title == other.title && name == other.name && price == other.price &&
           description == other.description && images == other.images && isTemplate == other.isTemplate &&
           categoryId == other.categoryId && whatsappNumber == other.whatsappNumber &&
           businessId == other.businessId && businessName == other.businessName &&
           sellerBusinessId == other.sellerBusinessId && tailorName == other.tailorName &&
           tailorPhone == other.tailorPhone && status == other.status && sameMap;
}

// Null when the item has no map, so callers need no check of their own.
Json MarketItem::priceValue() const { return map ? json::field(*map, "price") : Json(); }

QString MarketItem::shownPrice() const {
    const Json value = priceValue();
    // A price with digits past the cent shows rounded to the cent, half away from zero ("1.005" is
    // 1.01, "0.004" is 0.00); any other as the service sent it.
    if (price && !Money::fromJsonExact(value))
        return price->text();
    // A price that didn't parse has no `price` and also comes here, so it's formatted from the raw
    // value rather than shown as the 0 that sums use.
    return format::figure(value);
}

QString MarketItem::storedPrice() const { return json::text(priceValue()); }

std::optional<QString> MarketItem::sellerName() const { return businessName ? businessName : tailorName; }

std::optional<QString> MarketItem::pictureUrl() const {
    if (images.isEmpty())
        return std::nullopt;
    const QString &first = images.constFirst();
    // The prefix "http" covers "https" too. Anything else is joined to the storage base directly,
    // with no slash added between them.
    return first.startsWith(QStringLiteral("http")) ? first : AppConfig::storageBase() + first;
}

// Tests the raw price because `price` would already be 0.00 for "0.004" and turn a priced item
// into a free one.
bool MarketItem::isDesignOrFree() const { return isTemplate || Money::isExactZero(priceValue()); }

MarketCategory MarketCategory::fromJson(const Json &map) {
    MarketCategory category;
    category.id = json::optInteger(json::field(map, "id"));
    category.name = json::text(map, "name");
    return category;
}

TailorBranch TailorBranch::fromJson(const Json &map) {
    TailorBranch branch;
    branch.name = json::text(map, "name");
    branch.address = json::text(map, "address");
    branch.phone = json::text(map, "phone");
    // Each coordinate is read twice: the text keeps the digits as sent, and the number is missing
    // when that value can't be read as one.
    branch.latitudeText = json::text(map, "latitude");
    branch.longitudeText = json::text(map, "longitude");
    branch.latitude = json::optNumber(json::field(map, "latitude"));
    branch.longitude = json::optNumber(json::field(map, "longitude"));
    return branch;
}

TopTailor TopTailor::fromJson(const Json &map) {
    TopTailor tailor;
    tailor.id = MarketId::fromJson(json::field(map, "id"));
    tailor.businessName = json::text(map, "business_name");
    tailor.averageRating = json::optNumber(json::field(map, "average_rating"));
    tailor.averageRatingText = format::figure(json::field(map, "average_rating"));
    tailor.customersCount = json::optInteger(json::field(map, "customers_count"));
    tailor.ownerPhone = json::text(map, "owner_phone");
    // Entries that aren't objects are skipped, so a malformed branch doesn't add an empty one to
    // the list.
    for (const Json &branch : json::list(json::field(map, "branches")))
        if (branch.is_object())
            tailor.branches.append(TailorBranch::fromJson(branch));
    return tailor;
}

TailorReview TailorReview::fromJson(const Json &map) {
    TailorReview review;
    review.customerName = json::text(json::field(map, "customer"), "full_name");
    review.rating = json::number(map, "rating");
    review.comment = json::optText(json::field(map, "comment"));
    return review;
}

QCoro::Task<std::optional<MarketItem>> MarketService::readItem(qint64 itemId) {
    const QString path = QStringLiteral("/market/items/") + QString::number(itemId);
    const Json reply = co_await ApiClient::get(path);
    // Any object counts as an item, even one without an id; a failed request throws out of the
    // co_await above and isn't turned into nothing.
    if (!reply.is_object())
        co_return std::nullopt;
    co_return MarketItem::fromJson(reply);
}
