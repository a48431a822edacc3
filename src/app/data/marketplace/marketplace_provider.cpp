/*
 * Keeps one account's marketplace state: two paged lists, the categories, a cart in memory and
 * favourites mirrored in the preference store. A load starts a new generation on its list, waits
 * for the service and lets the answer in only while it is still wanted. Favourites change in
 * memory first, then pass through a queue of writes that run one at a time on a worker and can be
 * rolled back. Every wait may outlast the holder or the account, so the coroutines test both again
 * before they touch members. disposed_ ends all of this and makes the remaining writes
 * synchronous.
 */
#include "data/marketplace/marketplace_provider.h"

#include "core/json.h"
#include "core/preference_keys.h"
#include "data/account/auth_provider.h"
#include "data/holder_call.h"
#include <platform/preferences.h>

#include <QFutureWatcher>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

const QString MarketplaceProvider::marketFailedText =
    QStringLiteral("Suuqa lama soo rari karin. Dib u tijaabi.");
const QString MarketplaceProvider::tailorsFailedText =
    QStringLiteral("Xarqaannada lama soo rari karin. Dib u tijaabi.");
const QString MarketplaceProvider::favoritesKeyPrefix = prefkeys::marketFavoritesPrefix;

namespace {

// The tailors' page as the first page is read: a "total" that is there but is no number fails it.
QCoro::Task<Page<TopTailor>> checkedTailorPage(QCoro::Task<Page<TopTailor>> read, int page) {
    // Awaiting here lets the shape error reach the caller as a failure of the read itself. Later
    // pages skip the test, because the total is taken over from a fresh load only.
    Page<TopTailor> answer = co_await std::move(read);
    if (page == 1 && json::has(answer.reply, "total") &&
        !json::optInteger(json::field(answer.reply, "total")))
        throw ReplyShapeError("top tailors: \"total\" is not a number");
    co_return answer;
}

// List rows go by identity(), which keeps 5 and "5" apart, while the favourites go by key(), where
// they meet. Exchanging the two would merge rows or split favourites.
QString marketRowKey(const MarketId &id) { return id.identity(); }

} // namespace

MarketplaceProvider::MarketplaceProvider(QObject *parent)
    : AccountScopedHolder(parent),
      items_(
          [this](int page, std::shared_ptr<ApiCancellation> cancellation) {
              // The list's own cancellation travels inside the session, from where the service
              // hands it to the request.
              return service_.getItems(listSession(std::move(cancellation)), page);
          },
          [](const MarketItem &row) { return row.id.integer().value_or(0); }),
      tailors_(
          [this](int page, std::shared_ptr<ApiCancellation> cancellation) {
              // selectedGender_ is read when a page is asked for, so every page after a gender
              // change carries the new gender. It must therefore be set before the list is told to
              // reload.
              QCoro::Task<Page<TopTailor>> read =
                  service_.getTopTailors(listSession(std::move(cancellation)), selectedGender_, page);
              return checkedTailorPage(std::move(read), page);
          },
          [](const TopTailor &row) { return row.id.integer().value_or(0); }) {
    items_.setKeyOf([](const MarketItem &row) { return marketRowKey(row.id); });
    tailors_.setKeyOf([](const TopTailor &row) { return marketRowKey(row.id); });
    items_.setPaging(PagedListBase::Paging::NextPageUrl);
    tailors_.setPaging(PagedListBase::Paging::NextPageUrl);
    // The exception is ignored on purpose of display: whatever failed, the list's error is one
    // fixed text for the user.
    items_.describeFailuresWith([](std::exception_ptr) { return marketFailedText; });
    tailors_.describeFailuresWith([](std::exception_ptr) { return tailorsFailedText; });
    // Only a fresh load sets the total; further pages leave it alone. Without a total in the reply
    // the rows of the page stand in, so a first page of 20 rows gives 20.
    tailors_.setOnPageApplied([this](const Page<TopTailor> &page, bool fresh) {
        if (fresh)
            totalTailors_ = page.total.value_or(static_cast<int>(page.items.size()));
    });
    // A change inside a list is passed on as a change of the holder, except once disposal has
    // begun.
    connect(&items_, &PagedListBase::changed, this, [this] {
        if (!disposed_)
            notifyListeners();
    });
    connect(&tailors_, &PagedListBase::changed, this, [this] {
        if (!disposed_)
            notifyListeners();
    });
}

// Runs while the members still exist, which the pending favourites writes need. A holder disposed
// earlier does nothing more here.
MarketplaceProvider::~MarketplaceProvider() { dispose(); }

// Copies a list's failure into the holder's error only when the list is idle. While another load
// of it runs, that load's own caller reports the outcome.
void MarketplaceProvider::takeListError(const PagedListBase &list) {
    if (list.error() && !list.isLoading() && !list.isLoadingMore())
        error_ = list.error();
}

QCoro::Task<> MarketplaceProvider::fetchMarketplaceData() {
    if (disposed_)
        co_return;
    // Both generations start before any request goes out, so that answers to earlier loads are
    // already outdated. The returned tokens are needed later to finish or fail exactly these
    // loads.
    const PagedList<MarketItem>::FreshLoad itemsLoad = items_.startFresh();
    const PagedList<TopTailor>::FreshLoad tailorsLoad = tailors_.startFresh();
    const QString gender = selectedGender_;
    loading_ = true;
    error_.reset();
    notifyListeners();

    // The three reads go out together; each is waited for, whatever became of the others.
    bool asked = false;
    // The categories have no generation of their own and share the items' cancellation, so a newer
    // market load outdates both. asked becomes true only when call() runs the lambda; it lives in
    // this frame, which awaits the task below.
    QCoro::Task<Called<QList<MarketCategory>>> categoriesRead = call(
        [this, &asked](RequestSession session) {
            asked = true;
            return service_.getCategories(std::move(session));
        },
        {.cancellation = itemsLoad.cancellation});
    QCoro::Task<Called<Page<MarketItem>>> itemsRead =
        call([this](RequestSession session) { return service_.getItems(std::move(session), 1); },
             {.cancellation = itemsLoad.cancellation});
    QCoro::Task<Called<Page<TopTailor>>> tailorsRead = call(
        [this, gender](RequestSession session) {
            // This read bypasses the loader given to tailors_, so the check of "total" has to be
            // repeated here.
            return checkedTailorPage(service_.getTopTailors(std::move(session), gender, 1), 1);
        },
        {.cancellation = tailorsLoad.cancellation});
    Called<QList<MarketCategory>> categories = co_await std::move(categoriesRead);
    Called<Page<MarketItem>> firstItems = co_await std::move(itemsRead);
    Called<Page<TopTailor>> firstTailors = co_await std::move(tailorsRead);
    // The holder gone, another account, or a newer market load owning the state now.
    if (asked && (categories.dropped() || firstItems.dropped()))
        co_return;
    // loading_ stays as it is on this way out, because the newer market load has set it and will
    // reset it.
    if (disposed_ || !items_.isCurrentLoad(itemsLoad))
        co_return;

    // A tailors read cancelled by a gender change is no failure of this load: its answer is no longer
    // wanted.
    std::exception_ptr failure = categories.failure ? categories.failure : firstItems.failure;
    // A tailors failure is passed over only when the read was dropped and its generation is no
    // longer current. If the user switches from "all" to "women" during the load, the items and
    // categories still land.
    if (!failure && firstTailors.failure && (tailors_.isCurrentLoad(tailorsLoad) || !firstTailors.dropped()))
        failure = firstTailors.failure;
    // Comes last, so that a missing session replaces whatever failure the three reads gave.
    if (!asked)
        failure = std::make_exception_ptr(std::runtime_error("no session"));
    // The load succeeds or fails as a whole: one failed read fails both lists, and the categories
    // held before stay.
    if (failure) {
        error_ = marketFailedText;
        items_.failFresh(itemsLoad, failure);
        tailors_.failFresh(tailorsLoad, failure);
    } else {
        // With no failure and nothing dropped, the categories and the items have a value. The
        // tailors may have none, after a gender change, and are therefore tested.
        categories_ = std::move(*categories.value);
        items_.finishFresh(itemsLoad, *firstItems.value);
        if (firstTailors.value)
            tailors_.finishFresh(tailorsLoad, *firstTailors.value);
    }
    loading_ = false;
    notifyListeners();
}

QCoro::Task<> MarketplaceProvider::fetchTailorsWithFilter(QString gender) {
    if (disposed_)
        co_return;
    // Set before the reload, whose loader reads this member to build the request.
    selectedGender_ = std::move(gender);
    error_.reset();
    // The holder may be destroyed while the list loads. outlived is held outside the holder and
    // must be tested before disposed_, which is a member.
    QCoro::Task<holder_call::Waited<void>> loading =
        holder_call::outlive(this, [this] { return tailors_.reload(PagedListBase::Reload::KeepRows); });
    const holder_call::Waited<void> loaded = co_await std::move(loading);
    if (!loaded.outlived || disposed_)
        co_return;
    takeListError(tailors_);
    notifyListeners();
}

QCoro::Task<> MarketplaceProvider::loadMoreItems() {
    // A running market load also blocks the next page, since it is about to replace the rows that
    // page would follow.
    if (disposed_ || loading_ || items_.isLoading() || items_.isLoadingMore() || !items_.hasMore())
        co_return;
    error_.reset();
    QCoro::Task<holder_call::Waited<void>> loading =
        holder_call::outlive(this, [this] { return items_.loadMore(); });
    const holder_call::Waited<void> loaded = co_await std::move(loading);
    if (!loaded.outlived || disposed_)
        co_return;
    takeListError(items_);
    notifyListeners();
}

QCoro::Task<> MarketplaceProvider::loadMoreTailors() {
    // The session is tested before error_ is reset, so a signed-out call leaves the shown error
    // alone and notifies nobody.
    if (disposed_ || loading_ || tailors_.isLoading() || tailors_.isLoadingMore() || !tailors_.hasMore() ||
        listSession().isEmpty())
        co_return;
    error_.reset();
    QCoro::Task<holder_call::Waited<void>> loading =
        holder_call::outlive(this, [this] { return tailors_.loadMore(); });
    const holder_call::Waited<void> loaded = co_await std::move(loading);
    if (!loaded.outlived || disposed_)
        co_return;
    takeListError(tailors_);
    notifyListeners();
}

void MarketplaceProvider::addToCart(MarketItem item) {
    if (disposed_)
        return;
    // A repeated id raises the quantity only; the line keeps the item it was opened with, even if
    // the new copy differs. Adding id 5 twice gives one line of 2.
    for (CartItem &line : cart_) {
        if (line.item.id == item.id) {
            ++line.quantity;
            notifyListeners();
            return;
        }
    }
    cart_.append(CartItem{std::move(item), 1});
    notifyListeners();
}

void MarketplaceProvider::updateQuantity(const MarketId &itemId, int quantity) {
    if (disposed_)
        return;
    for (qsizetype i = 0; i < cart_.size(); ++i) {
        // addToCart keeps ids unique, so the first match is the only one and the loop can end
        // right after removeAt has shifted the indexes.
        if (cart_.at(i).item.id != itemId)
            continue;
        if (quantity > 0)
            cart_[i].quantity = quantity;
        else
            cart_.removeAt(i);
        notifyListeners();
        return;
    }
}

// Counts pieces, not lines: two lines of 2 and 3 give 5.
int MarketplaceProvider::cartCount() const {
    int count = 0;
    for (const CartItem &line : cart_)
        count += line.quantity;
    return count;
}

// Summed anew on each call, so no stored total has to follow the cart's changes. An empty cart
// gives a default Money.
Money MarketplaceProvider::cartTotal() const {
    Money total;
    for (const CartItem &line : cart_)
        total += line.lineTotal();
    return total;
}

// The role is part of the name, so id 7 under two roles has two separate lists.
std::optional<QString> MarketplaceProvider::favoriteAccount() const {
    const AuthProvider *auth = session();
    if (!auth || !json::has(auth->user(), "id"))
        return std::nullopt;
    return auth->roleText() + u'_' + auth->userId();
}

// Not a coroutine itself: when there is nothing to load it returns an empty task, so callers can
// await the result either way.
QCoro::Task<> MarketplaceProvider::loadFavorites() {
    const std::optional<QString> account = favoriteAccount();
    if (!account || disposed_)
        return []() -> QCoro::Task<> { co_return; }();
    return loadFavoritesFor(*account);
}

QCoro::Task<> MarketplaceProvider::loadFavoritesFor(QString account) {
    // A list already loaded is neither read again nor announced, which lets toggleFavorite call
    // this every time.
    if (favoriteAccount_ == account && favoritesLoaded_)
        co_return;
    // Only a switch from one held account to another empties the cart. On the first load no
    // account is held, and lines already added stay.
    if (favoriteAccount_ && *favoriteAccount_ != account)
        cart_.clear(); // the observers hear of it with the favourites below
    favoriteAccount_ = account;
    favoriteOrder_.clear();
    favorites_.clear();
    // The new revision keeps a refused write of an earlier toggle from rolling its old list back
    // over this one.
    const quint64 revision = ++favoritesRevision_;
    favoritesLoaded_ = true;
    if (const std::optional<QString> failure = readFavorites(account)) {
        if (favoritesRevision_ == revision)
            favoritesLoaded_ = false; // the next call loads again
        throw std::runtime_error(failure->toStdString());
    }
    notifyListeners();
}

// The stored list, into the held favourites: an unreadable text is an empty list; a stored value that
// is no text, or a list that is no list of maps, fails (the failure's text; none when read).
std::optional<QString> MarketplaceProvider::readFavorites(const QString &account) {
    const std::shared_ptr<PreferenceStore> store = preferenceStore();
    const std::optional<QVariant> stored = store->value(favoritesKeyPrefix + account);
    if (stored && stored->typeId() != QMetaType::QString)
        return QStringLiteral("the stored favourites are not a text");
    const QString text = stored ? stored->toString() : QStringLiteral("[]");
    const std::optional<Json> decoded = json::parse(text.toUtf8());
    // The held list is already empty, because loadFavoritesFor cleared it before the read.
    if (!decoded)
        return std::nullopt;
    if (!decoded->is_array())
        return QStringLiteral("the stored favourites are not a list");
    QStringList order;
    QHash<QString, MarketItem> byKey;
    for (const Json &entry : *decoded) {
        if (!entry.is_object())
            return QStringLiteral("a stored favourite is not a map");
        MarketItem item = MarketItem::fromJson(entry);
        if (item.id.isNull())
            continue;
        // A repeated key keeps its first place but takes the last content: ids 7, 9, 7 give the
        // order 7, 9 with the third entry's item under 7.
        if (!byKey.contains(item.id.key()))
            order.append(item.id.key());
        byKey.insert(item.id.key(), std::move(item));
    }
    // Handed over only after every entry was read, so a bad entry halfway leaves no partial list
    // behind.
    favoriteOrder_ = std::move(order);
    favorites_ = std::move(byKey);
    return std::nullopt;
}

// Follows favoriteOrder_, since the hash has no order of its own. An item with its map is stored
// whole, one without as its id alone.
QString MarketplaceProvider::encodedFavorites() const {
    Json list = Json::array();
    for (const QString &key : favoriteOrder_) {
        const MarketItem &item = favorites_[key];
        list.push_back(item.map ? *item.map : Json{{"id", item.id.toJson()}});
    }
    return QString::fromUtf8(json::dump(list));
}

QCoro::Task<> MarketplaceProvider::toggleFavorite(MarketItem item) {
    const std::optional<QString> account = favoriteAccount();
    if (!account || disposed_)
        co_return;
    // The stored list must be in memory first; otherwise the write below would replace it with a
    // list of this one item.
    co_await loadFavoritesFor(*account);
    // The account can change or the holder end during the wait. An item without an id has no key
    // to be stored under.
    if (disposed_ || favoriteAccount_ != account || item.id.isNull())
        co_return;
    const quint64 revision = ++favoritesRevision_;
    // Taken before the change, for a rollback. Qt containers share their data until one is
    // modified, so the copies cost little.
    const QStringList orderBefore = favoriteOrder_;
    const QHash<QString, MarketItem> before = favorites_;
    const QString key = item.id.key();
    // The hash and the order list must change together, because the encoder and favorites() look
    // up each ordered key in the hash.
    if (favorites_.remove(key) > 0) {
        favoriteOrder_.removeOne(key);
    } else {
        favoriteOrder_.append(key);
        favorites_.insert(key, std::move(item));
    }
    notifyListeners();

    // Stored after this toggle has notified. A write of the account's list that has not started yet
    // takes this list instead of its own, so quick toggles cost one write; the writes run one at a time
    // in the order they were asked, so that the store ends with the list of the last toggle.
    const QString storeKey = favoritesKeyPrefix + *account;
    std::shared_ptr<FavoritesWrite> write;
    // Only the newest waiting write can be joined; the running one has left the queue. If A is
    // being written when B and C are toggled, C joins B's write, and a refusal goes back to A
    // alone.
    if (!writes_.empty() && writes_.back()->key == storeKey) {
        write = writes_.back();
    } else {
        write = std::make_shared<FavoritesWrite>();
        write->key = storeKey;
        write->orderBefore = orderBefore;
        write->before = before;
        writes_.push_back(write);
    }
    // The text and revision follow the latest toggle, while the lists for the rollback stay those
    // of the first.
    write->text = encodedFavorites();
    write->revision = revision;
    startNextWrite();
    // The lambda holds the write by shared pointer, so the latch outlives the queue and, if need
    // be, the holder.
    QCoro::Task<holder_call::Waited<void>> storing =
        holder_call::outlive(this, [write] { return write->done.wait(); });
    const holder_call::Waited<void> stored = co_await std::move(storing);
    if (write->written)
        co_return;
    // Refused: the list goes back to what the store held before the write's first toggle, unless the
    // favourites changed since its last one.
    if (stored.outlived && !disposed_ && favoriteAccount_ == account &&
        favoritesRevision_ == write->revision && !write->restored) {
        // Several toggles can wait on one write: the first to wake restores the lists, and the
        // others only throw.
        write->restored = true;
        favoriteOrder_ = write->orderBefore;
        favorites_ = write->before;
        notifyListeners();
    }
    throw FavoritesSaveError();
}

void MarketplaceProvider::startNextWrite() {
    if (runningWrite_ || writes_.empty())
        return;
    // Taken off the queue before it starts, so that later toggles open a new write instead of
    // changing a text already handed over.
    const std::shared_ptr<FavoritesWrite> write = writes_.front();
    writes_.pop_front();
    const std::shared_ptr<PreferenceStore> store = preferenceStore();
    // After disposal the write is made on this thread. finishWrite then calls back here, which
    // works through the rest of the queue.
    if (disposed_) {
        finishWrite(write, store->setValue(write->key, write->text));
        return;
    }
    runningWrite_ = write;
    // The store writes (and syncs its file) on a worker; the result comes back on this thread.
    auto *watcher = new QFutureWatcher<bool>(this);
    writeWatcher_ = watcher;
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (writeWatcher_ != watcher)
            return; // already taken by dispose()
        // Both members are emptied before finishWrite, which may start the next write and fill
        // them again.
        writeWatcher_ = nullptr;
        const std::shared_ptr<FavoritesWrite> done = std::exchange(runningWrite_, nullptr);
        finishWrite(done, watcher->result());
    });
    // The worker gets copies and a share of the store, and so touches no member of the holder.
    watcher->setFuture(QtConcurrent::run(
        [store, key = write->key, text = write->text] { return store->setValue(key, text); }));
}

void MarketplaceProvider::finishWrite(const std::shared_ptr<FavoritesWrite> &write, bool written) {
    // Set before the latch fires, because the waiting toggles read it when they wake.
    write->written = written;
    write->done.fire();
    startNextWrite();
}

bool MarketplaceProvider::isFavorite(const MarketId &itemId) const {
    // The first test is needed because two empty optionals compare equal when signed out. The
    // second hides the old account's list until the new one is loaded.
    return favoriteAccount_ && favoriteAccount_ == favoriteAccount() && favorites_.contains(itemId.key());
}

QList<MarketItem> MarketplaceProvider::favorites() const {
    QList<MarketItem> list;
    if (!favoriteAccount_ || favoriteAccount_ != favoriteAccount())
        return list;
    list.reserve(favoriteOrder_.size());
    for (const QString &key : favoriteOrder_)
        list.append(favorites_.value(key));
    return list;
}

void MarketplaceProvider::clearFavorites() {
    favoriteAccount_.reset();
    favoritesLoaded_ = false;
    favoriteOrder_.clear();
    favorites_.clear();
    // Outdates waiting toggles, so a refused write cannot bring the cleared list back. The stored
    // text is not touched.
    ++favoritesRevision_;
}

bool MarketplaceProvider::clearAccountData() {
    // Both lists are cleared in statements of their own; inside the || below, a first true would
    // skip the second.
    const bool itemsHeld = items_.clear();
    const bool tailorsHeld = tailors_.clear();
    const bool held = itemsHeld || tailorsHeld || !categories_.isEmpty() || !cart_.isEmpty() ||
                      favoriteAccount_.has_value() || loading_ || error_.has_value();
    categories_.clear();
    totalTailors_ = 0;
    selectedGender_ = QStringLiteral("all");
    loading_ = false;
    error_.reset();
    cart_.clear();
    // Queued writes stay: each carries its account's key and still reaches the right list.
    clearFavorites();
    return held && !disposed_;
}

void MarketplaceProvider::dispose() {
    if (disposed_)
        return;
    // Set first, since the list handlers and startNextWrite decide by it what they still do.
    disposed_ = true;
    ++favoritesRevision_;
    items_.dispose();
    tailors_.dispose();
    // The favourites written last are kept, even when the program ends before their turn came: the
    // running write is waited for, and the ones behind it are made here.
    if (QFutureWatcher<bool> *watcher = std::exchange(writeWatcher_, nullptr)) {
        // Blocks until the worker is done. The finished signal may still arrive later, and its
        // handler then finds writeWatcher_ changed and leaves.
        watcher->waitForFinished();
        const std::shared_ptr<FavoritesWrite> done = std::exchange(runningWrite_, nullptr);
        finishWrite(done, watcher->result());
    }
    // With no write running, each call takes at least one off the queue, so the loop ends.
    while (!writes_.empty())
        startNextWrite();
}
