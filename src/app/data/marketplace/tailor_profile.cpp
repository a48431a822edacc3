#include "data/marketplace/tailor_profile.h"

#include "core/api_errors.h"
#include "core/json_value.h"

#include <QPointer>

#include <exception>
#include <stdexcept>
#include <utility>

const QString TailorProfile::loadFailedText =
    QStringLiteral("Xogta lama soo rari karin. Fadlan dib u tijaabi.");
const QString TailorProfile::serverOutdatedText =
    QStringLiteral("Server-ka waa in la cusboonaysiiyaa si alaabta xarqaankan loo muujiyo.");

namespace {

// The seller of a row: its "business_id", else its "business"."id", as a whole number.
std::optional<qint64> sellerOf(const MarketItem &item) {
    const std::optional<QString> &text = item.sellerBusinessId ? item.sellerBusinessId : item.businessId;
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 id = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QString itemsFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException &refused) {
        if (refused.statusCode == 404)
            return TailorProfile::serverOutdatedText;
    } catch (...) {
    }
    return TailorProfile::loadFailedText;
}

} // namespace

TailorProfile::TailorProfile(TopTailor tailor, QObject *parent)
    : AccountScopedHolder(parent), tailor_(std::move(tailor)), businessId_(tailor_.businessId()),
      items_([this](int page, std::shared_ptr<ApiCancellation>) { return readItems(page); },
             [](const MarketItem &row) { return row.id.integer().value_or(0); }) {
    averageRating_ = tailor_.averageRating.value_or(0);
    items_.setKeyOf([](const MarketItem &row) { return row.id.identity(); });
    items_.describeFailuresWith(itemsFailure);
    connect(&items_, &PagedListBase::changed, this, &TailorProfile::notifyListeners);
}

TailorProfile::~TailorProfile() { items_.dispose(); }

QCoro::Task<Page<MarketItem>> TailorProfile::readItems(int page) {
    const QString token = requestToken();
    if (token.isEmpty())
        throw std::runtime_error("no session");
    QCoro::Task<Page<MarketItem>> reading = service_.getTailorItems(token, businessId_, page);
    Page<MarketItem> read = co_await std::move(reading);
    QList<MarketItem> kept;
    for (MarketItem &row : read.items)
        if (row.map && (*row.map).is_object() && sellerOf(row) == businessId_)
            kept.append(std::move(row));
    read.items = std::move(kept);
    co_return read;
}

QCoro::Task<> TailorProfile::loadItems() { return items_.reload(); }

QCoro::Task<> TailorProfile::loadMoreItems() { return items_.loadMore(); }

QCoro::Task<> TailorProfile::loadReviews() {
    const QString token = requestToken();
    if (token.isEmpty()) {
        reviewsLoading_ = false;
        notifyListeners();
        co_return;
    }
    const quint64 read = ++reviewsRead_;
    const quint64 epoch = accountEpoch();
    reviewsLoading_ = true;
    reviewsError_.reset();
    notifyListeners();
    const QPointer<TailorProfile> self(this);
    try {
        QCoro::Task<TailorReviews> reading = service_.getTailorReviews(token, businessId_);
        TailorReviews answer = co_await std::move(reading);
        if (!self || read != reviewsRead_ || epoch != accountEpoch())
            co_return;
        reviews_ = std::move(answer.reviews.items);
        // A figure that is no number leaves the one shown; a missing one reads as 0.
        if (answer.averageRating)
            averageRating_ = *answer.averageRating;
        else if (answer.averageRatingText == u"0")
            averageRating_ = 0;
        totalReviews_ = answer.totalReviews;
    } catch (...) {
        if (!self || read != reviewsRead_ || epoch != accountEpoch())
            co_return;
        reviewsError_ = loadFailedText;
    }
    reviewsLoading_ = false;
    notifyListeners();
}

QCoro::Task<bool> TailorProfile::submitReview(int rating, QString comment) {
    const QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    MarketplaceService service = service_;
    const qint64 business = businessId_;
    const QString action = QStringLiteral("review|%1|%2|%3").arg(business).arg(rating).arg(comment);
    QCoro::Task<Json> sending = sendAction<Json>(keys_, action, [=](QString key) mutable {
        return service.submitReview(token, business, rating, comment, std::move(key));
    });
    co_await std::move(sending);
    co_return true;
}

bool TailorProfile::clearAccountData() {
    ++reviewsRead_;
    keys_->clear();
    const bool itemsHeld = items_.clear();
    const bool held = itemsHeld || !reviews_.isEmpty();
    reviews_.clear();
    reviewsError_.reset();
    totalReviews_ = 0;
    reviewsLoading_ = false;
    return held;
}
