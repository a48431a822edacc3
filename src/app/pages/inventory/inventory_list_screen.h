#pragma once

#include "data/account/branch.h"
#include "data/inventory/inventory_item.h"
#include "data/inventory/stock_item_row.h"
#include "ui/binding/watch.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/async/page_scope.h"
#include "ui/lists/record_list_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthProvider;
class FormController;
class InventoryCategoryProvider;
class InventoryProvider;
class ListPageShell;
class QLabel;
class QPushButton;
class SearchPicker;

// The current branch's materials (the warehouse's first tab), without a bar of its own: searched 500 ms
// after the last keystroke with the branch current at that moment; the refresh empties the search.
// The owner edits a material through its row (a tap or the menu's "Wax ka Beddel") and deletes it
// after a confirmation that a click outside does not close. A failed load shows its error with a
// retry, never the empty warehouse.
class InventoryListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int searchDelayMs = 500;

    explicit InventoryListScreen(QWidget *parent = nullptr);

    // The group tag: the "name" of the row's "category", "No Category" without one (a source text).
    static QString groupLabel(const StockItemRow &row);
    // The branch label (a source text, or the branch's name): the row's "branch" map's name ("-"
    // without one); else the name of the owner's branch with the row's "branch_id"; else
    // "Laantaada" for the current branch; else "Lama Yaqaan".
    static QString branchLabel(const StockItemRow &row, const QList<Branch> &ownerBranches,
                               std::optional<qint64> currentBranch);

    ListPageShell *shell() const { return shell_; }
    QPushButton *refreshButton() const { return refreshButton_; }

    QCoro::Task<> refreshData();

private:
    void redraw();
    QCoro::Task<> loadInitialData();
    // Page 1 of the selected branch's items afresh; a failure is told with `failureFrame` ("…{v0}").
    QCoro::Task<> readItems(QString failureFrame);
    QCoro::Task<> search();
    QCoro::Task<> loadMore();
    QCoro::Task<> editItem(StockItemRow row);
    QCoro::Task<> deleteItem(StockItemRow row);

    Watched<AuthProvider> auth_;
    Watched<InventoryProvider> items_;
    RecordListModel<StockItemRow> *model_;
    ListPageShell *shell_;
    QPushButton *refreshButton_;
    QLabel *branchHint_;
    PageScope scope_;
};

// The in-window form "Wax ka Beddel" of one material: name, group (a searchable drop-down whose menu
// asks the group holder for the groups when it opens and one second after the last keystroke), branch in
// one of three forms (a choice of the owner's branches; "Fadlan marka hore abuur laan." without any
// and without a branch; else the row's own branch), and unit (yard, mitir, set and the row's own unit,
// each shown with a capital first letter). The service's field messages show under their fields;
// the dialog is busy while the holder is. Closes with the result true after a saved edit.
class InventoryItemDialog : public DialogFrame {
    Q_OBJECT
public:
    InventoryItemDialog(StockItemRow row, QList<Branch> ownerBranches, QWidget *parent = nullptr);

    // The units offered for a row: yard, mitir, set, and the row's own unit when it is another.
    static QStringList unitsFor(const StockItemRow &row);

    static constexpr int groupSearchDelayMs = 1000;
    static constexpr int groupMenuHeight = 350;

    FormController *form() const { return form_; }
    SearchPicker *groupPicker() const { return groupPicker_; }
    void submit();

private:
    void refresh();
    void chooseGroup(qint64 id, const QString &name);

    StockItemRow row_;
    QList<Branch> ownerBranches_;
    QStringList units_;
    std::optional<InventoryCategory> group_;
    Watched<InventoryProvider> items_;
    Watched<InventoryCategoryProvider> groups_;
    QLabel *noBranch_;
    QLabel *defaultBranch_;
    SearchPicker *groupPicker_;
    FormController *form_;
};
