#pragma once
// A pivot joint between two bodies.

#include <memory>

#include "physics/Vec2.hpp"

class b2Joint;

namespace phys {

class Body;
class World;

/// Lives while someone holds it; leaves the world through `World::removeJoint` or
/// when one of its bodies leaves the world for good. Once out it never comes back.
class Joint {
public:
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;
    ~Joint();

    bool inWorld() const { return joint_ != nullptr; }
    /// The two bodies; null once that body has been destroyed.
    Body* bodyA() const { return a_; }
    Body* bodyB() const { return b_; }
    Vec2 localAnchorA() const { return anchorA_; }
    Vec2 localAnchorB() const { return anchorB_; }
    /// Linear impulse the joint applied to body B in the last step (design units).
    Vec2 impulseOnB() const;

    /// Game data hung on the joint.
    std::shared_ptr<void> userData;
    template <class T>
    T* data() const {
        return static_cast<T*>(userData.get());
    }

private:
    friend class World;
    friend class Body;
    Joint(Body& a, Vec2 anchorA, Body& b, Vec2 anchorB)
        : a_(&a), b_(&b), anchorA_(anchorA), anchorB_(anchorB) {}

    Body* a_;
    Body* b_;
    Vec2 anchorA_;
    Vec2 anchorB_;
    b2Joint* joint_ = nullptr;
};

}  // namespace phys
