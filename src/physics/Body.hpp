#pragma once
// A rigid body of the physics world, in design units.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "physics/Material.hpp"
#include "physics/Vec2.hpp"

class b2Body;
class b2Fixture;
class b2Joint;

namespace phys {

class World;
class Joint;
class Body;

enum class BodyType { Static, Dynamic };

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec2 position;
    double angle = 0;  // radians; positive turns +x towards +y
};

struct ShapeDef {
    Material material = defaultMaterial;
    Filter filter = defaultFilter;
    bool sensor = false;  // never collides; found by point queries
};

/// One shape as the game added it, in body coordinates. A polygon of more than
/// eight points is one shape here and several pieces inside the engine.
struct Shape {
    // g++ 12 takes a scoped enumerator for a shadow of phys::Polygon; it cannot be one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum class Kind { Polygon, Circle };
#pragma GCC diagnostic pop
    Kind kind = Kind::Polygon;
    std::vector<Vec2> points;  // polygon, in the order given
    Vec2 center;               // circle
    double radius = 0;         // circle
    ShapeDef def;

    double area() const;
    Vec2 areaCentroid() const;
};

/// A touching contact of a body, as seen from that body.
struct ContactInfo {
    Body* other = nullptr;
    bool sensor = false;
    std::optional<Vec2> point;  // first contact point in world coordinates; none for sensors
};

/// Made by `World::createBody`, outside the world until `setInWorld(true)`. The
/// world must outlive its bodies' last use; a body outliving its world is inert.
class Body {
public:
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    ~Body();

    /// Adds a convex polygon (either winding, any number of points). Throws
    /// std::invalid_argument for a degenerate polygon.
    void addPolygon(std::span<const Vec2> points, const ShapeDef& def = {});
    void addCircle(double radius, Vec2 center, const ShapeDef& def = {});
    const std::vector<std::unique_ptr<Shape>>& shapes() const { return shapes_; }
    /// World coordinates of a polygon shape's points, in their order.
    std::vector<Vec2> worldPoints(const Shape& shape) const;

    /// Entering and leaving the world; a body out of it keeps its pose and shapes,
    /// is not simulated and is found by no query. Leaving destroys its contacts but
    /// not its joints.
    void setInWorld(bool in);
    bool inWorld() const;

    BodyType type() const { return type_; }
    bool isStatic() const { return type_ == BodyType::Static; }

    Vec2 position() const;
    double angle() const;
    void setTransform(Vec2 position, double angle);
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    double angularVelocity() const;
    void setAngularVelocity(double w);
    bool isAwake() const;
    bool isSleeping() const { return !isAwake(); }
    void setFixedRotation(bool fixed);
    bool fixedRotation() const;

    /// Mass from the shapes' densities, also for a static body (design units).
    double mass() const;
    /// Mass-weighted centre of the solid shapes, in body coordinates.
    Vec2 localCenterOfMass() const;
    /// Moves the body's origin onto its centre of mass without moving any shape in
    /// the world. Returns the old local centre c; the shapes shift by -c.
    Vec2 recenterOnCenterOfMass();
    Vec2 worldCenterOfMass() const;
    Vec2 worldToLocal(Vec2 world) const;
    Vec2 localToWorld(Vec2 local) const;

    /// Callback kinds carried by this body, as a bit set.
    std::uint32_t kinds = 0;
    /// Game data hung on the body.
    std::shared_ptr<void> userData;
    template <class T>
    T* data() const {
        return static_cast<T*>(userData.get());
    }

    /// Joints in the world that link this body, oldest first.
    const std::vector<Joint*>& joints() const { return joints_; }
    /// Bodies in collision contact with this one (sensors and ignored contacts left out).
    std::vector<Body*> touchingBodies() const;
    /// Every touching contact, overlaps of a sensor with a solid shape included.
    std::vector<ContactInfo> contacts() const;

    /// (sum of |J| - |sum of J|) / (m dt) over the linear impulses that the contacts
    /// and joints applied to this body when last solved, in design units per s^2.
    /// A sleeping body keeps the value it fell asleep with; 0 before any step.
    double crushFactor() const;
    /// Size of the rolling-resistance impulse of the last step; 0 without a rolling
    /// circle or when nothing is rolled on.
    double rollingImpulse() const;

    World& world() const { return *world_; }

private:
    friend class World;
    friend class Joint;
    Body(World& world, const BodyDef& def);

    void createFixtures(Shape& shape);
    void destroyFixtures();
    void updateRolling();
    void destroyRolling();
    const Shape* rollingCircle() const;

    World* world_;
    b2Body* body_ = nullptr;
    BodyType type_;
    std::vector<std::unique_ptr<Shape>> shapes_;
    std::vector<Joint*> joints_;                  // in the world
    std::vector<std::weak_ptr<Joint>> anyJoint_;  // ever made on this body, to clear their link
    b2Joint* rolling_ = nullptr;                  // friction joint to the world body
};

}  // namespace phys
