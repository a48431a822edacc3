/*
 * Shows the current branch's stock items as a paged list of cards with a search, and lets the
 * owner edit or delete one. The user's actions run as coroutines that call the inventory provider;
 * its change notifications lead to redraw(), which copies its rows and loading state into the
 * model and the list shell. So the loading methods do not touch the rows themselves. The edit
 * dialog keeps its own copy of the row and of the owner's branches, gathers the new values in a
 * form, and sends them through the same provider.
 */
#include "pages/inventory/inventory_list_screen.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/inventory/inventory_category_provider.h"
#include "data/inventory/inventory_provider.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/search_picker.h"
#include "ui/kit/app_button.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/list_page_shell.h"
#include "ui/navigation/navigator.h"
#include "ui/theme/app_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

namespace {

// The dialog adds, reads and sets its fields by these keys, so a field has to be looked up under
// the same constant it was added with.
const QString itemNameField = QStringLiteral("name");
const QString itemGroupField = QStringLiteral("category_id");
const QString itemBranchField = QStringLiteral("branch_id");
const QString itemUnitField = QStringLiteral("unit");

// The group menu's search: page 1 of the groups matching `text`, read afresh by the holder, listed by
// name with their ids. It holds what it uses, as it may outlive the form.
QCoro::Task<QList<SearchPicker::Entry>> inventoryGroupEntries(QPointer<InventoryCategoryProvider> provider,
                                                              QString text) {
    QList<SearchPicker::Entry> entries;
    // The pointer turns null when the provider is destroyed. It is tested here and again after the
    // wait, because the provider can go away while the request runs.
    if (!provider)
        co_return entries;
    co_await provider->fetchCategories(true, std::move(text));
    if (!provider)
        co_return entries;
    // The result is taken from the provider's own list, not from the call, so the entries are
    // whatever groups it holds when the wait ends.
    for (const InventoryCategory &group : provider->categories())
        entries.append({group.name, QVariant::fromValue(group.id)});
    co_return entries;
}

} // namespace

QString InventoryListScreen::groupLabel(const StockItemRow &row) {
    return row.groupName.value_or(QStringLiteral("No Category"));
}

// Tries the sources from best to weakest. A row that came with a branch map uses its name, or "-",
// and its id is not looked at. Otherwise the id is searched for among the owner's branches, then
// compared with the current one. With id 7, owner branches 3 and 5 and current branch 7, the
// answer is "Laantaada"; with current branch 3 it is "Lama Yaqaan".
QString InventoryListScreen::branchLabel(const StockItemRow &row, const QList<Branch> &ownerBranches,
                                         std::optional<qint64> currentBranch) {
    if (row.hasBranchMap)
        return row.branchName.value_or(QStringLiteral("-"));
    const std::optional<qint64> id = row.branchId;
    if (id)
        for (const Branch &known : ownerBranches)
            if (known.id == *id)
                return known.name;
    if (id && currentBranch && *id == *currentBranch)
        return QStringLiteral("Laantaada");
    return QStringLiteral("Lama Yaqaan");
}

InventoryListScreen::InventoryListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inventoryListScreen"));
    kit::markAsPage(this);
    // The callbacks read the account when a card is made, not now: auth_ is set further down, and
    // a missing provider simply means no known branches and no current one.
    model_ = new RecordListModel<StockItemRow>(
        [this](const StockItemRow &row) {
            const AuthProvider *auth = auth_;
            const QList<Branch> branches = auth ? auth->branches() : QList<Branch>();
            const std::optional<qint64> current = auth ? auth->selectedBranchId() : std::nullopt;
            RecordCard card;
            card.title = row.name;
            card.avatarIcon = kitIcon(KitIcon::folderOpen);
            card.lines.append({kitIcon(KitIcon::store), appText(this, branchLabel(row, branches, current))});
            card.lines.append({kitIcon(KitIcon::ruler), appText(this, row.unit)});
            card.hasMenu = signedInUser(auth_).isOwner();
            return card;
        },
        [](const StockItemRow &row) { return row.key(); }, this);
    // Has to agree with the number of lines appended to the card above, the branch and the unit;
    // change both together.
    model_->setLineCount([](const StockItemRow &) { return 2; });
    model_->setBadges([this](const StockItemRow &row) {
        return QList<RecordCardBadge>{{appText(this, groupLabel(row)), QIcon(), BusinessTone::primary}};
    });

    auto *filters = new QWidget;
    auto *filterLayout = kit::column(filters);
    refreshButton_ =
        kit::named(kit::textButton(QString(), kitIcon(KitIcon::refresh), filters), "inventory-refresh");
    connect(refreshButton_, &QPushButton::clicked, this, [this] { scope_.launch(refreshData()); });
    filterLayout->addWidget(refreshButton_, 0, Qt::AlignRight);
    branchHint_ = kit::wrappedLabel(filters, "inventory-branch-hint", Qt::AlignCenter);
    filterLayout->addWidget(branchHint_);

    ListPageShell::Params params;
    params.searchHint = QStringLiteral("Raadi Agab (Magac ama Halbeeg)...");
    params.emptyText = QStringLiteral("Lama helin wax agab ah.");
    params.emptyIcon = kitIcon(KitIcon::folderOpen);
    params.retryLabel = QStringLiteral("Isku day mar kale");
    params.errorTitle = QStringLiteral("Cilad ayaa dhacday");
    params.searchDelayMs = searchDelayMs;
    // The text passed in is not used, because search() reads the field itself when it runs.
    params.onSearch = [this](const QString &) { scope_.launch(search()); };
    // With items already on show the failed read is taken to be that of a further page, so the
    // retry asks for that page and keeps the list. With none, it starts again from the search
    // text.
    params.onRetry = [this] {
        const InventoryProvider *provider = items_;
        if (provider && !provider->items().isEmpty())
            scope_.launch(loadMore());
        else
            scope_.launch(search());
    };
    params.onLoadMore = [this] { scope_.launch(loadMore()); };
    params.onOpen = [this](int row) {
        if (signedInUser(auth_).isOwner())
            scope_.launch(editItem(model_->at(row)));
    };
    // The actions hold a copy of the item and not its row number, so a reload that moves the rows
    // while the menu is open cannot point them at another item.
    params.rowActions = [this](int row) {
        if (!signedInUser(auth_).isOwner())
            return QList<ListPageShell::RowAction>();
        const StockItemRow item = model_->at(row);
        return QList<ListPageShell::RowAction>{{QStringLiteral("Wax ka Beddel"), kitIcon(KitIcon::edit),
                                                [this, item] { scope_.launch(editItem(item)); }},
                                               {QStringLiteral("Tirtir Agab"), kitIcon(KitIcon::deleteBin),
                                                [this, item] { scope_.launch(deleteItem(item)); }}};
    };
    params.filters = filters;
    shell_ = new ListPageShell(std::move(params), model_, this);
    shell_->bind({.reload = [this](QString) { return refreshData(); },
                  .firstLoad = [this] { scope_.launch(loadInitialData()); }});
    shell_->appBar()->hide(); // the warehouse's bar stands above the list
    shell_->searchField()->setObjectName(QStringLiteral("inventory-search"));
    auto *layout = kit::column(this);
    layout->addWidget(shell_);

    // Branch names, the owner's menu and the badge texts are worked out while a card is made, so a
    // change of account has to remake the cards even when the rows stay the same.
    auth_ = watch<AuthProvider>(this, [this] {
        model_->refreshCards();
        redraw();
    });
    items_ = watch<InventoryProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this] {
        refreshButton_->setText(appText(this, QStringLiteral("Cusbooneysii")));
        kit::styleLabel(branchHint_, QColor(0xEF, 0x6C, 0x00), kit::fontOfSize(13, 500));
        model_->refreshCards();
        redraw();
    });
    redraw();
}

// The one path from the provider's state to the screen. It may run at any notification, so it sets
// the whole state each time and remembers nothing between calls.
void InventoryListScreen::redraw() {
    const InventoryProvider *provider = items_;
    const AuthProvider *auth = auth_;
    if (!provider)
        return;
    model_->setRows(provider->items());
    const bool noBranch = !auth || !auth->selectedBranchId();
    branchHint_->setText(appText(this, QStringLiteral("Fadlan hubi inaad laan dooratay.")));
    // The hint to choose a branch waits until nothing is loading and the list is empty, so it does
    // not flash up during a read or stand above items.
    branchHint_->setVisible(noBranch && provider->items().isEmpty() && !provider->isLoading());
    // The provider's loading flag can be up for a further page too, so the two are told apart
    // here: when both flags are set, loading is false and loadingMore is true, and the rows are
    // not treated as a first load. More pages are offered only once page 1 has arrived.
    shell_->setState({.loading = provider->isLoading() && !provider->isLoadingMore(),
                      .loadingMore = provider->isLoadingMore(),
                      .confirmed = !provider->isLoading(),
                      .hasMore = provider->hasMore() && provider->firstPageLoaded(),
                      .error = provider->loadError().value_or(QString())});
}

// The first read differs from a refresh in telling a signed-out user that there is an
// authentication error; readItems() would return without a word.
QCoro::Task<> InventoryListScreen::loadInitialData() {
    const AuthProvider *auth = auth_;
    if (auth && items_ && !auth->isSignedIn()) {
        showGlobalSnackBar(appText(this, QStringLiteral("Cilad sugidda ah.")), true);
        co_return;
    }
    co_await readItems(QStringLiteral("Cilad ayaa dhacday: {v0}"));
}

QCoro::Task<> InventoryListScreen::search() {
    // A search started by hand or by a retry takes the place of the delayed one, which would
    // otherwise send the same text a second time.
    shell_->cancelPendingSearch();
    const AuthProvider *auth = auth_;
    InventoryProvider *provider = items_;
    if (!auth || !provider || !auth->isSignedIn())
        co_return;
    // The branch current at this moment, and the text as typed.
    co_await scope_(provider->fetchItems(auth->selectedBranchId(), shell_->searchText()));
}

// Starts over without a search text. When nobody is signed in, the typed text is left alone, and
// readItems() then returns without reading.
QCoro::Task<> InventoryListScreen::refreshData() {
    const AuthProvider *auth = auth_;
    if (auth && items_ && auth->isSignedIn()) {
        shell_->searchField()->lineEdit()->clear();
        // Comes after the clearing, so that a delayed search set off by the change of text is
        // dropped as well.
        shell_->cancelPendingSearch();
    }
    co_await readItems(QStringLiteral("Lama cusboonaysiin karin agabka: {v0}"));
}

// Reads the items with no search text and reports a failure in a toast built from the caller's
// frame, where {v0} stands for the error. The frame is taken by value because it is used after the
// wait, when the caller's string may be gone.
QCoro::Task<> InventoryListScreen::readItems(QString failureFrame) {
    const AuthProvider *auth = auth_;
    InventoryProvider *provider = items_;
    if (!auth || !provider || !auth->isSignedIn())
        co_return;
    const Attempted<void> read = co_await scope_.attempt(provider->fetchItems(auth->selectedBranchId()));
    if (!read)
        showGlobalSnackBar(appText(this, failureFrame, {{QStringLiteral("v0"), errorTextOf(read.failure)}}),
                           true);
}

// Does nothing while a typed search is waiting for its delay: the next page would belong to the
// old text, and the list is about to be replaced anyway.
QCoro::Task<> InventoryListScreen::loadMore() {
    const AuthProvider *auth = auth_;
    InventoryProvider *provider = items_;
    if (!auth || !provider || !auth->isSignedIn() || shell_->hasPendingSearch())
        co_return;
    co_await scope_(provider->loadMoreItems());
}

// Ownership and sign-in are checked here too, although the list offers editing to owners only,
// since the account can change between the opening of a menu and the click. The row is a copy, so
// it stays valid while the dialog is open.
QCoro::Task<> InventoryListScreen::editItem(StockItemRow row) {
    const AuthProvider *auth = auth_;
    Navigator *navigator = Navigator::of(this);
    if (!auth || !auth->isSignedIn() || !navigator || !signedInUser(auth_).isOwner())
        co_return;
    auto *dialog = new InventoryItemDialog(row, auth->branches());
    const Navigator::Result result = co_await scope_(DialogFrame::show(navigator, dialog));
    // Only a result of true brings the success message; closing the dialog without one says
    // nothing.
    if (result && result->toBool())
        showGlobalSnackBar(appText(this, QStringLiteral("Si guul leh ayaa loo kaydiyay!")));
}

namespace {

// The delete of one item, its outcome kept for the page to tell once the question has closed.
QCoro::Task<> deleteKeepingOutcome(QPointer<InventoryProvider> provider, qint64 id,
                                   std::shared_ptr<WriteOutcome> outcome) {
    // The outcome goes out through the shared pointer, as the question itself answers only yes or
    // no. If the provider is already gone, the outcome keeps its initial value.
    if (provider)
        *outcome = co_await provider->deleteItem(id);
}

// A unit as the list shows it: its first letter in upper case.
QString inventoryUnitText(const QString &unit) {
    // Changes only what is shown, "yard" to "Yard"; the value that is saved keeps its own
    // spelling. An empty unit is returned as it is.
    return unit.isEmpty() ? unit : unit.left(1).toUpper() + unit.mid(1);
}

} // namespace

// Asks first, runs the delete inside the open question, and tells the outcome after it has closed.
// The delete and this coroutine share one outcome object, which lives until the last of them lets
// go of it.
QCoro::Task<> InventoryListScreen::deleteItem(StockItemRow row) {
    const AuthProvider *auth = auth_;
    Navigator *navigator = Navigator::of(this);
    if (!auth || !auth->isSignedIn() || !navigator || !signedInUser(auth_).isOwner())
        co_return;
    const qint64 id = row.key();
    // The texts are named variables so that they can be moved into the question as a whole, ready
    // translated, with the item's name already in place.
    QString title = appText(this, QStringLiteral("Tirtir Agab"));
    QString message = appText(this, QStringLiteral("Ma hubtaa inaad tirtirto agabka \"{v0}\"?"),
                              {{QStringLiteral("v0"), row.name}});
    QString yes = appText(this, QStringLiteral("HAA, TIRTIR"));
    QString no = appText(this, QStringLiteral("MAYA"));
    InventoryProvider *provider = items_;
    if (!provider)
        co_return;
    // The question stays open, busy, while the delete runs; a click beside it does not answer it.
    auto outcome = std::make_shared<WriteOutcome>();
    // Named first: GCC 12 destroys a temporary made inside a co_await expression twice.
    QCoro::Task<bool> asked = AppDialog::confirmAndRun(
        this, std::move(title), std::move(message), std::move(yes), std::move(no),
        [provider, id, outcome] { return deleteKeepingOutcome(provider, id, outcome); }, true, false);
    const bool confirmed = co_await scope_(std::move(asked));
    if (!confirmed)
        co_return;
    // Three endings: a saved delete is confirmed, a dropped one passes in silence, and anything
    // else shows its reason. The reason is translated by itself before it is put into the
    // translated frame.
    if (outcome->isSaved()) {
        showGlobalSnackBar(appText(this, QStringLiteral("Si guul leh ayaa loo tirtiray.")));
        co_return;
    }
    if (outcome->kind == WriteOutcome::Kind::dropped)
        co_return;
    const QString &reason = outcome->text;
    showGlobalSnackBar(
        appText(this, QStringLiteral("Cilad: {v0}"), {{QStringLiteral("v0"), appText(this, reason)}}), true);
}

// ---- the item form

QStringList InventoryItemDialog::unitsFor(const StockItemRow &row) {
    // Adds the item's own unit when it is not among the three usual ones, so that editing does not
    // force a change of unit. A row in "box" gives four entries with "box" last; a row in "set"
    // gives the usual three.
    QStringList units{QStringLiteral("yard"), QStringLiteral("mitir"), QStringLiteral("set")};
    const QString &own = row.unit;
    if (!own.isEmpty() && !units.contains(own))
        units.append(own);
    return units;
}

// Fills a form from the row: name, group, branch and unit. The group is held twice, as group_ for
// the name on show and as the form's choice for the id that is saved, and chooseGroup() keeps the
// two in step.
InventoryItemDialog::InventoryItemDialog(StockItemRow row, QList<Branch> ownerBranches, QWidget *parent)
    : DialogFrame({.title = QStringLiteral("Wax ka Beddel"),
                   .cancelLabel = QStringLiteral("XIR"),
                   .dismissible = false,
                   .routeName = QStringLiteral("InventoryItemDialog")},
                  parent),
      row_(std::move(row)), ownerBranches_(std::move(ownerBranches)) {
    setObjectName(QStringLiteral("inventoryItemDialog"));
    // Reads row_ and not the parameter, whose contents were moved away in the initialiser list.
    units_ = unitsFor(row_);
    group_ = row_.group;
    noBranch_ = kit::plainLabel(this, "inventory-item-no-branch");
    defaultBranch_ = kit::plainLabel(this, "inventory-item-default-branch");
    defaultBranch_->setFrameShape(QFrame::Box);

    form_ = new FormController(static_cast<FormHost *>(this));
    form_->addText(itemNameField,
                   {.label = QStringLiteral("Magaca Agabka"),
                    .icon = kitIcon(KitIcon::folderOpen),
                    .rule = [](const QString &text) -> std::optional<QString> {
                        if (text.isEmpty()) // a text of blanks passes
                            return QStringLiteral("Fadlan geli magac");
                        return std::nullopt;
                    }},
                   row_.name);
    // The choice list is empty because the search picker below takes over as the control. A group
    // id below 1 counts as no group, so the field starts unchosen and its required text applies.
    form_->addChoice(itemGroupField,
                     {.label = QStringLiteral("Qaybta / group-ka *"),
                      .icon = kitIcon(KitIcon::folderOpen),
                      .required = QStringLiteral("Dooro group-ka alaabtu galayso")},
                     {}, group_ && group_->id >= 1 ? std::optional<qint64>(group_->id) : std::nullopt);
    groupPicker_ = kit::named(new SearchPicker, "inventory-item-group");
    groupPicker_->setDebounce(std::chrono::milliseconds(groupSearchDelayMs));
    groupPicker_->setMenuHeight(groupMenuHeight);
    groupPicker_->setOpensBelow(true);
    groupPicker_->setSearchHint(QStringLiteral("Raadi Qaybta (Tus: Dhar)..."));
    groupPicker_->setSearchIcon(kitIcon(KitIcon::search));
    groupPicker_->setEmptyText(QStringLiteral("Lama helin wax qayb ah"));
    groupPicker_->setLoadingBar(true);
    groupPicker_->setCurrentText(group_ ? group_->name : QString());
    // The provider is fetched when a search runs, not now, since groups_ is set only near the end
    // of this constructor.
    groupPicker_->setSearch([this](QString text) {
        return inventoryGroupEntries(QPointer<InventoryCategoryProvider>(groups_.get()), std::move(text));
    });
    connect(groupPicker_, &SearchPicker::chosen, this,
            [this](const QVariant &value, const QString &text) { chooseGroup(value.toLongLong(), text); });
    form_->choiceField(itemGroupField)->setControl(groupPicker_);
    form_->addChoice(itemBranchField,
                     {.label = QStringLiteral("Laanta"),
                      .icon = kitIcon(KitIcon::store),
                      .required = QStringLiteral("Fadlan dooro laanta")},
                     branchChoices(ownerBranches_), row_.branchId);
    // An owner without branches does not see the field, but the row's branch was still given to it
    // as the choice, and refresh() and submit() read it from there.
    form_->setFieldShown(itemBranchField, !ownerBranches_.isEmpty());
    QList<AppChoiceField::Choice> units;
    // Choices need numeric ids, so a unit's id is its position plus one: "yard" 1, "mitir" 2,
    // "set" 3. submit() subtracts the one again, so the order of units_ must not change while the
    // dialog is open.
    for (qsizetype i = 0; i < units_.size(); ++i)
        units.append({static_cast<qint64>(i + 1), inventoryUnitText(units_.at(i))});
    // A unit that is not in the list gives -1 and leaves the field unchosen. A row in "mitir" is
    // found at 1 and starts on choice 2.
    const qsizetype own = units_.indexOf(row_.unit);
    form_->addChoice(itemUnitField,
                     {.label = QStringLiteral("Halbeegga *"),
                      .icon = kitIcon(KitIcon::ruler),
                      .required = QStringLiteral("Fadlan dooro halbeeg")},
                     units, own >= 0 ? std::optional<qint64>(own + 1) : std::nullopt);
    form_->addWidget(noBranch_);
    form_->addWidget(defaultBranch_);
    form_->setSubmit(QStringLiteral("KAYDI"), [this] { submit(); });

    items_ = watch<InventoryProvider>(this, [this] { refresh(); });
    groups_ = watch<InventoryCategoryProvider>(this, {}); // read by the group menu's searches only
    kit::bindTheme(this, [this] { refresh(); });
    refresh();
}

// Called when an entry is picked in the group menu. The picker hands over just an id and a name,
// so the other fields of the stored group keep their defaults.
void InventoryItemDialog::chooseGroup(qint64 id, const QString &name) {
    InventoryCategory chosen;
    chosen.id = id;
    chosen.name = name;
    group_ = chosen;
    if (id >= 1)
        form_->choiceField(itemGroupField)->choose(id);
    else // the check refuses it as it refuses no group
        form_->setChoice(itemGroupField, std::nullopt);
    refresh();
}

// Puts the chosen group's name back into the picker and settles which branch note shows. Both
// notes need an empty list of branches: with a branch set on the row the default note appears,
// without one the request to create a branch first. When there are branches to choose from,
// neither does.
void InventoryItemDialog::refresh() {
    const ColorScheme &c = kit::colors(this);
    groupPicker_->setCurrentText(group_ ? group_->name : QString());
    const bool branchChosen = form_->choice(itemBranchField).has_value();
    noBranch_->setText(appText(this, QStringLiteral("Fadlan marka hore abuur laan.")));
    kit::styleLabel(noBranch_, c.error, kit::fontOfSize(13, 500));
    noBranch_->setVisible(ownerBranches_.isEmpty() && !branchChosen);
    defaultBranch_->setText(appText(this, QStringLiteral("Laanta: Laantaada (Default)")));
    defaultBranch_->setVisible(ownerBranches_.isEmpty() && branchChosen);
}

// Runs the form's own checks, then reads each value again and gives up quietly on one it cannot
// send. The test for a running submit comes first, so a second click does not send the change
// twice.
void InventoryItemDialog::submit() {
    if (form_->isSubmitting() || !form_->validate())
        return;
    const std::optional<qint64> group = form_->choice(itemGroupField);
    if (!group || *group < 1)
        return;
    const std::optional<qint64> branch = form_->choice(itemBranchField);
    if (!branch) // nothing to save the material under
        return;
    const std::optional<qint64> unit = form_->choice(itemUnitField);
    // The order matters: the range is tested before at() is reached. With three units, choice 3
    // reads index 2, while 4 is refused and never used as an index. A unit made of blanks is
    // refused too.
    if (!unit || *unit < 1 || *unit > units_.size() || units_.at(*unit - 1).trimmed().isEmpty())
        return;
    const QPointer<InventoryProvider> provider = items_.get();
    if (!provider)
        return;
    // The name goes out as typed, without trimming, and the unit in its stored spelling and not
    // the capitalised one on show.
    StockItemChange change{.name = form_->text(itemNameField),
                           .groupId = *group,
                           .branchId = *branch,
                           .unit = units_.at(*unit - 1)};
    const qint64 id = row_.key();
    // The change and the id are captured by value, so what is sent stays as it was at the click,
    // whatever happens to the fields afterwards. The text below serves for a thrown error only.
    form_->submit([provider, change, id] { return provider->updateItem(change, id); },
                  {.thrownText = [this](std::exception_ptr thrown) {
                      return appText(this, QStringLiteral("Cilad aan la fileyn: {v0}"),
                                     {{QStringLiteral("v0"), errorTextOf(thrown)}});
                  }});
}
