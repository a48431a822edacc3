#pragma once

#include "data/marketplace/market_item.h"
#include "data/marketplace/shop_items.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QWidget>

class AppLoading;
class AuthProvider;
class MarketItemGrid;
class MarketItemModel;
class MarketplaceProvider;
class PageAppBar;
class QLabel;
class QPushButton;
class QScrollArea;

// The market's items of one category as a grid of two columns, page by page: the skeleton while the
// first page loads; its failure in the grid's place with "Dib u tijaabi"; "Ma jiraan dhar ku jira
// qaybtan waqtigan." for a category without items; else the cards (picture, title, the seller as it
// stands or "Xarqaanle", "$" and the price with the cart button on every card, designs included)
// and under them the last cell while a further page exists or a load failed: a progress sign while
// the next page loads, else the failure and "Dib u tijaabi" or "Soo rar kuwo kale". A card opens the
// item's page; its cart button adds one to the cart and says so. The title is the category's name,
// "Dharka" without one. The page keeps its own list (MarketCategoryItems), which follows the session
// of its frame; the cart and the favourites repaint the cards.
class CategoryItemsScreen : public QWidget {
    Q_OBJECT
public:
    // Cells are 13 wide to 20 high.
    static int cellHeight(int gridWidth);

    explicit CategoryItemsScreen(MarketCategory category, QWidget *parent = nullptr);
    ~CategoryItemsScreen() override;

    const MarketCategoryItems &holder() const { return items_; }
    MarketItemGrid *grid() const { return grid_; }
    MarketItemModel *model() const { return model_; }
    PageAppBar *appBar() const { return appBar_; }
    QScrollArea *scrollArea() const { return scroll_; }
    QWidget *shimmer() const { return shimmer_; }
    QLabel *errorLabel() const { return error_; }
    QPushButton *retryButton() const { return retry_; }
    QLabel *emptyLabel() const { return empty_; }
    QWidget *lastCell() const { return lastCell_; }
    AppLoading *moreIndicator() const { return more_; }
    QLabel *lastCellError() const { return moreError_; }
    QPushButton *moreButton() const { return moreButton_; }

    void fetchCategoryItems(bool more = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void retranslate();
    void followSession();
    void addToCart(int index);
    void openItem(int index);

    MarketCategory category_;
    MarketCategoryItems items_;
    Watched<MarketplaceProvider> market_;
    Watched<AuthProvider> auth_;
    PageScope scope_;
    bool started_ = false;

    PageAppBar *appBar_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *shimmer_ = nullptr;
    QWidget *errorBox_ = nullptr;
    QLabel *error_ = nullptr;
    QPushButton *retry_ = nullptr;
    QLabel *empty_ = nullptr;
    MarketItemModel *model_ = nullptr;
    MarketItemGrid *grid_ = nullptr;
    QWidget *lastCell_ = nullptr;
    AppLoading *more_ = nullptr;
    QLabel *moreError_ = nullptr;
    QPushButton *moreButton_ = nullptr;
};
