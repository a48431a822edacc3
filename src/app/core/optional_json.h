#pragma once

#include "core/json_fwd.h"

#include <concepts>
#include <memory>
#include <optional>

// An optional Json value that a type can hold knowing only Json's name (core/json_fwd.h): read like a
// const std::optional<Json>. The value is fixed when made (reset empties it); copies share it.
class OptionalJson {
public:
    OptionalJson() = default;
    OptionalJson(std::nullopt_t) {}
    OptionalJson(Json value);
    // A template so that copying an OptionalJson where Json is only declared does not weigh this
    // conversion (which would need std::optional<Json>, and so Json, complete).
    template <class Optional>
        requires std::same_as<Optional, std::optional<Json>>
    OptionalJson(Optional value) {
        if (value)
            value_ = std::make_shared<const Json>(std::move(*value));
    }

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const Json &operator*() const { return *value_; }
    const Json *operator->() const { return value_.get(); }
    // The value; throws std::bad_optional_access when there is none.
    const Json &value() const;

    // Templates like the constructor above: a copy of an OptionalJson then weighs no std::optional<Json>.
    template <class Optional>
        requires std::same_as<Optional, std::optional<Json>>
    operator Optional() const {
        if (!value_)
            return std::nullopt;
        return *value_;
    }
    void reset() { value_.reset(); }

private:
    std::shared_ptr<const Json> value_;
};
