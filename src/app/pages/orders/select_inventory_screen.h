#pragma once

#include "core/api_errors.h"
#include "core/paged_list.h"
#include "data/inventory/inventory_item.h"
#include "data/orders/new_order_item.h"
#include "pages/orders/orders_keys.h"
#include "ui/async/page_scope.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppLoading;
class AppTextField;
class NearEndPager;
class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class TextController;

// One material of the picker: name, group, stock on hand and the quantity field. The field reports
// every change as a quantity (0 for anything that is not a positive number); a quantity set from
// outside replaces the text only while the user is not in the field, so typing is never overwritten.
class InventoryItemRow : public QFrame {
    Q_OBJECT
public:
    InventoryItemRow(InventoryItem item, double quantity, QWidget *parent = nullptr);

    void setItem(InventoryItem item);
    void setQuantity(double quantity);
    const InventoryItem &item() const { return item_; }

    // A quantity as the field shows it: no trailing ".0"; empty for 0.
    static QString quantityText(double quantity);
    // The quantity a field's text stands for: a finite number above 0, else 0.
    static double quantityOf(const QString &text);

signals:
    void quantityChanged(qint64 id, double quantity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    InventoryItem item_;
    double quantity_ = 0;
    QLabel *name_;
    QLabel *group_;
    QLabel *stock_;
    AppTextField *field_;
    QLabel *unit_;
};

// The page on which a garment line's materials are chosen: the materials of the branch given by the
// caller, page by page, searched 600 ms after the last key, each with a quantity field. The materials
// given at the start stand at the top with their quantities. Only the newest load lands: a search
// abandons the load before it. More pages load when the list is scrolled near its end, and also when
// what is loaded does not fill the view. The rows are widgets (not painted cards): each holds a
// quantity field the user types in, which must survive every reload.
//
// Its route completes with the QList<NewOrderInventoryUsage> whose quantities are above zero, in the
// order their quantities were first entered; with nothing when the user goes back.
class SelectInventoryScreen : public QWidget {
    Q_OBJECT
public:
    explicit SelectInventoryScreen(SelectInventoryArgs args, QWidget *parent = nullptr);
    ~SelectInventoryScreen() override;

    const QList<InventoryItem> &items() const { return items_; }
    // The ids with a quantity above zero, in the order their quantities were first entered.
    const QList<qint64> &quantityOrder() const { return quantityOrder_; }
    double quantityOf(qint64 id) const { return quantities_.value(id, 0); }
    bool isLoading() const { return list_.isLoading() || list_.isLoadingMore(); }
    bool hasMore() const { return list_.hasMore(); }
    int nextPage() const { return list_.nextPage(); }
    const QString &query() const { return query_; }
    bool hasPendingSearch() const;
    std::optional<qint64> branchId() const { return branchId_; }

    AppTextField *searchField() const { return search_; }
    QScrollArea *scrollArea() const { return scroll_; }
    InventoryItemRow *rowOf(qint64 id) const { return rows_.value(id); }
    QLabel *emptyLabel() const { return empty_; }
    AppLoading *spinner() const { return spinner_; }

    // The materials with a quantity above zero, in the order first entered.
    QList<NewOrderInventoryUsage> chosenUsages() const;
    // Closes the page with chosenUsages().
    void submit();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fetchInventory(bool refresh, std::optional<QString> search = std::nullopt);
    QCoro::Task<Page<InventoryItem>> readPage(int page, std::shared_ptr<ApiCancellation> cancellation);
    void onListChanged();
    void setQuantity(qint64 id, double quantity);
    void rebuildRows();

    std::optional<qint64> branchId_;
    QList<InventoryItem> items_;
    QHash<qint64, InventoryItem> itemsById_;
    QHash<qint64, double> quantities_;
    QList<qint64> quantityOrder_;
    QString query_;
    bool wasLoading_ = false;

    TextController *searchText_;
    AppTextField *search_;
    QTimer *debounce_;
    QScrollArea *scroll_;
    QWidget *listBox_;
    QVBoxLayout *listLayout_;
    QLabel *empty_;
    AppLoading *spinner_;
    NearEndPager *pager_;
    QHash<qint64, QPointer<InventoryItemRow>> rows_;
    PagedList<InventoryItem> list_;
    PageScope scope_;
};
