// Level 1 played headless through the game's processes: its three wooden nails are tapped
// in turn through the engine's pointer signal, the falling fruit knocks both guards off by
// their crush factor, the fruit comes to rest on the ground and the level goes to the hero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "RulesFixture.hpp"
#include "physics/World.hpp"

namespace {

class LevelOneRun : public RulesFixture {
protected:
    struct Guard {
        std::shared_ptr<Entity> entity;
        std::shared_ptr<BodyComponent> body;
        double peak = 0;
        int hitStep = -1;
    };

    void build() {
        loadLevelOne();
        nails = withGraphic("WoodenNail");
        fruits = withGraphic("Fruit");
        for (const auto& e : withGraphic("DeathKnightIdle"))
            guards.push_back({e, e->getComponent<BodyComponent>()});
        startRules();
    }

    void tapNail(const std::shared_ptr<Entity>& nail) {
        const plat::Sprite& s = *nail->getComponent<GraphicsComponent>()->mc->sprite();
        tap(s.x.get(), s.y.get());
    }

    bool restsOnGround(phys::Body& fruit) const {
        for (phys::Body* b : fruit.touchingBodies())
            if (std::find(physics->groundBodies.begin(), physics->groundBodies.end(), b) !=
                physics->groundBodies.end())
                return true;
        return false;
    }

    std::vector<std::shared_ptr<Entity>> nails, fruits;
    std::vector<Guard> guards;
};

}  // namespace

TEST_F(LevelOneRun, TappingTheNailsKnocksBothGuardsOffAndWinsTheLevel) {
    build();
    ASSERT_EQ(nails.size(), 3u);
    ASSERT_EQ(guards.size(), 2u);
    for (const auto& n : nails) ASSERT_EQ(n->getComponent<BodyComponent>()->constraints.size(), 1u);

    // Left nail at 1 s, right at 2 s, middle at 3 s (layout order: right, middle, left).
    const std::pair<int, int> taps[] = {{30, 2}, {60, 0}, {90, 1}};
    std::vector<int> tapStep(3, -1);
    std::vector<phys::Body*> fruitBodies;
    for (const auto& f : fruits) fruitBodies.push_back(&bodyOf(f));
    int step = 0;
    for (; step < 30 * 12 && PhysicsProcess::simulate; ++step) {
        for (auto [when, nail] : taps)
            if (step == when) tapNail(nails[nail]), tapStep[nail] = step;
        // What each standing guard is judged on in this step.
        for (Guard& g : guards)
            if (g.hitStep < 0) g.peak = std::max(g.peak, g.body->body->crushFactor());
        this->step();
        for (Guard& g : guards)
            if (g.hitStep < 0 && g.entity->getComponent<GuardComponent>()->wasHit) g.hitStep = step;
    }

    const char* names[] = {"left guard", "right guard"};
    for (std::size_t g = 0; g < guards.size(); ++g) {
        std::printf("[ crush    ] %s: peak %.0f against %.0f (margin %.2fx), hit at %.2f s\n", names[g],
                    guards[g].peak, GuardProcess::crushThreshold,
                    guards[g].peak / GuardProcess::crushThreshold, guards[g].hitStep / 30.0);
        RecordProperty(std::string(names[g]) + " crush peak", std::to_string(guards[g].peak));
        EXPECT_GE(guards[g].hitStep, 0) << names[g];
        EXPECT_FALSE(inSystem(guards[g].entity)) << names[g] << " has not fallen out of the scene";
        EXPECT_EQ(clipOf(guards[g].entity)->animation().name(), GuardProcess::hurtClip);
    }
    // Neither guard goes before its fruit has been let go.
    EXPECT_GT(guards[0].hitStep, tapStep[2]);
    EXPECT_GT(guards[1].hitStep, tapStep[0]);
    EXPECT_EQ(played("TAP SCREEN"), 3u);
    EXPECT_EQ(played("Guard HIT"), 2u);

    // Won: the world stands still with every fruit on the ground, and the hero takes over.
    ASSERT_FALSE(PhysicsProcess::simulate) << "not handed over after " << step / 30.0 << " s";
    std::printf("[ win      ] handed over at %.2f s\n", step / 30.0);
    EXPECT_FALSE(inSystem(rules));
    for (phys::Body* b : fruitBodies) {
        SCOPED_TRACE(b->position().x);
        EXPECT_TRUE(b->inWorld());
        EXPECT_TRUE(restsOnGround(*b));
    }
    std::shared_ptr<Entity> hero;
    for (const auto& e : system.getAllEntities())
        if (e->getComponent<HeroComponent>()) hero = e;
    ASSERT_NE(hero, nullptr);
    const auto& order = hero->getComponent<HeroComponent>()->collectEntities;
    ASSERT_EQ(order.size(), 3u);
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(bodyOf(order[i - 1]).worldCenterOfMass().x, bodyOf(order[i]).worldCenterOfMass().x);
}
