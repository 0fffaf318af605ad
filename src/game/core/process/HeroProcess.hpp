#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/components/HeroComponent.hpp"
#include "entity/Process.hpp"
#include "platform/Action.hpp"
#include "statemachine/State.hpp"
#include "statemachine/StateMachine.hpp"

class MovieController;

namespace phys {
class Body;
}
namespace plat {
class Sprite;
class Node;
struct PointerEvent;
}  // namespace plat

/// Drives the hero through the collecting phase, made for the entity holding a HeroComponent:
/// he jumps in, fetches each tapped item left to right, runs out and reports the score.
/// Everything he does on screen is timed on his animation player's runner, in real time.
class HeroProcess : public Process {
public:
    /// Builds the states and starts the jump-in, then listens to every press.
    explicit HeroProcess(Entity& entity);

    /// One logic step: the run action of the current state (the idle hint while waiting).
    void run() override;
    /// Also ends the tap subscription and whatever the hero's runner still holds.
    void clear() override;

    void prepareStateMachine();
    /// The idle hint: the tutorial hand points at the next item after a wait.
    void waiting();
    void pointerDown(plat::PointerEvent& event);
    /// True when the tap on this body is accepted: the next item, while waiting.
    bool clickedOn(phys::Body& body);

    // Routes.
    void setBeginPosition();
    void setMoveTowards();
    void setRunToBorder();
    /// One step towards `targetX` on platform `destination`; each landing plans the next,
    /// the last step calls `arrival`.
    void runTo(std::int32_t destination, double targetX, std::function<void()> arrival, bool slideStop);
    /// Landing measure from the take-off point at x on the current platform.
    double getDistanceToPlat(double x, const Platform& platform) const;

    // Runs and jumps.
    /// "ArcherRun" looping from frame 11, with footsteps.
    void startRunClip();
    /// Appends the legs of a run from where the hero stands along the platform to x;
    /// returns its time in seconds.
    double addRunAnim(std::vector<plat::ActionPtr>& sequence, const Platform& platform, double toX);
    /// Appends one slope leg and moves `from` to `to`; returns its time in seconds.
    double addRunningOnSlope(std::vector<plat::ActionPtr>& sequence, phys::Vec2& from, phys::Vec2 to);
    void playStepSounds(std::int32_t frame);
    /// Jumps at once to x, landing at `toY` (his own height when none). `landing` runs when
    /// the landing clip ends, and is dropped when play is off at the call.
    void jump(double toX, std::function<void()> landing, std::optional<double> toY = std::nullopt);

    // Pickups.
    void preparePickup();
    /// Queues the item's removal; clears `currentTarget` if it still names it.
    void removeCurrent(const std::shared_ptr<Entity>& item);
    /// Opens the chest; once its clip has played through, the coins come out.
    void openChest(plat::Sprite& chest, const Platform& platform);
    /// Three coins that jump out of (x, y) and land on the platform.
    static void spawnCoins(plat::Node& parent, double x, double y, const Platform& platform);

    State waitClickState, runToBorderState, pickupState, moveTowardsState;
    StateMachine machine;
    State jumpOutState, jumpInState;
    std::shared_ptr<HeroComponent> data;
    std::shared_ptr<MovieController> controller;

private:
    /// The landing of the jump out of the level.
    void finishLevel();
    /// `machine.forceSwitch` as a callback.
    std::function<void()> switchTo(State& state);
};
