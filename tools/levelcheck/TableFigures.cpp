// The figures of the whole table and of the telling levels, against what the table is known to hold.
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "LevelCheck.hpp"
#include "LevelNames.hpp"
#include "data/LevelTable.hpp"

namespace levelcheck {

namespace {

// Counts the items of layouts by kind and name and sets the results against stored totals.
// checkTelling compares a single listed level through countsOf and reports fidelity findings.
// tableFigures uses the same counts, plus its own pass over the items, to build text lines and
// raises no findings. checkMix does its own counting over the whole table and raises hard findings
// when the mix drifts. The stored totals are written into the functions or come from tellingLevels
// and tableNameCounts.
struct Counts {
    int items = 0, guards = 0, wooden = 0, metal = 0, removable = 0, nonRemovable = 0, trampolines = 0;
    int ground = 0, decoration = 0;
    std::multiset<std::string> treasure;
};

Counts countsOf(const SceneLayout& layout) {
    Counts c;
    for (const LayoutLayer& layer : layout.layers)
        for (const LayoutItem& item : layer.items) {
            // Items without a type count here but in no kind, so the kinds can add up to less than
            // items.
            ++c.items;
            if (!item.type) continue;
            switch (*item.type) {
                case ObjectType::Guard:
                    ++c.guards;
                    break;
                case ObjectType::WoodenNail:
                    ++c.wooden;
                    break;
                case ObjectType::MetalNail:
                    ++c.metal;
                    break;
                case ObjectType::Removable:
                    ++c.removable;
                    break;
                case ObjectType::NonRemovable:
                    ++c.nonRemovable;
                    break;
                case ObjectType::Trampoline:
                // Both trampoline kinds share one counter here, while the per-kind totals further
                // down keep them apart.
                case ObjectType::TrampolineAngled:
                    ++c.trampolines;
                    break;
                case ObjectType::Ground:
                    ++c.ground;
                    break;
                case ObjectType::Background:
                    ++c.decoration;
                    break;
                case ObjectType::Collectible:
                    // Treasure is kept by name with repeats, so two equal pieces differ from one,
                    // and their order in the layout does not matter.
                    c.treasure.insert(item.name);
                    break;
                default:
                    break;
            }
        }
    return c;
}

std::string join(const std::multiset<std::string>& names) {
    std::string out;
    // The separator goes before each name except the first, so an empty set gives an empty string.
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// "name: have H, the table T (over the N levels present)".
std::string figure(const std::string& what, double have, double table) {
    // Taking doubles lets counts and averages share this helper. The stream prints whole values
    // without decimals, so 2339 stays "2339" and 6.7 stays "6.7".
    std::ostringstream s;
    s << what << ": " << have << " (the whole table: " << table << ")";
    return s.str();
}

}  // namespace

void checkTelling(int level, const SceneLayout& layout, const Findings& out) {
    const auto it = tellingLevels().find(level);
    // Only the levels listed in tellingLevels have stored counts; for others there is nothing to
    // compare.
    if (it == tellingLevels().end()) return;
    const TellingLevel& t = it->second;
    const Counts c = countsOf(layout);
    // Each differing count gives its own finding, so one wrong item can show up twice, once under
    // "items" and once under its kind.
    auto expect = [&](const char* what, int have, int want) {
        if (have != want)
            out.fidelity("L13", std::string(what) + " " + std::to_string(have) + ", the level has " +
                                    std::to_string(want));
    };
    expect("layers", static_cast<int>(layout.layers.size()), t.layers);
    expect("items", c.items, t.items);
    expect("guards", c.guards, t.guards);
    expect("wooden nails", c.wooden, t.wooden);
    expect("metal nails", c.metal, t.metal);
    expect("removable items", c.removable, t.removable);
    expect("non-removable items", c.nonRemovable, t.nonRemovable);
    expect("trampolines", c.trampolines, t.trampolines);
    if (c.treasure != t.treasure)
        out.fidelity("L13", "treasure " + join(c.treasure) + ", the level has " + join(t.treasure));
}

// Works on whatever layouts it is given, even a part of the table. The stored totals in the lines
// are for the whole table, so the two sides are only comparable when every level is present.
std::vector<std::string> tableFigures(const std::vector<std::pair<int, SceneLayout>>& layouts) {
    std::vector<std::string> lines;
    lines.push_back("levels present: " + std::to_string(layouts.size()) + " of " +
                    std::to_string(levelCount));
    std::map<std::string, int> byKind, byName;
    std::map<int, int> layerCounts, guardCounts;
    int items = 0, numbers = 0, fractional = 0, treasureLast = 0, guardsLast = 0;
    int mirrored = 0, emptyLayers = 0;
    double outdoorGround = 0, castleGround = 0, outdoorMetal = 0, castleMetal = 0, outdoorDeco = 0,
           castleDeco = 0;
    int outdoorLevels = 0, castleLevels = 0;
    std::set<std::string> names;
    std::vector<int> noNails, noWooden, noRemovable;
    for (const auto& [n, layout] : layouts) {
        const Counts c = countsOf(layout);
        ++layerCounts[static_cast<int>(layout.layers.size())];
        ++guardCounts[c.guards];
        if (c.wooden + c.metal == 0) noNails.push_back(n);
        // A level without any nails lands in both lists, so the first list is a subset of this
        // one.
        if (c.wooden == 0) noWooden.push_back(n);
        if (c.removable == 0) noRemovable.push_back(n);
        (isOutdoorLevel(n) ? outdoorLevels : castleLevels)++;
        (isOutdoorLevel(n) ? outdoorGround : castleGround) += c.ground;
        (isOutdoorLevel(n) ? outdoorMetal : castleMetal) += c.metal;
        (isOutdoorLevel(n) ? outdoorDeco : castleDeco) += c.decoration;
        for (std::size_t i = 0; i < layout.layers.size(); ++i) {
            // The last layer is found by index; a level with a single layer has all its items in
            // the last one.
            const bool last = i + 1 == layout.layers.size();
            emptyLayers += layout.layers[i].items.empty();
            for (const LayoutItem& item : layout.layers[i].items) {
                ++items;
                names.insert(item.name);
                ++byName[item.name];
                // Untyped items have been counted by name and in items, but the kind, mirror and
                // fraction figures below leave them out.
                if (!item.type) continue;
                ++byKind[std::string(objectTypeName(*item.type))];
                treasureLast += last && item.type == ObjectType::Collectible;
                guardsLast += last && item.type == ObjectType::Guard;
                // A missing scale counts as 1, so only an explicit negative horizontal scale marks
                // an item as mirrored.
                mirrored += item.scaleX.value_or(1) < 0;
                for (double v :
                     {item.scaleY.value_or(1), item.scaleX.value_or(1), item.rotation, item.y, item.x}) {
                    // Each typed item adds five numbers, with absent scales counted as 1.
                    ++numbers;
                    // A value is fractional when rounding down changes it: 2.5 and -0.5 count, 3
                    // does not.
                    fractional += v != std::floor(v);
                }
            }
        }
    }
    auto list = [](const std::vector<int>& v) {
        std::string s;
        for (int n : v) s += (s.empty() ? "" : " ") + std::to_string(n);
        return "{" + s + "}";
    };
    lines.push_back(figure("items", items, 2339));
    // These totals add up to the 2339 items above, so a change to one of them has to be matched
    // there.
    static const std::map<std::string, int> kinds = {
        {"Ground", 488},   {"Removable", 361},       {"NonRemovable", 121}, {"Collectible", 150},
        {"Static", 5},     {"WoodenNail", 224},      {"MetalNail", 216},    {"Guard", 80},
        {"Trampoline", 6}, {"TrampolineAngled", 42}, {"Background", 646}};
    // Indexing byKind adds a zero for a kind that no level uses, so its line still appears. Kinds
    // outside this list get no line.
    for (const auto& [kind, total] : kinds) lines.push_back(figure("  " + kind, byKind[kind], total));
    std::ostringstream layers, guards;
    // The map runs from key to number of levels, and the line reads the other way round: "23 x 1"
    // means 23 levels with one layer.
    for (const auto& [k, v] : layerCounts) layers << " " << v << " x " << k;
    for (const auto& [k, v] : guardCounts) guards << " " << v << " x " << k;
    lines.push_back("layers per level:" + layers.str() + " (the whole table: 23 x 1, 16 x 2, 4 x 3, 7 x 4)");
    lines.push_back("guards per level:" + guards.str() + " (the whole table: 21 x 1, 28 x 2, 1 x 3)");
    lines.push_back(figure("empty layers", emptyLayers, 1));
    lines.push_back("levels without nails " + list(noNails) + " (the whole table: {6 10 11 16 22 50})");
    lines.push_back("levels without wooden nails " + list(noWooden) +
                    " (the whole table: {6 10 11 16 22 26 31 37 50})");
    lines.push_back("levels without removable items " + list(noRemovable) + " (the whole table: {5})");
    lines.push_back(figure("mirrored items", mirrored, 144));
    lines.push_back(figure("distinct names", static_cast<double>(names.size()), 111));
    lines.push_back(figure("fractional numbers", fractional, 1840) + " of " + std::to_string(numbers));
    lines.push_back(figure("treasure in the last layer", treasureLast, 126));
    lines.push_back(figure("guards in the last layer", guardsLast, 64));
    // Rounds to one decimal, as the stored averages are: 47 pieces over 7 levels give 6.71, shown
    // as 6.7. With no levels of that sort it returns 0 and avoids dividing by zero.
    auto avg = [](double sum, int n) { return n == 0 ? 0.0 : std::round(sum / n * 10) / 10; };
    lines.push_back(figure("outdoor average ground pieces", avg(outdoorGround, outdoorLevels), 6.7));
    lines.push_back(figure("castle average ground pieces", avg(castleGround, castleLevels), 12.8));
    lines.push_back(figure("outdoor average metal nails", avg(outdoorMetal, outdoorLevels), 2.3));
    lines.push_back(figure("castle average metal nails", avg(castleMetal, castleLevels), 6.3));
    lines.push_back(figure("outdoor average decoration", avg(outdoorDeco, outdoorLevels), 21.6));
    lines.push_back(figure("castle average decoration", avg(castleDeco, castleLevels), 4.2));
    std::string perName = "items by name:";
    // This has to run before the loop below, whose byName[name] adds zero entries for unused names
    // that would otherwise be listed here.
    for (const auto& [name, count] : byName) perName += " " + name + " " + std::to_string(count) + ",";
    lines.push_back(perName);
    for (const auto& [name, count] : tableNameCounts())
        lines.push_back(figure("  " + name, byName[name], count));
    return lines;
}

// Needs the layouts of all levels, since it compares absolute totals; checkTable calls it only
// when every level was read. Kinds must match exactly, while the item total and the common names
// have some room.
void checkMix(const std::vector<std::pair<int, SceneLayout>>& layouts, const Findings& out) {
    constexpr int tableItems = 2339;
    // The counts per kind when the mix was changed: a change of mix keeps them.
    static const std::map<std::string, int> kinds = {
        {"Ground", 517},   {"Removable", 350},       {"NonRemovable", 115}, {"Collectible", 150},
        {"Static", 3},     {"WoodenNail", 212},      {"MetalNail", 215},    {"Guard", 80},
        {"Trampoline", 6}, {"TrampolineAngled", 39}, {"Background", 637}};
    std::map<std::string, int, std::less<>> byName, byKind;
    int items = 0;
    for (const auto& [n, layout] : layouts)
        for (const LayoutLayer& layer : layout.layers)
            for (const LayoutItem& item : layer.items) {
                ++items;
                ++byName[item.name];
                if (item.type) ++byKind[std::string(objectTypeName(*item.type))];
            }
    // Integer division makes the limit 2339 / 100 = 23, so totals from 2316 to 2362 pass.
    if (std::abs(items - tableItems) > tableItems / 100)
        out.hard("M1", "items: " + std::to_string(items) + ", the table " + std::to_string(tableItems) +
                           " (within 1%)");
    // The kinds listed here add up to 2324. With all of them exact, the item limit still leaves
    // room for up to 38 items that are untyped or of another kind.
    for (const auto& [kind, count] : kinds)
        if (byKind[kind] != count)
            out.hard("M1", "kind " + kind + ": " + std::to_string(byKind[kind]) + ", kept at " +
                               std::to_string(count));
    for (const auto& [name, count] : tableNameCounts()) {
        const int have = byName[name];
        // Names with a stored count under 15 are not checked, as one item more or less would weigh
        // too much. At 15 the limit is 4.5, so 11 to 19 uses pass.
        if (count >= 15 && std::abs(have - count) > 0.3 * count)
            out.hard("M1", "name " + name + ": " + std::to_string(have) + ", the table " +
                               std::to_string(count) + " (within 30%)");
    }
    // Tested apart from the loop, so that this name needs at least one use whatever its stored
    // count is.
    if (byName["RockObject1"] == 0) out.hard("M1", "name RockObject1: used by no level");
}

}  // namespace levelcheck
