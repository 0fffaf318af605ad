/*
 * Plays the end-of-level overlay inside a real game and measures when its parts move, play, sound
 * and accept input. The fixture finishes the level's start, turns play and physics off, and
 * replaces the random source with a fixed one, so that each entrance and exit has a known length.
 * Tests call showIn with a gem count, step time by small frames, and then leave through a button
 * or through leave(), which takes the overlay out of the view before the next showing. The game's
 * own listeners on the GUI signals are removed so that a press does not start a screen change.
 */
#include "menu/EndLevelMenu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/LevelLoader.hpp"
#include "menu/GUI.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Movie.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"

namespace {

using fixture::GameHarness;

// A power of two, so summing it gives exact times without rounding drift.
constexpr double frame = 1.0 / 64;

// Every draw gives the same number.
struct FixedRandom final : plat::Random {
    // The tests use 0 for the shortest random delays and 0.999 for nearly the longest.
    double value = 0;
    double next() override { return value; }
};
constexpr double slack = 2 * frame;  // a tween's end is noticed one advance later

// Level 1 played, its pan over; the overlay is what GUI built.
class EndLevelMenuTest : public ::testing::Test {
protected:
    EndLevelMenuTest() : game({.level = 1}) {
        game.start();
        game.load();
        game.finishPan();
        Game::set_running(false);  // as when the hero has left
        PhysicsProcess::set_simulate(false);
        taps = game.harness.engine().pointer().down.connect([this](plat::PointerEvent&) { ++levelTaps; });
        // The screen wiring's own listeners would start pans; these tests watch the overlay alone.
        GUI::signalNextLevel.disconnectAll();
        GUI::signalRestartLevel.disconnectAll();
        GUI::signalGotoMenu.disconnectAll();
        // Installed after the level has loaded; draws made from here on return the fixed value.
        Main::random = &random;
    }
    ~EndLevelMenuTest() override {
        taps.dispose();
        // A global setting that the timetable test turns off, so it is put back for the tests that
        // follow.
        SoundManager::sfxEnabled = true;
    }
    EndLevelMenu& overlay() { return *GUI::endLevelMenu; }
    // The overlay object lives on between showings; being shown means that its node is a child of
    // Main::view.
    bool inView() const { return GUI::endLevelMenu->displayEntity->parent() == Main::view.get(); }
    // The overlay's own effects started since `from` (the menu's intro runs beside it).
    std::vector<std::string> effectsSince(std::size_t from) const {
        std::vector<std::string> names;
        const auto& started = game.audio.started();
        for (std::size_t i = from; i < started.size(); ++i) {
            // The overlay's sound names share the words "Score Screen", which also match "Score
            // Screening".
            if (started[i].sound.find("Score Screen") != std::string::npos) names.push_back(started[i].sound);
        }
        return names;
    }
    void press(const plat::Sprite& s) { game.harness.press(s.x.get(), s.y.get()); }
    // Leaves through the exit a button press starts, without its screen signal.
    void leave() {
        // Nobody listens to the signal passed here, so the overlay leaves without a side effect.
        // One second covers even the slowest exit.
        overlay().showOutAndSignal(done);
        game.run(1);
        ASSERT_FALSE(inView());
    }
    // Shows the overlay and runs until its input is on.
    void showAndSettle(int gems) {
        random.value = 0;
        overlay().showIn(gems);
        // The limit of 400 frames, 6.25 seconds, ends the loop if input never comes on. The draw
        // is set to 0 above, so a test that wants slow delays must set its value after this call.
        for (int i = 0; i < 400 && !overlay().container->pointerEnabled; ++i) game.frame(frame);
        ASSERT_TRUE(overlay().container->pointerEnabled);
    }

    GameHarness game;
    FixedRandom random;
    plat::GameSignal<> done;
    plat::Connection taps;
    int levelTaps = 0;
};

TEST_F(EndLevelMenuTest, IsBuiltOutOfTheViewWithItsPartsInPlace) {
    const EndLevelMenu& o = overlay();
    EXPECT_FALSE(inView());
    EXPECT_FALSE(o.container->pointerEnabled);
    EXPECT_EQ(o.gems, (std::vector<std::shared_ptr<plat::AnimationSprite>>{o.gem1, o.gem2, o.gem3}));
    EXPECT_EQ(o.buttons, (std::vector<std::shared_ptr<plat::ImageSprite>>{o.levelButton, o.restartButton,
                                                                          o.nextButton}));
    const auto& tree = o.displayEntity->children();
    ASSERT_EQ(tree.size(), 5u);
    EXPECT_EQ(tree[0]->sprite(), o.scroll.get());
    EXPECT_EQ(tree[1]->sprite(), o.levelButton.get());
    EXPECT_EQ(tree[2]->sprite(), o.restartButton.get());
    EXPECT_EQ(tree[3]->sprite(), o.nextButton.get());
    EXPECT_EQ(tree[4]->sprite(), o.moreGamesButton.get());
    // Gems and the perfect mark hang under the scroll, so their places are relative to it and they
    // travel with it as it drops.
    const auto& onScroll = tree[0]->children();
    ASSERT_EQ(onScroll.size(), 4u);
    struct Placed {
        const plat::Sprite* sprite;
        const plat::Node* parent;
        double x, y, scale;
    };
    // NaN marks a y that is not checked, since showIn sets it from the visible bounds. Zero could
    // not serve as the mark because it is a valid coordinate.
    for (const Placed p : {Placed{o.gem1.get(), tree[0].get(), -46.8, 22, 0.8},
                           {o.gem2.get(), tree[0].get(), 0, 2, 0.8},
                           {o.gem3.get(), tree[0].get(), 46.8, 22, 0.8},
                           {o.perfect.get(), tree[0].get(), 0, 86, 1},
                           {o.scroll.get(), o.displayEntity.get(), 300, std::nan(""), 1},
                           {o.levelButton.get(), o.displayEntity.get(), 200, std::nan(""), 1},
                           {o.restartButton.get(), o.displayEntity.get(), 300, std::nan(""), 1},
                           {o.nextButton.get(), o.displayEntity.get(), 400, std::nan(""), 1},
                           {o.moreGamesButton.get(), o.displayEntity.get(), 300, std::nan(""), 1}}) {
        EXPECT_EQ(p.sprite->owner()->parent(), p.parent);
        EXPECT_EQ(p.sprite->x.get(), p.x);
        if (!std::isnan(p.y)) {
            EXPECT_EQ(p.sprite->y.get(), p.y);
        }
        EXPECT_EQ(p.sprite->scaleX.get(), p.scale);
        EXPECT_EQ(p.sprite->scaleY.get(), p.scale);
    }
}

TEST_F(EndLevelMenuTest, TheEntranceRunsOnItsTimetableForEachScore) {
    // The timetable must be the same with sound effects off; only the list of sounds becomes
    // empty.
    for (const bool effects : {true, false}) {
        for (int g = 0; g <= 3; ++g) {
            SoundManager::sfxEnabled = effects;
            const std::size_t sounds = game.audio.started().size();
            random.value = 0;
            overlay().showIn(g);
            EXPECT_TRUE(inView());
            EXPECT_EQ(Main::view->children().back(), overlay().displayEntity);
            EXPECT_EQ(overlay().scroll->y.get(), Utils::topY - 150);
            EXPECT_EQ(overlay().perfect->visible, g == 3);
            EXPECT_TRUE(overlay().perfect->paused);
            // The buttons wait 50 units below the visible bottom edge and the scroll 150 above the
            // top, so the entrance begins out of sight.
            for (const auto& b : overlay().buttons) EXPECT_EQ(b->y.get(), Utils::bottomY + 50);

            EXPECT_FALSE(overlay().scroll->pixelSnapping);  // exact while it moves
            // Each holds the first time its event was seen, and stays empty if it never happened.
            std::optional<double> scrollRests, scrollPlays, buttonsRise, moreGamesRise, inputOn;
            std::vector<std::optional<double>> gemPlays(3);
            std::optional<double> perfectPlays;
            double lowest = overlay().scroll->y.get();
            // Four seconds outlast the longest entrance, which opens input at 1.5 + 3 * 0.35 =
            // 2.55 seconds.
            for (double t = frame; t < 4; t += frame) {
                game.frame(frame);
                if (!scrollRests && overlay().scroll->y.get() == 100) scrollRests = t;
                if (!scrollPlays && !overlay().scroll->paused) scrollPlays = t;
                for (std::size_t k = 0; k < 3; ++k)
                    if (!gemPlays[k] && !overlay().gems[k]->paused) gemPlays[k] = t;
                if (!perfectPlays && !overlay().perfect->paused) perfectPlays = t;
                if (!buttonsRise && overlay().levelButton->y.get() != Utils::bottomY + 50) buttonsRise = t;
                if (!moreGamesRise && overlay().moreGamesButton->y.get() != Utils::bottomY + 50)
                    moreGamesRise = t;
                if (!inputOn && overlay().container->pointerEnabled) inputOn = t;
                // y grows downwards, so the largest value is the lowest point of the drop.
                lowest = std::max(lowest, overlay().scroll->y.get());
            }
            ASSERT_TRUE(scrollRests && scrollPlays && buttonsRise && moreGamesRise && inputOn) << g;
            EXPECT_NEAR(*scrollRests, 0.7, slack);
            EXPECT_GT(lowest, 100);  // the drop overshoots before it settles
            EXPECT_NEAR(*scrollPlays, 0.7, slack);
            for (int k = 0; k < 3; ++k) {
                if (k < g) {
                    ASSERT_TRUE(gemPlays[k]);
                    // Gem k, counted from 0, starts 0.35 seconds after the one before it: 0.7,
                    // 1.05 and 1.4.
                    EXPECT_NEAR(*gemPlays[k], 0.7 + 0.35 * k, slack) << "gem " << k + 1;
                    // An earned gem stays at the end of its animation, while one that was not
                    // earned remains at the start.
                    EXPECT_EQ(overlay().gems[k]->position(), overlay().gems[k]->duration());
                } else {
                    EXPECT_FALSE(gemPlays[k]) << "gem " << k + 1 << " of " << g;
                    EXPECT_EQ(overlay().gems[k]->position(), 0);
                }
            }
            EXPECT_EQ(perfectPlays.has_value(), g == 3);
            if (perfectPlays) {
                // One gem step after the third gem: 0.7 + 3 * 0.35 = 1.75.
                EXPECT_NEAR(*perfectPlays, 1.75, slack);
            }
            // Each earned gem delays the rest by 0.35 seconds. The extra frame is there because a
            // rise is seen only once y has changed, one frame after its tween begins.
            EXPECT_NEAR(*buttonsRise, 0.7 + 0.35 * g + frame, slack);
            EXPECT_NEAR(*moreGamesRise, 1.2 + 0.35 * g + frame, slack);
            EXPECT_NEAR(*inputOn, 1.5 + 0.35 * g, slack);
            for (const auto& b : overlay().buttons) {
                EXPECT_EQ(b->y.get(), 270);
                EXPECT_TRUE(b->pixelSnapping);  // whole pixels at rest
            }
            EXPECT_EQ(overlay().moreGamesButton->y.get(), 340);
            EXPECT_TRUE(overlay().scroll->pixelSnapping);

            std::vector<std::string> expected;
            if (effects) {
                expected.push_back("sound/SFX/ZUB2 - Score Screening FX");
                for (int k = 0; k < g; ++k)
                    expected.push_back(EndLevelMenu::gemSounds[static_cast<std::size_t>(k)]);
                if (g == 3) expected.push_back("sound/SFX/ZUB2 - Score Screen PERFECT");
            }
            EXPECT_EQ(effectsSince(sounds), expected) << g;
            // The next pass has to start from an overlay that is out of the view.
            leave();
        }
    }
}

TEST_F(EndLevelMenuTest, TheSlowestDrawsOpenTheOverlayAFifthOfASecondLater) {
    random.value = 0.999;
    overlay().showIn(3);
    double t = 0;
    // The time limit keeps the loop finite if input never comes on.
    while (!overlay().container->pointerEnabled && t < 5) {
        game.frame(frame);
        t += frame;
    }
    // With three gems and zero draws input opens at 2.55 seconds; nearly the largest draws add
    // about 0.2.
    EXPECT_NEAR(t, 2.75, slack);
}

TEST_F(EndLevelMenuTest, TapsDuringTheEntranceDoNothing) {
    random.value = 0;
    int sent = 0;
    GUI::signalRestartLevel.connect([&] { ++sent; });
    overlay().showIn(1);
    // With one gem input opens at 1.5 + 0.35 = 1.85 seconds, so this press comes just before it,
    // when the buttons have already begun to rise.
    game.run(1.7);
    press(*overlay().restartButton);
    // Runs well past the opening to show that the early press was dropped and not kept for later.
    game.run(3);
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(inView());
}

TEST_F(EndLevelMenuTest, AButtonSendsEverythingOffAndSignalsAfterLeavingTheView) {
    struct Case {
        plat::GameSignal<>* signal;
        std::shared_ptr<plat::ImageSprite> EndLevelMenu::*button;
    };
    for (const Case c : {Case{&GUI::signalGotoMenu, &EndLevelMenu::levelButton},
                         {&GUI::signalRestartLevel, &EndLevelMenu::restartButton},
                         {&GUI::signalNextLevel, &EndLevelMenu::nextButton}}) {
        SCOPED_TRACE((overlay().*c.button)->x.get());
        // Levels are numbered from 1, so the level count minus one is the last level that still
        // has a next one, and the next button is live.
        LevelLoader::lastLevel = static_cast<int>(LevelLoader::levels.size()) - 1;  // a level follows
        showAndSettle(2);
        int sent = 0;
        // Starts as true, so the check below passes only if the listener ran and found the overlay
        // gone.
        bool inViewAtSignal = true;
        auto listener = c.signal->connect([&] {
            ++sent;
            inViewAtSignal = inView();
        });
        // Set after showAndSettle, which resets it to 0, so that the exit runs with nearly its
        // longest delays.
        random.value = 0.999;
        press(*(overlay().*c.button));
        EXPECT_FALSE(overlay().container->pointerEnabled);
        press(*(overlay().*c.button));  // a second tap does nothing
        // By 0.8125 seconds all the parts are back at their starting places outside the visible
        // bounds.
        game.run(0.8125);
        EXPECT_EQ(overlay().scroll->y.get(), Utils::topY - 150);
        for (const auto& b : overlay().buttons) EXPECT_EQ(b->y.get(), Utils::bottomY + 50);
        EXPECT_EQ(overlay().moreGamesButton->y.get(), Utils::bottomY + 50);
        // At 0.875 seconds the overlay is still attached and silent; by 0.9375 it has left and
        // sent its signal. The removal has to come first, so that a listener changing the screen
        // does not find the overlay in the view.
        game.run(0.0625);
        EXPECT_EQ(sent, 0);
        EXPECT_TRUE(inView());
        game.run(0.0625);
        EXPECT_EQ(sent, 1);
        EXPECT_FALSE(inViewAtSignal);
        EXPECT_FALSE(inView());
        listener.dispose();
        EXPECT_EQ(levelTaps, 1);  // the second tap went to the level beneath
        levelTaps = 0;
    }
}

TEST_F(EndLevelMenuTest, AfterTheLastLevelTheNextButtonIsHiddenAndDead) {
    int sent = 0;
    GUI::signalNextLevel.connect([&] { ++sent; });
    // A lastLevel equal to the level count means that nothing follows.
    LevelLoader::lastLevel = static_cast<int>(LevelLoader::levels.size());
    showAndSettle(1);
    EXPECT_FALSE(overlay().nextButton->visible);
    // The other two buttons keep their places; the row is not centred again around the gap.
    EXPECT_EQ(overlay().levelButton->x.get(), 200);
    EXPECT_EQ(overlay().restartButton->x.get(), 300);
    press(*overlay().nextButton);
    game.run(2);
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(overlay().container->pointerEnabled);
    leave();
    // The next button's visibility is decided anew at each showing, so it must come back once a
    // level follows.
    LevelLoader::lastLevel = static_cast<int>(LevelLoader::levels.size()) - 1;
    showAndSettle(1);
    EXPECT_TRUE(overlay().nextButton->visible);
}

TEST_F(EndLevelMenuTest, MoreGamesWorksAgainOnceItsPulseIsOverAndTheOverlayStays) {
    showAndSettle(0);
    auto moreGames = [this] {
        // The harness's ad service records its calls as text, so the effect of a press is read
        // from there.
        return std::count(game.ads.calls.begin(), game.ads.calls.end(), "show more games");
    };
    press(*overlay().moreGamesButton);
    EXPECT_EQ(moreGames(), 1);
    game.run(0.25);
    // A quarter of a second after the first press the pulse still blocks the button; at half a
    // second it is over and a press counts again.
    press(*overlay().moreGamesButton);  // during its pulse
    EXPECT_EQ(moreGames(), 1);
    game.run(0.25);
    press(*overlay().moreGamesButton);
    EXPECT_EQ(moreGames(), 2);
    game.run(1);
    EXPECT_TRUE(inView());
    EXPECT_TRUE(overlay().container->pointerEnabled);
    EXPECT_EQ(overlay().moreGamesButton->scaleX.get(), 1);
}

TEST_F(EndLevelMenuTest, EveryShowingStartsAfreshFromTheBoundsOfTheMoment) {
    showAndSettle(3);
    EXPECT_EQ(overlay().gem3->position(), overlay().gem3->duration());
    game.harness.resize(600, 1000);  // visible bounds -300 to 700 high: nothing moves now
    // A refit leaves a shown overlay where it is; the new bounds are used at the next showIn.
    EXPECT_EQ(overlay().scroll->y.get(), 100);
    EXPECT_EQ(overlay().restartButton->y.get(), 270);
    leave();

    random.value = 0;
    overlay().showIn(1);
    // From the new bounds: the top edge -300 - 150 = -450, and the bottom edge 700 + 50 = 750.
    EXPECT_EQ(overlay().scroll->y.get(), -450);
    EXPECT_EQ(overlay().restartButton->y.get(), 750);
    EXPECT_FALSE(overlay().perfect->visible);
    EXPECT_EQ(overlay().perfect->position(), 0);
    // All three gems played in the showing before, so showIn must rewind and pause each of them,
    // including those not earned this time.
    for (const auto& gem : overlay().gems) {
        EXPECT_EQ(gem->position(), 0);
        EXPECT_TRUE(gem->paused);
    }
    game.run(3);
    EXPECT_EQ(overlay().gem1->position(), overlay().gem1->duration());
    EXPECT_EQ(overlay().gem2->position(), 0);
    EXPECT_EQ(overlay().gem3->position(), 0);
}

}  // namespace
