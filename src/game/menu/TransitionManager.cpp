#include "menu/TransitionManager.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "menu/Scene.hpp"
#include "platform/Action.hpp"
#include "platform/Sprite.hpp"

namespace {

struct Span {
    double left, right;
};

// Horizontal extent of a scene in view units, its container's x included.
Span spanOf(const Scene& scene) {
    if (auto b = plat::bounds(*scene.displayEntity)) return {b->x, b->right()};
    const double x = scene.container->x.get();
    return {x, x};
}

}  // namespace

TransitionManager::TransitionManager() = default;

void TransitionManager::initialize() {}

void TransitionManager::beginTransition(Scene* from, Scene* to, bool forward) {
    if (to == nullptr) return;
    oldScene = from;
    newScene = to;
    inTransition = true;
    const double leftX = Utils::leftX;
    const double rightX = Utils::rightX;
    double travel = 0;

    if (from != nullptr) {
        const Span b = spanOf(*from);
        const double target = forward ? leftX - b.right - margin : rightX - b.left + margin;
        travel = std::abs(from->container->x.get() - target);
        if (castleBackgroundShown && !to->wantsCastleBackground)
            travel = std::max(travel, rightX - leftX + 350);
    }

    to->container->x.set(0);
    const Span b = spanOf(*to);
    const double start = forward ? rightX - b.left + margin : leftX - b.right - margin;
    if (!castleBackgroundShown && to->wantsCastleBackground) {
        travel = std::max(std::abs(rightX - b.left) - leftX, travel);
    } else {
        travel = std::max(std::abs(start), travel);
    }
    to->container->x.set(forward ? travel : -travel);

    startCastle(from, *to, forward, travel);

    const double seconds = travel / speed;
    if (from != nullptr) {
        if (forward) {
            oldSceneConnection = to->container->x.changed.connect(
                [from, travel](double x, double) { from->container->x.set(x - travel); });
        } else {
            auto& x = from->container->x;
            x.animateTo(x.get() + travel, seconds, plat::ease::quadInOut);
        }
        from->container->pointerEnabled = false;
    }

    to->container->pointerEnabled = false;
    Main::globalScript->run(plat::sequence(
        plat::tweenTo(plat::ref(to->container, to->container->x), 0, seconds, plat::ease::quadInOut),
        plat::call([this] { completed(); })));
    cameraSpeedCoef.set(0);
    cameraSpeedCoef.animateTo(forward ? -travel : travel, seconds, plat::ease::quadInOut);
}

void TransitionManager::startCastle(Scene* from, Scene& to, bool forward, double travel) {
    (void)from, (void)forward, (void)travel;
    const bool wanted = to.wantsCastleBackground;
    if (castleBackgroundShown && !wanted) {
        castleMode_ = Castle::ScrollOut;
    } else if (!castleBackgroundShown && wanted) {
        castleMode_ = Castle::ScrollIn;
        castleBackgroundShown = true;
        SoundManager::inCastle(true);
    } else if (castleBackgroundShown) {
        castleMode_ = Castle::ScrollLeft;
    } else {
        castleMode_ = Castle::None;
    }
}

void TransitionManager::scrollBackground(double x, double previous) {
    (void)x, (void)previous;
}

void TransitionManager::finishCastle() {
    const Castle mode = std::exchange(castleMode_, Castle::None);
    if (mode == Castle::None) return;
    backgroundConnection.dispose();
    if (castleBackgroundShown && !newScene->wantsCastleBackground) {
        castleBackgroundShown = false;
        SoundManager::inCastle(false);
    }
}

void TransitionManager::completed() {
    finishCastle();
    oldSceneConnection.dispose();
    cameraSpeedCoef.set(0);
    cameraSpeedCoef.changed.emit(0, 0);
    onComplete.emit();
    if (newScene != nullptr) newScene->container->pointerEnabled = true;
    oldScene = nullptr;
    inTransition = false;
}

void TransitionManager::onUpdate(double dt) {
    cameraSpeedCoef.update(dt);
}
