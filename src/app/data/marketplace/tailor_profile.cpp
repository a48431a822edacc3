/*
 * Holds one tailor's public profile: its market items through a pager, its reviews with their
 * figures, and the sending of a review. Items and reviews load independently, each with its own
 * loading and error state. Item pages pass through readItems, which keeps only this business's
 * rows before the pager merges them. Reviews reads are numbered by reviewsRead_, so that only the
 * latest may change the fields. Sending a review changes none of the shown data.
 */
#include "data/marketplace/tailor_profile.h"

#include "core/api_errors.h"
#include "core/json_value.h"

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
    // The first id present decides alone: if it is there but is no whole number, the row has no
    // seller, and the second id is not tried.
    const std::optional<QString> &text = item.sellerBusinessId ? item.sellerBusinessId : item.businessId;
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 id = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Turns whatever readItems threw into the text shown. Only a 404 gets the text about the server;
// an exception without that status, such as the one for a missing session, gets the general one.
QString itemsFailure(std::exception_ptr failure) {
    return holder_call::statusOf(std::move(failure)) == 404 ? TailorProfile::serverOutdatedText
                                                            : TailorProfile::loadFailedText;
}

} // namespace

// businessId_ is read from the member tailor_, because the parameter has been moved from by then;
// tailor_ must stay declared before businessId_.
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
    RequestSession session = listSession();
    if (session.isEmpty())
        throw std::runtime_error("no session");
    // A business id of 0 or less makes this throw before any request, and the pager then shows the
    // general failure text.
    QCoro::Task<Page<MarketItem>> reading = service_.getTailorItems(std::move(session), businessId_, page);
    Page<MarketItem> read = co_await std::move(reading);
    QList<MarketItem> kept;
    // A row without a seller compares unequal to the business id and is dropped as well. With 20
    // rows of which 3 are another seller's, 17 stay.
    for (MarketItem &row : read.items)
        if (row.map && (*row.map).is_object() && sellerOf(row) == businessId_)
            kept.append(std::move(row));
    // Only the rows are replaced. The rest of the page is left as read, so the filter does not
    // affect how the last page is found.
    read.items = std::move(kept);
    co_return read;
}

QCoro::Task<> TailorProfile::loadItems() { return items_.reload(); }

QCoro::Task<> TailorProfile::loadMoreItems() { return items_.loadMore(); }

QCoro::Task<> TailorProfile::loadReviews() {
    bool asked = false;
    QCoro::Task<Called<TailorReviews>> readTask = call(
        [this, &asked](RequestSession session) {
            // Set only when call() has a session to pass in. This tells signed out, where loading
            // must end here, from an answer dropped after it was asked for.
            asked = true;
            reviewsLoading_ = true;
            reviewsError_.reset();
            notifyListeners();
            return service_.getTailorReviews(std::move(session), businessId_);
        },
        {.generation = &reviewsRead_});
    Called<TailorReviews> read = co_await std::move(readTask);
    if (!asked) { // signed out: nothing to read
        reviewsLoading_ = false;
        notifyListeners();
        co_return;
    }
    // An overtaken read leaves the loading flag alone: the newer read or clearAccountData has
    // already set it.
    if (read.dropped())
        co_return;
    if (read.value) {
        reviews_ = std::move(read.value->reviews.items);
        // A figure that is no number leaves the one shown; a missing one reads as 0.
        if (read.value->averageRating)
            averageRating_ = *read.value->averageRating;
        else if (read.value->averageRatingText == u"0")
            averageRating_ = 0;
        totalReviews_ = read.value->totalReviews;
    } else {
        // The reviews and figures of the last good read stay beside the error.
        reviewsError_ = loadFailedText;
    }
    reviewsLoading_ = false;
    notifyListeners();
}

QCoro::Task<WriteOutcome> TailorProfile::submitReview(int rating, QString comment) {
    const std::shared_ptr<ActionKeys> keys = keys_;
    MarketplaceService service = service_;
    const qint64 business = businessId_;
    // The same rating and comment give the same text, for example "review|7|5|Good", and so the
    // same key on a repeat. The comment is filled in last, so a "%1" or a "|" typed by the user
    // cannot disturb the parts before it.
    const QString action = QStringLiteral("review|%1|%2|%3").arg(business).arg(rating).arg(comment);
    QCoro::Task<Called<Json>> sentTask = call([=](RequestSession session) {
        return sendAction<Json>(keys, action, [=](QString key) mutable {
            return service.submitReview(session, business, rating, comment, std::move(key));
        });
    });
    const Called<Json> sent = co_await std::move(sentTask);
    co_return sent.outcome;
}

bool TailorProfile::clearAccountData() {
    // Makes a reviews read still under way count as overtaken. It will then not reset
    // reviewsLoading_, which is why that is done below.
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
