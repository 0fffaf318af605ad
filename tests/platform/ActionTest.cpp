/*
 * Checks when scripted steps start, end and hand over to the next. Two clocks matter: the runner's
 * update() starts steps and notices their end, while an animated value moves over time only in its
 * own update(). The ActionRunner tests call these by hand to pin down the order. The Script tests
 * let the harness's frames drive both, with the runner on a parent node and the value on a child.
 */
#include "platform/Action.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Sprite.hpp"
#include "platform/headless/Harness.hpp"

using namespace plat;

namespace {
// Overshoots before settling: it gives 0 at t = 0, peaks at t = 0.5 with 1 + 0.25 * (4 * -0.5 + 3)
// = 1.25, and comes back to 1 at t = 1.
double strongBackOut(double t) {
    double u = t - 1;
    return 1 + u * u * (4 * u + 3);
}
}  // namespace

TEST(ActionRunner, TweenStepTakesHoldAtTheRunnersNextAdvanceFromTheValueFoundThen) {
    auto v = std::make_shared<AnimatedNumber>(0);
    ActionRunner runner;
    runner.run(tweenTo(v, 10, 1.0));
    v->set(4);  // after run(), before the first advance
    EXPECT_FALSE(v->animating());
    runner.update(0.25);
    EXPECT_TRUE(v->animating());
    EXPECT_EQ(v->get(), 4);  // the runner does not advance the value
    // Half of a one-second tween that starts from 4, not 0: 4 + (10 - 4) * 0.5 = 7.
    v->update(0.5);
    EXPECT_DOUBLE_EQ(v->get(), 7);
}

TEST(ActionRunner, SequenceGoesOnInTheAdvanceThatNoticesTheEnd) {
    auto v = std::make_shared<AnimatedNumber>(0);
    std::vector<std::string> log;
    ActionRunner runner;
    runner.run(sequence(tweenTo(v, 1, 0.5), call([&] { log.push_back("called"); })));
    runner.update(0.25);  // takes hold
    v->update(0.25);
    v->update(0.25);  // the tween ends here
    EXPECT_TRUE(log.empty());
    // The value has arrived, but only the runner can notice it, so this advance both ends the
    // tween step and runs the call.
    runner.update(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"called"}));
    EXPECT_TRUE(runner.idle());
}

TEST(ActionRunner, StepWhoseTweenWasReplacedOrSetEndsAndTheSequenceContinues) {
    struct Case {
        const char* what;
        void (*interfere)(AnimatedNumber&);
        double expected;
    };
    // Both cases must end the step long before its 5 s are up. The second tween is never advanced,
    // so the value stays at 0.
    const Case cases[] = {
        {"set directly", [](AnimatedNumber& v) { v.set(3); }, 3},
        {"another tween", [](AnimatedNumber& v) { v.animateTo(-1, 10); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = std::make_shared<AnimatedNumber>(0);
        bool called = false;
        ActionRunner runner;
        runner.run(sequence(tweenTo(v, 1, 5), call([&] { called = true; })));
        runner.update(0.1);
        c.interfere(*v);
        runner.update(0.1);
        EXPECT_TRUE(called);
        EXPECT_EQ(v->get(), c.expected);
    }
}

TEST(ActionRunner, ZeroSecondTweenSetsAndEndsInOneAdvance) {
    auto v = std::make_shared<AnimatedNumber>(0);
    int calls = 0;
    ActionRunner runner;
    runner.run(sequence(tweenTo(v, 5, 0), call([&] { ++calls; })));
    // The value's own update() is never called here, so the runner's advance alone must bring it
    // to 5.
    runner.update(0.1);
    EXPECT_EQ(v->get(), 5);
    EXPECT_EQ(calls, 1);
}

TEST(ActionRunner, DelayHandsTheRestOfTheFrameToTheNextStep) {
    std::vector<double> times;
    double clock = 0;
    ActionRunner runner;
    runner.run(sequence(delay(0.3), call([&] { times.push_back(clock); }), delay(0.3),
                        call([&] { times.push_back(clock); })));
    // The first delay ends in the frame at clock 0.5 with 0.2 s to spare. That leaves 0.1 s of the
    // second delay, which ends in the next frame, at 0.75; starting it afresh at 0.5 would give
    // 1.0 instead.
    for (int i = 0; i < 10; ++i) {
        clock += 0.25;
        runner.update(0.25);
    }
    // 0.3 s ends inside the second frame, 0.6 s inside the third: leftovers are not lost.
    EXPECT_EQ(times, (std::vector<double>{0.5, 0.75}));
}

TEST(ActionRunner, ParallelEndsWhenEveryBranchHasEnded) {
    auto a = std::make_shared<AnimatedNumber>(0);
    bool done = false;
    ActionRunner runner;
    runner.run(sequence(parallel(delay(0.5), delay(0.25), tweenTo(a, 1, 0.75)), call([&] { done = true; })));
    for (int i = 0; i < 3; ++i) {
        // The runner goes first, so the tween takes hold and moves by 0.25 s in the same pass.
        // Three passes give it its full 0.75 s, the longest of the branches.
        runner.update(0.25);
        a->update(0.25);
    }
    EXPECT_FALSE(done);  // the tween ended in the third frame; the next advance notices it
    runner.update(0.25);
    EXPECT_TRUE(done);
}

TEST(ActionRunner, ActionsStartedDuringTheAdvanceWaitForTheNextOne) {
    ActionRunner runner;
    std::vector<std::string> log;
    runner.run(call([&] {
        log.push_back("first");
        // Because the new action waits, one that keeps starting itself again cannot loop forever
        // within a single update().
        runner.run(call([&] { log.push_back("second"); }));
    }));
    runner.update(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    runner.update(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST(ActionRunner, StopAllFromInsideAStepDropsEverything) {
    ActionRunner runner;
    int later = 0;
    runner.run(call([&] { runner.stopAll(); }));
    // This delay would run out within the first update(1), so the stop has to take effect during
    // the advance that is under way.
    runner.run(sequence(delay(0.1), call([&] { ++later; })));
    runner.update(1);
    runner.update(1);
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(runner.idle());
}

TEST(ActionRunner, PendingStepKeepsItsOwnerAliveAndEndsWhenTheSpriteIsDisposed) {
    auto node = Node::make();
    auto sprite = node->emplace<Sprite>();
    ActionRunner runner;
    bool after = false;
    // The reference shares ownership of the sprite, so the step can still reach the value after
    // the test lets go of its own pointer.
    runner.run(sequence(tweenTo(ref(sprite, sprite->x), 100, 10), call([&] { after = true; })));
    runner.update(0.1);
    std::weak_ptr<Sprite> weak = sprite;
    sprite.reset();
    node->dispose();
    node.reset();
    EXPECT_FALSE(weak.expired());  // held by the step
    // The tween's ten seconds are far from over: disposal ends the step, and dropping the step
    // releases the last owner.
    runner.update(0.1);
    EXPECT_TRUE(after);
    EXPECT_TRUE(weak.expired());
}

// A runner on a parent node, the pulsed sprite below it: the button pulse of the menus.
TEST(Script, ButtonPulseTimeline) {
    struct Case {
        const char* what;
        double base;
    };
    for (const Case& c : {Case{"plain", 1.0}, Case{"mirrored", -1.0}}) {
        SCOPED_TRACE(c.what);
        headless::Harness h;
        auto view = Node::make("view");
        view->emplace<Sprite>();
        auto& script = Script::of(*view);
        auto button = Node::make("button");
        auto s = button->emplace<Sprite>();
        s->setScaleXY(c.base, 1);
        view->addChild(button);
        h.engine().root().addChild(view);

        s->scaleX.animateTo(0.5 * c.base, 2.0);  // the button's own tween, replaced by the pulse
        // The scale reaches 0.8 at 0.12 s. The second tween peaks halfway through its 0.25 s, at
        // 0.245 s, with 0.8 + 0.2 * 1.25 = 1.05, and settles at 0.37 s. The mirrored case has the
        // same figures with a minus sign.
        script.run(sequence(tweenTo(ref(s, s->scaleX), 0.8 * c.base, 0.12, ease::cubicOut),
                            tweenTo(ref(s, s->scaleX), c.base, 0.25, strongBackOut)));
        const double dt = 0.005;
        double t = 0;
        double peak = 0;
        while (t < 0.5) {
            h.frame(dt);
            t += dt;
            // Adding 0.005 repeatedly gathers rounding error, so times are compared with a
            // tolerance. The two checked moments fall on frames 24 and 49.
            if (std::abs(t - 0.12) < 1e-9) {
                EXPECT_NEAR(s->scaleX.get(), 0.8 * c.base, 1e-9);
            }
            if (std::abs(t - 0.245) < 1e-9) {
                EXPECT_NEAR(s->scaleX.get(), 1.05 * c.base, 1e-9);
            }
            // Taking the magnitude lets the mirrored case share the expected peak.
            peak = std::max(peak, std::abs(s->scaleX.get()));
        }
        EXPECT_EQ(s->scaleX.get(), c.base);
        EXPECT_NEAR(peak, 1.05, 1e-9);
        EXPECT_TRUE(script.runner.idle());
    }
}

// A pan: the runner sits on the view, the moved scene below it. The call after the tween runs in
// the frame after the one in which the value arrived, before the scene's own update.
TEST(Script, CallAfterATweenRunsInTheFrameAfterTheValueArrives) {
    headless::Harness h;
    auto view = Node::make("view");
    view->emplace<Sprite>();
    auto& script = Script::of(*view);
    auto scene = Node::make("scene");
    auto container = scene->emplace<Sprite>();
    container->setXY(100, 0);
    view->addChild(scene);
    h.engine().root().addChild(view);

    // The callbacks capture `frame`, which is also the loop counter, by reference and so record
    // the frame they run in; -1 means not yet.
    int arrivedIn = -1, calledIn = -1, frame = 0;
    container->x.changed.connect([&](double now, double) {
        if (now == 0) arrivedIn = frame;
    });
    script.run(sequence(tweenTo(ref(container, container->x), 0, 0.25, ease::quadInOut),
                        call([&] { calledIn = frame; })));
    // Ends at the call, or after 20 frames so that a missing call fails instead of hanging. The
    // tween takes hold and first moves in frame 1, so its 0.25 s are used up in frame 4. A frame
    // of 1/16 s is exact in binary, so rounding cannot delay the arrival.
    for (frame = 1; frame <= 20 && calledIn < 0; ++frame) h.frame(1.0 / 16);
    EXPECT_EQ(arrivedIn, 4);  // four frames of 1/16 s
    EXPECT_EQ(calledIn, 5);
}
