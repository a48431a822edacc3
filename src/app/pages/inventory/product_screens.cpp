/*
 * Shows the product catalogue as cards and provides the form that creates or edits a product. The
 * list is read whole by load(); redraw() then copies the products of the watched ProductProvider
 * into the model and sets the shell's loading and error state. It runs on a provider change, on a
 * theme change and at the end of load(). The form turns its fields into a name, a cost and, for an
 * existing product, the active mark, and writes them through the same provider, so the list needs
 * no reload after an edit.
 */
#include "pages/inventory/product_screens.h"

#include "core/error_text.h"
#include "core/format.h"
#include "core/localization.h"
#include "data/inventory/product_provider.h"
#include "ui/binding/session_open.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/lists/list_page_shell.h"
#include "ui/navigation/navigator.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

const QString productNameField = QStringLiteral("name");
const QString productCostField = QStringLiteral("consumables_cost");

QIcon productPageIcon() { return kitIcon(KitIcon::store); }

// The cost typed, as sent: 0 for an empty field; none when it is no amount of whole cents.
std::optional<Money> productCostOf(const QString &text) {
    // Blank text has to be caught before the parser so that an empty field counts as a cost of
    // zero and not as a wrong number. An amount below zero is not sorted out here; the field's
    // rule does that.
    if (text.trimmed().isEmpty())
        return Money();
    return Money::parseExact(text);
}

} // namespace

ProductListScreen::ProductListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("productListScreen"));
    // The card is built with texts already translated and the cost already put in: a cost text of
    // 2.50 fills {v0} after the dollar sign, which belongs to the sentence. A product named
    // "shaati" gets the avatar "S", one without a name "?".
    model_ = new RecordListModel<Product>(
        [this](const Product &product) {
            const QString cost = product.consumablesCost.text();
            return RecordCard{
                .title = product.name,
                .avatarText = product.name.isEmpty() ? QStringLiteral("?") : product.name.left(1).toUpper(),
                .lines = {{kitIcon(KitIcon::money), appText(this, QStringLiteral("Dunta/Galuuska: ${v0}"),
                                                            {{QStringLiteral("v0"), cost}})}},
                .trailingText = appText(this, product.isActive ? QStringLiteral("Wuu Shaqeynayaa")
                                                               : QStringLiteral("Waa Qarsoon Yahay")),
                .hasMenu = true};
        },
        this);
    // Matches the single cost line of the card above; the two must change together.
    model_->setLineCount([](const Product &) { return 1; });
    ListPageShell::Params params;
    params.title = QStringLiteral("Maareynta Alaabta (Products)");
    params.emptyText = QStringLiteral("Lama helin wax alaab ah. Ku dar mid cusub.");
    params.emptyIcon = productPageIcon();
    params.addLabel = QStringLiteral("Abuur Alaab Cusub");
    params.addIcon = kitIcon(KitIcon::add);
    params.onAdd = [this] { scope_.launch(edit(std::nullopt)); };
    params.onOpen = [this](int row) { scope_.launch(edit(model_->at(row))); };
    params.rowActions = [this](int row) {
        // Copied so that the menu's actions keep to this product even if the rows change while the
        // menu is open.
        const Product product = model_->at(row);
        return QList<ListPageShell::RowAction>{{QStringLiteral("Beddel"), kitIcon(KitIcon::edit),
                                                [this, product] { scope_.launch(edit(product)); }},
                                               {QStringLiteral("Tirtir"), kitIcon(KitIcon::deleteBin),
                                                [this, product] { scope_.launch(hide(product)); }}};
    };
    params.retryLabel = QStringLiteral("Isku day mar kale");
    params.errorTitle = QString(); // the error itself: "Cilad: ..."
    params.errorAsGiven = true;
    shell_ = new ListPageShell(params, model_, this);
    // The reload ignores the search text it is given, because the catalogue is read whole and the
    // search field is hidden.
    shell_->bind({.reload = [this](QString) { return load(); }, .searchReloads = false});
    shell_->searchField()->hide(); // the catalogue is small: no search
    auto *layout = kit::column(this);
    layout->addWidget(shell_);
    products_ = watch<ProductProvider>(this, [this] { redraw(); });
    // The cards hold finished texts and icons, so they must be built again; redraw() does the same
    // for the error text, which is translated there.
    kit::bindTheme(this, [this] {
        model_->refreshCards();
        redraw();
    });
}

void ProductListScreen::redraw() {
    const ProductProvider *provider = products_;
    if (!provider)
        return;
    // The rows are set even when the last read failed. The error is filled in only with no
    // products held, so a failed reload leaves the known cards on screen instead of replacing
    // them.
    model_->setRows(provider->products());
    QString error;
    if (provider->errorMessage() && provider->products().isEmpty())
        error =
            appText(this, QStringLiteral("Cilad: {v0}"), {{QStringLiteral("v0"), *provider->errorMessage()}});
    // The loading state depends on firstLoad_ alone: later reads run without it, behind the cards
    // already shown. There is never a next page to offer.
    shell_->setState({.loading = firstLoad_, .hasMore = false, .error = error});
    // The failed read is shown as its own text ("Cilad: ..."), without a retry.
    if (!error.isEmpty() && !firstLoad_)
        shell_->errorState()->setParams({error, QString(), kitIcon(KitIcon::cloudOff), QString(), nullptr});
}

QCoro::Task<> ProductListScreen::load() {
    const bool inSession = sessionOpenFor(this);
    ProductProvider *provider = products_;
    if (inSession && provider)
        co_await scope_(provider->fetchProducts());
    // Lowered also when there was no session to read with, or the loading state would stay. The
    // provider knows nothing of this flag, so redraw() has to be called here to show the change.
    firstLoad_ = false;
    redraw();
}

QCoro::Task<> ProductListScreen::edit(std::optional<Product> product) {
    if (Navigator *navigator = Navigator::of(this))
        co_await scope_(navigator->push(new AddEditProductScreen(std::move(product))));
    // The list already shows the holder's products.
}

// Asks first, then hides the product through deleteProduct(); the question itself says that the
// product is hidden and not erased. Nothing is reloaded here, as the list follows the provider
// through redraw().
QCoro::Task<> ProductListScreen::hide(Product product) {
    TextParams v0;
    v0.insert(QStringLiteral("v0"), product.name);
    QCoro::Task<bool> asking = AppDialog::confirmRemoval(
        this, QStringLiteral("Xaqiiji Tirtiridda"),
        QStringLiteral("Ma hubtaa inaad tirtirto (qariso) alaabtan: \"{v0}\"?\nLama tirtiri "
                       "doono weligeed, laakiin waa la qarin doonaa."),
        QStringLiteral("HAA, TIRTIR"), QStringLiteral("MAYA"), v0);
    const bool confirmed = co_await scope_(std::move(asking));
    // Looked up only once the question is answered, as the session or the provider may have gone
    // while it was open.
    const bool inSession = sessionOpenFor(this);
    ProductProvider *provider = products_;
    if (!confirmed || !inSession || !provider)
        co_return;
    // A dropped outcome shows nothing; another failure is told with its text after "Cilad: ".
    const WriteOutcome hidden = co_await scope_(provider->deleteProduct(product.id));
    if (hidden.isSaved())
        showGlobalSnackBar(QStringLiteral("Alaabta waa la qariyey!"));
    else if (hidden.kind != WriteOutcome::Kind::dropped)
        showGlobalSnackBar(
            appText(this, QStringLiteral("Cilad: {v0}"), {{QStringLiteral("v0"), hidden.text}}), true);
}

AddEditProductScreen::AddEditProductScreen(std::optional<Product> product, QWidget *parent)
    : QWidget(parent), product_(std::move(product)) {
    setObjectName(QStringLiteral("addEditProductScreen"));
    page_ = FormPage::fillScreen(this, productPageIcon());
    form_ = new FormController(page_);
    form_->addText(productNameField,
                   {.label = QStringLiteral("Magaca alaabta"),
                    .icon = productPageIcon(),
                    .rule = FormController::notBlank(QStringLiteral("Fadlan geli magaca alaabta.")),
                    .objectName = QStringLiteral("product-name")},
                   product_ ? product_->name : QString());
    // The rule separates two mistakes: text that is no amount gets the message about a correct
    // number, an amount below zero the one about the minimum. Zero passes, and so does an empty
    // field, which productCostOf() reads as zero. A new product therefore starts with the field
    // empty.
    form_->addText(productCostField,
                   {.label = QStringLiteral("Qarashka dunta iyo galuuska"),
                    .icon = kitIcon(KitIcon::money),
                    .hint = QStringLiteral("$ "),
                    .rule = [](const QString &text) -> std::optional<QString> {
                        const std::optional<Money> value = productCostOf(text);
                        if (!value)
                            return QStringLiteral("Fadlan geli nambar sax ah.");
                        if (*value < Money())
                            return QStringLiteral("Qiimuhu kama yaraan karo 0.");
                        return std::nullopt;
                    },
                    .helper = QStringLiteral("Qiyaasta qarashka ku baxaya halkii xabo (USD)"),
                    .inputHints = Qt::ImhFormattedNumbersOnly,
                    .objectName = QStringLiteral("product-cost")},
                   product_ ? format::decimalNumber(product_->consumablesCost.toDouble()) : QString());
    // Only an existing product has the check box. For a new one active_ stays null, so each use of
    // it must test for that first.
    if (product_) {
        active_ = kit::named(new QCheckBox, "product-active");
        active_->setChecked(product_->isActive);
        form_->addWidget(active_);
    }
    form_->setSubmit(product_ ? QStringLiteral("Keydi isbeddelka") : QStringLiteral("Keydi Alaabta"),
                     [this] { save(); });
    // The check box is not one of the form's text fields, so it has to be locked and released by
    // refresh() whenever saving starts or ends.
    connect(form_, &FormController::submittingChanged, this, [this] { refresh(); });
    kit::bindTheme(this, [this] {
        // Starts from the current params so that the icon survives. The check box gets its text
        // here too, the label and its explanation as two lines, each translated separately.
        FormPage::Params shown = page_->params();
        shown.title = appText(this, product_ ? QStringLiteral("Wax ka Beddel Alaabta")
                                             : QStringLiteral("Abuur Alaab Cusub"));
        shown.sectionTitle = appText(this, QStringLiteral("Nooca alaabta"));
        shown.sectionSubtitle = appText(this, QStringLiteral("Deji magaca iyo qarashka agabka halkii xabo."));
        page_->setParams(shown);
        if (active_)
            active_->setText(appText(this, QStringLiteral("Alaabtu ha shaqeyso")) + QStringLiteral("\n") +
                             appText(this, QStringLiteral("Haddii la demiyo, kama soo muuqan doonto liiska "
                                                          "dalabka cusub.")));
    });
    products_ = watch<ProductProvider>(this, [this] { refresh(); });
    refresh();
}

// Runs when the provider changes and when saving starts or ends. The check box follows isSaving(),
// so the active mark cannot be changed while a request is under way.
void AddEditProductScreen::refresh() {
    form_->setBusy(false); // its fields are locked while it saves
    if (active_)
        active_->setEnabled(!form_->isSaving());
}

void AddEditProductScreen::save() {
    ProductProvider *provider = products_;
    if (!sessionOpenFor(this) || !provider)
        return;
    const QString name = form_->text(productNameField); // as typed
    // Goes through the same function as the field's rule, so the amount checked is the amount
    // sent. Text that does not parse would become zero here, which is why the rule must go on
    // refusing it.
    const Money cost = productCostOf(form_->text(productCostField)).value_or(Money());
    const std::optional<qint64> id = product_ ? std::optional<qint64>(product_->id) : std::nullopt;
    // False for a new product, but that value goes nowhere: addProduct() takes only the name and
    // the cost.
    const bool active = active_ && active_->isChecked();
    // The values are captured as copies, so the request carries what the fields held when save()
    // ran. With an id of 12 it calls updateProduct(12, ...), without one addProduct(), and the
    // success text follows the same choice.
    form_->submit(
        [provider, id, name, cost, active] {
            return id ? provider->updateProduct(*id, name, active, cost) : provider->addProduct(name, cost);
        },
        {.successText = id ? QStringLiteral("Si guul leh ayaa loo cusbooneysiiyey!")
                           : QStringLiteral("Si guul leh ayaa loo abuuray!"),
         .prefix = ExceptionPrefix::kept});
}
