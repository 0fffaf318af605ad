/*
 * Owns the title menu and the end-of-level overlay and turns signals into screen changes. A
 * finished level brings in the overlay with its gem count and is logged; the requests then load a
 * level through Game or pan back to the menu. LevelLoader::lastLevel, counted from 1, decides
 * which level is meant.
 */
#include "menu/GUI.hpp"

#include <cstdint>
#include <memory>
#include <string>

#include "Main.hpp"
#include "core/Game.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/LevelLoader.hpp"
#include "menu/EndLevelMenu.hpp"
#include "menu/Menu.hpp"
#include "menu/TransitionManager.hpp"
#include "platform/Services.hpp"

namespace {

std::unique_ptr<Menu> menu;
std::unique_ptr<EndLevelMenu> overlay;

}  // namespace

void GUI::initialize() {
    menu = std::make_unique<Menu>();
    mainMenu = menu.get();
    overlay = std::make_unique<EndLevelMenu>();
    endLevelMenu = overlay.get();
    mainMenu->addToDisplay();
    mainMenu->showIn();
    Game::levelFinished.connect([](std::int32_t gems) { endLevelMenu->showIn(gems); });
    Game::levelFinished.connect([](std::int32_t gems) {
        Main::analytics->logEvent("Finish level " + std::to_string(LevelLoader::lastLevel),
                                  {{"score", std::to_string(gems)}});
    });
    signalNextLevel.connect(nextLevel);
    signalRestartLevel.connect(restartLevel);
    signalGotoMenu.connect(gotoMenu);
}

void GUI::reset() {
    // The plain pointers are cleared before their owners free the screens, so neither is left
    // pointing at a destroyed one.
    endLevelMenu = nullptr;
    mainMenu = nullptr;
    overlay.reset();
    menu.reset();
}

void GUI::nextLevel() {
    // The overlay offers no next level after the last one; a stray request builds nothing.
    if (LevelLoader::lastLevel >= static_cast<int>(LevelLoader::levels.size())) return;
    Game::instance->transitionToLevel(LevelLoader::lastLevel + 1);
}

void GUI::restartLevel() {
    Game::instance->transitionToLevel(LevelLoader::lastLevel);
}

void GUI::gotoMenu() {
    Game::set_running(false);
    PhysicsProcess::set_simulate(false);
    mainMenu->addToDisplay();
    // The page is chosen before the pan starts, so the menu comes in already showing the level
    // just left.
    mainMenu->setPageToShowLevel(LevelLoader::lastLevel);
    TransitionManager& pan = *Scene::transitionManager;
    pan.beginTransition(pan.newScene, mainMenu, false);
}
