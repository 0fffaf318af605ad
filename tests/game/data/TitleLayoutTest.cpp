/*
 * Checks the built-in layout of the title screen, both as a parsed SceneLayout and as its stored
 * text. The parsed form is tested for its layer and item counts, for the members that title items
 * leave out and for a few exact numbers; the text is tested for the order of members within an
 * item.
 */
#include "data/TitleLayout.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(TitleLayout, HoldsSixLayersOfPlacedGraphicsWithoutKinds) {
    const SceneLayout layout = titleLayout();
    // Stops the test if the count is wrong, as the loop below indexes six layers.
    ASSERT_EQ(layout.layers.size(), 6u);
    // Items per layer; together 4 + 3 + 11 + 9 + 17 + 9 = 53, the total checked at the end.
    const std::size_t counts[] = {4, 3, 11, 9, 17, 9};
    std::size_t items = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const LayoutLayer& layer = layout.layers[i];
        EXPECT_EQ(layer.index, static_cast<int>(i));
        EXPECT_EQ(layer.parallax, 1);
        EXPECT_EQ(layer.items.size(), counts[i]);
        for (const LayoutItem& item : layer.items) {
            ++items;
            EXPECT_FALSE(item.type) << item.name;
            EXPECT_FALSE(item.powerY) << item.name;
            EXPECT_EQ(item.rotation, item.name == "Key" ? 315 : 0) << item.name;
            // The interface keeps the symbols' own scales, the title excepted.
            EXPECT_EQ(item.scaleX.has_value(), i < 5 || item.name == "Title") << item.name;
        }
    }
    EXPECT_EQ(items, 53u);
}

TEST(TitleLayout, KeepsTheStoredNumbersExactly) {
    const SceneLayout layout = titleLayout();
    struct Case {
        std::size_t layer, item;
        const char* name;
        double x, y, scaleX;
    };
    // Layer and item are indexes from 0, so {1, 2} is the third item of the second layer. Uneven
    // values such as 20.700000000000017 are compared without tolerance, so rounding in the stored
    // data would show.
    const Case cases[] = {
        {1, 2, "House", 20.700000000000017, 152.50000000000003, -1},
        {3, 8, "GroundTileEdge3", 591, 403, -0.9999999999999998},
        {4, 4, "RockDecorSmall2", 103.19999999999999, 370.15, 1},
        {4, 14, "Scratch3", 104.00000000000001, 328, 1},
        {2, 6, "TreasureChestOpened", 300, 295.45, 1},
    };
    for (const Case& c : cases) {
        const LayoutItem& item = layout.layers[c.layer].items[c.item];
        EXPECT_EQ(item.name, c.name);
        EXPECT_EQ(item.x, c.x) << c.name;
        EXPECT_EQ(item.y, c.y) << c.name;
        // A missing scale reads as 0, which none of the cases expects, so it fails instead of
        // throwing.
        EXPECT_EQ(item.scaleX.value_or(0), c.scaleX) << c.name;
    }
    // A multiset ignores the order of the items but still notices one that is missing or appears
    // twice.
    std::multiset<std::string> interface;
    for (const LayoutItem& item : layout.layers[5].items) interface.insert(item.name);
    EXPECT_EQ(interface, (std::multiset<std::string>{"FacebookButton", "QuadrelGamesButton", "PopOutButton",
                                                     "SoundButton", "Title", "PlayButton", "SettingsButton",
                                                     "MusicButton", "TwitterButton"}));
}

TEST(TitleLayout, StoresItsItemMembersInTheFormatsOrder) {
    const std::string_view text = titleLayoutText();
    EXPECT_NE(
        text.find(
            R"({"scaleY": 1, "scaleX": -1, "rotation": 0, "y": 222, "x": 496, "name": "DeathKnightIdle"})"),
        std::string_view::npos);
    EXPECT_NE(text.find(R"({"rotation": 0, "y": 359, "x": 45, "name": "SettingsButton"})"),
              std::string_view::npos);
}

}  // namespace
