#include "menu/TransitionManager.hpp"

#include "Main.hpp"
#include "SoundManager.hpp"
#include "menu/Scene.hpp"
#include "platform/Action.hpp"
#include "platform/Sprite.hpp"

void TransitionManager::initialize() {}

// Cuts straight to the new scene and completes at the runner's next advance.
void TransitionManager::beginTransition(Scene* from, Scene* to, bool) {
    oldScene_ = from;
    newScene = to;
    inTransition = true;
    if (from != nullptr) from->container->pointerEnabled = false;
    to->container->pointerEnabled = false;
    to->container->x.set(0);
    if (to->wantsCastleBackground && !castleShown_) {
        castleShown_ = true;
        SoundManager::inCastle(true);
    }
    Main::globalScript->run(plat::call([this] { completed(); }));
}

void TransitionManager::completed() {
    if (!newScene->wantsCastleBackground && castleShown_) {
        castleShown_ = false;
        SoundManager::inCastle(false);
    }
    onComplete.emit();
    newScene->container->pointerEnabled = true;
    inTransition = false;
    oldScene_ = nullptr;
}
