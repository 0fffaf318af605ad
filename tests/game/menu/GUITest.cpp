/*
 * Drives a whole game through its screen changes: level to overlay, overlay to a fresh level or
 * the menu, and menu to level. The fixture starts in level 1 and finishes the opening pan, so its
 * tests begin with play running and no transition in flight. They emit GUI's static signals or
 * press a button, advance time by frames, then read the outcome from the recorded events, the ad
 * calls and the scene positions. Signals, scenes and services are reached through statics, so the
 * tests that replace the analytics or the level table put the old one back. The last case builds
 * its own harness because it must look before the first pan ends.
 */
#include "menu/GUI.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "PaddedLevelTable.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "core/components/DisplayComponent.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/LevelLoader.hpp"
#include "entity/System.hpp"
#include "gui/HUD.hpp"
#include "menu/EndLevelMenu.hpp"
#include "menu/LevelButton.hpp"
#include "menu/LevelSelect.hpp"
#include "menu/Menu.hpp"
#include "menu/Scene.hpp"
#include "menu/TransitionManager.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"
#include "platform/headless/RecordingServices.hpp"

namespace {

using fixture::GameHarness;

// Records, at each event, whether the overlay was up and what storage held for level 1.
class WatchingAnalytics final : public plat::Analytics {
public:
    // A snapshot taken inside logEvent. The parameters are copied because the caller's reference
    // need not outlive the call, and stored is -1 while the level has no score.
    struct Seen {
        std::string name;
        plat::EventParameters parameters;
        bool overlayUp;
        int stored;
    };
    explicit WatchingAnalytics(plat::Storage& s) : storage(s) {}
    void setLogging(bool) override {}
    void setAppVersion(const std::string&) override {}
    void setApiKey(const std::string&) override {}
    void startTracking() override {}
    void logEvent(const std::string& name, const plat::EventParameters& parameters) override {
        // Sampled during the emission itself: once emit returns, the other listeners have run too
        // and their order can no longer be seen.
        const bool up = GUI::endLevelMenu->displayEntity->parent() != nullptr;
        seen.push_back({name, parameters, up, storage.getInt("level1", -1)});
    }
    plat::Storage& storage;
    std::vector<Seen> seen;
};

class GUITest : public ::testing::Test {
protected:
    // The order matters: the level exists only after start and load, and finishPan then ends the
    // first transition. A request sent during a pan is ignored, so without it the signals emitted
    // by the tests would do nothing.
    GUITest() : game({.level = 1}) {
        game.start();
        game.load();
        game.finishPan();
    }
    // The hero has left with `gems`: the overlay comes and takes presses.
    EndLevelMenu& finishLevel(int gems) {
        // Play is stopped before the signal goes out, so the level does not run on underneath the
        // overlay.
        Game::instance->hud->fadeOut();
        Game::set_running(false);
        PhysicsProcess::set_simulate(false);
        Game::levelFinished.emit(gems);
        EndLevelMenu& overlay = *GUI::endLevelMenu;
        // The container taking pointer input is the sign that the overlay has arrived. The limit
        // of 400 frames keeps a broken overlay from hanging the run; the caller's later checks
        // then fail instead.
        for (int i = 0; i < 400 && !overlay.container->pointerEnabled; ++i) game.frame();
        return overlay;
    }
    // Returns a fresh vector, oldest name first. Take begin and end from one stored copy, since
    // two calls give iterators into different vectors.
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        for (const auto& e : game.analytics.events) names.push_back(e.name);
        return names;
    }

    GameHarness game;
};

TEST_F(GUITest, BuildsBothScreensAndOneListenerPerRequest) {
    ASSERT_NE(GUI::mainMenu, nullptr);
    EXPECT_EQ(GUI::mainMenu, Menu::instance);
    ASSERT_NE(GUI::endLevelMenu, nullptr);
    // The overlay is built up front but stays off the display until a level is finished.
    EXPECT_EQ(GUI::endLevelMenu->displayEntity->parent(), nullptr);
    // A second listener would carry out one request twice.
    for (const auto* signal : {&GUI::signalNextLevel, &GUI::signalRestartLevel, &GUI::signalGotoMenu})
        EXPECT_EQ(signal->listenerCount(), 1u);
    EXPECT_EQ(Game::levelFinished.listenerCount(), 3u);  // storage's, then the overlay and the event
}

TEST_F(GUITest, AGameStartedInALevelTakesTheTitleOffTheDisplayOnceThePanEnds) {
    ASSERT_FALSE(Scene::transitionManager->inTransition);
    EXPECT_EQ(GUI::mainMenu->displayEntity->parent(), nullptr);
}

TEST_F(GUITest, AFinishedLevelLogsItsEventThenShowsTheOverlayThenStoresTheScore) {
    // The watcher must not outlive its use: Main::analytics holds a bare pointer to this local, so
    // the harness's recorder goes back in right after the emission. No frame runs before the
    // checks, which shows that all three listeners do their work within emit.
    WatchingAnalytics watching(game.storage);
    Main::analytics = &watching;
    Game::levelFinished.emit(2);
    Main::analytics = &game.analytics;
    ASSERT_EQ(watching.seen.size(), 1u);
    EXPECT_EQ(watching.seen[0].name, "Finish level 1");
    EXPECT_EQ(watching.seen[0].parameters, (plat::EventParameters{{"score", "2"}}));
    EXPECT_FALSE(watching.seen[0].overlayUp);
    // -1 is the fallback passed to getInt, so nothing had been stored when the event was logged.
    // After the emission the same key reads 2.
    EXPECT_EQ(watching.seen[0].stored, -1);
    EXPECT_EQ(GUI::endLevelMenu->displayEntity->parent(), Main::view.get());
    EXPECT_EQ(game.storage.getInt("level1", -1), 2);
}

TEST_F(GUITest, RestartBuildsTheSameLevelAgainAndPansForwardToIt) {
    // Keeps a share in the old level, so its address cannot be reused and the comparison below
    // really tells the two apart.
    const auto before = Game::instance->currentDisplay;
    // Switches the HUD off first, so that finding its input on after the pan proves the restart
    // brought it back.
    Game::instance->hud->fadeOut();
    GUI::signalRestartLevel.emit();
    EXPECT_EQ(events().back(), "Start level 1");
    EXPECT_TRUE(Scene::transitionManager->inTransition);
    EXPECT_NE(Game::instance->currentDisplay, before);
    EXPECT_GT(Game::instance->currentDisplay->container->x.get(), 0);  // comes in from the right
    GUI::signalRestartLevel.emit();                                    // during the pan: ignored
    const auto names = events();
    // Two in all: one from the fixture's own start and one from the first restart. The request
    // during the pan adds none.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Start level 1"), 2);
    game.finishPan();
    EXPECT_TRUE(Game::get_running());
    EXPECT_TRUE(Game::instance->hud->container->pointerEnabled);
    EXPECT_EQ(Scene::transitionManager->newScene, Game::instance->currentDisplay.get());
}

TEST_F(GUITest, NextLevelEntersTheFollowingLevelAndNothingAfterTheLast) {
    // A table of three copies of level 1, whose pictures the test pack holds.
    const std::vector<SceneLayout> saved = LevelLoader::levels;
    // Copied from saved and not from the table itself, whose elements are being replaced.
    LevelLoader::levels.assign(3, saved.at(0));
    LevelLoader::lastLevel = static_cast<int>(LevelLoader::levels.size());
    const auto count = events().size();
    // With lastLevel at 3 in a table of 3 there is no following level, so neither an event nor a
    // pan may come.
    GUI::signalNextLevel.emit();
    EXPECT_EQ(events().size(), count);
    EXPECT_FALSE(Scene::transitionManager->inTransition);

    // Now lastLevel is 2, so the request enters level 3 and logs "Start level 3"; lastLevel then
    // reads 3.
    LevelLoader::lastLevel = static_cast<int>(LevelLoader::levels.size()) - 1;
    GUI::signalNextLevel.emit();
    EXPECT_EQ(events().back(), "Start level " + std::to_string(LevelLoader::levels.size()));
    game.finishPan();
    EXPECT_EQ(LevelLoader::lastLevel, static_cast<int>(LevelLoader::levels.size()));
    // The table is static, so the three copies would otherwise leak into later tests.
    LevelLoader::levels = saved;
}

TEST_F(GUITest, TheFirstLevelPansInOverTheMenu) {
    // Started straight into level 1: the pan starts from the menu, which stays parked on the left.
    const Scene* menu = GUI::mainMenu;
    EXPECT_EQ(Scene::transitionManager->newScene, Game::instance->currentDisplay.get());
    EXPECT_LT(menu->container->x.get(), 0);
    EXPECT_FALSE(menu->container->pointerEnabled);
}

}  // namespace

namespace {

// Counts exact matches only, so other recorded ad calls do not disturb the comparison.
std::size_t interstitials(const plat::headless::RecordingAds& ads) {
    return static_cast<std::size_t>(std::count(ads.calls.begin(), ads.calls.end(), "show interstitial"));
}

TEST_F(GUITest, GoingToTheMenuStopsPlayAndPansBackToItLeavingTheLevelParked) {
    const auto level = Game::instance->currentDisplay;
    const Scene* menu = GUI::mainMenu;
    const std::size_t adverts = interstitials(game.ads);
    // The second spent on the menu below must leave this count unchanged: the parked level neither
    // loses entities nor goes on making new ones.
    const std::size_t entities = Game::system->getAllEntities().size();
    GUI::signalGotoMenu.emit();
    EXPECT_FALSE(Game::get_running());
    EXPECT_FALSE(PhysicsProcess::simulate);
    EXPECT_EQ(interstitials(game.ads), adverts + 1);
    const auto& view = Main::view->children();
    EXPECT_EQ(view.back(), menu->displayEntity);  // in front of the level and the HUD, once
    EXPECT_EQ(std::count(view.begin(), view.end(), menu->displayEntity), 1);
    EXPECT_TRUE(Scene::transitionManager->inTransition);
    EXPECT_LT(menu->container->x.get(), 0);  // comes in from the left

    game.finishPan();
    EXPECT_EQ(Scene::transitionManager->newScene, menu);
    EXPECT_EQ(menu->container->x.get(), 0);
    EXPECT_TRUE(menu->container->pointerEnabled);
    EXPECT_GT(level->container->x.get(), 0);  // parked off to the right, without input
    EXPECT_FALSE(level->container->pointerEnabled);
    EXPECT_EQ(level->displayEntity->parent(), Main::view.get());
    game.run(1);
    EXPECT_EQ(Game::system->getAllEntities().size(), entities);
    EXPECT_FALSE(Game::get_running());

    // A level chosen then: the level left behind goes once the pan into the new one ends.
    Scene::transitionManager->newScene = GUI::mainMenu;
    Game::instance->transitionToLevel(1);
    // Connected once the pan is under way, so it fires when this pan ends and then drops out. It
    // is what takes the menu off the display.
    Scene::transitionManager->onComplete.connectOnce([] { GUI::mainMenu->removeFromDisplay(); });
    EXPECT_EQ(interstitials(game.ads), adverts + 1);  // never on the way into a level
    game.finishPan();
    game.run(0.1);
    EXPECT_EQ(level->displayEntity->parent(), nullptr);
    EXPECT_EQ(menu->displayEntity->parent(), nullptr);
    EXPECT_TRUE(Game::get_running());
}

TEST_F(GUITest, AReturnFromLevel17TurnsTheLevelSelectToItsSecondPageBeforeThePanMoves) {
    const fixture::PaddedLevelTable table(17);
    Game::instance->transitionToLevel(17);
    game.finishPan();
    ASSERT_EQ(LevelLoader::lastLevel, 17);
    GUI::signalGotoMenu.emit();                         // no frame has run: the pan has not moved yet
    // Pages count from 0 with fifteen levels each: level 17 has index 16, and 16 / 15 gives page
    // 1.
    EXPECT_EQ(GUI::mainMenu->levelSelect->curPage, 1);  // levels 16 to 30
    game.finishPan();
    EXPECT_EQ(GUI::mainMenu->levelSelect->curPage, 1);
}

TEST_F(GUITest, TheOverlaysRestartLeadsIntoAFreshCopyThatLogsItsFinishAgain) {
    EndLevelMenu& overlay = finishLevel(1);
    const std::size_t adverts = interstitials(game.ads);
    game.harness.press(overlay.restartButton->x.get(), overlay.restartButton->y.get());
    // The two runs bracket the delay between press and restart: nothing by 0.875 s, under way by
    // 0.9375 s. Both are exact in binary, so adding them brings in no rounding.
    game.run(0.875);
    EXPECT_FALSE(Scene::transitionManager->inTransition);
    game.run(0.0625);
    EXPECT_EQ(overlay.displayEntity->parent(), nullptr);
    EXPECT_TRUE(Scene::transitionManager->inTransition);
    EXPECT_EQ(events().back(), "Start level 1");
    game.finishPan();
    EXPECT_TRUE(Game::get_running());
    EXPECT_TRUE(Game::instance->hud->container->pointerEnabled);
    EXPECT_EQ(interstitials(game.ads), adverts);
    Game::levelFinished.emit(3);
    const auto names = events();
    // One finish comes from finishLevel and one from the emission above. A copy whose finish was
    // not logged would leave the count at 1.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Finish level 1"), 2);
    EXPECT_EQ(game.analytics.events.back().parameters.at("score"), "3");
}

TEST_F(GUITest, TheOverlaysLevelSelectButtonLeadsToTheLevelSelect) {
    EndLevelMenu& overlay = finishLevel(2);
    game.harness.press(overlay.levelButton->x.get(), overlay.levelButton->y.get());
    // Gives the overlay time to leave and the pan time to begin, since finishPan needs a pan to
    // finish.
    game.run(1);
    game.finishPan();
    Menu& menu = *GUI::mainMenu;
    ASSERT_EQ(Scene::transitionManager->newScene, &menu);
    // The title and the Play button are gone and the selection hangs directly on the menu, so the
    // player lands on the level select and not on the title screen.
    EXPECT_FALSE(menu.allItems.contains("Title"));
    EXPECT_FALSE(menu.allItems.contains("PlayButton"));
    EXPECT_EQ(menu.selectionContainer->parent(), menu.displayEntity.get());
    // The player picks level 1 again on the level select.
    const LevelButton& one = *menu.levelSelect->buttons.front();
    // Compared with count + 1 below, so that one press starts the level exactly once.
    const auto count = events().size();
    game.harness.press(one.currentFrame->x.get(), one.currentFrame->y.get());
    ASSERT_EQ(events().size(), count + 1);
    EXPECT_EQ(events().back(), "Start level 1");
}

// A refit during a pan moves the level being left down or up with the one coming in, so that on
// a tall screen both stand on the same ground.
TEST_F(GUITest, ARefitDuringAPanShiftsBothLevels) {
    const auto before = Game::instance->currentDisplay;
    Game::instance->hud->fadeOut();
    GUI::signalRestartLevel.emit();
    const auto after = Game::instance->currentDisplay;
    game.run(0.5);
    game.harness.resize(400, 800);  // the level 350 lower
    EXPECT_DOUBLE_EQ(after->container->y.get(), 350);
    EXPECT_EQ(before->container->y.get(), after->container->y.get());
    game.run(0.5);
    // A 3:2 window again, like the 600 by 400 design, so the vertical shift goes back to 0 for
    // both levels.
    game.harness.resize(960, 640);
    EXPECT_EQ(after->container->y.get(), 0);
    EXPECT_EQ(before->container->y.get(), 0);
}

// Started in a level, the game is as if the player had chosen it in the level select: the menu
// waits at rest on the level's page, and the first pan carries it away without its intro.
TEST(StartedInALevel, TheMenuIsTheLevelSelectAtRestThroughTheFirstPan) {
    // Levels 1 and 17 lie on different pages: (1 - 1) / 15 is 0 and (17 - 1) / 15 is 1.
    for (int level : {1, 17}) {
        SCOPED_TRACE(level);
        GameHarness game({.width = 960, .height = 640, .level = level});
        game.start();
        game.load();
        Menu& menu = *GUI::mainMenu;
        EXPECT_FALSE(menu.allItems.contains("Title"));
        EXPECT_EQ(menu.selectionContainer->parent(), menu.displayEntity.get());
        EXPECT_EQ(menu.levelSelect->curPage, (level - 1) / LevelSelect::perPage);
        ASSERT_TRUE(Scene::transitionManager->inTransition);
        std::vector<plat::Sprite*> parts;
        for (const auto& node : {menu.leftContainer, menu.centerContainer, menu.rightContainer})
            parts.push_back(node->sprite());
        // The left, centre and right parts in the order of the loop above; the right one mirrors
        // the left one's offset.
        const std::vector<double> rest = {Utils::leftX, 0, -Utils::leftX};
        // Checks before each frame, so the state ahead of the first one counts too. The ASSERTs
        // stop at the first part that moves instead of failing again on each later frame.
        while (Scene::transitionManager->inTransition) {
            for (std::size_t i = 0; i < parts.size(); ++i) {
                ASSERT_EQ(parts[i]->x.get(), rest[i]) << "part " << i;
                ASSERT_EQ(parts[i]->y.get(), -Utils::topY) << "part " << i;
            }
            game.frame();
        }
        EXPECT_EQ(menu.displayEntity->parent(), nullptr);
        EXPECT_TRUE(Game::get_running());
    }
}

}  // namespace
