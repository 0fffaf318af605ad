#pragma once
#include <cstdint>

#include "entity/IComponent.hpp"

/// The hero's state during the collecting phase of a level.
struct HeroComponent final : IComponent {
    static constexpr std::int32_t bit = 16;
    std::int32_t getBit() const override { return bit; }

    int itemsCollected = 0;
};
