// The four step pages of the order wizard and its app bar: how they are built and how they show the
// order being entered.
#include "pages/orders/create_order_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/money.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/orders/create_order_provider.h"
#include "pages/orders/order_icons.h"
#include "ui/feedback/app_workflow.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_validation.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/forms/form_section.h"
#include "ui/kit/framed_block.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order types of the type drop-down, in its order.
const QStringList createOrderTypes{QStringLiteral("customer"), QStringLiteral("sadaqo"),
                                   QStringLiteral("staff")};
// Matched to createOrderTypes by position: refreshOrderStep reads entry i here for type i there,
// so both lists need the same length and order. Choice 1, for example, stores "sadaqo" and shows
// "Sadaqo (Free)". These are source texts, put into the page's language by appText when shown.
const char *const createOrderTypeTexts[] = {"Macaamiil (Caadi)", "Sadaqo (Free)", "Shaqaale (Staff)"};
// The tax drop-down's entry for "no rate".
constexpr qint64 noTaxRateChoice = -1;

// A check's message as the form engine takes it: none for an empty text.
std::optional<QString> createOrderCheck(const QString &message) {
    // The non-empty arm is spelled out as an optional because std::nullopt and a QString have no
    // common type for the conditional.
    return message.isEmpty() ? std::nullopt : std::optional<QString>(message);
}

// Sets a text field's parameters only when something shown changes, so that a redraw does not
// disturb the field being typed in.
void updateCreateOrderField(AppTextField *field, AppTextField::Params params) {
    // Label, hint, error text, the enabled and read-only flags and the prefix icon are what is
    // compared. A caller that starts to vary another parameter must add it here, or that change
    // alone will not reach the field. Icons are compared by cacheKey, which tells whether they
    // share the same data, not whether they look alike.
    const AppTextField::Params &now = field->params();
    if (now.decoration.label == params.decoration.label && now.decoration.hint == params.decoration.hint &&
        now.decoration.errorText == params.decoration.errorText && now.enabled == params.enabled &&
        now.readOnly == params.readOnly &&
        now.decoration.prefixIcon.cacheKey() == params.decoration.prefixIcon.cacheKey())
        return;
    field->setParams(std::move(params));
}

// Puts `child` into a new section of the step column `column`, under `icon`, titled with the source
// texts `title` and `subtitle` (none when empty) in the page's language.
FormSection *addStepSection(QVBoxLayout *column, const QIcon &icon, QWidget *child, const QString &title,
                            const QString &subtitle = {}) {
    // The section's parent is the widget on which the column is installed, so the column must
    // already belong to its page; an uninstalled layout would give a null parent.
    auto *section = FormSection::translated(icon, child, title, subtitle, column->parentWidget());
    column->addWidget(section);
    return section;
}

// A step page of one section holding `content`.
QWidget *oneSectionStep(const QIcon &icon, QWidget *content, const QString &title, const QString &subtitle) {
    // The page is made without a parent and goes back to the caller; buildSteps hands it to the
    // AppWorkflow among its steps.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    addStepSection(column, icon, content, title, subtitle);
    // The stretch takes up the spare height, so the section stays at the top of the page at its
    // own size.
    column->addStretch(1);
    return page;
}

} // namespace

// ---- building -----------------------------------------------------------------------------------

void CreateOrderScreen::buildAppBar() {
    saveButton_ = kit::iconButton(order_icons::save(), QStringLiteral("Keydi"));
    saveButton_->setObjectName(QStringLiteral("createOrderSave"));
    // The action is looked up at the click, not when the bar is built, so setSubmit may come
    // later; a click before that does nothing.
    connect(saveButton_, &QToolButton::clicked, this, [this] {
        if (onSubmit_)
            onSubmit_();
    });
    // The spinner shares the row with the save button, and refreshTitles shows one or the other
    // depending on submitting_.
    saveSpinner_ = kit::named(new AppLoading(20), "createOrderSaving");
    saveSpinner_->hide();
    auto *actions = new QWidget;
    QHBoxLayout *row = kit::row(actions, -1, {0, 0, 8, 0});
    row->addWidget(saveButton_);
    row->addWidget(saveSpinner_);
    appBar_ = new PageAppBar({.actions = {actions}}, this);
}

// Needs body_ as the wizard's parent, and form_ and notes_ for the totals step. workflow_ is
// assigned last, after the four pages are built, so refresh() can take a null workflow_ as the
// sign that their widgets may not exist yet.
void CreateOrderScreen::buildSteps() {
    AppWorkflow::Params params;
    params.titles = {QStringLiteral("Macmiil"), QStringLiteral("Dalab"), QStringLiteral("Dharka"),
                     QStringLiteral("Wadarta")};
    // The place in this list is the step's index, counted from 0, and must match both the titles
    // above and the numbers validateStep is asked about: customer 0, order settings 1, garments 2,
    // payment and totals 3.
    params.steps = {buildCustomerStep(), buildOrderStep(), buildItemsStep(), buildTotalsStep()};
    params.validateStep = [this](int step) { return validateStep(step); };
    // The wizard's save runs the same stored action as the app bar's button, so both ways of
    // saving go through the form.
    params.onSubmit = [this] {
        if (onSubmit_)
            onSubmit_();
    };
    workflow_ = kit::named(new AppWorkflow(params, body_), "createOrderWorkflow");
}

// Builds both the empty view and the customer card once; refreshCustomerStep then shows one of
// them, depending on whether the order holds a customer. Names, the notice text and the button's
// label are left blank here and filled in by that refresh.
QWidget *CreateOrderScreen::buildCustomerStep() {
    auto *content = new QWidget;
    QVBoxLayout *layout = kit::column(content, 16);

    noCustomer_ = new QWidget(content);
    auto *emptyLayout = new QVBoxLayout(noCustomer_);
    auto *peopleIcon = kit::plainLabel(noCustomer_, "noCustomerIcon");
    peopleIcon->setAlignment(Qt::AlignCenter);
    kit::pixmapFollowsTheme(peopleIcon, order_icons::people(), 64, &ColorScheme::outline);
    emptyLayout->addWidget(peopleIcon);
    QLabel *noCustomerText = kit::wrappedLabel(noCustomer_, "noCustomerText", Qt::AlignCenter);
    kit::textFollowsTheme(noCustomerText, QStringLiteral("Dalab kasta wuxuu ka bilaabmaa macmiil."),
                          &ColorScheme::onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    emptyLayout->addWidget(noCustomerText);
    layout->addWidget(noCustomer_);

    customerCard_ = kit::named(new QFrame(content), "orderCustomerCard");
    QHBoxLayout *cardRow = kit::row(customerCard_, 14, {16, 16, 16, 16});
    auto *shield = kit::plainLabel(customerCard_, "orderCustomerShield");
    kit::pixmapFollowsTheme(shield, order_icons::shield(), 28, &ColorScheme::primary);
    cardRow->addWidget(shield, 0, Qt::AlignTop);
    auto *texts = kit::nestedColumn(4);
    customerName_ = kit::wrappedLabel(customerCard_, "orderCustomerName");
    customerPhone_ = kit::plainLabel(customerCard_, "orderCustomerPhone");
    customerAddress_ = kit::wrappedLabel(customerCard_, "orderCustomerAddress");
    texts->addWidget(customerName_);
    texts->addWidget(customerPhone_);
    texts->addWidget(customerAddress_);
    cardRow->addLayout(texts, 1);
    layout->addWidget(customerCard_);

    customerLocked_ = kit::named(new FormNotice({{}, order_icons::lock()}, content), "orderCustomerLocked");
    layout->addWidget(customerLocked_);

    // This must stay an AppButton although the member is a plain QPushButton pointer:
    // refreshCustomerStep casts it back to change its label. The choice is a coroutine, so it is
    // started through the page's scope_ instead of being awaited in the click.
    chooseCustomer_ =
        new AppButton({.label = {}, .onPressed = [this] { scope_.launch(selectCustomer()); }}, content);
    chooseCustomer_->setObjectName(QStringLiteral("choose-order-customer"));
    layout->addWidget(chooseCustomer_);

    // The subtitle is picked once, while building, from whether the page was opened with an order
    // to edit.
    QWidget *page =
        oneSectionStep(kitIcon(KitIcon::person), content, QStringLiteral("Macmiilka dalabka"),
                       isEditMode() ? QStringLiteral("Dalab hore: xogtii macmiilka waa la soo buuxiyay.")
                                    : QStringLiteral("Dooro qofka aad dalabkan u diyaarinayso."));
    kit::bindTheme(page, [this] {
        const ColorScheme &c = kit::colors(this);
        // The style is tied to the object name, so that it applies to the frame and not to the
        // labels inside it. Renaming the card without changing the selector would lose its
        // background.
        customerCard_->setStyleSheet(
            QStringLiteral("#orderCustomerCard { background: %1; border-radius: 16px; }")
                .arg(kit::css(c.primaryContainer, 0.45)));
        kit::styleLabel(customerName_, c.onSurface, kit::fontOfSize(20, 700));
        kit::styleLabel(customerPhone_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        kit::styleLabel(customerAddress_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    });
    return page;
}

// The fields of this step are made directly and not through form_, so no rule of the form covers
// them. Their choices, values and enabled state come from refreshOrderStep, and what the user
// picks is written to the holder by the handlers here.
QWidget *CreateOrderScreen::buildOrderStep() {
    auto *content = new QWidget;
    QVBoxLayout *layout = kit::column(content, 16);

    branchNotice_ = kit::named(new FormNotice({{}, kitIcon(KitIcon::store)}, content), "orderBranchNotice");
    layout->addWidget(branchNotice_);
    branchField_ = kit::named(new AppChoiceField({}, content), "orderBranchField");
    connect(branchField_, &AppChoiceField::chosen, this, [this](qint64 id) { chooseBranch(id); });
    layout->addWidget(branchField_);

    typeField_ = kit::named(new AppChoiceField({}, content), "orderTypeField");
    // The chosen id is an index into createOrderTypes, as given out by refreshOrderStep, so 2
    // stores "staff". The range test guards the list access below it, and an order being edited
    // keeps its type whatever the field reports.
    connect(typeField_, &AppChoiceField::chosen, this, [this](qint64 index) {
        CreateOrderProvider *order = order_.get();
        if (!order || isEditMode() || index < 0 || index >= createOrderTypes.size())
            return;
        order->setOrderType(createOrderTypes.at(static_cast<int>(index)));
        // Called after the holder has taken the new type, so that it works from the changed order;
        // the free benefit box follows the same sequence.
        syncPaymentInputs();
    });
    layout->addWidget(typeField_);

    freeBenefitRow_ = new QWidget(content);
    QVBoxLayout *benefitLayout = kit::column(freeBenefitRow_, 2);
    freeBenefit_ = kit::named(new QCheckBox(freeBenefitRow_), "orderFreeBenefit");
    kit::styleControlFont(freeBenefit_, kit::font(TextStyle::bodyMedium));
    // Listens to clicked and not to toggled: refreshOrderStep calls setChecked on each run, which
    // would emit toggled and write the shown state back to the holder. clicked is not emitted by
    // setChecked, so just the user's own change gets through.
    connect(freeBenefit_, &QCheckBox::clicked, this, [this](bool checked) {
        CreateOrderProvider *order = order_.get();
        if (!order || isEditMode())
            return;
        order->setIsFreeBenefit(checked);
        syncPaymentInputs();
    });
    benefitLayout->addWidget(freeBenefit_);
    QLabel *freeBenefitText = kit::wrappedLabel(freeBenefitRow_, "orderFreeBenefitText");
    kit::textFollowsTheme(freeBenefitText, QStringLiteral("Haddii la doorto, dalabku waa bilaash."),
                          &ColorScheme::onSurfaceVariant, kit::font(TextStyle::bodySmall));
    benefitLayout->addWidget(freeBenefitText);
    layout->addWidget(freeBenefitRow_);

    AppTextField::Params needed;
    needed.readOnly = true;
    neededDateField_ = kit::named(new AppTextField(needed, content), "orderNeededDate");
    // The field is read-only, so a date cannot be typed; the events of its inner line edit go to
    // the page's eventFilter instead.
    neededDateField_->lineEdit()->installEventFilter(this);
    layout->addWidget(neededDateField_);

    return oneSectionStep(order_icons::tune(), content, QStringLiteral("Habaynta Dalabka"),
                          QStringLiteral("Nooca dalabka, laanta iyo maalinta uu diyaar noqonayo."));
}

// Sets up the frame of the list only. The cards are made by refreshItems, which empties and
// refills itemListLayout_, so a widget added to that layout by other code would be lost at the
// next rebuild.
QWidget *CreateOrderScreen::buildItemsStep() {
    auto *content = new QWidget;
    QVBoxLayout *layout = kit::column(content, 12);
    itemCount_ = kit::plainLabel(content, "orderItemCount");
    layout->addWidget(itemCount_);
    noItems_ = kit::plainLabel(content, "orderNoItems");
    noItems_->setAlignment(Qt::AlignCenter);
    layout->addWidget(noItems_);
    itemList_ = kit::named(new QWidget(content), "orderItemList");
    itemListLayout_ = kit::column(itemList_, 10);
    layout->addWidget(itemList_);
    addItem_ = kit::named(kit::outlinedButton(QString(), kitIcon(KitIcon::add), content), "orderAddItem");
    addItem_->setMinimumHeight(44);
    // An empty index asks for a new garment, while the edit buttons on the cards pass the position
    // of theirs.
    connect(addItem_, &QPushButton::clicked, this, [this] { scope_.launch(openItemPage(std::nullopt)); });
    layout->addWidget(addItem_);
    QWidget *page =
        oneSectionStep(order_icons::clothes(), content, QStringLiteral("Dharka dalabka"),
                       QStringLiteral("Ku dar dharka, kadibna sax qiimaha iyo faahfaahinta shay kasta."));
    kit::bindTheme(page, [this] {
        const ColorScheme &c = kit::colors(this);
        kit::styleLabel(itemCount_, c.onSurfaceVariant, kit::font(TextStyle::labelLarge));
        kit::styleLabel(noItems_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    });
    return page;
}

// Builds three sections: payment, dates with notes, and the totals. The paid, discount and account
// fields are made by form_, and where each one lands depends on placing_ at that moment, so the
// order of the statements here decides the layout.
QWidget *CreateOrderScreen::buildTotalsStep() {
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(16);

    auto *payment = new QWidget;
    QVBoxLayout *paymentLayout = kit::column(payment, 14);
    paymentNotice_ = kit::named(new FormNotice({{}, kitIcon(KitIcon::info)}, payment), "orderPaymentNotice");
    paymentLayout->addWidget(paymentNotice_);
    // The checked fields are the form's: their rules run on save.
    placing_ = paymentLayout;
    // Making a field brings it to setFields, which puts it into the layout placing_ points to;
    // that pointer has to be set first. The rule ignores the text it is handed and asks
    // paidError(), with an empty answer meaning the value passes.
    paidField_ = form_->addText(QStringLiteral("paid"),
                                {.label = QStringLiteral("Lacagta la bixiyay"),
                                 .icon = order_icons::money(),
                                 .rule = [this](const QString &) { return createOrderCheck(paidError()); },
                                 .inputHints = Qt::ImhFormattedNumbersOnly});
    paidField_->setObjectName(QStringLiteral("orderPaid"));
    // The controller belongs to the field and is only borrowed here, so paid_ is null until this
    // step has been built; discount_ is filled in the same way.
    paid_ = paidField_->controller();
    discountField_ =
        form_->addText(QStringLiteral("discount"),
                       {.label = QStringLiteral("Discount"),
                        .icon = order_icons::percent(),
                        .rule = [this](const QString &) { return createOrderCheck(discountError()); },
                        .inputHints = Qt::ImhFormattedNumbersOnly});
    discountField_->setObjectName(QStringLiteral("orderDiscount"));
    discount_ = discountField_->controller();
    // One container for the account field, the message that there are no accounts, and the tax
    // field, so that refreshAccounts can show or hide them together.
    accountArea_ = new QWidget(payment);
    QVBoxLayout *accountLayout = kit::column(accountArea_, 14);
    // From here the form's next field goes into the account area and not straight into the payment
    // section, which lets it be hidden along with the area.
    placing_ = accountLayout;
    accountField_ =
        form_->addChoice(QStringLiteral("account"),
                         {.label = QStringLiteral("Account-ka Lacagta Lagu Shubayo"),
                          .icon = order_icons::wallet(),
                          .rule = [this](std::optional<qint64>) { return createOrderCheck(accountError()); }},
                         {}, std::nullopt);
    // Ends the placing: a later call of setFields then adds nothing to these layouts. Without it,
    // a field made afterwards would land in the account area.
    placing_ = nullptr;
    accountField_->setObjectName(QStringLiteral("orderAccount"));
    // The holder keeps the chosen account; refreshAccounts reads the value back from it each time
    // it fills the field, so a choice not stored here would be overwritten by the next refresh.
    connect(accountField_, &AppChoiceField::chosen, this, [this](qint64 id) {
        if (CreateOrderProvider *order = order_.get())
            order->setFinancialAccount(id);
    });
    noAccounts_ = kit::wrappedLabel(accountArea_, "orderNoAccounts");
    accountLayout->addWidget(noAccounts_);
    taxField_ = kit::named(new AppChoiceField({}, accountArea_), "orderTax");
    connect(taxField_, &AppChoiceField::chosen, this, [this](qint64 id) {
        // The "no rate" entry has the id -1 because a choice needs a number; it is turned back
        // into an empty optional before it reaches the holder. The branch's rates go along with
        // the chosen id.
        if (CreateOrderProvider *order = order_.get())
            order->setTax(id == noTaxRateChoice ? std::nullopt : std::optional<qint64>(id), taxRates_);
    });
    accountLayout->addWidget(taxField_);
    paymentLayout->addWidget(accountArea_);
    paymentSection_ =
        addStepSection(column, order_icons::wallet(), payment, QStringLiteral("Macluumaadka Maaliyadda"),
                       QStringLiteral("Dib u eeg lacagta, qiimo-dhimista iyo taariikhda dalabka."));

    auto *dates = new QWidget;
    QVBoxLayout *datesLayout = kit::column(dates, 14);
    AppTextField::Params orderDate;
    orderDate.readOnly = true;
    orderDateField_ = kit::named(new AppTextField(orderDate, dates), "orderDate");
    orderDateField_->lineEdit()->installEventFilter(this);
    datesLayout->addWidget(orderDateField_);
    QLabel *notesLabel = kit::plainLabel(dates, "orderNotesLabel");
    kit::textFollowsTheme(notesLabel, QStringLiteral("Faahfaahin (Optional)"), &ColorScheme::onSurfaceVariant,
                          kit::font(TextStyle::labelLarge));
    datesLayout->addWidget(notesLabel);
    notesEdit_ = kit::named(new QPlainTextEdit(dates), "orderNotes");
    // Tab moves on to the next field instead of putting a tab character into the notes.
    notesEdit_->setTabChangesFocus(true);
    // Room for two lines of text plus 28 pixels for the margins and frame: with a line spacing of
    // 16 the box is 60 pixels high.
    notesEdit_->setFixedHeight(notesEdit_->fontMetrics().lineSpacing() * 2 + 28);
    // The notes live in both the editor and notes_, and these two connections carry a change
    // either way.
    connect(notesEdit_, &QPlainTextEdit::textChanged, this,
            [this] { notes_->setText(notesEdit_->toPlainText()); });
    connect(notes_, &TextController::textChanged, notesEdit_, [this](const QString &text) {
        // The comparison ends the round trip: typing sets notes_, whose signal comes back here
        // with the same text. Calling setPlainText then would reset the cursor and the undo
        // history on every keystroke.
        if (notesEdit_->toPlainText() != text)
            notesEdit_->setPlainText(text);
    });
    datesLayout->addWidget(notesEdit_);
    addStepSection(column, order_icons::notes(), dates, QStringLiteral("Taariikhda iyo qoraalka"));

    // Holds rows that refreshTotals throws away and makes anew, so no pointer to a single row is
    // kept in the class.
    totalsBody_ = kit::named(new QWidget, "orderTotals");
    totalsLayout_ = kit::column(totalsBody_, 8);
    addStepSection(column, order_icons::receipt(), totalsBody_, QStringLiteral("Wadarta dalabka"));
    column->addStretch(1);
    kit::bindTheme(page, [this] {
        kit::styleLabel(noAccounts_, kit::colors(this).error, kit::font(TextStyle::bodyMedium));
    });
    return page;
}

// ---- the form's host ----------------------------------------------------------------------------

void CreateOrderScreen::setFields(const QList<QWidget *> &fields) {
    // Adding a field to a layout gives it a parent, so one that already has a parent is left where
    // it stands. The paid field therefore stays in the payment section even if it is in the list
    // again when the account field is placed. With placing_ null nothing is added.
    for (QWidget *field : fields)
        if (placing_ && !field->parentWidget())
            placing_->addWidget(field);
}

void CreateOrderScreen::setSubmit(const QString &label, std::function<void()> onSubmit) {
    (void)label; // the app bar's save button and the wizard's last step carry their own labels
    // The one place the save action is kept; the app bar's button and the wizard both read it when
    // they are used, and submitAction() returns it.
    onSubmit_ = std::move(onSubmit);
}

void CreateOrderScreen::setSaving(bool saving) {
    // The same flag answers isSubmitting() and isSaving(). The refresh after it swaps the save
    // button for the spinner and, once the page is open, sets the wizard's busy state, so the flag
    // must be changed first.
    submitting_ = saving;
    refresh();
}

void CreateOrderScreen::reveal(QWidget *field) {
    // Goes through the steps to find the page that contains the field; the account field, for
    // instance, is found on step 3. The test of workflow_ in the condition makes the call do
    // nothing before the wizard exists, and a field on no step page is passed over too.
    for (int step = 0; workflow_ && step < workflow_->stepCount(); ++step) {
        QWidget *page = workflow_->stepPage(step);
        if (page && page->isAncestorOf(field)) {
            // The step comes forward before the field is revealed, since a field on a step that is
            // not the current one is not on view.
            workflow_->goTo(step);
            form_errors::revealSoon(field, 0.2);
            return;
        }
    }
}

// ---- showing the state --------------------------------------------------------------------------

void CreateOrderScreen::refresh() {
    if (!workflow_) // a holder's notice while the page is being built
        return;
    // Runs ahead of the tests below, so the title and the save button are also right while the
    // page is opening or shows an error.
    refreshTitles();
    if (!ready_) {
        // The pages of body_ are addressed by number: 0 while the opening work runs, 1 for the
        // error text, 2 for the wizard. The order in which they are added to the stack has to
        // match.
        body_->setCurrentIndex(0);
        return;
    }
    if (openingError_) {
        kit::styleLabel(
            errorText_, kit::colors(this).error, kit::font(TextStyle::bodyLarge),
            appText(this, QStringLiteral("Cilad: {v0}"), {{QStringLiteral("v0"), *openingError_}}));
        // The steps are not refreshed after a failed opening, as they stay hidden behind the error
        // text.
        body_->setCurrentIndex(1);
        return;
    }
    // Past this point the holder has been filled, and each step is drawn again from it. The step
    // refreshes keep no state of their own apart from shownItemsKey_, so they can be run as often
    // as needed.
    body_->setCurrentIndex(2);
    workflow_->setBusy(submitting_);
    workflow_->setSubtitle(appText(this, isEditMode()
                                             ? QStringLiteral("Sax dalabka adigoo ilaalinaya xogtiisii hore.")
                                             : QStringLiteral("Dalab cusub, afar tallaabo oo fudud.")));
    refreshCustomerStep();
    refreshOrderStep();
    refreshItems();
    refreshTotalsStep();
}

void CreateOrderScreen::refreshTitles() {
    // Works on a copy of the bar's parameters, so the actions set in buildAppBar are kept, and
    // hands it back only if the title differs. An order with id 42 gives "Beddel Dalabka #42" in
    // the source language.
    PageAppBar::Params params = appBar_->params();
    params.title = isEditMode() ? appText(this, QStringLiteral("Beddel Dalabka #{v0}"),
                                          {{QStringLiteral("v0"), QString::number(args_.order->id)}})
                                : appText(this, QStringLiteral("Abuur Dalab Cusub"));
    if (params.title != appBar_->params().title)
        appBar_->setParams(params);
    kit::setTip(saveButton_, appText(this, QStringLiteral("Keydi")));
    saveButton_->setVisible(!submitting_);
    saveSpinner_->setVisible(submitting_);
}

void CreateOrderScreen::refreshCustomerStep() {
    // A missing holder is treated like an order without a customer: the empty view shows and the
    // card is hidden.
    CreateOrderProvider *order = order_.get();
    const std::optional<Customer> customer = order ? order->customer() : std::nullopt;
    noCustomer_->setVisible(!customer);
    customerCard_->setVisible(customer.has_value());
    if (customer) {
        customerName_->setText(customer->name);
        customerPhone_->setText(customer->phone);
        const QString address = customer->address.value_or(QString());
        customerAddress_->setText(address);
        // The label is hidden when there is no address, so the card keeps no empty line for it.
        customerAddress_->setVisible(!address.isEmpty());
    }
    customerLocked_->setVisible(isCustomerLocked());
    customerLocked_->setParams(
        {appText(this, QStringLiteral("Macmiilka dalab hore halkan lagama beddeli karo.")),
         order_icons::lock()});
    // A locked customer hides the button altogether; the notice above takes its place. Locked
    // means an order being edited or a caller that asked for it in args_.
    chooseCustomer_->setVisible(!isCustomerLocked());
    // The cast is unchecked and relies on buildCustomerStep making this button as an AppButton.
    auto *button = static_cast<AppButton *>(chooseCustomer_);
    AppButton::Params params = button->params();
    params.label =
        appText(this, customer ? QStringLiteral("Beddel macmiilka") : QStringLiteral("Dooro Macmiil"));
    if (params.label != button->params().label)
        button->setParams(params);
}

void CreateOrderScreen::refreshOrderStep() {
    CreateOrderProvider *order = order_.get();
    AuthProvider *auth = auth_.get();
    branchNotice_->setVisible(isEditMode());
    if (isEditMode()) {
        const OrderGroup &edited = *args_.order;
        // The name is optional: an order with branch id 7 and no name, or an empty one, is shown
        // as "7".
        const QString branchName = edited.branchName && !edited.branchName->isEmpty()
                                       ? *edited.branchName
                                       : QString::number(edited.branchId);
        branchNotice_->setParams({appText(this, QStringLiteral("Laanta")) + QStringLiteral(": ") + branchName,
                                  kitIcon(KitIcon::store)});
    }
    // The branch can be picked only by an owner and only on a new order. Without a signed-in
    // provider the field stays hidden, and while it is hidden its choices are not filled.
    const bool ownerBranch = !isEditMode() && auth && auth->currentUser().isOwner();
    branchField_->setVisible(ownerBranch);
    if (ownerBranch)
        branchField_->setParams({.label = appText(this, QStringLiteral("Laanta")),
                                 .icon = kitIcon(KitIcon::store),
                                 .choices = branchChoices(branches_.get()),
                                 .value = order ? order->branchId() : std::nullopt});

    AppChoiceField::Params type;
    type.label = appText(this, QStringLiteral("Nooca Dalabka"));
    type.icon = order_icons::category();
    for (int i = 0; i < createOrderTypes.size(); ++i)
        type.choices.append({i, appText(this, QString::fromUtf8(createOrderTypeTexts[i]))});
    // Without a holder the first type is shown. A type that is not in createOrderTypes gives -1,
    // which leaves the value unset, so the field shows no choice rather than a wrong one.
    const int typeIndex = order ? static_cast<int>(createOrderTypes.indexOf(order->orderType())) : 0;
    if (typeIndex >= 0)
        type.value = typeIndex;
    type.enabled = !isEditMode();
    typeField_->setParams(type);

    const bool staff = order && order->orderType() == u"staff";
    // The free benefit is offered for the "staff" type alone; its box is disabled, but still
    // shown, when such an order is edited.
    freeBenefitRow_->setVisible(staff);
    freeBenefit_->setText(appText(this, QStringLiteral("Gunada / Ciida (Free Benefit)")));
    freeBenefit_->setChecked(order && order->isFreeBenefit());
    freeBenefit_->setEnabled(!isEditMode());

    const std::optional<QString> neededDate = order ? order->neededDate() : std::nullopt;
    AppTextField::Params needed = neededDateField_->params();
    needed.decoration.label = appText(this, QStringLiteral("Taariikhda Loo Baahan Yahay *"));
    needed.decoration.hint = appText(this, QStringLiteral("Taabo si aad u doorato"));
    needed.decoration.prefixIcon =
        QIcon(kit::tinted(order_icons::event(), 24, kit::colors(this).error, devicePixelRatioF()));
    // A missing date and one of nothing but spaces count the same. The message appears as soon as
    // the step is drawn, not just after a failed check, and goes away on the refresh after a date
    // is held.
    const bool noNeededDate = !neededDate || neededDate->trimmed().isEmpty();
    needed.decoration.errorText = noNeededDate ? QStringLiteral("Waa qasab (Required)") : QString();
    updateCreateOrderField(neededDateField_, needed);
    // The text is set apart from the parameters, because updateCreateOrderField does not compare
    // it.
    neededDateField_->controller()->setText(dateText(neededDate));
}

QString CreateOrderScreen::dateText(const std::optional<QString> &held) const {
    // No date, or a blank one, gives an empty text, which lets a field show its hint.
    if (!held || held->trimmed().isEmpty())
        return {};
    const QDate date = heldDate(held);
    // A text that is no date is shown as it is held.
    if (!date.isValid())
        return *held;
    // The order of day, month and year and the separators follow the page's language, so the
    // result is for display and must not be stored in the order.
    return QLocale(currentLanguage(this)).toString(date, QLocale::ShortFormat);
}

void CreateOrderScreen::refreshItems() {
    CreateOrderProvider *order = order_.get();
    const QList<NewOrderItem> items = order ? order->items() : QList<NewOrderItem>();
    const bool free = order && order->isFreeOrder();
    // The count and the other texts are set before the key is compared, so they follow a change of
    // language even when the cards are kept.
    itemCount_->setText(QString::number(items.size()) + QLatin1Char(' ') +
                        appText(this, QStringLiteral("Dharka")));
    noItems_->setText(appText(this, QStringLiteral("Fadlan ku dar shay...")));
    noItems_->setVisible(items.isEmpty());
    addItem_->setText(appText(this, QStringLiteral("Ku Dar Shay Cusub")));

    QString key = free ? QStringLiteral("free|") : QStringLiteral("paid|");
    for (const NewOrderItem &item : items)
        key += QString::number(item.lineId) + QLatin1Char(':') + item.draftJsonText() + QLatin1Char('|');
    // With an equal key the cards are left alone, which spares rebuilding them on refreshes caused
    // by something else, such as typing a paid amount.
    if (key == shownItemsKey_)
        return;
    shownItemsKey_ = key;
    kit::clearLayout(itemListLayout_);
    const ColorScheme &c = kit::colors(this);
    // Counted by index because the edit button captures the position. Adding, removing or moving a
    // line changes the key, so the cards are rebuilt and their positions renewed.
    for (int index = 0; index < items.size(); ++index) {
        const NewOrderItem &item = items.at(index);
        auto *card = kit::named(new QFrame(itemList_), "orderItemCard");
        card->setStyleSheet(
            QStringLiteral("#orderItemCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
                .arg(kit::css(c.surfaceContainerLow), kit::css(c.outlineVariant, 0.6)));
        QVBoxLayout *cardLayout = kit::column(card, 6, {14, 12, 14, 8});
        auto *top = kit::nestedRow(12);
        auto *badge = kit::plainLabel(card, "orderItemQuantity");
        badge->setText(QString::number(item.quantity));
        badge->setAlignment(Qt::AlignCenter);
        // A fixed 36 by 36 square with the 18 pixel radius set below makes a circle; change one
        // and the other must follow.
        badge->setFixedSize(36, 36);
        badge->setStyleSheet(
            QStringLiteral("background: %1; color: %2; border-radius: 18px; font-weight: 700;")
                .arg(kit::css(c.primaryContainer), kit::css(c.onPrimaryContainer)));
        top->addWidget(badge, 0, Qt::AlignTop);
        auto *texts = kit::nestedColumn(2);
        // A line of the card's texts; service and user texts wrap.
        const auto addLine = [&](const char *name, const QString &text, const QColor &colour,
                                 const QFont &font, bool wraps) {
            QLabel *line = wraps ? kit::wrappedLabel(card, name) : kit::plainLabel(card, name);
            kit::styleLabel(line, colour, font, text);
            texts->addWidget(line);
        };
        addLine("orderItemName", item.product.name, c.onSurface, kit::font(TextStyle::titleMedium, 700),
                true);
        if (item.wearerName && !item.wearerName->isEmpty())
            addLine("orderItemWearer", *item.wearerName, c.onSurfaceVariant, kit::font(TextStyle::bodySmall),
                    false);
        // The amount is for the whole line: a price of 12.50 and a quantity of 3 show 37.50.
        addLine("orderItemAmount",
                free ? appText(this, QStringLiteral("Bilaash"))
                     : format::money(item.price * item.quantity),
                c.primary, kit::font(TextStyle::labelLarge), false);
        if (item.isCustomerFabric)
            addLine("orderItemFabric", appText(this, QStringLiteral("Tolmo Bis (Customer Fabric)")),
                    c.tertiary, kit::font(TextStyle::bodySmall), false);
        if (item.details && !item.details->isEmpty())
            addLine("orderItemDetails", *item.details, c.onSurfaceVariant, kit::font(TextStyle::bodySmall),
                    true);
        top->addLayout(texts, 1);
        cardLayout->addLayout(top);
        auto *actions = new QHBoxLayout;
        actions->addStretch(1);
        QPushButton *edit =
            kit::textButton(appText(this, QStringLiteral("Wax ka bedel")), kitIcon(KitIcon::edit), card);
        edit->setObjectName(QStringLiteral("orderItemEdit"));
        QPushButton *remove = kit::textButton(appText(this, QStringLiteral("Tirtir")),
                                              kitIcon(KitIcon::deleteBin), card, &ColorScheme::error);
        remove->setObjectName(QStringLiteral("orderItemRemove"));
        actions->addWidget(edit);
        actions->addWidget(remove);
        cardLayout->addLayout(actions);
        // The list is rebuilt by the holder's notice: the change runs after the click has ended.
        connect(edit, &QPushButton::clicked, this, [this, index] {
            // The page is the timer's context, so the call is dropped if the page is destroyed
            // before it fires.
            QTimer::singleShot(0, this, [this, index] { scope_.launch(openItemPage(index)); });
        });
        // Removal goes by the line's id, not its position, so the deferred call still names the
        // same garment if the list has shifted meanwhile. The id is copied because `item` refers
        // into a list that ends with this function.
        const quint64 lineId = item.lineId;
        connect(remove, &QPushButton::clicked, this, [this, lineId] {
            QTimer::singleShot(0, this, [this, lineId] {
                if (CreateOrderProvider *holder = order_.get())
                    holder->removeItem(lineId);
            });
        });
        itemListLayout_->addWidget(card);
    }
}

void CreateOrderScreen::refreshTotalsStep() {
    if (!workflow_)
        return;
    CreateOrderProvider *order = order_.get();
    const bool free = order && order->isFreeOrder();
    // A free order has nothing to collect, so the whole payment section goes, and the account area
    // and tax field inside it with it.
    paymentSection_->setVisible(!free);
    paymentNotice_->setVisible(isEditMode());
    paymentNotice_->setParams(
        {appText(this,
                 QStringLiteral(
                     "Lacagtii hore waa la soo buuxiyay; lacag cusub ka diiwaangeli faahfaahinta dalabka.")),
         kitIcon(KitIcon::info)});

    // Labels, icons and messages are the form's.
    AppTextField::Params paid = paidField_->params();
    // Starts from the field's present parameters and changes only the enabled flag, so the label,
    // icon and any error the form has set are kept.
    paid.enabled = !isEditMode();
    updateCreateOrderField(paidField_, paid);
    AppTextField::Params discount = discountField_->params();
    discount.enabled = !isEditMode();
    updateCreateOrderField(discountField_, discount);

    refreshAccounts();

    const std::optional<QString> createdAt = order ? order->createdAt() : std::nullopt;
    AppTextField::Params orderDate = orderDateField_->params();
    orderDate.decoration.label = appText(this, QStringLiteral("Taariikhda Dalabka"));
    orderDate.decoration.prefixIcon = order_icons::history();
    updateCreateOrderField(orderDateField_, orderDate);
    // An order without a date of its own shows the word for today; this is a display text only,
    // and nothing is written to the holder.
    orderDateField_->controller()->setText(createdAt ? dateText(createdAt)
                                                     : appText(this, QStringLiteral("Maanta")));
    // The hand cursor marks the date as something to click on a new order; while editing it is the
    // plain arrow.
    orderDateField_->lineEdit()->setCursor(isEditMode() ? Qt::ArrowCursor : Qt::PointingHandCursor);

    refreshTotals();
}

void CreateOrderScreen::refreshAccounts() {
    CreateOrderProvider *order = order_.get();
    FinanceProvider *finance = finance_.get();
    if (!order || !workflow_)
        return;
    // An account is asked for only when there is money to put into it: a new order that is not
    // free, with more than zero paid. At zero the area is hidden and its choices are left as they
    // were.
    const bool shown = !isEditMode() && !order->isFreeOrder() && order->paid() > Money();
    accountArea_->setVisible(shown);
    if (!shown)
        return;
    const bool loading = finance && finance->isLoading();
    const QList<FinancialAccount> usable = openAccounts(order->branchId());
    // The label, the icon and the message are the form's.
    AppChoiceField::Params account = accountField_->params();
    account.choices.clear();
    for (const FinancialAccount &entry : usable)
        account.choices.append({entry.id, entry.accountName + QStringLiteral(" (") +
                                              appText(this, entry.accountType) + QLatin1Char(')')});
    // The account comes from the holder, so the field follows a change made there by something
    // other than the user's choice.
    account.value = order->financialAccountId();
    account.loading = loading;
    accountField_->setParams(account);
    // The field and the message below exclude each other. While loading, the field shows even with
    // no accounts yet, so the message does not flash up too early; once loaded, an empty list
    // shows the message and a filled one the field.
    accountField_->setVisible(loading || !usable.isEmpty());
    noAccounts_->setText(appText(this, QStringLiteral("Ma jiro Account u furan Laantan.")));
    noAccounts_->setVisible(!loading && usable.isEmpty());

    AppChoiceField::Params tax;
    tax.label = appText(this, QStringLiteral("Canshuur (Tax)"));
    tax.icon = order_icons::money();
    tax.hint = appText(this, QStringLiteral("Dooro Canshuurta"));
    tax.choices.append({noTaxRateChoice, appText(this, QStringLiteral("Canshuur La'aan (0%)"))});
    for (const TaxRate &rate : taxRates_)
        if (rate.id)
            tax.choices.append(
                {*rate.id, rate.name + QStringLiteral(" (") + rate.rateText + QStringLiteral("%)")});
    // An order without a rate selects the -1 entry added first above, so the field shows "no tax"
    // and not an empty choice.
    tax.value = order->taxRateId().value_or(noTaxRateChoice);
    taxField_->setParams(tax);
}

void CreateOrderScreen::refreshTotals() {
    CreateOrderProvider *order = order_.get();
    // Rows are cleared before the holder is tested, so a missing holder leaves the section empty
    // instead of showing old sums.
    kit::clearLayout(totalsLayout_);
    if (!order)
        return;
    const ColorScheme &c = kit::colors(this);
    const bool free = order->isFreeOrder();
    // Captures the colours by reference, which is fine as it is used only within this call. The
    // row gets the given name, and its amount is the child label named "value".
    auto addRow = [&](const char *name, const QString &label, const QString &value, const QColor &colour,
                      const QFont &font) {
        auto *row = kit::named(new QWidget(totalsBody_), QString::fromLatin1(name));
        QHBoxLayout *layout = kit::row(row);
        auto *left = kit::plainLabel(label, row);
        kit::styleLabel(left, c.onSurfaceVariant, font);
        QLabel *right = kit::plainLabel(row, "value");
        kit::styleLabel(right, colour, font, value);
        layout->addWidget(left, 1);
        layout->addWidget(right);
        totalsLayout_->addWidget(row);
    };
    const QFont body = kit::font(TextStyle::bodyMedium);
    if (free) {
        auto *box =
            kit::plainLabel(appText(this, QStringLiteral("Dalabkan waa bilaash (Free)")), totalsBody_);
        box->setObjectName(QStringLiteral("orderFreeBox"));
        box->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 12px;")
                               .arg(kit::css(order_icons::green(), 0.12), kit::css(order_icons::green())));
        box->setFont(kit::font(TextStyle::labelLarge));
        totalsLayout_->addWidget(box);
    } else {
        addRow("subtotalRow", appText(this, QStringLiteral("Subtotal:")), format::money(order->subtotal()),
               c.onSurface, body);
        // The tax row appears only above zero, whereas the discount row is there for every order
        // that is not free, even with no discount.
        if (order->taxAmount() > Money())
            addRow("taxRow", appText(this, QStringLiteral("Canshuur:")),
                   QStringLiteral("+") + format::money(order->taxAmount()), order_icons::orange(), body);
        addRow("discountRow", appText(this, QStringLiteral("Discount:")),
               QStringLiteral("-") + format::money(order->discount()), c.onSurface, body);
    }
    totalsLayout_->addWidget(kit::divider(totalsBody_));
    // The total and the amount due are shown for free orders as well; only the paid row is left
    // out for them.
    addRow("totalRow", appText(this, QStringLiteral("Total:")), format::money(order->total()), c.onSurface,
           kit::fontOfSize(18, 700));
    if (!free)
        addRow("paidRow", appText(this, QStringLiteral("Paid:")), format::money(order->paid()), c.onSurface,
               body);
    // Anything still owed is shown in the error colour. Exactly zero counts as settled and is
    // green, and so is an amount below zero.
    const QColor dueColour = order->due() > Money() ? c.error : order_icons::green();
    addRow("dueRow", appText(this, QStringLiteral("Due:")), format::money(order->due()), dueColour,
           kit::font(TextStyle::bodyMedium, 700));
}
