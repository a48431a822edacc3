#pragma once

#include "core/json_fwd.h"
#include "data/account/account_scoped.h"
#include "data/account/whole_list_fields.h"
#include "data/inventory/product.h"

#include <QList>
#include <QString>

#include <QCoroTask>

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
    // A load runs.
    bool isLoading() const { return loading_; }
    // The text of the last failed load, every "Exception: " taken out; none after a successful one.
    const std::optional<QString> &errorMessage() const { return errorMessage_; }

    // Reads the catalogue (15-second time-out). Completes when the read has ended; never throws.
    QCoro::Task<> fetchProducts();
    // Creates a product and appends it. A stored product whose reply holds no product map is still
    // stored: the catalogue is read again instead. A refusal carries the service's field errors.
    QCoro::Task<WriteOutcome> addProduct(QString name, Money consumablesCost);
    // Changes a product and puts the reply in its place (the catalogue is read again when the
    // reply holds no product map).
    QCoro::Task<WriteOutcome> updateProduct(qint64 id, QString name, bool isActive, Money consumablesCost);
    // Hides a product: it leaves the list at once and comes back in its place when the service
    // refuses (the catalogue is read again after an unknown outcome).
    QCoro::Task<WriteOutcome> deleteProduct(qint64 id);

protected:
    bool clearAccountData() override;

private:
    static WholeListFields<ProductProvider, Product> listFields();
    // Reads the catalogue again after a write the service stored but whose reply held no product; false
    // when the holder went or changed account meanwhile.
    QCoro::Task<bool> reread();

    QList<Product> products_;
    bool loading_ = false;
    std::optional<QString> errorMessage_;
    quint64 request_ = 0;
};
