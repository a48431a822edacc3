#pragma once

#include "core/api_client.h"
#include "core/json_fwd.h"

#include <QList>

#include <QCoroTask>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

// The reply's own map kept beside a page's rows: a value, null until set. Held through a pointer so
// that a page (and the lists that keep pages) can be declared where the JSON library is not included;
// it reads as the `Json` it holds.
class PageReply {
public:
    PageReply() noexcept;
    PageReply(Json value);
    PageReply(const PageReply &other);
    PageReply(PageReply &&other) noexcept;
    PageReply &operator=(const PageReply &other);
    PageReply &operator=(PageReply &&other) noexcept;
    PageReply &operator=(Json value);
    ~PageReply();

    const Json &value() const; // a shared null value until set
    operator const Json &() const { return value(); }
    // Present and not null, as json::has reads it.
    bool has(std::string_view key) const;

private:
    std::unique_ptr<Json> value_;
};

// One page of a paged reply: {"data": [...], "current_page": n, "last_page": m, "total": t}.
template <typename T>
struct Page {
    QList<T> items;
    int currentPage = 1;
    std::optional<int> lastPage; // none when the reply does not say
    std::optional<int> total;
    // The reply's own map, for the keys a caller reads beside the rows (summaries, counts).
    PageReply reply;
};

// Reading service replies into records: the declarations that name `Json` only. The templates that
// read a reply into `T` (`T::fromJson`) are in core/service_reads_json.h.
namespace service {

// The list of a reply: the reply itself when it is a list, else its "data" list. ReplyShapeError
// when neither is a list.
const Json &listOf(const Json &reply);
// The reply's map without its "data" rows (the keys beside them), or null when it is no map: what a
// Page keeps, so that a page's rows are not held twice.
Json besideRows(const Json &reply);

// The largest paging number a reply is read with: one more still fits an int.
inline constexpr int maxPagingNumber = std::numeric_limits<int>::max() - 1;

// A paging number of a reply ("current_page", "last_page", "total"): a whole number, or numeric text,
// clamped to 0..maxPagingNumber; none for anything else.
std::optional<int> pagingNumber(const Json &value);

// An authenticated GET. An empty query leaves the path's own; without a time-out the client's
// default applies. It takes every argument by value: GCC 12 destroys a braced temporary inside a
// co_await expression twice, so callers pass named locals, never `{...}`, as arguments.
QCoro::Task<Json> get(QString path, QString token, FormFields query,
                      std::shared_ptr<ApiCancellation> cancellation = nullptr,
                      std::optional<std::chrono::milliseconds> timeout = std::nullopt);

} // namespace service
