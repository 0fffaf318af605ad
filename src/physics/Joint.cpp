/*
 * Reads a pivot's reaction back from the engine as an impulse in design units.
 */
#include "physics/Joint.hpp"

#include "physics/WorldImpl.hpp"

namespace phys {

Joint::~Joint() = default;

Vec2 Joint::impulseOnB() const {
    // A joint outside the world stops here, before world() is dereferenced, which matters once the
    // world is gone.
    if (!joint_ || !a_) return {};
    const double dt = a_->world().lastStepLength();
    if (dt <= 0) return {};
    // The engine multiplies its stored impulse by the rate given; multiplying by dt afterwards
    // undoes that.
    const b2Vec2 f = joint_->GetReactionForce(static_cast<float>(1 / dt));
    return detail::impulseScale * dt * detail::raw(f);
}

}  // namespace phys
