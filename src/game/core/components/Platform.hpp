#pragma once
#include <vector>

#include "core/components/Slope.hpp"
#include "physics/Vec2.hpp"

/// The walkable top edge of a stretch of ground, from its left end to its right end.
struct Platform {
    phys::Vec2 startPoint;      // left end
    phys::Vec2 endPoint;        // right end
    std::vector<Slope> slopes;  // ascending start x once the map is complete; empty when flat

    bool isFlat() const { return slopes.empty(); }
};
