#pragma once
// The physics world: Box2D behind design units (30 per meter), with callback kinds,
// contact listeners matched by them, one-way verdicts kept until separation,
// per-contact impulses, crush factors and rolling resistance.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "physics/Body.hpp"
#include "physics/Joint.hpp"
#include "physics/Vec2.hpp"

namespace phys {

inline constexpr double unitsPerMeter = 30;

enum class Verdict { Accept, Ignore };
enum class ContactKind { Collision, Sensor };

/// A contact about to be solved for the first time, with the parties in the
/// listener's order.
struct PreContact {
    Body& first;
    Body& second;
    const Shape& firstShape;
    const Shape& secondShape;
    Vec2 normal;  // unit, from the first party towards the second
    /// World normal of the first shape's edge facing the second party most: the edge
    /// whose outward normal is closest to `normal`. None for a circle.
    std::optional<Vec2> firstEdgeNormal;
};

/// One shape contact of a body pair that began touching in the last step.
struct BegunContact {
    Body* bodyA = nullptr;
    Body* bodyB = nullptr;
    Vec2 impulseOnB;  // total linear impulse on bodyB in the step (design units)
    Vec2 impulseOn(const Body& b) const { return &b == bodyB ? impulseOnB : -impulseOnB; }
};

using PreContactFn = std::function<Verdict(const PreContact&)>;
/// Parties in the listener's order, and the pair's contacts begun in this step
/// (empty for sensor listeners).
using BeginFn = std::function<void(Body& first, Body& second, std::span<const BegunContact> contacts)>;

/// A shape under a query point.
struct ShapeHit {
    Body* body = nullptr;
    const Shape* shape = nullptr;
};

struct StepSettings {
    double dt = 1.0 / 30;
    int velocityIterations = 8;
    int positionIterations = 8;
};

class World {
public:
    explicit World(Vec2 gravity);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    /// A new body, out of the world until `setInWorld(true)`.
    std::unique_ptr<Body> createBody(const BodyDef& def);
    /// The fixed static body at the origin, unturned, without shapes.
    Body& worldBody() { return *worldBody_; }

    /// A pivot joint, in the world at once. Anchors are in each body's coordinates.
    std::shared_ptr<Joint> createPivot(Body& a, Vec2 localAnchorA, Body& b, Vec2 localAnchorB);
    /// Takes the joint out of the world for good; harmless when already out.
    void removeJoint(Joint& joint);

    /// Listeners, tried in the order they were added. A kind mask of 0 matches any
    /// body; otherwise a body matches when it carries one of the mask's kinds.
    /// Pre-contact listeners see each collision contact once, when it begins; an
    /// Ignore verdict holds until the two shapes separate.
    void addPreContactListener(std::uint32_t firstKinds, std::uint32_t secondKinds, PreContactFn fn);
    /// Begin listeners fire once when two bodies start touching (through any of
    /// their shapes) and again only after they have separated. Sensor listeners run
    /// inside the step; collision listeners right after it, with the impulses. A
    /// sensor is met by solid shapes only: two sensors overlapping do not touch.
    void addBeginListener(ContactKind kind, std::uint32_t firstKinds, std::uint32_t secondKinds, BeginFn fn);

    void step(const StepSettings& settings = {});
    /// True while a step runs: bodies and joints cannot enter or leave then.
    bool isStepping() const;
    /// Length of the last step in seconds (0 before the first).
    double lastStepLength() const { return lastDt_; }

    /// Every shape containing the point, sensors included, in the engine's order.
    std::vector<ShapeHit> shapesAt(Vec2 p);
    /// The bodies of `shapesAt`, each once, in order of first appearance.
    std::vector<Body*> bodiesAt(Vec2 p);
    /// Dynamic bodies in the world that are awake.
    std::vector<Body*> awakeBodies();
    /// Every body in the world, world body excluded.
    std::vector<Body*> bodies();

    /// Rolling resistance strength (see Body::rollingImpulse); 0 switches it off.
    double rollingFactor = 0.5;

private:
    friend class Body;
    friend class Joint;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Body> worldBody_;
    double lastDt_ = 0;
};

}  // namespace phys
