/*
 * Puts level bodies into a running physics process, advances it one step per system.run(), and
 * compares poses, the process's body lists and membership of the world with what the rules
 * promise. An entity given to add or addItem has its body filed in those lists, and a removal has
 * gone through by the end of the next run. The simulate switch and the world are static in
 * PhysicsProcess, so the tests reach them without an instance. y grows downwards, so falling means
 * a rising y.
 */
#include "core/process/PhysicsProcess.hpp"

#include <gtest/gtest.h>

#include "PhysicsFixture.hpp"
#include "core/components/TrampolineComponent.hpp"
#include "physics/Joint.hpp"
#include "physics/World.hpp"

namespace {

class PhysicsProcessTest : public PhysicsFixture {
protected:
    // A fruit held still at a height by a pin, as a guard is held.
    std::shared_ptr<Entity> pinnedFruitAt(double y) {
        // The fruit's body sits 4 below its item's y, so the item goes to y - 4: a fruit asked for
        // at 600 is laid out at 596 and its body is at exactly 600.
        auto e = addItem(item(ObjectType::Collectible, "Fruit", 100, y - 4));
        // The pivot is at the body's own centre and ties it to the world body, so gravity cannot
        // pull the fruit across the kill line during the run.
        space().createPivot(space().worldBody(), bodyOf(e).position(), bodyOf(e), {});
        return e;
    }
    static phys::World& space() { return *PhysicsProcess::space; }
};

}  // namespace

TEST_F(PhysicsProcessTest, BodiesEnterAndLeaveTheSpaceWithTheirEntities) {
    auto ground = addItem(item(ObjectType::Ground, "GroundTile1", 100, 400));
    auto fruit = addItem(item(ObjectType::Collectible, "Fruit", 100, 100));
    auto barrel = LevelLoader::prepareBody(item(ObjectType::Removable, "BarrelSide", 300, 100));
    // Set before the entity enters the system, so that the flag is already there when the process
    // files the body.
    barrel->isSideBarrel = true;
    auto side = add(barrel, ObjectType::Removable);
    auto nail = add(LevelLoader::prepareNail(100, 100), ObjectType::WoodenNail);

    EXPECT_TRUE(bodyOf(ground).inWorld());
    EXPECT_EQ(physics->groundBodies, std::vector<phys::Body*>{&bodyOf(ground)});
    EXPECT_EQ(physics->collectibles, std::vector<phys::Body*>{&bodyOf(fruit)});
    // The lists overlap: the fruit is both a collectible and a dynamic body, the barrel both
    // dynamic and a side barrel. Ground and nail stay out, and the order is that of entry.
    EXPECT_EQ(physics->dynamicBodies, (std::vector<phys::Body*>{&bodyOf(fruit), &bodyOf(side)}));
    EXPECT_EQ(physics->sideBarrels, std::vector<phys::Body*>{&bodyOf(side)});
    EXPECT_EQ(physics->nails, std::vector<BodyComponent*>{nail->getComponent<BodyComponent>().get()});

    for (auto& e : {ground, fruit, side, nail}) system.removeEntity(*e);
    system.run();
    EXPECT_TRUE(physics->groundBodies.empty());
    EXPECT_TRUE(physics->collectibles.empty());
    EXPECT_TRUE(physics->dynamicBodies.empty());
    EXPECT_TRUE(physics->sideBarrels.empty());
    EXPECT_TRUE(physics->nails.empty());
    // The test's own pointers keep the removed entities and their components alive, so the body
    // can still be asked where it is.
    EXPECT_FALSE(bodyOf(fruit).inWorld());
    EXPECT_TRUE(space().bodies().empty());
}

TEST_F(PhysicsProcessTest, TheKillLineTakesBodiesBelowSixHundred) {
    auto atLine = pinnedFruitAt(600);
    auto below = pinnedFruitAt(600.5);
    // Compared exactly, because the test turns on a body being at the line and not past it; any
    // offset here would make the rest meaningless.
    ASSERT_EQ(bodyOf(atLine).position().y, 600);
    system.run();
    EXPECT_TRUE(inSystem(atLine));
    EXPECT_FALSE(inSystem(below));  // removed right after this step's physics priority
    EXPECT_EQ(physics->collectibles, std::vector<phys::Body*>{&bodyOf(atLine)});
    EXPECT_FALSE(bodyOf(below).inWorld());
    // Shown to be awake first, so that allSleep() below can be true just because of where the body
    // is, not because it fell asleep.
    EXPECT_TRUE(bodyOf(atLine).isAwake());
    EXPECT_TRUE(physics->allSleep());  // a body at 600 does not count
}

TEST_F(PhysicsProcessTest, NothingMovesOrGoesWhileSimulationIsOff) {
    // With simulation on, a single step would remove this one, as the kill line test shows.
    auto below = pinnedFruitAt(700);
    auto falling = addItem(item(ObjectType::Removable, "Box", 300, 100));
    PhysicsProcess::set_simulate(false);
    steps(10);
    EXPECT_TRUE(inSystem(below));
    EXPECT_NEAR(bodyOf(falling).position().y, 100, 1e-4);
}

TEST_F(PhysicsProcessTest, SwitchingOffLeavesSpritesExactlyOnTheirBodies) {
    auto box = addItem(item(ObjectType::Removable, "Box", 300, 100));
    // Lets the box fall so that its saved and present poses differ; without that the equalities
    // below would hold whether or not switching off did anything.
    steps(5);
    const auto bc = box->getComponent<BodyComponent>();
    EXPECT_NE(bc->get_old_y(), bc->get_y());
    PhysicsProcess::set_simulate(false);
    EXPECT_EQ(bc->get_old_x(), bc->get_x());
    EXPECT_EQ(bc->get_old_y(), bc->get_y());
    EXPECT_EQ(bc->get_old_rotation(), bc->get_rotation());
}

TEST_F(PhysicsProcessTest, RunSavesThePoseBeforeEachStep) {
    auto box = addItem(item(ObjectType::Removable, "Box", 300, 100));
    const auto bc = box->getComponent<BodyComponent>();
    steps(3);
    // The pose after the third step; the fourth must keep it as the old one before it moves the
    // box further down.
    const double before = bc->get_y();
    system.run();
    EXPECT_EQ(bc->get_old_y(), before);
    EXPECT_GT(bc->get_y(), before);
}

TEST_F(PhysicsProcessTest, AllSleepWaitsForEveryBodyAboveTheKillLine) {
    EXPECT_TRUE(physics->allSleep());  // nothing at all
    auto ground = addItem(item(ObjectType::Ground, "GroundTile1", 100, 400));
    auto box = addItem(item(ObjectType::Removable, "Box", 100, 300));
    EXPECT_FALSE(physics->allSleep());
    // The cap of 300 steps makes a box that never comes to rest a failed test instead of an
    // endless loop.
    int n = 0;
    while (!physics->allSleep() && n < 300) system.run(), ++n;
    EXPECT_LT(n, 300);
    EXPECT_TRUE(bodyOf(box).isSleeping());
}

TEST_F(PhysicsProcessTest, RemovingANailedBodyKeepsItsJointInTheNailsList) {
    auto door = addItem(item(ObjectType::Removable, "SwingingDoor", 200, 100));
    auto nail = add(LevelLoader::prepareNail(130, 100), ObjectType::WoodenNail);
    const auto nc = nail->getComponent<BodyComponent>();
    LevelLoader::handleNails({nc.get()});
    ASSERT_EQ(nc->constraints.size(), 1u);
    // A copy of the pointer keeps the joint alive after it leaves the world, so that it can still
    // be examined.
    const std::shared_ptr<phys::Joint> joint = nc->constraints[0];
    system.removeEntity(*door);
    system.run();
    EXPECT_FALSE(joint->inWorld());
    // The nail's list still holds the joint although it is out of the world, so the list's size
    // does not tell how many joints are in force; ask inWorld() for that.
    EXPECT_EQ(nc->constraints.size(), 1u);
    EXPECT_EQ(findJointRecord(*joint)->nailComponent, nc.get());
    EXPECT_TRUE(nc->body->inWorld());
}

TEST_F(PhysicsProcessTest, RemovingAGuardsBodyTakesItsPinAlong) {
    auto guard = addItem(item(ObjectType::Guard, "DeathKnightIdle", 300, 200));
    auto bc = guard->getComponent<BodyComponent>();
    LevelLoader::pinGuard(*bc);
    ASSERT_EQ(bc->body->joints().size(), 1u);
    // Just the component goes, the guard stays in the system, and the checks follow without a run:
    // the body and its pin must leave at once. The local bc keeps the component alive for them.
    guard->removeComponent(*bc);
    EXPECT_TRUE(bc->body->joints().empty());
    EXPECT_FALSE(bc->body->inWorld());
    // The pin's other end is the world body, which outlives the guard, so the joint must be gone
    // from there too.
    EXPECT_TRUE(space().worldBody().joints().empty());
    EXPECT_TRUE(physics->dynamicBodies.empty());
}

TEST_F(PhysicsProcessTest, GroundIsOneWayFromBelow) {
    // Limits of 0 and 1e9 leave a side open. The box reaches 26 from its centre, so it rests at
    // 250 - 26 = 224; the side face at x 250 likewise stops it at 224, and 0.6 is allowed for
    // overlap.
    struct Case {
        std::string what;
        phys::Vec2 start, velocity;
        int steps;
        double minY, maxY;  // where the box's centre ends
        double maxX;        // the farthest right it ever gets
    };
    // A tile at (300, 300): its slab spans x 250..350, y 250..280; a box on it rests at
    // y 224 less the engine's skin.
    const Case cases[] = {
        {"launched up from below passes and lands on top", {300, 360}, {0, -420}, 100, 223, 224.1, 1e9},
        {"dropped onto the top lands on it", {300, 150}, {0, 0}, 60, 223, 224.1, 1e9},
        {"pushed sideways into the side face is stopped", {190, 262}, {250, 0}, 10, 0, 1e9, 224.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tile = addItem(item(ObjectType::Ground, "GroundTile1", 300, 300));
        auto box = addItem(item(ObjectType::Removable, "Box", c.start.x, c.start.y));
        bodyOf(box).setVelocity(c.velocity);
        double maxX = -1e9;
        for (int i = 0; i < c.steps; ++i) {
            system.run();
            // Tracked on each step, since a box that entered the slab and was pushed back out
            // would look right at the end.
            maxX = std::max(maxX, bodyOf(box).position().x);
        }
        const phys::Vec2 p = bodyOf(box).position();
        EXPECT_GE(p.y, c.minY);
        EXPECT_LE(p.y, c.maxY);
        EXPECT_LE(maxX, c.maxX);
        // The cases share one system, so a tile or box left behind would collide with the next
        // pair.
        system.removeEntity(*tile);
        system.removeEntity(*box);
        system.run();
    }
}

TEST_F(PhysicsProcessTest, TrampolinesLaunchOnlyWhatEntersMovingDown) {
    struct Case {
        std::string what;
        phys::Vec2 start, velocity;
        bool keepLevel;  // hold the vertical speed at exactly 0 before each step
        bool launched;
    };
    // The strip of a trampoline at (300, 300) spans x 274..326, y 284..294.
    const Case cases[] = {
        {"falling in", {300, 200}, {0, 0}, false, true},
        {"rising in, turning and falling out again inside it", {300, 305}, {0, -85}, false, false},
        {"entering with a vertical speed of exactly 0", {250, 289}, {200, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto strip = LevelLoader::getTrampolineBody(item(ObjectType::Trampoline, "Trampoline", 300, 300));
        auto powers = std::make_shared<TrampolineComponent>();
        // A positive powerX points right and a positive powerY up, so these give a velocity of
        // (-250, -300).
        powers->powerX = -250;
        powers->powerY = 300;
        auto trampoline = add(strip, ObjectType::Trampoline);
        trampoline->addComponent(powers);

        auto body = space().createBody({.type = phys::BodyType::Dynamic, .position = c.start, .angle = 0});
        // A plain square of 10 x 10, so that its edges are easy to reckon against the strip: at y
        // 289 it spans exactly 284..294.
        body->addPolygon(std::vector<phys::Vec2>{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}});
        auto block = add(std::make_shared<BodyComponent>(std::move(body)), ObjectType::Removable);
        phys::Body& b = bodyOf(block);
        b.setVelocity(c.velocity);
        bool launched = false;
        for (int i = 0; i < 30 && !launched; ++i) {
            // Gravity from the step before would otherwise bring the block into the strip already
            // falling.
            if (c.keepLevel) b.setVelocity({c.velocity.x, 0});
            system.run();
            // No case starts with a sideways speed of -250, so reaching it can only be the
            // trampoline's doing.
            launched = std::abs(b.velocity().x + 250) < 1e-3;
            if (launched) {
                // Set inside the step, before the step's gravity.
                EXPECT_NEAR(b.velocity().y, -300 + 300 * PhysicsProcess::stepSettings.dt, 1e-3);
            }
        }
        EXPECT_EQ(launched, c.launched);
        system.removeEntity(*trampoline);
        system.removeEntity(*block);
        system.run();
    }
}
