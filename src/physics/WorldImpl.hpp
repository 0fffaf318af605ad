/*
 * Converts lengths, masses and impulses between the interface's design units and Box2D's, finds
 * the wrapper objects behind engine objects, and declares the state kept beside the engine world.
 * World::Impl registers itself as the engine's contact listener, so Box2D reports contacts to it
 * by callback. Its containers track bodies, pairs and contacts by raw pointer.
 */
#pragma once
// Internals shared by World.cpp and Body.cpp; not part of the physics interface.

#include <box2d/box2d.h>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "physics/World.hpp"

namespace phys::detail {

inline constexpr double ptm = unitsPerMeter;
// Mass grows with area: at 10 units per meter, engine mass 1 would be design mass 100.
inline constexpr double massScale = ptm * ptm;           // design mass per engine mass
// Impulse is mass times velocity, which adds one more length factor: 1000 in the same example.
inline constexpr double impulseScale = massScale * ptm;  // design impulse per engine impulse

inline b2Vec2 toB2(Vec2 v) {
    return {static_cast<float>(v.x / ptm), static_cast<float>(v.y / ptm)};
}
inline Vec2 fromB2(b2Vec2 v) {
    return {v.x * ptm, v.y * ptm};
}
inline Vec2 raw(b2Vec2 v) {
    return {v.x, v.y};
}

// Null when the user data was left at 0.
inline Body* bodyOf(b2Body* b) {
    return reinterpret_cast<Body*>(b->GetUserData().pointer);
}
inline Body* bodyOf(b2Fixture* f) {
    return bodyOf(f->GetBody());
}
inline Shape* shapeOf(b2Fixture* f) {
    return reinterpret_cast<Shape*>(f->GetUserData().pointer);
}

inline bool isSensorContact(const b2Contact* c) {
    return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
}
// A contact disabled in PreSolve is not solid even while it touches; Box2D enables it again at its
// next update.
inline bool isSolidContact(const b2Contact* c) {
    return c->IsTouching() && c->IsEnabled() && !isSensorContact(c);
}

struct PairKey {
    Body* a;
    Body* b;
    // Orders the two pointers, so (x, y) and (y, x) make the same key. std::less is a total order
    // even for unrelated pointers, which plain < does not promise.
    PairKey(Body* x, Body* y) : a(std::less<Body*>()(x, y) ? x : y), b(std::less<Body*>()(x, y) ? y : x) {}
    friend bool operator==(const PairKey&, const PairKey&) = default;
};
struct PairHash {
    std::size_t operator()(const PairKey& k) const {
        const std::size_t h = std::hash<Body*>()(k.a);
        return h ^ (std::hash<Body*>()(k.b) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};

/// Impulses a contact applied in its last solve, in engine units. The engine keeps
/// them in the manifold (for warm starting), so they survive sleep and a frozen world.
struct StepImpulse {
    b2Vec2 onB{0, 0};
    float normal = 0;
};
StepImpulse manifoldImpulse(b2Contact* c);

}  // namespace phys::detail

namespace phys {

struct World::Impl : b2ContactListener {
    struct PreListener {
        std::uint32_t first, second;
        PreContactFn fn;
    };
    struct BeginListener {
        ContactKind kind;
        std::uint32_t first, second;
        BeginFn fn;
    };
    struct Pending {
        Body* a;
        Body* b;
        std::vector<b2Contact*> contacts;
    };

    // The engine keeps this raw pointer, so the object must stay at its address while the world is
    // in use.
    explicit Impl(Vec2 gravity) : world(detail::toB2(gravity)) { world.SetContactListener(this); }

    void BeginContact(b2Contact* c) override;
    void EndContact(b2Contact* c) override;
    void PreSolve(b2Contact* c, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* c, const b2ContactImpulse* impulse) override;

    Verdict judge(b2Contact* c);
    void beginSensor(Body* a, Body* b);
    void beginCollision(b2Contact* c, Body* a, Body* b);
    void dispatchCollisions();
    void updateRollingTorques(double dt, double factor);

    b2World world;
    std::unordered_set<Body*> live;
    std::unordered_map<Joint*, std::shared_ptr<Joint>> joints;
    std::vector<Body*> rollers;
    std::vector<PreListener> preListeners;
    std::vector<BeginListener> beginListeners;
    // Box2D reuses the memory of destroyed contacts, so an entry left here after its contact is
    // gone could match a new, unrelated one.
    std::unordered_set<b2Contact*> ignored;
    std::unordered_map<detail::PairKey, int, detail::PairHash> solidPairs, sensorPairs;
    std::vector<Pending> pending;
    std::unordered_map<detail::PairKey, std::size_t, detail::PairHash> pendingIndex;
    std::unordered_map<b2Contact*, detail::StepImpulse> begunImpulses;  // contacts begun in this step
};

}  // namespace phys
