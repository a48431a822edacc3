#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "data/account/account_scoped.h"
#include "data/account/whole_list_fields.h"
#include "data/inventory/product.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <optional>

// The product catalogue (the garment types offered on an order line), read whole from GET
// "/products", with its add, update and hide. Like every holder of business data, it empties with a
// change of account, and answers to the earlier account's requests are dropped.
class ProductProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;

    // The catalogue in the service's order (a product map that cannot be read is left out); empty
    // until loaded and after a failed load.
    const QList<Product> &products() const { return products_; }
    // A load, add or update runs.
    bool isLoading() const { return loading_; }
    // The text of the last failure, every "Exception: " taken out; none after a successful load, add
    // or update and after clearErrors().
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    // The field errors of the last refused add or update (field name -> messages), as sent.
    const OptionalJson &errors() const { return errors_; }

    // Reads the catalogue (15-second time-out). Completes when the read has ended; never throws.
    QCoro::Task<> fetchProducts();
    // Creates a product and appends it; true when stored. A stored product whose reply holds no
    // product map is still stored: the catalogue is read again instead. Never throws.
    QCoro::Task<bool> addProduct(QString name, Money consumablesCost);
    // Changes a product and puts the reply in its place (the catalogue is read again when the
    // reply holds no product map). Never throws.
    QCoro::Task<bool> updateProduct(qint64 id, QString name, bool isActive, Money consumablesCost);
    // Hides a product: it leaves the list at once and comes back in its place when the service
    // refuses, which then raises a plain error carrying errorMessage().
    QCoro::Task<> deleteProduct(qint64 id);
    // Forgets the last failure and field errors; notifies.
    void clearErrors();

protected:
    bool clearAccountData() override;

private:
    static WholeListFields<ProductProvider, Product> listFields();
    // A refused or failed write: the service's field errors and message, or the failure's text.
    void recordFailure(std::exception_ptr failure);

    QList<Product> products_;
    bool loading_ = false;
    std::optional<QString> errorMessage_;
    OptionalJson errors_;
    quint64 request_ = 0;
};
