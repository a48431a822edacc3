#pragma once

#include "data/inventory/inventory_item.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"
#include "ui/lists/record_list_model.h"

#include <QWidget>

#include <QCoroTask>

#include <optional>

class FormController;
class FormPage;
class InventoryCategoryProvider;
class ListPageShell;

// The business's item groups, page by page: the search asks the service 500 ms after the last
// keystroke (at once when the field is emptied), the next page loads near the end of the list or from
// the footer's "Soo rar bogga xiga", and each card's menu renames or deletes its group (one deletion
// at a time, confirmed first). Shows what InventoryCategoryProvider holds.
class InventoryCategoryListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int searchDelayMs = 500;

    explicit InventoryCategoryListScreen(QWidget *parent = nullptr);

    ListPageShell *shell() const { return shell_; }

private:
    QCoro::Task<> refresh();
    QCoro::Task<> more();
    QCoro::Task<> edit(std::optional<InventoryCategory> group);
    QCoro::Task<> remove(InventoryCategory group);

    Watched<InventoryCategoryProvider> groups_;
    RecordListModel<InventoryCategory> *model_;
    ListPageShell *shell_;
    PageScope scope_;
    bool deleting_ = false;
};

// The form that creates an item group (none given) or renames one; closes with true when saved. The
// name is checked trimmed and sent as typed; from the first save on, the service's "name" message
// shows under the field.
class AddEditInventoryCategoryScreen : public QWidget {
    Q_OBJECT
public:
    explicit AddEditInventoryCategoryScreen(std::optional<InventoryCategory> group = std::nullopt,
                                            QWidget *parent = nullptr);

    FormPage *formPage() const { return page_; }
    FormController *form() const { return form_; }

private:
    void refresh();
    void save();

    std::optional<InventoryCategory> group_;
    FormPage *page_;
    FormController *form_;
    Watched<InventoryCategoryProvider> groups_;
};
