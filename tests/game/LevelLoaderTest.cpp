/*
 * Checks how LevelLoader turns layout items into physics bodies, and nails into joints. Some tests
 * look at a prepared component on its own, before it joins the world. The others add entities
 * through the fixture, let handleNails or pinGuard create the joints, and then step the system to
 * see whether the bodies hold or swing. Distances are in design units with y growing downwards,
 * and layout rotations are in degrees while body angles are in radians.
 */
#include "data/LevelLoader.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "PhysicsFixture.hpp"
#include "physics/Joint.hpp"
#include "physics/World.hpp"

namespace {

class LevelBodiesTest : public PhysicsFixture {
protected:
    static phys::World& space() { return *PhysicsProcess::space; }

    // Only puts the nail into the world. It holds nothing until its component is passed to
    // handleNails.
    std::shared_ptr<Entity> nailAt(double x, double y) {
        return add(LevelLoader::prepareNail(x, y), ObjectType::WoodenNail);
    }
    static BodyComponent& component(const std::shared_ptr<Entity>& e) {
        return *e->getComponent<BodyComponent>();
    }
};

constexpr double deg = std::numbers::pi / 180;

}  // namespace

// A dynamic body's origin moves from the item's anchor to the centre of its shape, and the offset
// leads back from there to the anchor.
TEST_F(LevelBodiesTest, DynamicBodiesAreRecentredWithASpriteOffset) {
    struct Case {
        std::string what;
        LayoutItem it;
        phys::Vec2 position, offset;
    };
    // The offset is kept in the body's own frame, so turning the item changes the position but not
    // the offset. At 90 degrees the circle's centre (0, 4) turns to (-4, 0), which puts the body
    // at (96, 200). Turning the offset (0, -4) the same way gives (4, 0), and so x = 100 again.
    const Case cases[] = {
        // The fruit's circle sits 4 below its anchor.
        {"unturned", item(ObjectType::Collectible, "Fruit", 100, 200), {100, 204}, {0, -4}},
        {"turned", item(ObjectType::Collectible, "Fruit", 100, 200, 1, 1, 90), {96, 200}, {0, -4}},
        {"symmetric", item(ObjectType::Removable, "Box", 100, 200), {100, 200}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bc = LevelLoader::prepareBody(c.it);
        EXPECT_FALSE(bc->body->inWorld());
        EXPECT_NEAR(bc->body->position().x, c.position.x, 1e-4);
        EXPECT_NEAR(bc->body->position().y, c.position.y, 1e-4);
        // A symmetric shape still has an offset, of zero. An empty optional is what the static
        // ground below gets.
        ASSERT_TRUE(bc->offset);
        EXPECT_NEAR(bc->offset->x, c.offset.x, 1e-9);
        EXPECT_NEAR(bc->offset->y, c.offset.y, 1e-9);
        // The sprite goes to the body's position plus the offset turned by its angle: the anchor.
        const phys::Vec2 sprite = bc->body->position() + phys::rotate(*bc->offset, bc->body->angle());
        EXPECT_NEAR(sprite.x, 100, 1e-4);
        EXPECT_NEAR(sprite.y, 200, 1e-4);
    }
    const auto ground = LevelLoader::prepareBody(item(ObjectType::Ground, "GroundTile1", 12, 300));
    EXPECT_TRUE(ground->body->isStatic());
    EXPECT_FALSE(ground->offset);
    EXPECT_NEAR(ground->body->position().x, 12, 1e-4);
}

// Kinds are bit flags, compared as a whole, so an extra flag fails the test just as a missing one
// does.
TEST_F(LevelBodiesTest, BodiesCarryTheCallbackKindsOfTheirItem) {
    struct Case {
        ObjectType type;
        std::string name;
        std::uint32_t kinds;
    };
    // The type alone does not settle the flags: both chests and the coin are Collectible, yet only
    // the chests count as wooden. CastleBlock3 carries two flags where GroundTile1, also Ground,
    // has one.
    const Case cases[] = {
        {ObjectType::Removable, "Barrel", Config::woodenType},
        {ObjectType::Collectible, "TreasureChestOpened", Config::woodenType},
        {ObjectType::Collectible, "TreasureChestNewOpened", Config::woodenType},
        {ObjectType::Collectible, "Coin", 0},
        {ObjectType::Ground, "CastleBlock3", Config::platformBlockType | Config::platformType},
        {ObjectType::Ground, "GroundTile1", Config::platformType},
        {ObjectType::NonRemovable, "RockBlock", Config::hardBlockType},
        {ObjectType::Static, "RockDecor", Config::hardBlockType},
        {ObjectType::Guard, "DeathKnightIdle", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LevelLoader::prepareBody(item(c.type, c.name, 0, 0))->body->kinds, c.kinds);
    }
    EXPECT_EQ(LevelLoader::prepareNail(0, 0)->body->kinds, 0u);
    EXPECT_EQ(LevelLoader::getTrampolineBody(item(ObjectType::Trampoline, "Trampoline", 0, 0))->body->kinds,
              Config::trampolineType);
}

TEST_F(LevelBodiesTest, NailsAreStaticSensorSquares) {
    const auto nail = LevelLoader::prepareNail(163, 96);
    EXPECT_TRUE(nail->body->isStatic());
    ASSERT_EQ(nail->body->shapes().size(), 1u);
    const phys::Shape& s = *nail->body->shapes()[0];
    EXPECT_TRUE(s.def.sensor);
    // Corners are relative to the body, so the square of side 30 is centred on the nail wherever
    // it is placed.
    EXPECT_EQ(s.points, (std::vector<phys::Vec2>{{-15, -15}, {15, -15}, {15, 15}, {-15, 15}}));
    EXPECT_TRUE(nail->constraints.empty());
}

TEST_F(LevelBodiesTest, NailsPinOnlySolidShapesUnderTheirPoint) {
    auto door = addItem(item(ObjectType::Removable, "SwingingDoor", 200, 100));  // plank 12 high, sensor 20
    auto crateA = addItem(item(ObjectType::Removable, "Box", 400, 300));
    auto crateB = addItem(item(ObjectType::Removable, "Box", 420, 300));
    auto ground = addItem(item(ObjectType::Ground, "GroundTile1", 100, 400));
    // One body with two solid shapes under the point.
    auto twin = space().createBody({.type = phys::BodyType::Dynamic, .position = {500, 100}, .angle = 0});
    twin->addPolygon(std::vector<phys::Vec2>{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
    twin->addPolygon(std::vector<phys::Vec2>{{-5, -20}, {5, -20}, {5, 20}, {-5, 20}});
    auto double_ = add(std::make_shared<BodyComponent>(std::move(twin)), ObjectType::NonRemovable);

    // The plank reaches 6 below its centre, to y = 106, and the sensor 10, to y = 110, so a nail
    // at y = 108 touches the sensor alone.
    auto inSensorOnly = nailAt(200, 108);
    auto onGround = nailAt(100, 360);
    auto overBoth = nailAt(410, 300);
    auto overTwin = nailAt(500, 100);
    auto onPlank = nailAt(140, 100);
    // Called once every body is in the world, because the nails find what they hold by position.
    LevelLoader::handleNails({&component(inSensorOnly), &component(onGround), &component(overBoth),
                              &component(overTwin), &component(onPlank)});

    EXPECT_TRUE(component(inSensorOnly).constraints.empty());
    EXPECT_TRUE(component(onGround).constraints.empty());
    ASSERT_EQ(component(overBoth).constraints.size(), 2u);
    std::vector<phys::Body*> held;
    for (const auto& j : component(overBoth).constraints) held.push_back(j->bodyB());
    // The joints must come in the order in which the world reports the bodies at that point, with
    // static bodies, such as the nail itself, left out.
    std::vector<phys::Body*> inQueryOrder;
    for (phys::Body* b : space().bodiesAt({410, 300}))
        if (!b->isStatic()) inQueryOrder.push_back(b);
    EXPECT_EQ(held, inQueryOrder);
    EXPECT_EQ(component(overTwin).constraints.size(), 1u);
    ASSERT_EQ(component(onPlank).constraints.size(), 1u);

    const phys::Joint& j = *component(onPlank).constraints[0];
    // The joint ties the door to the world body, not to the nail's own body. The way back from a
    // joint to its nail is the joint record.
    EXPECT_EQ(j.bodyA(), &space().worldBody());
    EXPECT_EQ(j.bodyB(), &bodyOf(door));
    EXPECT_EQ(findJointRecord(j)->nailComponent, &component(onPlank));
    // The anchor is stored in the door's frame, so it is mapped back to the world before being
    // compared with the nail's x.
    const phys::Vec2 anchor = bodyOf(door).localToWorld(j.localAnchorB());
    EXPECT_NEAR(anchor.x, 140, 1e-4);
    EXPECT_NEAR(j.localAnchorA().x, 140, 1e-4);
}

// The nails sit 70 to either side of the door's centre, so the door rests level until one joint
// goes and then turns about the other.
TEST_F(LevelBodiesTest, ABodyReleasedFromOneOfTwoNailsHangsFromTheOther) {
    auto door = addItem(item(ObjectType::Removable, "SwingingDoor", 200, 100));
    auto left = nailAt(130, 100);
    auto right = nailAt(270, 100);
    LevelLoader::handleNails({&component(left), &component(right)});
    steps(30);
    EXPECT_NEAR(bodyOf(door).position().y, 100, 0.05);
    space().removeJoint(*component(right).constraints[0]);
    // The largest y is the lowest point reached. Hanging straight down from the left nail, the
    // centre would be at y = 100 + 70 = 170, so passing 165 proves a real swing.
    double lowest = 0;
    for (int i = 0; i < 60; ++i) {
        system.run();
        lowest = std::max(lowest, bodyOf(door).position().y);
        // The pinned point of the plank has to stay at the nail throughout the swing. The
        // tolerance leaves room for small solver drift.
        const phys::Vec2 pinned = bodyOf(door).localToWorld(component(left).constraints[0]->localAnchorB());
        EXPECT_NEAR(pinned.x, 130, 0.1);
        EXPECT_NEAR(pinned.y, 100, 0.1);
    }
    EXPECT_GT(lowest, 165);  // swung down through the vertical, 70 below the nail
}

// An angled trampoline leans by -30 degrees, and a mirror on either axis reverses the lean before
// the item's rotation is added: mirrored and turned by 10 gives 30 + 10 = 40. The strip itself is
// given in the body's unturned frame.
TEST_F(LevelBodiesTest, TrampolineStripsAndAngles) {
    struct Case {
        std::string what;
        ObjectType type;
        double sx, sy, rotation;
        double angle;  // degrees
        std::vector<phys::Vec2> strip;
    };
    // The strip's upper edge is at -16 times the vertical scale, and its height is 10 times the
    // size of that scale. At 1.2 it runs from -19.2 to -7.2. Upside down, the edge moves to 16 but
    // the strip still extends towards larger y, to 26.
    const Case cases[] = {
        {"angled", ObjectType::TrampolineAngled, 1, 1, 0, -30, {{-26, -16}, {26, -16}, {26, -6}, {-26, -6}}},
        {"angled, mirrored",
         ObjectType::TrampolineAngled,
         -1,
         1,
         0,
         30,
         {{-26, -16}, {26, -16}, {26, -6}, {-26, -6}}},
        {"angled, mirrored and turned",
         ObjectType::TrampolineAngled,
         -1,
         1,
         10,
         40,
         {{-26, -16}, {26, -16}, {26, -6}, {-26, -6}}},
        {"angled, upside down",
         ObjectType::TrampolineAngled,
         1,
         -1,
         0,
         30,
         {{-26, 16}, {26, 16}, {26, 26}, {-26, 26}}},
        {"straight, scaled",
         ObjectType::Trampoline,
         1.2,
         1.2,
         0,
         0,
         {{-31.2, -19.2}, {31.2, -19.2}, {31.2, -7.2}, {-31.2, -7.2}}},
        {"straight, upside down",
         ObjectType::Trampoline,
         1,
         -1,
         0,
         0,
         {{-26, 16}, {26, 16}, {26, 26}, {-26, 26}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t =
            LevelLoader::getTrampolineBody(item(c.type, "Trampoline", 300, 200, c.sx, c.sy, c.rotation));
        EXPECT_TRUE(t->body->isStatic());
        EXPECT_NEAR(t->body->angle(), c.angle * deg, 1e-6);
        ASSERT_EQ(t->body->shapes().size(), 1u);
        const phys::Shape& s = *t->body->shapes()[0];
        EXPECT_TRUE(s.def.sensor);
        ASSERT_EQ(s.points.size(), 4u);
        // Corners are compared by index, so their order matters as well as their place, even for a
        // mirrored item.
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(s.points[i].x, c.strip[i].x, 1e-9);
            EXPECT_NEAR(s.points[i].y, c.strip[i].y, 1e-9);
        }
    }
}

TEST_F(LevelBodiesTest, TheGuardsPinHoldsItStillAndUpright) {
    auto guard = addItem(item(ObjectType::Guard, "DeathKnightIdle", 300, 200));
    LevelLoader::pinGuard(component(guard));
    // Taken from the body and not from the item's (300, 200), since a dynamic body's origin may be
    // shifted from its anchor.
    const phys::Vec2 start = bodyOf(guard).position();
    EXPECT_TRUE(bodyOf(guard).fixedRotation());
    ASSERT_EQ(bodyOf(guard).joints().size(), 1u);
    // The guard's joint exists only on the body. It is neither listed among the component's
    // constraints nor given a joint record, which sets it apart from a nail's joint.
    EXPECT_TRUE(component(guard).constraints.empty());
    EXPECT_EQ(findJointRecord(*bodyOf(guard).joints()[0]), nullptr);
    // A box lands on one shoulder.
    auto box = addItem(item(ObjectType::Removable, "Box", 320, 100));
    steps(60);
    // Rotation is fixed, so the angle must be exactly 0, while the position may give slightly
    // under the box's impact.
    EXPECT_EQ(bodyOf(guard).angle(), 0);
    EXPECT_NEAR(bodyOf(guard).position().x, start.x, 0.05);
    EXPECT_NEAR(bodyOf(guard).position().y, start.y, 0.05);
}
