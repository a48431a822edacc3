// The marketplace: the categories, the items of the market page by page (a next page repeats the
// last item of the page before it, as a list that moved while the user scrolled), the top tailors by
// gender, a tailor's items and reviews, the demo workshop's own items (publishing, changing,
// deleting) and the items' pictures, drawn on the fly under "/storage/market/".
#include "seeded_replies.h"
#include "seeded_service.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace fake {

namespace {

// The prefix of a picture address that the answer turns into the fake's own origin ("http://host").
constexpr const char *originMark = "@origin";
// The 70 seeded items and the one listed item of the demo workshop make 71 rows, so the unfiltered
// market starts with five pages, the last one short.
constexpr int marketPageSize = 15;
// A category's items come ten to a page, so that the larger categories have a second page.
constexpr int categoryPageSize = 10;
// All 25 workshops take three pages; the women's list has 17 and the men's 16, so each of those
// takes two.
constexpr int tailorPageSize = 10;
// Workshop 21 sells 18 of the seeded items, which gives three pages at this size.
constexpr int tailorItemsPageSize = 7;
// The last id that seededTopTailors gives out (21 + 24), so the workshop shows in the list but its
// items answer 404.
constexpr qint64 tailorWithoutItemsRoute = 45;
// The extra branches are added only inside case 2 of the switch in seededTopTailors. Id 33 is row
// 12, and 12 % 5 is 2; an id from another case would silently lose them.
constexpr qint64 branchesTailor = 33; // a workshop with every kind of branch

// The ids 1 to 6 are also relied on by seededMarketItems, which deals them out in turn, and by
// applyItemFields, which refuses a number outside that range. A new category needs all three
// changed.
Json marketCategories() {
    return Json::array({Json{{"id", 1}, {"name", "Khamiis"}}, Json{{"id", 2}, {"name", "Dirac"}},
                        Json{{"id", 3}, {"name", "Macawis"}}, Json{{"id", 4}, {"name", "Shaati"}},
                        Json{{"id", 5}, {"name", "Garbasaar"}}, Json{{"id", 6}, {"name", "Nashqado"}}});
}

Json sellerBusiness(qint64 id, const char *name) { return Json{{"id", id}, {"business_name", name}}; }

// Seventy items of other workshops, with every kind of price, seller and phone the market sends.
Json seededMarketItems() {
    // The name, price, category and seller lists have different lengths (8, 7, 6 and 4), so the
    // loop below mixes their values instead of repeating one fixed combination.
    static const char *const names[] = {"Khamiis cad",   "Dirac casri ah",   "Macawis dhaqameed",
                                        "Shaati gaaban", "Garbasaar xariir", "Nashqad arooseed",
                                        "Jaakad",        "Funaanad"};
    // Numbers, numeric texts, zero in both forms and a text that is no number, so that a reader of
    // the price meets each of them.
    const Json prices[] = {Json(25), Json("25"),        Json(12.5),   Json("0.00"),
                           Json(0),  Json("qiimo wac"), Json("18.75")};
    // Eight phones beside eight names means that a name keeps its phone form: "Funaanad" falls on
    // the null entry each time and has no WhatsApp number.
    const Json phones[] = {Json("0612345678"),        Json("+252 61 234 5679"),
                           Json("00252-61-234-5670"), Json("(061) 555-0101"),
                           Json("61 7001122"),        Json("12345"),
                           Json("abc-def"),           Json()};
    Json items = Json::array();
    for (int i = 0; i < 70; ++i) {
        // Ids run from 101 to 170, below the demo workshop's own 301 to 304; the lookups by id
        // search both lists and rely on the two ranges staying apart.
        const qint64 id = 101 + i;
        const int category = 1 + i % 6;
        Json item{{"id", id},
                  {"title", std::string(names[i % 8]) + " " + std::to_string(i + 1)},
                  {"price", prices[i % 7]},
                  {"category_id", category},
                  {"images", Json::array({"market/item-" + std::to_string(id) + ".png"})}};
        if (i % 3 == 0)
            item["description"] = "Tolmo gacmeed, maro tayo leh.";
        if (category == 6)
            item["is_template"] = i % 2 == 0 ? Json(true) : Json(1);
        else
            item["is_template"] = false;
        // A null entry leaves the key out altogether, so the item has no number rather than a null
        // one.
        if (!phones[i % 8].is_null())
            item["whatsapp_number"] = phones[i % 8];
        // Four ways of naming the seller: twice a business object with its id, once only the id
        // with a tailor's name, and once a name and phone without any id. For the last, sellerOf
        // finds nobody, so those items appear on the market but on no workshop's page.
        switch (i % 4) {
        case 0:
            item["business"] = sellerBusiness(21, "Dukaanka Tolmada Sahra");
            item["business_id"] = 21;
            break;
        case 1:
            item["business"] = sellerBusiness(22, "Hiddo Tailors");
            item["business_id"] = 22;
            break;
        case 2:
            item["business_id"] = 23;
            item["tailor_name"] = "Cabdi Tolle";
            break;
        default:
            item["tailor_name"] = "Maryan Dahir";
            item["tailor_phone"] = "0615 551 122";
            break;
        }
        items.push_back(item);
    }
    // One picture is a full address, one item has none, one picture is missing from the storage.
    items[1]["images"] = Json::array({std::string(originMark) + "/storage/market/item-102.png"});
    // The positions are those of ids 102, 103 and 104, the second, third and fourth items; adding
    // rows in front of them would move these special cases to other ids.
    items[2]["images"] = Json::array();
    // The picture route answers 404 for a name that begins with "missing", which is what makes
    // this picture fail to load.
    items[3]["images"] = Json::array({"market/missing-104.png"});
    return items;
}

// The demo workshop's own items: one listed, one waiting for approval, one refused and one the
// service has not yet given a status. The service sends the pictures of some as a JSON text holding
// the list, and of one as a text that is no JSON at all.
Json seededShopItems() {
    // The same seller object goes into each row, so sellerOf gives the demo workshop's id for all
    // four. Only 301 is "active" and passes the filter in marketRows; 304 has no status, which
    // reads there as an empty text and keeps it off the market.
    const Json business = sellerBusiness(demoBusinessId, "Xarunta Tolmada Hodan");
    return Json::array({Json{{"id", 301},
                             {"title", "Khamiis Hodan"},
                             {"price", "30.00"},
                             {"description", "Khamiis cudbi ah."},
                             {"category_id", 1},
                             {"images", Json::array({"market/shop-301.png"})},
                             {"whatsapp_number", "252610000001"},
                             {"business", business},
                             {"business_id", demoBusinessId},
                             {"is_template", false},
                             {"status", "active"}},
                        Json{{"id", 302},
                             {"title", "Dirac Hodan"},
                             {"price", "45"},
                             {"category_id", 2},
                             {"images", "[\"market/shop-302.png\"]"},
                             {"whatsapp_number", "0610000001"},
                             {"business", business},
                             {"business_id", demoBusinessId},
                             {"is_template", false},
                             {"status", "pending"}},
                        Json{{"id", 303},
                             {"title", "Nashqad Hodan"},
                             {"price", 0},
                             {"category_id", 6},
                             {"images", "[]"},
                             {"business", business},
                             {"business_id", demoBusinessId},
                             {"is_template", 1},
                             {"status", "rejected"}},
                        Json{{"id", 304},
                             {"title", "Macawis Hodan"},
                             {"price", 22.5},
                             {"description", "Macawis xariir ah."},
                             {"category_id", 3},
                             {"images", "market/shop-304.png"},
                             {"whatsapp_number", "252610000001"},
                             {"business", business},
                             {"business_id", demoBusinessId},
                             {"is_template", false}}});
}

// The coordinates are taken as Json so that a branch can carry a number, a numeric text, an empty
// text or one that is no number, and they are sent just as given.
Json branchAt(const char *name, const char *phone, Json latitude, Json longitude) {
    return Json{{"name", name},
                {"address", std::string(name) + ", Muqdisho"},
                {"phone", phone},
                {"latitude", latitude},
                {"longitude", longitude}};
}

// Twenty-five workshops, each for women, men or both.
Json seededTopTailors() {
    static const char *const focus[] = {"women", "men", "both"};
    // A null here, and in the phones below, means that the key is left out. Both lists have four
    // entries, so a workshop without a rating is also one without an owner's phone, such as id 24.
    const Json ratings[] = {Json(4.8), Json("4.5"), Json(3), Json()};
    const Json ownerPhones[] = {Json("0612000001"), Json("+252 61 200 0002"), Json("12"), Json()};
    Json tailors = Json::array();
    for (int i = 0; i < 25; ++i) {
        // Ids 21 to 45. The sellers 21, 22 and 23 of the market items and the reviews seeded in
        // addMarketplaceRoutes refer to these numbers.
        const qint64 id = 21 + i;
        // The two names set below must stay equal to the seller names in seededMarketItems, as the
        // same workshops appear in both lists.
        std::string name = "Tolmo " + std::to_string(id);
        if (id == 21)
            name = "Dukaanka Tolmada Sahra";
        else if (id == 22)
            name = "Hiddo Tailors";
        // The customer count alternates between a number and a text: row 1 sends "6", row 2 sends
        // 16.
        Json tailor{{"id", id},
                    {"business_name", name},
                    {"gender_focus", focus[i % 3]},
                    {"customers_count", i % 2 == 0 ? Json(10 + i * 3) : Json(std::to_string(5 + i))}};
        if (!ratings[i % 4].is_null())
            tailor["average_rating"] = ratings[i % 4];
        if (!ownerPhones[i % 4].is_null())
            tailor["owner_phone"] = ownerPhones[i % 4];
        // Five shapes of the branch list in turn: two places with coordinates, as numbers and as
        // texts; one at 0, 0; one whose phone and latitude cannot be read; an empty list; and no
        // list.
        switch (i % 5) {
        case 0:
            tailor["branches"] =
                Json::array({branchAt("Laanta Hodan", "0615000001", Json(2.0469), Json(45.3182)),
                             branchAt("Laanta Waaberi", "", Json("2.0371"), Json("45.3438"))});
            break;
        case 1:
            tailor["branches"] = Json::array({branchAt("Laanta Bakaaraha", "61 500 0002", Json(0), Json(0))});
            break;
        case 2:
            tailor["branches"] = Json::array({branchAt("Laanta KM4", "xx", Json("abc"), Json("45.30"))});
            if (id == branchesTailor) {
                // A branch with an empty latitude, and one without a name, an address or coordinates.
                tailor["branches"].push_back(branchAt("Laanta Suuqa", "", Json(""), Json("45.31")));
                // Has neither name nor coordinates, which branchAt could not build, hence the
                // plain object.
                tailor["branches"].push_back(Json{{"phone", "0615000009"}});
            }
            break;
        case 3:
            tailor["branches"] = Json::array();
            break;
        default:
            break; // no "branches" at all
        }
        tailors.push_back(tailor);
    }
    return tailors;
}

// Without a customer id the row holds a null one, as the seeded reviews do, so the check for an
// earlier review by the same customer never matches them. A null comment leaves the key out.
Json review(const char *customer, Json rating, Json comment, Json customerId = Json()) {
    Json row{{"customer", {{"id", customerId}, {"full_name", customer}}}, {"rating", rating}};
    if (!comment.is_null())
        row["comment"] = comment;
    return row;
}

// Without a Host header the result is empty, and the addresses built on it become plain paths that
// start with a slash.
QString originOf(const Request &request) {
    const QString host = QString::fromUtf8(request.header("Host"));
    return host.isEmpty() ? QString() : QStringLiteral("http://") + host;
}

// An item as it is sent: a picture address marked with the origin gets the fake's own.
Json sentItem(Json item, const Request &request) {
    // The item is a copy, so the stored one keeps its mark and each request gets the address of
    // the host it used. Pictures held as text, as in items 302 to 304, pass through unchanged.
    Json &images = item["images"];
    if (images.is_array()) {
        for (Json &image : images) {
            if (image.is_string() && image.get<std::string>().rfind(originMark, 0) == 0)
                image = (originOf(request) + QString::fromStdString(image.get<std::string>().substr(7)))
                            .toStdString();
        }
    }
    return item;
}

// The id inside the business object wins over "business_id", which is read only when the object or
// its id is missing. With neither there is no seller, and callers must allow for the empty result.
std::optional<qint64> sellerOf(const Json &item) {
    const Json &business = item.value("business", Json());
    if (business.is_object() && business.value("id", Json()).is_number_integer())
        return business["id"].get<qint64>();
    const Json &id = item.value("business_id", Json());
    return id.is_number_integer() ? std::optional<qint64>(id.get<qint64>()) : std::nullopt;
}

// The items on the market: the other workshops' and the demo workshop's listed ones.
Json marketRows(const DemoState &state, const Request &request) {
    // The other workshops' items come first and the listed own ones after them. Paging counts
    // positions in this order, so it has to be the same at every request.
    Json rows = Json::array();
    const QString category = request.query.queryItemValue(QStringLiteral("category_id"));
    for (const Json *list : {&state.marketItems, &state.shopItems}) {
        for (const Json &item : *list) {
            if (list == &state.shopItems && item.value("status", std::string()) != "active")
                continue;
            // Compared as text: a category that is no number or does not exist gives an empty list
            // rather than an error. An item without a category counts as 0.
            if (!category.isEmpty() && QString::number(item.value("category_id", 0)) != category)
                continue;
            rows.push_back(sentItem(item, request));
        }
    }
    return rows;
}

// A missing page, one that is no number, 0 and negative numbers all count as page 1.
int pageOf(const Request &request) {
    bool ok = false;
    const int page = request.query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    return ok && page > 0 ? page : 1;
}

// A page of the market's items: page 2 starts with the last item of page 1 again.
Json marketPage(const Json &rows, const Request &request, int pageSize) {
    const int total = static_cast<int>(rows.size());
    // The cap keeps `page * pageSize` below from overflowing an int when a huge page number is
    // asked for.
    const int page = std::min(pageOf(request), 1'000'000);
    // Rounds up: 71 rows at 15 a page give 85 / 15 = 5. No rows still count as one page.
    const int lastPage = std::max(1, (total + pageSize - 1) / pageSize);
    Json data = Json::array();
    // Page 2 of the market so holds 16 rows, row 14 and then rows 15 to 29, while "total" and
    // "per_page" stay as they were. A reader that does not drop repeated ids shows that item
    // twice.
    if (page == 2 && total > pageSize)
        data.push_back(rows[pageSize - 1]);
    // A page past the end starts beyond the last row, so the loop never runs and the reply has an
    // empty list with status 200.
    for (int i = (page - 1) * pageSize; i < std::min(total, page * pageSize); ++i)
        data.push_back(rows[static_cast<std::size_t>(i)]);
    // Stays null on the last page, which tells the reader to stop.
    Json next;
    if (page < lastPage)
        next =
            (originOf(request) + request.fullPath + QStringLiteral("?page=%1").arg(page + 1)).toStdString();
    return Json{{"data", data},          {"current_page", page},
                {"last_page", lastPage}, {"per_page", pageSize},
                {"total", total},        {"next_page_url", next}};
}

Json tailorsFor(const DemoState &state, const QString &gender) {
    Json rows = Json::array();
    for (const Json &tailor : state.topTailors) {
        const std::string focus = tailor.value("gender_focus", std::string());
        // Workshops for both are in every selection: "women" gives 9 of its own and 8 shared, 17
        // in all. An unknown gender gives only the shared ones.
        if (gender.isEmpty() || gender == u"all" || focus == "both" || focus == gender.toStdString())
            rows.push_back(tailor);
    }
    return rows;
}

bool isOwner(const Caller &caller) { return caller.user.value("role", std::string()) == "owner"; }

// The pictures of a publish or change, each stored under its own name.
Json storedImages(const Request &request, qint64 itemId) {
    // Only the names are made here; the uploaded bytes are not kept, since the picture route draws
    // a picture from the name. Item 401 with two files gets "market/shop-401-0.png" and
    // "market/shop-401-1.png".
    Json images = Json::array();
    // The parts must be numbered from 0 without a gap: with images[0] and images[2] sent, only the
    // first is taken.
    for (int i = 0;; ++i) {
        const Part *part = request.part(QStringLiteral("images[%1]").arg(i));
        if (!part || !part->isFile())
            break;
        images.push_back("market/shop-" + std::to_string(itemId) + "-" + std::to_string(i) + ".png");
    }
    return images;
}

// The item fields of a multipart body; 422 when the title or the price is missing or wrong.
std::optional<Response> applyItemFields(Json &item, const Request &request, bool creating) {
    // Accepted fields are written at once, while the errors are still being gathered, so after a
    // refusal the item may be partly changed. Callers pass a new item or a copy and drop it when a
    // response comes back.
    Json errors = Json::object();
    const QString title = partText(request, "title").trimmed();
    const QString price = partText(request, "price").trimmed();
    // A new item must have a title, while a change checks it only when it was sent. A title sent
    // empty is refused in both cases.
    if (creating || request.part(QStringLiteral("title"))) {
        if (title.isEmpty())
            errors["title"] = Json::array({"Magaca waa qasab."});
        else
            item["title"] = title.toStdString();
    }
    // The same rule as for the title. The price is stored as the trimmed text and not as the
    // parsed number: "30.00" stays "30.00", 0 is allowed, and "12,5" is refused.
    if (creating || request.part(QStringLiteral("price"))) {
        bool ok = false;
        const double value = price.toDouble(&ok);
        if (!ok || value < 0)
            errors["price"] = Json::array({"Qiimuhu waa inuu noqdaa lambar."});
        else
            item["price"] = price.toStdString();
    }
    // A field sent empty overwrites the old text with an empty one; a field not sent keeps what
    // the item had.
    for (const char *key : {"description", "whatsapp_number"})
        if (request.part(QString::fromLatin1(key)))
            item[key] = partText(request, key).trimmed().toStdString();
    // Optional even for a new item, but once sent it must be a whole number from 1 to 6, the ids
    // of marketCategories.
    if (request.part(QStringLiteral("category_id"))) {
        bool ok = false;
        const int category = partText(request, "category_id").trimmed().toInt(&ok);
        if (!ok || category < 1 || category > 6)
            errors["category_id"] = Json::array({"Qaybta lama helin."});
        else
            item["category_id"] = category;
    }
    if (!errors.empty())
        return Response::json(422, Json{{"message", "Fadlan sax xogta."}, {"errors", errors}});
    return std::nullopt;
}

// The pointer leads into state.shopItems and is good only until that array grows or is replaced.
// An item of another workshop gives null just like an unknown id, so the routes answer both with
// 404.
Json *ownItem(DemoState &state, const Caller &caller, const QString &id) {
    for (Json &item : state.shopItems)
        if (QString::number(item.value("id", 0)) == id && sellerOf(item) == businessOf(caller))
            return &item;
    return nullptr;
}

// A small picture for each name: a coloured square with a darker band, the same for the same name.
QByteArray drawnPicture(const QString &name) {
    QImage image(48, 48, QImage::Format_RGB32);
    // The remainder is taken before the cast, which keeps the hue within the 0 to 359 that a
    // colour accepts.
    const QColor colour = QColor::fromHsv(static_cast<int>(qHash(name) % 360), 120, 220);
    image.fill(colour);
    const QRgb band = colour.darker(140).rgb();
    // Rows 18 to 29, twelve lines in the middle of the 48.
    for (int y = 18; y < 30; ++y)
        for (int x = 0; x < 48; ++x)
            image.setPixel(x, y, band);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// The lists are seeded before the routes are added, and the handlers share the state through a
// pointer, so a published item or a new review shows in the next read. The state has to outlive
// the route table.
void addMarketplaceRoutes(RouteTable &routes, DemoState &state) {
    state.marketItems = seededMarketItems();
    state.shopItems = seededShopItems();
    state.topTailors = seededTopTailors();
    // Above every seeded id, so the first published item gets 401 and cannot clash with 101 to 170
    // or 301 to 304.
    state.lastMarketItemId = 400;
    state.marketReviews.insert(21, Json::array({review("Faadumo Maxamed", 5, "Tolmo aad u fiican."),
                                                review("Xaliimo Cali", 4, Json()),
                                                review("Sahra Nuur", 5, "Waqtigii ayay ku dhammeeyeen.")}));
    state.marketReviews.insert(22, Json::array({review("Ayaan Warsame", 3, "Qiimo sare.")}));
    // Every other workshop has a review or two; one gave half a star, one reviewer left no name.
    static const char *const reviewers[] = {"Hodan Axmed", "Muna Jaamac", "Cawo Ismaaciil", "Layla Yuusuf"};
    // Covers the remaining ids of seededTopTailors, 23 to 45. The first review gives 3 to 5 stars
    // by the id, and has a comment only for even ids.
    for (qint64 business = 23; business <= 45; ++business) {
        const int i = static_cast<int>(business);
        const Json comment = i % 2 == 0 ? Json("Shaqo wanaagsan.") : Json();
        Json rows = Json::array({review(reviewers[i % 4], 3 + i % 3, comment)});
        // Ids divisible by three get a second review under an empty name. Workshop 24 then has 3
        // and 3.5, an average of 3.25 that the reviews route rounds to 3.3.
        if (i % 3 == 0)
            rows.push_back(review("", business == 24 ? Json(3.5) : Json(4), "Waan ku faraxsanahay."));
        state.marketReviews.insert(business, rows);
    }
    DemoState *s = &state;

    routes.add("GET", "/market/categories", [](const Request &, const Captures &, const Caller &) {
        return Response::json(200, marketCategories());
    });
    routes.add("GET", "/market/items", [s](const Request &request, const Captures &, const Caller &) {
        // The page size follows the filter: category 1 starts with 13 rows, ten on its first page
        // and four on the second, the repeated one included.
        const bool category = !request.query.queryItemValue(QStringLiteral("category_id")).isEmpty();
        return Response::json(200, marketPage(marketRows(*s, request), request,
                                              category ? categoryPageSize : marketPageSize));
    });
    // The item page a notification opens, read without a session.
    routes.addPublic("GET", "/market/items/{id}", [s](const Request &request, const Captures &captures) {
        // Ids are compared as text, so an id that is no number finds nothing and ends in the 404
        // below.
        for (const Json *list : {&s->marketItems, &s->shopItems})
            for (const Json &item : *list)
                if (QString::number(item.value("id", 0)) == captures.value(QStringLiteral("id")))
                    return Response::json(200, sentItem(item, request));
        return notFound();
    });
    routes.add("GET", "/market/top-tailors", [s](const Request &request, const Captures &, const Caller &) {
        const Json rows = tailorsFor(*s, request.query.queryItemValue(QStringLiteral("gender")));
        return Response::json(200, pagedReply(rows, request, tailorPageSize));
    });
    // A workshop's items, seven a page: the first page also carries an item of another workshop and
    // the next ones start with the last item of the page before (a list that moved while the user
    // scrolled). The last workshop's items are on a service too old to have the route.
    routes.add("GET", "/market/tailors/{id}/items",
               [s](const Request &request, const Captures &captures, const Caller &) {
                   const qint64 business = captures.value(QStringLiteral("id")).toLongLong();
                   if (business == tailorWithoutItemsRoute)
                       return notFound();
                   Json rows = Json::array();
                   // Becomes the first market item that has a known seller other than this
                   // workshop; items without any seller are passed over. For workshop 21 it is
                   // item 102.
                   Json other;
                   for (const Json &item : marketRows(*s, request)) {
                       if (sellerOf(item) == business)
                           rows.push_back(item);
                       else if (other.is_null() && sellerOf(item))
                           other = item;
                   }
                   Json reply = pagedReply(rows, request, tailorItemsPageSize);
                   const int page = pageOf(request);
                   Json &data = reply["data"];
                   // The bound on the page keeps the index within `rows`. Page 2 repeats rows[6],
                   // page 3 repeats rows[13]; a page past the last gets nothing added.
                   if (page > 1 && page <= reply.value("last_page", 1))
                       data.insert(data.begin(),
                                   rows[static_cast<std::size_t>((page - 1) * tailorItemsPageSize - 1)]);
                   // The stranger goes in second place, and only when the page already has two
                   // items, so a workshop with one item or none gets no foreign one. The counts in
                   // the reply were made before and do not include it.
                   if (page == 1 && data.size() > 1 && !other.is_null())
                       data.insert(data.begin() + 1, other);
                   return Response::json(200, reply);
               });
    routes.add("GET", "/businesses/{id}/reviews",
               [s](const Request &request, const Captures &captures, const Caller &) {
                   // A workshop without reviews, or an unknown one, gives an empty list and an
                   // average of 0 rather than a 404.
                   const Json rows = s->marketReviews.value(captures.value(QStringLiteral("id")).toLongLong(),
                                                            Json::array());
                   double sum = 0;
                   for (const Json &row : rows)
                       sum += row.value("rating", 0.0);
                   // Taken over all the reviews, not just the page sent, and rounded to one
                   // decimal: workshop 21 has 5, 4 and 5, so 4.67 becomes 4.7. The test for no
                   // rows avoids dividing by zero.
                   const double average = rows.empty() ? 0.0 : std::round(sum / rows.size() * 10) / 10;
                   return Response::json(200, Json{{"reviews", pagedReply(rows, request, 10)},
                                                   {"average_rating", average},
                                                   {"total_reviews", rows.size()}});
               });
    routes.add("POST", "/businesses/{id}/reviews",
               [s](const Request &request, const Captures &captures, const Caller &caller) {
                   if (caller.user.value("role", std::string()) != "global_customer")
                       return forbidden();
                   const Json body = request.json();
                   // A body that is no object gives a null rating and is refused below, so the
                   // later read of "comment" only ever meets an object.
                   const Json rating = body.is_object() ? body.value("rating", Json()) : Json();
                   // Whole numbers only: 4.5 and the text "5" are refused, although the seeded
                   // reviews hold a 3.5.
                   if (!rating.is_number_integer() || rating.get<int>() < 1 || rating.get<int>() > 5)
                       return Response::json(
                           422, Json{{"message", "Fadlan sax xogta."},
                                     {"errors", {{"rating", Json::array({"Qiimeyntu waa 1 ilaa 5."})}}}});
                   // A comment that is no text is dropped, and the review is still accepted.
                   const Json comment = body.value("comment", Json());
                   const Json customer = caller.user.value("id", Json());
                   Json row = review(caller.user.value("full_name", std::string()).c_str(), rating.get<int>(),
                                     comment.is_string() ? comment : Json(), customer);
                   const qint64 business = captures.value(QStringLiteral("id")).toLongLong();
                   Json rows = s->marketReviews.value(business, Json::array());
                   // One review per customer and workshop.
                   for (const Json &earlier : rows) {
                       // Seeded reviews have a null customer id and so never count as the
                       // caller's. A caller without an id is not held to the limit either.
                       const Json &by = earlier.value("customer", Json::object()).value("id", Json());
                       if (!customer.is_null() && by == customer)
                           return Response::json(
                               422,
                               Json{{"message", "Horey ayaad u qiimeysay xarqaankan."},
                                    {"errors", {{"rating", Json::array({"Horey ayaad u qiimeysay."})}}}});
                   }
                   // The newest review goes first. `rows` is a copy, so it has to be put back
                   // under the workshop's id for later reads to see it.
                   rows.insert(rows.begin(), row);
                   s->marketReviews.insert(business, rows);
                   return Response::json(
                       201, Json{{"message", "Mahadsanid, qiimeyntaada waa la keydiyay."}, {"review", row}});
               });

    routes.add("GET", "/market/my-items", [s](const Request &, const Captures &, const Caller &caller) {
        if (!isOwner(caller))
            return forbidden();
        // Unlike the market list, this keeps items of every status and sends them whole, without
        // pages, with the pictures in whatever form they are stored.
        Json own = Json::array();
        for (const Json &item : s->shopItems)
            if (sellerOf(item) == businessOf(caller))
                own.push_back(item);
        return Response::json(200, own);
    });
    routes.add("POST", "/market/items", [s](const Request &request, const Captures &, const Caller &caller) {
        if (!isOwner(caller))
            return forbidden();
        // The number is taken before the fields are checked because the item carries it; a refusal
        // gives it back, so the next publish leaves no gap.
        const qint64 id = ++s->lastMarketItemId;
        Json item{{"id", id},
                  {"business", sellerBusiness(businessOf(caller), "Xarunta Tolmada Hodan")},
                  {"business_id", businessOf(caller)},
                  {"is_template", false},
                  {"status", "pending"}};
        if (const std::optional<Response> refused = applyItemFields(item, request, true)) {
            --s->lastMarketItemId;
            return *refused;
        }
        // Pictures are named only after the fields are accepted. The item joins the list as
        // "pending", so its owner sees it at once while marketRows leaves it out.
        item["images"] = storedImages(request, id);
        s->shopItems.push_back(item);
        return Response::json(
            201, Json{{"message", "Alaabta waa la gudbiyay, waxay sugaysaa ansixin."}, {"item", item}});
    });
    routes.add("POST", "/market/items/{id}",
               [s](const Request &request, const Captures &captures, const Caller &caller) {
                   // A caller who is no owner gets the same 404 as for an unknown item, not a 403.
                   Json *item =
                       isOwner(caller) ? ownItem(*s, caller, captures.value(QStringLiteral("id"))) : nullptr;
                   if (!item)
                       return notFound();
                   // The changes are made on a copy, so a refusal leaves the stored item as it
                   // was, even when some fields had already been accepted.
                   Json changed = *item;
                   if (const std::optional<Response> refused = applyItemFields(changed, request, false))
                       return *refused;
                   // Sent pictures replace the whole list; with none sent the old ones stay. So
                   // this route cannot empty the list.
                   const Json images = storedImages(request, changed.value("id", 0));
                   if (!images.empty())
                       changed["images"] = images;
                   changed["status"] = "pending"; // a change is approved again before it is listed
                   *item = changed;
                   return Response::json(
                       200, Json{{"message", "Alaabta waa la cusboonaysiiyay."}, {"item", changed}});
               });
    routes.add("DELETE", "/market/items/{id}",
               [s](const Request &, const Captures &captures, const Caller &caller) {
                   Json *item =
                       isOwner(caller) ? ownItem(*s, caller, captures.value(QStringLiteral("id"))) : nullptr;
                   if (!item)
                       return notFound();
                   // Read before the list is replaced below, because `item` points into it and is
                   // no longer valid afterwards.
                   const qint64 id = item->value("id", 0);
                   Json kept = Json::array();
                   for (const Json &row : s->shopItems)
                       if (row.value("id", 0) != id)
                           kept.push_back(row);
                   s->shopItems = kept;
                   return Response::empty(204);
               });

    routes.addPublic("GET", "/storage/market/{name}", [](const Request &, const Captures &captures) {
        const QString name = captures.value(QStringLiteral("name"));
        // The "missing" prefix stands for a picture lost from the storage, as for item 104. Any
        // other name ending in ".png" gets a picture, so newly published items need no stored
        // file.
        if (name.startsWith(QStringLiteral("missing")) || !name.endsWith(QStringLiteral(".png")))
            return notFound();
        return Response::text(200, drawnPicture(name), "image/png");
    });
}

} // namespace fake
