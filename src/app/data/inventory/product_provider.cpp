#include "data/inventory/product_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "data/account/optimistic_removal.h"
#include "data/inventory/product_service.h"

#include <QPointer>

#include <utility>

namespace {

bool productHasId(const Json &map, qint64 id) {
    const Json &value = json::field(map, "id");
    return value.is_number_integer() && value.get<qint64>() == id;
}

} // namespace

QCoro::Task<> ProductProvider::fetchProducts() {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<ProductProvider> self(this);
    const quint64 epoch = accountEpoch();
    const quint64 number = ++request_;
    loading_ = true;
    errorMessage_.reset();
    notifyListeners();
    std::optional<QList<Json>> read;
    std::optional<QString> failure;
    try {
        const Json reply = co_await ProductService::getProducts(std::move(token));
        QList<Json> products;
        for (const Json &entry : reply)
            products.append(entry);
        read = std::move(products);
    } catch (...) {
        failure = failureText(std::current_exception(), ExceptionPrefix::every);
    }
    if (!self || self->accountEpoch() != epoch || self->request_ != number)
        co_return;
    products_ = read.value_or(QList<Json>());
    errorMessage_ = failure;
    loading_ = false;
    notifyListeners();
}

QCoro::Task<> ProductProvider::rereadAfterWrite(quint64 epoch) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<ProductProvider> self(this);
    const quint64 number = ++request_;
    std::optional<QList<Json>> read;
    try {
        const Json reply = co_await ProductService::getProducts(std::move(token));
        QList<Json> products;
        for (const Json &entry : reply)
            products.append(entry);
        read = std::move(products);
    } catch (...) {
        // The write itself succeeded; the list shows the stored product after the next load.
    }
    if (!self || self->accountEpoch() != epoch || self->request_ != number || !read)
        co_return;
    products_ = *read;
}

QCoro::Task<bool> ProductProvider::addProduct(QString name, double consumablesCost) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    const QPointer<ProductProvider> self(this);
    const quint64 epoch = accountEpoch();
    loading_ = true;
    errorMessage_.reset();
    errors_.reset();
    notifyListeners();
    std::optional<Json> created;
    std::exception_ptr failure;
    try {
        created = co_await ProductService::createProduct(token, std::move(name), consumablesCost);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->accountEpoch() != epoch)
        co_return false;
    if (!failure && created) {
        ++request_; // a load on its way holds the list from before
        products_.append(*created);
    } else if (!failure) {
        co_await rereadAfterWrite(epoch);
        if (!self || self->accountEpoch() != epoch)
            co_return false;
    }
    if (failure)
        recordFailure(failure);
    loading_ = false;
    notifyListeners();
    co_return !failure;
}

QCoro::Task<bool> ProductProvider::updateProduct(qint64 id, QString name, bool isActive,
                                                 double consumablesCost) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    const QPointer<ProductProvider> self(this);
    const quint64 epoch = accountEpoch();
    loading_ = true;
    errorMessage_.reset();
    errors_.reset();
    notifyListeners();
    std::optional<Json> updated;
    std::exception_ptr failure;
    try {
        updated =
            co_await ProductService::updateProduct(token, id, std::move(name), isActive, consumablesCost);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->accountEpoch() != epoch)
        co_return false;
    if (!failure && updated) {
        ++request_;
        for (Json &map : products_) {
            if (productHasId(map, id)) {
                map = *updated;
                break;
            }
        }
    } else if (!failure) {
        co_await rereadAfterWrite(epoch);
        if (!self || self->accountEpoch() != epoch)
            co_return false;
    }
    if (failure)
        recordFailure(failure);
    loading_ = false;
    notifyListeners();
    co_return !failure;
}

void ProductProvider::recordFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const AuthException &refused) {
        errors_ = refused.errors;
        errorMessage_ = refused.message;
    } catch (...) {
        errorMessage_ = failureText(std::current_exception(), ExceptionPrefix::every);
    }
}

QCoro::Task<> ProductProvider::deleteProduct(qint64 id) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    const QString token = *session;
    // Made before it is awaited: GCC 12 destroys a lambda built inside a co_await expression twice.
    QCoro::Task<> removal = removeOptimistically(
        this, &ProductProvider::products_, &ProductProvider::errorMessage_,
        [id](const Json &map) { return productHasId(map, id); },
        [token, id] { return ProductService::deleteProduct(token, id); }, [this] { return fetchProducts(); });
    co_await std::move(removal);
}

void ProductProvider::clearErrors() {
    errors_.reset();
    errorMessage_.reset();
    notifyListeners();
}

bool ProductProvider::clearAccountData() {
    const bool held = !products_.isEmpty() || loading_ || errorMessage_.has_value() || errors_.has_value();
    ++request_;
    products_.clear();
    loading_ = false;
    errorMessage_.reset();
    errors_.reset();
    return held;
}
