// Tearing the game down at any moment: mid-pan and while the end-of-level overlay moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "core/Game.hpp"
#include "menu/GUI.hpp"
#include "menu/Scene.hpp"
#include "menu/TransitionManager.hpp"

namespace {

bool panning() {
    return Scene::transitionManager != nullptr && Scene::transitionManager->inTransition;
}

}  // namespace

class Teardown : public fixture::WithThePack {};

TEST_F(Teardown, TheGameGoesDownCleanlyMidPanAndMidOverlay) {
    struct Case {
        const char* what;
        std::function<void(fixture::GameHarness&)> until;  // brings the game to the moment of teardown
        bool midPan;
    };
    const Case cases[] = {
        {"pan into the first level", [](auto& game) { game.run(0.3); }, true},
        {"pan back to the menu",
         [](auto& game) {
             game.finishPan();
             GUI::signalGotoMenu.emit();
             game.run(0.3);
         },
         true},
        {"overlay coming in",
         [](auto& game) {
             game.finishPan();
             Game::levelFinished.emit(2);
             game.run(0.2);
         },
         false},
        {"pan to the next level from the overlay",
         [](auto& game) {
             game.finishPan();
             Game::levelFinished.emit(3);
             game.run(1);
             GUI::signalNextLevel.emit();
             game.run(1.5);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            fixture::GameHarness game({.level = 1, .pack = pack});
            game.start();
            game.load();
            c.until(game);
            EXPECT_EQ(panning(), c.midPan);
        }  // the harness resets the game here; the sanitizers catch any use of what went first
        EXPECT_EQ(Game::instance, nullptr);
        EXPECT_EQ(Scene::transitionManager, nullptr);
    }
}
