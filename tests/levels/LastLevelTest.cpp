// The last level closes the game: no nails at all, and its pieces laid out nearly as a mirror
// image about the middle of the design area.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/LevelLoader.hpp"
#include "data/LevelTable.hpp"
#include "data/ObjectType.hpp"

namespace {

constexpr double middle = 300;
constexpr double slack = 12;  // "nearly": how far a mirrored piece may sit from the exact mirror place

const SceneLayout& lastLevel() {
    LevelLoader::loadLevelTable();
    return LevelLoader::levels.at(levelCount - 1);
}

std::vector<LayoutItem> pieces(const SceneLayout& layout) {
    std::vector<LayoutItem> out;
    for (const LayoutLayer& layer : layout.layers)
        for (const LayoutItem& it : layer.items)
            if (it.type != ObjectType::Background) out.push_back(it);
    return out;
}

bool mirrors(const LayoutItem& a, const LayoutItem& b) {
    if (a.type != b.type || a.name != b.name) return false;
    if (std::abs(a.x + b.x - 2 * middle) > slack || std::abs(a.y - b.y) > slack) return false;
    // A guard on the other side faces the other way.
    if (a.type == ObjectType::Guard && std::abs(a.x - middle) > slack)
        return (a.scaleX.value_or(1) < 0) != (b.scaleX.value_or(1) < 0);
    return true;
}

}  // namespace

TEST(LastLevel, HoldsNoNails) {
    for (const LayoutItem& it : pieces(lastLevel())) {
        SCOPED_TRACE(it.name);
        EXPECT_NE(it.type, ObjectType::WoodenNail);
        EXPECT_NE(it.type, ObjectType::MetalNail);
    }
}

TEST(LastLevel, EveryPieceHasAMirrorImageAcrossTheMiddle) {
    const std::vector<LayoutItem> all = pieces(lastLevel());
    ASSERT_FALSE(all.empty());
    for (const LayoutItem& it : all) {
        SCOPED_TRACE(it.name + " at " + std::to_string(it.x) + ", " + std::to_string(it.y));
        bool found = false;
        for (const LayoutItem& other : all) found = found || mirrors(it, other);
        EXPECT_TRUE(found);
    }
}
