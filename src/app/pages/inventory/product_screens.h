#pragma once

#include "data/inventory/product.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"
#include "ui/lists/record_list_model.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class FormController;
class FormPage;
class ListPageShell;
class ProductProvider;
class QCheckBox;

// The product catalogue (the garment types orders offer), read whole: a spinner during the first
// read, "Cilad: ..." when it failed with nothing held, the empty text, else a card per product with its
// consumables cost and whether it is offered; each card's menu edits or hides its product (asked
// first; the card leaves at once and comes back when the service refuses).
class ProductListScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProductListScreen(QWidget *parent = nullptr);

    ListPageShell *shell() const { return shell_; }

private:
    void redraw();
    QCoro::Task<> load();
    QCoro::Task<> edit(std::optional<Product> product);
    QCoro::Task<> hide(Product product);

    Watched<ProductProvider> products_;
    RecordListModel<Product> *model_;
    ListPageShell *shell_;
    PageScope scope_;
    bool firstLoad_ = true;
};

// The form that creates a product (none given) or edits one (name, consumables cost and, when
// editing, whether orders offer it); closes with true when saved.
class AddEditProductScreen : public QWidget {
    Q_OBJECT
public:
    explicit AddEditProductScreen(std::optional<Product> product = std::nullopt, QWidget *parent = nullptr);

    FormPage *formPage() const { return page_; }
    FormController *form() const { return form_; }
    QCheckBox *activeSwitch() const { return active_; }

private:
    void refresh();
    void save();

    std::optional<Product> product_;
    FormPage *page_;
    FormController *form_;
    QCheckBox *active_ = nullptr;
    Watched<ProductProvider> products_;
};
