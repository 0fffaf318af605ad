/*
 * Turns JSON text into a document and looks up members in it, putting the caller's `source` in
 * front of each fault. A bracket count runs over the raw text first, and only a text within the
 * nesting limit reaches the parser. The count does not judge validity: unclosed or mismatched
 * brackets are left for the parser to refuse.
 */
#include "platform/Formats.hpp"

#include <algorithm>
#include <stdexcept>

namespace plat {

// For {"a[":[1]} the brace gives depth 1, the bracket inside the string is skipped and the next
// one gives 2, so the result is 2.
std::size_t jsonNesting(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test for a depth above 0 keeps a stray closing bracket from wrapping the
            // unsigned count.
            --depth;
        }
    }
    return deepest;
}

Json parseJson(std::string_view text, std::string_view source) {
    if (jsonNesting(text) > maxJsonNesting)
        throw std::runtime_error(std::string(source) +
                                 ": malformed JSON: arrays and objects nested deeper than " +
                                 std::to_string(maxJsonNesting) + " levels");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // parse errors, and numbers out of range
        // nlohmann's text starts with its own tag; keep the part that says where and what.
        std::string what = e.what();
        const auto tagEnd = what.find("] ");
        const auto colon = what.find(": ");
        if (what.rfind("[json.exception", 0) == 0 && colon != std::string::npos)
            what = what.substr(colon + 2);
        else if (what.rfind("[json.exception", 0) == 0 && tagEnd != std::string::npos)
            what = what.substr(tagEnd + 2);
        throw std::runtime_error(std::string(source) + ": malformed JSON: " + what);
    }
}

const Json& jsonMember(const Json& value, std::string_view key, std::string_view source) {
    // Tested apart because find on a non-object also gives end(), which would then be reported as
    // a missing member.
    if (!value.is_object())
        throw std::runtime_error(std::string(source) + ": expected an object holding \"" + std::string(key) +
                                 "\"");
    const auto it = value.find(key);
    if (it == value.end())
        throw std::runtime_error(std::string(source) + ": missing member \"" + std::string(key) + "\"");
    // The reference points into `value`, which must outlive it.
    return *it;
}

}  // namespace plat
