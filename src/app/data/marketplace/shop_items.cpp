#include "data/marketplace/shop_items.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"

#include <QPointer>

#include <exception>
#include <utility>

// ---- a category's items ----

const QString MarketCategoryItems::failedText =
    QStringLiteral("Xogta lama soo rari karin. Fadlan dib u tijaabi.");

MarketCategoryItems::MarketCategoryItems(std::optional<qint64> categoryId, QObject *parent)
    : AccountScopedHolder(parent), categoryId_(categoryId),
      list_([this](int page,
                   std::shared_ptr<ApiCancellation> cancellation) { return readPage(page, std::move(cancellation)); },
            [](const MarketItem &row) { return row.id.integer().value_or(0); }) {
    list_.setKeyOf([](const MarketItem &row) { return row.id.identity(); });
    list_.describeFailuresWith([](std::exception_ptr) { return failedText; });
    connect(&list_, &PagedListBase::changed, this, &AccountScopedHolder::notifyListeners);
}

MarketCategoryItems::~MarketCategoryItems() { dispose(); }

void MarketCategoryItems::dispose() { list_.dispose(); }

QCoro::Task<> MarketCategoryItems::reload() { return list_.reload(); }

QCoro::Task<> MarketCategoryItems::loadMore() { return list_.loadMore(); }

QCoro::Task<Page<MarketItem>> MarketCategoryItems::readPage(int page,
                                                            std::shared_ptr<ApiCancellation> cancellation) {
    QString token = requestToken();
    if (token.isEmpty())
        throw AuthException(failedText);
    QCoro::Task<Page<MarketItem>> read = service_.getItems(std::move(token), page, categoryId_,
                                                           std::move(cancellation));
    co_return co_await std::move(read);
}

bool MarketCategoryItems::clearAccountData() { return list_.clear(); }

// ---- the shop's own items ----

const QString ShopMarketItems::noTokenText = QStringLiteral("Token la'aan");

FormFields ShopMarketItems::Fields::formFields() const {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("description"), description},
            {QStringLiteral("price"), price},
            {QStringLiteral("whatsapp_number"), whatsappNumber},
            {QStringLiteral("category_id"), categoryId}};
}

ShopMarketItems::ShopMarketItems(QObject *parent) : AccountScopedHolder(parent) {}

ShopMarketItems::~ShopMarketItems() { ++generation_; }

QCoro::Task<std::optional<QString>> ShopMarketItems::reload() {
    const QPointer<ShopMarketItems> self(this);
    const quint64 generation = ++generation_;
    loading_ = true;
    notifyListeners();
    QString token = requestToken();
    if (token.isEmpty())
        co_return std::nullopt; // the list stays loading until a session reads it
    std::optional<QList<MarketItem>> read;
    std::optional<QString> failure;
    try {
        QCoro::Task<QList<MarketItem>> reading = service_.getMyItems(std::move(token));
        read.emplace(co_await std::move(reading));
    } catch (const ApiRequestCancelled &) {
        co_return std::nullopt;
    } catch (...) {
        failure = failureText(std::current_exception(), ExceptionPrefix::kept);
    }
    if (!self || generation != generation_)
        co_return std::nullopt; // a newer read, or another account, owns the list now
    if (read)
        items_ = std::move(*read);
    loading_ = false;
    notifyListeners();
    co_return failure;
}

namespace {

// A publish or a change as its user action: everything it sends.
QString writeAction(const QString &kind, const FormFields &fields, const QStringList &images) {
    QStringList parts{kind};
    for (const auto &[name, value] : fields)
        parts << name + u'=' + value;
    parts << images;
    return parts.join(QChar(0x1F));
}

} // namespace

QCoro::Task<bool> ShopMarketItems::deleteItem(qint64 id) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    MarketplaceService service = service_;
    QCoro::Task<> deleting =
        sendAction<void>(keys_, QStringLiteral("delete|%1").arg(id), [=](QString key) mutable {
            return service.deleteMarketItem(token, id, std::move(key));
        });
    co_await std::move(deleting);
    co_return true;
}

QCoro::Task<QString> ShopMarketItems::publish(Fields fields, QStringList images) {
    QString token = requestToken();
    if (token.isEmpty())
        throw AuthException(noTokenText);
    const FormFields sent = fields.formFields();
    MarketplaceService service = service_;
    QCoro::Task<Json> sending = sendAction<Json>(
        keys_, writeAction(QStringLiteral("publish"), sent, images),
        [=](QString key) mutable { return service.uploadMarketItem(token, sent, images, std::move(key)); });
    const Json answer = co_await std::move(sending);
    co_return json::text(answer, "message");
}

QCoro::Task<QString> ShopMarketItems::change(qint64 id, Fields fields, QStringList images) {
    QString token = requestToken();
    if (token.isEmpty())
        throw AuthException(noTokenText);
    const FormFields sent = fields.formFields();
    MarketplaceService service = service_;
    QCoro::Task<Json> sending = sendAction<Json>(
        keys_, writeAction(QStringLiteral("change|%1").arg(id), sent, images), [=](QString key) mutable {
            return service.updateMarketItem(token, id, sent, images, std::move(key));
        });
    const Json answer = co_await std::move(sending);
    co_return json::text(answer, "message");
}

bool ShopMarketItems::clearAccountData() {
    ++generation_;
    keys_->clear();
    const bool held = !items_.isEmpty();
    items_.clear();
    loading_ = true;
    return held;
}
