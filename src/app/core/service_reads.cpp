/*
 * Holds the parts of reading a service reply that need the full JSON type: the owning PageReply
 * value, the helpers that pick out rows, paging numbers and remaining keys, and the authenticated
 * GET.
 */
#include "core/service_reads.h"

#include "core/json.h"

#include <algorithm>

PageReply::PageReply() noexcept = default;
PageReply::PageReply(Json value) : value_(std::make_unique<Json>(std::move(value))) {}
// Copies the JSON itself, so two pages never share a value; an unset reply stays unset.
PageReply::PageReply(const PageReply &other)
    : value_(other.value_ ? std::make_unique<Json>(*other.value_) : nullptr) {}
PageReply::PageReply(PageReply &&other) noexcept = default;
PageReply &PageReply::operator=(const PageReply &other) {
    if (this != &other)
        value_ = other.value_ ? std::make_unique<Json>(*other.value_) : nullptr;
    return *this;
}
PageReply &PageReply::operator=(PageReply &&other) noexcept = default;
PageReply &PageReply::operator=(Json value) {
    value_ = std::make_unique<Json>(std::move(value));
    return *this;
}
PageReply::~PageReply() = default;

const Json &PageReply::value() const {
    // Shared by all unset replies, so a reference can be returned without allocating a value.
    static const Json none;
    return value_ ? *value_ : none;
}

bool PageReply::has(std::string_view key) const { return json::has(value(), key); }

namespace service {

// Clamping happens in 64 bits before the cast: 3000000000 becomes 2147483646 and -5 becomes 0.
std::optional<int> pagingNumber(const Json &value) {
    const std::optional<qint64> number = json::optInteger(value);
    if (!number)
        return std::nullopt;
    return static_cast<int>(std::clamp<qint64>(*number, 0, maxPagingNumber));
}

// Returns a reference into the reply, which must therefore outlive its use.
const Json &listOf(const Json &reply) {
    if (reply.is_array())
        return reply;
    const Json &data = json::field(reply, "data");
    if (data.is_array())
        return data;
    throw ReplyShapeError("the reply holds no list");
}

Json besideRows(const Json &reply) {
    if (!reply.is_object())
        return Json();
    // Builds a new map and leaves the reply untouched: {"data": [...], "total": 5} gives {"total":
    // 5}.
    Json kept = Json::object();
    for (auto entry = reply.begin(); entry != reply.end(); ++entry)
        if (entry.key() != "data")
            kept[entry.key()] = entry.value();
    return kept;
}

QCoro::Task<Json> get(QString path, QString token, FormFields query,
                      std::shared_ptr<ApiCancellation> cancellation,
                      std::optional<std::chrono::milliseconds> timeout) {
    ApiClient::GetOptions options;
    options.queryParams = std::move(query);
    options.cancellation = std::move(cancellation);
    options.timeout = timeout;
    co_return co_await ApiClient::authGet(std::move(path), std::move(token), std::move(options));
}

} // namespace service
