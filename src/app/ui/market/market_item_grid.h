#pragma once

#include "data/marketplace/market_item.h"
#include "ui/lists/record_list_model.h"

#include <QCache>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class MarketFavoriteHearts;
class QPainter;
struct ColorScheme;

// The marketplace's own hues beside the theme's roles: the light blue of prices and cart buttons,
// the dark blue of designs, the red of the cart's badge; each with a shade for the dark theme.
enum class MarketHue { lightBlue, darkBlue, red };
QColor marketHue(MarketHue hue, const QWidget *widget);

// The marketplace's icons (outline shapes the controls tint).
enum class MarketIcon {
    shoppingBag,
    arrowForward,
    image,
    brokenImage,
    heart,
    accountSettings,
    hanger,
    storefront,
    star,
    verified,
    notificationsActive,
    category,
};
QIcon marketIcon(MarketIcon icon);

// Columns of the market's item grid for the width of its scroll area: 4 from 1000 logical pixels, 3
// from 650, else 2.
int marketGridColumns(int width);
// A row of the item grid at a text scale factor: 300 + (scale - 1) x 90 pixels.
int marketGridRowHeight(double textScale);

// What an item's card shows, worked out from the item (texts in source form: the card shows them
// through appText). A design (a template, or a price that reads as 0) shows "Nashqad" and an arrow
// to its page in place of a price and a cart button.
struct MarketCardView {
    QString title;            // "Magac La'aan" when the item has none
    QString sellerLine;       // "Template" for a design, else the seller's name, else "Xarqaanle"
    bool sellerNamed = false; // `sellerLine` is the seller's own name: shown as sent
    bool design = false;
    QString priceText; // "$" and the price as received; empty for a design
    std::optional<QString> pictureUrl;

    // `designLook` false: a design shows as any item, with its seller, its price and the cart button.
    static MarketCardView from(const MarketItem &item, bool designLook = true);
    // The seller line in the interface language of `context`; `asIs`: every text as it stands.
    QString shownSeller(const QObject *context, bool asIs = false) const;
};

// The model of an item grid: the holder's items in order, told apart by their id as sent.
class MarketItemModel : public RecordListModel<MarketItem> {
public:
    explicit MarketItemModel(QObject *parent = nullptr);
};

// The market's item grid, shared by every page that shows items as cards (the home, a category, a
// tailor's profile). The cards are painted, not widgets: the grid is as tall as all its rows and sits
// in its page's scroll area, which scrolls it; a paint draws only the cards in the part shown, so
// thousands of items cost what the visible cards cost. The columns follow the width of that scroll
// area (setReferenceWidth), the rows the text scale.
//
// A card: a rounded surface with a soft shadow; its upper five ninths the item's first picture
// (loaded through the shared image loader, decoded small, covering the area from its top centre; a
// muted image sign without a picture, a broken-image sign when it fails), with the item's favourite
// heart in its top-right corner (MarketFavoriteHearts: its own hit area, a darker circle under the
// pointer, its tooltip, dimmed and not pressable while signed out or for an item without an "id");
// under it the title in bold on at most two lines, the seller line and, at the bottom, the price with
// the round cart button, or for a design "Nashqad" with the round arrow button. A click on the cart
// button asks to add the item, on an enabled heart toggles the favourite, anywhere else asks to open
// the item.
class MarketItemGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 12;
    static constexpr int margin = 16;
    static constexpr int radius = 16;
    static constexpr int buttonSize = 36;
    static constexpr int cornerSize = 34;
    // Pictures are decoded at the size of their area (NetworkImageLoader::sideFor), at most this side.
    static constexpr int pictureSide = 512;

    struct Params {
        // Columns for the reference width; rows for the text scale (its height in pixels).
        std::function<int(int width)> columns = marketGridColumns;
        std::function<int()> rowHeight{}; // none: marketGridRowHeight at the program's text scale
        bool showSeller = true;
        bool showCartButton = true;
        // The favourite heart in each card's corner.
        bool favorites = true;
        // false: designs and free items look like any item (see MarketCardView::from).
        bool designLook = true;
        // true: the seller line is shown as it stands ("Xarqaanle" too, in every language).
        bool sellerAsIs = false;
        // The lines the title may take, the last cut with an ellipsis.
        int titleLines = 2;
    };
    enum class Part { none, card, cartButton, arrow, corner };

    MarketItemGrid(Params params, MarketItemModel *model, QWidget *parent = nullptr);

    MarketItemModel *model() const { return model_; }
    const Params &params() const { return params_; }
    // The width the columns follow (the scroll area's); 0: the grid's own width.
    void setReferenceWidth(int width);
    int columnCount() const;
    int rowHeight() const;
    int contentHeight() const;
    QRect cardRect(int index) const;
    QRect buttonRect(int index) const;
    QRect cornerRect(int index) const;
    std::pair<int, Part> hit(const QPoint &point) const;
    // The cards the last paint drew.
    int paintedCards() const { return paintedCards_; }
    // The hearts of the cards; none without them.
    MarketFavoriteHearts *hearts() const { return hearts_; }

    // A card's ground (its shadow, surface and picture ground, drawn once) in parts: a colour for a
    // part filled, none for a part copied from the picture (in the picture's pixels, at a pixel ratio
    // of 1). Drawn in its parts (drawGround), it gives the pixels it gives drawn whole.
    struct GroundPart {
        QRect area;
        std::optional<QColor> fill;
    };
    static QList<GroundPart> groundParts(const QImage &ground);
    // `ground` at `topLeft`, in `parts` (whole when there are none).
    static void drawGround(QPainter &painter, const QPoint &topLeft, const QPixmap &ground,
                           const QList<GroundPart> &parts);

signals:
    void openRequested(int index);
    void addToCartRequested(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    void resizeToContent();
    // The part of the grid that the cards `first` to `last` (and the rest of their rows) cover.
    QRect cardsArea(int first, int last) const;
    struct Fonts;
    // What every card of one paint shares, looked up once for them all.
    struct CardLook {
        const ColorScheme &colors;
        QColor lightBlue;
        QColor darkBlue;
        const Fonts &fonts;
    };
    void paintCard(QPainter &painter, int index, const QRect &card, const CardLook &look);
    // The card's shadow, surface and picture ground at `size`, drawn once (groundMargin around it).
    const QPixmap &cardGround(const QSize &size);
    // Draws the ground at `topLeft`: its parts of one opaque colour filled, only the rest (the shadow,
    // the rounded corners) blended from the picture, which gives the same pixels at less cost.
    void paintGround(QPainter &painter, const QPoint &topLeft, const QSize &size);
    void paintPicture(QPainter &painter, const QRect &area, int cardHeight, const std::optional<QString> &url,
                      const CardLook &look);
    // What the card of row `index` shows, worked out once per row and kept until the row changes.
    const MarketCardView &cardView(int index);
    void requestPicture(const QString &url, int side);
    // The cards' fonts and their metrics, made once (again when the text scale changes).
    struct Fonts {
        Fonts(QFont titleFont, QFont sellerFont, QFont priceFont)
            : title(std::move(titleFont)), seller(std::move(sellerFont)), price(std::move(priceFont)),
              titleMetrics(title), sellerMetrics(seller), priceMetrics(price) {}
        QFont title;
        QFont seller;
        QFont price;
        QFontMetrics titleMetrics;
        QFontMetrics sellerMetrics;
        QFontMetrics priceMetrics;
    };
    const Fonts &cardFonts();
    // A title on at most two lines of `width`, the last cut with an ellipsis (kept per title and width).
    const QStringList &titleLines(const QString &title, int width);
    // `text` cut with an ellipsis to `width` (kept per kind of text, width and text).
    const QString &elided(QChar kind, const QString &text, const QFontMetrics &metrics, int width);
    // The card's round button and its corner heart, each drawn once per look and kept.
    const QPixmap &buttonPixmap(const QSize &size, bool design, const QColor &tone);
    const QPixmap &heartPixmap(const QSize &size, bool favorite, bool enabled, bool hovered);
    // The muted sign in the picture area of a card without its picture.
    const QPixmap &signPixmap(const QSize &size, MarketIcon icon, const QColor &tone);
    // A stamp's look: its kind and what sets it apart (a tone, its states), its size and pixel ratio.
    struct StampKey {
        quint64 look = 0;
        QSize size;
        qreal ratio = 1;
        friend bool operator==(const StampKey &a, const StampKey &b) {
            return a.look == b.look && a.size == b.size && a.ratio == b.ratio;
        }
        friend size_t qHash(const StampKey &key, size_t seed = 0) {
            return qHashMulti(seed, key.look, key.size.width(), key.size.height(), key.ratio);
        }
    };
    template <typename Draw>
    const QPixmap &stamp(quint64 look, const QSize &size, Draw draw);

    Params params_;
    QPointer<MarketItemModel> model_;
    MarketFavoriteHearts *hearts_ = nullptr;
    int hoveredHeart_ = -1;
    int referenceWidth_ = 0;
    int paintedCards_ = 0;
    std::pair<int, Part> pressed_{-1, Part::none};
    QSet<QString> loading_;
    QSet<QString> failed_;
    mutable QCache<QString, QPixmap> scaled_{256};
    static constexpr int groundMargin = 6;
    QPixmap ground_;
    QList<GroundPart> groundParts_; // empty: the ground is drawn whole
    std::optional<Fonts> fonts_;
    double fontsScale_ = 0;
    QHash<QString, QStringList> titleLines_;
    QHash<QString, QString> elided_;
    QHash<StampKey, QPixmap> stamps_; // buttons, hearts and signs, few: cleared with the theme
    std::vector<std::optional<MarketCardView>> views_; // by row, made when first painted
};
