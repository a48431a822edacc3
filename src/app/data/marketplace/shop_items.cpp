/*
 * Feeds two market lists from MarketplaceService: one category's items, read page by page through
 * a PagedList, and the shop's own items, read whole into items_. The paged holder leaves its rows
 * to the list and passes the list's change signal on. The other ties its reads to generation_, so
 * that an answer overtaken by a newer read or an account change is dropped. Its publish, change
 * and delete describe the user action as a text that goes with the idempotency key; they leave
 * items_ alone, so the caller must reload afterwards.
 */
#include "data/marketplace/shop_items.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"

#include <exception>
#include <utility>

// ---- a category's items ----

const QString MarketCategoryItems::failedText =
    QStringLiteral("Xogta lama soo rari karin. Fadlan dib u tijaabi.");

MarketCategoryItems::MarketCategoryItems(std::optional<qint64> categoryId, QObject *parent)
    : AccountScopedHolder(parent), categoryId_(categoryId),
      list_(
          [this](int page, std::shared_ptr<ApiCancellation> cancellation) {
              return readPage(page, std::move(cancellation));
          },
          [](const MarketItem &row) { return row.id.integer().value_or(0); }) {
    // The integer reading above gives 0 for a row whose id is no integer, so two such rows would
    // look alike. The key is therefore the id's identity, which is what tells repeated items
    // apart.
    list_.setKeyOf([](const MarketItem &row) { return row.id.identity(); });
    // The exception is ignored, so the AuthException that readPage throws for a missing session
    // shows the same text as a failed request.
    list_.describeFailuresWith([](std::exception_ptr) { return failedText; });
    connect(&list_, &PagedListBase::changed, this, &AccountScopedHolder::notifyListeners);
}

MarketCategoryItems::~MarketCategoryItems() { dispose(); }

// Also run by the destructor, so a page that disposes early makes the list take this call twice.
void MarketCategoryItems::dispose() { list_.dispose(); }

QCoro::Task<> MarketCategoryItems::reload() { return list_.reload(); }

QCoro::Task<> MarketCategoryItems::loadMore() { return list_.loadMore(); }

QCoro::Task<Page<MarketItem>> MarketCategoryItems::readPage(int page,
                                                            std::shared_ptr<ApiCancellation> cancellation) {
    // The session is asked for anew with each page and carries the pager's cancellation into the
    // request.
    RequestSession session = listSession(std::move(cancellation));
    if (session.isEmpty())
        throw AuthException(failedText);
    QCoro::Task<Page<MarketItem>> read = service_.getItems(std::move(session), page, categoryId_);
    co_return co_await std::move(read);
}

bool MarketCategoryItems::clearAccountData() { return list_.clear(); }

// ---- the shop's own items ----

const QString ShopMarketItems::noTokenText = QStringLiteral("Token la'aan");

// An empty text is still sent as its field. writeAction joins the fields in this order, so
// reordering them also changes the text that identifies a publish or a change.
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
    loading_ = true;
    // Told before the read starts, so that listeners can show the loading state while the old
    // items are still there.
    notifyListeners();
    // Without a session the list stays loading until a session reads it.
    QCoro::Task<Called<QList<MarketItem>>> reading =
        call([this](RequestSession session) { return service_.getMyItems(std::move(session)); },
             {.prefix = ExceptionPrefix::kept, .generation = &generation_});
    Called<QList<MarketItem>> read = co_await std::move(reading);
    if (read.dropped())
        co_return std::nullopt; // no session, a newer read, or another account owns the list now
    // On a failure items_ is left as it was; only the returned text tells the caller that the list
    // is not fresh.
    if (read.value)
        items_ = std::move(*read.value);
    loading_ = false;
    notifyListeners();
    co_return read.ok() ? std::nullopt : std::optional<QString>(read.outcome.text);
}

namespace {

// A publish or a change as its user action: everything it sends.
QString writeAction(const QString &kind, const FormFields &fields, const QStringList &images) {
    // Kind, fields and image names joined by the control character 0x1F, as in "publish",
    // "title=Shirt", ..., "a.png". Equal input gives an equal text and so the same key on a
    // repeat; one edited field or another picture makes it a new action.
    QStringList parts{kind};
    for (const auto &[name, value] : fields)
        parts << name + u'=' + value;
    parts << images;
    return parts.join(QChar(0x1F));
}

} // namespace

QCoro::Task<WriteOutcome> ShopMarketItems::deleteItem(qint64 id) {
    // The keys and the service are copied into the lambdas, so the sending itself does not reach
    // back into this holder. The id is part of the action: deleting item 42 is "delete|42", apart
    // from any other item's delete.
    const std::shared_ptr<ActionKeys> keys = keys_;
    MarketplaceService service = service_;
    QCoro::Task<Called<void>> sentTask = call(
        [=](RequestSession session) {
            return sendAction<void>(keys, QStringLiteral("delete|%1").arg(id), [=](QString key) mutable {
                return service.deleteMarketItem(session, id, std::move(key));
            });
        },
        {.prefix = ExceptionPrefix::kept, .unknownText = ApiClient::outcomeUnknownText});
    const Called<void> sent = co_await std::move(sentTask);
    co_return sent.outcome;
}

QCoro::Task<QString> ShopMarketItems::publish(Fields fields, QStringList images) {
    const FormFields sent = fields.formFields();
    auto sending =
        sendWrite(writeAction(QStringLiteral("publish"), sent, images),
                  [=, service = service_](RequestSession session, QString key) mutable {
                      return service.uploadMarketItem(std::move(session), sent, images, std::move(key));
                  });
    co_return co_await std::move(sending);
}

QCoro::Task<QString> ShopMarketItems::change(qint64 id, Fields fields, QStringList images) {
    const FormFields sent = fields.formFields();
    // The id goes into the kind, so the same fields sent for items 4 and 5 are two actions,
    // "change|4" and "change|5".
    auto sending =
        sendWrite(writeAction(QStringLiteral("change|%1").arg(id), sent, images),
                  [=, service = service_](RequestSession session, QString key) mutable {
                      return service.updateMarketItem(std::move(session), id, sent, images, std::move(key));
                  });
    co_return co_await std::move(sending);
}

QCoro::Task<QString> ShopMarketItems::sendWrite(QString action, Send send) {
    auto sending = call(
        [keys = keys_, action, send](RequestSession session) {
            return sendAction<Json>(keys, action,
                                    [send, session](QString key) { return send(session, key); });
        },
        {.noSessionText = noTokenText});
    Called<Json> sent = co_await std::move(sending);
    // A failed outcome without a stored exception is the case where no session was found. It has
    // only its text, so an exception is made from it here; other failures are left to take()
    // below.
    if (sent.outcome.kind == WriteOutcome::Kind::failed && !sent.failure)
        throw AuthException(sent.outcome.text); // no session: nothing was sent
    co_return json::text(std::move(sent).take(), "message");
}

bool ShopMarketItems::clearAccountData() {
    // A read still under way now belongs to an older generation, so its answer cannot put the
    // former account's items back.
    ++generation_;
    keys_->clear();
    const bool held = !items_.isEmpty();
    items_.clear();
    // Back to the state before the first read, since an empty list that is not loading would read
    // as a shop without items.
    loading_ = true;
    return held;
}
