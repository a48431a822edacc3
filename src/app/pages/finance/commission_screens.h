#pragma once

#include "core/money.h"
#include "data/finance/commission_rate.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"
#include "ui/lists/catalogue_list_page.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class CommissionProvider;
class FormController;
class FormNotice;
class FormPage;
class ProductProvider;
class QWidget;

// The labour rates: the fixed pay of each production task per product, for every branch. Searched on
// the rates held as the user types (product, task as shown, branch), a card per rate with its task and
// amount; a deletion asks first, takes the card off at once and puts it back when the service
// refuses. Shows what CommissionProvider holds; reads the rates after its first frame and on refresh.
class CommissionListScreen : public CatalogueListPage {
    Q_OBJECT
public:
    explicit CommissionListScreen(QWidget *parent = nullptr);

    // The rates the list shows for the search typed, in the holder's order.
    QList<CommissionRate> shownRates() const;

private:
    void redraw() override;
    QCoro::Task<> fetch() override;
    void addRecord() override;
    QCoro::Task<> add();
    QCoro::Task<> deleteRate(CommissionRate rate);
    QWidget *cardOf(const CommissionRate &rate);

    Watched<CommissionProvider> rates_;
    PageScope scope_;
};

// The form of a new labour rate: the product (every product, offered or hidden), the task and an
// amount of 0 or more; the rate applies to every branch. Closes with true when saved.
class AddCommissionScreen : public QWidget {
    Q_OBJECT
public:
    explicit AddCommissionScreen(QWidget *parent = nullptr);

    FormPage *formPage() const { return page_; }
    FormController *form() const { return form_; }

private:
    void refresh();
    QCoro::Task<> loadProducts();
    void save();

    FormPage *page_;
    FormController *form_;
    FormNotice *productsNotice_;
    QWidget *productsBox_;
    QWidget *productsSpinner_;
    Watched<CommissionProvider> rates_;
    Watched<ProductProvider> products_;
    PageScope scope_;
};
