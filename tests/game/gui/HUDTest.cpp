/*
 * Drives a real game through a harness and checks how the HUD fades, places and removes its
 * buttons, tutorial text and tutorial hand. The fixture plays level 1 up to the point where the
 * HUD is in view, and each test then calls the HUD directly and moves time on by hand, so a tween
 * can be read at an exact moment. The text shown depends on two pieces of shared state, the HUD's
 * tutorialTexts and LevelLoader::lastLevel, which have to be set before fadeIn. Taps that no HUD
 * part takes are counted as reaching the level. The last test builds its own HUD objects from
 * damaged data.
 */
#include "gui/HUD.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "core/components/DisplayComponent.hpp"
#include "data/LevelLoader.hpp"
#include "menu/GUI.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Movie.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"

namespace {

using fixture::GameHarness;

const std::string handSound = "sound/SFX/ZUB2 - White Hand Appears";

// Holds the entries by level key without the outer "tutorial" object, because the tests assign it
// straight to tutorialTexts and so bypass what the HUD constructor reads from Main::texts. Levels
// 4 to 6 have no entry, lev8 leaves out the alignment and lev9 has an unknown one; both of these
// must come out left-aligned.
const char* const shippedTexts = R"({
  "lev1": {"text": "Get Rid Of The Guards!", "posX": 180, "posY": 120, "scale": 0.75, "align": "left"},
  "lev2": {"text": "You can remove wooden items.", "posX": 220, "posY": 40, "scale": 0.75, "align": "left"},
  "lev3": {"text": "All treasure items must touch green ground!", "posX": 300, "posY": 350, "scale": 0.75,
           "align": "center", "rotate": 0},
  "lev7": {"text": "Right\nside", "posX": 500, "posY": 10, "scale": 1, "align": "right"},
  "lev8": {"text": "No align", "posX": 5, "posY": 6, "scale": 2},
  "lev9": {"text": "Odd align", "posX": 5, "posY": 6, "scale": 1, "align": "justify"}
})";

class HUDTest : public ::testing::Test {
protected:
    explicit HUDTest(int width = 600, int height = 400)
        : game({.width = width, .height = height, .level = 1}) {
        // The order matters: the level has to be loaded and its pan over before the HUD is in
        // view, and the second of run time lets the half-second button tween finish, so tests
        // start from a HUD at rest with its input on.
        game.start();
        game.load();
        game.finishPan();
        Game::set_running(false);  // the rules' own hint stays out of the way
        game.run(1);               // the buttons have grown in
        // The listener sits on the engine's pointer signal and counts the presses that get past
        // the HUD.
        taps = game.harness.engine().pointer().down.connect([this](plat::PointerEvent&) { ++levelTaps; });
    }
    // The listener captures this, so it is cut off before the members it writes to are destroyed.
    ~HUDTest() override { taps.dispose(); }
    HUD& hud() { return *Game::instance->hud; }
    // A sprite counts as shown when its node hangs directly under the HUD's entity; alpha and
    // scale play no part.
    bool attached(const plat::Sprite& sprite) { return sprite.owner()->parent() == hud().entity.get(); }
    // Counts exact matches of the sound name. Tests compare the count with an earlier one, since
    // the game may have played sounds before.
    std::size_t played(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& s : game.audio.started()) n += s.sound == name ? 1 : 0;
        return n;
    }

    GameHarness game;
    plat::Connection taps;
    int levelTaps = 0;
};

TEST_F(HUDTest, IsBuiltHiddenWithItsButtonsInTheTopRightCorner) {
    HUD fresh;
    EXPECT_FALSE(fresh.container->pointerEnabled);
    // The list holds restart first, while the node's children below hold level select first; the
    // two orders are independent.
    EXPECT_EQ(fresh.buttons,
              (std::vector<std::shared_ptr<plat::Sprite>>{fresh.restartButton, fresh.selectionButton}));
    for (const auto& b : fresh.buttons) {
        EXPECT_EQ(b->alpha.get(), 0);
        EXPECT_EQ(b->scaleX.get(), 0);
        EXPECT_EQ(b->scaleY.get(), 0);
    }
    // The centres lie 30 units in from the right edge at 600, and 30 and 90 units below the top at
    // 0.
    EXPECT_EQ(fresh.selectionButton->x.get(), 570);
    EXPECT_EQ(fresh.selectionButton->y.get(), 30);
    EXPECT_EQ(fresh.restartButton->x.get(), 570);
    EXPECT_EQ(fresh.restartButton->y.get(), 90);
    // Two children means that neither the hand nor the text is attached at construction.
    ASSERT_EQ(fresh.entity->children().size(), 2u);
    EXPECT_EQ(fresh.entity->children()[0]->sprite(), fresh.selectionButton.get());
    EXPECT_EQ(fresh.entity->children()[1]->sprite(), fresh.restartButton.get());
    EXPECT_FALSE(fresh.tutorialHandShown);
    EXPECT_EQ(fresh.entity->parent(), nullptr);
}

TEST_F(HUDTest, FadeInGrowsTheButtonsAndSwitchesInputOnAtOnce) {
    // The constructor left the HUD faded in, so the fadeIn below must first put alpha and scale
    // back to 0 rather than go on from 1.
    EXPECT_TRUE(hud().container->pointerEnabled);
    hud().fadeIn();
    for (const auto& b : hud().buttons) {
        EXPECT_EQ(b->alpha.get(), 0);
        EXPECT_EQ(b->scaleX.get(), 0);
    }
    // Half of the 0.5 second tween: 1 - (1 - 0.5)^2 = 0.75.
    game.frame(0.25);
    for (const auto& b : hud().buttons) {
        EXPECT_NEAR(b->alpha.get(), 0.75, 1e-12);  // quadratic ease-out
        EXPECT_FALSE(b->pixelSnapping);            // exact while it moves
    }
    // Now 0.65 seconds in, past the end, so the values must be exactly 1 and not merely near it.
    game.frame(0.4);
    for (const auto& b : hud().buttons) {
        EXPECT_EQ(b->alpha.get(), 1);
        EXPECT_EQ(b->scaleX.get(), 1);
        EXPECT_EQ(b->scaleY.get(), 1);
        EXPECT_TRUE(b->pixelSnapping);  // whole pixels at rest
    }
}

TEST_F(HUDTest, TheTutorialTextOfTheLevelShowsAtItsPlaceScaleAndAlignment) {
    hud().tutorialTexts = plat::Json::parse(shippedTexts);
    struct Case {
        int level;
        const char* text;  // null: none shown
        double x, y, scale;
        plat::TextAlign align;
    };
    // Naming the type in the first element lets the remaining braces convert to Case. Level 4
    // comes after levels with a text, so a text left over from the case before would be caught.
    for (const Case c :
         {Case{1, "Get Rid Of The Guards!", 180, 120, 0.75, plat::TextAlign::Left},
          {2, "You can remove wooden items.", 220, 40, 0.75, plat::TextAlign::Left},
          {3, "All treasure items must touch green ground!", 300, 350, 0.75, plat::TextAlign::Center},
          {4, nullptr, 0, 0, 0, plat::TextAlign::Left},
          {7, "Right\nside", 500, 10, 1, plat::TextAlign::Right},
          {8, "No align", 5, 6, 2, plat::TextAlign::Left},
          {9, "Odd align", 5, 6, 1, plat::TextAlign::Left}}) {
        // The level is read when fadeIn runs, so it has to be set first.
        LevelLoader::lastLevel = c.level;
        hud().fadeIn();
        const auto& text = *hud().tutorialText;
        if (c.text == nullptr) {
            EXPECT_FALSE(attached(text)) << c.level;
        } else {
            ASSERT_TRUE(attached(text)) << c.level;
            EXPECT_EQ(text.text(), c.text);
            EXPECT_EQ(text.x.get(), c.x);
            EXPECT_EQ(text.y.get(), c.y);
            EXPECT_EQ(text.scaleX.get(), c.scale);
            EXPECT_EQ(text.scaleY.get(), c.scale);
            EXPECT_EQ(text.align(), c.align);
            EXPECT_EQ(text.alpha.get(), 0);
            // The text fades in evenly over 0.5 seconds, unlike the buttons, so halfway gives 0.5
            // and not 0.75.
            game.frame(0.25);
            EXPECT_NEAR(text.alpha.get(), 0.5, 1e-12) << "linear fade";
        }
        // Fading out between cases makes sure that the next fadeIn has to attach the text itself.
        hud().fadeOut();
        game.run(1);
        EXPECT_FALSE(attached(text)) << c.level;
    }
}

TEST_F(HUDTest, FadeOutSwitchesInputOffAndTakesTheTextAwayAfterItsFade) {
    hud().tutorialTexts = plat::Json::parse(shippedTexts);
    LevelLoader::lastLevel = 2;
    hud().fadeIn();
    game.run(1);
    hud().fadeOut();
    EXPECT_FALSE(hud().container->pointerEnabled);
    // Halfway through the 0.5 second fade the ease-in has taken off 0.5^2 = 0.25, which leaves
    // 0.75.
    game.frame(0.25);
    EXPECT_NEAR(hud().tutorialText->alpha.get(), 0.75, 1e-12);  // quadratic ease-in
    for (const auto& b : hud().buttons) EXPECT_NEAR(b->alpha.get(), 0.75, 1e-12);
    EXPECT_TRUE(attached(*hud().tutorialText));
    // The fade ends exactly here, but the node is taken away by a step that runs after the tween,
    // hence the one extra frame.
    game.frame(0.25);
    game.frame(1.0 / 64);  // the runner notices the fade's end
    EXPECT_FALSE(attached(*hud().tutorialText));
    game.run(0.5);
    for (const auto& b : hud().buttons) {
        EXPECT_EQ(b->alpha.get(), 0);
        EXPECT_EQ(b->scaleX.get(), 0);
    }
    hud().hideTutorialText();  // nothing shown: nothing happens
    hud().fadeOut();           // harmless when faded out already
}

TEST_F(HUDTest, APressedButtonFadesAtItsOwnScaleSendsItsSignalAndNeverReachesTheLevel) {
    struct Case {
        plat::GameSignal<>* signal;
        bool restart;
    };
    for (const Case c : {Case{&GUI::signalRestartLevel, true}, {&GUI::signalGotoMenu, false}}) {
        hud().fadeIn();
        game.run(1);
        int sent = 0;
        // Starts as true so that a listener that never ran, or ran before input went off, fails
        // the check below.
        bool inputDuringSend = true;
        auto listener = c.signal->connect([&] {
            ++sent;
            inputDuringSend = hud().container->pointerEnabled;
        });
        const auto& pressed = c.restart ? hud().restartButton : hud().selectionButton;
        const auto& other = c.restart ? hud().selectionButton : hud().restartButton;
        game.harness.press(pressed->x.get(), pressed->y.get());
        // The listener refers to locals of this loop pass and must not outlive them.
        listener.dispose();
        EXPECT_EQ(sent, 1);
        EXPECT_FALSE(inputDuringSend);
        EXPECT_EQ(levelTaps, 0);
        game.harness.press(pressed->x.get(), pressed->y.get());  // input is off now: a tap on the level
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(levelTaps, 1);
        // The pressed button loses only its alpha and keeps scale 1, while the other one shrinks
        // to 0 as in a plain fadeOut.
        game.run(1);
        EXPECT_EQ(pressed->alpha.get(), 0);
        EXPECT_EQ(pressed->scaleX.get(), 1);
        EXPECT_EQ(other->alpha.get(), 0);
        EXPECT_EQ(other->scaleX.get(), 0);
        // The game's own listeners on these signals start a pan, which has to be over before the
        // next case fades the HUD in.
        game.finishPan();
        levelTaps = 0;
    }
}

TEST_F(HUDTest, TheHandPopsInBesideThePointAndShrinksAwayUnlessShownAgain) {
    const std::size_t sounds = played(handSound);
    hud().showTutorialHand(100, 200);
    EXPECT_TRUE(hud().tutorialHandShown);
    EXPECT_EQ(played(handSound), sounds + 1);
    const auto& hand = *hud().tutorialHand;
    // The hand is set off from the given point by 32 to the right and 22 down: 100 + 32 and 200 +
    // 22.
    EXPECT_EQ(hand.x.get(), 132);
    EXPECT_EQ(hand.y.get(), 222);
    EXPECT_EQ(hand.position(), 0);
    EXPECT_EQ(hud().entity->children().back().get(), hand.owner());
    EXPECT_EQ(hand.scaleX.get(), 0);
    game.frame(0.4);
    EXPECT_EQ(hand.scaleX.get(), 1);
    EXPECT_EQ(hand.scaleY.get(), 1);

    hud().hideTutorialHand();
    EXPECT_FALSE(hud().tutorialHandShown);
    // Half of the 0.3 second shrink with a quadratic ease-in: 1 - 0.5^2 = 0.75.
    game.frame(0.15);  // the shrink takes hold and runs
    EXPECT_NEAR(hand.scaleX.get(), 0.75, 1e-12);
    // Showing the hand again has to cancel the removal that waits for the shrink to end; otherwise
    // the hand would vanish during the next second.
    hud().showTutorialHand(10, 20);  // shown again while it shrinks
    game.run(1);
    EXPECT_TRUE(attached(hand));
    EXPECT_EQ(hand.scaleX.get(), 1);

    hud().hideTutorialHand();
    // The full 0.3 seconds are over but the hand is still attached; as with the text, its removal
    // comes one frame later.
    game.frame(0.3);
    EXPECT_TRUE(attached(hand));
    game.frame(1.0 / 64);
    EXPECT_FALSE(attached(hand));
    hud().hideTutorialHand();  // not up: nothing happens
    // Two showings give two sounds; hiding plays none.
    EXPECT_EQ(played(handSound), sounds + 2);
}

TEST_F(HUDTest, TheHandAndTheTextLetPressesThroughToTheLevel) {
    hud().tutorialTexts = plat::Json::parse(shippedTexts);
    LevelLoader::lastLevel = 1;
    hud().fadeIn();
    hud().showTutorialHand(100, 100);
    game.run(1);
    // The first press hits the hand's own position for the point (100, 100), the second a spot
    // just inside the text, which starts at (180, 120).
    game.harness.press(132, 122);
    game.harness.press(190, 124);
    EXPECT_EQ(levelTaps, 2);
}

TEST_F(HUDTest, ARefitMovesTheButtonsButNotTheHandOrTheText) {
    hud().tutorialTexts = plat::Json::parse(shippedTexts);
    LevelLoader::lastLevel = 1;
    hud().fadeIn();
    hud().showTutorialHand(100, 100);
    // The right edge moves from 600 to 900, so the buttons go to 900 - 30 = 870. Hand and text
    // belong to places in the level, whose x does not change.
    game.harness.resize(1200, 400);  // visible bounds -300 to 900
    EXPECT_EQ(hud().selectionButton->x.get(), 870);
    EXPECT_EQ(hud().restartButton->x.get(), 870);
    EXPECT_EQ(hud().restartButton->y.get(), 90);
    EXPECT_EQ(hud().tutorialHand->x.get(), 132);
    EXPECT_EQ(hud().tutorialText->x.get(), 180);
}

class TallHUDTest : public HUDTest {
protected:
    TallHUDTest() : HUDTest(600, 1000) {}  // visible bounds -300 to 700 high: the level is 250 lower
};

TEST_F(TallHUDTest, TheHandAndTheTextFollowTheLevelDownButTheButtonsStayInTheCorner) {
    // The numbers below hold only for this top edge, so the test stops here if the bounds differ.
    ASSERT_EQ(Utils::topY, -300);
    hud().tutorialTexts = plat::Json::parse(shippedTexts);
    LevelLoader::lastLevel = 1;
    hud().fadeIn();
    hud().showTutorialHand(100, 100);
    // Design y plus the level's shift: 100 + 22 + 250 = 372 for the hand and 120 + 250 = 370 for
    // the text. The button follows the edge instead: -300 + 30 = -270.
    EXPECT_EQ(hud().tutorialHand->y.get(), 372);
    EXPECT_EQ(hud().tutorialText->y.get(), 370);
    EXPECT_EQ(hud().selectionButton->y.get(), -270);
}

// The hand and the text stay over the level as a refit moves it down or back up, as a player
// who turns the phone or drags the window sees them.
TEST_F(HUDTest, TheHandAndTheTextFollowTheLevelThroughEveryRefit) {
    hud().tutorialTexts = plat::Json::parse(shippedTexts);
    LevelLoader::lastLevel = 1;
    hud().fadeIn();
    hud().showTutorialHand(100, 100);
    const plat::Sprite& level = *Game::instance->currentDisplay->container;
    const std::pair<int, int> refits[] = {{400, 800},   {960, 640},  {1080, 2340},
                                          {2340, 1080}, {600, 1000}, {1024, 768}};
    for (const auto& [w, h] : refits) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        game.harness.resize(w, h);
        EXPECT_EQ(hud().tutorialHand->x.get(), 132);
        // Compared with the level's actual y after each refit, so hand and text must move by the
        // same amount as the level, in both directions.
        EXPECT_EQ(hud().tutorialHand->y.get(), 122 + level.y.get());
        EXPECT_EQ(hud().tutorialText->x.get(), 180);
        EXPECT_EQ(hud().tutorialText->y.get(), 120 + level.y.get());
        EXPECT_EQ(hud().selectionButton->y.get(), Utils::topY + 30);
    }
    // The level is back at 0 after the last shape and goes to 400 for the tall one, which proves
    // that the loop above did not compare against a level that never moved.
    EXPECT_EQ(level.y.get(), 0);
    game.harness.resize(1080, 2340);
    EXPECT_EQ(level.y.get(), 400);
}

TEST_F(HUDTest, DamagedTutorialTextsStopStartUpNamingTheEntry) {
    struct Case {
        const char* texts;
        const char* message;
    };
    for (const Case c :
         {Case{R"({"tutorial": []})", "texts.json: \"tutorial\" is not an object"},
          {R"({"tutorial": {"lev1": 3}})", "texts.json: tutorial entry \"lev1\" is not an object"},
          {R"({"tutorial": {"lev2": {"posX": 1, "posY": 2}}})", "\"lev2\" has no \"text\""},
          {R"({"tutorial": {"lev3": {"text": "a", "posX": "1", "posY": 2}}})",
           "\"lev3\": \"posX\" is not a number"},
          {R"({"tutorial": {"lev3": {"text": "a", "posX": 1, "posY": 2, "scale": null}}})",
           "\"lev3\": \"scale\" is not a number"}}) {
        // The HUD constructor reads this global, so it is replaced before each construction. Here
        // the outer "tutorial" object is part of the data.
        Main::texts = plat::Json::parse(c.texts);
        try {
            HUD broken;
            ADD_FAILURE() << c.texts;
        } catch (const std::runtime_error& e) {
            // Looks for a part of the message, so the wording around the entry and field names may
            // change.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A missing "tutorial" object is allowed, unlike one of the wrong type: the HUD is built and
    // fadeIn attaches no text.
    Main::texts = plat::Json::parse(R"({"other": 1})");
    HUD withoutTexts;
    LevelLoader::lastLevel = 1;
    withoutTexts.fadeIn();
    EXPECT_EQ(withoutTexts.tutorialText->owner()->parent(), nullptr);
}

}  // namespace
