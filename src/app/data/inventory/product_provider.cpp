/*
 * Keeps the product list in step with the service by loading it whole and then patching it from
 * the reply to each write. The counter request_ ties reads and writes together: a reread applies
 * its answer only if the number it took is still the current one. Writes that change the list from
 * a reply count it up, and so does clearing the account. A write whose reply holds no product
 * falls back to reread(), and listeners are told once the list is settled.
 */
#include "data/inventory/product_provider.h"

#include "core/error_text.h"
#include "data/account/optimistic_removal.h"
#include "data/account/whole_list_read.h"
#include "data/inventory/product_service.h"

#include <algorithm>
#include <utility>

// Names the members the shared whole-list reader works on, so the load uses the same request_
// counter as the writes below.
WholeListFields<ProductProvider, Product> ProductProvider::listFields() {
    return {&ProductProvider::products_, &ProductProvider::loading_, &ProductProvider::errorMessage_,
            &ProductProvider::request_};
}

QCoro::Task<> ProductProvider::fetchProducts() {
    return readWholeList(this, listFields(), [](RequestSession session) {
        return ProductService::getProducts(std::move(session));
    });
}

QCoro::Task<bool> ProductProvider::reread() {
    // Taking a new number makes this the newest read; a later read, write or account change raises
    // request_ and the comparison below then fails.
    const quint64 number = ++request_;
    auto readCall =
        call([](RequestSession session) { return ProductService::getProducts(std::move(session)); });
    const Called<Json> read = co_await std::move(readCall);
    // The write itself stands when this read fails; a newer read or write holds the newer list.
    if (read.ok() && request_ == number)
        products_ = readEachRecord<Product>(*read.value);
    // True also when the read failed or was overtaken: the caller then goes on to notify, and
    // stops only when the call was dropped.
    co_return !read.dropped();
}

QCoro::Task<WriteOutcome> ProductProvider::addProduct(QString name, Money consumablesCost) {
    auto sentCall = call(
        [=](RequestSession session) {
            return ProductService::createProduct(std::move(session), name, consumablesCost);
        },
        {.prefix = ExceptionPrefix::every, .messageAlone = true});
    const Called<std::optional<Json>> sent = co_await std::move(sentCall);
    if (!sent.ok())
        co_return sent.outcome;
    // The value is itself optional: empty means the service stored the product but its reply held
    // no product map.
    if (*sent.value) {
        ++request_; // a load on its way holds the list from before
        if (const std::optional<Product> product = readRecord<Product>(**sent.value))
            products_.append(*product);
    } else if (!co_await reread()) {
        // The holder may be gone or belong to another account here, so no member is touched and no
        // listener told; the write's own outcome is still returned.
        co_return sent.outcome;
    }
    notifyListeners();
    co_return sent.outcome;
}

QCoro::Task<WriteOutcome> ProductProvider::updateProduct(qint64 id, QString name, bool isActive,
                                                         Money consumablesCost) {
    auto sentCall = call(
        [=](RequestSession session) {
            return ProductService::updateProduct(std::move(session), id, name, isActive, consumablesCost);
        },
        {.prefix = ExceptionPrefix::every, .messageAlone = true});
    const Called<std::optional<Json>> sent = co_await std::move(sentCall);
    if (!sent.ok())
        co_return sent.outcome;
    if (*sent.value) {
        ++request_;
        // A product that is not in the list is not added; listeners are still told.
        const auto held = std::find_if(products_.begin(), products_.end(),
                                       [id](const Product &product) { return product.id == id; });
        if (held != products_.end()) {
            // A reply that cannot be read as a product leaves no product to show in its place.
            if (const std::optional<Product> product = readRecord<Product>(**sent.value))
                *held = *product;
            else
                products_.erase(held);
        }
    } else if (!co_await reread()) {
        co_return sent.outcome;
    }
    notifyListeners();
    co_return sent.outcome;
}

QCoro::Task<WriteOutcome> ProductProvider::deleteProduct(qint64 id) {
    // The first lambda picks the rows to take out, the second sends the delete, and the last reads
    // the catalogue again.
    return removeOptimistically(
        this, &ProductProvider::products_, &ProductProvider::errorMessage_,
        [id](const Product &product) { return product.id == id; },
        [id](RequestSession session) { return ProductService::deleteProduct(std::move(session), id); },
        [this] { return fetchProducts(); });
}

bool ProductProvider::clearAccountData() {
    // Taken before the reset, so the result tells whether there was anything to clear.
    const bool held = !products_.isEmpty() || loading_ || errorMessage_.has_value();
    ++request_;
    products_.clear();
    loading_ = false;
    errorMessage_.reset();
    return held;
}
