#pragma once
// JSON through nlohmann::json, with errors that name the file they came from.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace plat {

using Json = nlohmann::json;

/// Parses a whole JSON text; a malformed one throws std::runtime_error naming `source` and the fault.
Json parseJson(std::string_view text, std::string_view source);

/// The member `key` of an object; throws naming `source` when `value` is no object or lacks it.
const Json& jsonMember(const Json& value, std::string_view key, std::string_view source);

}  // namespace plat
