/*
 * Checks how level data becomes bodies, sprites and entities, and which data is refused. The first
 * fixture works on the physics side alone: it prepares single bodies, adds them to the space and
 * then lets the loader pin them with nails. The second replaces the level table with a small
 * layout, runs the whole load and finds the results by the name of their graphic. Random numbers
 * are scripted where a wait or a speed depends on them, which makes exact values possible. The
 * table and the debug option are static and shared between tests, so a change to them has to be
 * undone.
 */
#include "data/LevelLoader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numbers>

#include "LevelFixture.hpp"
#include "Main.hpp"
#include "PhysicsFixture.hpp"
#include "core/Game.hpp"
#include "core/SpriteSyncer.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/GuardComponent.hpp"
#include "core/components/LayerComponent.hpp"
#include "core/components/TrampolineComponent.hpp"
#include "core/process/PhysicsDebugDraw.hpp"
#include "data/MyLibrary.hpp"
#include "physics/Joint.hpp"
#include "physics/World.hpp"
#include "platform/Action.hpp"
#include "platform/Movie.hpp"
#include "platform/Node.hpp"
#include "platform/Sprite.hpp"
#include "platform/headless/Harness.hpp"

namespace {

class LevelBodiesTest : public PhysicsFixture {
protected:
    static phys::World& space() { return *PhysicsProcess::space; }

    // Adds the nail without fastening anything. Joints appear only once handleNails() is called,
    // so all bodies it should find must be in the space by then.
    std::shared_ptr<Entity> nailAt(double x, double y) {
        return add(LevelLoader::prepareNail(x, y), ObjectType::WoodenNail);
    }
    // For entities known to have a body, as the result is dereferenced unchecked. The reference
    // lasts as long as the entity keeps its component.
    static BodyComponent& component(const std::shared_ptr<Entity>& e) {
        return *e->getComponent<BodyComponent>();
    }
};

// Degrees to radians: the cases are written in degrees, the bodies report radians.
constexpr double deg = std::numbers::pi / 180;

}  // namespace

TEST_F(LevelBodiesTest, DynamicBodiesAreRecentredWithASpriteOffset) {
    struct Case {
        std::string what;
        LayoutItem it;
        phys::Vec2 position, offset;
    };
    // The offset is stored unturned, which the second case shows. Turned by 90 degrees, the
    // circle's centre moves from 4 below the anchor to 4 left of it, so the body is at (96, 200),
    // while the offset remains (0, -4).
    const Case cases[] = {
        // The fruit's circle sits 4 below its anchor.
        {"unturned", item(ObjectType::Collectible, "Fruit", 100, 200), {100, 204}, {0, -4}},
        {"turned", item(ObjectType::Collectible, "Fruit", 100, 200, 1, 1, 90), {96, 200}, {0, -4}},
        {"symmetric", item(ObjectType::Removable, "Box", 100, 200), {100, 200}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bc = LevelLoader::prepareBody(c.it);
        // Preparing a body does not put it into the space. That is a separate step.
        EXPECT_FALSE(bc->body->inWorld());
        EXPECT_NEAR(bc->body->position().x, c.position.x, 1e-4);
        EXPECT_NEAR(bc->body->position().y, c.position.y, 1e-4);
        // The box also has an offset, of zero. The ground further down has none at all, which is
        // why the presence is checked apart from the value.
        ASSERT_TRUE(bc->offset);
        EXPECT_NEAR(bc->offset->x, c.offset.x, 1e-9);
        EXPECT_NEAR(bc->offset->y, c.offset.y, 1e-9);
        // The sprite goes to the body's position plus the offset turned by its angle: the anchor.
        const phys::Vec2 sprite = bc->body->position() + phys::rotate(*bc->offset, bc->body->angle());
        EXPECT_NEAR(sprite.x, 100, 1e-4);
        EXPECT_NEAR(sprite.y, 200, 1e-4);
    }
    // Static ground is not recentred: the body stays at the position of the item.
    const auto ground = LevelLoader::prepareBody(item(ObjectType::Ground, "GroundTile1", 12, 300));
    EXPECT_TRUE(ground->body->isStatic());
    EXPECT_FALSE(ground->offset);
    EXPECT_NEAR(ground->body->position().x, 12, 1e-4);
}

TEST_F(LevelBodiesTest, BodiesCarryTheCallbackKindsOfTheirItem) {
    struct Case {
        ObjectType type;
        std::string name;
        std::uint32_t kinds;
    };
    // The kinds are bits that can be combined: CastleBlock3 carries two, GroundTile1 one of them.
    // The name matters as well as the type, since the chests are wooden while the coin, also a
    // collectible, has no kind.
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
    // Nails and trampolines have functions of their own to build their bodies, so the table above
    // does not cover them.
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
    // A square of 30 by 30 centred on the nail's point.
    EXPECT_EQ(s.points, (std::vector<phys::Vec2>{{-15, -15}, {15, -15}, {15, 15}, {-15, 15}}));
    // A new nail holds nothing until handleNails() has run.
    EXPECT_TRUE(nail->constraints.empty());
}

TEST_F(LevelBodiesTest, NailsPinOnlySolidShapesUnderTheirPoint) {
    auto door = addItem(item(ObjectType::Removable, "SwingingDoor", 200, 100));  // plank 12 high, sensor 20
    // The two boxes are 20 apart and overlap at (410, 300), the point where one nail has to hold
    // both.
    auto crateA = addItem(item(ObjectType::Removable, "Box", 400, 300));
    auto crateB = addItem(item(ObjectType::Removable, "Box", 420, 300));
    auto ground = addItem(item(ObjectType::Ground, "GroundTile1", 100, 400));
    // One body with two solid shapes under the point.
    auto twin = space().createBody({.type = phys::BodyType::Dynamic, .position = {500, 100}, .angle = 0});
    // Both shapes contain the centre (500, 100), so a search by point meets this body through two
    // shapes.
    twin->addPolygon(std::vector<phys::Vec2>{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
    twin->addPolygon(std::vector<phys::Vec2>{{-5, -20}, {5, -20}, {5, 20}, {-5, 20}});
    auto double_ = add(std::make_shared<BodyComponent>(std::move(twin)), ObjectType::NonRemovable);

    // 8 below the centre of the door: outside the plank, which reaches 6 down, but inside the
    // sensor, which reaches 10.
    auto inSensorOnly = nailAt(200, 108);
    // The top of the tile is at 350, so this point is within solid ground. It gets no joint
    // because the ground is static.
    auto onGround = nailAt(100, 360);
    auto overBoth = nailAt(410, 300);
    auto overTwin = nailAt(500, 100);
    auto onPlank = nailAt(140, 100);
    LevelLoader::handleNails({&component(inSensorOnly), &component(onGround), &component(overBoth),
                              &component(overTwin), &component(onPlank)});

    EXPECT_TRUE(component(inSensorOnly).constraints.empty());
    EXPECT_TRUE(component(onGround).constraints.empty());
    ASSERT_EQ(component(overBoth).constraints.size(), 2u);
    std::vector<phys::Body*> held;
    // Collects the bodies in the order of the nail's joints, to compare it with the order in which
    // the space reports them. Static bodies are taken out of that second list, as nails ignore
    // them.
    for (const auto& j : component(overBoth).constraints) held.push_back(j->bodyB());
    std::vector<phys::Body*> inQueryOrder;
    for (phys::Body* b : space().bodiesAt({410, 300}))
        if (!b->isStatic()) inQueryOrder.push_back(b);
    EXPECT_EQ(held, inQueryOrder);
    // One joint per body, not one per shape.
    EXPECT_EQ(component(overTwin).constraints.size(), 1u);
    ASSERT_EQ(component(onPlank).constraints.size(), 1u);

    const phys::Joint& j = *component(onPlank).constraints[0];
    // The nail's own body takes no part: the joint ties the door to the fixed body of the world.
    EXPECT_EQ(j.bodyA(), &space().worldBody());
    EXPECT_EQ(j.bodyB(), &bodyOf(door));
    // The record leads from a joint back to the nail that made it.
    EXPECT_EQ(findJointRecord(j)->nailComponent, &component(onPlank));
    // The anchor is stored relative to the door, so it is turned back into world coordinates
    // before it is compared with the nail at x = 140.
    const phys::Vec2 anchor = bodyOf(door).localToWorld(j.localAnchorB());
    EXPECT_NEAR(anchor.x, 140, 1e-4);
    EXPECT_NEAR(j.localAnchorA().x, 140, 1e-4);
}

TEST_F(LevelBodiesTest, ABodyReleasedFromOneOfTwoNailsHangsFromTheOther) {
    auto door = addItem(item(ObjectType::Removable, "SwingingDoor", 200, 100));
    // The nails sit 70 to each side of the door's centre at x = 200.
    auto left = nailAt(130, 100);
    auto right = nailAt(270, 100);
    LevelLoader::handleNails({&component(left), &component(right)});
    // With both nails in place the door must not sag. This also lets the joints settle before one
    // is removed.
    steps(30);
    EXPECT_NEAR(bodyOf(door).position().y, 100, 0.05);
    space().removeJoint(*component(right).constraints[0]);
    double lowest = 0;
    for (int i = 0; i < 60; ++i) {
        system.run();
        // y grows downwards, so the lowest point of the swing is the largest y.
        lowest = std::max(lowest, bodyOf(door).position().y);
        // The point under the remaining nail may not drift while the door swings, so it is checked
        // at each step and not just at the end.
        const phys::Vec2 pinned = bodyOf(door).localToWorld(component(left).constraints[0]->localAnchorB());
        EXPECT_NEAR(pinned.x, 130, 0.1);
        EXPECT_NEAR(pinned.y, 100, 0.1);
    }
    EXPECT_GT(lowest, 165);  // swung down through the vertical, 70 below the nail
}

TEST_F(LevelBodiesTest, TrampolineStripsAndAngles) {
    struct Case {
        std::string what;
        ObjectType type;
        double sx, sy, rotation;
        double angle;  // degrees
        std::vector<phys::Vec2> strip;
    };
    // An angled trampoline leans by -30 degrees. One flipped axis reverses the lean, and the
    // item's rotation is added afterwards: 30 + 10 = 40. The strip is 52 wide and 10 high and
    // starts at -16 times scaleY, so at 1.2 it runs from -19.2 to -7.2. Upside down it starts at
    // 16 and still extends downwards, to 26, instead of being mirrored to 6 to 16.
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
        // Guards the loop below, which reads four points.
        ASSERT_EQ(s.points.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(s.points[i].x, c.strip[i].x, 1e-9);
            EXPECT_NEAR(s.points[i].y, c.strip[i].y, 1e-9);
        }
    }
}

TEST_F(LevelBodiesTest, TheGuardsPinHoldsItStillAndUpright) {
    auto guard = addItem(item(ObjectType::Guard, "DeathKnightIdle", 300, 200));
    LevelLoader::pinGuard(component(guard));
    const phys::Vec2 start = bodyOf(guard).position();
    EXPECT_TRUE(bodyOf(guard).fixedRotation());
    ASSERT_EQ(bodyOf(guard).joints().size(), 1u);
    // The guard's pin is a plain joint: it is neither listed in the component's constraints nor
    // given a joint record, unlike the joints that nails make.
    EXPECT_TRUE(component(guard).constraints.empty());
    EXPECT_EQ(findJointRecord(*bodyOf(guard).joints()[0]), nullptr);
    // A box lands on one shoulder.
    auto box = addItem(item(ObjectType::Removable, "Box", 320, 100));
    steps(60);
    // Compared exactly, because a body with fixed rotation does not turn at all. The position gets
    // a tolerance, since a joint can give slightly under load.
    EXPECT_EQ(bodyOf(guard).angle(), 0);
    EXPECT_NEAR(bodyOf(guard).position().x, start.x, 0.05);
    EXPECT_NEAR(bodyOf(guard).position().y, start.y, 0.05);
}

namespace {

// Loads the test's own layouts in place of the table (put back afterwards).
class LevelLoaderTest : public LevelFixture {
protected:
    // The table is replaced by a single level, so its number is 1. Loading several times removes
    // nothing in between: the entities add up, and two loads give each item twice.
    void loadLayers(std::vector<LayoutLayer> layers, int times = 1) {
        LevelLoader::levels = {SceneLayout{std::move(layers)}};
        for (int i = 0; i < times; ++i) LevelLoader::loadLevel(system, 1);
    }

    static plat::Sprite& spriteOf(const std::shared_ptr<Entity>& e) {
        return *e->getComponent<GraphicsComponent>()->mc->sprite();
    }
    // Gives null when the item's sprite is not an animation, so a test can tell the two apart.
    static plat::AnimationSprite* clipOf(const std::shared_ptr<Entity>& e) {
        return dynamic_cast<plat::AnimationSprite*>(&spriteOf(e));
    }
    // What the display frame does to an item's node.
    static void frame(const std::shared_ptr<Entity>& e, double dt) {
        // Updates only the components on this one node. The physics does not step, so time passes
        // for the animation alone.
        for (const auto& c : e->getComponent<GraphicsComponent>()->mc->components()) c->onUpdate(dt);
    }
};

// The powers are text here, as in the level data, and the loader turns them into numbers. Without
// the last argument the item has no powerX at all, which is different from a powerX of zero.
LayoutItem powered(ObjectType type, const char* name, const char* powerY,
                   std::optional<std::string> powerX = {}) {
    LayoutItem it = item(type, name, 300, 300);
    it.powerY = powerY;
    it.powerX = std::move(powerX);
    return it;
}

}  // namespace

TEST_F(LevelLoaderTest, LayersAreNamedByIndexWithTheHeroLayerAboveThem) {
    struct Case {
        std::size_t layers;
        int heroLayer;
    };
    // The hero layer is one above the number of layers: with four layers, 0 to 3, it gets 5, and
    // index 4 stays unused.
    for (const Case& c : {Case{1, 2}, Case{4, 5}}) {
        SCOPED_TRACE(c.layers);
        std::vector<LayoutLayer> layers;
        for (std::size_t i = 0; i < c.layers; ++i)
            layers.push_back({static_cast<int>(i), 1, {}});  // empty layers too
        loadLayers(layers);
        std::vector<std::pair<std::string, int>> found;
        for (const auto& e : system.getAllEntities())
            if (auto l = e->getComponent<LayerComponent>()) found.emplace_back(l->name, l->index);
        ASSERT_EQ(found.size(), c.layers + 1);
        for (std::size_t i = 0; i < c.layers; ++i)
            EXPECT_EQ(found[i],
                      (std::pair<std::string, int>{"layer" + std::to_string(i), static_cast<int>(i)}));
        EXPECT_EQ(found.back(), (std::pair<std::string, int>{"heroLayer", c.heroLayer}));
        // Empties the system, so the next case does not count the layers of this one.
        for (const auto& e : system.getAllEntities()) system.removeEntity(*e);
        system.run();
    }
}

TEST_F(LevelLoaderTest, GroundIsFlooredForSpriteAndBodyOnEveryLoad) {
    // The value -0.5 tells rounding down from cutting off the fraction: the first gives -1, the
    // second would give 0.
    loadLayers({{0,
                 1,
                 {item(ObjectType::Ground, "GroundTile1", 12.7, 300.2),
                  item(ObjectType::Ground, "GroundTileEdge", -0.5, 10)}}},
               2);
    const auto tiles = withGraphic("GroundTile1");
    ASSERT_EQ(tiles.size(), 2u);  // loaded twice
    for (const auto& t : tiles) {
        // Sprite and body are checked separately because static ground has no syncer that would
        // bring them together later.
        EXPECT_EQ(spriteOf(t).x.get(), 12);
        EXPECT_EQ(spriteOf(t).y.get(), 300);
        EXPECT_TRUE(spriteOf(t).pixelSnapping);
        EXPECT_NEAR(bodyOf(t).position().x, 12, 1e-4);
        EXPECT_NEAR(bodyOf(t).position().y, 300, 1e-4);
    }
    EXPECT_EQ(spriteOf(withGraphic("GroundTileEdge")[0]).x.get(), -1);
    EXPECT_EQ(LevelLoader::lastLevel, 1);
}

TEST_F(LevelLoaderTest, ItemsGetTheirSpriteBodyAndComponentsByKind) {
    // Set before loading, as the first wait is drawn while the item is built.
    harness.random().script({0.5});  // the fruit's first wait
    LayoutItem barrel = item(ObjectType::Removable, "BarrelSide", 100, 100, 0.8, 0.8);
    // One item of each kind in a single layer. The nail is at the fruit's position, so it has
    // exactly one body to pin.
    loadLayers({{0,
                 1,
                 {item(ObjectType::Background, "House", 50, 60, 1, 1, 52.2), barrel,
                  item(ObjectType::Collectible, "Fruit", 200, 100),
                  item(ObjectType::Guard, "DeathKnightIdle", 400, 200, -1),
                  item(ObjectType::WoodenNail, "WoodenNail", 200, 100),
                  item(ObjectType::Static, "RockDecor", 500, 300),
                  powered(ObjectType::Trampoline, "Trampoline", "450"),
                  powered(ObjectType::TrampolineAngled, "TrampolineAngle", "300", "-250"),
                  item(ObjectType::Ground, "CastleBlock3", 300, 380)}}});
    const auto house = withGraphic("House")[0];
    EXPECT_FALSE(house->getComponent<BodyComponent>());
    EXPECT_TRUE(spriteOf(house).pixelSnapping);
    // The sprite keeps its angle in degrees, as the layout gives it.
    EXPECT_EQ(spriteOf(house).rotation.get(), 52.2);
    EXPECT_EQ(house->getComponent<GraphicsComponent>()->layerName, "layer0");

    const auto side = withGraphic("BarrelSide")[0];
    EXPECT_TRUE(side->getComponent<BodyComponent>()->isSideBarrel);
    EXPECT_EQ(physics->sideBarrels.size(), 1u);
    // Snapping is for things that stand still. The barrel moves with its body and keeps fractional
    // positions.
    EXPECT_FALSE(spriteOf(side).pixelSnapping);
    EXPECT_DOUBLE_EQ(spriteOf(side).scaleX.get(), 0.8);

    const auto block = withGraphic("CastleBlock3")[0];
    EXPECT_DOUBLE_EQ(spriteOf(block).scaleX.get(), 2);  // the symbol's own drawing scale, times the item's

    // Only the sprites of moving items follow their bodies.
    for (const char* name : {"BarrelSide", "Fruit"})
        EXPECT_NE(withGraphic(name)[0]->getComponent<GraphicsComponent>()->mc->get<SpriteSyncer>(), nullptr)
            << name;
    for (const char* name : {"DeathKnightIdle", "WoodenNail", "RockDecor", "Trampoline", "CastleBlock3"})
        EXPECT_EQ(withGraphic(name)[0]->getComponent<GraphicsComponent>()->mc->get<SpriteSyncer>(), nullptr)
            << name;

    const auto guard = withGraphic("DeathKnightIdle")[0];
    EXPECT_TRUE(guard->getComponent<GuardComponent>());
    EXPECT_TRUE(bodyOf(guard).fixedRotation());
    EXPECT_EQ(bodyOf(guard).joints().size(), 1u);
    EXPECT_FALSE(clipOf(guard)->paused);  // left playing as created

    const auto nail = withGraphic("WoodenNail")[0];
    EXPECT_EQ(nail->getComponent<BodyComponent>()->constraints.size(), 1u);  // pins the fruit
    EXPECT_EQ(nail->getComponent<BodyComponent>()->type, ObjectType::WoodenNail);

    const auto straight = withGraphic("Trampoline")[0]->getComponent<TrampolineComponent>();
    // This item has no powerX, and the component then holds 0.
    EXPECT_EQ(straight->powerX, 0);
    EXPECT_EQ(straight->powerY, 450);
    const auto angled = withGraphic("TrampolineAngle")[0];
    EXPECT_EQ(angled->getComponent<TrampolineComponent>()->powerX, -250);
    EXPECT_EQ(angled->getComponent<TrampolineComponent>()->powerY, 300);
    EXPECT_EQ(clipOf(angled)->speed, 1.3);

    for (const auto& e : system.getAllEntities()) {
        const auto bc = e->getComponent<BodyComponent>();
        // Layers and backgrounds have no body and so no record.
        if (!bc) continue;
        const BodyRecord* r = findBodyRecord(*bc->body);
        ASSERT_NE(r, nullptr);
        // Starting from a body, the record has to lead to the very entity and component that hold
        // it.
        EXPECT_EQ(r->entity, e.get());
        EXPECT_EQ(r->bodyComponent, bc.get());
        EXPECT_TRUE(bc->body->inWorld());
    }
}

TEST_F(LevelLoaderTest, ALoadedTrampolineThrowsWhatFallsOnItByTheLayoutsPowers) {
    struct Case {
        const char* what;
        LayoutItem trampoline;
        phys::Vec2 throwVelocity;
    };
    // powered() puts its items at x = 300, so each trampoline is moved to a column of its own to
    // keep the three boxes apart.
    auto at = [](LayoutItem it, double x) {
        it.x = x;
        return it;
    };
    // powerY counts upwards, so it becomes a negative y velocity: 450 gives -450. powerX keeps its
    // sign. The straight trampoline ignores it, and an angled one without it throws straight up.
    const Case cases[] = {
        {"straight, its powerX unused",
         at(powered(ObjectType::Trampoline, "Trampoline", "450", "-250"), 100),
         {0, -450}},
        {"angled",
         at(powered(ObjectType::TrampolineAngled, "TrampolineAngle", "300", "-250"), 300),
         {-250, -300}},
        {"angled without powerX",
         at(powered(ObjectType::TrampolineAngled, "TrampolineAngle", "116.6"), 500),
         {0, -116.6}},
    };
    LayoutLayer layer{0, 1, {}};
    for (const Case& c : cases) {
        layer.items.push_back(c.trampoline);
        // The box starts 100 above its trampoline and falls onto it.
        layer.items.push_back(item(ObjectType::Removable, "Box", c.trampoline.x, 200));
    }
    loadLayers({layer});
    const auto boxes = withGraphic("Box");
    ASSERT_EQ(boxes.size(), 3u);
    std::vector<std::optional<phys::Vec2>> thrown(3);
    // Falling boxes have a positive y velocity, so the first negative one marks the throw. Only
    // that first value is kept, before gravity can wear it down over later steps.
    for (int n = 0; n < 60; ++n) {
        system.run();
        for (std::size_t i = 0; i < 3; ++i)
            if (!thrown[i] && bodyOf(boxes[i]).velocity().y < 0) thrown[i] = bodyOf(boxes[i]).velocity();
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(thrown[i]) << "never thrown";
        // Thrown inside a step, before that step's gravity.
        EXPECT_NEAR(thrown[i]->x, cases[i].throwVelocity.x, 1e-3);
        // The step that throws the box still adds its share of gravity. With a dt of 1/60, for
        // example, a throw of -450 would be read as -450 + 5 = -445.
        EXPECT_NEAR(thrown[i]->y, cases[i].throwVelocity.y + 300 * PhysicsProcess::stepSettings.dt, 1e-3);
    }
}

TEST_F(LevelLoaderTest, AnimationsStandStillExceptIdlingTreasureAndGuards) {
    loadLayers(
        {{0,
          1,
          {item(ObjectType::WoodenNail, "WoodenNail", 20, 20), item(ObjectType::Removable, "Box", 100, 100),
           item(ObjectType::Collectible, "TreasureChestOpened", 200, 100),
           powered(ObjectType::Trampoline, "Trampoline", "500")}}});
    // The opened chest is in this list although it is a collectible: it does not idle as the coin
    // does.
    for (const char* name : {"WoodenNail", "Box", "TreasureChestOpened", "Trampoline"}) {
        SCOPED_TRACE(name);
        plat::AnimationSprite* clip = clipOf(withGraphic(name)[0]);
        // Null would mean that the graphic is not an animation, and the next lines use the
        // pointer.
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->paused);
        EXPECT_EQ(clip->position(), 0);
    }
}

TEST_F(LevelLoaderTest, TreasureIdlesBetweenRandomWaits) {
    harness.random().script({0.5, 0.25, 0.0});  // waits of 0 + 0.5 * 15, then 5 + 0.25 * 10, then 5
    loadLayers({{0, 1, {item(ObjectType::Collectible, "Coin", 100, 100)}}});
    const auto coin = withGraphic("Coin")[0];
    plat::AnimationSprite& clip = *clipOf(coin);
    EXPECT_TRUE(clip.paused);
    EXPECT_EQ(clip.position(), 0);
    // The times (in frames of 1/64 s) at which the clip starts and stops.
    std::vector<std::pair<int, bool>> changes;
    // Only changes of state are recorded, so the list stays short however many frames are run.
    bool paused = clip.paused;
    // 1/64 is exact in binary, so adding up the frames brings no rounding. 16 seconds suffice for
    // two passes, which end near frame 968, and are too short for a third: the last wait lasts
    // another 5 seconds, or 320 frames.
    for (int f = 1; f <= 64 * 16; ++f) {
        frame(coin, 1.0 / 64);
        if (clip.paused != paused) changes.emplace_back(f, paused = clip.paused);
    }
    // Plays at 7.5 s for one pass of its two frames (1/15 s), waits 7.5 s, plays again.
    ASSERT_EQ(changes.size(), 4u);
    // 7.5 seconds at 64 frames per second are 480 frames.
    EXPECT_EQ(changes[0], (std::pair<int, bool>{480, false}));
    EXPECT_EQ(changes[1].second, true);
    // A pass of 1/15 second is about 4.27 frames long, so it ends on a whole frame close to that.
    EXPECT_NEAR(changes[1].first - changes[0].first, 64.0 / 15, 1.5);
    EXPECT_FALSE(changes[2].second);
    EXPECT_NEAR(changes[2].first - changes[1].first, 480,
                1);  // the wait starts within the frame the pass ends
    EXPECT_EQ(changes[3].second, true);
    EXPECT_EQ(clip.position(), 0);
    // Each wait takes one number. None left over means that exactly three waits were drawn.
    EXPECT_EQ(harness.random().remaining(), 0u);
}

TEST_F(LevelLoaderTest, TorchesStartAtARandomPointAndSpeed) {
    // The first number picks the starting point as a share of the duration, the second the speed.
    // 0.999 gives 0.9 + 0.2997 = 1.1997, close to the upper limit of 1.2, which is not reached
    // because random numbers stay below 1.
    harness.random().script({0.5, 0.999});
    loadLayers({{0, 1, {item(ObjectType::Background, "Torch", 100, 100)}}});
    plat::AnimationSprite& torch = *clipOf(withGraphic("Torch")[0]);
    EXPECT_DOUBLE_EQ(torch.position(), torch.duration() * 0.5);
    EXPECT_NEAR(torch.speed, 0.9 + 0.3 * 0.999, 1e-12);
    EXPECT_LT(torch.speed, 1.2);
    EXPECT_FALSE(torch.paused);
    // A torch is a background item like the house, yet it is not snapped to whole pixels.
    EXPECT_FALSE(spriteOf(withGraphic("Torch")[0]).pixelSnapping);
}

TEST_F(LevelLoaderTest, LevelOneBuildsItsThirtyFiveItems) {
    // Brings back the built-in table that the fixture has kept.
    LevelLoader::levels = savedLevels;
    harness.random().script({0.1, 0.2, 0.3});  // the fruits' first waits
    LevelLoader::loadLevel(system, 1);
    EXPECT_EQ(LevelLoader::lastLevel, 1);
    // One entity for each of the 35 items, one for each of the 4 layers and one for the hero
    // layer.
    EXPECT_EQ(system.getAllEntities().size(), 35u + 4 + 1);
    EXPECT_EQ(physics->groundBodies.size(), 6u);
    EXPECT_EQ(physics->collectibles.size(), 3u);
    EXPECT_EQ(physics->nails.size(), 3u);
    EXPECT_EQ(physics->dynamicBodies.size(), 7u);  // 2 guards, 2 boxes, 3 fruits
    // Each nail of the level holds exactly one body: one without a joint would be loose, and two
    // would mean overlapping bodies under it.
    for (BodyComponent* n : physics->nails) EXPECT_EQ(n->constraints.size(), 1u);
}

TEST_F(LevelLoaderTest, BrokenTablesAreRefusedWithTheirPlace) {
    struct Case {
        const char* what;
        LayoutItem it;
        const char* message;
    };
    // The type and the scales are optional values, so an item can lack them altogether. Resetting
    // them produces exactly that.
    LayoutItem untyped = item(ObjectType::Removable, "Box", 0, 0);
    untyped.type.reset();
    LayoutItem unscaled = item(ObjectType::Removable, "Box", 0, 0);
    unscaled.scaleX.reset();
    unscaled.scaleY.reset();
    // The messages are parts of the full text. Only the first case also includes the place, where
    // the level and the item count from 1 and the layer from 0.
    const Case cases[] = {
        {"no kind", untyped,
         "level table, level 1, layer 0, item 2 (\"Box\"): a level item needs a \"type\""},
        {"no scales", unscaled, "needs \"scaleX\" and \"scaleY\""},
        {"no shapes", item(ObjectType::Removable, "House", 0, 0),
         "the body catalogue has no shapes for this graphic"},
        {"no power", item(ObjectType::Trampoline, "Trampoline", 0, 0), "a trampoline needs \"powerY\""},
        {"no side power", powered(ObjectType::TrampolineAngled, "TrampolineAngle", "300"),
         "an angled trampoline needs \"powerX\""},
        {"squashed circle", item(ObjectType::Collectible, "Coin", 0, 0, 1, 0.9),
         "a round graphic needs equal, positive scales"},
        {"mirrored circle", item(ObjectType::Removable, "BarrelSide", 0, 0, -1, -1),
         "equal, positive scales"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid item comes first, so the broken one must be reported as item 2.
        const std::vector<SceneLayout> table = {
            SceneLayout{{{0, 1, {item(ObjectType::Background, "House", 0, 0), c.it}}}}};
        try {
            LevelLoader::checkLevelTable(table);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A level without layers is refused too, which is why the built-in levels are filtered before
    // the last check.
    EXPECT_THROW(LevelLoader::checkLevelTable({SceneLayout{}}), std::runtime_error);
    // A level of hundreds of bodies is refused before it is built: piled up, they would take
    // the physics engine minutes per second of play.
    SceneLayout crowded{{{0, 1, {}}, {1, 1, {}}}};
    // Each layer holds 128 items, half of the limit, so the limit is only met when the layers are
    // counted together. Background items count as well, although they have no body.
    crowded.layers[0].items.assign(LevelLoader::maxItems / 2, item(ObjectType::Background, "House", 0, 0));
    crowded.layers[1].items.assign(LevelLoader::maxItems / 2, item(ObjectType::Removable, "Box", 0, 0));
    // Exactly 256 items are still accepted. The 7 is the level number that the message names.
    EXPECT_NO_THROW(LevelLoader::checkLayout(crowded, 7));
    // One more item makes 257, which is refused.
    crowded.layers[1].items.push_back(item(ObjectType::Removable, "Box", 0, 0));
    try {
        LevelLoader::checkLayout(crowded, 7);
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "level table, level 7: 257 items, more than the 256 a level may hold");
    }
    std::vector<SceneLayout> written;  // the built-in levels that have a file
    std::copy_if(savedLevels.begin(), savedLevels.end(), std::back_inserter(written),
                 [](const SceneLayout& l) { return !l.layers.empty(); });
    EXPECT_NO_THROW(LevelLoader::checkLevelTable(written));
}

TEST_F(LevelLoaderTest, TheDebugOptionAddsThePhysicsOutlinesOnTop) {
    // The case without the option runs first and shows that the outlines are not there by default.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        // Has to be set before the load, which is when the view is added.
        Config::debugPhysics = on;
        loadLayers({{0, 1, {item(ObjectType::Removable, "Box", 100, 100)}}});
        int views = 0;
        for (const auto& e : system.getAllEntities())
            if (auto g = e->getComponent<GraphicsComponent>();
                g && dynamic_cast<PhysicsDebugDraw*>(g->mc->sprite())) {
                EXPECT_EQ(g->layerName, "heroLayer");
                EXPECT_EQ(e, system.getAllEntities().back());  // after the hero layer: drawn over everything
                ++views;
            }
        EXPECT_EQ(views, on ? 1 : 0);
        // Clears both the box and the view, so the next round counts only what it has loaded
        // itself.
        for (const auto& e : system.getAllEntities()) system.removeEntity(*e);
        system.run();
    }
    // The option is static and would stay on for later tests. Only EXPECT checks come before this
    // line, so a failed one does not skip it.
    Config::debugPhysics = false;
}
