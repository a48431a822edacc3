#pragma once

#include "core/json_fwd.h"

#include <memory>
#include <optional>

// An optional Json value that a type can hold knowing only Json's name (core/json_fwd.h): read like a
// const std::optional<Json>. The value is fixed when made; copies share it.
class OptionalJson {
public:
    OptionalJson() = default;
    OptionalJson(std::nullopt_t) {}
    OptionalJson(Json value);
    OptionalJson(std::optional<Json> value);

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const Json &operator*() const { return *value_; }
    const Json *operator->() const { return value_.get(); }
    // The value; throws std::bad_optional_access when there is none.
    const Json &value() const;

    operator std::optional<Json>() const;

private:
    std::shared_ptr<const Json> value_;
};
