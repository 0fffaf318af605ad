/*
 * Turns layout JSON into SceneLayout values and back. Reading descends from layout to layer to
 * item, and each step extends the where text, so an error names the exact place; the first fault
 * throws and no partial layout is returned. Numbers pass through number, mostly by way of bounded,
 * which also checks their size. Writing builds the text by hand to keep the member order and the
 * plain decimals of formatNumber.
 */
#include "data/SceneLayout.hpp"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/Services.hpp"

namespace {

using plat::Json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// Returns a reference into object, so the parsed document must outlive its use.
const Json& member(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) fail(where, std::string("missing member \"") + key + "\"");
    return *it;
}

double number(const Json& value, const char* key, const std::string& where) {
    if (!value.is_number()) fail(where, std::string("member \"") + key + "\" must be a number");
    const double d = value.get<double>();
    if (!std::isfinite(d)) fail(where, std::string("member \"") + key + "\" must be finite");
    return d;
}

// A number for a message: short, in exponent form when that is shorter.
std::string shown(double d) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

// A number whose magnitude lies in [lo, hi].
double bounded(const Json& value, const char* key, double lo, double hi, const std::string& where) {
    const double d = number(value, key, where);
    // The magnitude is tested, so a mirroring scaleX of -1 passes the range 0.01 to 100, while 0
    // and 0.005 fail. With lo at 0 only the upper limit counts, and the message leaves the lower
    // one out.
    if (!(std::abs(d) >= lo && std::abs(d) <= hi))
        fail(where, std::string("member \"") + key + "\" is " + shown(d) + ", outside " +
                        (lo > 0 ? "+-" + shown(lo) + " to " : "") + "+-" + shown(hi));
    return d;
}

std::optional<double> optionalScale(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return bounded(*it, key, SceneLimits::minScale, SceneLimits::maxScale, where);
}

std::optional<std::string> optionalPower(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (!it->is_string() || !parsePower(it->get<std::string>()))
        fail(where, std::string("member \"") + key + "\" must be a decimal number written as text");
    // The check above has proved that the text parses, so this dereference has a value. The text
    // itself is kept, not the number, so that writing gives back the same spelling, such as
    // "450.0".
    if (std::abs(*parsePower(it->get<std::string>())) > SceneLimits::maxPower)
        fail(where, std::string("member \"") + key + "\" is " +
                        plat::quoteForMessage(it->get<std::string>()) + ", outside +-" +
                        formatNumber(SceneLimits::maxPower));
    return it->get<std::string>();
}

LayoutItem readItem(const Json& json, const std::string& where) {
    if (!json.is_object()) fail(where, "an item must be an object");
    LayoutItem item;
    const Json& name = member(json, "name", where);
    if (!name.is_string() || name.get<std::string>().empty())
        fail(where, "member \"name\" must be a non-empty text");
    item.name = name.get<std::string>();
    // The name is read before the other members so that their errors can show it beside the item's
    // position.
    const std::string at = where + " (" + plat::quoteForMessage(item.name) + ")";
    item.scaleY = optionalScale(json, "scaleY", at);
    item.scaleX = optionalScale(json, "scaleX", at);
    // One scale without the other is refused; both absent is valid and leaves the two fields
    // empty.
    if (item.scaleX.has_value() != item.scaleY.has_value())
        fail(at, "\"scaleX\" and \"scaleY\" come together");
    item.rotation = bounded(member(json, "rotation", at), "rotation", 0, SceneLimits::maxRotation, at);
    item.powerY = optionalPower(json, "powerY", at);
    item.powerX = optionalPower(json, "powerX", at);
    item.y = bounded(member(json, "y", at), "y", 0, SceneLimits::maxPosition, at);
    item.x = bounded(member(json, "x", at), "x", 0, SceneLimits::maxPosition, at);
    if (auto it = json.find("type"); it != json.end()) {
        // A type that is not text and a text that names no kind both end up as none and fail
        // alike. An absent type is accepted and stays empty.
        const std::optional<ObjectType> type =
            it->is_string() ? objectTypeFromName(it->get<std::string>()) : std::nullopt;
        if (!type) fail(at, "member \"type\" must name an object kind");
        item.type = type;
    }
    return item;
}

LayoutLayer readLayer(const Json& json, const std::string& where) {
    if (!json.is_object()) fail(where, "a layer must be an object");
    LayoutLayer layer;
    const Json& index = member(json, "index", where);
    // The range is checked as long long before the narrowing to int below, and indexes above 1000
    // are refused too.
    if (!index.is_number_integer() || index.get<long long>() < 0 || index.get<long long>() > 1000)
        fail(where, "member \"index\" must be a whole number from 0");
    layer.index = index.get<int>();
    // Parallax only has to be finite; zero and negative values pass.
    layer.parallax = number(member(json, "parallax", where), "parallax", where);
    const Json& items = member(json, "items", where);
    if (!items.is_array()) fail(where, "member \"items\" must be an array");
    // Errors count items from 1 but layers from 0, by their place in the array and not by their
    // "index" member: "level 3, layer 0, item 1".
    for (std::size_t i = 0; i < items.size(); ++i)
        layer.items.push_back(readItem(items[i], where + ", item " + std::to_string(i + 1)));
    return layer;
}

// Leaves a trailing ", " after the value, as appendText does; writeSceneLayouts cuts the last one
// off each item.
void appendNumber(std::string& out, const char* key, double value) {
    out += '"';
    out += key;
    out += "\": ";
    out += formatNumber(value);
    out += ", ";
}

void appendText(std::string& out, const char* key, std::string_view value) {
    out += '"';
    out += key;
    out += "\": ";
    // dump adds the quotes and escapes special characters, so a name holding a quote still gives
    // valid JSON.
    out += Json(std::string(value)).dump();
    out += ", ";
}

}  // namespace

SceneLayout readSceneLayout(const Json& json, std::string_view where) {
    const std::string at(where);
    if (!json.is_object()) fail(at, "a layout must be an object");
    const Json& layers = member(json, "layers", at);
    if (!layers.is_array()) fail(at, "member \"layers\" must be an array");
    SceneLayout layout;
    for (std::size_t i = 0; i < layers.size(); ++i)
        layout.layers.push_back(readLayer(layers[i], at + ", layer " + std::to_string(i)));
    return layout;
}

std::vector<SceneLayout> readSceneLayouts(std::string_view text, std::string_view source,
                                          std::string_view entryName) {
    const Json json = plat::parseJson(text, source);
    if (!json.is_array()) fail(std::string(source), "the file must hold an array of layouts");
    std::vector<SceneLayout> out;
    for (std::size_t i = 0; i < json.size(); ++i)
        out.push_back(readSceneLayout(
            json[i], std::string(source) + ", " + std::string(entryName) + " " + std::to_string(i + 1)));
    return out;
}

std::string writeSceneLayouts(const std::vector<SceneLayout>& layouts) {
    std::string out = "[\n";
    for (std::size_t l = 0; l < layouts.size(); ++l) {
        out += "  {\"layers\": [\n";
        const auto& layers = layouts[l].layers;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            out += "    {\"index\": " + std::to_string(layers[i].index) +
                   ", \"parallax\": " + formatNumber(layers[i].parallax) + ", \"items\": [";
            const auto& items = layers[i].items;
            for (std::size_t k = 0; k < items.size(); ++k) {
                const LayoutItem& it = items[k];
                std::string line = "{";
                if (it.scaleY) appendNumber(line, "scaleY", *it.scaleY);
                if (it.scaleX) appendNumber(line, "scaleX", *it.scaleX);
                appendNumber(line, "rotation", it.rotation);
                if (it.powerY) appendText(line, "powerY", *it.powerY);
                if (it.powerX) appendText(line, "powerX", *it.powerX);
                appendNumber(line, "y", it.y);
                appendNumber(line, "x", it.x);
                if (it.type) appendText(line, "type", objectTypeName(*it.type));
                appendText(line, "name", it.name);
                // Drops the last ", ". The name is written for every item, so there is one to
                // drop.
                line.resize(line.size() - 2);
                // The last item is followed by a line break and indent for the closing bracket; a
                // layer without items closes at once as "[]".
                out += "\n      " + line + "}" + (k + 1 < items.size() ? "," : "\n    ");
            }
            out += std::string("]}") + (i + 1 < layers.size() ? "," : "") + "\n";
        }
        out += std::string("  ]}") + (l + 1 < layouts.size() ? "," : "") + "\n";
    }
    return out + "]\n";
}

// The form is checked by hand because std::from_chars alone would also take "1e3", ".5", "5." or
// "inf". For "116.6" the digits run from 0 to 3, the fraction from 4 to 5, and the end is reached;
// "5." stops with an empty fraction and gives none.
std::optional<double> parsePower(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digits) return std::nullopt;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == fraction) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A well-formed text can still fail here when its value is out of double's range.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string formatNumber(double value) {
    // Fixed form can be long: the largest doubles have 309 digits before the point, and tiny ones
    // need over 300 after it. Both fit in 400 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}
