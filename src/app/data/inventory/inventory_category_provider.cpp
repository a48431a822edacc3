#include "data/inventory/inventory_category_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "data/inventory/inventory_category_service.h"

#include <QPointer>

InventoryCategoryProvider::InventoryCategoryProvider(QObject *parent)
    : AccountScopedHolder(parent),
      categories_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          return InventoryCategoryService::getCategories(token_, search_, page, std::move(cancellation));
      }) {
    categories_.describeFailuresWith(
        [](std::exception_ptr failure) { return failureText(failure, ExceptionPrefix::first); });
    connect(&categories_, &PagedListBase::changed, this, &InventoryCategoryProvider::notifyListeners);
}

QCoro::Task<> InventoryCategoryProvider::fetchCategories(bool refresh, QString search) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    if (!refresh) {
        if (search != search_)
            co_return;
        token_ = std::move(token);
        co_await categories_.loadMore();
        co_return;
    }
    token_ = std::move(token);
    search_ = std::move(search);
    co_await categories_.reload(PagedListBase::Reload::ClearRows);
}

QCoro::Task<> InventoryCategoryProvider::loadMoreCategories(QString search) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    if (!categories_.hasMore() || categories_.isLoading() || categories_.isLoadingMore() || saving_)
        co_return;
    co_await fetchCategories(false, std::move(search));
}

QCoro::Task<bool> InventoryCategoryProvider::createCategory(QString name) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    // The action as a named local: a temporary inside a co_await expression is not safe with GCC 12.
    std::function<QCoro::Task<std::optional<InventoryCategory>>()> action = [token, name] {
        return InventoryCategoryService::createCategory(token, name);
    };
    const bool saved = co_await save(std::move(action));
    co_return saved;
}

QCoro::Task<bool> InventoryCategoryProvider::updateCategory(qint64 id, QString name) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    std::function<QCoro::Task<std::optional<InventoryCategory>>()> action = [token, id, name] {
        return InventoryCategoryService::updateCategory(token, id, name);
    };
    const bool saved = co_await save(std::move(action));
    co_return saved;
}

QCoro::Task<bool>
InventoryCategoryProvider::save(std::function<QCoro::Task<std::optional<InventoryCategory>>()> action) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    const QPointer<InventoryCategoryProvider> self(this);
    const quint64 epoch = accountEpoch();
    categories_.cancel(); // a load on its way is dropped
    saving_ = true;
    fieldErrors_.reset();
    categories_.setError(std::nullopt, false);
    notifyListeners();
    std::exception_ptr failure;
    try {
        // The stored group is not kept: the reload below brings it, also when its reply was unreadable.
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->accountEpoch() != epoch)
        co_return false;
    if (failure) {
        saving_ = false;
        try {
            std::rethrow_exception(failure);
        } catch (const AuthException &refused) {
            fieldErrors_ = refused.errors;
            categories_.setError(refused.message, false);
        } catch (...) {
            categories_.setError(failureText(failure, ExceptionPrefix::first), false);
        }
        notifyListeners();
        co_return false;
    }
    co_await fetchCategories(true, QString());
    if (!self || self->accountEpoch() != epoch)
        co_return true;
    saving_ = false;
    notifyListeners();
    co_return true;
}

QCoro::Task<> InventoryCategoryProvider::deleteCategory(qint64 id) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    const QPointer<InventoryCategoryProvider> self(this);
    const quint64 epoch = accountEpoch();
    categories_.cancel();
    const quint64 generation = categories_.generation();
    saving_ = false;
    categories_.setError(std::nullopt, false);
    const QList<InventoryCategory> kept = categories_.items();
    if (categories_.removeAll(id) == 0)
        notifyListeners();
    std::exception_ptr failure;
    try {
        co_await InventoryCategoryService::deleteCategory(std::move(token), id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self || self->accountEpoch() != epoch)
        co_return;
    categories_.setError(failureText(failure, ExceptionPrefix::first), false);
    if (categories_.generation() == generation)
        categories_.restoreRows(kept);
    else
        notifyListeners();
}

void InventoryCategoryProvider::dispose() { categories_.dispose(); }

bool InventoryCategoryProvider::clearAccountData() {
    const bool held = categories_.clear() || saving_ || fieldErrors_.has_value();
    saving_ = false;
    fieldErrors_.reset();
    search_.clear();
    token_.clear();
    return held;
}
