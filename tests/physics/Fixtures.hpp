#pragma once
// Small worlds for the physics tests.

#include <memory>
#include <vector>

#include "physics/World.hpp"

namespace phys::test {

inline std::vector<Vec2> box(double w, double h, Vec2 c = {}) {
    return {{c.x - w / 2, c.y - h / 2},
            {c.x + w / 2, c.y - h / 2},
            {c.x + w / 2, c.y + h / 2},
            {c.x - w / 2, c.y + h / 2}};
}

inline std::unique_ptr<Body> makeBox(World& world, BodyType type, Vec2 at, double w, double h,
                                     const ShapeDef& def = {}, bool enter = true) {
    auto body = world.createBody({.type = type, .position = at, .angle = 0});
    body->addPolygon(box(w, h), def);
    if (enter) body->setInWorld(true);
    return body;
}

inline std::unique_ptr<Body> makeCircle(World& world, BodyType type, Vec2 at, double r,
                                        const ShapeDef& def = {}) {
    auto body = world.createBody({.type = type, .position = at, .angle = 0});
    body->addCircle(r, {}, def);
    body->setInWorld(true);
    return body;
}

inline void run(World& world, int steps) {
    for (int i = 0; i < steps; ++i) world.step();
}

}  // namespace phys::test
