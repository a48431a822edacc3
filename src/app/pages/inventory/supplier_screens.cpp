/*
 * Lets a user browse, add, edit, delete and pay suppliers, through a list page, a form page and a
 * detail page. All three work on the same SupplierProvider: the list and detail pages watch it and
 * redraw from what it holds, while the form only calls it to save. The list is fetched whole and
 * searched locally, whereas the detail page fetches one supplier's statement and then the
 * suppliers again for a current balance. Requests start only with an open session and a provider,
 * and the deletion checks both again after its question has been answered.
 */
#include "pages/inventory/supplier_screens.h"

#include "core/format.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/inventory/supplier_provider.h"
#include "pages/finance/finance_keys.h"
#include "pages/inventory/inventory_keys.h"
#include "ui/binding/session_open.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/detail_page_frame.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/lists/list_page_shell.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/theme/app_theme.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each key both adds a field to the form and reads or changes it later, so the two uses must stay
// the same text.
const QString supplierNameField = QStringLiteral("name");
const QString supplierPhoneField = QStringLiteral("phone");
const QString supplierAddressField = QStringLiteral("address");
const QString supplierBranchField = QStringLiteral("branch_id");

// A statement row's date line: yyyy-MM-dd as the text carries it, none when unreadable.
std::optional<QString> statementRowDate(const SupplierStatementRow &row) {
    const QString &text = row.date;
    // The day the text carries, without a change of time zone.
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    // Position 10 is read only when the text is longer than ten characters. "2024-05-03T22:10:00Z"
    // gives 2024-05-03, as does the bare day, but "2024-05-031" is refused although its first ten
    // characters form a valid day.
    if (!day.isValid() ||
        (text.size() > 10 && text.at(10) != QLatin1Char('T') && text.at(10) != QLatin1Char(' ')))
        return std::nullopt;
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// ---- the list

QString SupplierListScreen::initialOf(const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // Cuts after the first whole character as a reader sees it, so a letter with a combining mark,
    // or one stored as two UTF-16 units, is not split. "  north store" gives "N".
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

bool SupplierListScreen::matches(const Supplier &supplier, const QString &search) {
    const QString query = search.trimmed().toLower();
    if (query.isEmpty())
        return true;
    // Only the name is lowered, to meet the lowered query: "  BAN" becomes "ban" and finds "Urban
    // Tiles". A missing phone counts as empty text, which no query reaching this line can match.
    return supplier.name.toLower().contains(query) || supplier.phone.value_or(QString()).contains(query);
}

BusinessTone SupplierListScreen::balanceTone(Money balance) {
    // Strictly above zero: 0.01 owed is a warning, while a settled or negative balance is a
    // success.
    return balance > Money() ? BusinessTone::warning : BusinessTone::success;
}

SupplierListScreen::SupplierListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("supplierListScreen"));
    kit::markAsPage(this);
    model_ = new RecordListModel<Supplier>(
        [](const Supplier &supplier) {
            RecordCard card;
            card.title = supplier.name;
            card.avatarText = initialOf(supplier.name);
            if (supplier.phone && !supplier.phone->isEmpty())
                card.lines.append({kitIcon(KitIcon::phone), *supplier.phone});
            card.hasMenu = true;
            return card;
        },
        this);
    // The condition becomes the count, 1 or 0. It must stay the same as the one that adds the
    // phone line to the card, or the count and the lines disagree.
    model_->setLineCount(
        [](const Supplier &supplier) { return supplier.phone && !supplier.phone->isEmpty(); });
    model_->setBadges([this](const Supplier &supplier) {
        return QList<RecordCardBadge>{{appText(this, QStringLiteral("Haraaga")) + QStringLiteral(": ") +
                                           format::money(supplier.currentBalance),
                                       kitIcon(KitIcon::wallet), balanceTone(supplier.currentBalance)}};
    });
    ListPageShell::Params params;
    params.title = QStringLiteral("Iibiyeyaasha");
    params.searchHint = QStringLiteral("Raadi magaca ama telefoonka");
    params.searchLabel = QStringLiteral("Raadi magaca ama telefoonka");
    params.clearLabel = QStringLiteral("Nadiifi raadinta");
    params.emptyText = QStringLiteral("Lama helin wax Iibiye ah.");
    params.emptyIcon = kitIcon(KitIcon::store);
    params.addLabel = QStringLiteral("Iibiye cusub");
    params.addIcon = kitIcon(KitIcon::add);
    params.onAdd = [this] { scope_.launch(open(PageCatalogue::make(pages::AddEditSupplier{}))); };
    params.onSearchEdited = [this](const QString &) { redraw(); }; // the search is local
    // The row counts within the model, which holds only the suppliers matching the search, so it
    // must not be used as an index into the provider's list.
    params.onOpen = [this](int row) {
        scope_.launch(
            open(PageCatalogue::make(pages::SupplierDetail{model_->at(row)}, model_->at(row).name)));
    };
    params.rowActions = [this](int row) {
        // Copied when the menu is built, because a search or reload may put another supplier on
        // this row before an action is chosen. The actions then work on the copy or its id.
        const Supplier supplier = model_->at(row);
        return QList<ListPageShell::RowAction>{
            {QStringLiteral("Beddel"), kitIcon(KitIcon::edit),
             [this, supplier] {
                 scope_.launch(open(PageCatalogue::make(pages::AddEditSupplier{supplier})));
             }},
            {QStringLiteral("Tirtir iibiyaha"), kitIcon(KitIcon::deleteBin),
             [this, id = supplier.id] { scope_.launch(confirmDelete(id)); }}};
    };
    params.retryLabel = QStringLiteral("Isku day mar kale");
    params.errorTitle = QStringLiteral("Cilad ayaa dhacday");
    shell_ = new ListPageShell(std::move(params), model_, this);
    // The search is the page's own: the list loads whole.
    shell_->bind({.reload = [this](QString) { return fetchSuppliers(); }, .searchReloads = false});
    shell_->searchField()->setObjectName(QStringLiteral("supplier-search"));
    auto *layout = kit::column(this);
    layout->addWidget(shell_);

    suppliers_ = watch<SupplierProvider>(this, [this] { redraw(); });
    // A change in the branches makes the list fetch again, since the suppliers held may belong to
    // the previous choice.
    watch<BranchProvider>(this, [this] { shell_->reloadNow(); });
    kit::bindTheme(this, [this] {
        // The badge's label is translated while the card is built, so existing cards have to be
        // built again.
        model_->refreshCards();
        redraw();
    });
    redraw();
}

void SupplierListScreen::redraw() {
    const SupplierProvider *provider = suppliers_;
    if (!provider)
        return;
    // Filters the provider's full list anew each time, so shortening the search brings suppliers
    // back without a request. The provider's order is kept.
    QList<Supplier> shown;
    const QString query = shell_->searchText();
    for (const Supplier &supplier : provider->suppliers())
        if (matches(supplier, query))
            shown.append(supplier);
    // While an error is held the cards give way to the error state.
    model_->setRows(provider->errorMessage() ? QList<Supplier>() : shown);
    shell_->setState(
        {.loading = provider->isLoading(), .error = provider->errorMessage().value_or(QString())});
}

QCoro::Task<> SupplierListScreen::fetchSuppliers() {
    SupplierProvider *provider = suppliers_;
    // The result is not taken here: the provider holds it, and the watch on it redraws the list.
    if (sessionOpenFor(this) && provider)
        co_await scope_(provider->fetchSuppliers());
}

QCoro::Task<> SupplierListScreen::open(QWidget *page) {
    Navigator *navigator = Navigator::of(this);
    // With no navigator to take the page over, it has to be deleted here.
    if (!navigator) {
        delete page;
        co_return;
    }
    co_await scope_(navigator->push(page));
}

QCoro::Task<> SupplierListScreen::confirmDelete(qint64 id) {
    if (deleting_)
        co_return;
    // Set before the question is asked, so a second request made while the dialog is open or the
    // deletion runs is dropped.
    deleting_ = true;
    QCoro::Task<> asking = askAndDelete(id);
    // The failure is caught rather than thrown straight through, so that the flag is cleared
    // first. Otherwise one failed deletion would block later ones on this page. It is then thrown
    // on to the caller.
    const Attempted<void> done = co_await scope_.attempt(std::move(asking));
    deleting_ = false;
    if (!done)
        std::rethrow_exception(done.failure);
}

QCoro::Task<> SupplierListScreen::askAndDelete(qint64 id) {
    QCoro::Task<bool> asking = AppDialog::confirmRemoval(
        this, QStringLiteral("Tirtir iibiyaha"), QStringLiteral("Ma rabtaa inaad tirtirto Iibiyahaan?"),
        QStringLiteral("Haa, Tirtir"), QStringLiteral("Maya"));
    const bool confirmed = co_await scope_(std::move(asking));
    // Read only after the answer: the session or the provider may have gone while the dialog was
    // open, and then nothing is deleted.
    SupplierProvider *provider = suppliers_;
    if (!confirmed || !sessionOpenFor(this) || !provider)
        co_return;
    QCoro::Task<WriteOutcome> deleting = provider->deleteSupplier(id);
    const WriteOutcome deleted = co_await scope_(std::move(deleting));
    // Three endings: saved, failed with a text of its own, which is shown as it is, and failed
    // without one, which gets the general error message.
    if (deleted.isSaved())
        showGlobalSnackBar(appText(this, QStringLiteral("Iibiyaha waa la tirtiray.")));
    else if (!deleted.text.isEmpty())
        showGlobalSnackBar(deleted.text, true);
    else
        showGlobalSnackBar(appText(this, QStringLiteral("Cilad ayaa dhacday")), true);
}

// ---- the form

AddEditSupplierScreen::AddEditSupplierScreen(std::optional<Supplier> supplier, QWidget *parent)
    : QWidget(parent), supplier_(std::move(supplier)) {
    setObjectName(QStringLiteral("addEditSupplierScreen"));
    // Comes first because the choice of the starting branch below reads auth_.
    auth_ = watch<AuthProvider>(this, [this] { applyBranches(); });
    // An edited supplier keeps its own branch, and a new one takes the branch the owner has
    // selected. For a new supplier entered by staff nothing is set here.
    if (supplier_)
        branchId_ = supplier_->branchId;
    else if (const AuthProvider *auth = auth_; auth && signedInUser(auth_).isOwner())
        branchId_ = auth->selectedBranchId();
    page_ = FormPage::fillScreen(this, kitIcon(KitIcon::store));
    form_ = new FormController(page_);
    form_->addText(supplierNameField,
                   {.label = QStringLiteral("Magaca iibiyaha"),
                    .icon = kitIcon(KitIcon::store),
                    .rule = FormController::notBlank(QStringLiteral("Fadlan gali magaca"))},
                   supplier_ ? supplier_->name : QString());
    form_->addText(supplierPhoneField,
                   {.label = QStringLiteral("Telefonka"),
                    .icon = kitIcon(KitIcon::phone),
                    .inputHints = Qt::ImhDialableCharactersOnly},
                   supplier_ ? supplier_->phone.value_or(QString()) : QString());
    form_->addText(supplierAddressField,
                   {.label = QStringLiteral("Cinwaanka / Goobta"), .icon = kitIcon(KitIcon::store)},
                   supplier_ ? supplier_->address.value_or(QString()) : QString());
    // Added without choices; applyBranches() fills them in, so its first call has to follow this
    // one.
    form_->addChoice(supplierBranchField,
                     {.label = QStringLiteral("Laanta"),
                      .icon = kitIcon(KitIcon::store),
                      .required = QStringLiteral("Fadlan dooro laanta")},
                     {}, branchId_);
    applyBranches();
    // Keeps branchId_ equal to the field. applyBranches() reads it to keep an entry for the choice
    // when the branches change, and saveSupplier() sends it.
    connect(form_, &FormController::edited, this, [this](const QString &field) {
        if (field == supplierBranchField)
            branchId_ = form_->choice(supplierBranchField);
    });
    form_->setSubmit(supplier_ ? QStringLiteral("Keydi isbeddelka") : QStringLiteral("Keydi iibiyaha"),
                     [this] { saveSupplier(); });
    kit::bindTheme(this, [this] {
        // Starts from the page's present parameters, so only the two titles change.
        FormPage::Params shown = page_->params();
        shown.title =
            appText(this, supplier_ ? QStringLiteral("Beddel iibiyaha") : QStringLiteral("Iibiye cusub"));
        shown.sectionTitle = appText(this, QStringLiteral("Xogta iibiyaha"));
        page_->setParams(shown);
    });
    form_->setBusy(false); // its fields are locked while it saves
    // No callback is needed: nothing on this page is drawn from the suppliers, and the provider is
    // used only when saving.
    suppliers_ = watch<SupplierProvider>(this, {});
}

// The owner's branches (they may arrive after the page opened), with an entry for a chosen branch the
// list does not hold.
void AddEditSupplierScreen::applyBranches() {
    const AuthProvider *auth = auth_;
    // The watch on auth_ is set up before the form is created, so a call in between has no form to
    // fill. The constructor calls this again once the branch field exists.
    if (!form_)
        return;
    QList<AppChoiceField::Choice> branches = branchChoices(auth ? auth->branches() : QList<Branch>());
    // With branch 7 chosen and only 3 and 5 in the list, an entry numbered #7 is added at the end;
    // without it the field would have no entry for its own value.
    if (branchId_ &&
        std::none_of(branches.cbegin(), branches.cend(),
                     [this](const AppChoiceField::Choice &choice) { return choice.id == *branchId_; }))
        branches.append({*branchId_, appText(this, QStringLiteral("Laanta #{id}"),
                                             {{QStringLiteral("id"), QString::number(*branchId_)}})});
    form_->setChoices(supplierBranchField, branches);
    // The test looks at the account's own list, not at the choices built above, so the added entry
    // alone does not make the field appear.
    form_->setFieldShown(supplierBranchField,
                         signedInUser(auth_).isOwner() && auth && !auth->branches().isEmpty());
}

void AddEditSupplierScreen::saveSupplier() {
    SupplierProvider *provider = suppliers_;
    if (!sessionOpenFor(this) || !provider)
        return;
    // As typed: not trimmed, an empty phone or address sent as an empty text.
    const QString name = form_->text(supplierNameField);
    const QString phone = form_->text(supplierPhoneField);
    const QString address = form_->text(supplierAddressField);
    // Taken from the member rather than the field, so a branch set without the field being shown
    // is sent as well.
    const std::optional<qint64> branch = branchId_;
    const std::optional<qint64> id = supplier_ ? std::optional<qint64>(supplier_->id) : std::nullopt;
    // The values were copied above, so the write sends what the fields held when the button was
    // pressed. An id means an update; without one the supplier is added.
    form_->submit(
        [provider, id, name, phone, address, branch] {
            return id ? provider->updateSupplier(*id, name, phone, address, branch)
                      : provider->addSupplier(name, phone, address, branch);
        },
        {.successText = QStringLiteral("Guul ayaa lagu keydiyay"), .failureToast = true});
}

// ---- the detail page

SupplierDetailScreen::SupplierDetailScreen(Supplier supplier, QWidget *parent)
    : QWidget(parent), supplier_(std::move(supplier)) {
    setObjectName(QStringLiteral("supplierDetailScreen"));
    refresh_ =
        kit::named(kit::iconButton(kitIcon(KitIcon::refresh), QString(), this), "supplier-detail-refresh");
    connect(refresh_, &QToolButton::clicked, this, [this] { scope_.launch(loadData()); });
    frame_ = new DetailPageFrame({supplier_.name, {refresh_}}, this);
    auto *layout = kit::column(this);
    layout->addWidget(frame_);
    summary_ = kit::named(new BusinessSummary({}, frame_->content()), "supplier-detail-summary");
    frame_->column()->addWidget(summary_);
    // The loading sign, the empty state and the rows share one column, and redraw() shows at most
    // one of them.
    loading_ = new AppLoading({28}, frame_->content());
    frame_->column()->addWidget(loading_, 0, Qt::AlignHCenter);
    empty_ = kit::named(new BusinessEmptyState({}, frame_->content()), "supplier-detail-empty");
    frame_->column()->addWidget(empty_);
    rows_ = kit::named(new QWidget(frame_->content()), "supplier-statement");
    rowsLayout_ = kit::column(rows_, 8);
    frame_->column()->addWidget(rows_);
    frame_->column()->addWidget(new BelvantorFooter(frame_->content()), 0, Qt::AlignHCenter);
    frame_->column()->addSpacing(80);
    frame_->column()->addStretch(1);
    // Created without text or action; the theme binding below supplies both, and renews them when
    // it runs again.
    auto *pay = kit::named(new AppButton({}, this), "supplier-pay");
    kit::iconFollowsTheme(pay, kitIcon(KitIcon::money), 18, &ColorScheme::onPrimary);
    auto *bar = new QWidget;
    auto *barLayout = kit::column(bar, -1, {16, 8, 16, 8});
    barLayout->addWidget(pay);
    frame_->setBottomBar(bar);

    suppliers_ = watch<SupplierProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this, pay] {
        pay->setParams(
            {appText(this, QStringLiteral("Bixi Deyn")), [this] { scope_.launch(this->pay()); }, false});
        kit::setTip(refresh_, appText(this, QStringLiteral("Cusbooneysii")));
        redraw();
    });
    redraw();
    // The statement is requested when the page first appears rather than while it is being built.
    onFirstShow(this, [this] { scope_.launch(loadData()); });
}

// Prefers the provider's copy with the same id, so a changed name or balance shows after a fetch.
// The supplier the page was opened with serves while the provider does not hold that id. The
// result is a copy, so it stays valid when the provider's list is replaced.
Supplier SupplierDetailScreen::shown() const {
    if (const SupplierProvider *provider = suppliers_)
        for (const Supplier &held : provider->suppliers())
            if (held.id == supplier_.id)
                return held;
    return supplier_;
}

void SupplierDetailScreen::redraw() {
    const Supplier supplier = shown();
    frame_->setTitle(supplier.name);
    refresh_->setEnabled(!loadingFlag_);
    summary_->setParams({appText(this, QStringLiteral("Haraaga")), format::money(supplier.currentBalance),
                         appText(this, QStringLiteral("Dhaqdhaqaaqa iibiyaha")),
                         supplier.currentBalance > Money()});
    // Taking an item out of a layout frees neither the item nor its widget, so both are deleted.
    // The loop ends when takeAt() returns null for the emptied layout.
    while (QLayoutItem *item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const SupplierProvider *provider = suppliers_;
    // The page's own flag covers its request from the start, and the provider's covers a statement
    // read that began elsewhere.
    const bool loading = loadingFlag_ || (provider && provider->isStatementLoading());
    loading_->setVisible(loading);
    empty_->setVisible(false);
    rows_->setVisible(false);
    if (loading || !provider)
        return;
    // In place of the rows: a failed read, another supplier's statement, or none.
    const auto showEmpty = [this](BusinessEmptyState::Params params) {
        empty_->setParams(std::move(params));
        empty_->setVisible(true);
    };
    // Checked before the statement itself, so a failed read is reported with a retry instead of
    // looking like a supplier without movements.
    if (provider->statementError())
        return showEmpty({appText(this, QStringLiteral("Cilad ayaa dhacday")), *provider->statementError(),
                          kitIcon(KitIcon::cloudOff), appText(this, QStringLiteral("Isku day mar kale")),
                          [this] { scope_.launch(loadData()); }});
    // The provider holds one statement at a time, with the id it belongs to. Without this check,
    // rows read for another supplier would appear under this one's name and balance.
    if (provider->statementSupplierId() != supplier.id)
        return showEmpty({appText(this, QStringLiteral("Dhaqdhaqaaqa iibiyaha")), QString(),
                          kitIcon(KitIcon::receipt), appText(this, QStringLiteral("Cusbooneysii")),
                          [this] { scope_.launch(loadData()); }});
    if (!loaded_ || provider->statement().isEmpty())
        return showEmpty({appText(this, QStringLiteral("Weli wax dhaqdhaqaaq ah ma sameyn.")), QString(),
                          kitIcon(KitIcon::receipt), QString(), nullptr});
    // The colours are fixed into each label as it is built; a theme change reaches them because
    // its callback calls redraw(), which builds the rows again.
    const ColorScheme &c = kit::colors(this);
    for (const SupplierStatementRow &row : provider->statement()) {
        auto *card = kit::named(new QFrame(rows_), "supplier-statement-row");
        card->setFrameShape(QFrame::StyledPanel);
        auto *cardLayout = new QVBoxLayout(card);
        // A row without a reference gets a general word as its title. Only that word is
        // translated; a real reference is shown exactly as it came.
        const QString titleText = row.ref.value_or(QStringLiteral("Dhaqdhaqaaq"));
        QLabel *title = kit::plainLabel(
            titleText == QLatin1String("Dhaqdhaqaaq") ? appText(this, titleText) : titleText, card);
        kit::styleLabel(title, c.onSurface, kit::fontOfSize(15, 600));
        cardLayout->addWidget(title);
        // A date that cannot be read leaves out the line instead of the whole row.
        if (const std::optional<QString> day = statementRowDate(row)) {
            auto *date = new QLabel(*day, card);
            kit::styleLabel(date, c.onSurfaceVariant, kit::fontOfSize(13, 400));
            cardLayout->addWidget(date);
        }
        // A payment lowers the debt (up arrow, a credit, success); a purchase raises it (down arrow, a
        // debit, warning). An amount that is no number shows as 0.00.
        const QString sign = row.isPayment ? QStringLiteral("\u2191 - $") : QStringLiteral("\u2193 + $");
        const BusinessTone tone = row.isPayment ? BusinessTone::success : BusinessTone::warning;
        auto *badge =
            kit::named(new BusinessBadge({sign + row.amount.value_or(Money()).text(), QIcon(), tone}, card),
                       "supplier-statement-amount");
        cardLayout->addWidget(badge, 0, Qt::AlignLeft);
        rowsLayout_->addWidget(card);
    }
    // Shown only once filled; the earlier returns leave the rows hidden.
    rows_->setVisible(true);
}

QCoro::Task<> SupplierDetailScreen::loadData() {
    SupplierProvider *provider = suppliers_;
    // Clears the flag and redraws, so the page does not stay in its loading state when nothing can
    // be requested.
    if (!sessionOpenFor(this) || !provider) {
        loadingFlag_ = false;
        redraw();
        co_return;
    }
    // Set and drawn before the wait, so the loading sign appears and the refresh button is
    // disabled at once.
    loadingFlag_ = true;
    redraw();
    co_await scope_(provider->fetchStatement(supplier_.id));
    // Cleared before the suppliers are fetched, so the statement is on screen while the balance is
    // still being renewed.
    loadingFlag_ = false;
    loaded_ = true;
    redraw();
    // Read again after the wait, since the provider may have gone meanwhile. The fetched suppliers
    // reach the summary through the watch and shown().
    SupplierProvider *after = suppliers_;
    if (after)
        co_await scope_(after->fetchSuppliers());
}

// Hands over shown() rather than supplier_, so the dialog gets the balance last fetched and not
// the one the page was opened with.
QCoro::Task<> SupplierDetailScreen::pay() {
    // MakePaymentDialog, from the finance pages: the one money dialog in its supplier mode.
    auto *dialog = qobject_cast<DialogFrame *>(
        PageCatalogue::make(pages::SupplierPayment{shown()}, QStringLiteral("Bixi Deyn")));
    if (dialog)
        co_await scope_(DialogFrame::show(this, dialog));
}
