// Form and per-level rules of one layout file.
#include <cmath>
#include <regex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "LevelCheck.hpp"
#include "LevelNames.hpp"
#include "data/BodyData.hpp"
#include "data/BodyOutlines.hpp"

namespace levelcheck {

// Relies on the writer's form: an opening bracket and newline, then the entry with each line
// indented by two spaces, then the closing bracket. Starting at 2 skips the bracket line, and the
// loop ends when no more than two characters remain.
std::string layoutFileText(const SceneLayout& layout) {
    // The writer's entry for the layout, without the array around it and the entry's indent.
    const std::string written = writeSceneLayouts({layout});
    std::string entry;
    for (std::size_t at = 2; at + 2 < written.size();) {
        const std::size_t end = written.find('\n', at);
        // Drops the two spaces and keeps the newline. For an entry line of two spaces, a brace and
        // a newline at position 2, end is 5 and the copy is the 2 characters from position 4.
        entry += written.substr(at + 2, end + 1 - at - 2);
        at = end + 1;
    }
    return entry;
}

namespace {

using Ordered = nlohmann::ordered_json;

// Layers are counted from 0, like their index member, but items from 1, so k = 2 reads as item 3.
// The type may be absent, because checkLayoutText builds this text before it tests for one.
std::string describe(const LayoutItem& item, std::size_t layer, std::size_t k) {
    return "layer " + std::to_string(layer) + " item " + std::to_string(k + 1) + " (" +
           (item.type ? std::string(objectTypeName(*item.type)) : "?") + " \"" + item.name + "\" at " +
           formatNumber(item.x) + ", " + formatNumber(item.y) + ")";
}

bool isTrampoline(ObjectType t) {
    return t == ObjectType::Trampoline || t == ObjectType::TrampolineAngled;
}

// Works on the raw JSON because the parsed SceneLayout no longer shows member order or extra
// members. It needs the ordered JSON type: the default one sorts its keys and would lose the order
// being checked.
void checkMembers(const Ordered& json, const Findings& out) {
    if (!json.is_object() || json.size() != 1 || !json.contains("layers")) {
        out.hard("F2", "a layout has exactly one member, \"layers\"");
        return;
    }
    const Ordered& layers = json["layers"];
    if (!layers.is_array() || layers.empty() || layers.size() > 4)
        out.hard("F2", "a layout has 1 to 4 layers");
    // Too many layers are reported and still walked; something that is not an array cannot be.
    if (!layers.is_array()) return;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Ordered& layer = layers[i];
        std::vector<std::string> keys;
        if (layer.is_object())
            for (const auto& [key, value] : layer.items()) keys.push_back(key);
        // A layer that is not an object leaves keys empty and fails here as well. The layer is
        // then skipped, since the code below reads all three members.
        if (keys != std::vector<std::string>{"index", "parallax", "items"}) {
            out.hard("F2",
                     "layer " + std::to_string(i) + " must have \"index\", \"parallax\", \"items\" in order");
            continue;
        }
        if (layer["index"] != i) out.hard("F2", "layer " + std::to_string(i) + " has another index");
        if (layer["parallax"] != 1)
            out.hard("F2", "layer " + std::to_string(i) + " has parallax other than 1");
        if (!layer["items"].is_array()) continue;
        for (std::size_t k = 0; k < layer["items"].size(); ++k) {
            const Ordered& item = layer["items"][k];
            const std::string at = "layer " + std::to_string(i) + " item " + std::to_string(k + 1);
            if (!item.is_object()) continue;
            const std::string type = item.value("type", "");
            const bool angled = type == "TrampolineAngled", powered = angled || type == "Trampoline";
            // The exact order a writer must keep. An angled trampoline has scaleY, scaleX,
            // rotation, powerY, powerX, y, x, type, name; a plain one leaves out powerX, and other
            // kinds leave out both powers.
            std::vector<std::string> want = {"scaleY", "scaleX", "rotation"};
            if (powered) want.push_back("powerY");
            if (angled) want.push_back("powerX");
            want.insert(want.end(), {"y", "x", "type", "name"});
            std::vector<std::string> got;
            for (const auto& [key, value] : item.items()) got.push_back(key);
            // Comparing whole lists catches a missing, an extra and a misplaced member with one
            // test.
            if (got != want) out.hard("F3", at + ": members must be " + nlohmann::json(want).dump());
            // Accepts 450 and -12.5, but not +5, .5 or 1e3. It is static so that the pattern is
            // compiled once, not for each item.
            static const std::regex power("^-?[0-9]+(\\.[0-9]+)?$");
            for (const char* key : {"powerY", "powerX"})
                if (item.contains(key) &&
                    (!item[key].is_string() || !std::regex_match(item[key].get<std::string>(), power)))
                    out.hard("F5", at + ": \"" + key + "\" must be a decimal number as text");
        }
    }
}

void checkNumberForm(const std::string& text, const SceneLayout& layout, const Findings& out) {
    const std::string canonical = layoutFileText(layout);
    if (canonical == text) return;
    std::size_t line = 1, at = 0;
    while (at < text.size() && at < canonical.size() && text[at] == canonical[at]) line += text[at++] == '\n';
    out.hard("F4", "line " + std::to_string(line) +
                       " is not in the table's form (one item a line, members in order, shortest exact "
                       "plain decimals)");
}

// Needs an item with type, scaleX and scaleY set; checkLayoutText skips the others. Hard findings
// are for broken rules, fidelity findings for values the table itself does not show. The tests do
// not stop at the first finding, so one item can give several.
void checkItem(int level, const LayoutItem& item, const std::string& at, const Symbols& symbols,
               const Findings& out) {
    const ObjectType type = *item.type;
    const double sx = item.scaleX.value_or(0), sy = item.scaleY.value_or(0);
    // F7, F8: names
    if (symbols.known && !symbols.has(item.name)) out.hard("F7", at + ": not a symbol of the main library");
    // Without a known symbol list the F7 tests are left out, as otherwise every name would fail.
    if ((item.name == "Torch" || isTrampoline(type)) && symbols.known &&
        !symbols.animations.contains(item.name))
        out.hard("F7", at + ": must be an animation");
    if (!namesOf(type).contains(item.name)) out.hard("F8", at + ": this name does not belong to its kind");
    // Separate from the test above: a name can belong to its kind and still have no outline to
    // build a body from.
    if (hasBody(type) && !BodyData::has(item.name)) out.hard("F8", at + ": no outline in the body catalogue");
    if (type == ObjectType::Background) {
        const bool outdoor = isOutdoorLevel(level);
        if (!(outdoor ? outdoorDecoration() : castleDecoration()).contains(item.name))
            out.fidelity("F10", at + ": decoration of the other setting");
    }
    if (item.name == "RockObject2" || item.name == "RockObject3" || item.name == "RockObject4")
        out.fidelity("F11", at + ": a rock the table never uses");
    if (type == ObjectType::Ground &&
        !(isOutdoorLevel(level) ? outdoorGround() : castleGround()).contains(item.name))
        out.hard("L3", at + ": ground of the other setting");
    // L5: rotation
    if (!(item.rotation >= 0 && item.rotation < 360)) out.hard("L5", at + ": rotation must lie in [0, 360)");
    const bool unturned = type == ObjectType::Ground || type == ObjectType::Guard ||
                          type == ObjectType::MetalNail || type == ObjectType::WoodenNail ||
                          type == ObjectType::Trampoline;
    if (unturned && item.rotation != 0) out.hard("L5", at + ": this kind is never turned");
    // The comparison is exact to the last digit, so a rounded 29.14 is reported.
    if (type == ObjectType::TrampolineAngled && item.rotation != 0 && item.rotation != 90 &&
        item.rotation != 270 && item.rotation != 29.143446542417166)
        out.fidelity("L5", at + ": angled trampolines turn by 0, 90, 270 or 29.143446542417166");
    // L6-L9: scales
    if (sx == 0 || !(sy > 0)) out.hard("L6", at + ": scaleX must not be 0 and scaleY must be positive");
    if (sx < -1 || sx > 6.037 || sy < 0.5 || sy > 2.49)
        out.fidelity("L6", at + ": scales outside the table's range");
    // A circle has a single radius, so unequal scales would need an ellipse. Round pictures
    // without a body may be stretched.
    if (isCircleGraphic(item.name) && hasBody(type) && !(sx == sy && sx > 0))
        out.hard("L7", at + ": a round body needs equal, positive scales");
    if (sx < 0) {
        if (isCircleGraphic(item.name)) out.hard("L8", at + ": a circle cannot be mirrored");
        const bool mirrorable = type == ObjectType::Background || type == ObjectType::Ground ||
                                type == ObjectType::Guard || type == ObjectType::TrampolineAngled ||
                                type == ObjectType::Removable;
        if (!mirrorable) out.fidelity("L8", at + ": the table mirrors no item of this kind");
        // The two long values are the doubles one and two steps from -1, so these rounding results
        // are accepted as a plain mirror.
        if (sx != -1 && sx != -0.9999999999999998 && sx != -0.9999999999999999)
            out.fidelity("L8", at + ": mirrored items have scaleX -1");
    }
    const bool nail = type == ObjectType::MetalNail || type == ObjectType::WoodenNail;
    if (nail && (sx != 1 || sy != 1)) out.hard("L9", at + ": nails have scale 1 x 1");
    if ((type == ObjectType::Static || type == ObjectType::Trampoline ||
         castleGround().contains(item.name)) &&
        (sx != 1 || sy != 1))
        out.fidelity("L9", at + ": this kind stands at scale 1 x 1");
    // L10, L11
    if (item.x < -100 || item.x > 721 || item.y < -111.05 || item.y > 511)
        out.fidelity("L10", at + ": outside the table's x -100..721, y -111.05..511");
    if (isTrampoline(type)) {
        // A missing power and one that cannot be parsed both end up empty, and F5 below reports
        // them alike.
        const std::optional<double> py = item.powerY ? parsePower(*item.powerY) : std::nullopt;
        const std::optional<double> px = item.powerX ? parsePower(*item.powerX) : std::nullopt;
        if (!py || (type == ObjectType::TrampolineAngled && !px))
            out.hard("F5", at + ": a trampoline needs its launch powers");
        else if (type == ObjectType::Trampoline) {
            // Compared as text, so 450.0 does not match although it is the same number.
            static const NameSet powers = {"450", "500", "550", "600", "650"};
            if (!powers.contains(*item.powerY))
                out.fidelity("L11", at + ": powerY 450, 500, 550, 600 or 650");
        } else if (const double y = py.value_or(0), x = px.value_or(0);
                   y < 70 || y > 500 || x < -600 || x > 600) {
            // Both ends of each range are allowed: powerY 70 passes and 69 does not.
            out.fidelity("L11", at + ": powers outside powerY 70..500, powerX -600..600");
        }
    }
    // L12: progression
    if (type == ObjectType::NonRemovable && level < 2)
        out.fidelity("L12", at + ": non-removable items come from level 2");
    if (type == ObjectType::MetalNail && level < 4)
        out.fidelity("L12", at + ": metal nails come from level 4");
    if (type == ObjectType::TrampolineAngled && level < 21)
        out.fidelity("L12", at + ": angled trampolines come from level 21");
    if (type == ObjectType::Trampoline && level < 24)
        out.fidelity("L12", at + ": trampolines come from level 24");
    // Four levels, in line with the four keys in tableNameCounts.
    static const std::set<int> keyLevels = {26, 29, 34, 38};
    if (item.name == "Key" && !keyLevels.contains(level))
        out.fidelity("L12", at + ": keys lie only in levels 26, 29, 34 and 38");
}

}  // namespace

// Goes from form to content: JSON syntax, raw members, the typed layout, its exact text, each
// item, then the totals. It returns nothing only when the text cannot be parsed or read. A layout
// that breaks other rules is still returned, so the caller must look at the findings too.
std::optional<SceneLayout> checkLayoutText(int level, const std::string& text, const Symbols& symbols,
                                           const Findings& out) {
    Ordered json;
    try {
        json = Ordered::parse(text);
    } catch (const std::exception& e) {
        out.hard("F4", std::string("not JSON: ") + e.what());
        return std::nullopt;
    }
    checkMembers(json, out);
    SceneLayout layout;
    try {
        // The text is parsed a second time because the reader takes the platform's own JSON type,
        // while member order needs the ordered one above.
        layout = readSceneLayout(plat::parseJson(text, "level"), "level " + std::to_string(level));
    } catch (const std::exception& e) {
        out.hard("F6", e.what());
        return std::nullopt;
    }
    checkNumberForm(text, layout, out);
    // Must come before the item loop, where checkItem looks names up in the body catalogue.
    BodyData::initialize();
    int treasure = 0, guards = 0, ground = 0, items = 0;
    for (std::size_t i = 0; i < layout.layers.size(); ++i)
        for (std::size_t k = 0; k < layout.layers[i].items.size(); ++k) {
            const LayoutItem& item = layout.layers[i].items[k];
            const std::string at = describe(item, i, k);
            // Counted before the test for missing members, so an incomplete item counts towards L4
            // but not towards treasure, guards or ground.
            ++items;
            if (!item.type || !item.scaleX || !item.scaleY) {
                out.hard("F3", at + ": needs \"type\", \"scaleX\" and \"scaleY\"");
                continue;
            }
            // Each comparison adds 1 when it holds and 0 otherwise.
            treasure += item.type == ObjectType::Collectible;
            guards += item.type == ObjectType::Guard;
            ground += item.type == ObjectType::Ground;
            for (double v : {*item.scaleX, *item.scaleY, item.rotation, item.x, item.y})
                if (!std::isfinite(v)) out.hard("F4", at + ": numbers must be finite");
            checkItem(level, item, at, symbols, out);
        }
    if (treasure != 3) out.hard("L1", "needs exactly 3 treasure items, has " + std::to_string(treasure));
    if (guards < 1 || guards > 3) out.hard("L2", "needs 1 to 3 guards, has " + std::to_string(guards));
    if (ground < 4 || ground > 23)
        out.hard("L3", "needs 4 to 23 ground pieces, has " + std::to_string(ground));
    // The limits are themselves allowed, and tellingLevels reaches both: level 22 has 25 items and
    // level 14 has 91.
    if (items < 25 || items > 91) out.hard("L4", "needs 25 to 91 items, has " + std::to_string(items));
    return layout;
}

}  // namespace levelcheck
