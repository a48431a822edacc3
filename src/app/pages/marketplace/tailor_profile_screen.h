#pragma once

#include "data/marketplace/market_item.h"
#include "ui/dialogs/sheet_frame.h"
#include "ui/async/page_scope.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppLoading;
class AppMultilineField;
class FloatingActionButton;
class MarketItemGrid;
class MarketItemModel;
class PageAppBar;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class StarRating;
class TailorProfile;

// The sheet that rates a tailor: the title, five stars to choose from (1 to 5, starting at 5), the
// comment of three lines and "Gudbi Qiimeynta", which closes the sheet and hands the rating and the
// comment, as typed, to `send`. Closing the sheet any other way sends nothing.
class TailorRatingSheet : public SheetFrame {
    Q_OBJECT
public:
    TailorRatingSheet(std::function<void(int rating, QString comment)> send, QWidget *parent = nullptr);

    StarRating *stars() const { return stars_; }
    AppMultilineField *comment() const { return comment_; }
    QPushButton *sendButton() const { return send_; }

private:
    std::function<void(int, QString)> sendTo_;
    StarRating *stars_ = nullptr;
    AppMultilineField *comment_ = nullptr;
    QPushButton *send_ = nullptr;
};

// The colour of the profile's header band: dark blue in both themes (its texts are white).
QColor tailorHeaderBand(const QWidget *widget);

// The public page of one tailor business, from the top-tailors record it was opened with: the header
// (the name's letter, the name, the average rating with the review count and the customers), three
// tabs - the first page of reviews, the business's items page by page in a grid of the market's cards
// with a last row that offers the next page (or says why it failed, with a retry), and the branches
// with a map button for those whose coordinates are both given - and the floating "Qiimee" that opens
// the rating sheet. The data is the page's own TailorProfile holder; the loads start when the page is
// first shown, both at once.
class TailorProfileScreen : public QWidget {
    Q_OBJECT
public:
    enum Tab { reviewsTab, itemsTab, branchesTab };

    explicit TailorProfileScreen(TopTailor tailor, QWidget *parent = nullptr);
    ~TailorProfileScreen() override;

    // The average rating as the header shows it: a real number in its shortest form (4.5, 4.0, 0.0).
    static QString shownRating(double rating);
    // The header's letter: the trimmed name's first character in capitals; "?" without one.
    static QString avatarLetter(const QString &name);
    // A branch's map link, none without both coordinates.
    static std::optional<QString> mapLink(const TailorBranch &branch);

    TailorProfile *profile() const { return profile_; }
    QTabBar *tabs() const { return tabs_; }
    void selectTab(Tab tab);
    QLabel *headerLetter() const { return letter_; }
    QLabel *ratingLabel() const { return rating_; }
    QStackedWidget *reviewsBody() const { return reviews_; }
    QLabel *reviewsMessage() const { return reviewsMessage_; }
    QPushButton *reviewsRetry() const { return reviewsRetry_; }
    QList<QWidget *> reviewRows() const;
    MarketItemGrid *itemGrid() const { return grid_; }
    MarketItemModel *itemModel() const { return model_; }
    QLabel *itemsMessage() const { return itemsMessage_; }
    QPushButton *itemsRetry() const { return itemsRetry_; }
    // The row after the items: shown while a further page exists or a load failed.
    QWidget *lastCell() const { return lastCell_; }
    QLabel *lastCellMessage() const { return lastMessage_; }
    QPushButton *lastCellButton() const { return lastButton_; }
    QList<QToolButton *> mapButtons() const;
    FloatingActionButton *rateButton() const { return rate_; }

    // Opens the rating sheet.
    void openRatingSheet();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildReviewsTab();
    QWidget *buildItemsTab();
    QWidget *buildBranchesTab();
    void retranslate();
    void redraw();
    void redrawReviews();
    void redrawItems();
    void start();
    void openItem(int index);
    void openMap(const QString &link);
    QCoro::Task<> submit(int rating, QString comment);

    TopTailor tailor_;
    TailorProfile *profile_;
    PageScope scope_;
    PageAppBar *appBar_ = nullptr;
    QWidget *header_ = nullptr;
    QLabel *letter_ = nullptr;
    QLabel *name_ = nullptr;
    QLabel *rating_ = nullptr;
    QLabel *customers_ = nullptr;
    QLabel *starIcon_ = nullptr;
    QLabel *peopleIcon_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QStackedWidget *pages_ = nullptr;

    QStackedWidget *reviews_ = nullptr;
    AppLoading *reviewsSpinner_ = nullptr;
    QWidget *reviewsState_ = nullptr;
    QLabel *reviewsMessage_ = nullptr;
    QPushButton *reviewsRetry_ = nullptr;
    QWidget *reviewsList_ = nullptr;
    QVBoxLayout *reviewsLayout_ = nullptr;
    QString reviewsKey_;

    QStackedWidget *items_ = nullptr;
    AppLoading *itemsSpinner_ = nullptr;
    QWidget *itemsState_ = nullptr;
    QLabel *itemsMessage_ = nullptr;
    QPushButton *itemsRetry_ = nullptr;
    QScrollArea *itemsScroll_ = nullptr;
    MarketItemModel *model_ = nullptr;
    MarketItemGrid *grid_ = nullptr;
    QWidget *lastCell_ = nullptr;
    AppLoading *lastSpinner_ = nullptr;
    QLabel *lastMessage_ = nullptr;
    QPushButton *lastButton_ = nullptr;

    QWidget *branches_ = nullptr;
    QList<QPair<QLabel *, QString>> texts_; // labels and their source texts
    FloatingActionButton *rate_ = nullptr;
    bool started_ = false;
};
