/*
 * Slides one scene out of view and another in, with the backdrops moving in step. beginTransition
 * measures both scenes, settles on one travel distance for the two and starts the motion; changes
 * of the containers' x then drive the castle and, in a forward pan, the old scene. The script
 * sequence calls completed after the new scene reaches x 0, and completed settles the castle
 * before it tells the listeners. castleBackgroundShown carries over from pan to pan and, with the
 * new scene's wish, decides how the castle moves.
 */
#include "menu/TransitionManager.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "graphics/CastleBackground.hpp"
#include "graphics/ParallaxBackgrounds.hpp"
#include "menu/Scene.hpp"
#include "platform/Action.hpp"
#include "platform/Sprite.hpp"

namespace {

struct Span {
    double left, right;
};

// Horizontal extent of a scene in view units, its container's x included.
Span spanOf(const Scene& scene) {
    // A scene without bounds counts as a zero-width span at its container's x, so the distances
    // can still be worked out.
    if (auto b = plat::bounds(*scene.displayEntity)) return {b->x, b->right()};
    const double x = scene.container->x.get();
    return {x, x};
}

}  // namespace

// Defined here because the header only forward-declares CastleBackground, and unique_ptr needs the
// full type to destroy it.
TransitionManager::TransitionManager() = default;

TransitionManager::~TransitionManager() = default;

void TransitionManager::initialize() {
    castleBackground = std::make_unique<CastleBackground>();
}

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
        // With a view from 0 to 800 and a scene of that span at x 0, the forward target is 0 - 800
        // - 250 = -1050, which puts the scene's right edge 250 past the view's left edge. A travel
        // of 1050 takes 1050 / 400 = 2.625 s.
        const double target = forward ? leftX - b.right - margin : rightX - b.left + margin;
        travel = std::abs(from->container->x.get() - target);
        if (castleBackgroundShown && !to->wantsCastleBackground)
            travel = std::max(travel, rightX - leftX + 350);
    }

    // At x 0 the span is the scene's own extent, whatever x an earlier pan left behind.
    to->container->x.set(0);
    const Span b = spanOf(*to);
    const double start = forward ? rightX - b.left + margin : leftX - b.right - margin;
    if (!castleBackgroundShown && to->wantsCastleBackground) {
        travel = std::max(std::abs(rightX - b.left) - leftX, travel);
    } else {
        travel = std::max(std::abs(start), travel);
    }
    // Both scenes cover the same distance, so the new one may start farther out than its own size
    // needs.
    to->container->x.set(forward ? travel : -travel);

    // Comes after the jump to the start position, so the castle's listeners hear the pan but not
    // the jump.
    startCastle(from, *to, forward, travel);

    const double seconds = travel / speed;
    if (from != nullptr) {
        if (forward) {
            // The old scene's picture may go before the pan ends (at teardown).
            oldSceneConnection = to->container->x.changed.connect(
                [old = std::weak_ptr<plat::Sprite>(from->container), travel](double x, double) {
                    if (auto sprite = old.lock()) sprite->x.set(x - travel);
                });
        } else {
            // Shares the duration and easing of the new scene's tween, which keeps the two scenes
            // in step.
            auto& x = from->container->x;
            x.animateTo(x.get() + travel, seconds, plat::ease::quadInOut);
        }
        from->container->pointerEnabled = false;
    }

    // Neither scene takes presses during the pan; completed enables the new one again.
    to->container->pointerEnabled = false;
    if (ParallaxBackgrounds::instance != nullptr)
        ParallaxBackgrounds::instance->animateTo(to->backgroundPos, seconds);
    Main::globalScript->run(plat::sequence(
        plat::tweenTo(plat::ref(to->container, to->container->x), 0, seconds, plat::ease::quadInOut),
        plat::call([this] { completed(); })));
    cameraSpeedCoef.set(0);
    cameraSpeedCoef.animateTo(forward ? -travel : travel, seconds, plat::ease::quadInOut);
}

// Picks the castle's way of moving in this pan and ties it to the scene it moves with.
void TransitionManager::startCastle(Scene* from, Scene& to, bool forward, double travel) {
    const bool wanted = to.wantsCastleBackground;
    castleMode_ = castleBackgroundShown ? (wanted ? Castle::ScrollLeft : Castle::ScrollOut)
                                        : (wanted ? Castle::ScrollIn : Castle::None);
    CastleBackground* castle = castleBackground.get();
    // Where the scene left behind stands for a given x of the new one.
    const double behind = forward ? -travel : travel;
    switch (castleMode_) {
        case Castle::None:
            break;
        case Castle::ScrollOut:
            if (castle == nullptr) break;
            castle->prepareScrollOut();
            // In a forward pan the old scene's x is itself set from the new one's, so the castle
            // moves through both listeners.
            if (from != nullptr) {
                backgroundConnection =
                    from->container->x.changed.connect([castle](double x, double) { castle->scrollTo(x); });
            } else {
                backgroundConnection = to.container->x.changed.connect(
                    [castle, behind](double x, double) { castle->scrollTo(x + behind); });
            }
            break;
        case Castle::ScrollIn:
            if (castle != nullptr) {
                castle->prepareScrollIn(travel, Utils::leftX);
                backgroundConnection = to.container->x.changed.connect(
                    [this](double x, double previous) { scrollBackground(x, previous); });
                Main::castleBackgroundEntity->addChild(castle->entity);
            }
            castleBackgroundShown = true;
            SoundManager::inCastle(true);
            break;
        case Castle::ScrollLeft:
            if (castle == nullptr) break;
            castle->prepareScrollLeft();
            // Adding behind replays the path of a scene left at 0: forward with travel 1050, x
            // runs from 1050 to 0 and the castle from 0 to -1050.
            backgroundConnection = to.container->x.changed.connect(
                [castle, behind](double x, double) { castle->scrollTo(x + behind); });
            break;
    }
}

void TransitionManager::scrollBackground(double x, double previous) {
    (void)previous;
    if (castleBackground) castleBackground->scrollTo(x);
}

void TransitionManager::finishCastle() {
    // Taking the mode out first makes a second call do nothing.
    const Castle mode = std::exchange(castleMode_, Castle::None);
    if (mode == Castle::None) return;
    // Cut before finishedScroll, so no later change of x can scroll the settled castle.
    backgroundConnection.dispose();
    if (castleBackground) castleBackground->finishedScroll();
    if (castleBackgroundShown && !newScene->wantsCastleBackground) {
        castleBackgroundShown = false;
        SoundManager::inCastle(false);
        if (castleBackground) castleBackground->entity->detach();
    }
}

void TransitionManager::completed() {
    finishCastle();
    oldSceneConnection.dispose();
    cameraSpeedCoef.set(0);
    // The closing change has equal new and old values, so a listener that works with their
    // difference sees no movement.
    cameraSpeedCoef.changed.emit(0, 0);
    onComplete.emit();
    if (newScene != nullptr) newScene->container->pointerEnabled = true;
    // Cleared after onComplete, so its listeners can still read oldScene and find inTransition
    // set.
    oldScene = nullptr;
    inTransition = false;
}

void TransitionManager::reset() {
    backgroundConnection.dispose();
    oldSceneConnection.dispose();
    castleMode_ = Castle::None;
    oldScene = newScene = nullptr;
    inTransition = false;
    castleBackgroundShown = false;
    cameraSpeedCoef.set(0);
}

void TransitionManager::onUpdate(double dt) {
    // The displacement is stepped here rather than by the script that moves the new scene.
    cameraSpeedCoef.update(dt);
}
