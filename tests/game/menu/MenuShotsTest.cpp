// The title screen and the level select with the built asset pack, at the screen shapes the game
// is made for: screenshots to look at, and every control inside the screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "MenuFixture.hpp"
#include "menu/LevelButton.hpp"
#include "menu/LevelSelect.hpp"

namespace {

using fixture::MenuHarness;

/// The sprite's drawn rectangle in stage pixels.
plat::Rect onStage(const plat::Sprite& sprite) {
    // The content rectangle is in the sprite's own coordinates. The world matrix adds the place,
    // scale and rotation of the sprite's node and of the nodes above it.
    return plat::worldMatrix(*sprite.owner()).mapRect(sprite.contentRect());
}

// Half a pixel of slack on each side keeps rounding at the screen edge from failing a control that
// fits.
void expectInside(const plat::Sprite& sprite, int w, int h, const std::string& what) {
    const plat::Rect r = onStage(sprite);
    EXPECT_GE(r.x, -0.5) << what;
    EXPECT_GE(r.y, -0.5) << what;
    EXPECT_LE(r.right(), w + 0.5) << what;
    EXPECT_LE(r.bottom(), h + 0.5) << what;
}

// The base supplies the built asset pack as `pack`; the empty class only gives these tests a suite
// name of their own.
class MenuWithThePack : public fixture::WithThePack {};

TEST_F(MenuWithThePack, ScreensAtEveryScreenShape) {
    const auto dir = fixture::screenshotDir();
    for (const fixture::ScreenShape s : fixture::screenShapes) {
        const std::string size = s.name();
        SCOPED_TRACE(size);
        // The stored level1 makes Play lead to the level select, and lastUnlocked 17 unlocks the
        // buttons up to index 17, so the shots show finished, open and locked levels.
        MenuHarness h({.width = s.w,
                       .height = s.h,
                       .pack = pack,
                       .stored = {{"level1", 3}, {"level2", 1}, {"level3", 2}, {"lastUnlocked", 17}}});
        h.start();
        auto shot = [&](const std::string& name) {
            // A frame is drawn first so that the saved picture shows the state just reached and
            // not the previous one.
            h.game.drawnFrame();
            h.game.harness.saveScreenshot((dir / ("menu-" + size + "-" + name + ".png")).string());
        };
        // Two seconds is in the middle of the intro, while the scenery is still gliding in.
        h.game.run(2);
        shot("intro");
        h.finishIntro();
        shot("title");
        for (const char* name : {"Title", "SettingsButton"}) expectInside(h.item(name), s.w, s.h, name);
        expectInside(h.moreGames(), s.w, s.h, "more games");

        h.press(h.item("SettingsButton"));
        h.game.run(1);
        // Music is switched off so that the shot also shows its cover. The 0.6 s outlasts the hold
        // after a press, which the press back on needs as well.
        h.press(h.item("MusicButton"));
        h.game.run(0.6);
        shot("settings");
        expectInside(h.item("MusicButton"), s.w, s.h, "music");
        h.press(h.item("MusicButton"));  // back on, for the next shape
        h.game.run(0.6);

        h.press(h.item("PlayButton"));
        h.game.run(2);
        shot("levels1");
        LevelSelect& select = *h.menu().levelSelect;
        for (LevelButton* b : select.pageToButtons[0])
            expectInside(*b->currentFrame, s.w, s.h, "level " + std::to_string(b->index + 1));
        expectInside(*select.nextButton, s.w, s.h, "next arrow");
        h.press(*select.nextButton);
        h.game.run(1.5);
        shot("levels2");
        expectInside(*select.prevButton, s.w, s.h, "previous arrow");
        // Width and height change places, so the checks below pass s.h as the width and s.w as the
        // height.
        h.game.harness.resize(s.h, s.w);  // turned: everything follows
        h.game.frame();
        shot("levels2-turned");
        for (LevelButton* b : select.pageToButtons[1])
            expectInside(*b->currentFrame, s.h, s.w, "turned, level " + std::to_string(b->index + 1));
        expectInside(h.item("SettingsButton"), s.h, s.w, "turned, settings");
    }
}

}  // namespace
