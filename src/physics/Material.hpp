#pragma once
// Surface materials and interaction filters of shapes.

#include <cstdint>

namespace phys {

/// What a shape is made of. The engine has one friction coefficient per shape and
/// uses `friction` (the dynamic one); `staticFriction` is kept for the record only.
struct Material {
    double elasticity = 0;
    double friction = 1;
    double staticFriction = 2;
    double density = 1;              // mass per square design unit
    double rollingFriction = 0.001;  // resistance to rolling, for circles and what they roll on
};

/// The material used where none is given.
inline constexpr Material defaultMaterial{};

/// Two shapes collide when the group of each shares a bit with the mask of the other.
struct Filter {
    std::uint16_t group = 1;
    std::uint16_t mask = 0xFFFF;
    friend constexpr bool operator==(Filter, Filter) = default;
};

/// The filter used where none is given: group 1, every mask bit set.
inline constexpr Filter defaultFilter{};

}  // namespace phys
