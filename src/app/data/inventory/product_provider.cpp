#include "data/inventory/product_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/service_reads.h"

#include <QPointer>

#include <chrono>

QCoro::Task<> ProductProvider::fetchProducts(QString token) {
    const QPointer<ProductProvider> self(this);
    const quint64 epoch = accountEpoch();
    const quint64 number = ++request_;
    loading_ = true;
    errorMessage_.reset();
    notifyListeners();
    std::optional<QList<Json>> read;
    std::optional<QString> failure;
    try {
        QString path = QStringLiteral("/products");
        FormFields query;
        std::shared_ptr<ApiCancellation> cancellation;
        std::optional<std::chrono::milliseconds> timeout = std::chrono::seconds(15);
        const Json reply = co_await service::get(std::move(path), std::move(token), std::move(query),
                                                 std::move(cancellation), timeout);
        QList<Json> products;
        for (const Json &entry : service::listOf(reply))
            products.append(entry);
        read = std::move(products);
    } catch (...) {
        failure = failureText(std::current_exception(), ExceptionPrefix::leading);
    }
    if (!self || self->accountEpoch() != epoch || self->request_ != number)
        co_return;
    products_ = read.value_or(QList<Json>());
    errorMessage_ = failure;
    loading_ = false;
    notifyListeners();
}

bool ProductProvider::clearAccountData() {
    const bool held = !products_.isEmpty() || loading_ || errorMessage_.has_value();
    ++request_;
    products_.clear();
    loading_ = false;
    errorMessage_.reset();
    return held;
}
