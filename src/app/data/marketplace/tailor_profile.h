#pragma once

#include "core/action_keys.h"
#include "core/paged_list.h"
#include "data/account/account_scoped.h"
#include "data/marketplace/market_item.h"
#include "data/marketplace/marketplace_service.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// One tailor business as its public profile shows it: the record of the top-tailors list it was
// opened from, the first page of its reviews with the business's average and count, its market items
// page by page on a service and a pager of its own, and the rating the signed-in user sends. Reads
// the session itself; empties with a change of account.
//
// The business id is the record's "id" as a whole number (a text of digits counts), 0 when it has
// none. The items keep only rows of this business (its "business_id", else its "business"."id", as a
// whole number), each "id" as sent once across pages; the last page is the reply's "last_page", else
// one more while it holds a "next_page_url". A failed items read says "serverOutdatedText" for a 404
// of the service and "loadFailedText" for anything else: no session, no usable business id, the
// network, any other answer.
class TailorProfile : public AccountScopedHolder {
    Q_OBJECT
public:
    static const QString loadFailedText;     // "Xogta lama soo rari karin. Fadlan dib u tijaabi."
    static const QString serverOutdatedText; // the items' 404

    explicit TailorProfile(TopTailor tailor, QObject *parent = nullptr);
    ~TailorProfile() override;

    const TopTailor &tailor() const { return tailor_; }
    qint64 businessId() const { return businessId_; }

    // The first page of reviews, in the service's order.
    const QList<TailorReview> &reviews() const { return reviews_; }
    // From the record at first, then from each reviews answer whose "average_rating" is a number.
    double averageRating() const { return averageRating_; }
    qint64 totalReviews() const { return totalReviews_; }
    bool isLoadingReviews() const { return reviewsLoading_; }
    const std::optional<QString> &reviewsError() const { return reviewsError_; }
    // Reads the reviews again. Signed out: nothing is asked and the reviews stay empty.
    QCoro::Task<> loadReviews();

    const PagedList<MarketItem> &itemList() const { return items_; }
    const QList<MarketItem> &items() const { return items_.items(); }
    // Page 1 afresh; the rows shown stay until it arrives.
    QCoro::Task<> loadItems();
    // The next page: nothing while items load or after the last page.
    QCoro::Task<> loadMoreItems();

    // Sends the user's rating (1 to 5) and comment (as typed) for the business; dropped, with nothing
    // sent, when signed out. The reviews stay as they were. The same review sent again after an
    // unknown outcome carries the same key, so that the service takes it once.
    QCoro::Task<WriteOutcome> submitReview(int rating, QString comment);

protected:
    bool clearAccountData() override;

private:
    QCoro::Task<Page<MarketItem>> readItems(int page);

    TopTailor tailor_;
    qint64 businessId_ = 0;
    MarketplaceService service_;
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
    PagedList<MarketItem> items_;
    QList<TailorReview> reviews_;
    double averageRating_ = 0;
    qint64 totalReviews_ = 0;
    bool reviewsLoading_ = true;
    std::optional<QString> reviewsError_;
    quint64 reviewsRead_ = 0;
};
