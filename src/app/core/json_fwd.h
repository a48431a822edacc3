#pragma once

#include <nlohmann/json_fwd.hpp>

// The name of the service's JSON type without the JSON library's full header: enough for headers
// that only pass, return or declare it. Code that builds or stores a value includes core/json_value.h,
// which defines the same type (core/json_object_map.h holds the map's default arguments); code that
// reads one includes core/json.h.
template <class Key, class T, class IgnoredLess, class IgnoredAllocator>
class JsonObjectMap;

using Json = nlohmann::basic_json<JsonObjectMap>;
