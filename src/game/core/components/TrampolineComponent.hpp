#pragma once
#include <cstdint>
#include <limits>

#include "entity/IComponent.hpp"

/// Launch velocities of one trampoline, in design units per second.
/// Unset (NaN) until the level loader fills them, before the entity joins the System.
struct TrampolineComponent final : IComponent {
    static constexpr std::int32_t bit = 128;
    std::int32_t getBit() const override { return bit; }

    double powerY = std::numeric_limits<double>::quiet_NaN();  // upwards; y grows downwards
    double powerX = std::numeric_limits<double>::quiet_NaN();  // negative is left; 0 unless angled
};
