// Level 1 with the HUD and with the end-of-level overlay over it, drawn from the built pack at
// several screen shapes into <build>/screenshots, for looking at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameFixture.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "gui/HUD.hpp"
#include "menu/EndLevelMenu.hpp"
#include "menu/GUI.hpp"

namespace {

using fixture::GameHarness;

std::uint32_t rgbAt(const plat::headless::Image& image, double x, double y) {
    const auto* p = &image.rgba[static_cast<std::size_t>((int(y) * image.width + int(x)) * 4)];
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// Stage pixel of a design point.
std::pair<double, double> onStage(double x, double y, int w, int h) {
    const double s = Utils::currentScale;
    return {0.5 * w - 300 * s + x * s, 0.5 * h - 200 * s + y * s};
}

TEST(HudShots, TheHudAndTheOverlayAtEveryScreenShape) {
    const fixture::Pack pack = fixture::builtPack();
    if (!std::filesystem::exists(pack.list)) GTEST_SKIP() << "no asset pack at " << pack.dir;
    const auto dir = fixture::screenshotDir();
    for (const fixture::ScreenShape s : fixture::screenShapes) {
        const std::string size = s.name();
        SCOPED_TRACE(size);
        GameHarness game({.width = s.w, .height = s.h, .level = 1, .pack = pack});
        game.start();
        game.load();
        game.finishPan();
        game.run(1);
        const auto hud = game.drawnFrame();
        game.harness.saveScreenshot((dir / ("hud-" + size + ".png")).string());
        const auto [bx, by] = onStage(Utils::rightX - 30, Utils::topY + 30, s.w, s.h);
        EXPECT_NE(rgbAt(hud, bx, by), rgbAt(hud, bx, by + 60 * Utils::currentScale))
            << "the level-select button";

        // The hero has left: play stops and the overlay comes with three gems.
        Game::instance->hud->fadeOut();
        Game::set_running(false);
        PhysicsProcess::set_simulate(false);
        Game::levelFinished.emit(3);
        game.run(0.35);
        game.drawnFrame();
        game.harness.saveScreenshot((dir / ("overlay-dropping-" + size + ".png")).string());
        game.run(3);
        const auto overlay = game.drawnFrame();
        game.harness.saveScreenshot((dir / ("overlay-" + size + ".png")).string());
        EXPECT_TRUE(GUI::endLevelMenu->container->pointerEnabled);
        const auto [sx, sy] = onStage(300, 100, s.w, s.h);
        EXPECT_NE(rgbAt(overlay, sx, sy), rgbAt(hud, sx, sy)) << "the scroll";
    }
}

}  // namespace
