/*
 * Checks when states begin and run, and which state holds after a forced switch. Callbacks append
 * to a log, so the tests compare the order of calls as well as the final state.
 */
#include "statemachine/StateMachine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

TEST(StateMachine, BeginCallbacksRunInOrderEachTimeTheStateBegins) {
    Log log;
    State idle;
    idle.onBegin([&] { log.push_back("one"); }).onBegin([&] { log.push_back("two"); });
    // Constructing the machine with a state already begins it, and forcing the state it is in
    // begins it again; hence each callback appears twice.
    StateMachine machine(&idle);
    machine.forceSwitch(idle);
    EXPECT_EQ(log, (Log{"one", "two", "one", "two"}));
}

TEST(StateMachine, ASwitchForcedDuringAStepWinsOverTheStepsResult) {
    Log log;
    State walk, jump;
    StateMachine machine;
    jump.onBegin([&] { log.push_back("jump begins"); }).onRun([&] { log.push_back("jump runs"); });
    walk.onRun([&] {
            log.push_back("walk 1");
            machine.forceSwitch(jump);
        })
        .onRun([&] { log.push_back("walk 2"); });
    machine.begin(walk);
    machine.run();
    EXPECT_EQ(machine.state, &jump);
    EXPECT_FALSE(machine.wasForced);
    // The forced state begins at once, but the callbacks left in the current step still run. The
    // new state first runs in the next step.
    EXPECT_EQ(log, (Log{"walk 1", "jump begins", "walk 2"}));
    machine.run();
    EXPECT_EQ(log.back(), "jump runs");
}

TEST(StateMachine, ASwitchForcedBetweenStepsIsCurrentAtOnce) {
    Log log;
    State walk, jump;
    walk.onRun([&] { log.push_back("walk"); });
    jump.onRun([&] { log.push_back("jump"); });
    StateMachine machine(&walk);
    machine.forceSwitch(jump);
    EXPECT_EQ(machine.state, &jump);
    // The flag stays set until the next run clears it.
    EXPECT_TRUE(machine.wasForced);
    machine.run();
    EXPECT_EQ(log, (Log{"jump"}));
    EXPECT_FALSE(machine.wasForced);
}

TEST(StateMachine, TheOuterForcedSwitchWinsOverOneMadeByABeginCallback) {
    State a, b;
    StateMachine machine;
    a.onBegin([&] { machine.forceSwitch(b); });
    machine.forceSwitch(a);
    // Forcing b from within a's begin callback is nested inside the switch to a, which has the
    // last word.
    EXPECT_EQ(machine.state, &a);
}

TEST(StateMachine, AMachineWithoutAStateDoesNothing) {
    StateMachine machine;
    machine.run();
    EXPECT_EQ(machine.state, nullptr);
}

}  // namespace
