#include "pages/inventory/inventory_hub_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "pages/inventory/inventory_list_screen.h"
#include "pages/inventory/stock_purchase_list_screen.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_section_tabs.h"
#include "ui/kit/belvantor_footer.h"
#include "ui/kit/kit_controllers.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

InventoryHubScreen::InventoryHubScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inventoryHubScreen"));
    kit::markAsPage(this);
    auto *layout = kit::column(this, 0);

    menuButton_ = kit::iconButton(kitIcon(KitIcon::moreVert), QString(), this);
    menuButton_->setObjectName(QStringLiteral("inventory-hub-menu"));
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("inventoryHubMenu"));
    connect(menuButton_, &QToolButton::clicked, this,
            [this] { menu_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height()))); });
    connect(menu_, &QMenu::triggered, this,
            [this](QAction *action) { scope_.launch(manage(action->data().toString())); });
    appBar_ = new PageAppBar({QString(), {menuButton_}, true, false}, this);
    layout->addWidget(appBar_);

    tabs_ = new TabController(2, this);
    AppSectionTabs::Params tabBar;
    tabBar.controller = tabs_;
    tabBar.labels = {QString(), QString()};
    tabBar.icons = {kitIcon(KitIcon::folderOpen), kitIcon(KitIcon::receipt)};
    tabBar_ = new AppSectionTabs(tabBar, this);
    tabBar_->setObjectName(QStringLiteral("inventoryHubTabs"));
    layout->addWidget(tabBar_);
    body_ = new QStackedWidget(this);
    body_->setObjectName(QStringLiteral("inventoryHubPages"));
    layout->addWidget(body_, 1);
    connect(tabs_, &TabController::indexChanged, body_, &QStackedWidget::setCurrentIndex);

    auto *bottom = new QWidget(this);
    auto *bottomLayout = kit::column(bottom, 6, {16, 8, 16, 8});
    receive_ = new AppButton({}, bottom);
    receive_->setObjectName(QStringLiteral("inventory-hub-receive"));
    kit::iconFollowsTheme(receive_, kitIcon(KitIcon::add), 18, &ColorScheme::onPrimary);
    bottomLayout->addWidget(receive_);
    bottomLayout->addWidget(new BelvantorFooter(bottom), 0, Qt::AlignHCenter);
    layout->addWidget(bottom);

    rebuildTabs();
    auth_ = watch<AuthProvider>(this, [this] { retranslate(); });
    kit::bindTheme(this, [this] { retranslate(); });
    retranslate();
}

QString InventoryHubScreen::pair(const char *english, const char *somali) const {
    return QString::fromUtf8(currentLanguage(this) == QLatin1String("en") ? english : somali);
}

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
    AppSectionTabs::Params tabBar = tabBar_->params();
    tabBar.labels = {pair("Items & stock", "Alaabta & stock-ga"),
                     pair("Purchase history", "Taariikhda iibka")};
    if (tabBar.labels != tabBar_->params().labels)
        tabBar_->setParams(tabBar);
    receive_->setParams({pair("Add items & receive stock", "Alaab iyo stock hal mar geli"),
                         [this] { scope_.launch(receive()); }, false});
}

void InventoryHubScreen::rebuildTabs() {
    while (body_->count() > 0) {
        QWidget *old = body_->widget(0);
        body_->removeWidget(old);
        old->deleteLater();
    }
    items_ = new InventoryListScreen;
    items_->setObjectName(QStringLiteral("items-%1").arg(revision_));
    purchases_ = new StockPurchaseListScreen;
    purchases_->setObjectName(QStringLiteral("purchases-%1").arg(revision_));
    body_->addWidget(items_);
    body_->addWidget(purchases_);
    // The new pages open on the tab that was chosen.
    body_->setCurrentIndex(tabs_->index());
}

QCoro::Task<> InventoryHubScreen::receive() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QWidget *page = PageCatalogue::make(pages::StockIntake{}, QStringLiteral("Alaab iyo stock hal mar geli"));
    const Navigator::Result result = co_await scope_(navigator->push(page));
    if (result && result->toBool()) {
        ++revision_;
        rebuildTabs();
        retranslate();
    }
}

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
