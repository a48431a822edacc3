/*
 * Lets a workshop list, publish, change and delete its own market items. The list screen draws
 * from its item holder: a change in the holder leads to redraw, which hands the shell a builder of
 * cards, and the cards' signals start the edit and delete coroutines. Both paths end in reading
 * the list again, so the cards follow the service and are not patched by hand. The publish form
 * gives each picked photo a tile that owns its prepared copy; submit collects the tiles' futures,
 * and the send waits for them before it goes out through the form's own holder.
 */
#include "pages/marketplace/shop_items_screens.h"

#include "core/app_config.h"
#include "core/error_text.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/marketplace/marketplace_provider.h"
#include "ui/binding/session_open.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/frames/business_controls.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/list_page_shell.h"
#include "ui/market/market_item_grid.h"
#include "ui/media/network_image.h"
#include "ui/media/photo_pick.h"
#include "ui/media/picture_fit.h"
#include "ui/navigation/navigator.h"

#include <platform/image_picker.h>

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroFuture>

#include <memory>
#include <utility>

namespace {

const QString shopApprovedText = QStringLiteral("Waa la ansixiyay");
const QString shopWaitingText = QStringLiteral("Waa la sugayaa");
const QString shopEditText = QStringLiteral("Wax ka bedel");
const QString shopDeleteText = QStringLiteral("Tirtir");
// fetchMyItems fills {v0} itself, while submit hands the frame over unfilled as the form's
// failureFrame.
const QString shopFailureFrame = QStringLiteral("Cilad ayaa dhacday: {v0}");

// The plus is centred on (20, 6) with arms of 3, so it reaches from x 17 to 23 and sits on the
// upper right corner of the frame, whose right edge is at x 17.
QIcon shopAddPhotoIcon() {
    return outlineIcon(QByteArrayLiteral("<rect x='3' y='6' width='14' height='13' rx='2'/>"
                                         "<circle cx='10' cy='12.5' r='3'/><path d='M20 3v6M17 6h6'/>"));
}

QIcon shopHangerIcon() { return marketIcon(MarketIcon::hanger); }

} // namespace

// ---- the card ----

std::optional<QString> ShopItemCard::pictureUrl(const MarketItem &item) {
    // constFirst needs a list that is not empty, so an item without images has no address. Base
    // and image are joined as they are, with no slash put between them.
    if (item.images.isEmpty())
        return std::nullopt;
    return AppConfig::storageBase() + item.images.constFirst();
}

// The argument is moved into item_ first, so everything below must read item_; item itself is
// spent by then.
ShopItemCard::ShopItemCard(MarketItem item, QWidget *parent) : QFrame(parent), item_(std::move(item)) {
    setObjectName(QStringLiteral("shopItem-%1").arg(item_.id.text));
    setProperty("role", QStringLiteral("card"));
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 4, 10);
    row->setSpacing(12);

    // Without an address the url stays empty and the picture widget is still made, so the texts
    // line up on cards with and without a picture.
    NetworkImage::Params picture;
    if (const std::optional<QString> url = pictureUrl(item_))
        picture.url = QUrl(*url);
    picture.radius = 8;
    picture_ = new NetworkImage(picture, this);
    picture_->setObjectName(QStringLiteral("shopItemPicture"));
    picture_->setFixedSize(60, 60);
    row->addWidget(picture_, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = new QLabel(item_.title.value_or(QString()), this);
    title_->setObjectName(QStringLiteral("shopItemTitle"));
    // The title is free text: as plain text, a "<b>" in it is shown as typed and not read as
    // markup. The price is treated the same way.
    title_->setTextFormat(Qt::PlainText);
    texts->addWidget(title_);
    price_ = new QLabel(u'$' + item_.shownPrice(), this);
    price_->setObjectName(QStringLiteral("shopItemPrice"));
    price_->setTextFormat(Qt::PlainText);
    texts->addWidget(price_);
    // The chip starts empty; its label and tone are set in retranslate, together with the fonts
    // and colours of the labels.
    chip_ = new BusinessBadge({}, this);
    chip_->setObjectName(QStringLiteral("shopItemStatus"));
    texts->addWidget(chip_, 0, Qt::AlignLeft);
    row->addLayout(texts, 1);

    menu_ = kit::iconButton(kitIcon(KitIcon::moreVert), QString(), this);
    menu_->setObjectName(QStringLiteral("shopItemMenu"));
    row->addWidget(menu_, 0, Qt::AlignVCenter);
    // The menu is built anew on each click, so its texts and icon tints are those of the moment.
    // WA_DeleteOnClose keeps closed menus from piling up as children of the card.
    connect(menu_, &QToolButton::clicked, this, [this] {
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("shopItemActions"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const ColorScheme &c = kit::colors(this);
        QAction *edit =
            menu->addAction(kit::tinted(kitIcon(KitIcon::edit), 20, c.onSurface, devicePixelRatioF()),
                            appText(this, shopEditText));
        edit->setObjectName(QStringLiteral("shopItemEdit"));
        QAction *remove =
            menu->addAction(kit::tinted(kitIcon(KitIcon::deleteBin), 20, c.error, devicePixelRatioF()),
                            appText(this, shopDeleteText));
        remove->setObjectName(QStringLiteral("shopItemDelete"));
        connect(edit, &QAction::triggered, this, &ShopItemCard::editRequested);
        connect(remove, &QAction::triggered, this, &ShopItemCard::deleteRequested);
        // popup returns at once, and the choice comes back through the triggered signals. The
        // point (0, height) puts the menu's corner at the lower left of the button.
        menu->popup(menu_->mapToGlobal(QPoint(0, menu_->height())));
    });
    kit::bindTheme(this, [this] { retranslate(); });
}

// Reads nothing but item_ and the current theme and language, so it can run any number of times.
// The title and price texts are not touched here, as they come from the item and are not
// translated.
void ShopItemCard::retranslate() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleMedium, 700));
    kit::styleLabel(price_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    const bool approved = isApproved(item_);
    chip_->setParams({.label = appText(this, approved ? shopApprovedText : shopWaitingText),
                      .tone = approved ? BusinessTone::positive : BusinessTone::caution});
    const QString more = appText(this, QStringLiteral("Waxqabadyo"));
    menu_->setToolTip(more);
    menu_->setAccessibleName(more);
}

// ---- the storefront ----

TailorItemsListScreen::TailorItemsListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TailorItemsListScreen"));
    ListPageShell::Params params;
    params.title = QStringLiteral("Dharkeyga");
    params.rows = ListPageShell::Rows::widgets;
    params.searchable = false;
    params.emptyText = QStringLiteral("Weli wax dhar ah masoo gelinin.");
    params.emptyIcon = shopHangerIcon();
    params.brandFooter = false;
    params.addLabel = QStringLiteral("Kudar Dhar Cusub");
    params.addIcon = kitIcon(KitIcon::add);
    // nullopt opens the form for a new item; a card's edit passes the item instead.
    params.onAdd = [this] { scope_.launch(openForm(std::nullopt)); };
    // The list is read when the page opens, after the form closes and after a deletion: no refresh.
    params.refreshButton = false;
    shell_ = new ListPageShell(std::move(params), nullptr, this);
    shell_->setObjectName(QStringLiteral("shopItems"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell_);

    // This connection is what updates the list: fetchMyItems and deleteItem never touch the rows
    // themselves.
    connect(&items_, &AccountScopedHolder::changed, this, &TailorItemsListScreen::redraw);
    auth_ = watch<AuthProvider>(this, [this] { followSession(); });
    ListPageShell::Loads loads;
    // The shell's argument is ignored, as the page has no search; searchable above and
    // searchReloads below are off to match.
    loads.reload = [this](QString) { return fetchMyItems(); };
    loads.searchReloads = false;
    shell_->bind(std::move(loads));
    // Gives the shell its first rows and loading state without waiting for the holder's first
    // change.
    redraw();
}

// Members go in reverse order of declaration: scope_ goes before auth_ and items_, so the holder
// still exists while the scope is being destroyed.
TailorItemsListScreen::~TailorItemsListScreen() = default;

// Binds the holder to the session now watched. The comparison keeps a notice about the same
// session from binding it again. Reads and deletions call this first, so that they run on the
// current session.
void TailorItemsListScreen::followSession() {
    AuthProvider *session = auth_.get();
    if (session != items_.session())
        items_.bindSession(session);
}

// Gives the cards of the rows the shell has built, in the shell's order; rows of another type are
// skipped.
QList<ShopItemCard *> TailorItemsListScreen::cards() const {
    QList<ShopItemCard *> cards;
    for (QWidget *row : shell_->builtRows())
        if (auto *card = qobject_cast<ShopItemCard *>(row))
            cards.append(card);
    return cards;
}

// The holder's reload answers with a failure text or with nothing. Success needs no step here,
// because the holder's change signal redraws the list.
QCoro::Task<> TailorItemsListScreen::fetchMyItems() {
    followSession();
    QCoro::Task<std::optional<QString>> reading = items_.reload();
    const std::optional<QString> failure = co_await scope_(std::move(reading));
    if (failure)
        showGlobalSnackBar(appText(this, shopFailureFrame, {{QStringLiteral("v0"), *failure}}));
}

// Works through three stages: the question, the deletion, then one of three endings by outcome. A
// dropped write ends silently, a saved or unknown one reads the list again, and any other shows
// the failure and leaves the list alone.
QCoro::Task<> TailorItemsListScreen::deleteItem(qint64 id) {
    QString title = appText(this, QStringLiteral("Tirtir Alaabta"));
    QString message = appText(this, QStringLiteral("Ma hubtaa inaad rabto inaad tirtirto alaabtan?"));
    QString yes = appText(this, QStringLiteral("Haa, Tirtir"));
    QString no = appText(this, QStringLiteral("Maya"));
    QCoro::Task<bool> asked =
        AppDialog::confirm(this, std::move(title), std::move(message), std::move(yes), std::move(no), true);
    if (!co_await scope_(std::move(asked)))
        co_return;
    // The session may have changed while the question was open, so the holder is brought up to
    // date before the write.
    followSession();
    QCoro::Task<WriteOutcome> deleting = items_.deleteItem(id);
    const WriteOutcome deleted = co_await scope_(std::move(deleting));
    if (deleted.kind == WriteOutcome::Kind::dropped)
        co_return; // no session: nothing was sent
    if (deleted.isSaved() || deleted.kind == WriteOutcome::Kind::unknown) {
        // An unknown outcome may have deleted it: the list is read again to show what the service holds.
        scope_.launch(fetchMyItems());
        // Only a saved outcome claims the deletion; an unknown one shows its own text, since the
        // item may still be there.
        showGlobalSnackBar(deleted.isSaved() ? QStringLiteral("Alaabta waa la tirtiray") : deleted.text);
        co_return;
    }
    showGlobalSnackBar(
        appText(this, QStringLiteral("Waxaa dhacday cilad: {v0}"), {{QStringLiteral("v0"), deleted.text}}));
}

// Stays suspended for as long as the form is open. Without a navigator above this widget it does
// nothing, not even the read.
QCoro::Task<> TailorItemsListScreen::openForm(std::optional<MarketItem> item) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    auto *form = new TailorAddItemScreen(std::move(item));
    QCoro::Task<std::optional<QVariant>> closed = navigator->push(form);
    // The value the form closes with is not looked at, so the read below runs after a plain step
    // back as well as after a save.
    co_await scope_(std::move(closed));
    co_await fetchMyItems();
}

void TailorItemsListScreen::redraw() {
    // The builder captures this copy, so the row count and the items always belong together. With
    // three items the count is 3 and indexes 0 to 2 give cards, even if the holder changes before
    // the next redraw.
    const QList<MarketItem> items = items_.items();
    ListPageShell::State state;
    state.loading = items_.isLoading();
    ListPageShell::WidgetRows rows;
    rows.count = static_cast<int>(items.size());
    rows.builder = [this, items](int index) -> QWidget * {
        // An index outside the copied list gives no widget, as at() must not be called with one.
        if (index < 0 || index >= items.size())
            return nullptr;
        const MarketItem item = items.at(index);
        auto *card = new ShopItemCard(item);
        // Each connection holds its own copy of the item, so a coroutine started here doesn't
        // depend on the card, which a later redraw may replace.
        connect(card, &ShopItemCard::editRequested, this, [this, item] { scope_.launch(openForm(item)); });
        connect(card, &ShopItemCard::deleteRequested, this, [this, item] {
            // Deletion needs a whole number as id; for an item whose id is none, the click does
            // nothing.
            if (const std::optional<qint64> id = item.id.integer())
                scope_.launch(deleteItem(*id));
        });
        return card;
    };
    shell_->setWidgetRows(std::move(rows), state);
}

// ---- the publish form ----

const QString TailorAddItemScreen::titleField = QStringLiteral("title");
// These keys name the fields when the constructor adds them and again when submit reads them; the
// category's is also used by rebuildCategories to replace the choices.
const QString TailorAddItemScreen::categoryField = QStringLiteral("category_id");
const QString TailorAddItemScreen::priceField = QStringLiteral("price");
const QString TailorAddItemScreen::whatsappField = QStringLiteral("whatsapp_number");
const QString TailorAddItemScreen::descriptionField = QStringLiteral("description");

namespace {

const QString shopFormTitle = QStringLiteral("Soo Geli Dharka");

// The send as the form's save, once every picture picked has been prepared: true once the service
// took it; the answer's "message" is kept. A picture that could not be prepared is left out (its tile
// says so and goes).
QCoro::Task<bool> shopItemSent(QPointer<ShopMarketItems> sender, ShopMarketItems::Fields fields,
                               QList<QFuture<PreparedPhoto>> preparing, std::optional<qint64> id,
                               bool editing, std::shared_ptr<QString> message) {
    // The parameters are taken by value because the coroutine uses them after it has been
    // suspended, when the caller's own variables may be gone.
    QStringList images;
    for (QFuture<PreparedPhoto> &photo : preparing) {
        // Waiting one by one keeps the order in which the pictures were picked, whichever is ready
        // first. If the second of three cannot be prepared, the first and third are sent, as two
        // pictures.
        const PreparedPhoto prepared = co_await photo;
        if (prepared.copy)
            images.append(*prepared.copy);
    }
    // The form may have closed during the waits above, and its holder with it; the QPointer is
    // then null and the send stops before anything goes out.
    if (!sender)
        throw PageClosed();
    QCoro::Task<QString> sending =
        editing ? sender->change(id.value_or(0), fields, images) : sender->publish(fields, images);
    *message = co_await std::move(sending);
    // The message is stored before this point, so the form's saved step, which reads it, finds it
    // filled.
    co_return true;
}

} // namespace

// ---- a picked picture ----

PickedPhotoTile::PickedPhotoTile(QFuture<PreparedPhoto> preparing, int side, QWidget *parent)
    : QWidget(parent), preparing_(std::move(preparing)), watcher_(new QFutureWatcher<PreparedPhoto>(this)) {
    setFixedSize(side, side);
    remove_ = new QToolButton(this);
    remove_->setObjectName(QStringLiteral("removeImage"));
    remove_->setFixedSize(24, 24);
    // The mark is 24 wide, so side - 26 leaves 2 pixels to the right edge: on a tile of 100 it
    // runs from x 74 to 98.
    remove_->move(side - 26, 2);
    remove_->setText(QStringLiteral("✕"));
    kit::bindTheme(this, [this] {
        remove_->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; color: white; border-radius: 12px; "
                           "font-weight: 700; }")
                .arg(kit::colors(this).error.name()));
        remove_->setAccessibleName(appText(this, QStringLiteral("Ka saar")));
        // The placeholder is painted in theme colours, so a change of theme needs a repaint too.
        update();
    });
    // Connected before setFuture, so a preparation that has already finished is not missed.
    connect(watcher_, &QFutureWatcher<PreparedPhoto>::finished, this, [this] {
        const PreparedPhoto prepared = watcher_->result();
        ready_ = true;
        copy_ = prepared.copy;
        preview_ = prepared.preview;
        // The preview was asked for in device pixels: at a ratio of 2 it is made for 200 by 200
        // pixels, and this makes it count as 100 by 100 when drawn.
        preview_.setDevicePixelRatio(devicePixelRatioF());
        update();
        // Sent last, when the fields are already set, because a listener may take the tile out in
        // answer. The "this->" is needed: the local variable of the same name hides the signal.
        emit this->prepared(copy_.has_value());
    });
    watcher_->setFuture(preparing_);
}

PickedPhotoTile::~PickedPhotoTile() {
    // ready_ turns true only when the watcher's signal has been handled. A photo that is finished
    // but not yet reported therefore takes the second path, and its copy is removed there.
    if (ready_) {
        if (copy_)
            ImagePicker::removeCopy(*copy_);
        return;
    }
    // Still being prepared: its copy goes as soon as it is written.
    preparing_.then([](const PreparedPhoto &prepared) {
        // Uses only the result it is given, never the tile, which may be long gone when this runs.
        if (prepared.copy)
            ImagePicker::removeCopy(*prepared.copy);
    });
}

void PickedPhotoTile::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    // The clip rounds the corners of both the preview and the placeholder.
    painter.setClipPath(clip);
    // A ready photo with a null preview keeps the placeholder.
    if (ready_ && !preview_.isNull()) {
        drawCovering(painter, QRectF(rect()), preview_, Qt::AlignCenter);
        return;
    }
    // Until the photo is ready: the picture sign on the high surface.
    const ColorScheme &c = kit::colors(this);
    painter.fillRect(rect(), c.surfaceContainerHigh);
    const int sign = 32;
    QColor tint = c.onSurfaceVariant;
    tint.setAlphaF(0.6);
    // Centres the sign: on a tile of 100 it starts at (100 - 32) / 2 = 34 both ways.
    painter.drawPixmap((width() - sign) / 2, (height() - sign) / 2,
                       kit::tinted(marketIcon(MarketIcon::image), sign, tint, devicePixelRatioF()));
}

TailorAddItemScreen::TailorAddItemScreen(std::optional<MarketItem> item, QWidget *parent)
    : QWidget(parent), item_(std::move(item)) {
    setObjectName(QStringLiteral("TailorAddItemScreen"));
    page_ = FormPage::fillScreen(this, shopHangerIcon());
    form_ = new FormController(page_);

    // The new pictures: a heading over a row that scrolls sideways.
    auto *images = new QWidget;
    images->setObjectName(QStringLiteral("newImages"));
    auto *imagesLayout = new QVBoxLayout(images);
    imagesLayout->setContentsMargins(0, 0, 0, 0);
    imagesLayout->setSpacing(8);
    heading_ = new QLabel(images);
    heading_->setObjectName(QStringLiteral("newImagesHeading"));
    imagesLayout->addWidget(heading_);
    auto *scroll = new QScrollArea(images);
    scroll->setObjectName(QStringLiteral("newImagesRow"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With tiles of 100 the row is 120 high; the 20 to spare give a horizontal scroll bar room
    // before it would cut into the tiles.
    scroll->setFixedHeight(tileSide + 20);
    tiles_ = new QWidget(scroll);
    tilesLayout_ = new QHBoxLayout(tiles_);
    tilesLayout_->setContentsMargins(0, 0, 0, 0);
    tilesLayout_->setSpacing(10);
    addTile_ = new QToolButton(tiles_);
    addTile_->setObjectName(QStringLiteral("addImageTile"));
    addTile_->setFixedSize(tileSide, tileSide);
    addTile_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addTile_->setIconSize(QSize(32, 32));
    tilesLayout_->addWidget(addTile_);
    // The stretch must stay the last entry of the row: pickImages inserts new tiles just before
    // it.
    tilesLayout_->addStretch(1);
    scroll->setWidget(tiles_);
    imagesLayout->addWidget(scroll);
    connect(addTile_, &QToolButton::clicked, this, [this] { scope_.launch(pickImages()); });
    form_->addWidget(images);

    // A new item reads its starting values from a default MarketItem, so one set of calls fills
    // both kinds of form.
    const MarketItem shown = item_.value_or(MarketItem());
    form_->addText(
        titleField,
        {.label = QStringLiteral("Magaca Dharka (Title)"), .required = QStringLiteral("Geli magaca")},
        shown.title.value_or(QString()));
    // Starts without choices but already with the item's category id; rebuildCategories supplies
    // the list later. It has no required text, unlike the text fields, which is why submit checks
    // the category itself.
    form_->addChoice(categoryField, {.label = QStringLiteral("Nooca Dharka (Category)")}, {},
                     shown.categoryId);
    form_->addText(priceField,
                   {.label = QStringLiteral("Qiimaha ($)"),
                    .required = QStringLiteral("Geli qiimaha"),
                    .inputHints = Qt::ImhFormattedNumbersOnly},
                   shown.storedPrice());
    form_->addText(whatsappField,
                   {.label = QStringLiteral("WhatsApp Number"),
                    .hint = QStringLiteral("Tusaale: 25261XXXXXXX"),
                    .required = QStringLiteral("Geli WhatsApp number"),
                    .inputHints = Qt::ImhDialableCharactersOnly},
                   shown.whatsappNumber.value_or(QString()));
    form_->addMultiline(descriptionField,
                        {.label = QStringLiteral("Faahfaahin (Description)"),
                         .required = QStringLiteral("Geli faahfaahinta")},
                        shown.description.value_or(QString()), 4);
    form_->setSubmit(isEditing() ? QStringLiteral("Keydi Isbeddelka")
                                 : QStringLiteral("Dir oo Sug Ansixinta"),
                     [this] { submit(); });

    // The watchers and the theme binding come after the fields, since their callbacks reach into
    // form_, heading_ and addTile_.
    market_ = watch<MarketplaceProvider>(this, [this] { rebuildCategories(); });
    auth_ = watch<AuthProvider>(this, [this] {
        AuthProvider *session = auth_.get();
        if (session != sender_.session())
            sender_.bindSession(session);
    });
    kit::bindTheme(this, [this] { retranslate(); });
    // After the first frame: the categories are read again so that the choice is current.
    onFirstShow(this, [this] {
        // Without a market or an open session nothing is fetched, and the choices stay those the
        // market already holds.
        MarketplaceProvider *market = market_;
        if (market && sessionOpenFor(this))
            scope_.launch(market->fetchMarketplaceData());
    });
}

// The tiles remove their copies themselves.
TailorAddItemScreen::~TailorAddItemScreen() = default;

// Skips tiles still being prepared: with three tiles and the second unfinished, two paths come
// back. The send doesn't use this list; it takes the futures, so that it can wait for the
// unfinished ones.
QStringList TailorAddItemScreen::newImages() const {
    QStringList copies;
    for (const PickedPhotoTile *tile : photos_)
        if (tile->isReady() && tile->copy())
            copies.append(*tile->copy());
    return copies;
}

// Mark i belongs to tile i of photos_, the same index that removeImage takes.
QList<QToolButton *> TailorAddItemScreen::removeMarks() const {
    QList<QToolButton *> marks;
    for (const PickedPhotoTile *tile : photos_)
        marks.append(tile->removeMark());
    return marks;
}

void TailorAddItemScreen::retranslate() {
    // The parameters are read, changed and put back, so whatever else the page was given is kept.
    FormPage::Params shown = page_->params();
    shown.title = appText(this, shopFormTitle);
    shown.sectionTitle = shown.title;
    page_->setParams(shown);
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(heading_, c.onSurface, kit::font(TextStyle::titleMedium, 700));
    heading_->setText(appText(this, isEditing() ? QStringLiteral("Sawirro Cusub (Ikhtiyaari)")
                                                : QStringLiteral("Sawirrada Dharka")));
    addTile_->setText(appText(this, QStringLiteral("Ku dar sawir")));
    addTile_->setIcon(kit::tinted(shopAddPhotoIcon(), 32, c.primary, devicePixelRatioF()));
    rebuildCategories();
}

// Replaces the whole list of choices. A category without an id is left out, since it could not be
// sent, and without a market the list becomes empty.
void TailorAddItemScreen::rebuildCategories() {
    QList<AppChoiceField::Choice> choices;
    if (const MarketplaceProvider *market = market_) {
        for (const MarketCategory &category : market->categories())
            if (category.id)
                choices.append({*category.id, category.name});
    }
    form_->setChoices(categoryField, choices);
}

QCoro::Task<> TailorAddItemScreen::pickImages() {
    ImagePickOptions options;
    options.maxSize = QSize(); // the pictures as they are, at any size
    options.quality = pictureQuality;
    QCoro::Task<QStringList> choosing = choosePhotos(options);
    // An empty answer simply adds no tiles.
    const QStringList chosen = co_await scope_(std::move(choosing));
    // Each picture gets its tile at once, after those held, which stay as they are; it is prepared on
    // a worker and shows itself when ready.
    const QSize previewPixels = QSize(tileSide, tileSide) * devicePixelRatioF();
    for (const QString &path : chosen) {
        // The tile gets the future at once and is parented to the row; options are the same as
        // those of the choice, so the picture quality applies to the preparation too.
        auto *tile = new PickedPhotoTile(preparePhoto(path, options, previewPixels), tileSide, tiles_);
        tile->setObjectName(QStringLiteral("newImage"));
        photos_.append(tile);
        // With only the add tile and the stretch, count is 2 and the first photo goes in at 1; the
        // next goes in at 2, so the tiles stand in the order of photos_.
        tilesLayout_->insertWidget(tilesLayout_->count() - 1, tile); // before the stretch
        // The tile itself is captured and not its index, which would be wrong once an earlier tile
        // had been removed.
        connect(tile->removeMark(), &QToolButton::clicked, this, [this, tile] { removeTile(tile); });
        connect(tile, &PickedPhotoTile::prepared, this, [this, tile](bool readable) {
            if (readable)
                return;
            removeTile(tile);
            tellUnreadablePhoto();
        });
    }
}

void TailorAddItemScreen::removeImage(int index) {
    if (index >= 0 && index < photos_.size())
        removeTile(photos_.at(index));
}

void TailorAddItemScreen::removeTile(PickedPhotoTile *tile) {
    // A tile no longer in photos_ is already on its way out, so a second request for it ends here.
    if (!photos_.removeOne(tile))
        return;
    // Only this tile goes, on the next turn: this may run inside its own remove mark's signal.
    tilesLayout_->removeWidget(tile);
    // The tile's destructor removes the copy made for sending, so no file has to be cleaned up
    // here.
    kit::retireLater(tile);
}

// The checks run from the fields to the category to the pictures, and the first that fails ends
// the call with nothing sent.
void TailorAddItemScreen::submit() {
    if (!form_->validate())
        return;
    const std::optional<qint64> category = form_->choice(categoryField);
    if (!category) {
        showGlobalSnackBar(QStringLiteral("Fadlan dooro nooca dharka (Category)"));
        return;
    }
    // Counts tiles, whether or not they are ready, so the user can send while photos are still
    // being prepared. A change may go without pictures.
    if (!isEditing() && photos_.isEmpty()) {
        showGlobalSnackBar(QStringLiteral("Fadlan soo geli ugu yaraan hal sawir"));
        return;
    }
    ShopMarketItems::Fields fields;
    fields.title = form_->text(titleField).trimmed();
    fields.description = form_->text(descriptionField).trimmed();
    fields.price = form_->text(priceField).trimmed();
    fields.whatsappNumber = form_->text(whatsappField).trimmed();
    fields.categoryId = QString::number(*category);

    // Shared between the send, which writes it, and the saved step, which reads it; both may run
    // after this method has returned.
    auto message = std::make_shared<QString>();
    const QPointer<ShopMarketItems> sender(&sender_);
    QList<QFuture<PreparedPhoto>> preparing;
    // The futures are copied now, so the pictures sent are those present at the press; one picked
    // later is not part of this send.
    for (const PickedPhotoTile *tile : std::as_const(photos_))
        preparing.append(tile->preparing());
    const std::optional<qint64> id = item_ ? item_->id.integer() : std::nullopt;
    const bool editing = isEditing();
    FormController::SaveSteps steps;
    steps.close = true;
    steps.prefix = ExceptionPrefix::kept;
    steps.failureFrame = shopFailureFrame;
    steps.showFailure = [](const QString &failure) { showGlobalSnackBar(failure); };
    // A change is confirmed with a fixed text; a new item shows the service's message, or a
    // standard line when that is empty.
    if (editing) {
        steps.successText = QStringLiteral("Alaabta si guul leh ayaa loo beddelay!");
    } else {
        steps.saved = [message] {
            showGlobalSnackBar(message->isEmpty() ? QStringLiteral("Waa la diray") : *message);
        };
    }
    form_->submit(
        [sender, fields, preparing, id, editing, message]() -> QCoro::Task<bool> {
            // This lambda is a plain function that returns the task of another coroutine. The
            // captures are copied into that coroutine's frame, so the send doesn't depend on the
            // lambda staying alive.
            return shopItemSent(sender, fields, preparing, id, editing, message);
        },
        std::move(steps));
}
