#pragma once
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/components/GameLogicComponent.hpp"
#include "entity/Process.hpp"
#include "physics/Vec2.hpp"

struct BodyComponent;

namespace phys {
class Body;
}
namespace plat {
struct PointerEvent;
}

/// The rules of the physics phase of a level, one per entity holding a GameLogicComponent:
/// taps take wooden nails and removable objects out of the world, the win test hands the level
/// over to the hero, and on level 1 a hand points at the first pinned treasure. Priority 1.
class GameLogic : public Process {
public:
    static constexpr double winDelay = 3;     // seconds the win may wait for the world to settle
    static constexpr double hintDelay = 2.5;  // seconds without a removing tap before the hint

    using BodySet = std::unordered_set<phys::Body*>;

    /// Subscribes to every press of the engine and starts the hint timer.
    explicit GameLogic(Entity& entity);
    ~GameLogic() override;

    /// The win test and hand-over, then the level-1 hint; nothing while play is stopped.
    void run() override;
    /// Ends the tap subscription.
    void clear() override;

    /// A press on the screen, in stage pixels; ignored while physics is not stepping.
    void pointerDown(const plat::PointerEvent& event);
    /// Frees a body about to leave from the nails that hold it; a nail left holding nothing goes.
    void removeJointsFromBody(phys::Body& body);
    /// Takes a tapped nail and its joints out of the world.
    void removeJoint(BodyComponent& nail);
    /// Adds to `result` every body touching a treasure item of `frontier`, transitively.
    void findTouchingCollectibles(BodySet& result, const std::vector<phys::Body*>& frontier);
    /// Every treasure item still in the world rests on ground, directly or on other treasure.
    bool allCollectiblesOnGround();

    /// The treasure item still pinned by a nail farthest to the left (the first of a tie), or null.
    static phys::Body* hintTarget();
    /// A stage pixel in level scene coordinates (the view's place and scale, the scene's shift).
    static phys::Vec2 toScene(double x, double y);

    std::shared_ptr<GameLogicComponent> data;

private:
    void handOver();
    void showHint();
};
