// Level 1 with the HUD and with the end-of-level overlay over it, drawn from the built pack at
// several screen shapes into <build>/screenshots, for looking at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/LevelLoader.hpp"
#include "gui/HUD.hpp"
#include "menu/EndLevelMenu.hpp"
#include "menu/GUI.hpp"
#include "platform/Assets.hpp"
#include "platform/Formats.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"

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

class HudShots : public fixture::WithThePack {};

TEST_F(HudShots, TheHudAndTheOverlayAtEveryScreenShape) {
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

// Where the text's ink ends to the right of its laid-out box, in the font's units: the outline
// of the last letter may reach past its advance.
double inkOverhang(const plat::BitmapFont& font, const std::string& text) {
    double pen = 0, ink = 0;
    for (const char c : text) {
        const auto* g = font.glyph(static_cast<unsigned char>(c));
        if (g == nullptr) continue;
        if (g->width > 0) ink = std::max(ink, pen + g->xoffset + g->width);
        pen += g->xadvance;
    }
    return std::max(ink - pen, 0.0);
}

// The tutorial texts, at the places and scales of "texts.json", end at least 10 units left of
// the HUD's buttons at every screen shape, so that they never run under them.
TEST_F(HudShots, TutorialTextsEndClearOfTheButtonsAtEveryScreenShape) {
    const auto dir = fixture::screenshotDir();
    for (const fixture::ScreenShape s : fixture::screenShapes) {
        SCOPED_TRACE(s.name());
        GameHarness game({.width = s.w, .height = s.h, .level = 1, .pack = pack});
        game.start();
        game.load();
        game.finishPan();
        Game::set_running(false);
        HUD& hud = *Game::instance->hud;
        const auto font = plat::BitmapFont::parse(
            "handel", Main::pack->data("handel.fnt"),
            [](const std::string& file) { return Main::pack->texture(plat::assetName(file)); });
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE(level);
            LevelLoader::lastLevel = level;
            hud.fadeIn();
            game.run(1);
            const auto text = plat::bounds(*hud.tutorialText->owner());
            const auto select = plat::bounds(*hud.selectionButton->owner());
            const auto restart = plat::bounds(*hud.restartButton->owner());
            ASSERT_TRUE(text && select && restart);
            const double ink =
                text->right() + inkOverhang(*font, hud.tutorialText->text()) * hud.tutorialText->scaleX.get();
            EXPECT_LE(ink, std::min(select->x, restart->x) - 10) << hud.tutorialText->text();
            EXPECT_GE(text->x, Utils::leftX);
            game.drawnFrame();
            game.harness.saveScreenshot(
                (dir / ("tutorial-" + std::to_string(level) + "-" + s.name() + ".png")).string());
            hud.fadeOut();
            game.run(1);
        }
    }
}

}  // namespace
