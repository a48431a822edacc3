#include "data/inventory/product_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "data/account/optimistic_removal.h"
#include "data/account/whole_list_read.h"
#include "data/inventory/product_service.h"

#include <QPointer>

#include <algorithm>
#include <utility>

WholeListFields<ProductProvider, Product> ProductProvider::listFields() {
    return {&ProductProvider::products_, &ProductProvider::loading_, &ProductProvider::errorMessage_,
            &ProductProvider::request_};
}

QCoro::Task<> ProductProvider::fetchProducts() {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    QCoro::Task<> read =
        readWholeList(this, listFields(), [token] { return ProductService::getProducts(token); });
    co_await std::move(read);
}

QCoro::Task<bool> ProductProvider::addProduct(QString name, Money consumablesCost) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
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
        if (const std::optional<Product> product = readRecord<Product>(*created))
            products_.append(*product);
    } else if (!failure) {
        QCoro::Task<> reread = rereadWholeList(this, listFields(), epoch,
                                               [token] { return ProductService::getProducts(token); });
        co_await std::move(reread);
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
                                                 Money consumablesCost) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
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
        const auto held = std::find_if(products_.begin(), products_.end(),
                                       [id](const Product &product) { return product.id == id; });
        if (held != products_.end()) {
            // A reply that cannot be read as a product leaves no product to show in its place.
            if (const std::optional<Product> product = readRecord<Product>(*updated))
                *held = *product;
            else
                products_.erase(held);
        }
    } else if (!failure) {
        QCoro::Task<> reread = rereadWholeList(this, listFields(), epoch,
                                               [token] { return ProductService::getProducts(token); });
        co_await std::move(reread);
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
    const QString token = requestToken();
    if (token.isEmpty())
        co_return;
    // Made before it is awaited: GCC 12 destroys a lambda built inside a co_await expression twice.
    QCoro::Task<> removal = removeOptimistically(
        this, &ProductProvider::products_, &ProductProvider::errorMessage_,
        [id](const Product &product) { return product.id == id; },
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
