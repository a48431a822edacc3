#pragma once

#include <stdexcept>

// A reply whose JSON has another shape than the call expects (the service sent a list where a map
// belongs, a required key is missing or of another type).
class ReplyShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
