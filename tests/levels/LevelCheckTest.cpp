// The level checker: level 1 passes, and each kind of fault in a layout or solution is found.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LevelCheck.hpp"
#include "data/LevelTable.hpp"
#include "platform/Formats.hpp"

using namespace levelcheck;

namespace {

// Each call gives a separate layout, which the fault cases are free to spoil.
SceneLayout levelOne() {
    return readSceneLayout(plat::parseJson(levelText(1), "level 1"), "level 1");
}

// Returns a reference into the layout, with nth counted from 0 among items of that type across all
// layers. A reference kept while items are added to or removed from the same layer may dangle, so
// finish with it first.
LayoutItem& find(SceneLayout& layout, ObjectType type, int nth = 0) {
    for (LayoutLayer& layer : layout.layers)
        for (LayoutItem& item : layer.items)
            if (item.type == type && nth-- == 0) return item;
    throw std::logic_error("no such item");
}

// Runs the checks in the order they depend on each other: the text must yield a layout before
// geometry and telling rules can look at it. A text that can't be read therefore returns just the
// findings on its form. The level number matters too, as some rules concern level 1 in particular.
std::vector<Finding> check(const std::string& text, int level = 1) {
    std::vector<Finding> found;
    const Findings out{level, &found};
    if (const auto layout = checkLayoutText(level, text, Symbols{}, out)) {
        checkGeometry(level, *layout, out);
        checkTelling(level, *layout, out);
    }
    return found;
}

// Gives one line per finding of the severity, so an empty string means none. Comparing with ""
// instead of counting makes a failing test print what was found.
std::string rules(const std::vector<Finding>& found, Severity severity) {
    std::string out;
    for (const Finding& f : found)
        if (f.severity == severity) out += f.rule + " " + f.text + "\n";
    return out;
}

// Both rule and severity must match, so a rule reported at the wrong severity counts as not found.
bool has(const std::vector<Finding>& found, const std::string& rule, Severity severity) {
    for (const Finding& f : found)
        if (f.rule == rule && f.severity == severity) return true;
    return false;
}

}  // namespace

TEST(LevelCheck, LevelOneKeepsEveryHardRuleAndItsKnownFigures) {
    auto found = check(std::string(levelText(1)));
    // Level 1 is as given, boxes a little inside the ground: known findings of its own list.
    std::erase_if(found, [](const Finding& f) { return baselineRules().contains(f.rule); });
    EXPECT_EQ(rules(found, Severity::Hard), "");
    EXPECT_EQ(rules(found, Severity::Safe), "");
    // Only L13 is ruled out among the fidelity findings; others may be present without failing the
    // test.
    EXPECT_FALSE(has(found, "L13", Severity::Fidelity)) << rules(found, Severity::Fidelity);
    // Reading and writing back must give the same text to the last character. The fault cases
    // below build on this: they write a changed layout out again, and the change is then the only
    // difference from the real file.
    EXPECT_EQ(layoutFileText(levelOne()), std::string(levelText(1)));
}

TEST(LevelCheck, FindsEachFaultOfALayout) {
    struct Case {
        const char* what;
        std::function<void(SceneLayout&)> change;
        const char* rule;
        Severity severity;
    };
    // A case passes once its own rule is reported, whatever else the change sets off. The metal
    // nail shows this: the same change appears twice, once for L12 and once for P7.
    const Case cases[] = {
        {"two treasure items", [](SceneLayout& l) { l.layers[3].items.pop_back(); }, "L1", Severity::Hard},
        {"no guard",
         [](SceneLayout& l) {
             auto& items = l.layers[1].items;
             // Removes every guard of the layer, not just the first.
             std::erase_if(items, [](const LayoutItem& i) { return i.type == ObjectType::Guard; });
         },
         "L2", Severity::Hard},
        {"a turned ground tile", [](SceneLayout& l) { find(l, ObjectType::Ground).rotation = 10; }, "L5",
         Severity::Hard},
        {"a stretched fruit", [](SceneLayout& l) { find(l, ObjectType::Collectible).scaleX = 1.2; }, "L7",
         Severity::Hard},
        {"a large nail", [](SceneLayout& l) { find(l, ObjectType::WoodenNail).scaleY = 2; }, "L9",
         Severity::Hard},
        {"a box as treasure", [](SceneLayout& l) { find(l, ObjectType::Collectible).name = "Box"; }, "F8",
         Severity::Hard},
        {"castle ground outdoors", [](SceneLayout& l) { find(l, ObjectType::Ground).name = "CastleBlock"; },
         "L3", Severity::Hard},
        {"a metal nail in level 1",
         [](SceneLayout& l) { find(l, ObjectType::WoodenNail).type = ObjectType::MetalNail; }, "L12",
         Severity::Fidelity},
        {"a metal nail holding treasure",
         [](SceneLayout& l) { find(l, ObjectType::WoodenNail).type = ObjectType::MetalNail; }, "P7",
         Severity::Safe},
        {"a nail in the air", [](SceneLayout& l) { find(l, ObjectType::WoodenNail).y = 20; }, "P7",
         Severity::Safe},
        {"a guard off the ground", [](SceneLayout& l) { find(l, ObjectType::Guard).y -= 40; }, "P10",
         Severity::Fidelity},
        {"a flat tile 50 over a flat floor",
         [](SceneLayout& l) {
             // Index 5 is the sixth ground piece in layer order, so reordering the ground in the
             // level file would make this hit another tile.
             find(l, ObjectType::Ground, 5).name = "GroundTile1";  // the incline, so the floor is flat
             // Must be a copy: the push_back below may move the layer's items, and the original
             // tile has to stay where it is.
             LayoutItem tile = find(l, ObjectType::Ground);
             tile.x = 402, tile.y = 340;
             l.layers[2].items.push_back(tile);
         },
         "P1", Severity::Hard},
        {"a box off screen", [](SceneLayout& l) { find(l, ObjectType::Removable).y = -200; }, "P8",
         Severity::Safe},
        {"a level 1 of other counts", [](SceneLayout& l) { l.layers[0].items.pop_back(); }, "L13",
         Severity::Fidelity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneLayout layout = levelOne();
        c.change(layout);
        // The layout goes through its text form, so the change passes the same reading and form
        // checks as a level file would.
        const auto found = check(layoutFileText(layout));
        EXPECT_TRUE(has(found, c.rule, c.severity)) << rules(found, c.severity);
    }
}

TEST(LevelCheck, FindsFaultsOfTheFileForm) {
    const std::string text(levelText(1));
    // Changes the first occurrence in a copy of the level text. It throws if the passage is
    // missing, because an edited level file would otherwise leave the case checking an unspoiled
    // text. The return type is a plain string, so the result is copied out before the local one
    // ends.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const auto at = t.find(from);
        if (at == std::string::npos) throw std::logic_error(from);
        return t.replace(at, from.size(), to);
    };
    // The first two cases keep the value and spoil just its spelling: 3.72e2 is still 372 and
    // 266.70 is still 266.7. The trampoline is made by renaming a background item, which has no
    // powers to bring along.
    const struct {
        const char* what;
        std::string text;
        const char* rule;
    } cases[] = {
        {"an exponent", replaced("\"x\": 372,", "\"x\": 3.72e2,"), "F4"},
        {"an extra digit", replaced("\"y\": 266.7,", "\"y\": 266.70,"), "F4"},
        {"members out of order",
         replaced("\"scaleY\": 1, \"scaleX\": 1, \"rotation\": 0, \"y\": 245",
                  "\"scaleX\": 1, \"scaleY\": 1, \"rotation\": 0, \"y\": 245"),
         "F3"},
        {"a layer out of order", replaced("{\"index\": 1,", "{\"index\": 5,"), "F2"},
        {"an unknown kind",
         replaced("\"type\": \"Background\", \"name\": \"House\"", "\"type\": \"Rug\", \"name\": \"House\""),
         "F6"},
        {"not JSON", text.substr(0, text.size() / 2), "F4"},
        {"a trampoline without powers",
         replaced("\"type\": \"Background\", \"name\": \"House\"",
                  "\"type\": \"Trampoline\", \"name\": \"Trampoline\""),
         "F3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = check(c.text);
        EXPECT_TRUE(has(found, c.rule, Severity::Hard)) << rules(found, Severity::Hard);
    }
}

TEST(LevelCheck, ReadsSolutionsAndRefusesBadOnes) {
    const Solution s = readSolution(R"({"taps": [[1, 2], [3, 4, 0.5]], "also": [[[5, 6]]]})", "s");
    // The main taps come first and each "also" sequence follows as one more, so one of each gives
    // two.
    ASSERT_EQ(s.sequences.size(), 2u);
    EXPECT_EQ(s.sequences[0][1].x, 3);
    EXPECT_EQ(s.sequences[0][1].wait, 0.5);
    // A tap without a third number has no wait at all, which differs from a wait of 0.
    EXPECT_FALSE(s.sequences[0][0].wait);
    EXPECT_EQ(s.sequences[1][0].y, 6);
    // In order: empty text, no object, taps missing, taps empty, a tap of one number, a string as
    // number, an unknown member, a negative wait and an empty extra sequence.
    for (const char* bad : {"", "[]", R"({"also": []})", R"({"taps": []})", R"({"taps": [[1]]})",
                            R"({"taps": [[1, "2"]]})", R"({"taps": [[1, 2]], "then": 1})",
                            R"({"taps": [[1, 2, -1]]})", R"({"taps": [[1, 2]], "also": [[]]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(readSolution(bad, "s"), std::runtime_error);
    }
    std::vector<Finding> found;
    checkSolution(1, readSolution(R"({"taps": [[570, 60], [300, 450], [300, 200]]})", "s"),
                  Findings{1, &found});
    // The count is exact, so an extra complaint about these taps fails the test as much as a
    // missed one.
    EXPECT_EQ(found.size(), 2u);
}

TEST(LevelCheck, TheTableReportsMissingLevelsAndSolutionsOnlyWhenAsked) {
    const std::string one(levelText(1));
    // Both entries use the text of level 1; what matters is that level 1 has no solution and level
    // 2 has one.
    const std::vector<LevelSource> levels = {{1, one, std::nullopt}, {2, one, R"({"taps": [[163, 96]]})"}};
    const TableReport some = checkTable(levels, Symbols{}, false);
    int missing = 0, unsolved = 0;
    for (const Finding& f : some.findings)
        missing += f.rule == "F1", unsolved += f.rule == "S2" && f.level == 1;
    EXPECT_EQ(missing, 0);
    // The flag governs levels absent from the list. A listed level without a solution is reported
    // even with the flag off.
    EXPECT_EQ(unsolved, 1);
    const TableReport all = checkTable(levels, Symbols{}, true);
    missing = 0;
    for (const Finding& f : all.findings) missing += f.rule == "F1";
    // Two levels are given, so 48 missing ones make up a table of 50.
    EXPECT_EQ(missing, 48);
    EXPECT_FALSE(some.figures.empty());
}
