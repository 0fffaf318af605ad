#pragma once
#include <optional>

#include "physics/Vec2.hpp"

/// A pose that a sprite follows: the current one and the one before the last logic step.
/// Positions in design units, angles in radians.
class IPosition {
public:
    virtual ~IPosition() = default;
    virtual double get_x() const = 0;
    virtual double get_y() const = 0;
    virtual double get_rotation() const = 0;
    virtual double get_old_x() const = 0;
    virtual double get_old_y() const = 0;
    virtual double get_old_rotation() const = 0;
    /// From the position to the sprite's anchor, in the source's own turning coordinates.
    virtual std::optional<phys::Vec2> get_offset() const = 0;
};
