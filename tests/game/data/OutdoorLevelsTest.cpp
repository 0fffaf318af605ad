// The outdoor levels of the built-in table, built by the level loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LayoutItems.hpp"
#include "LevelFixture.hpp"
#include "data/LevelTable.hpp"
#include "physics/Joint.hpp"

namespace {

// Loads levels with a library holding every graphic of the outdoor levels in the table.
class OutdoorLevelsTest : public LevelFixture {
protected:
    OutdoorLevelsTest() {
        std::vector<int> levels;
        for (int n = 1; n <= levelCount; ++n)
            if (!isCastleLevel(n) && present(n)) levels.push_back(n);
        library = greyLibrary(harness, levelSymbols(levels));
        Game::library = library.get();
        Main::random = &random;  // the guards' idle clips
    }

    static bool present(int n) {
        return n <= static_cast<int>(LevelLoader::levels.size()) &&
               !LevelLoader::levels[static_cast<std::size_t>(n - 1)].layers.empty();
    }

    plat::SplitMix64Random random{20};

    void steps(int n) {
        for (int i = 0; i < n; ++i) system.run();
    }
};

}  // namespace

TEST_F(OutdoorLevelsTest, ANailAboveThePictureHoldsTheLongPlankThatHangsIntoIt) {
    // A long plank stood on end across the top edge: a metal nail 111 units above the picture
    // at its head, a wooden latch at its foot.
    LevelLoader::levels = {
        SceneLayout{{{0,
                      1,
                      {item(ObjectType::Removable, "SwingingDoorWoodLong", 350, 0.95, 1, 1, 90),
                       item(ObjectType::MetalNail, "MetalNail", 350, -111.05),
                       item(ObjectType::WoodenNail, "WoodenNail", 350, 104)}}}}};
    LevelLoader::loadLevel(system, 1);

    std::shared_ptr<Entity> high;
    for (const auto& nail : withGraphic("MetalNail"))
        if (bodyOf(nail).position().y < 0) high = nail;
    ASSERT_NE(high, nullptr) << "no metal nail above the picture";
    EXPECT_NEAR(bodyOf(high).position().y, -111.05, 1e-4);  // the world keeps floats

    const auto planks = withGraphic("SwingingDoorWoodLong");
    ASSERT_EQ(planks.size(), 1u);
    phys::Body& plank = bodyOf(planks[0]);
    // Pinned at the nail above the picture and by the wooden latch at its foot.
    ASSERT_EQ(plank.joints().size(), 2u);
    const auto atHighNail =
        std::count_if(plank.joints().begin(), plank.joints().end(), [&](const phys::Joint* j) {
            const phys::Vec2 p = j->bodyB()->localToWorld(j->localAnchorB());
            return std::abs(p.x - bodyOf(high).position().x) < 1e-3 && std::abs(p.y + 111.05) < 1e-3;
        });
    EXPECT_EQ(atHighNail, 1);

    const phys::Vec2 start = plank.position();
    EXPECT_LT(start.y, 50);         // its middle is near the top edge ...
    EXPECT_GT(start.y + 117, 100);  // ... and its foot hangs 100 down into the picture
    steps(60);
    EXPECT_NEAR(plank.position().x, start.x, 0.5);
    EXPECT_NEAR(plank.position().y, start.y, 0.5);
}
