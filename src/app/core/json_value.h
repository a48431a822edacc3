#pragma once

#include "core/json_fwd.h"
#include "core/json_object_map.h"

#include <nlohmann/json.hpp>

#include <type_traits>

// The service's JSON (`Json`, declared in core/json_fwd.h), complete: for code that builds, holds or
// passes values. Key order survives (bodies are sent and receipts shown in the order built or read),
// integer vs decimal is kept (12 vs 12.0), and a key is found through a hash index once an object is
// large, so that reading a wide object costs linear time. Reading the service's loosely typed values
// goes through the lenient readers of core/json.h.
static_assert(std::is_same_v<Json, nlohmann::basic_json<JsonObjectMap>>);
