/*
 * Lists labour rates, each for a product and a task, and holds the form that adds one. The list
 * redraws when CommissionProvider changes, deletes after a confirmation and reloads when the form
 * it opened closes with true. The form depends on two providers: ProductProvider fills the product
 * choices and CommissionProvider takes the new rate. Its constructor builds the widgets first and
 * only then binds texts and watches, because those callbacks end in refresh, which writes to the
 * widgets.
 */
#include "pages/finance/commission_screens.h"

#include "core/error_text.h"
#include "core/format.h"
#include "core/localization.h"
#include "data/finance/commission_provider.h"
#include "data/inventory/product.h"
#include "data/inventory/product_provider.h"
#include "ui/binding/session_open.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/lists/catalogue_record_card.h"
#include "ui/async/first_show.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The form's keys for its three fields; the constructor, refresh and save must use the same ones
// to reach a field.
const QString rateProductField = QStringLiteral("product_id");
const QString rateTaskField = QStringLiteral("task_type");
const QString rateAmountField = QStringLiteral("commission_amount");
// Stands in for a missing product name on the card and in the deletion question, translated at
// each use.
const QString rateUnknownProduct = QStringLiteral("Alaab aan la aqoon");

QIcon rateToolsIcon() { return kitIcon(KitIcon::ruler); }
QIcon rateWorkIcon() { return kitIcon(KitIcon::schedule); }

// The three task types, as the service names them.
const QStringList &rateTaskTypes() {
    // A position in this list is the id of the task choice in the form, and save turns it back
    // into the text: 1 gives "Tolmo". Filling the choices and saving must therefore use the same
    // list.
    static const QStringList types{QStringLiteral("Jarjarid"), QStringLiteral("Tolmo"),
                                   QStringLiteral("Feynuus")};
    return types;
}

// The amount typed, trimmed: none unless a finite number of 0 or more in whole cents.
std::optional<Money> rateAmountOf(const QString &text) {
    // "12.50" and "0" give an amount; "-1" is read but then refused as below zero. The field's
    // rule and save both use this function, so they agree on what counts as an amount.
    const std::optional<Money> amount = Money::parseExact(text.trimmed());
    if (!amount || *amount < Money())
        return std::nullopt;
    return amount;
}

} // namespace

CommissionListScreen::CommissionListScreen(QWidget *parent)
    : CatalogueListPage(
          {.pageName = QStringLiteral("commissionListScreen"),
           .refreshName = QStringLiteral("commission-rates-refresh"),
           .bodyName = QStringLiteral("commission-rates"),
           .addName = QStringLiteral("commission-rate-add"),
           .failureText =
               [](std::exception_ptr failure) { return failureText(failure, ExceptionPrefix::first); }},
          parent) {
    rates_ = watch<CommissionProvider>(this, [this] { redraw(); });
    bindTexts(QStringLiteral("Qiimaha shaqaalaha"), QStringLiteral("Ku dar qiimo"));
}

// Looks in the product name, the task and the branch name. A missing name counts as empty, so it
// matches no typed search but doesn't hide the rate when the search is empty.
QList<CommissionRate> CommissionListScreen::shownRates() const {
    const CommissionProvider *provider = rates_;
    if (!provider)
        return {};
    const QString query = searchText().trimmed().toLower();
    QList<CommissionRate> shown;
    for (const CommissionRate &rate : provider->rates()) {
        // The task is searched as translated, so the user finds it by the word the card shows.
        const QString task = appText(this, rate.taskType);
        if (query.isEmpty() || rate.productName.value_or(QString()).toLower().contains(query) ||
            task.toLower().contains(query) || rate.branchName.value_or(QString()).toLower().contains(query))
            shown.append(rate);
    }
    return shown;
}

void CommissionListScreen::redraw() {
    const CommissionProvider *provider = rates_;
    Rows params = bodyParams(provider && provider->isLoading());
    setRows(params, shownRates(), [this](const CommissionRate &rate) { return cardOf(rate); });
    params.emptyText = appText(this, QStringLiteral("Weli qiimo shaqo lama diiwaangelin."));
    params.error = provider ? provider->errorMessage().value_or(QString()) : QString();
    showRows(params);
}

// A rate's card offers deletion only, with neither a tap nor an edit action. Task and amount are
// badges, and the subtitle tells which branch the rate is for.
QWidget *CommissionListScreen::cardOf(const CommissionRate &rate) {
    auto *task = new BusinessBadge({.label = appText(this, rate.taskType), .icon = rateWorkIcon()});
    auto *amount =
        new BusinessBadge({.label = format::money(rate.commissionAmount), .tone = BusinessTone::primary});
    QWidget *chips = wrapRow({task, amount}, 8, 8);
    // The reader's own "Dhammaan Laamaha" (a branch id without a branch) is shown translated too.
    const bool everyBranch = !rate.branchId || rate.branchName == CommissionRate::allBranchesText;
    // A rate without a branch id, or with the all-branches text as its name, gets that text
    // translated. A rate with an id and a name of its own shows the name untranslated, and one
    // with an id but no name gets an empty subtitle.
    const QString subtitle =
        everyBranch ? appText(this, CommissionRate::allBranchesText) : rate.branchName.value_or(QString());
    // The delete callback can't await, so it starts the task through scope_ and keeps its own copy
    // of the rate.
    auto *card = new CatalogueRecordCard(
        {.title = rate.productName ? *rate.productName : appText(this, rateUnknownProduct),
         .icon = rateToolsIcon(),
         .subtitle = subtitle,
         .chips = chips,
         .onDelete = [this, rate] { scope_.launch(deleteRate(rate)); }});
    card->setObjectName(QStringLiteral("commission-rate-%1").arg(rate.id));
    return card;
}

// The list is left as it is when there is no provider or no open session.
QCoro::Task<> CommissionListScreen::fetch() {
    const bool inSession = sessionOpenFor(this);
    if (CommissionProvider *provider = rates_; provider && inSession)
        co_await provider->fetchRates();
}

// The override returns nothing, so the waiting is done in a coroutine started here.
void CommissionListScreen::addRecord() { scope_.launch(add()); }

QCoro::Task<> CommissionListScreen::add() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    // Waits until the form is closed, since the list is read again only after a rate has been
    // added.
    const Navigator::Result result = co_await scope_(navigator->push(new AddCommissionScreen));
    // The result may be empty, so it is tested before it is read. Empty or false leaves the list
    // alone.
    if (result && result->toBool())
        co_await scope_(reload());
}

// Runs up to the question at once and returns the task of confirmDeletion. The later step needs
// only the page and the rate's id, so the rate itself may go when this returns.
QCoro::Task<> CommissionListScreen::deleteRate(CommissionRate rate) {
    TextParams names;
    // Product and task are worded as on the card, fallback name included, so the user recognises
    // the rate in the question.
    names.insert(QStringLiteral("product"),
                 rate.productName ? *rate.productName : appText(this, rateUnknownProduct));
    names.insert(QStringLiteral("task"), appText(this, rate.taskType));
    QString message = appText(this, QStringLiteral("Ma tirtirtaa qiimaha {product} - {task}?"), names);
    const QPointer<CommissionListScreen> self(this);
    const qint64 id = rate.id;
    // Returned, not awaited here: GCC 12 destroys a temporary inside a co_await expression twice, and
    // this lambda holds a QPointer.
    return confirmDeletion(
        std::move(message),
        [self, id]() -> std::optional<QCoro::Task<WriteOutcome>> {
            const bool inSession = sessionOpenFor(self);
            // The cast turns the watched holder into a plain pointer, which can stand beside
            // nullptr in the conditional.
            CommissionProvider *provider = self ? static_cast<CommissionProvider *>(self->rates_) : nullptr;
            if (!inSession || !provider)
                return std::nullopt;
            return provider->deleteRate(id);
        },
        QStringLiteral("Tirtir qiimaha shaqada"));
}

// Widgets are added in the order they are to appear: branch notice, product loading and message,
// then product, task and amount. Their translated texts are filled in later by the theme callback.
AddCommissionScreen::AddCommissionScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("addCommissionScreen"));
    page_ = FormPage::fillScreen(this, rateToolsIcon());
    form_ = new FormController(page_);
    auto *notice = kit::named(new FormNotice({.message = QString(), .icon = kitIcon(KitIcon::info)}),
                              "commission-branch-notice");
    form_->addWidget(notice);
    // The spinner and the box below share one place in the form; refresh decides which of them
    // shows, and hides both once products are there.
    productsSpinner_ = new AppLoading(28);
    form_->addWidget(productsSpinner_);
    productsBox_ = new QWidget;
    auto *box = kit::column(productsBox_);
    productsNotice_ = new FormNotice({.message = QString(), .icon = kitIcon(KitIcon::info)});
    auto *productsRetry =
        kit::named(kit::textButton(QString(), kitIcon(KitIcon::refresh)), "commission-products-retry");
    // Runs the same load as the first show of the page, so a retry reports its result the same
    // way, through refresh.
    connect(productsRetry, &QPushButton::clicked, this, [this] { scope_.launch(loadProducts()); });
    box->addWidget(productsNotice_);
    box->addWidget(productsRetry, 0, Qt::AlignLeft);
    form_->addWidget(productsBox_);
    // Starts without choices; refresh fills them from ProductProvider each time that changes.
    form_->addChoice(rateProductField,
                     {.label = QStringLiteral("Dooro alaabta"),
                      .icon = kitIcon(KitIcon::store),
                      .required = QStringLiteral("Fadlan dooro alaab.")},
                     {}, std::nullopt);
    // Its entries, translated, come with the page's texts.
    form_->addChoice(rateTaskField,
                     {.label = QStringLiteral("Nooca Shaqada"),
                      .icon = rateWorkIcon(),
                      .required = QStringLiteral("Fadlan dooro nooca shaqada.")},
                     {}, std::nullopt);
    form_->addText(rateAmountField, {.label = QStringLiteral("Qiimaha (USD)"),
                                     .icon = kitIcon(KitIcon::money),
                                     .hint = QStringLiteral("$ "),
                                     .rule = [](const QString &text) -> std::optional<QString> {
                                         // Two tests give two messages. "abc" or "-5" fails here
                                         // and asks for a valid amount of zero or more, while
                                         // "1.239" passes here but fails the stricter reading
                                         // below, which asks for fewer decimals.
                                         const std::optional<Money> read = Money::parse(text.trimmed());
                                         if (!read || *read < Money())
                                             return QStringLiteral("Geli qiime sax ah oo eber ama ka badan.");
                                         // An amount is whole cents: 0.001 is no amount to pay.
                                         if (!rateAmountOf(text))
                                             return QStringLiteral("Jajabka yaree");
                                         return std::nullopt;
                                     },
                                     .inputHints = Qt::ImhFormattedNumbersOnly,
                                     .objectName = QStringLiteral("commission-amount")});
    form_->setSubmit(QStringLiteral("Keydi Qiimaha"), [this] { save(); });
    form_->setBusy(false); // its fields are locked while it saves
    // Bound only after the widgets exist, as it writes to them. The providers are not watched yet
    // at this point, so the refresh it ends in has to cope with products_ being empty.
    kit::bindTheme(this, [this, notice, productsRetry] {
        // Starts from the page's current parameters and changes only the title, so that the others
        // are kept.
        FormPage::Params shown = page_->params();
        shown.title = appText(this, QStringLiteral("Qiime shaqo cusub"));
        page_->setParams(shown);
        notice->setParams(
            {.message = appText(this, QStringLiteral("Qiimahani wuxuu khuseeyaa dhammaan laamaha.")),
             .icon = kitIcon(KitIcon::info)});
        productsRetry->setText(appText(this, QStringLiteral("Isku day mar kale")));
        // Only the words follow the language; the id stays the position in rateTaskTypes, so 2
        // means "Feynuus" in every language.
        QList<AppChoiceField::Choice> shownTasks;
        for (qsizetype i = 0; i < rateTaskTypes().size(); ++i)
            shownTasks.append({i, appText(this, rateTaskTypes().at(i))});
        form_->setChoices(rateTaskField, shownTasks);
        refresh();
    });
    rates_ = watch<CommissionProvider>(this, [this] { refresh(); });
    products_ = watch<ProductProvider>(this, [this] { refresh(); });
    // Shows what the provider holds already, before any change is reported.
    refresh();
    // The request waits for the first show instead of starting while the page is being built.
    onFirstShow(this, [this] { scope_.launch(loadProducts()); });
}

// Takes no result from the fetch: products, loading state and error all reach the form through the
// watch on products_.
QCoro::Task<> AddCommissionScreen::loadProducts() {
    const bool inSession = sessionOpenFor(this);
    if (ProductProvider *provider = products_; provider && inSession)
        co_await scope_(provider->fetchProducts());
}

// Brings the product field, the spinner and the message box in line with ProductProvider. It runs
// on a change of either provider and on new texts, so it must give the same result when nothing
// has changed.
void AddCommissionScreen::refresh() {
    const ProductProvider *products = products_;
    const bool productsLoading = products && products->isLoading();
    QList<AppChoiceField::Choice> choices;
    if (products) {
        for (const Product &product : products->products()) // offered or hidden
            choices.append({product.id, product.name});
    }
    // Read before the choices are replaced, so that it can be checked against the new ones.
    const std::optional<qint64> chosen = form_->choice(rateProductField);
    form_->setChoices(rateProductField, choices, productsLoading);
    // With product 12 chosen and a new list of 3 and 7, the choice is cleared, and the required
    // check then asks for a product again. Without this the form could send a product that is no
    // longer offered.
    const bool held = chosen && std::any_of(choices.cbegin(), choices.cend(),
                                            [&](const AppChoiceField::Choice &c) { return c.id == *chosen; });
    if (chosen && !held)
        form_->setChoice(rateProductField, std::nullopt);
    productsSpinner_->setVisible(productsLoading);
    // Shown once loading has ended with an error or with no products. An error shows the box even
    // when older products are still listed; a missing provider shows neither box nor spinner.
    const bool noProducts = !productsLoading && products && (products->errorMessage() || choices.isEmpty());
    productsBox_->setVisible(noProducts);
    // The provider's error goes before the advice to register a product, as an empty list after a
    // failed load doesn't mean there are none.
    if (noProducts)
        productsNotice_->setParams(
            {.message = products->errorMessage()
                            ? appText(this, *products->errorMessage())
                            : appText(this, QStringLiteral(
                                                "Alaab lama helin. Marka hore diiwaangeli nooc alaab ah.")),
             .icon = kitIcon(KitIcon::info)});
}

// Takes the field values before submit and hands copies to the request, so what is sent is what
// the form held when the button was pressed.
void AddCommissionScreen::save() {
    CommissionProvider *provider = rates_;
    const std::optional<qint64> product = form_->choice(rateProductField);
    const std::optional<qint64> task = form_->choice(rateTaskField);
    const std::optional<Money> amount = rateAmountOf(form_->text(rateAmountField));
    // Without an open session or a provider it returns before submit, so neither the field checks
    // nor a request run.
    if (!sessionOpenFor(this) || !provider)
        return;
    // The checks run first: a product, a task and an amount are given when the request is made.
    form_->submit(
        [provider, product, task, amount] {
            // The task's position becomes the service's own word, not the translated one shown: 0
            // sends "Jarjarid". The fallbacks only turn the optionals into plain values, as a
            // field left empty stops at the checks.
            return provider->addRate(product.value_or(0), rateTaskTypes().value(task.value_or(0)),
                                     amount.value_or(Money()));
        },
        {.successText = QStringLiteral("Qiimaha si guul leh ayaa loo keydiyay!")});
}
