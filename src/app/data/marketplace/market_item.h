#pragma once

#include "core/json_fwd.h"
#include "core/money.h"
#include "core/optional_json.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// The "id" of a market record as the service sent it: the number 5 and the text "5" are two ids
// (the cart and the item lists compare ids as sent), while `key()` is their common text (the
// favourites are kept by it). A missing or null id is `None`.
struct MarketId {
    enum class Kind { None, Number, Text, Other };
    Kind kind = Kind::None;
    QString text; // a number's JSON text, a text as sent; empty for None

    static MarketId fromJson(const Json &value);
    static MarketId number(qint64 value);
    static MarketId textId(QString value);

    bool isNull() const { return kind == Kind::None; }
    // The text that the favourites are kept under: 7 and "7" give "7".
    const QString &key() const { return text; }
    // One text per id as sent, so that 5 and "5" differ and every missing id is the same one.
    QString identity() const;
    // A whole-number id (a number, or a text of digits), for the calls that take an integer.
    std::optional<qint64> integer() const;
    Json toJson() const;

    bool operator==(const MarketId &other) const { return kind == other.kind && text == other.text; }
    bool operator!=(const MarketId &other) const { return !(*this == other); }
};

// Hashes what identity() tells apart, without building its text.
inline size_t qHash(const MarketId &id, size_t seed = 0) {
    return qHashMulti(seed, static_cast<int>(id.kind), id.text);
}

// One item of the market: the rows of the item lists, a cart line's item and a stored favourite. The
// typed fields are read leniently from the service's map, which the record keeps as sent (`map`):
// the cart's messages and the favourites store pass it on unchanged.
struct MarketItem {
    MarketId id;
    std::optional<QString> title;
    std::optional<QString> name; // the public item page's name
    // The price as sent (number or text); `price` is it read as a decimal amount, none when it is
    // missing or does not parse (it then counts as 0 in every sum).
    Json priceValue() const;
    std::optional<Money> price;
    std::optional<QString> description;
    QStringList images;      // relative storage paths or full addresses
    bool isTemplate = false; // "is_template" is true or 1: a design
    std::optional<qint64> categoryId;
    std::optional<QString> whatsappNumber;
    // The seller: "business" (its id and name), else "business_id" and "tailor_name".
    std::optional<QString> businessId;       // the text of "business"."id"
    std::optional<QString> businessName;     // "business"."business_name" as text
    std::optional<QString> sellerBusinessId; // the text of "business_id"
    std::optional<QString> tailorName;
    std::optional<QString> tailorPhone;
    std::optional<QString> status; // the shop's own items: "active" when approved and listed
    OptionalJson map;              // the service's map as sent

    static MarketItem fromJson(const Json &map);

    // The price as the marketplace shows it: as the service sent it ("0" when missing), rounded to the
    // cent half away from zero when it has digits past the cent.
    QString shownPrice() const;
    // The price as stored, for the seller to edit: its text or number as written, empty when missing.
    QString storedPrice() const;
    // The price for sums: 0 when missing or unparsable.
    Money amount() const { return price.value_or(Money()); }
    // The seller's name: the business's, else the tailor's; none when the item names neither.
    std::optional<QString> sellerName() const;
    // The first picture's address: a relative path after the storage base, a full "http" address as
    // it is; none when the item has no picture.
    std::optional<QString> pictureUrl() const;
    // A design, or an item whose price as sent is exactly 0 ("0.004" is not) (the item cards and the
    // item page show both as designs).
    bool isDesignOrFree() const;

    // The same item as sent. A list's rows are compared on each page: copies of one reply's item
    // share their map and compare without reading it.
    bool operator==(const MarketItem &other) const;
};

// A market category; its id goes back as the items query's "category_id" (a category without one
// stands for every item).
struct MarketCategory {
    std::optional<qint64> id;
    QString name;

    static MarketCategory fromJson(const Json &map);
};

// A branch of a top tailor. The coordinates are kept as their text (as sent) and as numbers.
struct TailorBranch {
    QString name;
    QString address;
    QString phone;
    QString latitudeText; // empty when missing
    QString longitudeText;
    std::optional<double> latitude; // none when the text does not parse
    std::optional<double> longitude;

    static TailorBranch fromJson(const Json &map);
    bool operator==(const TailorBranch &other) const = default;
};

// A tailor business of the top-tailors list.
struct TopTailor {
    MarketId id;
    QString businessName;
    std::optional<double> averageRating;
    QString averageRatingText; // as sent ("0" when missing)
    std::optional<qint64> customersCount;
    QString ownerPhone;
    QList<TailorBranch> branches;

    static TopTailor fromJson(const Json &map);
    qint64 businessId() const { return id.integer().value_or(0); }
    bool operator==(const TopTailor &other) const = default;
};

// One review of a tailor business.
struct TailorReview {
    QString customerName; // "customer"."full_name"
    double rating = 0;    // as sent (3.5 stays 3.5); 0 when missing or not a number
    std::optional<QString> comment;

    static TailorReview fromJson(const Json &map);
};

// The market's public reads (no session needed). Stateless; failures reach the caller.
class MarketService {
public:
    // GET "/market/items/{id}" without the session's token; nothing when the reply is not an item.
    static QCoro::Task<std::optional<MarketItem>> readItem(qint64 itemId);
};
