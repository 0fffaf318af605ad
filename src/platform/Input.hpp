#pragma once
#include "platform/Node.hpp"
#include "platform/Signal.hpp"
#include "platform/Sprite.hpp"

namespace plat {

/// The topmost sprite under a stage point, searched in reverse drawing order. Hidden sprites and
/// sprites with input off are skipped with everything under them; fully transparent sprites are
/// hit; sprites that cannot be inverted (a zero scale) are not.
Sprite* hitTest(const Node& root, Vec2 point);

/// Pointer presses.
class Pointer {
public:
    /// A press nobody stopped, also one that hit no sprite, after the bubbling.
    Signal<PointerEvent&> down;

    /// Offers a press at stage pixels (x, y) to the hit sprite, then each ancestor's sprite,
    /// until one stops it; then to `down` unless stopped.
    void press(const Node& root, double x, double y);
};

}  // namespace plat
