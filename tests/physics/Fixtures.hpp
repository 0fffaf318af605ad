/*
 * Supplies test worlds with outlines and bodies at known positions and advances them by whole
 * steps. Corner lists from box() go into the bodies that makeBox() builds, and run() then drives
 * the world they were made in. The caller owns the returned bodies.
 */
#pragma once
// Small worlds for the physics tests.

#include <memory>
#include <vector>

#include "physics/World.hpp"

namespace phys::test {

// Positive y points down, so the higher of two bodies has the smaller y.
inline constexpr Vec2 gravity{0, 300};

/// A rock block's outline: 16 points, more than one engine polygon holds.
inline const std::vector<Vec2> rockBlock = {{-26.3, 35},  {25.7, 35},   {30.6, 33.6},     {34, 30.05},
                                            {35, 26.85},  {35, -27.7},  {33.8, -30.45},   {31.2, -33.25},
                                            {27.65, -35}, {-25.9, -35}, {-29.85, -33.65}, {-33.05, -30.85},
                                            {-35, -27.3}, {-35, 26.05}, {-33.65, 29.85},  {-31.05, 32.8}};

// Corners run along x first, which gives a positive signed area: w = 4, h = 2, c = {2, 1} yields
// {0, 0}, {4, 0}, {4, 2}, {0, 2}.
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
    // Pass enter = false to finish setting up the body before it joins the world.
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
