#pragma once
// Layout items for hand-made scenes in tests and benchmarks.

#include <optional>
#include <string>

#include "data/SceneLayout.hpp"

/// An item of `type` named `name` at (x, y) design units; rotation in degrees.
inline LayoutItem item(ObjectType type, std::string name, double x, double y, double scaleX = 1,
                       double scaleY = 1, double rotation = 0) {
    return {.scaleY = scaleY,
            .scaleX = scaleX,
            .rotation = rotation,
            .powerY = std::nullopt,
            .powerX = std::nullopt,
            .y = y,
            .x = x,
            .type = type,
            .name = std::move(name)};
}
