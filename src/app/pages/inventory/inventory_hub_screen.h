#pragma once

#include "ui/binding/watch.h"
#include "ui/kit/app_section_tabs.h"
#include "ui/async/page_scope.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

class AppButton;
class AuthProvider;
class InventoryListScreen;
class PageAppBar;
class QMenu;
class QToolButton;
class StockPurchaseListScreen;

// The warehouse ("Maareynta bakhaarka"): the branch's materials and the stock purchase history as two
// tabs, the stock intake button under them, and a menu on to the item groups (the owner's) and the
// suppliers. Its own texts come in pairs, English when the language is "en", Somali otherwise.
//
// The tabs carry the revision in their names ("items-{n}", "purchases-{n}"); a new revision makes
// both anew, so that they load again from page 1 without a search, on the tab that was chosen. A stock
// intake that returns true counts the revision up; any return from the item groups or the suppliers
// does.
class InventoryHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit InventoryHubScreen(QWidget *parent = nullptr);

    int revision() const { return revision_; }
    TabController *tabs() const { return tabs_.controller; }
    InventoryListScreen *itemsTab() const { return items_; }
    StockPurchaseListScreen *purchasesTab() const { return purchases_; }
    QMenu *menu() const { return menu_; }

    // Opens the stock intake; true when it saved.
    QCoro::Task<> receive();
    // Opens the menu's page: "groups" the item groups, any other value the suppliers.
    QCoro::Task<> manage(QString entry);

private:
    QString pair(const char *english, const char *somali) const;
    void retranslate();
    void rebuildTabs();

    Watched<AuthProvider> auth_;
    PageAppBar *appBar_;
    QToolButton *menuButton_;
    QMenu *menu_;
    kit::SectionTabs tabs_;
    InventoryListScreen *items_ = nullptr;
    StockPurchaseListScreen *purchases_ = nullptr;
    AppButton *receive_;
    int revision_ = 0;
    PageScope scope_;
};
