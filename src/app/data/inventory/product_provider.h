#pragma once

#include "core/json.h"
#include "data/account/account_scoped.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The product catalogue (the garment types offered on an order line), read whole from GET
// "/products". Like every holder of business data, it empties with a change of account.
class ProductProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;

    // The catalogue as the service sent it, one product map each, in its order; empty until loaded
    // and after a failed load.
    const QList<Json> &products() const { return products_; }
    bool isLoading() const { return loading_; }
    // The text of the last failed load, without a leading "Exception: "; none after a success.
    const std::optional<QString> &errorMessage() const { return errorMessage_; }

    // Reads the catalogue (15-second time-out). Completes when the read has ended; never throws.
    QCoro::Task<> fetchProducts(QString token);

protected:
    bool clearAccountData() override;

private:
    QList<Json> products_;
    bool loading_ = false;
    std::optional<QString> errorMessage_;
    quint64 request_ = 0;
};
