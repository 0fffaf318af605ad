#include "platform/Formats.hpp"

#include <stdexcept>

namespace plat {

Json parseJson(std::string_view text, std::string_view source) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // nlohmann's text starts with its own tag; keep the part that says where and what.
        std::string what = e.what();
        if (const auto colon = what.find(": ");
            what.rfind("[json.exception", 0) == 0 && colon != std::string::npos)
            what = what.substr(colon + 2);
        throw std::runtime_error(std::string(source) + ": malformed JSON: " + what);
    }
}

const Json& jsonMember(const Json& value, std::string_view key, std::string_view source) {
    if (!value.is_object())
        throw std::runtime_error(std::string(source) + ": expected an object holding \"" + std::string(key) +
                                 "\"");
    const auto it = value.find(key);
    if (it == value.end())
        throw std::runtime_error(std::string(source) + ": missing member \"" + std::string(key) + "\"");
    return *it;
}

}  // namespace plat
