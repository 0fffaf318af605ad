#include "core/process/GuardProcess.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "RulesFixture.hpp"
#include "physics/Body.hpp"

namespace {

constexpr double guardY = 200;
constexpr double headTop = guardY - 16.7;  // the top of the guard's outline

// Guards standing at `xs`, each with a box 40 units above its head.
SceneLayout crushScene(const std::vector<double>& xs, double scaleX = 1) {
    LayoutLayer layer{0, 1, {}};
    for (double x : xs)
        layer.items.push_back(placed(ObjectType::Guard, "DeathKnightIdle", x, guardY, scaleX));
    for (double x : xs)
        layer.items.push_back(placed(ObjectType::Removable, "Box", x + 8 * scaleX, headTop - 26 - 40));
    return {{layer}};
}

class GuardProcessTest : public RulesFixture {
protected:
    // Steps until the last physics step left the body squeezed past the threshold; the guard
    // is judged on it in the next step.
    bool stepUntilCrushed(const phys::Body& body, int maxSteps = 90) {
        for (int i = 0; i < maxSteps; ++i) {
            step();
            if (GuardProcess::crushes(body.crushFactor())) return true;
        }
        return false;
    }
    static std::shared_ptr<GuardComponent> guardOf(const std::shared_ptr<Entity>& e) {
        return e->getComponent<GuardComponent>();
    }
    static std::vector<plat::Node*> smacks(const plat::Node& layer) {
        std::vector<plat::Node*> out;
        for (const auto& child : layer.children())
            if (child->name == GuardProcess::smackClip) out.push_back(child.get());
        return out;
    }
    static std::size_t dynamicContacts(const phys::Body& body) {
        std::size_t n = 0;
        for (const auto& c : body.contacts()) n += !c.sensor && c.other && !c.other->isStatic() ? 1 : 0;
        return n;
    }
};

struct Squeeze {
    const char* what;
    const char* item;
    double bottom;  // of the item's outline below its anchor
    double gap;     // between the guard's head and the item's bottom
    bool knockedOff;
};

class GuardSqueeze : public GuardProcessTest, public testing::WithParamInterface<Squeeze> {};

// What lands on a guard knocks him off only when the physics world measures a squeeze hard
// enough; he stands up to the rest for as long as it lies there. Measured squeezes: a fruit set
// down 250, dropped from 40 860, from 100 1350; a box set down 4600.
TEST_P(GuardSqueeze, OnlyWhatSqueezesHardEnoughKnocksAGuardOff) {
    const Squeeze c = GetParam();
    load({{{0,
            1,
            {placed(ObjectType::Guard, "DeathKnightIdle", 300, guardY),
             placed(ObjectType::Removable, c.item, 302, headTop - c.bottom - c.gap)}}}});
    const auto guard = firstWithGraphic("DeathKnightIdle");
    const phys::Body& body = *guard->getComponent<BodyComponent>()->body;
    double most = 0;
    for (int i = 0; i < 120 && !guardOf(guard)->wasHit; ++i) {
        step();
        if (hasBody(guard)) most = std::max(most, body.crushFactor());
    }
    EXPECT_EQ(guardOf(guard)->wasHit, c.knockedOff) << "highest squeeze " << most;
    EXPECT_EQ(GuardProcess::allHit(), c.knockedOff);
}

INSTANTIATE_TEST_SUITE_P(Loads, GuardSqueeze,
                         testing::Values(Squeeze{"AFruitSetDown", "Fruit", 11, 0, false},
                                         Squeeze{"AFruitDroppedFromForty", "Fruit", 11, 40, false},
                                         Squeeze{"AFruitDroppedFromAHundred", "Fruit", 11, 100, true},
                                         Squeeze{"ABoxSetDown", "Box", 26, 0, true},
                                         Squeeze{"ABoxDroppedFromForty", "Box", 26, 40, true}),
                         [](const testing::TestParamInfo<Squeeze>& load) { return load.param.what; });

TEST_F(GuardProcessTest, EachGuardIdlesAtItsOwnSpeedAndNoGuardMeansAllHit) {
    EXPECT_TRUE(GuardProcess::allHit());
    Main::random = &harness.random();
    harness.random().script({0.0, 0.5, 0.999});
    LayoutLayer layer{0, 1, {}};
    for (double x : {100.0, 300.0, 500.0})
        layer.items.push_back(placed(ObjectType::Guard, "DeathKnightIdle", x, guardY));
    load({{layer}});
    const auto guards = withGraphic("DeathKnightIdle");
    ASSERT_EQ(guards.size(), 3u);
    const double speeds[] = {0.85, 1.0, 0.85 + 0.3 * 0.999};
    for (std::size_t i = 0; i < guards.size(); ++i) EXPECT_DOUBLE_EQ(clipOf(guards[i])->speed, speeds[i]);
    EXPECT_EQ(GuardProcess::currentGuards.size(), 3u);
    EXPECT_FALSE(GuardProcess::allHit());
}

class GuardKnockOff : public GuardProcessTest, public testing::WithParamInterface<double> {};

TEST_P(GuardKnockOff, ACrushedGuardLeavesTheWorldAndTurnsHurtInTheTopLayer) {
    load(crushScene({300}, GetParam()));
    const auto guard = firstWithGraphic("DeathKnightIdle");
    const auto body = guard->getComponent<BodyComponent>();
    const auto gfx = guard->getComponent<GraphicsComponent>();
    plat::Node* standingLayer = gfx->mc->parent();
    const double x0 = gfx->mc->sprite()->x.get(), y0 = gfx->mc->sprite()->y.get();
    ASSERT_FALSE(GuardProcess::allHit());

    ASSERT_TRUE(stepUntilCrushed(*body->body));
    EXPECT_FALSE(guardOf(guard)->wasHit);  // judged in the next step, on this squeeze
    const std::size_t touching = dynamicContacts(*body->body);
    system.run();

    EXPECT_TRUE(guardOf(guard)->wasHit);
    EXPECT_FALSE(guardOf(guard)->finished);
    EXPECT_EQ(played("Guard HIT"), 1u);
    EXPECT_FALSE(hasBody(guard));
    EXPECT_FALSE(body->body->inWorld());
    EXPECT_TRUE(body->body->joints().empty());  // the pin left with it
    EXPECT_TRUE(guard->processes.empty());
    EXPECT_TRUE(GuardProcess::currentGuards.empty());
    EXPECT_TRUE(GuardProcess::allHit());

    // The hurt clip replaces the idle one where it stood, at its own scale and facing.
    plat::AnimationSprite* hurt = clipOf(guard);
    ASSERT_NE(hurt, nullptr);
    EXPECT_EQ(hurt->animation().name(), GuardProcess::hurtClip);
    EXPECT_DOUBLE_EQ(hurt->scaleX.get(), hurtScale);
    EXPECT_DOUBLE_EQ(hurt->scaleY.get(), hurtScale);
    EXPECT_DOUBLE_EQ(hurt->x.get(), x0);
    EXPECT_DOUBLE_EQ(hurt->y.get(), y0);
    EXPECT_EQ(gfx->layerName, "heroLayer");
    EXPECT_EQ(gfx->mc->parent(), scene->layerHash.at("heroLayer")->layer.get());
    EXPECT_GE(touching, 1u);
    EXPECT_EQ(smacks(*standingLayer).size(), touching);

    // It plays once and holds its last frame; the entity goes once the fall has ended.
    frames(3);
    EXPECT_TRUE(hurt->paused);
    EXPECT_DOUBLE_EQ(hurt->position(), hurt->duration());
    EXPECT_TRUE(inSystem(guard));
    system.run();
    EXPECT_FALSE(inSystem(guard));
    EXPECT_EQ(gfx->mc->parent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FacingEitherWay, GuardKnockOff, testing::Values(1.0, -1.0));

struct Flight {
    double vx;     // the guard's horizontal speed when hit
    double leap;   // how high it leaps
    double drift;  // how far it drifts sideways
    double tilt;   // the angle it ends at, degrees
};

class GuardFlight : public GuardProcessTest, public testing::WithParamInterface<Flight> {};

TEST_P(GuardFlight, AKnockedOffGuardLeapsDriftsTiltsAndFallsOutOfTheScene) {
    const Flight f = GetParam();
    load(crushScene({300}));
    const auto guard = firstWithGraphic("DeathKnightIdle");
    const auto body = guard->getComponent<BodyComponent>();
    ASSERT_TRUE(stepUntilCrushed(*body->body));
    body->body->setVelocity({f.vx, 0});
    system.run();
    ASSERT_TRUE(guardOf(guard)->wasHit);

    plat::Sprite& s = *guard->getComponent<GraphicsComponent>()->mc->sprite();
    const double x0 = s.x.get(), y0 = s.y.get();
    const double dt = 1.0 / 120;
    double top = y0, topAt = 0, landedAt = -1;
    for (double t = dt; t < 3; t += dt) {
        harness.frame(dt);
        if (s.y.get() < top) top = s.y.get(), topAt = t;
        if (landedAt < 0 && s.y.get() == GuardProcess::fallTo) landedAt = t;
    }
    const double t1 = f.leap / 250;
    // Times within a frame or two: the tweens take hold at the first frame after the hit.
    EXPECT_NEAR(top, y0 - f.leap, 1e-3);
    EXPECT_NEAR(topAt, t1, 2 * dt);
    EXPECT_NEAR(landedAt, t1 + (GuardProcess::fallTo - (y0 - f.leap)) / 450, 3 * dt);
    EXPECT_DOUBLE_EQ(s.y.get(), GuardProcess::fallTo);
    EXPECT_NEAR(s.x.get(), x0 + f.drift, 1e-4);  // the engine keeps speeds in floats
    EXPECT_DOUBLE_EQ(s.rotation.get(), f.tilt);
    EXPECT_DOUBLE_EQ(s.scaleX.get(), 1.2 * hurtScale);  // 1.2 times its drawn size
    EXPECT_DOUBLE_EQ(s.scaleY.get(), 1.2 * hurtScale);
}

INSTANTIATE_TEST_SUITE_P(BySpeed, GuardFlight,
                         testing::Values(Flight{0, 90, 0, 0},         // no speed: the lowest leap
                                         Flight{-25, 160, -50, -20},  // 17.5 clamped to 16
                                         Flight{20, 140, 40, 20},     // 14: within the range
                                         Flight{3, 90, 6, 20}));      // 2.1 raised to 9

TEST_F(GuardProcessTest, OfTwoGuardsCrushedByOneStepTheNewerGoesFirst) {
    load(crushScene({150, 450}));
    const auto guards = withGraphic("DeathKnightIdle");
    ASSERT_EQ(guards.size(), 2u);
    const auto older = guards[0], newer = guards[1];
    const auto olderBody = older->getComponent<BodyComponent>();
    const auto newerBody = newer->getComponent<BodyComponent>();
    ASSERT_TRUE(stepUntilCrushed(*newerBody->body));
    ASSERT_TRUE(GuardProcess::crushes(olderBody->body->crushFactor()));

    system.run();
    EXPECT_TRUE(guardOf(newer)->wasHit);
    EXPECT_FALSE(guardOf(older)->wasHit);
    EXPECT_TRUE(hasBody(older));
    EXPECT_FALSE(GuardProcess::allHit());

    // The older one is judged on what the physics step in between left.
    const bool stillCrushed = GuardProcess::crushes(olderBody->body->crushFactor());
    system.run();
    EXPECT_EQ(guardOf(older)->wasHit, stillCrushed);
    EXPECT_EQ(played("Guard HIT"), stillCrushed ? 2u : 1u);
}

TEST_F(GuardProcessTest, SmacksComeOnlyFromDynamicBodiesAndTurnWhilePlayingOnce) {
    Main::random = &harness.random();
    harness.random().script({0.5, 0.25, 0.75});  // idle speed; the smack's angle and turn
    SceneLayout layout = crushScene({300});
    // A nail whose square overlaps the guard's side while its point lies outside the guard.
    layout.layers[0].items.push_back(placed(ObjectType::WoodenNail, "WoodenNail", 265, guardY + 40));
    load(layout);
    const auto guard = firstWithGraphic("DeathKnightIdle");
    const auto body = guard->getComponent<BodyComponent>();
    plat::Node* standingLayer = guard->getComponent<GraphicsComponent>()->mc->parent();
    ASSERT_TRUE(stepUntilCrushed(*body->body));

    std::size_t sensors = 0;
    phys::Vec2 point;
    for (const auto& c : body->body->contacts()) {
        sensors += c.sensor ? 1 : 0;
        if (!c.sensor && c.point) point = *c.point;
    }
    ASSERT_EQ(sensors, 1u);
    ASSERT_EQ(dynamicContacts(*body->body), 1u);
    system.run();

    const auto effects = smacks(*standingLayer);
    ASSERT_EQ(effects.size(), 1u);
    const std::shared_ptr<plat::Node> effect = effects[0]->shared_from_this();  // outlives its detaching
    auto* clip = dynamic_cast<plat::AnimationSprite*>(effects[0]->sprite());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->animation().name(), GuardProcess::smackClip);
    EXPECT_DOUBLE_EQ(clip->x.get(), point.x);
    EXPECT_DOUBLE_EQ(clip->y.get(), point.y);
    EXPECT_DOUBLE_EQ(clip->rotation.get(), 90);
    // Drawn above what stood in that layer before the hit.
    EXPECT_EQ(standingLayer->children().back().get(), effects[0]);

    frames(0.55);
    EXPECT_DOUBLE_EQ(clip->rotation.get(), 90 + 30 - 60 * 0.75);
    EXPECT_TRUE(clip->visible);
    frames(0.2);  // past its one play
    EXPECT_FALSE(clip->visible);
    EXPECT_TRUE(smacks(*standingLayer).empty());
}

}  // namespace
