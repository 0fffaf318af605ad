// Level 1 played through by presses: the nails go, the guards fall, and the hero fetches the
// three fruit as they are tapped left to right.
#include <gtest/gtest.h>

#include "HeroGameFixture.hpp"
#include "Utils.hpp"
#include "data/LevelLoader.hpp"

namespace {

class HeroLevelOne : public HeroGame {
protected:
    std::shared_ptr<Entity> handedOverHero() const {
        for (const auto& e : Game::system->getAllEntities())
            if (e->getComponent<HeroComponent>()) return e;
        return nullptr;
    }
};

}  // namespace

TEST_F(HeroLevelOne, AfterTheWinTheHeroCollectsTheThreeFruitAndTheLevelScoresThree) {
    // The nails, left, right, middle, a second apart.
    const std::pair<double, double> nails[] = {{163, 96}, {469, 109}, {226, 184}};
    for (auto [x, y] : nails) {
        tapAt(x, y);
        game.run(1, 1.0 / 60);
    }
    ASSERT_TRUE(runUntil([&] { return handedOverHero() != nullptr; }, 15));
    hero = handedOverHero();
    data = hero->getComponent<HeroComponent>();
    controller = hero->getComponent<GraphicsComponent>()->mc->get<MovieController>();
    ASSERT_EQ(data->collectEntities.size(), 3u);
    EXPECT_EQ(data->platforms.size(), 1u);
    EXPECT_LT(controller->x.get(), Utils::leftX);  // he jumps in from beyond the left edge

    const auto items = data->collectEntities;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(runUntil([&] { return waitingForTap(); }));
        EXPECT_FALSE(hud().tutorialHandShown);
        game.run(1.1, 1.0 / 60);  // the hint comes after a second on level 1
        EXPECT_TRUE(hud().tutorialHandShown);
        tap(items[i]);
        EXPECT_EQ(data->itemsCollected, static_cast<std::int32_t>(i + 1));
    }
    ASSERT_TRUE(runUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<std::int32_t>{3});
    EXPECT_GT(controller->x.get(), Utils::rightX);  // out of view to the right
    for (const auto& item : items) EXPECT_FALSE(inSystem(item));
}
