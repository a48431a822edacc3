/*
 * Turns marketplace calls into requests and their JSON replies into typed records, keeping no
 * state between calls. Reads go through service::get and the changes through ApiClient with the
 * caller's idempotency key. Replies are checked for their outer shape, list or map, before
 * anything is read from them, and a wrong shape is thrown as ReplyShapeError. Paged reads share
 * pageOf, which also keeps the rest of the reply for the holder's paging.
 */
#include "data/marketplace/marketplace_service.h"

#include "core/format.h"
#include "core/json.h"
#include "core/json_reply.h"

namespace {

QString marketItemPath(qint64 id) { return QStringLiteral("/market/items/") + QString::number(id); }

// Reading and posting reviews share this address and differ only in the request method.
QString marketReviewsPath(qint64 businessId) {
    return QStringLiteral("/businesses/") + QString::number(businessId) + QStringLiteral("/reviews");
}

// A reply that must be a list; its entries read as T.
template <typename T>
QList<T> marketListReply(const Json &reply) {
    // An empty list is a valid answer and gives no records. A map in its place, such as an error
    // body, fails instead of passing for an empty list.
    if (!reply.is_array())
        throw ReplyShapeError("the reply is not a list");
    QList<T> records;
    for (const Json &entry : reply)
        records.append(T::fromJson(entry));
    return records;
}

// Takes the reply by value so that a caller done with it can move it through without copying the
// tree.
Json marketMapReply(Json reply) {
    if (!reply.is_object())
        throw ReplyShapeError("the reply is not a map");
    return reply;
}

// The file parts of an item's pictures: "images[0]", "images[1]", ... in list order.
FormFields marketImageParts(const QStringList &images) {
    // Without pictures there are no parts, and the request carries the text fields alone.
    FormFields parts;
    for (qsizetype i = 0; i < images.size(); ++i)
        parts.append({QStringLiteral("images[%1]").arg(i), images.at(i)});
    return parts;
}

} // namespace

template <typename T>
Page<T> MarketplaceService::pageOf(const Json &reply, int askedPage) {
    // Tested before any field is read, so that a list or a bare value is not taken for a page
    // without rows.
    if (!reply.is_object())
        throw ReplyShapeError("the reply is not a map");
    Page<T> read;
    for (const Json &row : json::list(json::field(reply, "data")))
        read.items.append(T::fromJson(row));
    // The number asked for is used, not one the reply may name, so paging follows the caller's own
    // count.
    read.currentPage = askedPage;
    read.lastPage = service::pagingNumber(json::field(reply, "last_page"));
    read.total = service::pagingNumber(json::field(reply, "total"));
    // The part of the reply beside the rows stays with the page, because the provider still looks
    // into it, for instance to check "total".
    read.reply = service::besideRows(reply);
    return read;
}

// The base is built before the members, so the message is made while argument still holds its
// text; only then is it moved into name. A zero id gives "Invalid argument (businessId): 0".
MarketArgumentError::MarketArgumentError(QString argument, qint64 given)
    : std::invalid_argument("Invalid argument (" + argument.toStdString() + "): " + std::to_string(given)),
      name(std::move(argument)), value(given) {}

TailorReviews TailorReviews::fromJson(const Json &map) {
    TailorReviews read;
    const Json &reviews = json::field(map, "reviews");
    // Reviews that are no map are replaced by an empty one, so the rating and the count are still
    // read instead of the whole reply failing in pageOf.
    read.reviews =
        MarketplaceService::pageOf<TailorReview>(reviews.is_object() ? reviews : Json::object(), 1);
    read.averageRating = json::optNumber(json::field(map, "average_rating"));
    // The same field is kept a second time as display text, beside the number for calculation.
    read.averageRatingText = format::figure(json::field(map, "average_rating"));
    read.totalReviews = json::integer(map, "total_reviews");
    return read;
}

// The parameters are taken by value because the coroutine goes on after the caller's expression
// has ended, when references could dangle.
QCoro::Task<Page<TopTailor>> MarketplaceService::getTopTailors(RequestSession session, QString gender,
                                                               int page) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    // Both an empty gender and "all" mean no filter, and the key is then left out of the query:
    // page 2 of "all" asks with page=2 only.
    if (!gender.isEmpty() && gender != u"all")
        query.append({QStringLiteral("gender"), gender});
    Json reply = co_await service::get(QStringLiteral("/market/top-tailors"), std::move(session.token),
                                       std::move(query), std::move(session.cancellation));
    Page<TopTailor> read = pageOf<TopTailor>(reply, page);
    // The page has been read out by now, so the large parsed tree can be given up and need not be
    // freed on this thread.
    json::releaseInBackground(std::move(reply));
    co_return read;
}

// Forwards with the last two arguments exchanged; mind the order, since a page number would also
// convert to a category id.
QCoro::Task<Page<MarketItem>> MarketplaceService::getItems(RequestSession session, int page,
                                                           std::optional<qint64> categoryId) {
    return items(std::move(session), categoryId, page);
}

QCoro::Task<Page<MarketItem>> MarketplaceService::items(RequestSession session,
                                                        std::optional<qint64> categoryId, int page) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    // The test is for presence, not for value: a category of 0 would still be sent.
    if (categoryId)
        query.append({QStringLiteral("category_id"), QString::number(*categoryId)});
    const Json reply = co_await service::get(QStringLiteral("/market/items"), std::move(session.token),
                                             std::move(query), std::move(session.cancellation));
    co_return pageOf<MarketItem>(reply, page);
}

QCoro::Task<QList<MarketCategory>> MarketplaceService::getCategories(RequestSession session) {
    FormFields none;
    const Json reply = co_await service::get(QStringLiteral("/market/categories"), std::move(session.token),
                                             std::move(none), std::move(session.cancellation));
    // The reply is a bare list, not a page, so there is no paging to read.
    co_return marketListReply<MarketCategory>(reply);
}

// The whole list comes in one reply, so no page is asked for.
QCoro::Task<QList<MarketItem>> MarketplaceService::getMyItems(RequestSession session) {
    FormFields none;
    const Json reply =
        co_await service::get(QStringLiteral("/market/my-items"), std::move(session.token), std::move(none));
    co_return marketListReply<MarketItem>(reply);
}

QCoro::Task<Page<MarketItem>> MarketplaceService::getTailorItems(RequestSession session, qint64 businessId,
                                                                 int page) {
    // Stops before any request is made. As this is a coroutine, the error comes out when the task
    // is awaited, not at the call.
    if (businessId <= 0)
        throw MarketArgumentError(QStringLiteral("businessId"), businessId);
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    QString path =
        QStringLiteral("/market/tailors/") + QString::number(businessId) + QStringLiteral("/items");
    const Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query));
    co_return pageOf<MarketItem>(reply, page);
}

// No page is sent, which matches TailorReviews::fromJson reading the reviews as page 1.
QCoro::Task<TailorReviews> MarketplaceService::getTailorReviews(RequestSession session, qint64 businessId) {
    FormFields none;
    const Json reply =
        co_await service::get(marketReviewsPath(businessId), std::move(session.token), std::move(none));
    co_return TailorReviews::fromJson(marketMapReply(reply));
}

QCoro::Task<Json> MarketplaceService::submitReview(RequestSession session, qint64 businessId, int rating,
                                                   QString comment, QString idempotencyKey) {
    // The rating goes out as given, without a range check here. The two pairs make a JSON object,
    // not an array.
    std::optional<Json> body = Json{{"rating", rating}, {"comment", json::toStd(comment)}};
    // The key comes from the caller, so that a repeated attempt can carry the same one and be
    // recognised as the same review.
    Json reply = co_await ApiClient::authPost(marketReviewsPath(businessId), std::move(session.token),
                                              std::move(body), std::move(idempotencyKey));
    co_return marketMapReply(std::move(reply));
}

QCoro::Task<Json> MarketplaceService::uploadMarketItem(RequestSession session, FormFields fields,
                                                       QStringList images, QString idempotencyKey) {
    // The pictures travel as file parts, apart from the text fields, which are passed on
    // unchanged.
    FormFields files = marketImageParts(images);
    Json reply =
        co_await ApiClient::authMultipartPost(QStringLiteral("/market/items"), std::move(session.token),
                                              std::move(files), std::move(fields), std::move(idempotencyKey));
    co_return marketMapReply(std::move(reply));
}

// An update is also a multipart POST, told apart from an upload only by the item's id in the path.
// The pictures are numbered from 0 again.
QCoro::Task<Json> MarketplaceService::updateMarketItem(RequestSession session, qint64 id, FormFields fields,
                                                       QStringList images, QString idempotencyKey) {
    FormFields files = marketImageParts(images);
    Json reply =
        co_await ApiClient::authMultipartPost(marketItemPath(id), std::move(session.token), std::move(files),
                                              std::move(fields), std::move(idempotencyKey));
    co_return marketMapReply(std::move(reply));
}

// Sends no body and returns nothing; the reply is not looked at, so finishing without an exception
// is the only sign of success.
QCoro::Task<> MarketplaceService::deleteMarketItem(RequestSession session, qint64 id,
                                                   QString idempotencyKey) {
    co_await ApiClient::authDelete(marketItemPath(id), std::move(session.token), std::nullopt,
                                   std::move(idempotencyKey));
}
