/*
 * Shows the item groups as a paged, searchable list and provides the form that adds or renames
 * one. Both screens work through the InventoryCategoryProvider they watch: refresh() asks it for
 * the list from the start, more() for the next page, and the form for the write. edit() pushes the
 * form on the Navigator and reads the list again only when the form closes with true. The session
 * and the provider are checked before each request, since either can be gone by then.
 */
#include "pages/inventory/item_group_screens.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "data/inventory/inventory_category_provider.h"
#include "ui/binding/session_open.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/list_binding.h"
#include "ui/lists/list_page_shell.h"
#include "ui/navigation/navigator.h"

#include <QVBoxLayout>

namespace {

const QString groupNameField = QStringLiteral("name");

QIcon itemGroupIcon() { return kitIcon(KitIcon::folderOpen); }

} // namespace

InventoryCategoryListScreen::InventoryCategoryListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inventoryCategoryListScreen"));
    model_ = new RecordListModel<InventoryCategory>(
        [](const InventoryCategory &group) {
            return RecordCard{.title = group.name, .avatarIcon = itemGroupIcon(), .hasMenu = true};
        },
        this);
    // The cards built above have a title and no text lines, so the count is 0; a line added to the
    // card needs this number raised with it.
    model_->setLineCount([](const InventoryCategory &) { return 0; });
    ListPageShell::Params params;
    params.title = QStringLiteral("Qaybaha bakhaarka");
    params.searchHint = QStringLiteral("Raadi");
    params.emptyText = QStringLiteral("Wax qaybo bakhaar ah lama helin.");
    params.emptyIcon = itemGroupIcon();
    params.addLabel = QStringLiteral("Qayb bakhaar cusub");
    params.addIcon = kitIcon(KitIcon::add);
    params.onAdd = [this] { scope_.launch(edit(std::nullopt)); };
    // Only an emptied field is handled here. Other text, such as "dh", is left to the shell's
    // delayed search, set by searchDelayMs below.
    params.onSearchEdited = [this](const QString &text) {
        if (text.isEmpty()) { // emptied: the whole list at once
            shell_->cancelPendingSearch();
            scope_.launch(refresh());
        }
    };
    // With groups held and the first page loaded, what failed was a later page, so only that one
    // is asked for again and the list stays. Otherwise there is nothing to continue from and the
    // reading starts over.
    params.onRetry = [this] {
        const InventoryCategoryProvider *provider = groups_;
        if (provider && !provider->categories().isEmpty() && provider->list().firstPageLoaded())
            scope_.launch(more());
        else
            scope_.launch(refresh());
    };
    params.onOpen = [this](int row) { scope_.launch(edit(model_->at(row))); };
    params.rowActions = [this](int row) {
        // The actions keep a copy of the group, not the row number: a reload while the menu is
        // open may put another group in that row, and the wrong one would be deleted.
        const InventoryCategory group = model_->at(row);
        return QList<ListPageShell::RowAction>{
            {QStringLiteral("Beddel"), kitIcon(KitIcon::edit), [this, group] { scope_.launch(edit(group)); }},
            {QStringLiteral("Tirtir diiwaanka"), kitIcon(KitIcon::deleteBin),
             [this, group] { scope_.launch(remove(group)); }}};
    };
    params.searchDelayMs = searchDelayMs;
    params.retryLabel = QStringLiteral("Isku day mar kale");
    params.errorTitle = QStringLiteral("Cilad ayaa dhacday");
    params.loadMoreLabel = QStringLiteral("Soo rar bogga xiga");
    // The callbacks above use shell_ only when they run, so it may be set after them. bindList
    // below needs both the shell and the model to exist.
    shell_ = new ListPageShell(params, model_, this);
    auto *layout = kit::column(this);
    layout->addWidget(shell_);
    // A save of the holder shows as loading too.
    groups_ = bindList<InventoryCategoryProvider>(
        this, shell_, model_,
        {.list = [](const InventoryCategoryProvider &groups) -> auto & { return groups.list();
}
, .reload = [this](InventoryCategoryProvider &, QString) { return refresh(); },
  .loadMore = [this](InventoryCategoryProvider &) { return more(); },
  .busy = [](const InventoryCategoryProvider &groups) { return groups.isLoading(); }
});
}

QCoro::Task<> InventoryCategoryListScreen::refresh() {
    // A delayed search still waiting would ask for the same text a second time, as this read
    // already takes what the field holds now.
    shell_->cancelPendingSearch();
    const bool inSession = sessionOpenFor(this);
    InventoryCategoryProvider *provider = groups_;
    if (!inSession || !provider)
        co_return;
    co_await scope_(provider->fetchCategories(true, shell_->searchText()));
}

// Asks for the next page unless a read is running or none is left. A pending search also stops it:
// the field then holds new text while the list still shows the old search, and a page for the new
// text would be added to the wrong rows.
QCoro::Task<> InventoryCategoryListScreen::more() {
    const bool inSession = sessionOpenFor(this);
    InventoryCategoryProvider *provider = groups_;
    if (shell_->hasPendingSearch() || !inSession || !provider || !provider->hasMore() ||
        provider->isLoading() || provider->isLoadingMore())
        co_return;
    co_await scope_(provider->loadMoreCategories(shell_->searchText()));
}

QCoro::Task<> InventoryCategoryListScreen::edit(std::optional<InventoryCategory> group) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    const Navigator::Result result =
        co_await scope_(navigator->push(new AddEditInventoryCategoryScreen(group)));
    // A form left without saving gives no result or false, and the list keeps its pages and
    // position.
    if (result && result->toBool())
        co_await refresh();
}

QCoro::Task<> InventoryCategoryListScreen::remove(InventoryCategory group) {
    // The flag is up from before the question until the service has answered, so a second removal
    // asked for meanwhile ends here without a dialog.
    if (deleting_)
        co_return;
    deleting_ = true;
    TextParams name;
    name.insert(QStringLiteral("name"), group.name);
    QCoro::Task<bool> asking = AppDialog::confirmRemoval(
        this, QStringLiteral("Tirtir diiwaanka"),
        QStringLiteral("Ma tirtirtaa qaybta {name}? Agabka ku xirnaa qaybtan waa laga saari doonaa."),
        QStringLiteral("Haa, Tirtir"), QStringLiteral("Maya"), name);
    const bool confirmed = co_await scope_(std::move(asking));
    // Read after the answer, not before: the session may close or the provider go away while the
    // dialog is open.
    const bool inSession = sessionOpenFor(this);
    InventoryCategoryProvider *provider = groups_;
    if (confirmed && inSession && provider) {
        // A saved deletion and a refused one each show a message, the refusal with the outcome's
        // own text. A dropped outcome stays silent.
        const WriteOutcome deleted = co_await scope_(provider->deleteCategory(group.id));
        if (deleted.isSaved())
            showGlobalSnackBar(QStringLiteral("Si guul leh ayaa loo tirtiray."));
        else if (deleted.kind != WriteOutcome::Kind::dropped)
            showGlobalSnackBar(deleted.text, true);
    }
    // Reached after a "Maya", a closed session and a failed deletion too; a return added above it
    // would block further removals on this screen.
    deleting_ = false;
}

AddEditInventoryCategoryScreen::AddEditInventoryCategoryScreen(std::optional<InventoryCategory> group,
                                                               QWidget *parent)
    : QWidget(parent), group_(std::move(group)) {
    setObjectName(QStringLiteral("addEditInventoryCategoryScreen"));
    page_ = FormPage::fillScreen(this, itemGroupIcon());
    form_ = new FormController(page_);
    form_->addText(groupNameField,
                   {.label = QStringLiteral("Magaca Qaybta"),
                    .icon = itemGroupIcon(),
                    .rule = FormController::notBlank(QStringLiteral("Fadlan geli magaca qaybta.")),
                    .objectName = QStringLiteral("inventory-category-name")},
                   group_ ? group_->name : QString());
    form_->setSubmit(group_ ? QStringLiteral("Keydi isbeddelka") : QStringLiteral("Keydi"),
                     [this] { save(); });
    // The title is translated here rather than in the constructor's body, so it can be set again
    // later. Changing a copy of the current params keeps the icon given to fillScreen.
    kit::bindTheme(this, [this] {
        FormPage::Params shown = page_->params();
        shown.title = appText(this, group_ ? QStringLiteral("Beddel qaybta bakhaarka")
                                           : QStringLiteral("Qayb bakhaar cusub"));
        page_->setParams(shown);
    });
    groups_ = watch<InventoryCategoryProvider>(this, [this] { refresh(); });
    refresh();
}

void AddEditInventoryCategoryScreen::refresh() {
    form_->setBusy(false); // its fields are locked while it saves
}

void AddEditInventoryCategoryScreen::save() {
    InventoryCategoryProvider *provider = groups_;
    if (!sessionOpenFor(this) || !provider)
        return;
    const QString name = form_->text(groupNameField); // as typed
    // The id picks the request: a group with id 7 leads to updateCategory(7, name), no group to
    // createCategory(name).
    const std::optional<qint64> id = group_ ? std::optional<qint64>(group_->id) : std::nullopt;
    form_->submit(
        [provider, id, name] {
            return id ? provider->updateCategory(*id, name) : provider->createCategory(name);
        },
        {.successText = QStringLiteral("Guul ayaa lagu keydiyay")});
}
