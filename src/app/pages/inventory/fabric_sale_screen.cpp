/*
 * Sells fabric by the yard on one tab and lists the recorded sales on the other. The sale tab
 * gathers a material, yards, a price, an account and a customer or buying branch; submitSale
 * checks them and hands them to FabricSaleProvider, then clears the form and turns to the history
 * tab. Typed figures live in the form's text fields, while the choices live in members such as
 * accountId_ and transfer_, which the form is made to show again after its lists are rebuilt.
 * Provider changes come back through the watch callbacks, which redraw from what the providers
 * hold, and the page's loads and dialogs run on scope_.
 */
#include "pages/inventory/fabric_sale_screen.h"

#include "core/finished_task.h"
#include "core/format.h"
#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/holder_call.h"
#include "data/inventory/fabric_sale_provider.h"
#include "data/orders/create_order_provider.h"
#include "data/orders/new_order_item.h"
#include "pages/orders/orders_keys.h"
#include "ui/binding/session_open.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/field_column.h"
#include "ui/forms/form_controller.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_section_tabs.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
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
#include "ui/kit/scroll_column.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"
#include "ui/localization/app_date_time_text.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_record.h"
#include "ui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// The keys under which the form's fields are added, read, shown and hidden. A field added under
// one key and read under another would not be found, so both sides use these constants.
const QString fabricYards = QStringLiteral("yards");
const QString fabricPrice = QStringLiteral("price_per_yard");
const QString fabricAccount = QStringLiteral("account_id");
const QString fabricSaleType = QStringLiteral("sale_type");
const QString fabricCustomer = QStringLiteral("customer_name");
const QString fabricBuyer = QStringLiteral("buyer_branch_id");
// Not a field key but the customer name of a sale where none was typed. submitSale sends it as it
// stands, and fabricSaleRecord translates it for a sale that came back without a name.
const QString fabricWalkIn = QStringLiteral("Socoto");

// The ids of the two entries in the sale type field. The page itself keeps the choice as the bool
// transfer_ and turns it into one of these ids whenever the field has to show it.
constexpr qint64 fabricCustomerSale = 0;
constexpr qint64 fabricTransferSale = 1;

// A field's text as a decimal number; none when it does not read as a finite one.
std::optional<double> fabricDecimal(const QString &text) {
    // Surrounding spaces are dropped and the number is read with a point as the decimal sign,
    // whatever the app's language: " 2.5 " gives 2.5, while "2,5" and an empty text give none.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

const KeptIcon fabricCartIcon{R"(<circle cx="9" cy="20" r="1.5"/><circle cx="18" cy="20" r="1.5"/>)"
                              R"(<path d="M2 3h3l2.5 12h12l2-8H6.2"/>)"};
const KeptIcon fabricHistoryIcon{R"(<path d="M3 12a9 9 0 1 0 3-6.7L3 8"/><path d="M3 3v5h5"/>)"
                                 R"(<path d="M12 7v5l3 3"/>)"};
const KeptIcon fabricGarmentIcon{R"(<path d="M8 3l-5 3 2 5 3-1v11h8V10l3 1 2-5-5-3)"
                                 R"(a4 4 0 0 1-8 0z"/>)"};
const KeptIcon fabricCategoryIcon{R"(<path d="M12 3l5 8H7z"/><circle cx="17" cy="17" r="4"/>)"
                                  R"(<rect x="3" y="13" width="8" height="8"/>)"};
const KeptIcon fabricDateIcon{R"(<rect x="3" y="5" width="18" height="16" rx="2"/>)"
                              R"(<path d="M3 10h18M8 3v4M16 3v4M7 14h4M13 17h4"/>)"};

ReportRecord fabricSaleRecord(const QObject *context, const FabricSale &sale) {
    ReportRecord record;
    record.title = sale.inventoryName.value_or(appText(context, QStringLiteral("Dhar aan la garan")));
    // A date the formatter cannot turn into text is shown just as it was received, not left blank.
    record.subtitle = formatAppDateTime(context, sale.saleDate).value_or(sale.saleDate);
    record.icon = kitIcon(sale.isBranchTransfer() ? KitIcon::store : KitIcon::person);
    record.chips = {RecordCardBadge{format::money(sale.totalAmount), QIcon(), BusinessTone::success}};
    record.fields.append(
        {appText(context, QStringLiteral("Tirada")), reportQuantity(sale.yardsSold) + QStringLiteral(" Yd")});
    // A transfer names the buying branch, or failing that the customer name, or failing both a
    // dash. Any other sale names its customer, or the translated walk-in text when there is none.
    if (sale.isBranchTransfer())
        record.fields.append(
            {appText(context, QStringLiteral("Laanta")),
             sale.buyerBranchName.value_or(sale.customerName.value_or(QStringLiteral("—")))});
    else
        record.fields.append({appText(context, QStringLiteral("Macmiil")),
                              sale.customerName.value_or(appText(context, fabricWalkIn))});
    record.fields.append({appText(context, QStringLiteral("Account-ka (EVC/Cash)")),
                          sale.accountName.value_or(QStringLiteral("—"))});
    // Both a missing note and an empty one leave the row out, so no caption stands without a text.
    if (sale.note && !sale.note->isEmpty())
        record.fields.append({appText(context, QStringLiteral("Faahfaahin")), *sale.note});
    return record;
}

} // namespace

FabricSaleScreen::FabricSaleScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fabricSaleScreen"));
    kit::markAsPage(this);
    // The watches are set before the tabs are built, so their callbacks may meet widgets that do
    // not exist yet. That is why rebuildBranches, rebuildAccounts and refreshHistoryView begin by
    // checking the members they draw into; keep those checks when adding widgets to them.
    auth_ = watch<AuthProvider>(this, [this] { rebuildBranches(); });
    branches_ = watch<BranchProvider>(this, [this] { rebuildBranches(); });
    finance_ = watch<FinanceProvider>(this, [this] { rebuildAccounts(); });
    sales_ = watch<FabricSaleProvider>(this, [this] { refreshHistoryView(); });
    auto *layout = kit::column(this, 0);
    auto *refreshButton =
        kit::named(kit::iconButton(kitIcon(KitIcon::refresh), QString()), "fabricHistoryRefresh");
    connect(refreshButton, &QToolButton::clicked, this, [this] { scope_.launch(refreshHistory()); });
    kit::onRefreshKey(this, [this] { scope_.launch(refreshHistory()); });
    auto *appBar = new PageAppBar(
        {.title = QStringLiteral("Iibka Dharka (Fabric Sales)"), .actions = {refreshButton}}, this);
    layout->addWidget(appBar);
    // Both tabs are built inside this call. The members they fill, from form_ to model_, are set
    // from here on.
    const kit::SectionTabs tabs =
        kit::sectionTabs(this, "fabricSaleTabs", {QStringLiteral("Iib Cusub"), QStringLiteral("Warbixin")},
                         {fabricCartIcon(), fabricHistoryIcon()}, {buildSaleTab(), buildHistoryTab()});
    tabs_ = tabs.controller;
    layout->addWidget(tabs.bar);
    layout->addWidget(tabs.body, 1);

    // Has to follow the building of the tabs: retranslate writes to widgets of both, such as
    // noBranch_, search_ and model_, without checking that they exist.
    kit::bindTheme(this, [this] { retranslate(); });
    refresh();
    // After the first frame, as the page is drawn: the accounts, the history and the branches.
    onFirstShow(
        this,
        [this] {
            // Without an open session nothing is requested, and the page shows whatever the
            // providers already hold.
            if (!sessionOpenFor(this))
                return;
            if (FinanceProvider *finance = finance_)
                scope_.launch(finance->fetchAccounts());
            // The first load carries no search text, dates or branch. A provider that is absent
            // merely skips its own load, so the three do not depend on each other.
            scope_.launch(historyLoad(true, QString(), false));
            if (BranchProvider *branches = branches_)
                scope_.launch(branches->fetchBranches());
        },
        [this] {
            // These redraw the accounts, branches and history from the providers' present state
            // and request nothing themselves.
            rebuildAccounts();
            rebuildBranches();
            refreshHistoryView();
        });
}

// Builds the sale form and returns the scroll area that holds it. The account, branch and sale
// type lists start empty; rebuildAccounts, rebuildBranches and retranslate fill them, as their
// entries depend on the providers or the language.
QWidget *FabricSaleScreen::buildSaleTab() {
    const kit::ScrollColumn tab = kit::scrollColumn(nullptr, {16, 16, 16, 16}, 16);
    tab.scroll->setObjectName(QStringLiteral("fabricSaleTab"));
    card_ = kit::named(new QWidget(tab.body), "fabricSaleCard");
    kit::column(card_, 16);
    tab.column->addWidget(card_);
    tab.column->addWidget(new BelvantorFooter(tab.body));
    tab.column->addStretch(1);

    materialTile_ = kit::named(new QPushButton(card_), "fabricMaterial");
    materialTile_->setMinimumHeight(64);
    materialTile_->setCursor(Qt::PointingHandCursor);
    auto *tile = kit::row(materialTile_, -1, {16, 8, 16, 8});
    auto *materialIcon = kit::plainLabel(materialTile_);
    kit::pixmapFollowsTheme(materialIcon, fabricGarmentIcon(), 24, &ColorScheme::primary);
    auto *texts = new QVBoxLayout;
    materialName_ = kit::named(kit::plainLabel(materialTile_), "fabricMaterialName");
    materialStock_ = kit::named(kit::plainLabel(materialTile_), "fabricMaterialStock");
    texts->addWidget(materialName_);
    texts->addWidget(materialStock_);
    auto *materialArrow = kit::plainLabel(materialTile_);
    kit::pixmapFollowsTheme(materialArrow, kitIcon(KitIcon::chevronRight), 20,
                            &ColorScheme::onSurfaceVariant);
    tile->addWidget(materialIcon);
    tile->addLayout(texts, 1);
    tile->addWidget(materialArrow);
    // The labels lie on top of the button. Letting the mouse through them makes the whole tile one
    // click target with one cursor and hover state.
    for (QLabel *label : {materialIcon, materialName_, materialStock_, materialArrow})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(materialTile_, &QPushButton::clicked, this, [this] { scope_.launch(pickMaterial()); });

    form_ = new FormController(this);
    form_->addWidget(materialTile_);
    FormController::TextSpec yards;
    yards.label = QStringLiteral("Yards (Meeqo)");
    yards.icon = kitIcon(KitIcon::ruler);
    yards.required = QStringLiteral("Geli tirada");
    yards.inputHints = Qt::ImhFormattedNumbersOnly;
    // Runs against onHand_ as it is at the time of the check, not as it was when the field was
    // built. With 12.5 yards on hand, "12.5" passes, "12.6" gives "Kuma filna" and "0" or "abc"
    // gives "Khalad". After clearForm onHand_ is 0, so any positive amount is refused until a
    // material is chosen.
    yards.rule = [this](const QString &text) -> std::optional<QString> {
        const std::optional<double> value = fabricDecimal(text);
        if (!value || *value <= 0)
            return QStringLiteral("Khalad");
        if (*value > onHand_)
            return QStringLiteral("Kuma filna");
        return std::nullopt;
    };
    FormController::TextSpec price;
    price.label = QStringLiteral("Qiimaha (Unit)");
    price.icon = kitIcon(KitIcon::money);
    price.required = QStringLiteral("Geli qiimaha");
    price.inputHints = Qt::ImhFormattedNumbersOnly;
    // A price that is no number, or below 0, would send a sale the service cannot honour.
    price.rule = [](const QString &text) -> std::optional<QString> {
        // Unlike the yards, a price of 0 is accepted; "-1" and "abc" are refused.
        const std::optional<double> value = fabricDecimal(text);
        if (!value || *value < 0)
            return QStringLiteral("Khalad");
        return std::nullopt;
    };
    AppTextField *yardsInput = form_->addText(fabricYards, yards);
    AppTextField *priceInput = form_->addText(fabricPrice, price);
    // The two inputs share one row. Remembering them here lets setFields keep them out of the
    // card's column, where the row itself is placed.
    inRow_ = {yardsInput, priceInput};
    form_->addWidget(new AppFieldRow({.children = {yardsInput, priceInput}}, card_));
    // Takes the place of the account field while the accounts load; rebuildAccounts shows one or
    // the other.
    accountsProgress_ = kit::plainBusyBar(card_, "fabricAccountsLoading", 4);
    form_->addWidget(accountsProgress_);
    AppChoiceField *account = form_->addChoice(fabricAccount,
                                               {.label = QStringLiteral("Account-ka (EVC/Cash)"),
                                                .icon = kitIcon(KitIcon::wallet),
                                                .required = QStringLiteral("Fadlan dooro account")},
                                               {}, std::nullopt);
    // submitSale reads the account from accountId_, not from the field, so a choice made by hand
    // has to be copied there. chooseAccount does the reverse and sets both from code.
    connect(account, &AppChoiceField::chosen, this, [this](qint64 id) { accountId_ = id; });
    AppChoiceField *type = form_->addChoice(
        fabricSaleType, {.label = QStringLiteral("Nooca Iibka"), .icon = fabricCategoryIcon()}, {},
        fabricCustomerSale);
    // Goes through setSaleType, not straight to transfer_, because a change of type also empties
    // the buyer and the customer and swaps which of their fields is shown.
    connect(type, &AppChoiceField::chosen, this,
            [this](qint64 id) { setSaleType(id == fabricTransferSale); });
    form_->addText(fabricCustomer, {.label = QStringLiteral("Magaca Macmiilka (Optional)"),
                                    .icon = kitIcon(KitIcon::person)});
    AppChoiceField *buyer = form_->addChoice(fabricBuyer,
                                             {.label = QStringLiteral("Dooro Laanta Iibsanaysa"),
                                              .icon = kitIcon(KitIcon::store),
                                              .required = QStringLiteral("Dooro laanta")},
                                             {}, std::nullopt);
    connect(buyer, &AppChoiceField::chosen, this, [this](qint64 id) { buyerBranchId_ = id; });
    // Stands in for the buyer field when a transfer is chosen but there is no other branch to sell
    // to.
    noBranch_ = kit::wrappedLabel(card_, "fabricNoBranch");
    form_->addWidget(noBranch_);
    totalBox_ = kit::named(new QWidget(card_), "fabricTotalBox");
    auto *totalRow = kit::row(totalBox_, -1, {16, 12, 16, 12});
    totalCaption_ = kit::plainLabel(totalBox_);
    total_ = kit::named(kit::plainLabel(totalBox_), "fabricTotal");
    totalRow->addWidget(totalCaption_);
    totalRow->addStretch(1);
    totalRow->addWidget(total_);
    form_->addWidget(totalBox_);
    send_ = kit::named(new AppButton({}, card_), "fabricSend");
    send_->setFixedHeight(50);
    form_->addWidget(send_);
    showSubmitOn(send_);
    form_->setSubmit(QStringLiteral("Iibi Hadda"), [this] { scope_.launch(submitSale()); });
    // The total follows each change of either text, including those made by chooseMaterial and
    // clearForm, so code that sets these fields need not compute it.
    for (AppTextField *input : {yardsInput, priceInput})
        connect(input->controller(), &TextController::textChanged, this, [this] { updateTotal(); });
    // The form opens as a customer sale, where a buying branch has no meaning. Later changes of
    // this field's visibility come from rebuildBranches.
    form_->setFieldShown(fabricBuyer, false);
    return tab.scroll;
}

// Builds the history as a single list whose header and footer carry everything around the rows.
// refreshHistoryView decides which of the loading bar, the error panel, the empty state and the
// spinner are visible.
QWidget *FabricSaleScreen::buildHistoryTab() {
    auto *tab = kit::named(new QWidget, "fabricHistoryTab");
    auto *layout = kit::column(tab, 0);
    // The summary, the filters and the states above the rows scroll with them (the list's header),
    // the spinner of the next page and the brand footer under them (its footer).
    auto *header = kit::named(new QWidget, "fabricHistoryHeader");
    auto *headerLayout = kit::column(header, 0, {0, 8, 0, 0});
    revenue_ = kit::named(new ReportField(QStringLiteral("Dakhliga"), QString()), "fabricRevenue");
    yardsSold_ = kit::named(new ReportField(QStringLiteral("Yard-ka Baxay"), QString()), "fabricYardsSold");
    auto *summary = new ReportSection({.title = QStringLiteral("Warbixin"),
                                       .icon = kitIcon(KitIcon::barChart),
                                       .children = {revenue_, yardsSold_}},
                                      header);
    auto *summaryBox = new QWidget(header);
    auto *summaryLayout = kit::column(summaryBox, -1, {16, 0, 16, 0});
    summaryLayout->addWidget(summary);
    headerLayout->addWidget(summaryBox);

    auto *filters = new QWidget;
    auto *filterLayout = kit::column(filters, 12);
    branchFilter_ = kit::named(
        new AppChoiceField({.label = appText(this, QStringLiteral("Shaandhee Laan (Filter by Branch)")),
                            .icon = kitIcon(KitIcon::store)},
                           filters),
        "fabricBranchFilter");
    connect(branchFilter_, &AppChoiceField::chosen, this,
            [this](qint64 id) { chooseFilterBranch(id > 0 ? std::optional<qint64>(id) : std::nullopt); });
    filterLayout->addWidget(branchFilter_);
    search_ = kit::named(new AppTextField({}, filters), "fabricSearch");
    connect(search_->controller(), &TextController::textChanged, this, [this] {
        // Each change of the text puts a new timer in searchTimer_ in place of the pending one, so
        // the load waits for a pause of searchDelayMs in the typing. The text is read when the
        // timer fires, which makes it the latest one.
        searchTimer_ = searchClock_->start(std::chrono::milliseconds(searchDelayMs), [this] {
            searchTimer_.reset();
            scope_.launch(historyLoad(true, search_->text()));
        });
    });
    filterLayout->addWidget(search_);
    dateButton_ = kit::named(kit::outlinedButton(QString(), fabricDateIcon(), filters), "fabricDates");
    connect(dateButton_, &QPushButton::clicked, this, [this] { scope_.launch(pickDates()); });
    filterLayout->addWidget(dateButton_);
    headerLayout->addWidget(new CollectionPanel(filters, header));

    historyProgress_ = kit::plainBusyBar(header, "fabricHistoryLoading", 4);
    headerLayout->addWidget(historyProgress_);

    errorPanel_ = kit::named(new QWidget(header), "fabricHistoryError");
    auto *errorLayout = kit::column(errorPanel_, -1, {16, 8, 16, 8});
    errorNotice_ = new FormNotice({.icon = kitIcon(KitIcon::info)}, errorPanel_);
    retry_ = kit::named(kit::outlinedButton(QString(), kitIcon(KitIcon::refresh), errorPanel_),
                        "fabricHistoryRetry");
    connect(retry_, &QPushButton::clicked, this, [this] { scope_.launch(refreshHistory()); });
    errorLayout->addWidget(errorNotice_);
    errorLayout->addWidget(retry_, 0, Qt::AlignLeft);
    headerLayout->addWidget(errorPanel_);

    model_ = new RecordListModel<FabricSale>(
        [this](const FabricSale &sale) { return fabricSaleRecord(this, sale).card(); }, this);
    model_->setBadges([](const FabricSale &sale) { return fabricSaleRecord(nullptr, sale).badges(); });
    view_ = kit::named(new RecordListView(tab), "fabricHistoryList");
    view_->setModel(model_);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { loadMoreIfNear(); });
    // Scrolling alone is not enough to ask for more: when the loaded rows do not fill the view
    // there is nothing to scroll and the value never changes. The range does change as rows
    // arrive, which gives such a short list its next page.
    connect(view_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { loadMoreIfNear(); });
    layout->addWidget(view_, 1);
    empty_ =
        kit::named(new BusinessEmptyState({.icon = kitIcon(KitIcon::receipt)}, header), "fabricHistoryEmpty");
    headerLayout->addWidget(empty_);
    view_->setListHeader(header);
    auto *footer = new QWidget;
    auto *footerLayout = kit::column(footer);
    moreSpinner_ = kit::named(new AppLoading(24, footer), "fabricHistoryMore");
    footerLayout->addWidget(moreSpinner_, 0, Qt::AlignHCenter);
    footerLayout->addWidget(new BelvantorFooter(footer));
    view_->setListFooter(footer);
    return tab;
}

// Places the form's fields in the card. Yards and price are taken out first, since their shared
// row is already among the fields and a widget cannot sit in the column and in the row at once.
void FabricSaleScreen::setFields(const QList<QWidget *> &fields) {
    QList<QWidget *> column = fields;
    column.removeIf([this](QWidget *field) { return inRow_.contains(field); }); // they live in their row
    placeFieldsInColumn(card_, column);
}

AppTextField *FabricSaleScreen::yardsField() const { return form_->textField(fabricYards); }
AppTextField *FabricSaleScreen::priceField() const { return form_->textField(fabricPrice); }
AppTextField *FabricSaleScreen::customerField() const { return form_->textField(fabricCustomer); }
AppChoiceField *FabricSaleScreen::accountField() const { return form_->choiceField(fabricAccount); }
AppChoiceField *FabricSaleScreen::buyerBranchField() const { return form_->choiceField(fabricBuyer); }

// Sets the colours and the translated texts again after a change of theme or language. It ends
// with the rebuild methods because branch entries, record cards and the material tile also contain
// translated text.
void FabricSaleScreen::retranslate() {
    const ColorScheme &c = kit::colors(this);
    const QColor green = businessToneColors(BusinessTone::success, c).foreground;
    kit::styleLabel(materialStock_, green, kit::fontOfSize(13, 600));
    kit::styleLabel(noBranch_, c.error, kit::fontOfSize(14));
    noBranch_->setText(appText(this, QStringLiteral("Ma jiraan laamo kale oo wax laga iibiyo.")));
    kit::styleLabel(totalCaption_, c.onSurface, kit::fontOfSize(16, 600));
    totalCaption_->setText(appText(this, QStringLiteral("Wadarta Guud:")));
    kit::styleLabel(total_, green, kit::fontOfSize(26, 800));
    kit::setStyleSheetOnce(totalBox_,
                           QStringLiteral("#fabricTotalBox { background: %1; border-radius: 14px; }")
                               .arg(kit::css(businessToneColors(BusinessTone::success, c).background)));
    kit::setStyleSheetOnce(materialTile_,
                           QStringLiteral("#fabricMaterial { text-align: left; border: 1px solid %1; "
                                          "border-radius: 14px; background: %2; }")
                               .arg(kit::css(c.outlineVariant), kit::css(c.surface)));
    form_->setChoices(fabricSaleType,
                      {{fabricCustomerSale, appText(this, QStringLiteral("Macmiil (Customer)"))},
                       {fabricTransferSale, appText(this, QStringLiteral("Laan (Branch Transfer)"))}});
    // The entries were just replaced to get their new labels, so the selection is put back from
    // transfer_.
    form_->setChoice(fabricSaleType, transfer_ ? fabricTransferSale : fabricCustomerSale);
    // Changes a copy of the present parameters, so that whatever else the field was given stays as
    // it is.
    AppTextField::Params searchParams = search_->params();
    searchParams.decoration.hint = appText(this, QStringLiteral("Raadi (Dhar, Macmiil...)"));
    searchParams.decoration.prefixIcon = kitIcon(KitIcon::search);
    search_->setParams(searchParams);
    retry_->setText(appText(this, QStringLiteral("Isku day mar kale")));
    empty_->setParams({.title = appText(this, QStringLiteral("Ma jirto xog la helay.")),
                       .icon = kitIcon(KitIcon::receipt)});
    rebuildBranches();
    model_->refreshCards();
    refresh();
}

// Redraws the material tile and the total from the members and computes nothing. Call it after
// changing materialId_, materialNameText_, onHand_ or total_cents_, as none of them updates the
// labels by itself.
void FabricSaleScreen::refresh() {
    if (!total_)
        return;
    materialName_->setText(materialId_ ? materialNameText_
                                       : appText(this, QStringLiteral("Dooro Dharka (Stock)")));
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(materialName_, materialId_ ? c.onSurface : c.onSurfaceVariant,
                    kit::fontOfSize(16, materialId_ ? 700 : 400));
    // The stock line has a meaning only for a chosen material; without one onHand_ is no real
    // stock figure.
    materialStock_->setVisible(materialId_.has_value());
    materialStock_->setText(appText(this, QStringLiteral("Haraaga: {v0} Yards"),
                                    {{QStringLiteral("v0"), reportQuantity(onHand_)}}));
    total_->setText(QStringLiteral("$") + total_cents_.text());
}

// Fills the account field from the finance provider. The chosen id is kept in accountId_ across
// the rebuild, so accounts arriving while the form is being filled in do not lose the choice.
void FabricSaleScreen::rebuildAccounts() {
    if (!accountsProgress_ || !form_)
        return;
    const FinanceProvider *finance = finance_;
    const bool loading = finance && finance->isLoading();
    accountsProgress_->setVisible(loading);
    form_->setFieldShown(fabricAccount, !loading);
    QList<AppChoiceField::Choice> choices;
    if (finance)
        for (const FinancialAccount &account : finance->accounts())
            choices.append({account.id, account.accountName + QStringLiteral(" (") + account.accountType +
                                            QStringLiteral(")")});
    form_->setChoices(fabricAccount, choices);
    form_->setChoice(fabricAccount, accountId_);
}

// Brings the branch lists and the fields that depend on the sale type in line with transfer_,
// buyerBranchId_ and filterBranchId_. Change those members first and call this afterwards.
void FabricSaleScreen::rebuildBranches() {
    if (!form_ || !branchFilter_)
        return;
    const AuthProvider *auth = auth_;
    const BranchProvider *branches = branches_;
    const std::optional<qint64> own = auth ? auth->currentUser().branchId : std::nullopt;
    QList<AppChoiceField::Choice> others = branchChoices(branches);
    // A branch cannot be its own buyer: for a user of branch 3, the branches 2, 3 and 5 leave 2
    // and 5 to choose from. A user without a branch sees them all.
    others.removeIf([own](const AppChoiceField::Choice &branch) { return own && branch.id == *own; });
    form_->setChoices(fabricBuyer, others);
    form_->setChoice(fabricBuyer, buyerBranchId_);
    // Exactly one of three things shows: the customer field for a customer sale, the buyer field
    // for a transfer with other branches, or the noBranch_ message for a transfer without any.
    form_->setFieldShown(fabricBuyer, transfer_ && !others.isEmpty());
    form_->setFieldShown(fabricCustomer, !transfer_);
    noBranch_->setVisible(transfer_ && others.isEmpty());
    AppChoiceField::Params filter = branchFilter_->params();
    filter.label = appText(this, QStringLiteral("Shaandhee Laan (Filter by Branch)"));
    showBranchFilter(branchFilter_, std::move(filter), appText(this, QStringLiteral("Dhamaan Laamaha")),
                     branches, filterBranchId_);
    // Only an owner gets to filter by branch; for other users the field is hidden.
    branchFilter_->setVisible(signedInUser(auth_).isOwner());
}

// Draws the history tab from the provider's state. An error takes precedence: it empties the rows
// and hides the empty state, so the page does not claim that there are no sales when the load
// failed.
void FabricSaleScreen::refreshHistoryView() {
    const FabricSaleProvider *sales = sales_;
    if (!sales || !model_)
        return;
    const std::optional<QString> error = sales->errorMessage();
    // The view stays: its header holds the summary and the filters; with an error it has no rows.
    model_->setRows(error ? QList<FabricSale>() : sales->sales());
    revenue_->setValue(format::money(sales->totalRevenue()));
    yardsSold_->setValue(QString::number(sales->totalYardsSold(), 'f', 1) + QStringLiteral(" Yd"));
    historyProgress_->setVisible(sales->isLoading());
    errorPanel_->setVisible(error.has_value());
    if (error)
        errorNotice_->setParams({.message = *error, .icon = kitIcon(KitIcon::info)});
    // A running load counts as rows, which keeps the empty state from flashing up before the first
    // answer arrives.
    const bool rows = !sales->sales().isEmpty() || sales->isLoading();
    empty_->setVisible(!error && !rows);
    moreSpinner_->setVisible(sales->isLoadingMore());
    dateButton_->setText(startDate_ && endDate_ ? *startDate_ + QStringLiteral(" – ") + *endDate_
                                                : appText(this, QStringLiteral("Dooro Taariikh")));
}

// Recomputes the total from the two texts. A text that is no number counts as 0, so a half-filled
// form shows a zero total; 2.5 yards at 4 make 10. submitSale parses the texts in the same way, so
// the figures shown and sent agree.
void FabricSaleScreen::updateTotal() {
    const double yards = fabricDecimal(form_->text(fabricYards)).value_or(0);
    const double price = fabricDecimal(form_->text(fabricPrice)).value_or(0);
    // As the service books the sale: the exact product of the two figures sent, rounded once.
    total_cents_ = Money::product(yards, price).value_or(Money());
    refresh();
}

// Takes over a material with its stock and, when the quantity is above 0, fills in the yards. A
// quantity of 0 or less leaves the typed yards alone. The members are set before the text because
// the text change already redraws the tile through updateTotal.
void FabricSaleScreen::chooseMaterial(qint64 id, const QString &name, double onHandQuantity,
                                      double quantity) {
    materialId_ = id;
    materialNameText_ = name;
    onHand_ = onHandQuantity;
    if (quantity > 0)
        yardsField()->controller()->setText(reportQuantity(quantity));
    // Still needed when the text was not touched or already had the same value, as no change
    // signal comes then.
    refresh();
}

// Switches between customer sale and transfer. The buyer and the customer name are both dropped,
// since each belongs to one type and would otherwise linger unseen in a hidden field.
void FabricSaleScreen::setSaleType(bool transfer) {
    transfer_ = transfer;
    buyerBranchId_.reset();
    customerField()->controller()->clear();
    form_->setChoice(fabricSaleType, transfer_ ? fabricTransferSale : fabricCustomerSale);
    rebuildBranches();
}

// Sets the member and the field together, so that the value submitSale reads and the one on screen
// stay the same. Passing none clears both.
void FabricSaleScreen::chooseBuyerBranch(std::optional<qint64> branchId) {
    buyerBranchId_ = branchId;
    form_->setChoice(fabricBuyer, buyerBranchId_);
}

void FabricSaleScreen::chooseAccount(std::optional<qint64> accountId) {
    accountId_ = accountId;
    form_->setChoice(fabricAccount, accountId_);
}

// Returns the form to an empty customer sale. The members are reset as well as the fields, because
// submitSale takes the material, account and buyer from the members.
void FabricSaleScreen::clearForm() {
    for (AppTextField *field : {yardsField(), priceField(), customerField()}) {
        // The text goes first and the validation is reset after it, so that anything the clearing
        // does to the field's validation is undone too.
        field->controller()->clear();
        field->resetValidation();
    }
    materialId_.reset();
    materialNameText_.clear();
    onHand_ = 0;
    accountId_.reset();
    total_cents_ = Money();
    transfer_ = false;
    buyerBranchId_.reset();
    form_->setChoice(fabricAccount, std::nullopt);
    form_->setChoice(fabricSaleType, fabricCustomerSale);
    // Comes after transfer_ and buyerBranchId_ are reset, because it reads both to decide which
    // fields to show.
    rebuildBranches();
    refresh();
}

// Opens the inventory picker and takes the material from its result. Leaving the picker without a
// result, with one of another type or with an empty list keeps the present material.
QCoro::Task<> FabricSaleScreen::pickMaterial() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    SelectInventoryArgs args;
    // The picker lists the materials of the order wizard's branch.
    if (CreateOrderProvider *orders =
            Registry::of(this) ? Registry::of(this)->read<CreateOrderProvider>() : nullptr)
        args.branchId = orders->branchId();
    QWidget *picker = PageCatalogue::make(pages::SelectInventory{args}, QStringLiteral("Dooro Agabka"));
    const Navigator::Result result = co_await scope_(navigator->push(picker));
    if (!result || !result->canConvert<QList<NewOrderInventoryUsage>>())
        co_return;
    const QList<NewOrderInventoryUsage> usages = result->value<QList<NewOrderInventoryUsage>>();
    if (usages.isEmpty())
        co_return;
    // A sale has one material, so only the first usage counts. If it is 3 yards of an item with 40
    // on hand, the yards field gets 3 and the limit becomes 40; further usages are ignored.
    const NewOrderInventoryUsage &first = usages.first();
    chooseMaterial(first.item.id, first.item.name, first.item.quantityOnHand, first.quantityUsed);
}

// Gives the line the provider finds in the service's errors, or a translated general message when
// it finds none.
QString FabricSaleScreen::parseError(const OptionalJson &errors, const QObject *context) {
    return FabricSaleProvider::errorLineOf(errors).value_or(
        appText(context, QStringLiteral("Cilad aan la garanayn.")));
}

// Checks the form, gathers the sale and sends it once. The checks run from the fields to the
// choices kept in members, and each one that fails ends the method before anything is sent.
QCoro::Task<> FabricSaleScreen::submitSale() {
    // A second press while a sale is on its way stops here, so it cannot record the sale twice.
    if (form_->isSubmitting() || !form_->validate())
        co_return;
    if (!accountId_) {
        showGlobalSnackBar(appText(this, QStringLiteral("Fadlan dooro account-ka lacagta lagu shubayo.")),
                           true);
        co_return;
    }
    // Also stops a transfer when there is no other branch: the buyer field is hidden then and
    // buyerBranchId_ stays empty.
    if (transfer_ && !buyerBranchId_) {
        showGlobalSnackBar(appText(this, QStringLiteral("Fadlan dooro Laanta wax iibsanaysa.")), true);
        co_return;
    }
    // A guarded pointer, as the request below keeps it and the provider is owned elsewhere.
    const QPointer<FabricSaleProvider> sales = sales_.get();
    if (!sessionOpenFor(this) || !sales || !materialId_)
        co_return;
    // The sale names either a customer or a buying branch, never both: a transfer leaves the
    // customer empty, and a customer sale leaves the buyer empty and falls back to the walk-in
    // name.
    std::optional<QString> customer;
    if (!transfer_) {
        const QString typed = form_->text(fabricCustomer);
        customer = typed.isEmpty() ? fabricWalkIn : typed;
    }
    const std::optional<qint64> buyer = transfer_ ? buyerBranchId_ : std::nullopt;
    const double yards = fabricDecimal(form_->text(fabricYards)).value_or(0);
    const double price = fabricDecimal(form_->text(fabricPrice)).value_or(0);
    const qint64 material = *materialId_;
    const qint64 account = *accountId_;
    // Built before the await: GCC 12 destroys temporaries of an awaited expression twice.
    std::function<QCoro::Task<Called<void>>()> request = [=] {
        return sales->sellFabric(material, yards, price, account, customer, buyer);
    };
    FormSaveSteps steps{
        .successText = QStringLiteral("Iibka waa la guuleystay!"),
        .close = false,
        .unknownText = FabricSaleProvider::unknownOutcomeText,
        // The sale may be recorded: what the service holds now is read again, never sent again here.
        .reread =
            [this] {
                scope_.launch(historyLoad(true, search_->text()));
                if (FinanceProvider *finance = finance_)
                    scope_.launch(finance->fetchAccounts());
                return finishedTask();
            },
        .saved =
            [this] {
                clearForm();
                scope_.launch(historyLoad(true, QString(), false));
                tabs_->setIndex(historyTab);
            },
        .failureToast = true};
    QCoro::Task<> saving = form_->submitAndWait(std::move(request), std::move(steps));
    co_await std::move(saving);
}

// The one way by which this page asks for sales. With filtered false the chosen dates and branch
// are left out of the request, though they stay set; the search text is passed on in both cases.
// Without a session or provider it returns a finished task, so callers can launch or await the
// result without checking first.
QCoro::Task<> FabricSaleScreen::historyLoad(bool isRefresh, QString search, bool filtered) {
    FabricSaleProvider *sales = sales_;
    if (!sessionOpenFor(this) || !sales)
        return finishedTask();
    if (!filtered)
        return sales->fetchSalesHistory(isRefresh, std::move(search));
    return sales->fetchSalesHistory(isRefresh, std::move(search), startDate_, endDate_, filterBranchId_);
}

// Drops a search still waiting for its timer, because this load already takes the field's present
// text and the timer would only repeat it.
QCoro::Task<> FabricSaleScreen::refreshHistory() {
    searchTimer_.reset();
    co_await scope_(historyLoad(true, search_->text()));
}

// Asks for the next page when the end of the rows is near. It runs on every scroll step and range
// change, so the checks matter: they hold back a second request while one is running, and stop at
// the last page, after an error and while the list is not visible.
void FabricSaleScreen::loadMoreIfNear() {
    const FabricSaleProvider *sales = sales_;
    if (!sales || sales->sales().isEmpty() || sales->isLoadingMore() || sales->isLoading() ||
        !sales->hasMore() || sales->errorMessage() || !view_->isVisible())
        return;
    // From the end of the rows, the footer under them not counted.
    const QScrollBar *bar = view_->verticalScrollBar();
    const int footer = view_->listFooter() ? view_->listFooter()->height() : 0;
    // With a maximum of 2000, a position of 1500 and a footer 200 high, 300 pixels of rows remain
    // below the view. Counting the footer would make the end seem further away and delay the load.
    const int distance = bar->maximum() - bar->value() - footer;
    if (distance > loadMoreDistance)
        return;
    scope_.launch(historyLoad(false, search_->text()));
}

// Sets both ends of the range together, as the date button shows a range only when it has both,
// and redraws at once so the button does not wait for the answer.
void FabricSaleScreen::applyDateRange(QDate start, QDate end) {
    startDate_ = reportDay(start);
    endDate_ = reportDay(end);
    refreshHistoryView();
    scope_.launch(historyLoad(true, QString()));
}

// Takes none for all branches. The rebuild makes the filter field show the choice even when it was
// made from code, and the history is then loaded with the search text kept.
void FabricSaleScreen::chooseFilterBranch(std::optional<qint64> branchId) {
    filterBranchId_ = branchId;
    rebuildBranches();
    scope_.launch(historyLoad(true, search_->text()));
}

QCoro::Task<> FabricSaleScreen::pickDates() {
    const std::optional<DateRange> picked = co_await scope_(pickReportDates(this, std::nullopt));
    // Closing the picker without a choice gives none and leaves the earlier range and the list as
    // they were.
    if (picked)
        applyDateRange(picked->start, picked->end);
}
