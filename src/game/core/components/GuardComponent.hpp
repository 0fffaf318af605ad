/*
 * Keeps a guard's hit flag, which its process sets and the win test reads.
 */
#pragma once
#include <cstdint>

#include "entity/IComponent.hpp"

/// One guard's state.
struct GuardComponent final : IComponent {
    static constexpr std::int32_t bit = 8;
    std::int32_t getBit() const override { return bit; }

    bool wasHit = false;
    bool finished = false;
};
