#pragma once
#include <cstdint>

#include "entity/IComponent.hpp"
#include "platform/Signal.hpp"

/// The rules state of one level entered.
struct GameLogicComponent final : IComponent {
    static constexpr std::int32_t bit = 2;
    std::int32_t getBit() const override { return bit; }

    double timeFinished = -1;                // clock time since which the win condition holds; -1 while not
    plat::Connection pointerDownConnection;  // the rules process's tap handler
    double lastClick = 0;                    // clock time of the phase start, then of the last removing tap
};
