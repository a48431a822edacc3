#pragma once

#include "data/marketplace/market_item.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class DetailPageFrame;
class MarketplaceProvider;
class QLabel;
class QPushButton;

// The picture box of the item page: the picture from the shared image loader, scaled down to fit and
// aligned to the top centre; an image sign without a picture and a broken-image sign when it fails.
class ItemPictureBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int boxHeight = 350;
    static constexpr int decodeWidth = 1200;
    enum class State { none, loading, loaded, failed };

    explicit ItemPictureBox(std::optional<QUrl> url, QWidget *parent = nullptr);
    const std::optional<QUrl> &url() const { return url_; }
    State state() const { return state_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> load(QUrl url);

    std::optional<QUrl> url_;
    State state_ = State::none;
    QImage image_;
    PageScope scope_;
};

// One market item on a page of its own: picture, title, price or design mark, seller, description and
// one action at the bottom: a priced item goes into the cart (one more piece on every press), a design
// opens the choose-tailor sheet to ask a tailor's branch for the price of sewing it. Drawn from the
// item as it was handed over; the page sends no request.
class ProductDetailScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProductDetailScreen(MarketItem item, QWidget *parent = nullptr);

    const MarketItem &item() const { return item_; }
    bool isDesign() const { return design_; }
    ItemPictureBox *picture() const { return picture_; }
    QLabel *titleLabel() const { return title_; }
    // The design pill, or the price.
    QLabel *markLabel() const { return mark_; }
    QLabel *sellerLabel() const { return seller_; }
    QLabel *descriptionLabel() const { return description_; }
    QPushButton *actionButton() const { return action_; }

private:
    void retranslate();
    void act();

    MarketItem item_;
    bool design_ = false;
    Watched<MarketplaceProvider> market_;
    PageScope scope_;
    DetailPageFrame *frame_ = nullptr;
    ItemPictureBox *picture_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *mark_ = nullptr;
    QLabel *sellerIcon_ = nullptr;
    QLabel *seller_ = nullptr;
    QLabel *heading_ = nullptr;
    QLabel *description_ = nullptr;
    QPushButton *action_ = nullptr;
};
