#pragma once

#include "core/api_client.h"
#include "core/json_fwd.h"
#include "core/service_reads.h"
#include "data/marketplace/market_item.h"
#include "data/request_session.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <stdexcept>

// A call refused before any request, for an argument out of range; names the argument and its value.
class MarketArgumentError : public std::invalid_argument {
public:
    MarketArgumentError(QString name, qint64 value);
    QString name;
    qint64 value;
};

// The reviews of a tailor business: a page of reviews and the business's figures.
struct TailorReviews {
    Page<TailorReview> reviews;
    std::optional<double> averageRating;
    QString averageRatingText; // as sent ("0" when missing)
    qint64 totalReviews = 0;

    static TailorReviews fromJson(const Json &map);
};

// The client of every marketplace call: one request through ApiClient per operation, nothing kept
// between calls. Paged answers are read leniently: rows without "data" are none, "next_page_url" and
// "total" stay in the page's reply. A reply of the wrong shape (a list where a map belongs, or the
// reverse) fails with ReplyShapeError.
class MarketplaceService {
public:
    // GET "/market/top-tailors": "page", then "gender" unless the gender is empty or "all".
    QCoro::Task<Page<TopTailor>> getTopTailors(RequestSession session, QString gender, int page);
    // GET "/market/items": "page", then "category_id" when given.
    QCoro::Task<Page<MarketItem>> getItems(RequestSession session, int page,
                                           std::optional<qint64> categoryId = {});
    // GET "/market/categories"; the reply must be a list.
    QCoro::Task<QList<MarketCategory>> getCategories(RequestSession session);
    // GET "/market/my-items": the shop's own items; the reply must be a list.
    QCoro::Task<QList<MarketItem>> getMyItems(RequestSession session);
    // GET "/market/tailors/{businessId}/items" with "page". MarketArgumentError, before any request,
    // when businessId is 0 or less.
    QCoro::Task<Page<MarketItem>> getTailorItems(RequestSession session, qint64 businessId, int page);
    // GET "/businesses/{businessId}/reviews".
    QCoro::Task<TailorReviews> getTailorReviews(RequestSession session, qint64 businessId);
    // The writes send `idempotencyKey` (their user action's key; empty: a fresh one).
    // POST "/businesses/{businessId}/reviews" {"rating": number, "comment": text}.
    QCoro::Task<Json> submitReview(RequestSession session, qint64 businessId, int rating, QString comment,
                                   QString idempotencyKey = {});
    // Multipart POST "/market/items": the fields, and the images as "images[0]", "images[1]", ... in
    // list order, each named by its file's own name.
    QCoro::Task<Json> uploadMarketItem(RequestSession session, FormFields fields, QStringList images,
                                       QString idempotencyKey = {});
    // Multipart POST (not PUT) "/market/items/{id}" with the same parts.
    QCoro::Task<Json> updateMarketItem(RequestSession session, qint64 id, FormFields fields,
                                       QStringList images, QString idempotencyKey = {});
    // DELETE "/market/items/{id}"; a 204 answer is success.
    QCoro::Task<> deleteMarketItem(RequestSession session, qint64 id, QString idempotencyKey = {});

    // A paged answer of the marketplace: a map whose "data" rows (none when absent) are read as T.
    template <typename T>
    static Page<T> pageOf(const Json &reply, int askedPage); // defined with the calls that read one

private:
    QCoro::Task<Page<MarketItem>> items(RequestSession session, std::optional<qint64> categoryId, int page);
};
