/*
 * Form page that adds one line to an order or edits an existing one, and hands the finished
 * NewOrderItem back through the navigator. The text fields live in a FormController, which places
 * them through setFields() into whichever section is being built. The chosen product, the photos
 * and the materials are page members outside the form, and the refresh methods redraw the widgets
 * from them. saveItem() checks the product and the form, joins both kinds of state into one line
 * and pops the page. Photo copies picked here belong to the page until a saved line takes them;
 * the destructor removes the rest.
 */
#include "pages/orders/add_order_item_screen.h"

#include "core/app_config.h"
#include "core/background.h"
#include "core/format.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/inventory/product_provider.h"
#include "pages/orders/order_icons.h"
#include "pages/orders/orders_keys.h"
#include "platform/image_codec.h"
#include "platform/image_picker.h"
#include "ui/dialogs/sheet_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/multiline_field.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/async/busy_bar.h"
#include "ui/async/first_show.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_controllers.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/media/network_image.h"
#include "ui/media/photo_pick.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <utility>

namespace {

// Side of a photo tile in device-independent pixels. The tile, the existing photos and the
// thumbnail decoding share it, so a decoded picture fits its tile exactly.
constexpr int orderItemTileSize = 110;
constexpr int orderItemColumnWidth = 840;

// Keys under which the form holds its fields. Adding, reading, showing and finding a field all go
// through the same key.
const QString orderItemWearerField = QStringLiteral("wearer");
const QString orderItemPriceField = QStringLiteral("price");
const QString orderItemQuantityField = QStringLiteral("quantity");
const QString orderItemFabricNotesField = QStringLiteral("fabricNotes");
const QString orderItemDetailsField = QStringLiteral("details");

const KeptIcon garmentIcon{R"(<path d="M8 3l-5 3 2 5 3-1v11h8V10l3 1 2-5-5-3a4 4 0 0 1-8 0z"/>)"};

const KeptIcon fabricIcon{
    R"(<path d="M4 5h12a4 4 0 0 1 0 8H8a4 4 0 0 0 0 8h12"/><circle cx="16" cy="9" r="1"/>)"};

const KeptIcon photoIcon{R"(<rect x="3" y="5" width="18" height="14" rx="2"/>)"
                         R"(<circle cx="12" cy="12" r="3.5"/><path d="M8 5l1.5-2h5L16 5"/>)"};

const KeptIcon addPhotoIcon{R"(<rect x="3" y="6" width="14" height="13" rx="2"/>)"
                            R"(<circle cx="10" cy="12.5" r="3"/><path d="M19 3v6M16 6h6"/>)"};

const KeptIcon inventoryIcon{R"(<path d="M3 7l9-4 9 4v10l-9 4-9-4z"/><path d="M3 7l9 4 9-4M12 11v10"/>)"};

const KeptIcon numbersIcon{R"(<path d="M9 4L7 20M17 4l-2 16M4 9h16M3 15h16"/>)"};

// A photo tile: the picked picture cut to a rounded square, or the add-photo sign on a quiet surface.
// The picture at `path`, upright, decoded at about the size that covers a `side` x `side` square
// (never the whole picture); a null image when it cannot be read. Runs on any thread.
QImage orderItemThumbnail(const QString &path, int side) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The result only roughly matches the size asked for; loadThumbnail() scales it to the exact
    // size afterwards.
    return picture_read::read(&file, QByteArray(), QSize(side, side), picture_read::Fit::Cover,
                              picture_read::allocationLimitBytes());
}

// A photo picked for the page. A copy that arrives after the page has closed is needed by nobody:
// it is removed, and nothing comes back.
QCoro::Task<std::optional<QString>> orderItemPickedPhoto(ImagePickOptions options,
                                                         std::shared_ptr<ApiCancellation> page) {
    // The options and the page's cancellation token are held by value in the coroutine, so the
    // check after the wait touches no member of a page that may be gone.
    std::optional<QString> picked = co_await pickPhoto(std::move(options));
    if (picked && page->isCancelled()) {
        ImagePicker::removeCopy(*picked);
        co_return std::nullopt;
    }
    co_return picked;
}

// Draws only what it is given: the page decides which picture a tile shows and what a click does.
// The picture should cover the tile and carry its device pixel ratio, since the tile centres and
// cuts it but does not scale it.
class OrderPhotoTile : public QAbstractButton {
public:
    explicit OrderPhotoTile(QWidget *parent) : QAbstractButton(parent) {
        setFixedSize(orderItemTileSize, orderItemTileSize);
        setCursor(Qt::PointingHandCursor);
    }
    // A null pixmap brings the add-photo sign back.
    void setPicture(QPixmap picture) {
        picture_ = std::move(picture);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &colors = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset puts the one-pixel outline on pixel centres: a 110 wide tile is
        // outlined from 0.5 to 109.5, so the line stays sharp and inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        if (!picture_.isNull()) {
            painter.setClipPath(path);
            // Measured without the pixel ratio: a picture of 440 x 220 pixels at ratio 2 counts as
            // 220 x 110. On a 110 tile it starts at x = -55, and the clip cuts both sides equally.
            const QSize size = picture_.deviceIndependentSize().toSize();
            painter.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                               picture_);
            // The outline below runs along the clip path itself; with the clip still on, its outer
            // half would be cut away.
            painter.setClipping(false);
        } else {
            painter.fillPath(path, colors.surfaceContainerHigh);
            const int icon = 36;
            painter.drawPixmap(
                QRect((width() - icon) / 2, (height() - icon) / 2, icon, icon),
                kit::tinted(addPhotoIcon(), icon, colors.onSurfaceVariant, devicePixelRatioF()));
        }
        // Keyboard focus shows as a thicker outline in the primary colour, as the tile paints
        // itself without the style's focus frame.
        painter.setPen(QPen(hasFocus() ? colors.primary : colors.outlineVariant, hasFocus() ? 2 : 1));
        painter.drawPath(path);
    }

private:
    QPixmap picture_;
};

} // namespace

// The text must parse as an exact amount and not be negative. Zero passes.
std::optional<QString> AddOrderItemScreen::priceError(const QString &text) {
    const std::optional<Money> price = Money::parseExact(text);
    if (!price || *price < Money())
        return QStringLiteral("Qiimo sax ah geli");
    return std::nullopt;
}

// Whole numbers from 1 up pass, with spaces around them allowed: " 3 " is accepted, while "", "0",
// "-2", "2.5" and a number too large for 64 bits are refused.
std::optional<QString> AddOrderItemScreen::quantityError(const QString &text) {
    bool ok = false;
    const qint64 quantity = text.trimmed().toLongLong(&ok);
    if (!ok || quantity <= 0)
        return QStringLiteral("Tiro sax ah geli");
    return std::nullopt;
}

// Spaces alone count as empty. The rule matters while the customer brings the fabric, which is
// when refresh() shows the field.
std::optional<QString> AddOrderItemScreen::fabricNotesError(const QString &text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("Fadlan qor nooca dharka uu watay");
    return std::nullopt;
}

// Puts the chosen product first and leaves out its double from the catalogue: with 7 chosen and a
// catalogue of 5, 7, 9 the offer is 7, 5, 9. An edited line thus keeps its product on offer even
// when the catalogue is empty or no longer has it.
QList<Product> AddOrderItemScreen::offeredProducts(const QList<Product> &catalogue,
                                                   const std::optional<Product> &chosen) {
    QList<Product> offered;
    if (chosen)
        offered.append(*chosen);
    for (const Product &product : catalogue)
        if (!chosen || product.id != chosen->id)
            offered.append(product);
    return offered;
}

AddOrderItemScreen::AddOrderItemScreen(AddOrderItemArgs args, QWidget *parent)
    : QWidget(parent), args_(std::move(args)) {
    setObjectName(QStringLiteral("addOrderItemScreen"));
    kit::markAsPage(this);

    // Takes over the state that the form does not hold. The text fields and the fabric switch read
    // their first values from args_.item in the section builders.
    if (const std::optional<NewOrderItem> &item = args_.item) {
        selectedProduct_ = item->product;
        fabricImage_ = item->fabricImage;
        designImage_ = item->designImage;
        for (const NewOrderInventoryUsage &usage : item->inventoryUsage)
            usages_.append(NewOrderInventoryUsage{usage.item, usage.quantityUsed});
    }

    appBar_ = new PageAppBar({}, this);
    // Must exist before the sections are built, because their builders add fields to it. The page
    // is its host and receives the fields in setFields().
    form_ = new FormController(static_cast<FormHost *>(this));

    auto *scroll = kit::named(new QScrollArea(this), "addOrderItemScroll");
    scroll_ = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    kit::styleScrollBars(scroll);
    auto *body = new QWidget(scroll);
    QHBoxLayout *bodyLayout = kit::row(body, -1, {16, 16, 16, 16});
    auto *column = new QWidget(body);
    column->setMaximumWidth(orderItemColumnWidth);
    QVBoxLayout *columnLayout = kit::column(column, 16);
    // The empty stretches centre the column once it has reached its maximum width: a body 1000
    // wide leaves 968 inside the margins, so 64 remain on each side. On a narrower page the column
    // takes all the width.
    bodyLayout->addStretch(0);
    bodyLayout->addWidget(column, 1);
    bodyLayout->addStretch(0);

    // A section of the column, titled with source texts in the page's language.
    const auto section = [&](QWidget *child, const QIcon &icon, const QString &title,
                             const QString &subtitle) {
        columnLayout->addWidget(FormSection::translated(icon, child, title, subtitle, column));
    };
    section(buildGarmentSection(), garmentIcon(), QStringLiteral("Dharka iyo qofka loo tolayo"),
            QStringLiteral("Dooro nooca dharka, magaca iyo tirada."));
    section(buildFabricSection(), fabricIcon(), QStringLiteral("Marada iyo faahfaahinta"), {});
    section(buildPhotosSection(), photoIcon(), QStringLiteral("Sawirrada iyo agabka"), {});
    columnLayout->addWidget(new BelvantorFooter(column));
    // Takes up spare height, so the sections stay at the top of a tall window.
    columnLayout->addStretch(1);
    scroll->setWidget(body);

    auto *bottom = kit::named(new QWidget(this), "addOrderItemBottomBar");
    QHBoxLayout *bottomLayout = kit::row(bottom, -1, {16, 8, 16, 12});
    save_ = kit::named(new AppButton({}, bottom), "saveOrderItemButton");
    save_->setIcon(order_icons::check());
    bottomLayout->addWidget(save_);
    showSubmitOn(save_);
    // The save button gets its caption and action through the form, so sending the form and
    // pressing the button both end in saveItem().
    form_->setSubmit(QStringLiteral("Keydi Shayga"), [this] { saveItem(); });

    QVBoxLayout *layout = kit::column(this, 0);
    layout->addWidget(appBar_);
    layout->addWidget(scroll, 1);
    layout->addWidget(bottom);

    // Comes after the sections, because refreshProducts() writes to the product field, its
    // progress bar and its notice.
    products_ = watch<ProductProvider>(this, [this] { refreshProducts(); });
    kit::bindTheme(this, [this] { refresh(); });
    refreshProducts();
    refreshMaterials();
    // The catalogue is asked for when the page is first shown, not while it is being built; until
    // then the field offers at most the edited line's product.
    onFirstShow(this, [this] { scope_.launch(fetchProducts()); });
}

QWidget *AddOrderItemScreen::buildGarmentSection() {
    auto *box = new QWidget(this);
    QVBoxLayout *layout = kit::column(box, 16);

    productProgress_ = kit::plainBusyBar(box, "productProgress", 3);
    productProgress_->hide();
    productNotice_ = kit::named(new FormNotice({QString(), kitIcon(KitIcon::info)}, box), "productNotice");
    productNotice_->hide();
    product_ = kit::named(new AppChoiceField({.icon = garmentIcon()}, box), "productField");
    // The field reports just an id, which is looked up in the list its choices were made from. The
    // return after selectProduct() is needed: that call replaces offered_, the list this loop is
    // walking through.
    connect(product_, &AppChoiceField::chosen, this, [this](qint64 id) {
        for (const Product &product : offered_)
            if (product.id == id) {
                selectProduct(product);
                return;
            }
    });

    // While this is set, setFields() puts the form's fields into this section, in the order in
    // which they are added below.
    building_ = layout;
    form_->addWidget(productProgress_);
    form_->addWidget(productNotice_);
    form_->addWidget(product_);
    form_->addText(
        orderItemWearerField,
        {.label = QStringLiteral("Magaca Loo Tolayo (Optional)"), .icon = kitIcon(KitIcon::person)},
        args_.item ? args_.item->wearerName.value_or(QString()) : QString());
    // Price and quantity carry their own messages, empty texts included.
    AppTextField *price =
        form_->addText(orderItemPriceField,
                       {.label = QStringLiteral("Qiimaha (Price)"),
                        .hint = QStringLiteral("$ "),
                        .rule = [](const QString &text) { return priceError(text); },
                        .inputHints = Qt::ImhFormattedNumbersOnly},
                       args_.item ? format::decimalNumber(args_.item->price.toDouble()) : QString());
    // A new line starts with a quantity of 1, which passes the rule as it is; the price starts
    // empty and has to be typed.
    AppTextField *quantity =
        form_->addText(orderItemQuantityField,
                       {.label = QStringLiteral("Tirada (Qty)"),
                        .icon = numbersIcon(),
                        .rule = [](const QString &text) { return quantityError(text); },
                        .inputHints = Qt::ImhDigitsOnly},
                       args_.item ? QString::number(args_.item->quantity) : QStringLiteral("1"));
    // From here on setFields() passes over these two, because the row below holds them side by
    // side.
    inRow_ = {price, quantity};
    form_->addWidget(new AppFieldRow({{price, quantity}}, box));
    // Closes the section: setFields() places nothing until the next section opens, so a later call
    // cannot put fields in the wrong layout.
    building_ = nullptr;
    return box;
}

QWidget *AddOrderItemScreen::buildFabricSection() {
    auto *box = new QWidget(this);
    QVBoxLayout *layout = kit::column(box, 16);

    customerFabric_ = kit::named(new QCheckBox(box), "customerFabricSwitch");
    kit::styleControlFont(customerFabric_, kit::font(TextStyle::titleSmall));
    // Set before the signal below is connected. Otherwise editing a line with customer fabric
    // would run refresh() here, while the photo and material widgets it writes to do not exist
    // yet.
    customerFabric_->setChecked(args_.item && args_.item->isCustomerFabric);
    customerFabricSubtitle_ = kit::plainLabel(box);
    customerFabricSubtitle_->setWordWrap(true);
    connect(customerFabric_, &QCheckBox::toggled, this, [this] { refresh(); });

    auto *switchBox = new QWidget(box);
    QVBoxLayout *switchLayout = kit::column(switchBox, 4);
    switchLayout->addWidget(customerFabric_);
    switchLayout->addWidget(customerFabricSubtitle_);

    building_ = layout;
    // Goes through the form like the text fields, so the switch keeps its place above the notes it
    // controls.
    form_->addWidget(switchBox);
    // Only asked for while the customer brings the fabric (the field is hidden otherwise).
    form_->addText(orderItemFabricNotesField,
                   {.label = QStringLiteral("Faahfaahinta Dharka (e.g. 3 yard cad)"),
                    .rule = [](const QString &text) { return fabricNotesError(text); }},
                   args_.item ? args_.item->fabricNotes.value_or(QString()) : QString());
    form_->addMultiline(orderItemDetailsField, {.label = QStringLiteral("Faahfaahin Dheeri ah (Optional)")},
                        args_.item ? args_.item->details.value_or(QString()) : QString(), 3);
    building_ = nullptr;
    return box;
}

QWidget *AddOrderItemScreen::buildPhotosSection() {
    auto *box = new QWidget(this);
    QVBoxLayout *layout = kit::column(box, 16);

    // Builds either the two tiles or the notice, so refresh() has to test each of those pointers
    // before it uses it.
    if (photosOffered()) {
        const auto tile = [&](bool fabric) {
            auto *cell = new QWidget(box);
            QVBoxLayout *cellLayout = kit::column(cell, 6);
            auto *button = kit::named(new OrderPhotoTile(cell), fabric ? QStringLiteral("fabricPhotoTile")
                                                                       : QStringLiteral("designPhotoTile"));
            // The caption's name is the tile's name plus "Label", as in "fabricPhotoTileLabel".
            // refreshTile() finds the caption by that name, so the two must change together.
            auto *label = kit::named(kit::plainLabel(cell), button->objectName() + QStringLiteral("Label"));
            label->setAlignment(Qt::AlignCenter);
            cellLayout->addWidget(button, 0, Qt::AlignHCenter);
            cellLayout->addWidget(label);
            connect(button, &QAbstractButton::clicked, this,
                    [this, fabric] { scope_.launch(showImagePicker(fabric)); });
            (fabric ? fabricTile_ : designTile_) = button;
            return cell;
        };
        QWidget *fabricCell = tile(true);
        QWidget *designCell = tile(false);
        layout->addWidget(wrapRow({fabricCell, designCell}, 16, 16, box));
    } else {
        photosNotice_ = kit::named(new FormNotice({QString(), kitIcon(KitIcon::info)}, box), "photosNotice");
        layout->addWidget(photosNotice_);
    }

    // Photos the edited line already has are shown without any action on them, whether or not new
    // ones can be picked. saveItem() passes them on unchanged.
    if (args_.item && !args_.item->existingPhotos.isEmpty()) {
        QList<QWidget *> photos;
        for (const OrderPhoto &photo : args_.item->existingPhotos) {
            // A path that starts with "http" is a full address and is used as it stands. Anything
            // else is appended to the storage base with no separator added, so a slash between
            // them has to come from one of the two.
            const QString address = photo.photoPath.startsWith(QStringLiteral("http"))
                                        ? photo.photoPath
                                        : AppConfig::storageBase() + photo.photoPath;
            auto *image = new NetworkImage({.url = QUrl(address), .radius = 12}, box);
            image->setObjectName(QStringLiteral("existingOrderPhoto"));
            image->setFixedSize(orderItemTileSize, orderItemTileSize);
            image->setAccessibleName(photo.photoType);
            existingPhotos_.append(image);
            photos.append(image);
        }
        layout->addWidget(wrapRow(photos, 12, 12, box));
    }

    // Created without a caption; refreshMaterials() writes it, because it contains the number of
    // materials.
    materials_ = kit::named(kit::outlinedButton(QString(), inventoryIcon(), box), "manageMaterialsButton");
    connect(materials_, &QPushButton::clicked, this, [this] { scope_.launch(manageInventory()); });
    layout->addWidget(materials_, 0, Qt::AlignLeft);
    materialRows_ = kit::named(new QWidget(box), "materialRows");
    // Holds one row per material and is emptied and filled again by refreshMaterials().
    materialLayout_ = kit::column(materialRows_, 8);
    layout->addWidget(materialRows_);
    return box;
}

// These accessors look the fields up by key in the form, so they work once the section builders
// have added them.
AppTextField *AddOrderItemScreen::wearerField() const { return form_->textField(orderItemWearerField); }
AppTextField *AddOrderItemScreen::priceField() const { return form_->textField(orderItemPriceField); }
AppTextField *AddOrderItemScreen::quantityField() const { return form_->textField(orderItemQuantityField); }
AppTextField *AddOrderItemScreen::fabricNotesField() const {
    return form_->textField(orderItemFabricNotesField);
}

void AddOrderItemScreen::setFields(const QList<QWidget *> &fields) {
    // Fields are placed while one of the section builders runs; at other times building_ is null
    // and the call changes nothing.
    if (!building_)
        return; // all are placed
    for (QWidget *field : fields) {
        if (inRow_.contains(field) || placed_.contains(field))
            continue; // in its row, or in its section already
        // Remembers the field, so a later list that names it again does not add it a second time
        // or move it into another section.
        placed_.insert(field);
        building_->addWidget(field);
    }
}

void AddOrderItemScreen::reveal(QWidget *field) { scroll_->ensureWidgetVisible(field); }

// New photos can be picked when the caller allows them and the line has no id yet. For a line that
// already has an id the page shows the notice instead.
bool AddOrderItemScreen::photosOffered() const {
    return args_.allowPhotos && (!args_.item || !args_.item->id);
}

QList<QWidget *> AddOrderItemScreen::existingPhotoWidgets() const {
    QList<QWidget *> widgets;
    // The pointers are guarded, so a photo widget destroyed in the meantime is left out of the
    // result.
    for (const QPointer<QWidget> &photo : existingPhotos_)
        if (photo)
            widgets.append(photo);
    return widgets;
}

// The catalogue is read once; one already loaded is offered as it is.
QCoro::Task<> AddOrderItemScreen::fetchProducts() {
    ProductProvider *provider = products_;
    Registry *registry = Registry::of(this);
    AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    if (!provider || !auth)
        co_return;
    // Nothing to do when products are loaded already, or when nobody is signed in.
    if (!provider->products().isEmpty() || !auth->isSignedIn())
        co_return;
    // Set and drawn before the wait, so the progress bar is visible while the read runs and an
    // earlier failure no longer shows.
    catalogueLoading_ = true;
    catalogueFailed_ = false;
    refreshProducts();
    // The provider may go away during the wait; the guarded pointer is how the code afterwards
    // notices.
    const QPointer<ProductProvider> held(provider);
    co_await scope_(provider->fetchProducts());
    catalogueLoading_ = false;
    // Marks just the case of a provider that went away. A read that failed leaves its message in
    // the provider, where refreshProducts() finds it.
    catalogueFailed_ = !held;
    refreshProducts();
}

void AddOrderItemScreen::selectProduct(const Product &product) {
    // Copied before the refresh, because the argument can be an element of offered_, which
    // refreshProducts() replaces.
    selectedProduct_ = product;
    refreshProducts();
}

// Rebuilds the choices from the provider's present catalogue and the chosen product. It runs on
// provider changes, on selection, around the fetch and from refresh(), so it has to give the same
// result however often it is called.
void AddOrderItemScreen::refreshProducts() {
    QList<Product> catalogue;
    bool failed = catalogueFailed_;
    if (ProductProvider *provider = products_) {
        catalogue = provider->products();
        failed = failed || provider->errorMessage().has_value();
    }
    offered_ = offeredProducts(catalogue, selectedProduct_);
    // Starts from the field's present parameters, so those not set here, such as the icon, stay.
    AppChoiceField::Params params = product_->params();
    params.choices.clear();
    for (const Product &product : offered_)
        params.choices.append({product.id, product.name});
    // offeredProducts() always includes the selected product, so this value has a matching entry
    // among the choices.
    params.value = selectedProduct_ ? std::optional<qint64>(selectedProduct_->id) : std::nullopt;
    params.label = appText(this, QStringLiteral("Dooro Alaabta (Product)"));
    product_->setParams(params);
    // Keeps long product names from widening the box, and the column with it: the width follows
    // the minimum contents length instead of the longest entry.
    if (QComboBox *box = product_->comboBox())
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    productProgress_->setVisible(catalogueLoading_);
    // The notice only informs. Products already held stay on offer beneath it.
    productNotice_->setVisible(failed);
}

// Rewrites all texts and colours from the present state; theme changes, the fabric switch, a new
// photo and a finished thumbnail all lead here. It keeps no state of its own, so an extra call
// does no more than redraw.
void AddOrderItemScreen::refresh() {
    PageAppBar::Params bar = appBar_->params();
    bar.title =
        appText(this, args_.item ? QStringLiteral("Beddel shayga") : QStringLiteral("Ku Dar Shay Cusub"));
    appBar_->setParams(bar);

    productNotice_->setParams(
        {appText(this, QStringLiteral("Liiska alaabta lama soo rarin; xogtii hore waa kuu diyaar.")),
         kitIcon(KitIcon::info)});

    const ColorScheme &colors = kit::colors(this);
    // The switch decides both the hint about what the price covers and whether the notes are asked
    // for.
    const bool customerFabric = customerFabric_->isChecked();
    customerFabric_->setText(appText(this, QStringLiteral("Macmiilka ayaa dharka wata (Tolmo Bis)")));
    kit::styleLabel(customerFabricSubtitle_, colors.onSurfaceVariant, kit::font(TextStyle::bodySmall),
                    appText(this, customerFabric ? QStringLiteral("Qiimaha adeegga kaliya geli.")
                                                 : QStringLiteral("Qiimaha waxaa ku jira dharka dukaanka.")));
    // Hiding keeps the text that was typed, so switching back and forth loses nothing; saveItem()
    // leaves it out while the switch is off.
    form_->setFieldShown(orderItemFabricNotesField, customerFabric);

    if (photosNotice_)
        photosNotice_->setParams(
            {appText(this, QStringLiteral("Sawirradii hore waa la ilaaliyay. Sawir cusub ka "
                                          "geli faahfaahinta dalabka.")),
             kitIcon(KitIcon::info)});
    if (fabricTile_)
        refreshTile(fabricTile_, QStringLiteral("Sawirka Marada"), fabricImage_);
    if (designTile_)
        refreshTile(designTile_, QStringLiteral("Sawirka Naqshadda"), designImage_);

    refreshProducts();
    refreshMaterials();
}

void AddOrderItemScreen::refreshTile(QAbstractButton *tile, const QString &label,
                                     const std::optional<QString> &image) {
    // Each picture is decoded once, off the interface thread; the tile shows it once it is there.
    QPixmap picture;
    // There are three cases: no image shows the add sign, a decoded one shows at once, and an
    // unknown one starts loading and shows the add sign until loadThumbnail() calls refresh()
    // again. An image that could not be read is known too, with a null picture.
    if (image) {
        const auto known = thumbnails_.constFind(*image);
        if (known != thumbnails_.constEnd())
            picture = *known;
        else
            loadThumbnail(*image);
    }
    // The cast holds because the two tile pointers are set in buildPhotosSection() alone, with
    // tiles of this class.
    static_cast<OrderPhotoTile *>(tile)->setPicture(picture);
    // Follows the picture on display, not the chosen path: it is false while a thumbnail is still
    // being decoded or when the file could not be read.
    tile->setProperty("picked", !picture.isNull());
    const QString text = appText(this, label);
    tile->setAccessibleName(text);
    // The search is limited to the tile's own cell, which holds the tile and its caption.
    if (auto *caption =
            tile->parentWidget()->findChild<QLabel *>(tile->objectName() + QStringLiteral("Label")))
        caption->setText(text);
}

// Writes the count into the button, as in "(2)", and rebuilds the rows from usages_.
void AddOrderItemScreen::refreshMaterials() {
    materials_->setText(appText(this, QStringLiteral("Maaree Agabka Ku Baxay")) + QStringLiteral(" (") +
                        QString::number(usages_.size()) + QStringLiteral(")"));
    // The old rows go first; without this each refresh would add the same materials again.
    kit::clearLayout(materialLayout_);
    const ColorScheme &colors = kit::colors(this);
    const QString language = currentLanguage(this);
    for (const NewOrderInventoryUsage &usage : usages_) {
        auto *row = new QWidget(materialRows_);
        // One name per material id, such as "materialRow-12" for id 12.
        row->setObjectName(QStringLiteral("materialRow-%1").arg(usage.item.id));
        QHBoxLayout *rowLayout = kit::row(row, 12);
        auto *icon = new QLabel(row);
        icon->setPixmap(kit::tinted(inventoryIcon(), 22, colors.primary, devicePixelRatioF()));
        auto *texts = kit::nestedColumn(2);
        QLabel *name = kit::plainLabel(appTextForLanguage(language, usage.item.name), row);
        kit::styleLabel(name, colors.onSurface, kit::font(TextStyle::bodyLarge));
        QLabel *amount = kit::plainLabel(format::decimalNumber(usage.quantityUsed) + QLatin1Char(' ') +
                                             appTextForLanguage(language, usage.item.unit),
                                         row);
        kit::styleLabel(amount, colors.onSurfaceVariant, kit::font(TextStyle::bodySmall));
        texts->addWidget(name);
        texts->addWidget(amount);
        rowLayout->addWidget(icon, 0, Qt::AlignTop);
        rowLayout->addLayout(texts, 1);
        materialLayout_->addWidget(row);
    }
    // An empty list hides the box, so it takes no room in the section.
    materialRows_->setVisible(!usages_.isEmpty());
}

void AddOrderItemScreen::saveItem() {
    // The product is no text field of the form and has no rule there, so it is checked separately
    // and first.
    if (!selectedProduct_) {
        showGlobalSnackBar(QStringLiteral("Fadlan dooro alaab"));
        return;
    }
    const bool customerFabric = customerFabric_->isChecked();
    // With the shop's fabric the notes are hidden; a message left on them from an earlier attempt
    // is cleared.
    if (!customerFabric)
        fabricNotesField()->resetValidation();
    if (!form_->validate())
        return;
    NewOrderItem line;
    // An edited line keeps its id, line id and stored photos, so the receiver can tell which line
    // it replaces. For a new line they stay at their defaults.
    if (args_.item) {
        line.id = args_.item->id;
        line.lineId = args_.item->lineId;
        line.existingPhotos = args_.item->existingPhotos;
    }
    line.product = *selectedProduct_;
    const QString wearer = form_->text(orderItemWearerField);
    // An optional text left empty is stored as no value, not as an empty string; the details below
    // follow the same rule.
    line.wearerName = wearer.isEmpty() ? std::nullopt : std::optional<QString>(wearer);
    // Parsed the same way as in priceError(), so after a passed validation the fallback amount
    // does not come into play.
    line.price = Money::parseExact(form_->text(orderItemPriceField)).value_or(Money());
    // Trimmed as in quantityError(), so " 3 " passes the check and is read as 3.
    line.quantity = form_->text(orderItemQuantityField).trimmed().toLongLong();
    const QString details = form_->text(orderItemDetailsField);
    line.details = details.isEmpty() ? std::nullopt : std::optional<QString>(details);
    line.isCustomerFabric = customerFabric;
    // Notes typed before the switch was turned off remain in the hidden field but do not reach the
    // line.
    line.fabricNotes =
        customerFabric ? std::optional<QString>(form_->text(orderItemFabricNotesField)) : std::nullopt;
    line.fabricImage = fabricImage_;
    line.designImage = designImage_;
    // The copies go with the line: whoever receives it keeps them.
    for (const std::optional<QString> &photo : {fabricImage_, designImage_})
        if (photo)
            pickedCopies_.removeOne(*photo);
    // The whole list goes along, so the receiver should take it as the line's complete set of
    // materials.
    line.inventoryUsage = usages_;
    // The page that opened this one gets the line as a QVariant holding a NewOrderItem.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(QVariant::fromValue(line));
}

QCoro::Task<> AddOrderItemScreen::manageInventory() {
    // A reminder only: with the customer's own fabric the picker still opens, since thread and
    // buttons may be needed.
    if (customerFabric_->isChecked())
        showGlobalSnackBar(QStringLiteral("Ogeysiis: Maadaama macmiilku dharka wato, ha dooran MARO "
                                          "inventory-ga ah, laakiin waad dooran kartaa DUN/BADHAN."));
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    // The picker starts from the present materials and works for the order's branch, so earlier
    // choices can be changed there.
    SelectInventoryArgs pickerArgs;
    pickerArgs.initialUsages = usages_;
    pickerArgs.branchId = args_.branchId;
    QWidget *picker = PageCatalogue::make(pages::SelectInventory{pickerArgs}, QStringLiteral("Dooro Agabka"));
    const Navigator::Result result = co_await scope_(navigator->push(picker));
    // Closing the picker without a result, or with one of another type, leaves the present
    // materials as they were.
    if (!result || !result->canConvert<QList<NewOrderInventoryUsage>>())
        co_return;
    // Replaces the list instead of merging into it: an empty result removes all materials.
    usages_ = result->value<QList<NewOrderInventoryUsage>>();
    refreshMaterials();
}

QCoro::Task<> AddOrderItemScreen::showImagePicker(bool fabric) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    // The entries are clicked later, when the page or the navigator may be gone, so their handler
    // holds guarded pointers and tests each one.
    const QPointer<AddOrderItemScreen> self(this);
    auto *sheet = new SheetFrame({.margins = {8, 12, 8, 12}, .scrolling = false});
    sheet->setObjectName(QStringLiteral("photoSourceSheet"));
    const QPointer<Navigator> nav(navigator);
    for (const QString &source : {QStringLiteral("Kaamirada"), QStringLiteral("Gallery-ga")}) {
        QPushButton *entry =
            kit::textButton(appText(this, source), photoIcon(), sheet, &ColorScheme::onSurface);
        // Compares the source text, not the translated caption, so the object names are the same
        // in every language.
        entry->setObjectName(source == QStringLiteral("Kaamirada") ? QStringLiteral("cameraEntry")
                                                                   : QStringLiteral("galleryEntry"));
        connect(entry, &QPushButton::clicked, sheet, [self, nav, fabric] {
            // The sheet closes at once; the pick goes on without it.
            if (nav)
                nav->pop();
            // Launched in the page's scope, not the sheet's, because the sheet has just been
            // closed.
            if (self)
                self->scope_.launch(self->pickImage(fabric));
        });
        sheet->addRow(entry);
    }
    BottomSheetSettings settings;
    settings.name = QStringLiteral("photoSourceSheet");
    co_await scope_(SheetFrame::show(navigator, sheet, std::move(settings)));
}

// Images that came in with an edited line are not in pickedCopies_, so leaving the page without
// saving does not remove them.
AddOrderItemScreen::~AddOrderItemScreen() {
    // Copies picked here and not handed on with a saved line are needed by nobody.
    for (const QString &copy : std::as_const(pickedCopies_))
        ImagePicker::removeCopy(copy);
}

void AddOrderItemScreen::loadThumbnail(const QString &path) {
    // refresh() can run several times while a picture is being decoded; this keeps the same file
    // from being read twice at once.
    if (thumbnailsLoading_.contains(path))
        return;
    thumbnailsLoading_.insert(path);
    const qreal ratio = devicePixelRatioF();
    // The side in real pixels: 110 at a ratio of 1.5 gives 165. The ratio is read here on the
    // interface thread and passed along, as the worker must not touch the widget.
    const int side = qRound(orderItemTileSize * ratio);
    // Decoded on a worker; the result is dropped when the page has closed meanwhile.
    runInBackground(
        this, [path, side] { return orderItemThumbnail(path, side); },
        [this, path, side, ratio](const QImage &read) {
            thumbnailsLoading_.remove(path);
            QPixmap picture;
            if (!read.isNull()) {
                // Scales until the shorter side fills the square and lets the longer one stand
                // over: for a side of 220, a 400 x 300 picture becomes 293 x 220. The tile cuts
                // off the rest.
                picture = QPixmap::fromImage(
                    read.scaled(QSize(side, side), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
                // Makes the pixmap measure 110 on its shorter side again, which the tile relies on
                // when it centres the picture.
                picture.setDevicePixelRatio(ratio);
            }
            // A picture that cannot be read is remembered as such, so that it is not read again.
            thumbnails_.insert(path, picture);
            // Has to follow the insert above: refreshTile() now finds the path and shows it. With
            // no entry for an unreadable picture it would load the file again, fail again and go
            // round without end.
            refresh();
        });
}

QCoro::Task<> AddOrderItemScreen::pickImage(bool fabric) {
    // The copy is kept at the size and quality every later use needs: the order's photos are sent
    // prepared to at most 1600 pixels on the longer side.
    ImagePickOptions options;
    options.maxSize = QSize(1600, 1600);
    options.quality = 95;
    std::optional<QString> picked;
    try {
        // A file that is no readable picture is refused with a toast here, before any save.
        picked = co_await scope_(orderItemPickedPhoto(options, scope_.token()));
    } catch (const std::exception &error) {
        qDebug().noquote() << "Cilad sawir qaadis: " << error.what();
        // A failed pick ends here and leaves the earlier picture in its place.
        co_return;
    }
    // No picture came back, so the slot and its copy stay as they are.
    if (!picked)
        co_return;
    // A reference, so the code below serves both photos and writes straight into the right member.
    std::optional<QString> &slot = fabric ? fabricImage_ : designImage_;
    // A copy picked here before and now replaced is needed no more.
    if (slot && pickedCopies_.removeOne(*slot)) {
        // Reached just for a copy made on this page. An image that came with the edited line is
        // replaced in the slot, but its file is left alone.
        ImagePicker::removeCopy(*slot);
        // Forgets the picture under the old path, so the cache does not answer for a file that has
        // been removed.
        thumbnails_.remove(*slot);
    }
    // Comes after the clean-up, which still needs the old path from the slot.
    slot = picked;
    // From here the page owns the copy, until saveItem() hands it on or the destructor removes it.
    pickedCopies_.append(*picked);
    // The new path has no thumbnail yet, so this call starts the decoding, and the tile shows the
    // add sign until it is done.
    refresh();
}
