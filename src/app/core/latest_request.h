#pragma once

#include "core/api_errors.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// One read whose newest request wins: each `run` abandons the read before it, whose caller then gets
// ApiRequestCancelled in place of a late answer, so an answer to an older question never overwrites a
// newer one. For one-shot reads (a dashboard figure, a search); paged lists use PagedList.
template <typename T>
class LatestRequest {
public:
    using Read = std::function<QCoro::Task<T>(std::shared_ptr<ApiCancellation> cancellation)>;

    LatestRequest() = default;
    ~LatestRequest() { cancel(); }
    LatestRequest(const LatestRequest &) = delete;
    LatestRequest &operator=(const LatestRequest &) = delete;

    // Starts `read` with a fresh cancellation; ends with its result, its error, or ApiRequestCancelled
    // when a newer run (or cancel()) came before the answer.
    QCoro::Task<T> run(const Read &read) {
        cancel();
        current_ = ApiCancellation::create();
        return awaitLatest(current_, read(current_));
    }

    // Abandons the read in flight, if any.
    void cancel() {
        if (current_)
            current_->cancel();
        current_.reset();
    }

private:
    // Static: the holder may be gone when the answer comes.
    static QCoro::Task<T> awaitLatest(std::shared_ptr<ApiCancellation> token, QCoro::Task<T> task) {
        if constexpr (std::is_void_v<T>) {
            co_await ApiCancellation::bind(token, std::move(task));
            if (token->isCancelled())
                throw ApiRequestCancelled();
        } else {
            T value = co_await ApiCancellation::bind(token, std::move(task));
            if (token->isCancelled())
                throw ApiRequestCancelled();
            co_return value;
        }
    }

    std::shared_ptr<ApiCancellation> current_;
};
