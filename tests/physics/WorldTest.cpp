/*
 * Drives small worlds step by step and checks what listeners are told and where bodies end up.
 * During a step, pre-contact listeners give a verdict on shapes that meet, and sensor begin
 * listeners run; collision begin listeners are called outside the step, with the impulses known.
 * Creating bodies or joints, or taking a body out, throws during a step, while setting a velocity
 * is allowed. A step lasts 1/30 s, and the distances and step counts in the tests follow from that
 * and a gravity of 300. Each test declares its bodies after the world, so they are destroyed
 * before it.
 */
#include "physics/World.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "Fixtures.hpp"

namespace {

using namespace phys;
using namespace phys::test;

// Kinds are bits that can be combined with |. A listener mask of 0 matches bodies of any kind,
// even those without one.
constexpr std::uint32_t groundKind = 1, woodKind = 4;

// The slab the one-way tests use: spans x -100..100, y 250..280.
std::unique_ptr<Body> makeSlab(World& world) {
    auto slab = makeBox(world, BodyType::Static, {0, 265}, 200, 30);
    slab->kinds = groundKind;
    return slab;
}

// Lets bodies through the ground from below a face closer to horizontal, keeping every contact
// it is asked about in `asked`.
void letThroughFromBelow(World& world, std::vector<PreContact>& asked) {
    // The listener keeps a reference to `asked`, so the vector must stay alive for as long as the
    // world steps.
    world.addPreContactListener(groundKind, 0, [&asked](const PreContact& c) {
        asked.push_back(c);
        // The normal points from the ground to the other body, so y > 0 means that body is below.
        // A mostly vertical edge normal belongs to a top or bottom face. A crate rising into the
        // slab's underside meets both conditions and is ignored; one hitting the left side has the
        // normal {-1, 0} and is accepted.
        if (c.normal.y > 0 && c.firstEdgeNormal &&
            std::abs(c.firstEdgeNormal->y) > std::abs(c.firstEdgeNormal->x))
            return Verdict::Ignore;
        return Verdict::Accept;
    });
}

}  // namespace

TEST(World, GravityAndStepLength) {
    World world(gravity);
    auto body = makeBox(world, BodyType::Dynamic, {0, 0}, 10, 10);
    EXPECT_EQ(world.lastStepLength(), 0);
    // Thirty steps of 1/30 s make one second, so the speed reaches 300.
    run(world, 30);
    EXPECT_NEAR(body->velocity().y, 300, 0.01);
    EXPECT_NEAR(world.lastStepLength(), 1.0 / 30, 1e-15);
}

TEST(World, PointQueriesFindSensorsAndEachShapeOnce) {
    World world(gravity);
    auto door = world.createBody({.type = BodyType::Dynamic, .position = {100, 100}, .angle = 0});
    door->addPolygon(box(160, 12));
    // The plank covers y 94..106 and the sensor y 90..110, so y = 108 lies in the sensor alone.
    door->addPolygon(box(160, 20), {.material = {.density = 0}, .sensor = true});
    door->setInWorld(true);
    auto rock = world.createBody({.type = BodyType::Dynamic, .position = {300, 100}, .angle = 0});
    // This outline has more points than one engine polygon holds, yet it is one shape and must
    // give one hit.
    rock->addPolygon(rockBlock);
    rock->setInWorld(true);

    struct Case {
        std::string what;
        Vec2 at;
        std::size_t shapes;
        Body* body;
    };
    const Case cases[] = {
        {"plank and sensor", {100, 100}, 2, door.get()},
        {"sensor only", {100, 108}, 1, door.get()},
        {"rock, on a seam of its engine pieces", {300, 100}, 1, rock.get()},
        {"nothing", {200, 100}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ShapeHit> hits = world.shapesAt(c.at);
        EXPECT_EQ(hits.size(), c.shapes);
        for (const ShapeHit& h : hits) EXPECT_EQ(h.body, c.body);
        // Two shapes hit on the door still name a single body.
        EXPECT_EQ(world.bodiesAt(c.at).size(), c.body ? 1u : 0u);
    }
    EXPECT_TRUE(world.shapesAt({100, 108})[0].shape->def.sensor);
}

TEST(World, AwakeBodiesFallAsleepAtRest) {
    World world(gravity);
    auto floor = makeBox(world, BodyType::Static, {0, 100}, 400, 20);
    auto crate = makeBox(world, BodyType::Dynamic, {0, 60}, 20, 20);
    // The static floor is in the world too but does not count as awake.
    EXPECT_EQ(world.awakeBodies(), std::vector<Body*>{crate.get()});
    // Four seconds cover the 20-unit drop and the rest needed before the crate falls asleep.
    run(world, 120);
    EXPECT_TRUE(crate->isSleeping());
    EXPECT_TRUE(world.awakeBodies().empty());
    crate->setInWorld(false);
    crate->setVelocity({0, 10});
    EXPECT_TRUE(world.awakeBodies().empty());  // out of the world, so not listed
}

TEST(World, IgnoredContactsStayIgnoredUntilTheShapesSeparate) {
    World world(gravity);
    auto slab = makeSlab(world);
    std::vector<PreContact> asked;
    letThroughFromBelow(world, asked);
    auto crate = makeBox(world, BodyType::Dynamic, {0, 360}, 52, 52);
    crate->setVelocity({0, -420});
    // In 0.4 s the crate rises 168 units at its starting speed, less roughly 25 lost to gravity.
    // Its centre is then near 217, and its bottom is clear of the slab's top at 250. A single
    // question over all these steps shows that the Ignore verdict holds while the shapes overlap.
    run(world, 12);
    ASSERT_EQ(asked.size(), 1u);  // asked once for the whole passage
    EXPECT_EQ(&asked[0].first, slab.get());
    EXPECT_EQ(&asked[0].second, crate.get());
    EXPECT_NEAR(asked[0].normal.y, 1, 1e-6);  // from the slab down to the crate
    ASSERT_TRUE(asked[0].firstEdgeNormal);
    EXPECT_NEAR(asked[0].firstEdgeNormal->y, 1, 1e-6);
    EXPECT_LT(crate->position().y, 250 - 26);  // passed through the slab from below

    // The crate turns near y = 66 and is back at the slab after about 2.4 s in all, some 73 of the
    // 102 steps run by then. The normal now points up to the crate, so the listener accepts and
    // the crate rests at 250 - 26 = 224.
    run(world, 90);
    ASSERT_EQ(asked.size(), 2u);  // a new contact on the way down
    EXPECT_NEAR(asked[1].normal.y, -1, 1e-6);
    EXPECT_NEAR(crate->position().y, 224, 1);  // rests on the top
    EXPECT_EQ(crate->touchingBodies(), std::vector<Body*>{slab.get()});
}

TEST(World, PreContactPartiesFollowTheListenerNotTheEngine) {
    // The slab is made first in one world and last in the other, which changes the
    // engine's shape order but not the parties.
    for (bool slabFirst : {true, false}) {
        SCOPED_TRACE(slabFirst ? "slab first" : "slab last");
        World world(gravity);
        std::unique_ptr<Body> slab, crate;
        if (slabFirst) slab = makeSlab(world);
        crate = makeBox(world, BodyType::Dynamic, {0, 200}, 52, 52);
        if (!slabFirst) slab = makeSlab(world);
        std::vector<Vec2> normals;
        // Only the first mask names a kind, so the slab is `first` in either creation order and
        // the normal runs from it up to the crate.
        world.addPreContactListener(groundKind, 0, [&](const PreContact& c) {
            EXPECT_EQ(&c.first, slab.get());
            normals.push_back(c.normal);
            return Verdict::Accept;
        });
        run(world, 30);
        ASSERT_EQ(normals.size(), 1u);
        EXPECT_NEAR(normals[0].y, -1, 1e-6);
    }
}

TEST(World, SideContactsAreJudgedOnTheFacingEdge) {
    World world(gravity);
    auto slab = makeSlab(world);
    std::vector<PreContact> asked;
    letThroughFromBelow(world, asked);
    // The crate's right side starts at x = -134, 34 units from the slab's side at -100, and closes
    // in by about 8.3 units a step. By the fifth step it has sunk only about 5 units, to y
    // 257..277, which is still within the slab's 250..280, so it meets the side and not the top.
    auto crate = makeBox(world, BodyType::Dynamic, {-160, 262}, 52, 20);
    crate->setVelocity({250, 0});
    run(world, 10);
    ASSERT_FALSE(asked.empty());
    EXPECT_NEAR(asked[0].normal.x, -1, 1e-3);
    ASSERT_TRUE(asked[0].firstEdgeNormal);
    EXPECT_NEAR(asked[0].firstEdgeNormal->x, -1, 1e-6);
    // Flush contact would put the centre at -126; the extra unit allows for a slight overlap.
    EXPECT_LT(crate->position().x, -100 - 25);  // stopped at the side face
}

TEST(World, CollisionBeginsOncePerBodyPairWithTheImpulse) {
    World world(gravity);
    auto floor = makeBox(world, BodyType::Static, {0, 300}, 400, 20);
    floor->kinds = groundKind;
    // At rest on the floor's top at 290 the centre is at 264, so this starts 100 units higher.
    auto crate = makeBox(world, BodyType::Dynamic, {0, 264 - 100}, 52, 52);
    struct Call {
        Body* first;
        Body* second;
        std::vector<BegunContact> contacts;
    };
    std::vector<Call> calls;
    world.addBeginListener(ContactKind::Collision, 0, groundKind,
                           [&](Body& a, Body& b, std::span<const BegunContact> c) {
                               EXPECT_FALSE(world.isStepping());
                               // A span is only a view, so the contacts are copied for use after
                               // the callback returns.
                               calls.push_back({&a, &b, {c.begin(), c.end()}});
                           });
    run(world, 60);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, crate.get());
    EXPECT_EQ(calls[0].second, floor.get());
    ASSERT_EQ(calls[0].contacts.size(), 1u);
    // A 100-unit drop lands at about 245 units/s, all of it taken by the contact.
    const double dv = calls[0].contacts[0].impulseOn(*crate).length() / crate->mass();
    EXPECT_GT(dv, 200);
    EXPECT_LT(dv, 270);
    EXPECT_LT(calls[0].contacts[0].impulseOn(*crate).y, 0);  // pushed up
    EXPECT_NEAR(calls[0].contacts[0].impulseOn(*floor).y, -calls[0].contacts[0].impulseOn(*crate).y, 1e-9);

    // Thrown up at 200, the crate is back after 2 * 200 / 300 = 1.33 s, or 40 of these 60 steps.
    // Losing contact in between is what allows a second begin.
    crate->setVelocity({0, -200});  // bounce it off and let it land again
    run(world, 60);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(World, BeginListenersMatchCallbackKinds) {
    World world(gravity);
    auto floor = makeBox(world, BodyType::Static, {0, 300}, 400, 20);
    floor->kinds = groundKind;
    auto plain = makeBox(world, BodyType::Dynamic, {-100, 200}, 20, 20);
    auto wood = makeBox(world, BodyType::Dynamic, {100, 200}, 20, 20);
    wood->kinds = woodKind;
    std::vector<std::pair<Body*, Body*>> wooden, grounded, any;
    world.addBeginListener(ContactKind::Collision, woodKind, 0,
                           [&](Body& a, Body& b, auto) { wooden.emplace_back(&a, &b); });
    // A mask with two bits matches a body that has either. Wood and floor both qualify as first
    // party when they meet, yet the pair is reported once, so two landings give two calls.
    world.addBeginListener(ContactKind::Collision, groundKind | woodKind, 0,
                           [&](Body& a, Body& b, auto) { grounded.emplace_back(&a, &b); });
    world.addBeginListener(ContactKind::Collision, 0, 0,
                           [&](Body& a, Body& b, auto) { any.emplace_back(&a, &b); });
    run(world, 60);
    EXPECT_EQ(wooden, (std::vector<std::pair<Body*, Body*>>{{wood.get(), floor.get()}}));
    EXPECT_EQ(grounded.size(), 2u);
    EXPECT_EQ(any.size(), 2u);
    // The plain box has no kind, so it can only be the second party here.
    for (auto [first, second] : grounded) EXPECT_TRUE(first->kinds != 0);
}

TEST(World, ABodyTouchingThroughTwoShapesBeginsOnceWithBothContacts) {
    World world(gravity);
    auto floor = makeBox(world, BodyType::Static, {0, 300}, 400, 20);
    auto sled = world.createBody({.type = BodyType::Dynamic, .position = {0, 200}, .angle = 0});
    // Both boxes are level and 40 units apart, so they land together and share one call.
    sled->addPolygon(box(20, 20, {-30, 0}));
    sled->addPolygon(box(20, 20, {30, 0}));
    sled->setInWorld(true);
    std::vector<std::size_t> sizes;
    world.addBeginListener(ContactKind::Collision, 0, 0,
                           [&](Body&, Body&, std::span<const BegunContact> c) { sizes.push_back(c.size()); });
    run(world, 60);
    // The braces make a vector holding the single value 2, not two zeros: one call that carried
    // two contacts.
    EXPECT_EQ(sizes, std::vector<std::size_t>{2});
}

TEST(World, SensorBeginsRunInsideTheStepAndMaySetVelocities) {
    World world(gravity);
    constexpr std::uint32_t springKind = 2;
    auto strip =
        makeBox(world, BodyType::Static, {0, 200}, 52, 10, {.material = {.density = 0}, .sensor = true});
    strip->kinds = springKind;
    auto ball = test::makeCircle(world, BodyType::Dynamic, {0, 100}, 7);
    int calls = 0;
    world.addBeginListener(ContactKind::Sensor, springKind, 0, [&](Body& first, Body& other, auto contacts) {
        EXPECT_TRUE(world.isStepping());
        EXPECT_TRUE(contacts.empty());
        EXPECT_EQ(&first, strip.get());
        ++calls;
        EXPECT_THROW(other.setInWorld(false), std::logic_error);  // not while stepping
        // The ball is sent up and to the left with about 32 of the 55 steps left. It would need
        // two seconds, or 60 steps, to fall back to this height, and by then it is far beside the
        // strip, so no second begin can follow.
        other.setVelocity({-250, -300});
    });
    run(world, 55);
    EXPECT_EQ(calls, 1);
    EXPECT_LT(ball->position().y, 150);
    EXPECT_LT(ball->position().x, -100);
}

TEST(World, JointsAndBodiesCannotChangeWhileStepping) {
    World world(gravity);
    auto floor = makeBox(world, BodyType::Static, {0, 100}, 400, 20);
    auto crate = makeBox(world, BodyType::Dynamic, {0, 60}, 20, 20);
    auto pin = world.createPivot(world.worldBody(), {300, 0}, *crate, {});
    // Joints may come and go between steps. With the pin gone the crate falls freely and sets off
    // the listener below.
    world.removeJoint(*pin);
    // Expectations inside a listener that is never called cannot fail, so this flag proves that it
    // ran.
    bool checked = false;
    world.addBeginListener(ContactKind::Collision, 0, 0, [&](Body&, Body&, auto) {});
    world.addPreContactListener(0, 0, [&](const PreContact&) {
        EXPECT_THROW(world.createBody({}), std::logic_error);
        EXPECT_THROW(world.createPivot(world.worldBody(), {}, *crate, {}), std::logic_error);
        EXPECT_THROW(world.step(), std::logic_error);
        checked = true;
        return Verdict::Accept;
    });
    run(world, 30);
    EXPECT_TRUE(checked);
}

TEST(World, BodiesLeavingEndTheirContacts) {
    World world(gravity);
    auto floor = makeBox(world, BodyType::Static, {0, 100}, 400, 20);
    // The crate's bottom is at 90, level with the floor's top, so the contact begins without a
    // fall.
    auto crate = makeBox(world, BodyType::Dynamic, {0, 80}, 20, 20);
    int begins = 0;
    world.addBeginListener(ContactKind::Collision, 0, 0, [&](Body&, Body&, auto) { ++begins; });
    run(world, 10);
    EXPECT_EQ(begins, 1);
    crate->setInWorld(false);
    // No step has run since the crate left: its contacts end at once, on the floor's side too.
    EXPECT_TRUE(floor->touchingBodies().empty());
    crate->setInWorld(true);
    run(world, 10);
    EXPECT_EQ(begins, 2);  // touching again after having left
}

TEST(World, SensorsAreMetBySolidShapesOnly) {
    World world(gravity);
    auto strip =
        makeBox(world, BodyType::Static, {0, 200}, 52, 10, {.material = {.density = 0}, .sensor = true});
    strip->kinds = 2;
    // A small solid ball inside a wide sensor ring, as treasure has for taps.
    auto ball = world.createBody({.type = BodyType::Dynamic, .position = {0, 100}, .angle = 0});
    ball->addCircle(7, {});
    // If this ring counted, the strip would be met 9 units earlier, with the centre at y = 179
    // instead of 188.
    ball->addCircle(16, {}, {.material = {.density = 0}, .sensor = true});
    ball->setInWorld(true);
    std::optional<double> metAt;
    world.addBeginListener(ContactKind::Sensor, 2, 0, [&](Body&, Body& other, auto) {
        // Keeps the first meeting only; a later one would hide an early begin.
        if (!metAt) metAt = other.position().y;
    });
    run(world, 40);
    ASSERT_TRUE(metAt);
    // The solid ball's bottom had reached the strip's top (195), within one step of fall.
    EXPECT_GT(*metAt + 7, 194.5);
    // After falling 88 units the ball moves at about 230 units/s, or 7.7 a step, so it may be up
    // to 8 units past the strip's top.
    EXPECT_LT(*metAt + 7, 195 + 8);
    for (const ContactInfo& c : strip->contacts()) EXPECT_EQ(c.other, ball.get());
}
