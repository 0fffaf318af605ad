/*
 * Wraps a Box2D body and converts between design units and the engine's units at each call. The
 * shapes are kept in design units, and the engine's fixtures are built from them, so they can be
 * torn down and rebuilt when the origin moves. A body starts disabled and takes part only after
 * setInWorld(true). A dynamic body with a rolling circle also gets a friction joint to the world
 * body, which is made when it enters the world and destroyed when it leaves.
 */
#include "physics/Body.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "physics/Geometry.hpp"
#include "physics/WorldImpl.hpp"

namespace phys {

using namespace detail;

namespace {

constexpr std::size_t maxEngineVertices = b2_maxPolygonVertices;

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Refuses what the engine would silently replace: too few distinct points (the
// engine welds points closer than a quarter of a centimetre) or no area.
void checkPiece(const Polygon& piece) {
    constexpr double weld = 0.1;  // design units, above the engine's welding distance
    std::vector<Vec2> distinct;
    for (Vec2 p : piece)
        if (std::none_of(distinct.begin(), distinct.end(), [&](Vec2 q) { return (p - q).length() < weld; }))
            distinct.push_back(p);
    // Corners (0, 0), (0.05, 0) and (10, 0) count as two points, because the first two lie closer
    // than 0.1, and the piece is refused.
    if (distinct.size() < 3 || std::abs(signedArea(piece)) < 0.01)
        throw std::invalid_argument("physics: a polygon shape has no area");
}

}  // namespace

double Shape::area() const {
    // The sign of signedArea depends on the winding of the points, so only its size counts.
    return kind == Kind::Circle ? std::numbers::pi * radius * radius : std::abs(signedArea(points));
}

Vec2 Shape::areaCentroid() const {
    return kind == Kind::Circle ? center : phys::centroid(points);
}

Body::Body(World& world, const BodyDef& def) : world_(&world), type_(def.type) {
    b2BodyDef bd;
    bd.type = def.type == BodyType::Static ? b2_staticBody : b2_dynamicBody;
    bd.position = toB2(def.position);
    bd.angle = static_cast<float>(def.angle);
    bd.enabled = false;
    // The engine body stores this object's address, so a Body must not be moved in memory.
    bd.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    body_ = world.impl_->world.CreateBody(&bd);
}

Body::~Body() {
    if (!body_) return;  // the world went first
    // The loop runs over a copy, so it holds even if removeJoint changes joints_.
    const std::vector<Joint*> mine = joints_;
    for (Joint* j : mine) world_->removeJoint(*j);
    // Joints that are still held elsewhere would otherwise keep a pointer to this destroyed body.
    for (const std::weak_ptr<Joint>& w : anyJoint_) {
        if (std::shared_ptr<Joint> j = w.lock()) {
            if (j->a_ == this) j->a_ = nullptr;
            if (j->b_ == this) j->b_ = nullptr;
        }
    }
    // Must come before DestroyBody: Box2D destroys a body's joints along with it, which would
    // leave rolling_ dangling and this body listed in rollers.
    destroyRolling();
    world_->impl_->world.DestroyBody(body_);
    world_->impl_->live.erase(this);
}

void Body::addPolygon(std::span<const Vec2> points, const ShapeDef& def) {
    if (points.size() < 3) throw std::invalid_argument("physics: a polygon shape needs at least 3 points");
    if (!std::all_of(points.begin(), points.end(), finite))
        throw std::invalid_argument("physics: a polygon shape has a point that is not a number");
    if (!isConvex(points)) throw std::invalid_argument("physics: a polygon shape must be convex");
    // Checks the same pieces that createFixtures will build. All checks come before the first
    // change, so a refused polygon leaves the body as it was.
    for (const Polygon& piece : splitConvex(points, maxEngineVertices)) checkPiece(piece);
    auto shape = std::make_unique<Shape>();
    shape->kind = Shape::Kind::Polygon;
    shape->points.assign(points.begin(), points.end());
    shape->def = def;
    createFixtures(*shape);
    shapes_.push_back(std::move(shape));
    updateRolling();
}

void Body::addCircle(double radius, Vec2 center, const ShapeDef& def) {
    // Written as !(radius > 0) so that NaN is refused along with zero and negative values.
    if (!(radius > 0) || !std::isfinite(radius) || !finite(center))
        throw std::invalid_argument("physics: a circle shape needs a positive radius and a finite centre");
    auto shape = std::make_unique<Shape>();
    shape->kind = Shape::Kind::Circle;
    shape->center = center;
    shape->radius = radius;
    shape->def = def;
    createFixtures(*shape);
    shapes_.push_back(std::move(shape));
    // Comes after the shape is stored, because rollingCircle searches shapes_.
    updateRolling();
}

void Body::createFixtures(Shape& shape) {
    b2FixtureDef fd;
    fd.density = static_cast<float>(shape.def.material.density);
    fd.friction = static_cast<float>(shape.def.material.friction);
    fd.restitution = static_cast<float>(shape.def.material.elasticity);
    fd.isSensor = shape.def.sensor;
    fd.filter.categoryBits = shape.def.filter.group;
    fd.filter.maskBits = shape.def.filter.mask;
    // Group 0 leaves the decision on collisions to the category and mask bits.
    fd.filter.groupIndex = 0;
    // Fixtures point back to their Shape. shapes_ holds the shapes by unique_ptr, so their
    // addresses stay valid when the vector grows.
    fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&shape);
    if (shape.kind == Shape::Kind::Circle) {
        b2CircleShape circle;
        circle.m_p = toB2(shape.center);
        circle.m_radius = static_cast<float>(shape.radius / ptm);
        fd.shape = &circle;
        // Box2D clones the shape, so the local circle may go out of scope, as may each polygon
        // below.
        body_->CreateFixture(&fd);
        return;
    }
    // The engine limits the corners of one polygon, so a larger shape becomes several fixtures
    // that share one Shape.
    for (const Polygon& piece : splitConvex(shape.points, maxEngineVertices)) {
        b2Vec2 v[b2_maxPolygonVertices];
        for (std::size_t i = 0; i < piece.size(); ++i) v[i] = toB2(piece[i]);
        b2PolygonShape poly;
        poly.Set(v, static_cast<int32>(piece.size()));
        fd.shape = &poly;
        body_->CreateFixture(&fd);
    }
}

// Each DestroyFixture unlinks the head of the list, so the loop ends when none is left. shapes_ is
// untouched and can serve to build them again.
void Body::destroyFixtures() {
    while (b2Fixture* f = body_->GetFixtureList()) body_->DestroyFixture(f);
}

std::vector<Vec2> Body::worldPoints(const Shape& shape) const {
    // Circles have no points and give an empty list.
    std::vector<Vec2> out;
    out.reserve(shape.points.size());
    for (Vec2 p : shape.points) out.push_back(localToWorld(p));
    return out;
}

void Body::setInWorld(bool in) {
    // Asking for the present state does nothing, even during a step; a real change during a step
    // throws.
    if (in == inWorld()) return;
    if (world_->isStepping())
        throw std::logic_error("physics: bodies cannot enter or leave while the world steps");
    // Enabled first, because updateRolling makes its joint only for a body that is in the world.
    body_->SetEnabled(in);
    if (in)
        updateRolling();
    else
        destroyRolling();
}

bool Body::inWorld() const {
    return body_ && body_->IsEnabled();
}

Vec2 Body::position() const {
    return fromB2(body_->GetPosition());
}
double Body::angle() const {
    return body_->GetAngle();
}
void Body::setTransform(Vec2 position, double angle) {
    body_->SetTransform(toB2(position), static_cast<float>(angle));
}
Vec2 Body::velocity() const {
    return fromB2(body_->GetLinearVelocity());
}
void Body::setVelocity(Vec2 v) {
    body_->SetLinearVelocity(toB2(v));
}
double Body::angularVelocity() const {
    return body_->GetAngularVelocity();
}
void Body::setAngularVelocity(double w) {
    body_->SetAngularVelocity(static_cast<float>(w));
}
bool Body::isAwake() const {
    return body_->IsAwake();
}
void Body::setFixedRotation(bool fixed) {
    body_->SetFixedRotation(fixed);
}
bool Body::fixedRotation() const {
    return body_->IsFixedRotation();
}

double Body::mass() const {
    double m = 0;
    // Summed over the fixtures because Box2D reports a mass of 0 for a static body, whatever its
    // densities.
    for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        f->GetMassData(&md);
        m += md.mass;
    }
    return m * massScale;
}

Vec2 Body::localCenterOfMass() const {
    double total = 0;
    Vec2 sum;
    for (const auto& s : shapes_) {
        // Shapes are weighted by area times density, sensors included. Areas 100 and 300 of equal
        // density, centred at x 0 and x 8, give 2400 / 400 = 6. With no mass at all the result is
        // the origin.
        const double m = s->area() * s->def.material.density;
        total += m;
        sum += m * s->areaCentroid();
    }
    return total > 0 ? (1.0 / total) * sum : Vec2{};
}

Vec2 Body::recenterOnCenterOfMass() {
    const Vec2 c = localCenterOfMass();
    if (c == Vec2{}) return c;
    // Worked out before anything moves. With c = (6, 0), position (100, 50) and angle 0 the origin
    // becomes (106, 50), while a corner at local (8, 0) becomes (2, 0) and stays at world x 108.
    const Vec2 origin = position() + rotate(c, angle());
    // The engine holds copies of the shapes, so shifting the points here takes effect only through
    // new fixtures. The contacts of the old fixtures go with them.
    destroyFixtures();
    for (auto& s : shapes_) {
        for (Vec2& p : s->points) p -= c;
        s->center -= c;
        createFixtures(*s);
    }
    body_->SetTransform(toB2(origin), body_->GetAngle());
    return c;
}

Vec2 Body::worldCenterOfMass() const {
    // This is the engine's own centre, which for a static body is its origin, unlike the sum in
    // localCenterOfMass.
    return fromB2(body_->GetWorldCenter());
}
Vec2 Body::worldToLocal(Vec2 world) const {
    // Undoes localToWorld in reverse order: first the shift, then the rotation.
    return rotate(world - position(), -angle());
}
Vec2 Body::localToWorld(Vec2 local) const {
    return position() + rotate(local, angle());
}

std::vector<Body*> Body::touchingBodies() const {
    std::vector<Body*> out;
    for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next) {
        if (!isSolidContact(e->contact)) continue;
        Body* other = bodyOf(e->other);
        // Two bodies can touch through several fixtures, so the same neighbour may come up more
        // than once.
        if (std::find(out.begin(), out.end(), other) == out.end()) out.push_back(other);
    }
    return out;
}

std::vector<ContactInfo> Body::contacts() const {
    // Holds one entry per contact, so unlike in touchingBodies a neighbour can appear repeatedly.
    std::vector<ContactInfo> out;
    for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        if (c->GetFixtureA()->IsSensor() && c->GetFixtureB()->IsSensor()) continue;
        ContactInfo info{bodyOf(e->other), isSensorContact(c), std::nullopt};
        // Only a solid contact with a manifold has a point to report, and the first one stands for
        // the contact; otherwise point stays empty.
        if (!info.sensor && c->GetManifold()->pointCount > 0) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            info.point = fromB2(wm.points[0]);
        }
        out.push_back(info);
    }
    return out;
}

double Body::crushFactor() const {
    const double dt = world_->lastStepLength();
    const double m = body_->GetMass();
    // Before the first step there is no step length to divide by, and a static body has no mass.
    if (!inWorld() || dt <= 0 || m <= 0) return 0;
    double sumOfLengths = 0;
    b2Vec2 sum(0, 0);
    auto add = [&](b2Vec2 j) {
        sumOfLengths += j.Length();
        sum += j;
    };
    for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!isSolidContact(c)) continue;
        const b2Vec2 onB = manifoldImpulse(c).onB;
        // The impulse is given as it acts on body B; if this body is A, it feels the opposite.
        add(c->GetFixtureB()->GetBody() == body_ ? onB : -onB);
    }
    const float invDt = static_cast<float>(1 / dt);
    for (const Joint* j : joints_) {
        // Box2D returns a force, and multiplying by dt turns it into an impulse that can be added
        // to those of the contacts.
        const b2Vec2 onB = static_cast<float>(dt) * j->joint_->GetReactionForce(invDt);
        add(j->joint_->GetBodyB() == body_ ? onB : -onB);
    }
    // Impulses that cancel out are what squeezes: 5 from the left and 5 from the right give 10 - 0
    // = 10, while two of 5 in the same direction give 10 - 10 = 0. Dividing by m * dt makes it an
    // acceleration, and ptm brings it to design units.
    return (sumOfLengths - sum.Length()) / (m * dt) * ptm;
}

double Body::rollingImpulse() const {
    const double dt = world_->lastStepLength();
    if (!rolling_ || dt <= 0) return 0;
    const float invDt = static_cast<float>(1 / dt);
    // Torque times dt is the angular impulse of the last step; its direction is dropped.
    return std::abs(rolling_->GetReactionTorque(invDt) * dt) * impulseScale * ptm;
}

const Shape* Body::rollingCircle() const {
    for (const auto& s : shapes_)
        if (s->kind == Shape::Kind::Circle && !s->def.sensor && s->def.material.rollingFriction > 0)
            return s.get();
    return nullptr;
}

void Body::updateRolling() {
    // Called after every added shape and on entering the world, so it must do nothing when the
    // joint exists or a condition is not yet met.
    if (rolling_ || type_ != BodyType::Dynamic || !inWorld() || !rollingCircle()) return;
    Body& ground = world_->worldBody();
    b2FrictionJointDef def;
    def.bodyA = ground.body_;
    def.bodyB = body_;
    // A world point serves as the ground's local anchor, which holds only while the world body
    // stands unrotated at the origin.
    def.localAnchorA = body_->GetWorldCenter();
    def.localAnchorB = body_->GetLocalCenter();
    // With both limits at 0 the joint resists nothing until its maximum torque is raised.
    def.maxForce = 0;
    def.maxTorque = 0;
    rolling_ = world_->impl_->world.CreateJoint(&def);
    world_->impl_->rollers.push_back(this);
}

void Body::destroyRolling() {
    if (!rolling_) return;
    world_->impl_->world.DestroyJoint(rolling_);
    // Cleared so that a second call does nothing and updateRolling can make a new joint when the
    // body returns.
    rolling_ = nullptr;
    std::erase(world_->impl_->rollers, this);
}

}  // namespace phys
