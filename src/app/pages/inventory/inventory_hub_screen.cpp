/*
 * Builds a page of two tabs, stock items and purchase history, over a button that opens the stock
 * intake, with a menu on to the item groups and the suppliers. The menu and the button launch
 * coroutines that push another page and wait for it to close. On return they may raise the
 * revision, make both tab pages anew under new names and set the texts again. One function sets
 * the titles, labels and menu entries, so it runs again when the account or the theme changes.
 */
#include "pages/inventory/inventory_hub_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "pages/inventory/inventory_keys.h"
#include "pages/inventory/inventory_list_screen.h"
#include "pages/inventory/stock_purchase_list_screen.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_section_tabs.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

InventoryHubScreen::InventoryHubScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inventoryHubScreen"));
    kit::markAsPage(this);
    auto *layout = kit::column(this, 0);

    menuButton_ =
        kit::named(kit::iconButton(kitIcon(KitIcon::moreVert), QString(), this), "inventory-hub-menu");
    menu_ = kit::named(new QMenu(this), "inventoryHubMenu");
    connect(menuButton_, &QToolButton::clicked, this,
            [this] { menu_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height()))); });
    // Connected to the menu and not to its actions, so it goes on working after retranslate()
    // clears the entries and adds new ones. The key in the action's data tells manage() which page
    // to open.
    connect(menu_, &QMenu::triggered, this,
            [this](QAction *action) { scope_.launch(manage(action->data().toString())); });
    appBar_ = new PageAppBar({QString(), {menuButton_}, true, false}, this);
    layout->addWidget(appBar_);

    // The labels start empty, as those of the bar and the button do; retranslate() fills them in.
    tabs_ = kit::sectionTabs(this, "inventoryHubTabs", {QString(), QString()},
                             {kitIcon(KitIcon::folderOpen), kitIcon(KitIcon::receipt)});
    layout->addWidget(tabs_.bar);
    layout->addWidget(kit::named(tabs_.body, "inventoryHubPages"), 1);

    auto *bottom = new QWidget(this);
    auto *bottomLayout = kit::column(bottom, 6, {16, 8, 16, 8});
    receive_ = kit::named(new AppButton({}, bottom), "inventory-hub-receive");
    kit::iconFollowsTheme(receive_, kitIcon(KitIcon::add), 18, &ColorScheme::onPrimary);
    bottomLayout->addWidget(receive_);
    bottomLayout->addWidget(new BelvantorFooter(bottom), 0, Qt::AlignHCenter);
    layout->addWidget(bottom);

    // These calls stay last: retranslate() uses the bar, the menu, the tabs and the button through
    // their pointers, some of which have no value until the lines above set them.
    rebuildTabs();
    auth_ = watch<AuthProvider>(this, [this] { retranslate(); });
    kit::bindTheme(this, [this] { retranslate(); });
    retranslate();
}

QString InventoryHubScreen::pair(const char *english, const char *somali) const {
    return QString::fromUtf8(currentLanguage(this) == QLatin1String("en") ? english : somali);
}

// Rebuilds the menu from nothing, so the groups entry comes or goes with the user's ownership and
// no entry is added twice.
void InventoryHubScreen::retranslate() {
    PageAppBar::Params bar = appBar_->params();
    bar.title = pair("Warehouse", "Maareynta bakhaarka");
    appBar_->setParams(bar);
    kit::setTip(menuButton_, pair("Warehouse tools", "Qaybaha bakhaarka"));
    menu_->clear();
    if (signedInUser(auth_).isOwner()) {
        QAction *groups =
            menu_->addAction(kitIcon(KitIcon::folderOpen), pair("Item groups", "Group-yada alaabta"));
        groups->setData(QStringLiteral("groups"));
    }
    QAction *suppliers = menu_->addAction(kitIcon(KitIcon::store), pair("Suppliers", "Iibiyeyaasha"));
    suppliers->setData(QStringLiteral("suppliers"));
    tabs_.bar->setLabels(
        {pair("Items & stock", "Alaabta & stock-ga"), pair("Purchase history", "Taariikhda iibka")});
    // The click handler is handed over again together with the label, since the two travel in one
    // set of parameters.
    receive_->setParams({pair("Add items & receive stock", "Alaab iyo stock hal mar geli"),
                         [this] { scope_.launch(receive()); }, false});
}

// Callers raise the revision first, so the names differ from those of the pages being replaced:
// after the first raise they are "items-1" and "purchases-1".
void InventoryHubScreen::rebuildTabs() {
    items_ = kit::named(new InventoryListScreen, QStringLiteral("items-%1").arg(revision_));
    purchases_ = kit::named(new StockPurchaseListScreen, QStringLiteral("purchases-%1").arg(revision_));
    // The new pages open on the tab that was chosen.
    tabs_.replacePages({items_, purchases_});
}

QCoro::Task<> InventoryHubScreen::receive() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QWidget *page = PageCatalogue::make(pages::StockIntake{}, QStringLiteral("Alaab iyo stock hal mar geli"));
    const Navigator::Result result = co_await scope_(navigator->push(page));
    // A route that closes without a result, or with false, leaves the tabs as they are, with their
    // search and scroll position.
    if (result && result->toBool()) {
        ++revision_;
        rebuildTabs();
        retranslate();
    }
}

// The result of the pushed page is not looked at, as groups or suppliers may have been changed
// there whichever way the user left.
QCoro::Task<> InventoryHubScreen::manage(QString entry) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QWidget *page =
        entry == QLatin1String("groups")
            ? PageCatalogue::make(pages::InventoryCategoryList{}, QStringLiteral("Qaybaha bakhaarka"))
            : PageCatalogue::make(pages::SupplierList{}, QStringLiteral("Iibiyeyaasha"));
    co_await scope_(navigator->push(page));
    ++revision_;
    rebuildTabs();
    retranslate();
}
