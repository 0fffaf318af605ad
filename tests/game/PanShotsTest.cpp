// The camera pans drawn from the built pack at several screen shapes into <build>/screenshots, for
// looking at: from level 25 into the first castle level (the castle scrolls in), a restart inside
// the castle (it scrolls left) and the return to the menu (it scrolls out with the level). Until
// the level table holds the castle levels, levels 2 to 26 are copies of level 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "PaddedLevelTable.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "core/components/DisplayComponent.hpp"
#include "data/LevelLoader.hpp"
#include "graphics/CastleBackground.hpp"
#include "gui/HUD.hpp"
#include "menu/GUI.hpp"
#include "menu/Menu.hpp"
#include "menu/Scene.hpp"
#include "menu/TransitionManager.hpp"

namespace {

using fixture::GameHarness;

std::uint32_t rgbAt(const plat::headless::Image& image, int x, int y) {
    const auto* p = &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// How many of `n` points along the stage's top row differ between two pictures.
int differingAlongTop(const plat::headless::Image& a, const plat::headless::Image& b, int n) {
    int differing = 0;
    for (int i = 0; i < n; ++i) {
        const int x = (a.width - 1) * i / (n - 1);
        if (rgbAt(a, x, 2) != rgbAt(b, x, 2)) ++differing;
    }
    return differing;
}

struct Shape {
    int w, h;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

class PanShots : public ::testing::TestWithParam<Shape> {};

TEST_P(PanShots, TheCastleScrollsInLeftAndOut) {
    const std::filesystem::path build = std::getenv("GAME_BUILD_DIR") ? std::getenv("GAME_BUILD_DIR") : ".";
    const fixture::Pack pack{build / "assets" / "game-assets", build / "assets" / "game-assets.list.json"};
    if (!std::filesystem::exists(pack.list)) GTEST_SKIP() << "no asset pack at " << pack.dir;
    const auto dir = build / "screenshots";
    std::filesystem::create_directories(dir);
    const Shape s = GetParam();
    const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
    {
        GameHarness game({.width = s.w, .height = s.h, .level = 25, .pack = pack});
        const fixture::PaddedLevelTable table(26);
        game.start();
        game.load();
        game.finishPan();
        game.run(1);
        TransitionManager& pan = *Scene::transitionManager;
        HUD& hud = *Game::instance->hud;
        const auto outdoors = game.drawnFrame();
        auto shot = [&](const std::string& name) {
            game.harness.saveScreenshot((dir / ("pan-" + name + "-" + size + ".png")).string());
        };

        // Level 25 to 26: the castle comes in from the right with the new level.
        hud.fadeOut();  // as the hero does when it leaves
        Game::instance->transitionToLevel(26);
        ASSERT_TRUE(pan.inTransition);
        EXPECT_EQ(pan.castleBackground->entity->parent(), Main::castleBackgroundEntity.get());
        const double seconds = Game::instance->currentDisplay->container->x.get() / TransitionManager::speed;
        for (const char* part : {"1", "2", "3"}) {
            game.run(seconds / 4);
            game.drawnFrame();
            shot(std::string("castle-in-") + part);
        }
        game.finishPan();
        game.run(1);
        const auto inside = game.drawnFrame();
        shot("castle");
        EXPECT_GT(differingAlongTop(outdoors, inside, 40), 30) << "the castle covers the sky";

        // A restart inside the castle: the walls scroll left with the level.
        hud.fadeOut();
        Game::instance->transitionToLevel(26);
        game.run(Game::instance->currentDisplay->container->x.get() / TransitionManager::speed / 2);
        game.drawnFrame();
        shot("castle-left");
        game.finishPan();

        // Back to the menu: the castle leaves with the level, the parallax backdrop shows again.
        game.run(1);
        hud.fadeOut();
        GUI::signalGotoMenu.emit();
        const double back = -GUI::mainMenu->container->x.get() / TransitionManager::speed;
        game.run(back / 2);
        game.drawnFrame();
        shot("castle-out");
        game.finishPan();
        game.run(1);
        const auto menu = game.drawnFrame();
        shot("menu");
        EXPECT_EQ(pan.castleBackground->entity->parent(), nullptr);
        EXPECT_GT(differingAlongTop(inside, menu, 40), 30) << "the castle has left with the level";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PanShots,
                         ::testing::Values(Shape{960, 640}, Shape{1280, 720}, Shape{1024, 768},
                                           Shape{2340, 1080}, Shape{1080, 2340}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return "Stage" + std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

}  // namespace
