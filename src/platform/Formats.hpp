#pragma once
// JSON through nlohmann::json, with errors that name the file they came from.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace plat {

using Json = nlohmann::json;

/// Deepest nesting of arrays and objects in a JSON text, counted without parsing it (brackets
/// inside strings do not count).
std::size_t jsonNesting(std::string_view text);

/// Nesting that no file of the game comes near; deeper texts are refused before parsing.
constexpr std::size_t maxJsonNesting = 64;

/// Parses a whole JSON text; a malformed one, or one nested deeper than `maxJsonNesting`, throws
/// std::runtime_error naming `source` and the fault.
Json parseJson(std::string_view text, std::string_view source);

/// The member `key` of an object; throws naming `source` when `value` is no object or lacks it.
const Json& jsonMember(const Json& value, std::string_view key, std::string_view source);

}  // namespace plat
