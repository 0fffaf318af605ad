// Level 1 played headless: its three wooden nails are taken out in turn, the falling
// fruit knocks both guards off by their crush factor, and the fruit comes to rest on
// the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "LevelFixture.hpp"
#include "physics/Joint.hpp"
#include "physics/World.hpp"

namespace {

constexpr double crushThreshold = 1050;

class LevelOneRun : public LevelFixture {
protected:
    struct Guard {
        std::shared_ptr<Entity> entity;
        std::shared_ptr<BodyComponent> body;
        double peak = 0;
        int hitStep = -1;
    };

    // Level 1 as the game builds it, its pieces sorted out by their graphics.
    void build() {
        harness.random().script({0.5, 0.5, 0.5});  // the fruits' idle waits
        LevelLoader::loadLevel(system, 1);
        nails = withGraphic("WoodenNail");
        fruits = withGraphic("Fruit");
        for (const auto& e : withGraphic("DeathKnightIdle"))
            guards.push_back({e, e->getComponent<BodyComponent>()});
    }

    // What a tap on a wooden nail does: its joints leave, then its body.
    void tapNail(const std::shared_ptr<Entity>& nail) {
        auto bc = nail->getComponent<BodyComponent>();
        for (const auto& joint : bc->constraints) PhysicsProcess::space->removeJoint(*joint);
        bc->constraints.clear();
        nail->removeComponent(*bc);
        system.removeEntity(*nail);
    }

    // The guards' judgement before each step: newest first, at most one hit per step.
    void judgeGuards(int step) {
        for (auto it = guards.rbegin(); it != guards.rend(); ++it) {
            if (it->hitStep >= 0) continue;
            const double m = it->body->body->crushFactor();
            it->peak = std::max(it->peak, m);
            if (m > crushThreshold) {
                it->hitStep = step;
                it->entity->removeComponent(*it->body);
                return;
            }
        }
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

TEST_F(LevelOneRun, TappingTheNailsKnocksBothGuardsOff) {
    build();
    ASSERT_EQ(nails.size(), 3u);
    ASSERT_EQ(guards.size(), 2u);
    for (const auto& n : nails) ASSERT_EQ(n->getComponent<BodyComponent>()->constraints.size(), 1u);

    // Left nail at 1 s, right at 2 s, middle at 3 s (layout order: right, middle, left).
    const std::pair<int, int> taps[] = {{30, 2}, {60, 0}, {90, 1}};
    std::vector<int> tapStep(3, -1);
    for (int step = 0; step < 30 * 12; ++step) {
        for (auto [when, nail] : taps)
            if (step == when) tapNail(nails[nail]), tapStep[nail] = step;
        judgeGuards(step);
        system.run();
    }

    const char* names[] = {"left guard", "right guard"};
    for (std::size_t g = 0; g < guards.size(); ++g) {
        std::printf("[ crush    ] %s: peak %.0f against %.0f (margin %.2fx), hit at %.2f s\n", names[g],
                    guards[g].peak, crushThreshold, guards[g].peak / crushThreshold,
                    guards[g].hitStep / 30.0);
        RecordProperty(std::string(names[g]) + " crush peak", std::to_string(guards[g].peak));
        EXPECT_GE(guards[g].hitStep, 0) << names[g];
    }
    // Neither guard goes before its fruit has been let go.
    EXPECT_GT(guards[0].hitStep, tapStep[2]);
    EXPECT_GT(guards[1].hitStep, tapStep[0]);

    for (const auto& f : fruits) {
        phys::Body& b = bodyOf(f);
        SCOPED_TRACE(b.position().x);
        EXPECT_TRUE(inSystem(f));
        EXPECT_TRUE(restsOnGround(b));
        EXPECT_LT(b.velocity().length(), 1);
    }
    EXPECT_TRUE(physics->allSleep());
}
