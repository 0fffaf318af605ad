/*
 * Runs the physics part of the entity system in small scenes: a test adds items, steps the system,
 * then reads body poses, the process's lists and the sounds started. The first fixture covers
 * membership, the kill line, sleep, one-way ground and trampolines. The second adds a sound pack,
 * a recording audio backend and scripted random numbers, lent to the game through static pointers
 * in Main. removeEntity takes effect in the next run, so cases that share a test end with one.
 */
#include "core/process/PhysicsProcess.hpp"

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "PhysicsFixture.hpp"
#include "SoundManager.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/TrampolineComponent.hpp"
#include "physics/Joint.hpp"
#include "physics/World.hpp"
#include "platform/Assets.hpp"
#include "platform/Audio.hpp"
#include "platform/Movie.hpp"
#include "platform/Node.hpp"
#include "platform/Services.hpp"
#include "platform/headless/HeadlessAudio.hpp"

namespace {

// The static space is shared with the process under test. Its y axis points down, so a negative
// vertical speed means rising.
class PhysicsProcessTest : public PhysicsFixture {
protected:
    // A fruit held still at a height by a pin, as a guard is held.
    std::shared_ptr<Entity> pinnedFruitAt(double y) {
        // The fruit's solid circle is centred 4 below the item's origin and the body's position
        // follows it: an item at 596 gives a body at exactly 600.
        auto e = addItem(item(ObjectType::Collectible, "Fruit", 100, y - 4));
        // A pin rather than a static type keeps the fruit dynamic, so it is listed and checked
        // like a falling one while its height stays as chosen.
        space().createPivot(space().worldBody(), bodyOf(e).position(), bodyOf(e), {});
        return e;
    }
    static phys::World& space() { return *PhysicsProcess::space; }
};

}  // namespace

// A body can be in two lists, the fruit as collectible and dynamic, the barrel as dynamic and side
// barrel, so leaving has to clear both. Order counts as well: dynamicBodies follows the order of
// adding.
TEST_F(PhysicsProcessTest, BodiesEnterAndLeaveTheSpaceWithTheirEntities) {
    auto ground = addItem(item(ObjectType::Ground, "GroundTile1", 100, 400));
    auto fruit = addItem(item(ObjectType::Collectible, "Fruit", 100, 100));
    auto barrel = LevelLoader::prepareBody(item(ObjectType::Removable, "BarrelSide", 300, 100));
    // No run separates the adds from the checks, so the lists are filled during add and the flag
    // has to be set before it.
    barrel->isSideBarrel = true;
    auto side = add(barrel, ObjectType::Removable);
    auto nail = add(LevelLoader::prepareNail(100, 100), ObjectType::WoodenNail);

    EXPECT_TRUE(bodyOf(ground).inWorld());
    EXPECT_EQ(physics->groundBodies, std::vector<phys::Body*>{&bodyOf(ground)});
    EXPECT_EQ(physics->collectibles, std::vector<phys::Body*>{&bodyOf(fruit)});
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
    EXPECT_FALSE(bodyOf(fruit).inWorld());
    EXPECT_TRUE(space().bodies().empty());
}

// The limit is strict: 600 stays and 600.5 goes within one run. The pins keep gravity from
// carrying the first fruit over the line during that step.
TEST_F(PhysicsProcessTest, TheKillLineTakesBodiesBelowSixHundred) {
    auto atLine = pinnedFruitAt(600);
    auto below = pinnedFruitAt(600.5);
    ASSERT_EQ(bodyOf(atLine).position().y, 600);
    system.run();
    EXPECT_TRUE(inSystem(atLine));
    EXPECT_FALSE(inSystem(below));  // removed right after this step's physics priority
    EXPECT_EQ(physics->collectibles, std::vector<phys::Body*>{&bodyOf(atLine)});
    EXPECT_FALSE(bodyOf(below).inWorld());
    // Awake yet ignored: without this check the next one could pass simply because the body had
    // fallen asleep.
    EXPECT_TRUE(bodyOf(atLine).isAwake());
    EXPECT_TRUE(physics->allSleep());  // a body at 600 does not count
}

// The kill line pauses too: an active step would remove the fruit at 700. The box has nothing
// below it, so gravity would show at once.
TEST_F(PhysicsProcessTest, NothingMovesOrGoesWhileSimulationIsOff) {
    auto below = pinnedFruitAt(700);
    auto falling = addItem(item(ObjectType::Removable, "Box", 300, 100));
    PhysicsProcess::set_simulate(false);
    steps(10);
    EXPECT_TRUE(inSystem(below));
    EXPECT_NEAR(bodyOf(falling).position().y, 100, 1e-4);
}

// The old and current y must differ first, or the equalities would hold without set_simulate doing
// anything. No run follows the call, so the call itself has to bring the old pose up to the
// current one.
TEST_F(PhysicsProcessTest, SwitchingOffLeavesSpritesExactlyOnTheirBodies) {
    auto box = addItem(item(ObjectType::Removable, "Box", 300, 100));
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
    const double before = bc->get_y();
    system.run();
    EXPECT_EQ(bc->get_old_y(), before);
    EXPECT_GT(bc->get_y(), before);
}

// An empty world counts as asleep, and the static tile does not hold the answer back. The box
// starts with its lower edge at 326 above a tile top at 350, so it falls 24 and must settle within
// 300 steps.
TEST_F(PhysicsProcessTest, AllSleepWaitsForEveryBodyAboveTheKillLine) {
    EXPECT_TRUE(physics->allSleep());  // nothing at all
    auto ground = addItem(item(ObjectType::Ground, "GroundTile1", 100, 400));
    auto box = addItem(item(ObjectType::Removable, "Box", 100, 300));
    EXPECT_FALSE(physics->allSleep());
    int n = 0;
    while (!physics->allSleep() && n < 300) system.run(), ++n;
    EXPECT_LT(n, 300);
    EXPECT_TRUE(bodyOf(box).isSleeping());
}

// The nail at x 130 lies 10 inside the door's left end at 120, so handleNails makes one joint.
// Removing the door takes that joint out of the world, but the nail's constraints must keep it and
// its record must still lead to the nail.
TEST_F(PhysicsProcessTest, RemovingANailedBodyKeepsItsJointInTheNailsList) {
    auto door = addItem(item(ObjectType::Removable, "SwingingDoor", 200, 100));
    auto nail = add(LevelLoader::prepareNail(130, 100), ObjectType::WoodenNail);
    const auto nc = nail->getComponent<BodyComponent>();
    LevelLoader::handleNails({nc.get()});
    ASSERT_EQ(nc->constraints.size(), 1u);
    const std::shared_ptr<phys::Joint> joint = nc->constraints[0];
    system.removeEntity(*door);
    system.run();
    EXPECT_FALSE(joint->inWorld());
    EXPECT_EQ(nc->constraints.size(), 1u);
    EXPECT_EQ(findJointRecord(*joint)->nailComponent, nc.get());
    EXPECT_TRUE(nc->body->inWorld());
}

// removeComponent is followed by no run, so the body has to leave at once. The pin joins the guard
// to the world body, and both ends must let go of it, or the joint would outlive its guard.
TEST_F(PhysicsProcessTest, RemovingAGuardsBodyTakesItsPinAlong) {
    auto guard = addItem(item(ObjectType::Guard, "DeathKnightIdle", 300, 200));
    auto bc = guard->getComponent<BodyComponent>();
    LevelLoader::pinGuard(*bc);
    ASSERT_EQ(bc->body->joints().size(), 1u);
    guard->removeComponent(*bc);
    EXPECT_TRUE(bc->body->joints().empty());
    EXPECT_FALSE(bc->body->inWorld());
    EXPECT_TRUE(space().worldBody().joints().empty());
    EXPECT_TRUE(physics->dynamicBodies.empty());
}

// A bound of 0 or 1e9 switches that check off. Rising at 420 against a gravity of 300, the first
// box can climb 420 * 420 / 600 = 294, from 360 to 66, so it clears the slab before it comes down.
// In the last row the box's half width of 26 stops its centre at 250 - 26 = 224, and 224.6 leaves
// a little slack.
TEST_F(PhysicsProcessTest, GroundIsOneWayFromBelow) {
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
        // The furthest point is followed through the steps, because the final position would miss
        // a box that went in and was pushed back out.
        double maxX = -1e9;
        for (int i = 0; i < c.steps; ++i) {
            system.run();
            maxX = std::max(maxX, bodyOf(box).position().x);
        }
        const phys::Vec2 p = bodyOf(box).position();
        EXPECT_GE(p.y, c.minY);
        EXPECT_LE(p.y, c.maxY);
        EXPECT_LE(maxX, c.maxX);
        system.removeEntity(*tile);
        system.removeEntity(*box);
        system.run();
    }
}

// A launch sets the velocity to (powerX, -powerY), here (-250, -300). In the second row the centre
// climbs 85 * 85 / 600, about 12, from 305 to 293, so the block's top reaches 288, inside the
// strip. It entered while rising, so turning round in there must not launch it. In the third row
// it slides in from the left, meeting the strip at x 274.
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
        powers->powerX = -250;
        powers->powerY = 300;
        auto trampoline = add(strip, ObjectType::Trampoline);
        trampoline->addComponent(powers);

        auto body = space().createBody({.type = phys::BodyType::Dynamic, .position = c.start, .angle = 0});
        body->addPolygon(std::vector<phys::Vec2>{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}});
        auto block = add(std::make_shared<BodyComponent>(std::move(body)), ObjectType::Removable);
        phys::Body& b = bodyOf(block);
        b.setVelocity(c.velocity);
        bool launched = false;
        for (int i = 0; i < 30 && !launched; ++i) {
            // Gravity adds downward speed in each step, so the level row has to cancel it before
            // the next one.
            if (c.keepLevel) b.setVelocity({c.velocity.x, 0});
            system.run();
            // No row moves at -250 by itself, so that horizontal speed marks a launch. Stopping at
            // the first such step lets the vertical check allow for exactly one step of gravity.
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

namespace {

const std::string grass = "sound/SFX/ZUB2 - Surface GRASS", hard = "sound/SFX/ZUB2 - Surface HARD",
                  wood = "sound/SFX/ZUB2 - Surface WOOD", rebound = "sound/SFX/ZUB2 - Rebound",
                  squeak1 = "sound/SFX/ZUB2 - Bar Squeek_1", squeak2 = "sound/SFX/ZUB2 - Bar Squeek_2",
                  rolling = "sound/SFX/ZUB2 - Barrel Rotating FX";

// The physics world with the pack's effects, a recording sound system and scripted draws.
class PhysicsSoundTest : public PhysicsProcessTest {
protected:
    // The decoder hands the pack's bytes to this fixture's own audio object, so the backend that
    // loaded the sounds is the one that plays them. Main receives pointers to members, valid only
    // while the fixture lives.
    PhysicsSoundTest() {
        std::map<std::string, std::string> files;
        for (const std::string& name : {grass, hard, wood, rebound, squeak1, squeak2, rolling})
            files[name + ".wav"] = fixture::wav(0.5);
        const fixture::Pack p = fixture::writePack(fixture::scratchDir("physics-sounds"), files);
        plat::AssetDecoders decoders;
        decoders.sound = [this](const std::string& name, std::span<const std::byte> bytes) {
            return audio.decode(name, bytes);
        };
        Main::pack = std::make_shared<plat::AssetPack>(plat::AssetPack::load(p.dir, p.list, decoders));
        Main::audio = &audio;
        Main::random = &random;
        SoundManager::sfxEnabled = true;
    }
    // Clears Main before the members it points at are destroyed. The base fixture is torn down
    // later still and then finds null instead of dangling pointers. The flag is static and one
    // test turns it off, so it is restored here.
    ~PhysicsSoundTest() override {
        Main::pack = nullptr;
        Main::audio = nullptr;
        Main::random = nullptr;
        SoundManager::sfxEnabled = true;
    }

    // Names in starting order since the fixture was made. The list keeps growing, so tests with
    // several cases note its size first and compare only what follows.
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& s : audio.started()) out.push_back(s.sound);
        return out;
    }

    // A body held in place by two pins, like a plank on two nails.
    std::shared_ptr<Entity> heldItem(const LayoutItem& it) {
        auto e = addItem(it);
        phys::Body& b = bodyOf(e);
        // A single pin would let the body swing when hit; two, 20 to each side, hold its angle as
        // well. Converting each world point to body coordinates makes the pins fit the current
        // pose.
        for (double dx : {-20.0, 20.0}) {
            const phys::Vec2 p = b.position() + phys::Vec2{dx, 0};
            space().createPivot(space().worldBody(), p, b, b.worldToLocal(p));
        }
        return e;
    }

    plat::headless::HeadlessAudio audio;
    plat::ScriptedRandom random;
};

}  // namespace

// A fall of h ends at a speed of sqrt(600 * h). The box at 124 falls 100 onto the tile and arrives
// at about 245, above the limit of 200; from 204 it falls 20, arrives at about 110 and stays
// silent. The same box sounds as grass, hard or wood depending on what it hits. One sound is
// expected for all 45 steps, so lying in contact must not repeat it.
TEST_F(PhysicsSoundTest, ImpactsSoundByTheKindsInvolved) {
    struct Case {
        std::string what;
        LayoutItem falling;
        LayoutItem below;
        bool hold;  // the body below is dynamic: pin it
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"wooden box on grass",
         item(ObjectType::Removable, "Box", 300, 124),
         item(ObjectType::Ground, "GroundTile1", 300, 300),
         false,
         {grass}},
        {"wooden box on a castle block",
         item(ObjectType::Removable, "Box", 300, 124),
         item(ObjectType::Ground, "CastleBlock3", 300, 275),
         false,
         {hard}},
        {"wooden box on a metal door",
         item(ObjectType::Removable, "Box", 300, 124),
         item(ObjectType::NonRemovable, "SwingingDoorMetal", 300, 250),
         true,
         {wood}},
        {"metal rock on a fixed rock",
         item(ObjectType::NonRemovable, "RockBlock", 300, 110),
         item(ObjectType::Static, "RockDecor", 300, 250),
         false,
         {hard}},
        {"a chest counts as wooden",
         item(ObjectType::Collectible, "TreasureChestOpened", 300, 126),
         item(ObjectType::NonRemovable, "SwingingDoorMetal", 300, 250),
         true,
         {wood}},
        {"coin on coin",
         item(ObjectType::Collectible, "Coin", 300, 142),
         item(ObjectType::Collectible, "Coin", 300, 250),
         true,
         {}},
        {"a soft landing",
         item(ObjectType::Removable, "Box", 300, 204),
         item(ObjectType::Ground, "GroundTile1", 300, 300),
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = audio.started().size();
        auto below = c.hold ? heldItem(c.below) : addItem(c.below);
        auto falling = addItem(c.falling);
        steps(45);
        const std::vector<std::string> all = played();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  c.sounds);
        system.removeEntity(*below);
        system.removeEntity(*falling);
        system.run();
    }
}

// Calls the handler with a made-up contact, since a real fall could not meet the limit so
// precisely. The impulse is dv times the mass, so the velocity change is dv: 200 is silent,
// 200.001 sounds.
TEST_F(PhysicsSoundTest, AnImpactMustChangeVelocityByMoreThanTwoHundred) {
    auto box = addItem(item(ObjectType::Removable, "Box", 300, 100));
    auto ground = addItem(item(ObjectType::Ground, "GroundTile1", 300, 300));
    phys::Body& b = bodyOf(box);
    const double m = b.mass();
    for (double dv : {200.0, 200.001}) {
        const phys::BegunContact contact{.bodyA = &bodyOf(ground), .bodyB = &b, .impulseOnB = {0, -dv * m}};
        physics->interactionSoundHandler(b, bodyOf(ground), std::span(&contact, 1));
    }
    EXPECT_EQ(played(), std::vector<std::string>{grass});
}

// nailCreak compares the vertical speed kept in the body's record with the present one. From 20 to
// -20 the body turns and the nail creaks; from -20 to -30 it rises both times, so nothing sounds.
// A turn at 10 is too slow, a stop is no turn, and without a kept speed there is nothing to
// compare. Two nails in one door still give one creak.
TEST_F(PhysicsSoundTest, TheNailCreaksWhenAHeldBodyTurnsFastEnough) {
    struct Case {
        std::string what;
        std::optional<double> before;
        phys::Vec2 now;
        int nails;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"turns up at 20", 20, {0, -20}, 1, {squeak1}},
        {"turns up at 10", 10, {0, -10}, 1, {}},
        {"turns fast but slowly downwards", -20, {0, -30}, 1, {}},
        {"first test after pinning", std::nullopt, {0, -20}, 1, {}},
        {"stops dead", 20, {0, 0}, 1, {}},
        {"held by two nails", 20, {3, -20}, 2, {squeak1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsProcess::set_simulate(false);
        const std::size_t before = audio.started().size();
        auto door = addItem(item(ObjectType::Removable, "SwingingDoor", 300, 100));
        std::vector<std::shared_ptr<Entity>> nails;
        std::vector<BodyComponent*> list;
        for (int i = 0; i < c.nails; ++i) {
            nails.push_back(add(LevelLoader::prepareNail(240 + 120 * i, 100), ObjectType::WoodenNail));
            list.push_back(nails.back()->getComponent<BodyComponent>().get());
        }
        LevelLoader::handleNails(list);
        bodyRecord(bodyOf(door)).oldVelocityY = c.before;
        bodyOf(door).setVelocity(c.now);
        if (!c.sounds.empty()) random.script({0.75});  // one draw per creak, and no other
        physics->nailCreak();
        EXPECT_EQ(random.remaining(), 0u);
        const std::vector<std::string> all = played();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  c.sounds);
        EXPECT_NEAR(*bodyRecord(bodyOf(door)).oldVelocityY, c.now.y, 1e-4);  // kept for the next test
        system.removeEntity(*door);
        for (auto& n : nails) system.removeEntity(*n);
        system.run();
    }
    // The draw picks the clip: 0.75 gave the first squeak above, 0.25 gives the second.
    random.script({0.25});
    auto door = addItem(item(ObjectType::Removable, "SwingingDoor", 300, 100));
    auto nail = add(LevelLoader::prepareNail(240, 100), ObjectType::WoodenNail);
    LevelLoader::handleNails({nail->getComponent<BodyComponent>().get()});
    bodyRecord(bodyOf(door)).oldVelocityY = 20;
    bodyOf(door).setVelocity({0, -20});
    physics->nailCreak();
    EXPECT_EQ(played().back(), squeak2);
}

// The volume is (|w| - 0.05) / 2.5 * 1.7, held at 1.7: a spin of 3 would give 2.006 and is cut
// off, 1.05 gives about 0.68. A spin of 0.04 ends the loop, and spinning without ground contact
// starts none.
TEST_F(PhysicsSoundTest, ARollingSideBarrelLoopsItsSoundByItsSpeed) {
    auto ground = addItem(item(ObjectType::Ground, "GroundTile1", 300, 300));
    auto bc = LevelLoader::prepareBody(item(ObjectType::Removable, "BarrelSide", 260, 250 - 31.5));
    bc->isSideBarrel = true;
    auto barrel = add(bc, ObjectType::Removable);
    phys::Body& b = bodyOf(barrel);
    // Sets spin and speed to match rolling without slipping on a radius of 31.5, so 94.5 for a
    // spin of 3, which leaves friction little to correct.
    auto roll = [&](double w) {
        b.setAngularVelocity(w);
        b.setVelocity({w * 31.5, 0});
        system.run();
    };
    steps(3);  // settle on the ground
    roll(3);
    const BodyRecord& record = bodyRecord(b);
    ASSERT_TRUE(record.rollingSound);
    EXPECT_EQ(audio.started().back().sound, rolling);
    EXPECT_TRUE(audio.started().back().looping);
    EXPECT_EQ(record.rollingSound->volume.get(), 1);  // the rolling volume comes from the next step
    roll(3);
    EXPECT_NEAR(record.rollingSound->volume.get(), 1.7, 1e-9);
    roll(1.05);
    EXPECT_NEAR(record.rollingSound->volume.get(), (std::abs(b.angularVelocity()) - 0.05) / 2.5 * 1.7, 1e-9);

    // The record drops its handle when the barrel slows, so a copy is needed to see that the sound
    // itself was ended.
    const auto loop = record.rollingSound;
    roll(0.04);  // too slow to count as rolling
    EXPECT_FALSE(record.rollingSound);
    EXPECT_TRUE(loop->complete.get());

    auto high = LevelLoader::prepareBody(item(ObjectType::Removable, "BarrelSide", 100, 0));
    high->isSideBarrel = true;
    auto spinning = add(high, ObjectType::Removable);
    for (int i = 0; i < 5; ++i) {
        bodyOf(spinning).setAngularVelocity(3);  // spinning in the air
        system.run();
        EXPECT_FALSE(bodyRecord(bodyOf(spinning)).rollingSound);
    }
}

// A loop can end in two ways: with the removal of its barrel, or through stopBarrels, which also
// clears the handle in the record of a barrel that stays. The centres are 70 apart, more than two
// radii of 31.5, so the barrels do not touch.
TEST_F(PhysicsSoundTest, RollingLoopsStopWithTheirBarrelOrOnRequest) {
    auto ground = addItem(item(ObjectType::Ground, "GroundTile1", 300, 300));
    auto makeBarrel = [&](double x) {
        auto bc = LevelLoader::prepareBody(item(ObjectType::Removable, "BarrelSide", x, 250 - 31.5));
        bc->isSideBarrel = true;
        return add(bc, ObjectType::Removable);
    };
    auto a = makeBarrel(270), b = makeBarrel(340);
    steps(3);
    for (auto* e : {&a, &b}) bodyOf(*e).setAngularVelocity(3), bodyOf(*e).setVelocity({94.5, 0});
    system.run();
    const auto loopA = bodyRecord(bodyOf(a)).rollingSound, loopB = bodyRecord(bodyOf(b)).rollingSound;
    ASSERT_TRUE(loopA && loopB);
    system.removeEntity(*a);
    system.run();
    EXPECT_TRUE(loopA->complete.get());
    physics->stopBarrels();
    EXPECT_TRUE(loopB->complete.get());
    EXPECT_FALSE(bodyRecord(bodyOf(b)).rollingSound);
}

TEST_F(PhysicsSoundTest, WithEffectsOffNothingSounds) {
    SoundManager::sfxEnabled = false;
    auto ground = addItem(item(ObjectType::Ground, "GroundTile1", 300, 300));
    auto box = addItem(item(ObjectType::Removable, "Box", 100, 124));
    auto bc = LevelLoader::prepareBody(item(ObjectType::Removable, "BarrelSide", 300, 250 - 31.5));
    bc->isSideBarrel = true;
    auto barrel = add(bc, ObjectType::Removable);
    for (int i = 0; i < 45; ++i) {
        bodyOf(barrel).setAngularVelocity(3);
        system.run();
    }
    EXPECT_TRUE(audio.started().empty());
    EXPECT_FALSE(bodyRecord(bodyOf(barrel)).rollingSound);
}

// The box's lower edge starts at 226 and the strip's top is at 284, so it falls 58 before the
// launch. It leaves at 450 and gravity takes off 300 a second, so it stays faster than 400 for
// just a sixth of a second; the count of 20 steps has to end within that time.
TEST_F(PhysicsSoundTest, ALaunchReboundsAndPlaysTheTrampolinesClip) {
    auto strip = LevelLoader::getTrampolineBody(item(ObjectType::Trampoline, "Trampoline", 300, 300));
    auto trampoline = add(strip, ObjectType::Trampoline);
    auto powers = std::make_shared<TrampolineComponent>();
    powers->powerX = 0;
    powers->powerY = 450;
    trampoline->addComponent(powers);
    plat::AnimationLibrary clips;
    clips.add("Trampoline", {plat::AnimationFrame{}, plat::AnimationFrame{}});
    auto clip = clips.create("Trampoline");
    // Paused at the start, so finding it running shows that the launch started it.
    clip->paused = true;
    auto node = plat::Node::make("Trampoline");
    node->add(clip);
    trampoline->addComponent(std::make_shared<GraphicsComponent>(node, "layer0", "Trampoline"));

    auto box = addItem(item(ObjectType::Removable, "Box", 300, 200));
    steps(20);
    EXPECT_EQ(played(), std::vector<std::string>{rebound});
    EXPECT_FALSE(clip->paused);
    EXPECT_LT(bodyOf(box).velocity().y, -400);
}
