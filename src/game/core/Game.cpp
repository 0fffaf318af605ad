/*
 * Builds the entity system and carries the player from one level to the next. transitionToLevel
 * stops play, keeps the old entities for the length of the pan and loads the new level beside
 * them; transitionFinished then removes the old ones and starts play. The static pointers give
 * other code access to what the current Game owns.
 */
#include "core/Game.hpp"

#include <string>

#include "Main.hpp"
#include "core/LogicStepper.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/components/DisplayComponent.hpp"
#include "core/components/GameLogicComponent.hpp"
#include "core/process/DisplayProcess.hpp"
#include "core/process/GameLogic.hpp"
#include "core/process/GuardProcess.hpp"
#include "core/process/HeroProcess.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/LevelLoader.hpp"
#include "data/LevelTable.hpp"
#include "data/MyLibrary.hpp"
#include "entity/System.hpp"
#include "gui/HUD.hpp"
#include "menu/TransitionManager.hpp"
#include "platform/Assets.hpp"
#include "platform/Services.hpp"
#include "platform/TypedText.hpp"
#include "rendering/SpriteSheetData.hpp"

Game::Game() {
    instance = this;
    {
        const std::string file = "spritesheet.dat";
        const auto doc = plat::typedtext::Document::parse(Main::pack->data(file), file);
        library_ = std::make_unique<MyLibrary>(SpriteSheetData::readAll(doc.root(), file));
        library = library_.get();
    }
    system_ = std::make_unique<System>();
    system = system_.get();
    system->registerStaticProcess<PhysicsProcess>(Interests::any(64));
    system->registerStaticProcess<DisplayProcess>(Interests::any(37));
    system->registerProcess<GameLogic>(Interests::any(2));
    system->registerProcess<GuardProcess>(Interests::all(72));
    system->registerProcess<HeroProcess>(Interests::any(16));
    stepper_ = std::make_shared<LogicStepper>(*system);
    Main::logicEntity->add(stepper_);
    hud = std::make_unique<HUD>();
}

Game::~Game() {
    // The listener captures this, so it must not outlive the object.
    panConnection_.cut();
    // The logic node shares the stepper, which holds a plain pointer to the System; it must come
    // off before system_ is destroyed.
    if (stepper_ && stepper_->owner() != nullptr) stepper_->owner()->remove(*stepper_);
    hud.reset();
    oldEntities.reset();
    currentDisplay.reset();
    system_.reset();
    // A newer Game may already have put itself into the statics; those must then stay.
    if (instance == this) {
        instance = nullptr;
        system = nullptr;
        library = nullptr;
    }
}

bool Game::set_running(bool flag) {
    running = flag;
    if (!flag && PhysicsProcess::instance != nullptr) PhysicsProcess::instance->stopBarrels();
    return flag;
}

void Game::transitionToLevel(int level) {
    TransitionManager& pan = *Scene::transitionManager;
    if (pan.inTransition) return;
    Main::analytics->logEvent("Start level " + std::to_string(level));
    PhysicsProcess::set_simulate(false);
    set_running(false);
    // The old level loses its bodies at once but keeps its other components, so it can remain in
    // the picture during the pan.
    for (const auto& entity : system->getEntitiesByInterests(bodyInterests)) {
        if (auto body = entity->getComponent<BodyComponent>()) entity->removeComponent(*body);
    }
    // Taken before the new scene is added, so the list holds old entities only.
    oldEntities = system->getAllEntities();
    currentDisplay = std::make_shared<DisplayComponent>();
    auto sceneEntity = std::make_shared<Entity>();
    sceneEntity->addComponent(currentDisplay);
    system->addEntity(sceneEntity);
    LevelLoader::loadLevel(*system, level);
    placeBackdrop(*currentDisplay, LevelLoader::lastLevel);
    pan.beginTransition(pan.newScene, currentDisplay.get(), true);
    panConnection_ = pan.onComplete.connectOnce([this] { transitionFinished(); });
}

void Game::placeBackdrop(Scene& scene, int level) {
    scene.wantsCastleBackground = isCastleLevel(level);
    // Each level lies 532 further along: level 1 gives -1268, level 2 gives -736.
    scene.backgroundPos = 532.0 * level - 1800;
}

void Game::transitionFinished() {
    if (oldEntities) {
        // Removes the old entities in reverse order of the list.
        for (auto it = oldEntities->rbegin(); it != oldEntities->rend(); ++it) system->removeEntity(**it);
        oldEntities.reset();
    }
    PhysicsProcess::set_simulate(true);
    set_running(true);
    // The rules entity joins only after the pan, so the new level's rules do not run during it.
    // The next transition collects it with the other old entities.
    auto rules = std::make_shared<Entity>();
    rules->addComponent(std::make_shared<GameLogicComponent>());
    system->addEntity(rules);
    hud->fadeIn();
}
