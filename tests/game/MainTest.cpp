/*
 * Plays the game's start-up without a window and checks what it leaves behind. A test builds its
 * own GameHarness, calls start() and, except where the loading bar itself is looked at, load();
 * only then do the statics of Main, Utils, Scene and Game hold something to inspect. From there
 * time moves by frames of 1/64 s, and the splash, the creation of the game and the music are
 * checked against that clock. The remaining tests resize the stage, damage the asset pack or read
 * pixels from drawn frames.
 */
#include "Main.hpp"

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "menu/Scene.hpp"
#include "menu/TransitionManager.hpp"
#include "platform/Assets.hpp"
#include "platform/BuildSettings.hpp"
#include "platform/Sprite.hpp"

namespace {

using fixture::GameHarness;
using Strings = std::vector<std::string>;

// Packs one pixel as 0xRRGGBB and drops its alpha. The bytes lie row by row, four to a pixel, so
// (585, 270) in a picture 1170 wide starts at byte (270 * 1170 + 585) * 4 = 1265940. Nothing
// checks the range: x and y must lie inside the picture.
std::uint32_t rgbAt(const plat::headless::Image& image, int x, int y) {
    const auto* p = &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// The splash cover, while it is shown: the last child of the view that carries a fill.
plat::Node* splashNode() {
    // The match is by node name, and the first one found is returned. The pointer does not own the
    // node, so it must not be used once the splash has been removed; from then on the result is
    // null.
    for (const auto& child : Main::view->children()) {
        if (child->name == "splash") return child.get();
    }
    return nullptr;
}

TEST(Main, ShowsAFixedBarWhileThePackLoads) {
    GameHarness game;
    game.start();
    ASSERT_TRUE(Main::loadbarEntity);
    EXPECT_EQ(Main::loadbarEntity->parent(), &game.harness.engine().root());
    EXPECT_EQ(Main::bar->naturalWidth(), 1);
    EXPECT_EQ(Main::bar->naturalHeight(), 20);
    // The bar is one pixel wide and 20 high, so the four points read below lie just inside and
    // just outside its right and bottom edges.
    const auto shot = game.drawnFrame();
    EXPECT_EQ(rgbAt(shot, 0, 0), 0x550000u);
    EXPECT_EQ(rgbAt(shot, 0, 19), 0x550000u);
    EXPECT_NE(rgbAt(shot, 1, 0), 0x550000u);
    EXPECT_NE(rgbAt(shot, 0, 20), 0x550000u);
    EXPECT_FALSE(Main::view);  // the pack is handed over between frames, never inside the load
    game.frame();
    EXPECT_TRUE(Main::view);
    EXPECT_FALSE(Main::loadbarEntity);
}

TEST(Main, SetsUpTheServicesAndTheRootPicture) {
    GameHarness game;
    game.start();
    game.load();
    // The whole list is compared, so a call that is added, dropped or moved fails the test, not
    // just a wrong one.
    EXPECT_EQ(game.analytics.calls, (Strings{"logging on", "version 1.0", "key", "start tracking"}));
    EXPECT_TRUE(game.analytics.keyIs(plat::build::analyticsKey));
    EXPECT_EQ(game.ads.calls, (Strings{"app id", "signature", "cache more games", "cache interstitial"}));
    EXPECT_TRUE(game.ads.appIdIs(plat::build::adsAppId));
    EXPECT_TRUE(game.ads.signatureIs(plat::build::adsSignature));
    EXPECT_EQ(Main::texts["tutorial"]["lev1"]["text"], "Get Rid Of The Guards!");

    const auto& root = game.harness.engine().root().children();
    // The sizes are asserted before the indexing, which would otherwise read past the end. The
    // view's own list is only given a lower bound, so further children after the splash are
    // allowed.
    ASSERT_EQ(root.size(), 3u);
    EXPECT_EQ(root[0], Main::logicEntity);
    EXPECT_EQ(root[1], Main::backgroundEntity);
    EXPECT_EQ(root[2], Main::view);
    const auto& view = Main::view->children();
    ASSERT_GE(view.size(), 4u);
    EXPECT_EQ(view[0], Main::cloudEntity);
    EXPECT_EQ(view[1], Main::parallaxEntity);
    EXPECT_EQ(view[2], Main::castleBackgroundEntity);
    EXPECT_EQ(view[3]->name, "splash");
    EXPECT_FALSE(Main::background->pointerEnabled);
    EXPECT_EQ(Main::view->sprite(), Main::viewSprite.get());
    ASSERT_NE(Scene::transitionManager, nullptr);
    EXPECT_EQ(Scene::transitionManager->owner(), &game.harness.engine().root());
}

TEST(Main, TheSplashRunsOnItsTimetable) {
    GameHarness game;
    game.start();
    game.load();
    plat::Node* cover = splashNode();
    ASSERT_NE(cover, nullptr);
    auto* publisher = cover->children()[0]->sprite();
    auto* logo = cover->children()[1]->sprite();
    const std::shared_ptr<plat::Sprite> black = cover->spritePtr();  // outlives the splash
    struct Mark {
        double t, publisher, logo;
    };
    // t counts from the frame in which the splash began. Half-way marks tell the eases apart:
    // ease-out is at 0.75 of the way, ease-in at 0.25, linear at 0.5.
    double t = 1.0 / 64;
    // Runs frames until t reaches the mark; t never goes back, so marks must be given in rising
    // order. 1/64 adds up exactly in binary, and the small tolerance keeps a mark on a frame
    // boundary from costing an extra frame. A mark between frames is rounded up: 3.78 stops at
    // 242/64 = 3.78125.
    auto until = [&](double when) {
        while (t < when - 1e-9) {
            game.frame();
            t += 1.0 / 64;
        }
    };
    // The tolerance of 0.1 is narrow enough to separate the eases. The logo at 0.75 half-way
    // through its fade-in means ease-out; 0.75 half-way through its fade-out means only a quarter
    // is gone, so ease-in.
    for (const Mark m : {Mark{0.15625, 0.75, 0}, Mark{0.3125, 1, 0}, Mark{1.75, 1, 0}, Mark{1.953125, 0.7, 0},
                         Mark{2.09375, 0, 0}, Mark{2.25, 0, 0.75}, Mark{2.5, 0, 1}, Mark{3.375, 0, 1},
                         Mark{3.59375, 0, 0.75}}) {
        until(m.t);
        SCOPED_TRACE(m.t);
        EXPECT_NEAR(publisher->alpha.get(), m.publisher, 0.1);
        EXPECT_NEAR(logo->alpha.get(), m.logo, 0.1);
    }
    // These two marks fence in the moment the game is created: not yet at frame 242, there by
    // frame 245. The splash must still be up then, so that the game appears beneath it.
    until(3.78);
    EXPECT_EQ(Game::instance, nullptr);
    until(3.82);
    EXPECT_NE(Game::instance, nullptr);
    EXPECT_NE(splashNode(), nullptr);
    EXPECT_NEAR(black->alpha.get(), 1, 0.1);
    until(4.0);
    EXPECT_NEAR(black->alpha.get(), 0.25, 0.1);  // the cover fades out with ease-out
    until(4.18);
    EXPECT_NE(splashNode(), nullptr);
    until(4.25);
    EXPECT_EQ(splashNode(), nullptr);
}

TEST(Main, TheSplashCoversTheVisibleAreaAndFollowsRefitsWhileItLasts) {
    struct Case {
        int w, h;
        double left, top, width, height, logoScale, publisherScale;
    };
    // The design area is 600 x 400, and the spare space is split between both sides. For 1280 x
    // 720 the scale is min(1280 / 600, 720 / 400) = 1.8, so 1280 / 1.8 = 711.111 units are visible
    // and the left edge is at -111.111 / 2 = -55.5556. The cover is one unit larger each way. The
    // logo takes the smaller of its two ratios and so fits inside; the publisher picture takes the
    // larger and so fills the area.
    const Case cases[] = {
        {600, 400, 0, 0, 601, 401, std::min(480.0 / 50, 320.0 / 50), std::max(600.0 / 60, 400.0 / 40)},
        {960, 640, 0, 0, 601, 401, 6.4, 10},
        {1280, 720, -55.5556, 0, 712.111, 401, std::min(0.8 * 655.5556 / 50, 320.0 / 50), 711.111 / 60},
        {1024, 768, 0, -25, 601, 451, std::min(480.0 / 50, 0.8 * 425 / 50), std::max(600.0 / 60, 450.0 / 40)},
    };
    GameHarness game;
    game.start();
    game.load();
    plat::Node* node = splashNode();
    auto* cover = dynamic_cast<plat::FillSprite*>(node->sprite());
    auto* publisher = node->children()[0]->sprite();
    const std::shared_ptr<plat::Sprite> logo = node->children()[1]->spritePtr();  // outlives the splash
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        game.harness.resize(c.w, c.h);
        EXPECT_NEAR(cover->x.get(), c.left, 1e-3);
        EXPECT_NEAR(cover->y.get(), c.top, 1e-3);
        EXPECT_NEAR(cover->naturalWidth(), c.width, 1e-3);
        EXPECT_NEAR(cover->naturalHeight(), c.height, 1e-3);
        EXPECT_NEAR(logo->scaleX.get(), c.logoScale, 1e-3);
        EXPECT_NEAR(publisher->scaleX.get(), c.publisherScale, 1e-3);
        // Both pictures sit at the centre of the visible area.
        EXPECT_NEAR(logo->x.get(), (c.width - 1) / 2, 1e-3);
        // Taking off the cover's extra unit gives the true middle. At 1024 x 768 that is (451 - 1)
        // / 2 = 225 below the cover's top at -25, which is 200, half the design height.
        EXPECT_NEAR(publisher->y.get(), (c.height - 1) / 2, 1e-3);
    }
    // Long enough for the splash to be gone. The last case left the logo at 0.8 * 425 / 50 = 6.8,
    // while 600 x 400 would make it 6.4, so a splash still listening to resizes would show up as a
    // changed scale.
    game.run(4.5);
    ASSERT_EQ(splashNode(), nullptr);
    const double scaleBefore = logo->scaleX.get();
    game.harness.resize(600, 400);
    EXPECT_EQ(logo->scaleX.get(), scaleBefore);
}

TEST(Main, RefitsOnEveryResizeAndFullscreenChange) {
    GameHarness game;
    game.start();
    game.load();
    int refits = 0;
    // Declared after the counter it captures, so it is disconnected before the counter goes out of
    // scope.
    plat::ScopedConnection counting = Utils::resized.connect([&] { ++refits; });
    game.harness.resize(1280, 720);
    EXPECT_EQ(refits, 1);
    EXPECT_NEAR(Utils::leftX, -55.5556, 1e-3);
    game.harness.setFullscreen(true);
    EXPECT_EQ(refits, 2);
    game.harness.setFullscreen(false);
    EXPECT_EQ(refits, 3);
    EXPECT_NEAR(Main::background->scaleX.get() * 4, 1280, 1e-9);
}

TEST(Main, StartGameStartsTheIntroAndTheAmbience) {
    GameHarness game;
    game.start();
    game.load();
    game.run(3.82);
    ASSERT_NE(Game::instance, nullptr);
    // Guards the indexing below. The list keeps growing in the order sounds start, so the loop
    // that follows the intro is expected as its third entry. The trailing spaces in the music
    // names are part of the names.
    ASSERT_GE(game.audio.started().size(), 2u);
    EXPECT_EQ(game.audio.started()[0].sound, "sound/MUSIC/ZUB2 - Background Music_1 NO LOOP ");
    EXPECT_FALSE(game.audio.started()[0].looping);
    EXPECT_EQ(game.audio.started()[1].sound, "sound/SFX/ZUB2 - Forest Noises Background SHORT LOOP");
    EXPECT_TRUE(game.audio.started()[1].looping);
    game.run(1.0);
    EXPECT_NEAR(SoundManager::backgroundEaser->playback->volume.get(), 0.7, 1e-9);
    game.run(1.2);  // the intro's 2 s are over
    ASSERT_EQ(game.audio.started().size(), 3u);
    EXPECT_EQ(game.audio.started()[2].sound, "sound/MUSIC/ZUB2 - Background Music_2_LOOP ");
    EXPECT_TRUE(game.audio.started()[2].looping);
}

TEST(Main, MusicStoredOffStartsNeitherIntroNorAmbience) {
    GameHarness game({.stored = {{"music", false}}});
    game.start();
    game.load();
    // Runs past the 3.8 s or so at which the game is created and the music would otherwise begin,
    // so an empty list means the setting was obeyed and not that it was too early.
    game.run(4.5);
    ASSERT_NE(Game::instance, nullptr);
    EXPECT_TRUE(game.audio.started().empty());
    EXPECT_FALSE(SoundManager::get_musicEnabled());
}

TEST(Main, TheLevelOptionSkipsTheSplash) {
    GameHarness game({.level = 1});
    game.start();
    game.load();
    // Checked straight after load(), with no further frames: the game has to exist without waiting
    // for the splash timetable.
    ASSERT_NE(Game::instance, nullptr);
    EXPECT_EQ(splashNode(), nullptr);
    ASSERT_FALSE(game.analytics.events.empty());
    EXPECT_EQ(game.analytics.events.back().name, "Start level 1");
}

TEST(Main, AMissingPackFileStopsStartUpWithAMessageNamingIt) {
    auto files = fixture::startupFiles();
    auto pack = fixture::writePack(fixture::scratchDir("broken"), files);
    // The file is removed after the pack has been written, whereas the next test drops files
    // before writing, so that they are missing from the list as well.
    std::filesystem::remove(pack.dir / "texts.json");
    GameHarness game({.pack = pack});
    game.start();
    try {
        game.load();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("texts.json"), std::string::npos) << error.what();
    }
}

TEST(Main, ADamagedPackFileStopsStartUpWithAMessageNamingIt) {
    struct Case {
        const char* what;
        std::string file;              // path inside the pack
        std::string content;           // empty: the file is left out of the pack and its list
        std::string named;             // what the message must name
        std::optional<int> level = 1;  // builds the game at once, so every file is read in the first frames
    };
    const auto files = fixture::startupFiles();
    const std::string sheet = files.at("spritesheet.dat");
    // The splash picture case carries no level, because starting at a level skips the splash and
    // the missing picture would go unnoticed. Empty content means removal, so a file of zero
    // length cannot be expressed here.
    const Case cases[] = {
        {"a truncated sheet file", "spritesheet.dat", sheet.substr(0, sheet.size() / 2), "spritesheet.dat"},
        {"a sheet file that is no sheet", "spritesheet.dat", "i42", "spritesheet.dat"},
        {"a missing sheet picture", "spritesheet1.png", "", "spritesheet1"},
        {"a missing splash picture", "QuadrelGamesSplash.png", "", "QuadrelGamesSplash", std::nullopt},
        {"a texts file that is no JSON", "texts.json", "{\"tutorial\": ", "texts.json"},
        {"a missing music piece", "sound/MUSIC/ZUB2 - Background Music_2_LOOP .wav", "",
         "Background Music_2_LOOP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto damaged = files;
        if (c.content.empty()) {
            damaged.erase(c.file);
        } else {
            damaged[c.file] = c.content;
        }
        GameHarness game(
            {.level = c.level, .pack = fixture::writePack(fixture::scratchDir("damaged"), damaged)});
        game.start();
        try {
            game.load();
            // Unlike FAIL(), this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
}

TEST(Main, OddStageSizesKeepTheFitUsable) {
    struct Shape {
        int w, h;
    };
    for (const Shape s : {Shape{1, 1}, Shape{10000, 50}, Shape{50, 10000}}) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        GameHarness game({.width = s.w, .height = s.h});
        game.start();
        game.load();
        game.run(2);
        game.harness.resize(0, 0);  // a stage without area keeps the last fit
        // Width and height are swapped on purpose, which is why the last two checks compare the
        // visible width with s.h and the height with s.w. From 10000 x 50 the stage becomes 50 x
        // 10000: the scale is 50 / 600, and 120000 units are visible from top to bottom, from
        // -59800 to 60200, which still add up to 400.
        game.harness.resize(s.h, s.w);
        game.run(2.5);
        EXPECT_EQ(splashNode(), nullptr);
        ASSERT_NE(Game::instance, nullptr);
        Game::instance->transitionToLevel(1);
        game.run(0.5);
        EXPECT_GT(Utils::currentScale, 0);
        EXPECT_LE(Utils::leftX, 0);
        EXPECT_GE(Utils::rightX, 600);
        EXPECT_LE(Utils::topY, 0);
        EXPECT_GE(Utils::bottomY, 400);
        EXPECT_NEAR(Utils::leftX + Utils::rightX, 600, 1e-6);
        EXPECT_NEAR(Utils::topY + Utils::bottomY, 400, 1e-6);
        EXPECT_NEAR((Utils::rightX - Utils::leftX) * Utils::currentScale, s.h, 1e-6);
        EXPECT_NEAR((Utils::bottomY - Utils::topY) * Utils::currentScale, s.w, 1e-6);
    }
}

TEST(Main, StartUpScreenshots) {
    // Pictures of the first seconds at a phone's shape, for looking at.
    GameHarness game({.width = 1170, .height = 540});
    game.start();
    game.load();
    const auto dir = fixture::screenshotDir();
    double t = 1.0 / 64;
    for (double at : {1.0, 2.5, 4.5}) {
        // Stops one frame short of the mark, because drawnFrame() runs the last one itself; t is
        // moved on by hand after it to stay in step.
        for (; t < at - 1.0 / 64 - 1e-9; t += 1.0 / 64) game.frame();
        const auto shot = game.drawnFrame();
        t += 1.0 / 64;
        // Tenths of a second keep the point out of the file name: 2.5 becomes startup-25.
        game.harness.saveScreenshot((dir / ("startup-" + std::to_string(int(at * 10)) + ".png")).string());
        const std::uint32_t centre = rgbAt(shot, 585, 270);
        if (at == 1.0) {
            EXPECT_EQ(centre, 0xff8800u);  // the publisher picture
        } else if (at == 2.5) {
            EXPECT_EQ(centre, 0x22aa44u);  // the studio logo on black
            EXPECT_EQ(rgbAt(shot, 5, 5), 0u);
        } else {
            EXPECT_EQ(centre, 0x3399ffu);  // the background, the cover gone
        }
    }
}

}  // namespace

namespace {

class MainWithThePack : public fixture::WithThePack {};

TEST_F(MainWithThePack, StartUpScreenshotsAtEveryScreenShape) {
    const auto dir = fixture::screenshotDir();
    for (const fixture::ScreenShape s : fixture::screenShapes) {
        const std::string size = s.name();
        SCOPED_TRACE(size);
        GameHarness game({.width = s.w, .height = s.h, .pack = pack});
        game.start();
        game.load();
        double t = 1.0 / 64;
        for (double at : {1.0, 2.5, 4.5}) {
            for (; t < at - 1.0 / 64 - 1e-9; t += 1.0 / 64) game.frame();
            const auto shot = game.drawnFrame();
            t += 1.0 / 64;
            game.harness.saveScreenshot(
                (dir / ("startup-" + size + "-" + std::to_string(int(at * 10)) + ".png")).string());
            // A point near the bottom left corner, away from the centred logo. At 1.0 s the
            // picture is only saved and nothing is asserted about its colours.
            const std::uint32_t corner = rgbAt(shot, 2, s.h - 3);
            if (at == 2.5) {
                EXPECT_EQ(corner, 0u);  // the black cover around the logo
            } else if (at == 4.5) {
                EXPECT_NE(corner, 0u);  // gone, the picture behind it shows
            }
        }
        EXPECT_NE(Game::instance, nullptr);
    }
}

}  // namespace
