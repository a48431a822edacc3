#pragma once

#include "data/marketplace/market_item.h"
#include "ui/async/page_scope.h"
#include "ui/binding/watch.h"
#include "ui/lists/record_list_model.h"

#include <QString>
#include <QWidget>

#include <optional>

class ListBody;
class MarketplaceProvider;
class PageAppBar;
class QLabel;
class RecordListView;

// What a card of the top-tailors list shows (texts in source form where the card translates them).
struct VipTailorView {
    QString letter;   // the name's first character in capitals; "?" without a name
    QString name;     // "business_name"; "Tailor" without one
    bool vip = false; // "customers_count" reads as a whole number above 0
    qint64 customers = 0;
    QString rating; // "average_rating" as sent; "0.0" without one
    // The first branch with both coordinates: its name ("Laan" without one) and its coordinates at 4
    // decimals (empty when it does not read as a number).
    bool hasBranch = false;
    bool branchNamed = false; // false: `branchName` is the source text "Laan"
    QString branchName;
    QString latitude;
    QString longitude;

    // "name: latitude, longitude", with the branch's name as shown.
    QString branchLine(const QString &shownName) const;

    static VipTailorView from(const TopTailor &tailor);
    // What the card's height depends on, read from the tailor without the rest worked out: whether
    // it is a VIP (the badge) and whether a branch line shows.
    static bool isVip(const TopTailor &tailor);
    static bool showsBranch(const TopTailor &tailor);
};

// All the top tailors the marketplace holder has read, for the gender last chosen on the home: the
// total, one card per tailor (a gold avatar and a "VIP" badge for a tailor with customers, the
// customers, the rating and the branch line), and a spinner under them while the next page loads.
// The page reads no first page of its own: while the holder holds no tailor it says "Weli xarqaanley
// lama diiwaangelin.". Scrolling within 50 pixels of the end asks the holder for the next page unless
// one loads or none is left, and so do the cards while they do not fill the view (a tall window),
// unless the last page failed: the failure shows with its retry (the next page again, or the first
// while no tailor is held). A card opens the tailor's profile.
class VipTailorsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int nextPageDistance = 50;

    explicit VipTailorsScreen(QWidget *parent = nullptr);

    RecordListView *view() const;
    RecordListModel<TopTailor> *model() const { return model_; }
    QLabel *emptyLabel() const;
    QLabel *totalLabel() const { return total_; }
    QWidget *moreIndicator() const;
    ListBody *list() const { return list_; }

private:
    void redraw();
    void retranslate();
    void open(int row);
    RecordCard present(const TopTailor &tailor) const;

    Watched<MarketplaceProvider> market_;
    PageScope scope_;
    PageAppBar *appBar_ = nullptr;
    QWidget *summary_ = nullptr;
    QLabel *summaryIcon_ = nullptr;
    QLabel *totalCaption_ = nullptr;
    QLabel *total_ = nullptr;
    RecordListModel<TopTailor> *model_ = nullptr;
    ListBody *list_ = nullptr;
    QIcon people_;
    QIcon place_;
};
