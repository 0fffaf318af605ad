#pragma once
// Development view: the physics bodies' outlines, drawn over the level's sprites.

#include <memory>

#include "platform/Sprite.hpp"

class Entity;

/// Draws every body of the physics space each frame, in level coordinates: solid shapes of
/// moving bodies in red, of static bodies in green, sensors in yellow, joint anchors in blue.
class PhysicsDebugDraw final : public plat::Sprite {
public:
    void draw(plat::Canvas& canvas, const plat::Affine2& world, double worldAlpha) const override;

    /// An entity carrying the view in the level's top layer.
    static std::shared_ptr<Entity> makeEntity();

    double lineWidth = 1.2;  // design units
};
