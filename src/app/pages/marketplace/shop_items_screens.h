#pragma once

#include "data/marketplace/market_item.h"
#include "data/marketplace/shop_items.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"
#include "ui/media/photo_pick.h"

#include <QFrame>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthProvider;
class BusinessBadge;
class FormController;
class FormPage;
class ListPageShell;
class MarketplaceProvider;
class NetworkImage;
class QHBoxLayout;
class QLabel;
class QToolButton;
template <typename T>
class QFutureWatcher;

// A card of the workshop's storefront: the item's first picture (60 by 60, rounded; an image sign
// without one or when it cannot be had), the title in bold, "$" and the price, the approval chip
// ("Waa la ansixiyay" on green for "active", "Waa la sugayaa" on orange for any other status or none)
// and the menu of "Wax ka bedel" and "Tirtir".
class ShopItemCard : public QFrame {
    Q_OBJECT
public:
    // The picture's address: the storage base and the first image, whatever that image holds.
    static std::optional<QString> pictureUrl(const MarketItem &item);
    static bool isApproved(const MarketItem &item) { return item.status == QStringLiteral("active"); }

    explicit ShopItemCard(MarketItem item, QWidget *parent = nullptr);

    const MarketItem &item() const { return item_; }
    NetworkImage *picture() const { return picture_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *priceLabel() const { return price_; }
    BusinessBadge *chip() const { return chip_; }
    QToolButton *menuButton() const { return menu_; }

signals:
    void editRequested();
    void deleteRequested();

private:
    void retranslate();

    MarketItem item_;
    NetworkImage *picture_;
    QLabel *title_;
    QLabel *price_;
    BusinessBadge *chip_;
    QToolButton *menu_;
};

// The workshop's own items on the market ("Dharkeyga"), for the owner: one card per item in the
// service's order, "Weli wax dhar ah masoo gelinin." without any, a spinner while the list loads
// (and for as long as no session can read it). The floating "Kudar Dhar Cusub" opens the publish
// form; a card's "Wax ka bedel" opens it with the item; the list is read again whenever the form
// closes, saved or not. "Tirtir" asks "Tirtir Alaabta" first, deletes, then reads the list again
// without waiting and says "Alaabta waa la tirtiray". Failures are ordinary toasts: a failed read
// keeps the list shown. The page keeps its own holder, which follows the session of its frame.
class TailorItemsListScreen : public QWidget {
    Q_OBJECT
public:
    explicit TailorItemsListScreen(QWidget *parent = nullptr);
    ~TailorItemsListScreen() override;

    const ShopMarketItems &holder() const { return items_; }
    ListPageShell *shell() const { return shell_; }
    QList<ShopItemCard *> cards() const;

    QCoro::Task<> fetchMyItems();
    QCoro::Task<> deleteItem(qint64 id);
    // Opens the publish form (with the item to change it) and reads the list again once it closes.
    QCoro::Task<> openForm(std::optional<MarketItem> item);

private:
    void followSession();
    void redraw();

    ShopMarketItems items_;
    Watched<AuthProvider> auth_;
    PageScope scope_;
    ListPageShell *shell_;
};

// A picture picked in the publish form: a placeholder (a picture sign on the theme's high surface)
// until its photo has been prepared off the interface thread, then the preview made from that one
// decode, covering the tile with rounded corners; the red remove mark in its upper right corner from
// the start. The tile owns the copy made for sending and removes it when it goes (once the copy is
// written, when it goes before).
class PickedPhotoTile : public QWidget {
    Q_OBJECT
public:
    PickedPhotoTile(QFuture<PreparedPhoto> preparing, int side, QWidget *parent = nullptr);
    ~PickedPhotoTile() override;

    bool isReady() const { return ready_; }
    // The copy to send, once ready; none when the file could not be prepared.
    const std::optional<QString> &copy() const { return copy_; }
    const QImage &preview() const { return preview_; }
    QFuture<PreparedPhoto> preparing() const { return preparing_; }
    QToolButton *removeMark() const { return remove_; }

signals:
    // The photo has been prepared: `readable` false when it could not be.
    void prepared(bool readable);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFuture<PreparedPhoto> preparing_;
    QFutureWatcher<PreparedPhoto> *watcher_;
    bool ready_ = false;
    std::optional<QString> copy_;
    QImage preview_;
    QToolButton *remove_;
};

// The form that publishes a new market item or changes one of the workshop's: the new pictures (a
// row that scrolls sideways: the "Ku dar sawir" tile, then each picture picked with its red remove
// mark), the title, the category, the price, the WhatsApp number and the description, and the send
// button. Editing fills the texts and the category from the item once; its present pictures are
// neither shown nor changed. Opening reads the market's categories again; the choice follows the
// holder's list and keeps a category id it does not hold. A send checks the fields (empty as typed),
// then the category, then at least one picture for a new item; it sends the five texts trimmed, and
// the pictures as images[0], images[1], ..., then says the answer's "message" (else "Waa la
// diray"), or "Alaabta si guul leh ayaa loo beddelay!" for a change, and closes. A failure is an
// ordinary toast and keeps everything as it was.
class TailorAddItemScreen : public QWidget {
    Q_OBJECT
public:
    static const QString titleField;       // "title"
    static const QString categoryField;    // "category_id"
    static const QString priceField;       // "price"
    static const QString whatsappField;    // "whatsapp_number"
    static const QString descriptionField; // "description"
    static constexpr int pictureQuality = 80;
    static constexpr int tileSide = 100;

    explicit TailorAddItemScreen(std::optional<MarketItem> item = std::nullopt, QWidget *parent = nullptr);
    ~TailorAddItemScreen() override;

    bool isEditing() const { return item_.has_value(); }
    FormController *form() const { return form_; }
    FormPage *page() const { return page_; }
    // The copies of the pictures picked and prepared so far, in order.
    QStringList newImages() const;
    // The tiles of the pictures picked, in order (those still being prepared included).
    const QList<PickedPhotoTile *> &photoTiles() const { return photos_; }
    QToolButton *addTile() const { return addTile_; }
    QList<QToolButton *> removeMarks() const;
    QLabel *imagesHeading() const { return heading_; }

    QCoro::Task<> pickImages();
    void removeImage(int index);
    void submit();

private:
    void retranslate();
    void rebuildCategories();
    void removeTile(PickedPhotoTile *tile);

    std::optional<MarketItem> item_;
    ShopMarketItems sender_;
    Watched<MarketplaceProvider> market_;
    Watched<AuthProvider> auth_;
    PageScope scope_;
    FormPage *page_;
    FormController *form_;
    QLabel *heading_;
    QWidget *tiles_;
    QHBoxLayout *tilesLayout_;
    QToolButton *addTile_;
    QList<PickedPhotoTile *> photos_;
    QString answerMessage_;
};
