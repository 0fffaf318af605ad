/*
 * Checks how bodies behave in the physics world, from entering and leaving it to their shapes,
 * filters, joints and contacts, and the measures of crushing and rolling. Each test builds its own
 * world, places bodies in it, steps it with run and then compares poses or contact lists. The y
 * axis points down, so a falling body gains y. Contacts, crush factor and rolling impulse come out
 * of a step and have to be read after one. Tests hold bodies and joints through handles of their
 * own, which may outlast the world or the body at a joint's other end.
 */
#include "physics/Body.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Fixtures.hpp"
#include "physics/Geometry.hpp"
#include "physics/World.hpp"

namespace {

using namespace phys;
using namespace phys::test;

}  // namespace

TEST(Body, StaysOutOfTheWorldUntilItEnters) {
    World world(gravity);
    // The last argument keeps the new body out of the world: it has a pose, but steps don't move
    // it and point queries don't find it.
    auto body = makeBox(world, BodyType::Dynamic, {100, 100}, 20, 20, {}, false);
    EXPECT_FALSE(body->inWorld());
    run(world, 10);
    EXPECT_NEAR(body->position().y, 100, 1e-4);
    EXPECT_TRUE(world.bodiesAt({100, 100}).empty());

    body->setInWorld(true);
    EXPECT_EQ(world.bodiesAt({100, 100}), std::vector<Body*>{body.get()});
    run(world, 10);
    // A copy, not a reference, so it still holds the pose from before the body left the world.
    const Vec2 left = body->position();
    EXPECT_GT(left.y, 100);

    body->setInWorld(false);
    run(world, 10);
    EXPECT_EQ(body->position(), left);  // the pose stays readable and still
    EXPECT_TRUE(world.bodiesAt(left).empty());
}

TEST(Body, PolygonsTakeEitherWindingAndAnyNumberOfPoints) {
    struct Case {
        std::string what;
        std::vector<Vec2> points;
        double area;
    };
    std::vector<Vec2> clockwise = box(40, 30);
    // The same corners read backwards, which turns the winding round and changes nothing else.
    std::vector<Vec2> counter(clockwise.rbegin(), clockwise.rend());
    const Case cases[] = {
        {"one winding", clockwise, 1200},
        {"the other winding", counter, 1200},
        {"16 points", rockBlock, std::abs(signedArea(rockBlock))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world(gravity);
        auto body = world.createBody({.type = BodyType::Dynamic, .position = {50, 60}, .angle = 0});
        body->addPolygon(c.points, {.material = {.density = 2}});
        ASSERT_EQ(body->shapes().size(), 1u);
        // Mass is density times area whichever way the points run: the 40 by 30 box gives 2 * 1200
        // = 2400, with a tolerance of 0.024.
        EXPECT_NEAR(body->mass(), 2 * c.area, 2 * c.area * 1e-5);
        const std::vector<Vec2> world_points = body->worldPoints(*body->shapes()[0]);
        ASSERT_EQ(world_points.size(), c.points.size());
        // The points must come back in the order given. With no turn, a world point is the local
        // one moved by the body's position (50, 60).
        EXPECT_NEAR(world_points[0].x, c.points[0].x + 50, 1e-4);
        EXPECT_NEAR(world_points[0].y, c.points[0].y + 60, 1e-4);
    }
}

TEST(Body, StaticBodiesHaveMassFromTheirShapes) {
    World world(gravity);
    auto ground = makeBox(world, BodyType::Static, {0, 0}, 50, 60);
    // 50 times 60 at the default density of 1. The mass has to be readable although a static body
    // does not move under it.
    EXPECT_NEAR(ground->mass(), 3000, 0.01);
}

TEST(Body, RefusesShapesTheEngineWouldReplace) {
    World world(gravity);
    auto body = world.createBody({});
    // The point (5, 2) dents the outline inward, so a convex hull around the five points would
    // leave it out and give another shape.
    const std::vector<Vec2> concave = {{0, 0}, {10, 0}, {5, 2}, {10, 10}, {0, 10}};
    // Three points on one line enclose no area.
    const std::vector<Vec2> flat = {{0, 0}, {10, 0}, {20, 0}};
    const std::vector<Vec2> tiny = {{0, 0}, {0.01, 0}, {0, 0.01}};
    const std::vector<Vec2> nan = {{0, 0}, {10, 0}, {std::nan(""), 10}};
    for (const auto* points : {&concave, &flat, &tiny, &nan})
        EXPECT_THROW(body->addPolygon(*points), std::invalid_argument);
    EXPECT_THROW(body->addCircle(0, {}), std::invalid_argument);
    EXPECT_THROW(body->addCircle(-1, {}), std::invalid_argument);
    // A refused shape must leave nothing behind on the body.
    EXPECT_TRUE(body->shapes().empty());
}

// Recentring moves the body's origin to its centre of mass and shifts the local shapes back by the
// same offset, so nothing moves in the world.
TEST(Body, RecentringMovesTheOriginButNoShape) {
    struct Case {
        std::string what;
        double angle;
    };
    for (const Case& c : {Case{"unturned", 0.0}, Case{"turned", 0.7}}) {
        SCOPED_TRACE(c.what);
        World world(gravity);
        auto body = world.createBody({.type = BodyType::Dynamic, .position = {100, 200}, .angle = c.angle});
        body->addPolygon(box(10, 10, {3, -2}));
        // With density 0 the circle adds no mass, so the centre of mass is that of the box, (3,
        // -2).
        body->addCircle(16, {3, -2}, {.material = {.density = 0}, .sensor = true});
        const std::vector<Vec2> before = body->worldPoints(*body->shapes()[0]);
        // The offset is in the body's own coordinates and so is the same for both angles.
        const Vec2 offset = body->recenterOnCenterOfMass();
        EXPECT_NEAR(offset.x, 3, 1e-12);
        EXPECT_NEAR(offset.y, -2, 1e-12);
        // The local offset has to be turned with the body before it is added. Unturned, the origin
        // goes from (100, 200) to (103, 198).
        const Vec2 expected = Vec2{100, 200} + rotate({3, -2}, c.angle);
        EXPECT_NEAR(body->position().x, expected.x, 1e-4);
        EXPECT_NEAR(body->position().y, expected.y, 1e-4);
        const Vec2 local = body->localCenterOfMass();
        EXPECT_NEAR(local.x, 0, 1e-12);
        EXPECT_NEAR(local.y, 0, 1e-12);
        EXPECT_NEAR(body->shapes()[1]->center.x, 0, 1e-12);  // the sensor moved with it
        const std::vector<Vec2> after = body->worldPoints(*body->shapes()[0]);
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_NEAR(after[i].x, before[i].x, 1e-4);
            EXPECT_NEAR(after[i].y, before[i].y, 1e-4);
        }
    }
}

TEST(Body, SensorsNeverCollide) {
    World world(gravity);
    auto strip =
        makeBox(world, BodyType::Static, {0, 50}, 200, 10, {.material = {.density = 0}, .sensor = true});
    // Starts above the strip and has to pass through it: the strip lies at y 50, and the box must
    // be beyond 100 after 30 steps.
    auto falling = makeBox(world, BodyType::Dynamic, {0, 0}, 10, 10);
    run(world, 30);
    EXPECT_GT(falling->position().y, 100);
    EXPECT_TRUE(falling->touchingBodies().empty());
}

TEST(Body, FiltersDecideWhichShapesCollide) {
    struct Case {
        std::string what;
        Filter falling;
        Filter floor;
        bool lands;
    };
    // The first number is the shape's own bit, the second the bits it accepts. A guard has 4 and
    // accepts 1, so it passes through statics (2) and other guards (4) but meets default shapes.
    // Both sides have to accept each other.
    const Filter statics{2, 1}, guard{4, 1};
    const Case cases[] = {
        {"default on default", defaultFilter, defaultFilter, true},
        {"guard through statics", guard, statics, false},
        {"default on statics", defaultFilter, statics, true},
        {"guard on default", guard, defaultFilter, true},
        {"guard through guard", guard, guard, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world(gravity);
        auto floor = makeBox(world, BodyType::Static, {0, 100}, 400, 20, {.filter = c.floor});
        auto falling = makeBox(world, BodyType::Dynamic, {0, 0}, 20, 20, {.filter = c.falling});
        run(world, 60);
        // The floor's top is at y 90, so a landed box has its centre near 80, while one that fell
        // through is well past 100.
        EXPECT_EQ(falling->position().y < 100, c.lands);
    }
}

TEST(Body, PivotJointsHoldSwingAndRelease) {
    World world(gravity);
    auto plank = makeBox(world, BodyType::Dynamic, {100, 100}, 160, 12);
    // The pin is given twice, in each body's own coordinates. The plank is 160 long with its
    // centre at x 100, so the world point (20, 100) is (-80, 0) on it, its left end.
    auto left = world.createPivot(world.worldBody(), {20, 100}, *plank, plank->worldToLocal({20, 100}));
    auto right = world.createPivot(world.worldBody(), {180, 100}, *plank, plank->worldToLocal({180, 100}));
    left->userData = std::make_shared<int>(7);
    // The list follows the order in which the joints were made.
    EXPECT_EQ(plank->joints(), (std::vector<Joint*>{left.get(), right.get()}));
    EXPECT_EQ(left->bodyA(), &world.worldBody());
    EXPECT_EQ(left->bodyB(), plank.get());

    run(world, 30);
    EXPECT_NEAR(plank->position().y, 100, 0.05);
    EXPECT_NEAR(plank->angle(), 0, 1e-3);

    world.removeJoint(*right);
    EXPECT_FALSE(right->inWorld());
    EXPECT_EQ(plank->joints(), std::vector<Joint*>{left.get()});
    run(world, 20);
    // With y pointing down, a positive angle means that the free right end has dropped.
    EXPECT_GT(plank->angle(), 0.5);  // swings down about the left nail
    // Anchor B belongs to the plank; taken back to world coordinates it must still lie on the nail
    // at (20, 100), however far the plank has swung.
    const Vec2 pinned = plank->localToWorld(left->localAnchorB());
    EXPECT_NEAR(pinned.x, 20, 0.05);
    EXPECT_NEAR(pinned.y, 100, 0.05);

    world.removeJoint(*left);
    world.removeJoint(*left);          // harmless twice
    EXPECT_EQ(*left->data<int>(), 7);  // the record outlives its place in the world
    const double y = plank->position().y;
    run(world, 10);
    EXPECT_GT(plank->position().y, y + 10);
}

TEST(Body, DestroyedBodiesLeaveTheirJointsAndClearTheLink) {
    World world(gravity);
    auto plank = makeBox(world, BodyType::Dynamic, {100, 100}, 160, 12);
    auto joint = world.createPivot(world.worldBody(), {20, 100}, *plank, plank->worldToLocal({20, 100}));
    // The plank goes first while the test still holds the joint. The joint must drop its pointer
    // to the plank and leave the world body's list, or both would lead to a destroyed body.
    plank.reset();
    EXPECT_FALSE(joint->inWorld());
    EXPECT_EQ(joint->bodyB(), nullptr);
    EXPECT_TRUE(world.worldBody().joints().empty());
    // Stepping on shows that the world, too, has let go of the plank and its joint.
    run(world, 2);
}

TEST(Body, FixedRotationKeepsTheAngle) {
    World world(gravity);
    auto floor = makeBox(world, BodyType::Static, {0, 100}, 400, 20);
    auto body = makeBox(world, BodyType::Dynamic, {0, 50}, 20, 20);
    body->setFixedRotation(true);
    body->setAngularVelocity(0);
    // The hammer spans x 4 to 14 over a body that spans -10 to 10, so its blow would tip a body
    // free to turn.
    auto hammer = makeBox(world, BodyType::Dynamic, {9, 0}, 10, 10);  // lands off-centre
    run(world, 60);
    // Compared exactly, since with the rotation fixed not even a tiny turn may creep in.
    EXPECT_EQ(body->angle(), 0);
}

TEST(Body, CrushFactorCountsContactsAndJoints) {
    World world(gravity);
    // A pinned body with an equally heavy box resting on it: the contact pushes down
    // with the box's weight and the pin holds both, so the measure is 2 g m_box / m.
    auto pinned = makeBox(world, BodyType::Dynamic, {100, 100}, 40, 40);
    pinned->setFixedRotation(true);
    // The returned handle is dropped at once, yet the pin has to go on holding, as its pull is
    // half of the expected figure.
    world.createPivot(world.worldBody(), pinned->position(), *pinned, {});
    EXPECT_EQ(pinned->crushFactor(), 0);  // no step yet
    // The boxes start edge to edge, with the load from y 60 to 80 on the pinned body's top at 80
    // and the second from 40 to 60. No impact disturbs the measure.
    auto load = makeBox(world, BodyType::Dynamic, {100, 70}, 40, 20);
    auto load2 = makeBox(world, BodyType::Dynamic, {100, 50}, 40, 20);
    run(world, 40);
    EXPECT_FALSE(pinned->isAwake());  // asleep, the measure stays as the last solve left it
    // Gravity is 300. The loads weigh 800 each and the pinned body 1600, so the figure is 2 * 300
    // * 1600 / 1600 = 600, with 30 either way allowed.
    const double expected = 2 * 300.0 * (load->mass() + load2->mass()) / pinned->mass();
    EXPECT_NEAR(pinned->crushFactor(), expected, expected * 0.05);
    // The top box is squeezed between its neighbour and nothing: only its weight.
    EXPECT_LT(load2->crushFactor(), 10);

    // Falls alone, with neither contact nor joint to press on it, so the measure is exactly 0 even
    // after a step.
    auto free = makeBox(world, BodyType::Dynamic, {300, 0}, 10, 10);
    run(world, 1);
    EXPECT_EQ(free->crushFactor(), 0);
}

TEST(Body, RollingResistanceStopsARollingCircle) {
    struct Case {
        std::string what;
        double factor;
        double maxDistance;
    };
    // The second case is the control: without it, a wheel stopped by something else would look
    // like proof of rolling resistance. Its limit of 1e9 is no real bound; the check at the end of
    // the loop tests that wheel.
    for (const Case& c : {Case{"with resistance", 0.5, 200}, Case{"without", 0.0, 1e9}}) {
        SCOPED_TRACE(c.what);
        World world(gravity);
        world.rollingFactor = c.factor;
        auto ground =
            makeBox(world, BodyType::Static, {0, 100}, 4000, 20, {.material = {.rollingFriction = 1}});
        const Material barrel{.rollingFriction = 0.5};
        // The floor's top is at 90, so a centre one radius above it sets the wheel down without a
        // drop.
        auto wheel = test::makeCircle(world, BodyType::Dynamic, {0, 90 - 31.5}, 31.5, {.material = barrel});
        EXPECT_EQ(wheel->rollingImpulse(), 0);
        // A few steps let the contact with the floor form before the wheel is set going.
        run(world, 5);
        wheel->setVelocity({150, 0});
        // Speed divided by radius, about 4.76, is the spin of a wheel that rolls without slipping,
        // so sliding friction has next to nothing to slow down.
        wheel->setAngularVelocity(150 / 31.5);
        run(world, 2);
        if (c.factor > 0) {
            EXPECT_GT(wheel->rollingImpulse(), 0);
        }
        run(world, 120);
        EXPECT_LT(wheel->position().x, c.maxDistance);
        if (c.factor > 0) {
            EXPECT_NEAR(wheel->velocity().x, 0, 1);
        } else {
            EXPECT_GT(wheel->position().x, 500);
        }
    }
}

TEST(Body, RollingImpulseIsZeroInTheAir) {
    World world(gravity);
    auto wheel = test::makeCircle(world, BodyType::Dynamic, {0, 0}, 10);
    wheel->setAngularVelocity(5);
    run(world, 5);
    // The wheel spins but touches nothing, and rolling resistance needs a contact to act through.
    EXPECT_EQ(wheel->rollingImpulse(), 0);
}

TEST(Body, ContactListsTellSensorsFromSolidContacts) {
    World world(gravity);
    auto floor = makeBox(world, BodyType::Static, {0, 100}, 400, 20);
    // A sensor that surrounds the whole crate, so the two overlap from the start while the crate
    // rests on the floor.
    auto nail = makeBox(world, BodyType::Static, {0, 80}, 30, 30, {.sensor = true});
    auto crate = makeBox(world, BodyType::Dynamic, {0, 80}, 20, 20);
    run(world, 30);
    // Lists solid contacts only, whereas contacts() below also reports the sensor, hence one entry
    // here and two there.
    EXPECT_EQ(crate->touchingBodies(), std::vector<Body*>{floor.get()});
    const std::vector<ContactInfo> contacts = crate->contacts();
    ASSERT_EQ(contacts.size(), 2u);
    for (const ContactInfo& c : contacts) {
        EXPECT_EQ(c.sensor, c.other == nail.get());
        // A sensor overlap has no contact point, so check for one before reading it. The solid
        // contact has its point at the floor's top, y 90.
        EXPECT_EQ(c.point.has_value(), !c.sensor);
        if (c.point) {
            EXPECT_NEAR(c.point->y, 90, 1);
        }
    }
}

TEST(Body, OutlivingItsWorldIsHarmless) {
    // Declared outside the inner block so that the world is destroyed first. Resetting the body
    // afterwards must not reach back into that world, even though a joint was attached to it.
    std::unique_ptr<Body> body;
    {
        World world(gravity);
        body = makeBox(world, BodyType::Dynamic, {0, 0}, 10, 10);
        world.createPivot(world.worldBody(), {0, 0}, *body, {});
    }
    body.reset();
}
