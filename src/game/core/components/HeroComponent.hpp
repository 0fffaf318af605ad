#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/components/Platform.hpp"
#include "entity/IComponent.hpp"
#include "physics/Vec2.hpp"
#include "platform/Signal.hpp"

class Entity;

/// The hero's state during the collecting phase of a level.
struct HeroComponent final : IComponent {
    static constexpr std::int32_t bit = 16;
    std::int32_t getBit() const override { return bit; }

    plat::Connection pointerDownConnection;      // the hero's tap handler, while his process lives
    std::vector<Platform> platforms;             // walkable ground, ascending start x
    double lastClickTime = 0;                    // clock seconds at which the last wait for a tap began
    std::int32_t itemsCollected = 0;             // taps accepted so far: the level's score
    bool isTreasureChest = false;                // the current target is a chest
    std::optional<phys::Vec2> currentTargetPos;  // the current target body's position
    std::shared_ptr<Entity> currentTarget;       // the item being fetched
    std::int32_t currentPlatform = 0;            // index into `platforms`: where he stands or lands next
    std::vector<std::shared_ptr<Entity>> collectEntities;  // items not yet tapped, in pick order
};
