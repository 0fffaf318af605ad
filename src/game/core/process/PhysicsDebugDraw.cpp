/*
 * Strokes the outline of each shape in the shared physics space onto the canvas, straight from the
 * live bodies, so it keeps no state between frames. `draw` picks a colour, gathers the shape's
 * points in level coordinates and hands them to `outline`, which closes the ring and passes each
 * edge to `line`. `makeEntity` wraps the view in a node and a graphics component so that it can
 * join a level like other entities.
 */
#include "core/process/PhysicsDebugDraw.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "core/components/GraphicsComponent.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "entity/Entity.hpp"
#include "physics/Body.hpp"
#include "physics/Joint.hpp"
#include "physics/World.hpp"
#include "platform/Node.hpp"

namespace {

const plat::Color dynamicColour = plat::Color::rgb(0xff2020);
const plat::Color staticColour = plat::Color::rgb(0x20e020);
const plat::Color sensorColour = plat::Color::rgb(0xffe000);
const plat::Color jointColour = plat::Color::rgb(0x2060ff);

constexpr int circleSegments = 32;

// A segment as a thin rectangle turned along it.
void line(plat::Canvas& canvas, const plat::Affine2& world, phys::Vec2 a, phys::Vec2 b, double width,
          plat::Color c, double alpha) {
    const phys::Vec2 d = b - a;
    const double length = d.length();
    // An edge without length has no direction to turn to, so nothing is drawn.
    if (length <= 0) return;
    // The right-most factor applies first: the bar is turned about the origin, then moved to `a`,
    // then placed in the level. For a = (10, 10) and b = (10, 40) the bar is 30 long and turned by
    // 90 degrees.
    const plat::Affine2 m = world * plat::Affine2::translation(a.x, a.y) *
                            plat::Affine2::rotation(std::atan2(d.y, d.x) * 180 / std::numbers::pi);
    canvas.fill({0, -width / 2, length, width}, m, c, alpha);
}

void outline(plat::Canvas& canvas, const plat::Affine2& world, const std::vector<phys::Vec2>& points,
             double width, plat::Color c, double alpha) {
    // The modulo joins the last point back to the first; an empty list draws nothing.
    for (std::size_t i = 0; i < points.size(); ++i)
        line(canvas, world, points[i], points[(i + 1) % points.size()], width, c, alpha);
}

}  // namespace

void PhysicsDebugDraw::draw(plat::Canvas& canvas, const plat::Affine2& world, double worldAlpha) const {
    if (!PhysicsProcess::space) return;
    for (phys::Body* body : PhysicsProcess::space->bodies()) {
        for (const auto& shape : body->shapes()) {
            // Sensor is tested first, so a sensor on a static body shows as a sensor and not as
            // solid ground.
            const plat::Color c = shape->def.sensor  ? sensorColour
                                  : body->isStatic() ? staticColour
                                                     : dynamicColour;
            std::vector<phys::Vec2> points;
            if (shape->kind == phys::Shape::Kind::Polygon) {
                points = body->worldPoints(*shape);
            } else {
                for (int i = 0; i < circleSegments; ++i) {
                    // Steps of 11.25 degrees; i = 0 gives the point at angle 0, which the spoke
                    // below ends on.
                    const double t = 2 * std::numbers::pi * i / circleSegments;
                    points.push_back(body->localToWorld(
                        shape->center + shape->radius * phys::Vec2{std::cos(t), std::sin(t)}));
                }
                // A spoke shows the turn.
                line(canvas, world, body->localToWorld(shape->center), points[0], lineWidth, c, worldAlpha);
            }
            outline(canvas, world, points, lineWidth, c, worldAlpha);
        }
        for (const phys::Joint* joint : body->joints()) {
            // Draws a joint from its B side alone, so one listed by both its bodies is marked
            // once.
            if (joint->bodyB() != body) continue;
            const phys::Vec2 p = body->localToWorld(joint->localAnchorB());
            canvas.fill({p.x - 2.5, p.y - 2.5, 5, 5}, world, jointColour, worldAlpha);
        }
    }
}

std::shared_ptr<Entity> PhysicsDebugDraw::makeEntity() {
    auto node = plat::Node::make("physics outlines");
    auto view = std::make_shared<PhysicsDebugDraw>();
    view->pointerEnabled = false;
    view->pixelSnapping = false;
    node->add(view);
    auto entity = std::make_shared<Entity>();
    entity->addComponent(std::make_shared<GraphicsComponent>(node, "heroLayer", ""));
    return entity;
}
