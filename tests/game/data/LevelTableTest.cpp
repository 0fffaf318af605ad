/*
 * Checks the level table that LevelLoader builds from the level texts: its size and gaps, the
 * exact contents of level 1, the text form of each level, and the error for a level that cannot be
 * loaded. LevelLoader::levels and LevelLoader::lastLevel are static state shared by the tests, so
 * each test fills the table itself before reading it and can run alone. Level n sits at index n -
 * 1, and a level without a text is a layout with no layers. The last test swaps the table for a
 * made-up one and puts the saved copy back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "LevelNames.hpp"
#include "data/BodyData.hpp"
#include "data/LevelLoader.hpp"
#include "data/LevelTable.hpp"
#include "entity/System.hpp"
#include "platform/Formats.hpp"

namespace {

// One expected item. Rows give scaleX and rotation only when they differ from 1 and 0; a row that
// needs a rotation must also spell out scaleX, as RockDecor does.
struct Piece {
    int layer;
    ObjectType type;
    const char* name;
    double x, y;
    double scaleX = 1, rotation = 0;
};

// Level 1's playing pieces, with their values as stored.
const Piece levelOnePieces[] = {
    {0, ObjectType::WoodenNail, "WoodenNail", 469, 109},
    {0, ObjectType::WoodenNail, "WoodenNail", 226, 184},
    {0, ObjectType::WoodenNail, "WoodenNail", 163, 96},
    {1, ObjectType::Guard, "DeathKnightIdle", 153.2, 220.70000000000002},
    {1, ObjectType::Guard, "DeathKnightIdle", 475.84999999999997, 266.7, -1},
    {2, ObjectType::Ground, "GroundTile1", 152, 343.90000000000003},
    {2, ObjectType::Ground, "GroundTile1", 352, 390.9000000000001},
    {2, ObjectType::Removable, "Box", 553, 267.0000000000001},
    {2, ObjectType::Removable, "Box", 553.0042839479743, 319.02885220596545},
    {2, ObjectType::Static, "RockDecor", 57.95428394797426, 286.07885220596546, 1, 13.561025982905562},
    {2, ObjectType::Ground, "GroundTile1", 452.02142850055, 390.9120242395203},
    {2, ObjectType::Ground, "GroundTileEdge2", 552.0323170267727, 390.92689000915004, -1},
    {2, ObjectType::Ground, "GroundTileEdge", 52.03231702677277, 343.92689000915004},
    {2, ObjectType::Ground, "GroundTileInclineDecline", 252.03231702677277, 390.92689000915004, -1},
    {3, ObjectType::Collectible, "Fruit", 470, 105},
    {3, ObjectType::Collectible, "Fruit", 225, 183},
    {3, ObjectType::Collectible, "Fruit", 162, 95},
};

// The reference points into the shared table, so it must not be kept across a reassignment of
// LevelLoader::levels. With an empty table, at() throws and the test fails instead of reading past
// the end.
const SceneLayout& levelOne() {
    LevelLoader::loadLevelTable();
    return LevelLoader::levels.at(0);
}

}  // namespace

// The table ends at the highest level that has a text, and gaps below it stay as empty entries.
// With texts for levels 1, 2 and 4 only, it would hold four entries, with the one at index 2
// empty.
TEST(LevelTable, HoldsEveryLevelThatHasAFileAtItsIndex) {
    LevelLoader::loadLevelTable();
    int highest = 0;
    for (int n = 1; n <= levelCount; ++n)
        if (!levelText(n).empty()) highest = n;
    ASSERT_EQ(LevelLoader::levels.size(), static_cast<std::size_t>(highest));
    for (int n = 1; n <= highest; ++n)
        EXPECT_EQ(LevelLoader::levels[static_cast<std::size_t>(n - 1)].layers.empty(), levelText(n).empty())
            << "level " << n;
    EXPECT_FALSE(levelText(1).empty());
    // Numbers on either side of 1 to levelCount must give an empty text, the same answer as a
    // level without a file.
    for (int outside : {0, -1, levelCount + 1}) EXPECT_TRUE(levelText(outside).empty());
}

TEST(LevelTable, LevelOneHasItsPlayingPiecesExactly) {
    const SceneLayout& level = levelOne();
    ASSERT_EQ(level.layers.size(), 4u);
    std::vector<Piece> pieces;
    for (const LayoutLayer& layer : level.layers) {
        EXPECT_EQ(layer.parallax, 1);
        for (const LayoutItem& item : layer.items)
            if (item.type != ObjectType::Background)
                pieces.push_back(
                    {layer.index, *item.type, nullptr, item.x, item.y, *item.scaleX, item.rotation});
    }
    // The counts must agree before the second pass, which indexes levelOnePieces without a bounds
    // check.
    ASSERT_EQ(pieces.size(), std::size(levelOnePieces));
    std::size_t i = 0;
    for (const LayoutLayer& layer : level.layers) {
        for (const LayoutItem& item : layer.items) {
            if (item.type == ObjectType::Background) continue;
            // Pieces are matched by position, so the rows must follow layer order and then item
            // order within the layer. The increment comes first, so the trace counts from 1: the
            // first piece reads "WoodenNail 1".
            const Piece& want = levelOnePieces[i++];
            SCOPED_TRACE(std::string(want.name) + " " + std::to_string(i));
            EXPECT_EQ(layer.index, want.layer);
            EXPECT_EQ(item.type, want.type);
            EXPECT_EQ(item.name, want.name);
            EXPECT_EQ(item.x, want.x);  // exactly, at full precision
            EXPECT_EQ(item.y, want.y);
            EXPECT_EQ(item.scaleX, want.scaleX);
            EXPECT_EQ(item.scaleY, 1);
            EXPECT_EQ(item.rotation, want.rotation);
            EXPECT_FALSE(item.powerX);
            EXPECT_FALSE(item.powerY);
        }
    }
}

TEST(LevelTable, LevelOneDecorationIsPlacedAsDescribed) {
    const SceneLayout& level = levelOne();
    // One row per layer, in sorted string order, so digits come before capitals and "Scratch14"
    // before "Scratch2". A layer added to level 1 needs an entry here and in itemsPerLayer.
    const std::vector<std::vector<std::string>> wanted = {
        {"BackgroundBush1", "BackgroundRock2", "CliffSide4", "House"},
        {"Tree1", "Tree2"},
        {"CliffSide5", "GroundTileBlank"},
        {"RockDecor2", "RockDecor5", "RockDecor6", "RockDecorSmall1", "RockDecorSmall5", "RockDecorSmall6",
         "Scratch14", "Scratch2", "Scratch5", "Scratch6"},
    };
    // Pieces and decoration together: 3 + 4, 2 + 2, 9 + 2 and 3 + 10.
    const std::size_t itemsPerLayer[] = {7, 4, 11, 13};
    std::size_t decoration = 0;
    for (std::size_t l = 0; l < level.layers.size(); ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(level.layers[l].items.size(), itemsPerLayer[l]);
        std::vector<std::string> names;
        for (const LayoutItem& item : level.layers[l].items) {
            if (item.type != ObjectType::Background) continue;
            EXPECT_TRUE(levelcheck::outdoorDecoration().contains(item.name)) << item.name;
            names.push_back(item.name);
            if (item.name == "BackgroundBush1") {
                EXPECT_EQ(item.rotation, 52.2);
            }
            if (item.name == "CliffSide4") {
                EXPECT_LT(*item.scaleX, 0);
            }
            if (item.name == "GroundTileBlank") {
                EXPECT_EQ(item.scaleX, 4.46);
                EXPECT_EQ(item.scaleY, 1.3695);
            }
        }
        // Sorting makes the order within a layer irrelevant here, while a missing or repeated name
        // still fails.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, wanted[l]);
        decoration += names.size();
    }
    EXPECT_EQ(decoration, 18u);
}

TEST(LevelTable, EverySolidItemHasABodyInTheCatalogue) {
    // The catalogue has to be filled before has() is asked about a name.
    BodyData::initialize();
    for (const LayoutLayer& layer : levelOne().layers)
        for (const LayoutItem& item : layer.items) switch (*item.type) {
                case ObjectType::Removable:
                case ObjectType::NonRemovable:
                case ObjectType::Collectible:
                case ObjectType::Static:
                case ObjectType::Ground:
                case ObjectType::Guard:
                    EXPECT_TRUE(BodyData::has(item.name)) << item.name;
                    break;
                // These types need no body under their item name. They are listed rather than left
                // to a default, so a compiler that warns about unhandled enumerators can point out
                // a newly added type.
                case ObjectType::MetalNail:
                case ObjectType::WoodenNail:
                case ObjectType::Background:
                case ObjectType::Trampoline:
                case ObjectType::TrampolineAngled:
                    break;
            }
}

TEST(LevelTable, EachFileIsWrittenInTheFormatsOwnOrderAndNumberForm) {
    for (int n = 1; n <= levelCount; ++n) {
        const std::string text(levelText(n));
        if (text.empty()) continue;
        SCOPED_TRACE("level " + std::to_string(n));
        // Writing the layout back gives the file's text: member order, spacing and every number.
        // A file is the writer's entry for one layout, without the array and its indent.
        const std::string written =
            writeSceneLayouts({readSceneLayout(plat::parseJson(text, "level"), "level")});
        std::string entry;
        // Skips the two characters that open the array and stops before the two that close it.
        // Each line loses its two-space indent and keeps its newline: for "  {" starting at 2, the
        // newline is at 5, so two characters are taken from 4, the brace and the newline.
        for (std::size_t at = 2; at < written.size() - 2;) {
            const std::size_t end = written.find('\n', at);
            entry += written.substr(at + 2, end + 1 - at - 2);
            at = end + 1;
        }
        EXPECT_EQ(entry, text);
        // ordered_json keeps the members in file order; the plain json type would sort them by key
        // and hide a wrong order.
        const auto level = nlohmann::ordered_json::parse(text);
        const std::vector<std::string> order = {"scaleY", "scaleX", "rotation", "powerY", "powerX",
                                                "y",      "x",      "type",     "name"};
        for (const auto& layer : level["layers"])
            for (const auto& item : layer["items"]) {
                std::vector<std::string> keys;
                for (const auto& [key, value] : item.items()) keys.push_back(key);
                std::vector<std::string> expected;
                // Members may be absent, so the expected list is the full order cut down to those
                // present; without powers it is scaleY, scaleX, rotation, y, x, type, name. A
                // member unknown to the list fails too, as it shows up only in keys.
                std::copy_if(order.begin(), order.end(), std::back_inserter(expected),
                             [&](const std::string& k) { return item.contains(k); });
                EXPECT_EQ(keys, expected);
            }
    }
}

TEST(LevelTable, LevelsOutsideTheTableOrWithoutAFileAreAClearError) {
    System system;
    LevelLoader::loadLevelTable();
    const std::vector<SceneLayout> saved = LevelLoader::levels;
    LevelLoader::levels = {saved.at(0), saved.at(0), {}, saved.at(0)};  // level 3 has no file
    // Covers the gap at 3, numbers below 1, and numbers just past and far past the four entries.
    for (int level : {0, 3, 5, 51, -3}) {
        SCOPED_TRACE(level);
        // Set afresh for each case, so the check after the catch proves that a failed load leaves
        // lastLevel untouched.
        LevelLoader::lastLevel = 1;
        try {
            LevelLoader::loadLevel(system, level);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // The message lists unbroken runs of levels that exist: the gap at 3 splits the table,
            // and a run of one still shows both ends, "4 to 4".
            EXPECT_EQ(std::string(e.what()), "level table: there is no level " + std::to_string(level) +
                                                 " (it holds levels 1 to 2, 4 to 4)");
        }
        EXPECT_EQ(LevelLoader::lastLevel, 1);
    }
    LevelLoader::levels = saved;
}
