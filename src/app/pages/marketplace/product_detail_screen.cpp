/*
 * Shows one market item and offers a single action, which depends on whether the item is a design.
 * The constructor builds empty labels and a button, and retranslate() fills them from the stored
 * item, again on each theme or marketplace notification. act() then either opens the tailor sheet
 * or puts the item into the cart. The picture box works on its own: it starts one load when
 * created and paints according to its state, which only moves from loading to loaded or failed.
 */
#include "pages/marketplace/product_detail_screen.h"

#include "core/localization.h"
#include "data/marketplace/marketplace_provider.h"
#include "pages/marketplace/choose_tailor_sheet.h"
#include "ui/feedback/app_toast.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/detail_page_frame.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/market/market_item_grid.h"
#include "ui/media/network_image.h"
#include "ui/media/picture_fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Drawn as an outline without a colour of its own; retranslate() tints it to suit the button.
QIcon cartIcon() {
    return outlineIcon(R"(<circle cx="9" cy="20" r="1.5"/><circle cx="18" cy="20" r="1.5"/>)"
                       R"(<path d="M2 3h3l2.6 12.4a1 1 0 0 0 1 .8h9.8a1 1 0 0 0 1-.8L21 7H6"/>)");
}
QIcon questionAnswerIcon() {
    return outlineIcon(R"(<path d="M3 4h12v8H8l-4 3v-3H3z"/><path d="M17 9h4v8h-1v3l-4-3h-6v-2"/>)");
}

} // namespace

// ---- picture ----

ItemPictureBox::ItemPictureBox(std::optional<QUrl> url, QWidget *parent)
    : QWidget(parent), url_(std::move(url)) {
    setObjectName(QStringLiteral("productPicture"));
    setFixedHeight(boxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The state is set before the launch because a QCoro task starts running as soon as it is
    // called: a load that ended at once would otherwise have its result overwritten with loading.
    // Without a URL the state stays none and nothing is requested.
    if (url_) {
        state_ = State::loading;
        scope_.launch(load(*url_));
    }
}

// The URL is taken by value so that the coroutine holds its own copy while it is suspended.
QCoro::Task<> ItemPictureBox::load(QUrl url) {
    QCoro::Task<std::optional<QImage>> loading = NetworkImageLoader::shared().load(url, decodeWidth);
    const std::optional<QImage> image = co_await scope_(std::move(loading));
    // No image and a null image are both treated as a failure, so paintEvent() can draw image_
    // without checking it again.
    if (image && !image->isNull()) {
        image_ = *image;
        state_ = State::loaded;
    } else {
        state_ = State::failed;
    }
    // A changed state does not repaint a widget by itself; without this call the box could keep
    // showing its loading look.
    update();
}

// The background is painted in each state, so the box has its full size and colour from the start.
// While loading, nothing else is drawn; a loaded picture covers the background.
void ItemPictureBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const ColorScheme &c = kit::colors(this);
    painter.fillRect(rect(), c.surfaceContainerHighest);
    if (state_ == State::loaded) {
        // The box filled, a small picture scaled up as a large one is scaled down; what does not fit
        // is cut from the bottom and equally from both sides, so its top centre always shows.
        drawCovering(painter, QRectF(rect()), image_, Qt::AlignTop | Qt::AlignHCenter);
        return;
    }
    if (state_ == State::loading)
        return;
    // Only failed and none reach this point, so the choice is between the sign for a broken
    // picture and the one for no picture.
    const QIcon icon = marketIcon(state_ == State::failed ? MarketIcon::brokenImage : MarketIcon::image);
    const int side = 80;
    const QPixmap sign = kit::tinted(icon, side, c.onSurfaceVariant, devicePixelRatioF());
    // Centres the sign: in a box 400 wide and 350 high its top left corner is at (160, 135).
    painter.drawPixmap((width() - side) / 2, (height() - side) / 2, sign);
}

// ---- page ----

ProductDetailScreen::ProductDetailScreen(MarketItem item, QWidget *parent)
    : QWidget(parent), item_(std::move(item)), design_(item_.isDesignOrFree()) {
    // design_ was initialised from item_, since the parameter had already been moved from. That
    // depends on item_ being declared before design_ in the class, because members are initialised
    // in declaration order.
    setObjectName(QStringLiteral("productDetail"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame_ = new DetailPageFrame({}, this);
    outer->addWidget(frame_);
    QVBoxLayout *column = frame_->column();
    // The column has no margins so that the picture reaches both edges; the details below bring
    // their own margins of 20.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *content = frame_->content();

    const std::optional<QString> pictureUrl = item_.pictureUrl();
    picture_ =
        new ItemPictureBox(pictureUrl ? std::optional<QUrl>(QUrl(*pictureUrl)) : std::nullopt, content);
    column->addWidget(picture_);

    auto *details = new QWidget(content);
    auto *body = new QVBoxLayout(details);
    body->setContentsMargins(20, 20, 20, 0);
    body->setSpacing(10);
    auto *titleRow = new QHBoxLayout;
    title_ = kit::plainLabel(details);
    title_->setObjectName(QStringLiteral("productTitle"));
    title_->setWordWrap(true);
    titleRow->addWidget(title_, 1);
    mark_ = kit::plainLabel(details);
    // One label serves as design pill or price. Its object name is chosen once, as design_ does
    // not change after construction.
    mark_->setObjectName(design_ ? QStringLiteral("productDesignPill") : QStringLiteral("productPrice"));
    titleRow->addWidget(mark_, 0, Qt::AlignTop);
    body->addLayout(titleRow);
    auto *sellerRow = new QHBoxLayout;
    sellerRow->setSpacing(6);
    sellerIcon_ = new QLabel(details);
    sellerRow->addWidget(sellerIcon_);
    seller_ = kit::plainLabel(details);
    seller_->setObjectName(QStringLiteral("productSeller"));
    sellerRow->addWidget(seller_, 1);
    body->addLayout(sellerRow);
    body->addSpacing(10);
    heading_ = kit::plainLabel(details);
    body->addWidget(heading_);
    description_ = kit::plainLabel(details);
    description_->setObjectName(QStringLiteral("productDescription"));
    description_->setWordWrap(true);
    // Lets the user select and copy the description with the mouse.
    description_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(description_);
    column->addWidget(details);
    column->addWidget(new BelvantorFooter(content));
    column->addStretch(1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("productBottomBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 12, 16, 12);
    action_ = new QPushButton(bar);
    action_->setObjectName(QStringLiteral("productAction"));
    action_->setCursor(Qt::PointingHandCursor);
    action_->setMinimumHeight(50);
    action_->setIconSize(QSize(22, 22));
    connect(action_, &QPushButton::clicked, this, &ProductDetailScreen::act);
    barLayout->addWidget(action_);
    frame_->setBottomBar(bar);

    // Both bindings call retranslate(), which uses the frame, labels and button without null
    // checks, so they come after the whole page has been built.
    kit::bindTheme(this, [this] { retranslate(); });
    market_ = watch<MarketplaceProvider>(this, [this] { retranslate(); });
    retranslate();
}

// Writes all texts, colours and icons anew from item_ and the current theme. The item's own title
// and description are shown as they are; only the fallbacks for missing ones go through appText. A
// title that is present but empty is not replaced.
void ProductDetailScreen::retranslate() {
    const ColorScheme &c = kit::colors(this);
    frame_->setTitle(appText(this, QStringLiteral("Faahfaahinta Dharka")));
    title_->setText(item_.title ? *item_.title : appText(this, QStringLiteral("Magac La'aan")));
    kit::styleLabel(title_, c.primary, kit::font(TextStyle::headlineSmall, 700));
    // This must be the same test as in act(), so that the mark, the seller line and the button's
    // caption agree with what a press does.
    if (design_) {
        mark_->setText(appText(this, QStringLiteral("Nashqad / Fikrad")));
        // The pill needs a background, corners and padding, so it gets a full style sheet, whereas
        // the price below is only given a colour and a font.
        mark_->setStyleSheet(
            QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 4px 10px;"
                           " font-weight: 700;")
                .arg(kit::css(marketHue(MarketHue::darkBlue, this), 0.12), kit::css(c.primary)));
        seller_->setText(appText(this, QStringLiteral("Global Stock (Quorva Markets)")));
    } else {
        mark_->setText(QStringLiteral("$") + item_.shownPrice());
        kit::styleLabel(mark_, marketHue(MarketHue::lightBlue, this),
                        kit::font(TextStyle::headlineSmall, 800));
        seller_->setText(item_.sellerName().value_or(QStringLiteral("Xarqaanle")));
    }
    sellerIcon_->setPixmap(
        kit::tinted(marketIcon(MarketIcon::storefront), 18, c.onSurfaceVariant, devicePixelRatioF()));
    kit::styleLabel(seller_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium, 600));
    heading_->setText(appText(this, QStringLiteral("Warbixinta")));
    kit::styleLabel(heading_, c.primary, kit::font(TextStyle::titleMedium, 700));
    kit::setLabelText(
        description_,
        item_.description
            ? *item_.description
            : appText(this, QStringLiteral("Warbixin dheeri ah lagama hayo dharkan. Waxaad kala "
                                           "xiriiri kartaa xarqaanka faahfaahin intaas dheer.")),
        1.5);
    kit::styleLabel(description_, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    action_->setText(appText(this, design_ ? QStringLiteral("Meeqaad igu toleysaan?")
                                           : QStringLiteral("Ku Dar Dambiisha")));
    // The icon is a pixmap tinted with the button's text colour, so it has to be made again
    // whenever the theme changes.
    action_->setIcon(QIcon(
        kit::tinted(design_ ? questionAnswerIcon() : cartIcon(), 22, c.onPrimary, devicePixelRatioF())));
    action_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                       " font-weight: 700; font-size: 15px; }")
            .arg(kit::css(c.primary), kit::css(c.onPrimary)));
}

// A design needs no marketplace holder, so this branch comes before the check for one. The sheet
// receives the item's picture and title, and its task is launched rather than awaited, so the
// click handler returns at once.
void ProductDetailScreen::act() {
    if (design_) {
        auto *sheet = new ChooseTailorBottomSheet(std::nullopt, true, item_.pictureUrl(), item_.title);
        scope_.launch(ChooseTailorBottomSheet::show(this, sheet));
        return;
    }
    // The watched holder is read into a plain pointer and tested once. Without a holder the press
    // does nothing, and no message claims that the item was added.
    MarketplaceProvider *market = market_;
    if (!market)
        return;
    market->addToCart(item_);
    // The title is passed as a value for {v0} instead of being joined to the sentence, so the text
    // given to appText is the same for each item. A title "Shaati" gives "Shaati ayaa lagu daray
    // dambiisha!" in the source language.
    showGlobalSnackBar(appText(this, QStringLiteral("{v0} ayaa lagu daray dambiisha!"),
                               {{QStringLiteral("v0"), item_.title.value_or(QString())}}));
}
