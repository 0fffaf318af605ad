/*
 * Runs the Box2D world and turns its callbacks into events between pairs of bodies. While the
 * engine steps, the contact callbacks count touching contacts per pair, ask the pre-contact
 * listeners for a verdict, fire sensor events at once and gather the impulses of newly begun
 * collisions. When the engine has finished, step() hands those collisions to the begin listeners.
 * Rolling resistance is set before each step from the impulses of the one before. Bodies and
 * joints are registered here so that the destructor can detach those still held elsewhere.
 */
#include "physics/World.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "physics/WorldImpl.hpp"

namespace phys {

using namespace detail;

namespace {

// Two sensors overlapping touch nothing: a sensor is met only by a solid shape.
bool bothSensors(const b2Contact* c) {
    return c->GetFixtureA()->IsSensor() && c->GetFixtureB()->IsSensor();
}

bool matches(std::uint32_t mask, const Body& b) {
    return mask == 0 || (b.kinds & mask) != 0;
}

// The parties of a listener for bodies a and b: (a, b), else (b, a), else none.
// Returns 1 for (a, b), -1 for (b, a), 0 for no match.
int order(std::uint32_t first, std::uint32_t second, const Body& a, const Body& b) {
    // The direct order is tried first, so a pair that fits both ways is reported once, as (a, b).
    if (matches(first, a) && matches(second, b)) return 1;
    if (matches(first, b) && matches(second, a)) return -1;
    return 0;
}

std::optional<Vec2> edgeFacing(const b2Fixture* f, Vec2 normal) {
    if (f->GetType() != b2Shape::e_polygon) return std::nullopt;
    const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
    const b2Rot& q = f->GetBody()->GetTransform().q;
    std::optional<Vec2> best;
    // The dot product of two unit vectors is at least -1, so the first edge always replaces this
    // start value. On a tie the earlier edge stays.
    double bestDot = -2;
    for (int i = 0; i < poly->m_count; ++i) {
        const b2Vec2 n = b2Mul(q, poly->m_normals[i]);
        const double d = n.x * normal.x + n.y * normal.y;
        if (d > bestDot) bestDot = d, best = Vec2{n.x, n.y};
    }
    return best;
}

}  // namespace

namespace detail {

StepImpulse manifoldImpulse(b2Contact* c) {
    StepImpulse s;
    const b2Manifold* m = c->GetManifold();
    // Without points the engine leaves the world manifold unfilled, so the normal must not be
    // read.
    if (m->pointCount == 0) return s;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    // This is the engine's own tangent direction, (n.y, -n.x), to which its tangent impulses
    // refer. The sums stay in engine units; callers convert them.
    const b2Vec2 t = b2Cross(wm.normal, 1.0f);
    for (int i = 0; i < m->pointCount; ++i) {
        s.onB += m->points[i].normalImpulse * wm.normal + m->points[i].tangentImpulse * t;
        s.normal += m->points[i].normalImpulse;
    }
    return s;
}

}  // namespace detail

// --- contact listener -------------------------------------------------------------

Verdict World::Impl::judge(b2Contact* c) {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    Body* a = bodyOf(fa);
    Body* b = bodyOf(fb);
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const Vec2 n = raw(wm.normal);
    // The first Ignore settles the matter and later listeners are not asked. Listeners that do not
    // match the pair have no vote.
    for (const PreListener& l : preListeners) {
        const int o = order(l.first, l.second, *a, *b);
        if (o == 0) continue;
        const bool direct = o > 0;
        b2Fixture* firstFixture = direct ? fa : fb;
        // The engine's normal points from fixture A to fixture B, so it is flipped when the
        // listener's first party is B.
        const Vec2 oriented = direct ? n : -n;
        const PreContact pc{direct ? *a : *b,           direct ? *b : *a, *shapeOf(firstFixture),
                            *shapeOf(direct ? fb : fa), oriented,         edgeFacing(firstFixture, oriented)};
        if (l.fn(pc) == Verdict::Ignore) return Verdict::Ignore;
    }
    return Verdict::Accept;
}

void World::Impl::BeginContact(b2Contact* c) {
    if (bothSensors(c)) return;
    Body* a = bodyOf(c->GetFixtureA());
    Body* b = bodyOf(c->GetFixtureB());
    if (isSensorContact(c)) {
        // Several shapes of one pair may overlap; only the step from 0 to 1 is an event.
        if (++sensorPairs[PairKey(a, b)] == 1) beginSensor(a, b);
        return;
    }
    if (judge(c) == Verdict::Ignore) {
        // An ignored contact is remembered instead of counted in solidPairs. EndContact relies on
        // this to leave the pair's count alone, and PreSolve to keep the contact off.
        ignored.insert(c);
        c->SetEnabled(false);
        return;
    }
    beginCollision(c, a, b);
}

void World::Impl::beginSensor(Body* a, Body* b) {
    for (const BeginListener& l : beginListeners) {
        if (l.kind != ContactKind::Sensor) continue;
        const int o = order(l.first, l.second, *a, *b);
        if (o > 0) l.fn(*a, *b, {});
        if (o < 0) l.fn(*b, *a, {});
    }
}

// Only a pair that was apart opens a pending entry. If two contacts of a pair begin in one step,
// the first makes the count 1 and opens the entry, and the second finds it and joins it. A third
// beginning in a later step finds no entry while the pair still touches, so it is counted but
// causes no event.
void World::Impl::beginCollision(b2Contact* c, Body* a, Body* b) {
    const PairKey key(a, b);
    const bool first = ++solidPairs[key] == 1;
    auto it = pendingIndex.find(key);
    if (it != pendingIndex.end()) {
        pending[it->second].contacts.push_back(c);
    } else if (first) {
        // The index is taken before the push, when the size equals the position the new entry will
        // get.
        pendingIndex.emplace(key, pending.size());
        pending.push_back({a, b, {c}});
    } else {
        return;
    }
    // The zero entry marks the contact as one whose impulses PostSolve is to sum.
    begunImpulses.emplace(c, StepImpulse{});
}

void World::Impl::EndContact(b2Contact* c) {
    begunImpulses.erase(c);
    // Neither kind was ever counted, so decrementing here would upset the count of the pair's
    // other contacts.
    if (ignored.erase(c) || bothSensors(c)) return;
    Body* a = bodyOf(c->GetFixtureA());
    Body* b = bodyOf(c->GetFixtureB());
    const PairKey key(a, b);
    auto& counts = isSensorContact(c) ? sensorPairs : solidPairs;
    if (auto it = counts.find(key); it != counts.end() && --it->second <= 0) counts.erase(it);
    // The engine may free the contact after this call, so no pointer to it may stay behind. Only
    // the contact is removed, not the pending entry, because erasing that would shift the
    // positions held in pendingIndex.
    if (auto it = pendingIndex.find(key); it != pendingIndex.end())
        std::erase(pending[it->second].contacts, c);
}

void World::Impl::PreSolve(b2Contact* c, const b2Manifold*) {
    // The engine re-enables every contact at each update; an ignored one stays off.
    if (ignored.contains(c)) c->SetEnabled(false);
}

// Contacts begun in this step may first be solved in a time-of-impact sub-step,
// whose impulses the engine reports here but does not keep; sum every report.
void World::Impl::PostSolve(b2Contact* c, const b2ContactImpulse* impulse) {
    auto it = begunImpulses.find(c);
    // Contacts that were already touching before this step, or that were ignored, have no entry.
    if (it == begunImpulses.end()) return;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const b2Vec2 n = wm.normal;
    const b2Vec2 t = b2Cross(n, 1.0f);
    StepImpulse& s = it->second;
    for (int i = 0; i < impulse->count; ++i) {
        s.onB += impulse->normalImpulses[i] * n + impulse->tangentImpulses[i] * t;
        s.normal += impulse->normalImpulses[i];
    }
}

void World::Impl::dispatchCollisions() {
    // The records are swapped out before the first listener runs, so the members are empty again
    // for the next step, and a listener that steps the world does not get the same pairs twice.
    std::vector<Pending> begun;
    begun.swap(pending);
    pendingIndex.clear();
    std::unordered_map<b2Contact*, StepImpulse> impulses;
    impulses.swap(begunImpulses);
    std::vector<BegunContact> contacts;
    for (const Pending& p : begun) {
        // All contacts of this pair ended again within the step, so there is nothing to report.
        if (p.contacts.empty()) continue;
        contacts.clear();
        for (b2Contact* c : p.contacts)
            contacts.push_back(
                {bodyOf(c->GetFixtureA()), bodyOf(c->GetFixtureB()), impulseScale * raw(impulses[c].onB)});
        for (const BeginListener& l : beginListeners) {
            if (l.kind != ContactKind::Collision) continue;
            const int o = order(l.first, l.second, *p.a, *p.b);
            if (o > 0) l.fn(*p.a, *p.b, contacts);
            if (o < 0) l.fn(*p.b, *p.a, contacts);
        }
    }
}

// The torque limit is factor * radius * the sum of mu * N over the circle's contacts, with N the
// normal impulse divided by the length of the step that produced it. The friction joint then
// resists turning up to that limit.
void World::Impl::updateRollingTorques(double dt, double factor) {
    for (Body* body : rollers) {
        const Shape* circle = body->rollingCircle();
        double torque = 0;
        if (dt > 0 && circle) {
            for (b2ContactEdge* e = body->body_->GetContactList(); e; e = e->next) {
                b2Contact* c = e->contact;
                if (!isSolidContact(c)) continue;
                // The body may have other shapes, so a contact counts only if one of its two
                // fixtures belongs to the circle.
                b2Fixture* mine = shapeOf(c->GetFixtureA()) == circle ? c->GetFixtureA() : c->GetFixtureB();
                if (shapeOf(mine) != circle) continue;
                b2Fixture* other = mine == c->GetFixtureA() ? c->GetFixtureB() : c->GetFixtureA();
                // Geometric mean of both materials: 0.001 against 0.004 gives 0.002, and a zero on
                // either side removes the resistance.
                const double mu = std::sqrt(circle->def.material.rollingFriction *
                                            shapeOf(other)->def.material.rollingFriction);
                torque += mu * manifoldImpulse(c).normal / dt;
            }
            torque *= factor * circle->radius / ptm;
        }
        // Set even when the torque is 0, otherwise a circle that has left the ground would keep
        // its old resistance.
        static_cast<b2FrictionJoint*>(body->rolling_)->SetMaxTorque(static_cast<float>(torque));
    }
}

// --- world ------------------------------------------------------------------------

World::World(Vec2 gravity) : impl_(std::make_unique<Impl>(gravity)) {
    // Built in the constructor body because createBody already needs impl_.
    worldBody_ = createBody({.type = BodyType::Static, .position = {}, .angle = 0});
    worldBody_->setInWorld(true);
}

World::~World() {
    worldBody_.reset();
    // Bodies still held elsewhere become inert: their engine side goes with the world.
    for (Body* b : impl_->live) {
        b->body_ = nullptr;
        b->rolling_ = nullptr;
        b->joints_.clear();
        b->world_ = nullptr;
    }
    // With a null link, joints that outlive the world report being out of it and give a zero
    // impulse.
    for (auto& [raw, joint] : impl_->joints) joint->joint_ = nullptr;
}

std::unique_ptr<Body> World::createBody(const BodyDef& def) {
    if (isStepping()) throw std::logic_error("physics: bodies cannot be made while the world steps");
    // The constructor is private, which rules out std::make_unique. The entry in `live` is how the
    // destructor finds bodies that are still held.
    std::unique_ptr<Body> body(new Body(*this, def));
    impl_->live.insert(body.get());
    return body;
}

std::shared_ptr<Joint> World::createPivot(Body& a, Vec2 localAnchorA, Body& b, Vec2 localAnchorB) {
    if (isStepping()) throw std::logic_error("physics: joints cannot be made while the world steps");
    if (&a.world() != this || &b.world() != this || &a == &b)
        throw std::invalid_argument("physics: a pivot needs two different bodies of this world");
    b2RevoluteJointDef def;
    def.bodyA = a.body_;
    def.bodyB = b.body_;
    def.localAnchorA = toB2(localAnchorA);
    def.localAnchorB = toB2(localAnchorB);
    // Makes the present pose the joint's zero angle.
    def.referenceAngle = b.body_->GetAngle() - a.body_->GetAngle();
    std::shared_ptr<Joint> joint(new Joint(a, localAnchorA, b, localAnchorB));
    joint->joint_ = impl_->world.CreateJoint(&def);
    for (Body* side : {&a, &b}) {
        side->joints_.push_back(joint.get());
        side->anyJoint_.push_back(joint);
    }
    // The map shares ownership, so the joint stays alive while it is in the world even if the
    // caller drops the returned pointer.
    impl_->joints.emplace(joint.get(), joint);
    return joint;
}

void World::removeJoint(Joint& joint) {
    // Checked before the stepping test, so a joint that is already out does not throw even during
    // a step.
    if (!joint.inWorld()) return;
    if (isStepping()) throw std::logic_error("physics: joints cannot leave while the world steps");
    impl_->world.DestroyJoint(joint.joint_);
    joint.joint_ = nullptr;
    for (Body* side : {joint.a_, joint.b_})
        if (side) std::erase(side->joints_, &joint);
    auto it = impl_->joints.find(&joint);
    if (it == impl_->joints.end()) return;
    // Holding the joint until the function returns keeps the reference `joint` valid while the map
    // entry is erased.
    const std::shared_ptr<Joint> keep = std::move(it->second);  // may be the last owner
    impl_->joints.erase(it);
}

void World::addPreContactListener(std::uint32_t firstKinds, std::uint32_t secondKinds, PreContactFn fn) {
    impl_->preListeners.push_back({firstKinds, secondKinds, std::move(fn)});
}

void World::addBeginListener(ContactKind kind, std::uint32_t firstKinds, std::uint32_t secondKinds,
                             BeginFn fn) {
    impl_->beginListeners.push_back({kind, firstKinds, secondKinds, std::move(fn)});
}

void World::step(const StepSettings& settings) {
    if (isStepping()) throw std::logic_error("physics: the world is already stepping");
    // Must come before Step, which overwrites the contact impulses read here. Before the first
    // step lastDt_ is 0 and the torques come out as 0.
    impl_->updateRollingTorques(lastDt_, rollingFactor);
    impl_->world.Step(static_cast<float>(settings.dt), settings.velocityIterations,
                      settings.positionIterations);
    // Updated before the dispatch so that collision listeners asking for a joint's impulse divide
    // by this step's length. Sensor listeners, running inside Step, still see the previous length.
    lastDt_ = settings.dt;
    impl_->dispatchCollisions();
}

bool World::isStepping() const {
    return impl_->world.IsLocked();
}

std::vector<ShapeHit> World::shapesAt(Vec2 p) {
    struct Query : b2QueryCallback {
        b2Vec2 point;
        std::vector<ShapeHit> hits;
        bool ReportFixture(b2Fixture* f) override {
            // The box query works on bounding boxes and also reports fixtures that merely come
            // near, so the exact test decides. Returning true carries the search on.
            if (!f->TestPoint(point)) return true;
            const Shape* s = shapeOf(f);
            // A polygon cut into pieces has several fixtures for one Shape, and a point on a cut
            // lies in two of them.
            if (std::none_of(hits.begin(), hits.end(), [&](const ShapeHit& h) { return h.shape == s; }))
                hits.push_back({bodyOf(f), s});
            return true;
        }
    } query;
    query.point = toB2(p);
    const b2Vec2 d(1e-4f, 1e-4f);
    b2AABB box;
    box.lowerBound = query.point - d;
    box.upperBound = query.point + d;
    impl_->world.QueryAABB(&query, box);
    // `hits` is a member of a local object, so without the move it would be copied.
    return std::move(query.hits);
}

std::vector<Body*> World::bodiesAt(Vec2 p) {
    std::vector<Body*> out;
    for (const ShapeHit& h : shapesAt(p))
        if (std::find(out.begin(), out.end(), h.body) == out.end()) out.push_back(h.body);
    return out;
}

std::vector<Body*> World::awakeBodies() {
    std::vector<Body*> out;
    // Bodies out of the world remain in the engine's list but disabled. The type test also leaves
    // out the static world body.
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody && b->IsEnabled() && b->IsAwake()) out.push_back(bodyOf(b));
    return out;
}

std::vector<Body*> World::bodies() {
    std::vector<Body*> out;
    // The world body is enabled like any other body in the world, so it has to be excluded by
    // identity.
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
        if (b->IsEnabled() && bodyOf(b) != worldBody_.get()) out.push_back(bodyOf(b));
    return out;
}

}  // namespace phys
