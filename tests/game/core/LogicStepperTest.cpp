/*
 * Feeds frame times to the logic stepper and counts the steps that reach a process of the system.
 * Time gathers in acc, each whole 1/30 s of it becomes one step, and what is left is carried over
 * and also published as a share of a step in Game::alpha. That value is global, so each test puts
 * it back to 0 at its end.
 */
#include "core/LogicStepper.hpp"

#include <gtest/gtest.h>

#include "core/Game.hpp"
#include "entity/System.hpp"
#include "entity/interests/Interests.hpp"
#include "platform/headless/Harness.hpp"

namespace {

struct Counter : StaticProcess {
    Counter() : StaticProcess(0) {}
    void run() override { ++steps; }
    int steps = 0;
};

TEST(LogicStepper, StepsEveryWholeThirtiethAndCarriesTheFraction) {
    struct Case {
        const char* what;
        double acc, frame;
        int steps;
        double accAfter, alpha;
    };
    // In the first case 0.02 + 0.05 = 0.07 s holds two steps of 0.0333 s and leaves 0.0033 s, a
    // tenth of a step.
    const Case cases[] = {
        {"two steps from a carried fraction", 0.02, 0.05, 2, 0.0033333, 0.1},
        {"no step", 0, 0.02, 0, 0.02, 0.6},
        {"exactly one step", 0, 1.0 / 30, 1, 0, 0},
        {"a whole second", 0, 1, 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        System system;
        Counter& counter = system.registerStaticProcess<Counter>(Interests::any(0));
        LogicStepper stepper(system);
        stepper.acc = c.acc;
        stepper.onUpdate(c.frame);
        EXPECT_EQ(counter.steps, c.steps);
        EXPECT_NEAR(stepper.acc, c.accAfter, 1e-6);
        EXPECT_NEAR(Game::alpha, c.alpha, 1e-6);
        // An alpha of 1 would mean that a whole step was still owed.
        EXPECT_GE(Game::alpha, 0);
        EXPECT_LT(Game::alpha, 1);
    }
    Game::alpha = 0;
}

TEST(LogicStepper, ALongFrameCountsAsOneSecondOfSteps) {
    plat::headless::Harness harness;
    System system;
    Counter& counter = system.registerStaticProcess<Counter>(Interests::any(0));
    auto logic = plat::Node::make("logic");
    logic->add(std::make_shared<LogicStepper>(system));
    harness.engine().root().addChild(logic);
    harness.frame(5.0);
    // Without the limit of one second, five seconds would give 150 steps.
    EXPECT_EQ(counter.steps, 30);
    harness.frame(0);  // a frame without elapsed time is skipped
    EXPECT_EQ(counter.steps, 30);
    Game::alpha = 0;
}

TEST(LogicStepper, SixtyFramesASecondStepEveryOtherFrame) {
    System system;
    Counter& counter = system.registerStaticProcess<Counter>(Interests::any(0));
    LogicStepper stepper(system);
    std::vector<int> perFrame;
    for (int i = 0; i < 6; ++i) {
        const int before = counter.steps;
        stepper.onUpdate(1.0 / 60);
        perFrame.push_back(counter.steps - before);
    }
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(counter.steps, 3);
    Game::alpha = 0;
}

}  // namespace
