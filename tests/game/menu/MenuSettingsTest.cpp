// The settings pop-out of the title screen.
#include <gtest/gtest.h>

#include "MenuFixture.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "menu/Menu.hpp"

namespace {

using fixture::MenuHarness;

// Every test starts here with the intro finished, so Settings stands at its place and takes
// presses. With nothing stored, both music and effects start out on.
class Settings : public ::testing::Test {
protected:
    // The stored values go into the harness before start(), so they are already there when the
    // menu first sets up its covers.
    explicit Settings(plat::Json stored = plat::Json::object()) : h({.stored = std::move(stored)}) {
        h.start();
        h.finishIntro();
    }
    plat::Sprite& settings() { return h.item("SettingsButton"); }
    plat::Sprite& music() { return h.item("MusicButton"); }
    plat::Sprite& sound() { return h.item("SoundButton"); }
    /// Opens the group and waits until it stands open.
    void open() {
        h.press(settings());
        // Music is the last to arrive, by about 0.73 s, and Settings takes taps again only then. A
        // shorter wait would lose the presses that follow.
        h.game.run(0.75);
    }

    MenuHarness h;
};

class SettingsStoredOff : public Settings {
protected:
    SettingsStoredOff() : Settings({{"music", false}, {"sfx", false}}) {}
};

TEST_F(Settings, StartsClosedWithTheSwitchesBehindSettings) {
    Menu& menu = h.menu();
    ASSERT_EQ(menu.settingsGroup.size(), 2u);
    EXPECT_EQ(menu.settingsGroup[0].get(), &music());
    EXPECT_EQ(menu.settingsGroup[1].get(), &sound());
    for (plat::Sprite* s : {&music(), &sound()}) {
        EXPECT_FALSE(s->visible);
        EXPECT_EQ(s->y.get(), settings().y.get());
        EXPECT_EQ(s->x.get(), 45);
    }
    // Settings is drawn above both switches.
    const auto& top = menu.topContainer->children();
    // Children are drawn in list order, so a later position means drawn on top. The list holds
    // shared pointers, hence the lookup through shared_from_this().
    auto at = [&](const plat::Sprite& s) {
        return std::find(top.begin(), top.end(), s.owner()->shared_from_this());
    };
    EXPECT_GT(at(settings()), at(music()));
    EXPECT_GT(at(settings()), at(sound()));
    // The covers hang under their switches at the anchor point, hidden while the setting is on.
    for (auto [cover, button] : {std::pair{menu.musicCover, &music()}, std::pair{menu.sfxCover, &sound()}}) {
        EXPECT_EQ(cover->owner()->parent(), button->owner());
        EXPECT_EQ(cover->x.get(), button->anchorX.get());
        EXPECT_EQ(cover->y.get(), button->anchorY.get());
        EXPECT_FALSE(cover->pointerEnabled);
        EXPECT_EQ(cover->scaleX.get(), 0);
    }
}

TEST_F(SettingsStoredOff, TheCoversShowTheStoredSettingsAtStart) {
    EXPECT_EQ(h.menu().musicCover->scaleX.get(), 1);
    EXPECT_EQ(h.menu().sfxCover->scaleY.get(), 1);
    EXPECT_FALSE(SoundManager::get_musicEnabled());
    EXPECT_FALSE(SoundManager::sfxEnabled);
}

TEST_F(Settings, OpensAndClosesOnItsTimetable) {
    // The intro plays this same effect for its own buttons, so the test counts from here rather
    // than from zero.
    const std::size_t swooshes = h.effectCount("Swoosh IN for Barrels");
    h.press(settings());
    EXPECT_TRUE(music().visible);
    EXPECT_TRUE(sound().visible);
    EXPECT_FALSE(settings().pointerEnabled);
    h.game.frame();
    EXPECT_EQ(h.effectCount("Swoosh IN for Barrels"), swooshes + 1);  // Music sets off at once
    h.game.run(0.26);
    EXPECT_EQ(h.effectCount("Swoosh IN for Barrels"), swooshes + 2);  // Sound 0.25 s later
    h.game.run(0.375);                                                // t 0.65
    // Sound sets off later but lands first, because its way is shorter: 359 to 286 is 73 pixels,
    // while Music goes from 359 to 224, 135 pixels.
    EXPECT_EQ(sound().y.get(), 286);
    EXPECT_TRUE(sound().pointerEnabled);
    EXPECT_LT(music().y.get(), 230);
    EXPECT_GT(music().y.get(), 224);
    // Settings stays blocked until the slower of the two switches stands still, so a closing can't
    // begin halfway through an opening.
    EXPECT_FALSE(settings().pointerEnabled);
    h.game.run(0.08);  // t 0.73
    EXPECT_EQ(music().y.get(), 224);
    EXPECT_TRUE(music().pointerEnabled);
    EXPECT_TRUE(settings().pointerEnabled);
    EXPECT_TRUE(music().pixelSnapping);

    const std::size_t outs = h.effectCount("Swoosh OUT for Barrels");
    h.press(settings());
    EXPECT_FALSE(music().pointerEnabled);
    EXPECT_FALSE(sound().pointerEnabled);
    // At 0.4 s both switches have set off, 0.25 s apart, which gives the two effects. Sound is
    // already hidden behind Settings and Music is still on its way.
    h.game.run(0.4);
    EXPECT_FALSE(sound().visible);
    EXPECT_TRUE(music().visible);
    EXPECT_EQ(h.effectCount("Swoosh OUT for Barrels"), outs + 2);
    h.press(settings());  // still moving: Settings takes no taps
    EXPECT_TRUE(music().visible);
    // Music waits 0.25 s and sinks for 0.71 s, so it is done at 0.96 s. 0.4 + 0.58 = 0.98 s lies
    // just past that.
    h.game.run(0.58);  // t 0.98
    EXPECT_FALSE(music().visible);
    EXPECT_EQ(music().y.get(), 359);
    EXPECT_TRUE(settings().pointerEnabled);
}

TEST_F(Settings, TheMusicSwitchFlipsStoresAndShowsTheSetting) {
    open();
    h.press(music());
    EXPECT_FALSE(SoundManager::get_musicEnabled());
    // The default passed here is the opposite of the expected value, so a setting that was never
    // written fails the check instead of passing by its default.
    EXPECT_FALSE(h.game.storage.getBool("music", true));
    EXPECT_FALSE(music().pointerEnabled);
    h.press(music());  // held for 0.55 s
    EXPECT_FALSE(SoundManager::get_musicEnabled());
    // The cover reaches full size before the hold ends: at 0.5 s it is complete while the switch
    // still refuses taps.
    h.game.run(0.5);
    EXPECT_EQ(h.menu().musicCover->scaleX.get(), 1);
    EXPECT_FALSE(music().pointerEnabled);
    h.game.run(0.1);
    EXPECT_TRUE(music().pointerEnabled);
    h.press(music());
    EXPECT_TRUE(SoundManager::get_musicEnabled());
    EXPECT_TRUE(h.game.storage.getBool("music", false));
    h.game.run(0.55);
    EXPECT_EQ(h.menu().musicCover->scaleX.get(), 0);
    EXPECT_EQ(h.menu().musicCover->scaleY.get(), 0);
    EXPECT_TRUE(SoundManager::sfxEnabled);  // the other setting is left alone
}

// Switching off must stay silent and switching on must be heard, so the click count stands still
// after the first press and grows by one after the second.
TEST_F(Settings, TheSoundSwitchClicksWhenItSwitchesEffectsOnOnly) {
    open();
    const std::size_t clicks = h.effectCount("Mouse Click");
    h.press(sound());
    EXPECT_FALSE(SoundManager::sfxEnabled);
    EXPECT_FALSE(h.game.storage.getBool("sfx", true));
    EXPECT_EQ(h.effectCount("Mouse Click"), clicks);
    // The wait outlasts the hold that follows a press. Without it the second press would be
    // refused and effects would stay off.
    h.game.run(0.6);
    h.press(sound());
    EXPECT_TRUE(SoundManager::sfxEnabled);
    EXPECT_TRUE(h.game.storage.getBool("sfx", false));
    EXPECT_EQ(h.effectCount("Mouse Click"), clicks + 1);
    EXPECT_TRUE(SoundManager::get_musicEnabled());
}

// Two timetables overlap here. The press on Music holds it for 0.55 s, and closing disables it
// again at 0.3 s. The end of the hold still enables it, just as it begins to sink.
TEST_F(Settings, ASwitchPressedJustBeforeClosingCanBePressedWhileItSinks) {
    open();
    h.press(music());
    h.game.run(0.3);
    h.press(settings());  // closing: Music waits 0.25 s, then sinks for 0.71 s
    EXPECT_FALSE(music().pointerEnabled);
    h.game.run(0.3);  // 0.6 s after its press it takes taps again
    EXPECT_TRUE(music().pointerEnabled);
    h.press(music());
    EXPECT_TRUE(SoundManager::get_musicEnabled());
    // Closing began at 0.3 s and takes 0.96 s, so Music is gone at about 1.26 s, even though it
    // was pressed on the way down.
    h.game.run(1);
    EXPECT_FALSE(music().visible);
}

TEST_F(Settings, ARefitWhileTheGroupMovesMovesTheStillOnesOnly) {
    h.press(settings());
    h.game.run(0.1);                  // Music rises, Sound still waits
    // The view grows evenly around the middle of the 400 high layout, y 200, so 600 visible pixels
    // put the bottom at 200 + 300 = 500. Settings keeps 41 above it, at 459, and Sound's slot is
    // 73 higher, at 386.
    h.game.harness.resize(600, 600);  // visible 600 x 600: bottom 500
    EXPECT_NEAR(Utils::bottomY, 500, 1e-9);
    EXPECT_EQ(settings().y.get(), 459);
    EXPECT_EQ(sound().y.get(), 386);  // at its slot over the new master
    EXPECT_TRUE(music().y.animating());
    h.game.run(1);
    EXPECT_EQ(music().y.get(), 224);  // the target taken at the press
    // One more pixel of height is enough to cause another refit. Nothing moves now, so Music
    // leaves its old target and both switches take their slots over Settings.
    h.game.harness.resize(600, 601);
    EXPECT_NEAR(music().y.get(), Utils::bottomY - 41 - 135, 1e-9);
    EXPECT_NEAR(sound().y.get(), Utils::bottomY - 41 - 73, 1e-9);
}

TEST_F(Settings, TheGroupWorksTheSameOnTheLevelSelect) {
    // With a result stored for level 1, Play brings in the level select instead of starting that
    // level.
    h.game.storage.setInt("level1", 1);
    h.press(h.item("PlayButton"));
    h.game.run(2);
    open();
    EXPECT_EQ(music().y.get(), 224);
    h.press(sound());
    EXPECT_FALSE(SoundManager::sfxEnabled);
}

}  // namespace
