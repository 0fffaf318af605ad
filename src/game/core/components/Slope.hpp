#pragma once
#include "physics/Vec2.hpp"

/// A straight climbing or falling stretch of a platform's walkable top edge.
struct Slope {
    phys::Vec2 startPoint;       // left end
    bool isAngledSlope = false;  // from the curved incline tile, several convex shapes
    phys::Vec2 endPoint;         // right end

    Slope copy() const { return *this; }
    /// True when the stretch climbs towards the right (y grows downwards).
    bool risesToRight() const { return startPoint.y > endPoint.y; }
};
