/*
 * Checks the easing functions and the animated number that runs on them. The easing tests call the
 * functions directly with a progress between 0 and 1. The fixture tests drive one number by hand:
 * animateTo or animateBy starts a tween, update feeds it seconds, and the changed signal reports a
 * new value together with the one before it. The fixture starts that number at 10 and logs the
 * signals, so a test can check both the value reached and how often listeners heard of it.
 */
#include "platform/Animated.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ease = plat::ease;
using Changes = std::vector<std::pair<double, double>>;

TEST(Ease, EveryEasingStartsAtZeroAndEndsAtOne) {
    const plat::Ease all[] = {ease::linear,     ease::quadIn,    ease::quadOut,    ease::quadInOut,
                              ease::cubicIn,    ease::cubicOut,  ease::cubicInOut, ease::backIn,
                              ease::backOut,    ease::backInOut, ease::bounceIn,   ease::bounceOut,
                              ease::bounceInOut};
    for (plat::Ease e : all) {
        // Both ends are compared exactly, so an easing whose formula is a rounding error off at 0
        // or 1 fails here.
        EXPECT_EQ(e(0.0), 0.0);
        EXPECT_EQ(e(1.0), 1.0);
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        const char* what;
        plat::Ease e;
        double t, expected;
    };
    // The back easings leave the range 0 to 1 on purpose: backIn at 0.5 gives 0.25 * (1.35079 -
    // 1.70158), about -0.088, and backOut mirrors it to about 1.088.
    const Case cases[] = {
        {"quadIn", ease::quadIn, 0.5, 0.25},
        {"quadOut", ease::quadOut, 0.5, 0.75},
        {"quadInOut first half", ease::quadInOut, 0.25, 0.125},
        {"quadInOut second half", ease::quadInOut, 0.75, 0.875},
        {"cubicIn", ease::cubicIn, 0.5, 0.125},
        {"cubicOut", ease::cubicOut, 0.5, 0.875},
        {"cubicInOut", ease::cubicInOut, 0.25, 0.0625},
        {"backIn dips below zero", ease::backIn, 0.5, 0.25 * (2.70158 * 0.5 - 1.70158)},
        {"backOut overshoots", ease::backOut, 0.5, 1 + 0.25 * (2.70158 * -0.5 + 1.70158)},
        {"bounceOut first arc", ease::bounceOut, 0.2, 7.5625 * 0.04},
        {"bounceOut second arc", ease::bounceOut, 0.5, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
        {"bounceOut last arc", ease::bounceOut, 0.95, 7.5625 * std::pow(0.95 - 2.625 / 2.75, 2) + 0.984375},
        {"bounceIn mirrors bounceOut", ease::bounceIn, 0.2, 1 - ease::bounceOut(0.8)},
        {"bounceInOut midpoint", ease::bounceInOut, 0.5, 0.5},
        {"backInOut midpoint", ease::backInOut, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.e(c.t), c.expected, 1e-12);
    }
}

struct AnimatedFixture : ::testing::Test {
    plat::AnimatedNumber v{10};
    Changes changes;
    void SetUp() override {
        v.changed.connect([this](double now, double before) { changes.emplace_back(now, before); });
    }
};

TEST_F(AnimatedFixture, TweenLeavesValueAtCallAndEndsExactlyOnTarget) {
    v.animateTo(20, 1.0, ease::quadIn);
    EXPECT_EQ(v.get(), 10);
    EXPECT_TRUE(v.animating());
    EXPECT_TRUE(changes.empty());
    // Half way, quadIn yields 0.25, so the value is 10 + 10 * 0.25 = 12.5.
    v.update(0.5);
    EXPECT_DOUBLE_EQ(v.get(), 12.5);
    v.update(0.25);
    EXPECT_DOUBLE_EQ(v.get(), 10 + 10 * 0.5625);
    v.update(0.25);
    EXPECT_EQ(v.get(), 20);
    EXPECT_FALSE(v.animating());
    // An update after the end must stay silent, which keeps the count below at three.
    v.update(1);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes.back(), (std::pair<double, double>{20, 10 + 10 * 0.5625}));
}

TEST_F(AnimatedFixture, EndsOnTargetEvenWhenTheEasingMissesIt) {
    // This easing stops at 0.999, which would leave the value at about 0.1099, so the end value
    // has to be taken from the target itself.
    v.animateTo(0.1, 0.3, [](double) { return 0.999; });
    for (int i = 0; i < 3; ++i) v.update(0.1);  // 0.1 three times sums to a hair above 0.3
    v.update(0.1);
    EXPECT_EQ(v.get(), 0.1);
    EXPECT_FALSE(v.animating());
}

TEST_F(AnimatedFixture, SettingTheHeldValueNotifiesNobody) {
    v.set(10);
    EXPECT_TRUE(changes.empty());
    v.set(11);
    EXPECT_EQ(changes, (Changes{{11, 10}}));
}

TEST_F(AnimatedFixture, DirectSetEndsTheTweenBeforeNotifying) {
    auto id = v.animateTo(50, 1.0);
    bool animatingInListener = true;
    // The listener looks at animating() during the signal, so the tween has to be gone before the
    // signal goes out, not after.
    v.changed.connect([&](double, double) { animatingInListener = v.animating(); });
    v.set(3);
    EXPECT_FALSE(animatingInListener);
    EXPECT_NE(v.tweenId(), id);
    v.update(1.0);
    EXPECT_EQ(v.get(), 3);
}

TEST_F(AnimatedFixture, NewTweenReplacesTheRunningOneFromTheCurrentValue) {
    auto first = v.animateTo(20, 1.0);
    v.update(0.5);  // 15
    auto second = v.animateTo(0, 1.0);
    EXPECT_NE(first, second);
    EXPECT_EQ(v.tweenId(), second);
    // Half way from 15 to 0 is 7.5; a start from 10 or 20 would give 5 or 10.
    v.update(0.5);
    EXPECT_DOUBLE_EQ(v.get(), 7.5);
}

TEST_F(AnimatedFixture, AnimateByTargetsTheValueHeldAtItsStart) {
    v.update(0);
    v.animateBy(-4, 0.5);
    EXPECT_EQ(v.target(), 6);
    v.update(0.5);
    EXPECT_EQ(v.get(), 6);
}

TEST_F(AnimatedFixture, ZeroSecondTweenSetsAtOnceAndLeavesNoTween) {
    // The id 0 stands for no tween, because the value was already set inside the call.
    EXPECT_EQ(v.animateTo(4, 0), 0u);
    EXPECT_EQ(v.get(), 4);
    EXPECT_FALSE(v.animating());
    EXPECT_EQ(changes, (Changes{{4, 10}}));
}

TEST_F(AnimatedFixture, ListenerMayStartTheNextTweenWhenOneEnds) {
    v.changed.connect([&](double now, double) {
        // This runs inside the update that ends the first tween. Clearing the old tween after the
        // signal would wipe out the one started here.
        if (now == 20) v.animateTo(30, 1.0);
    });
    v.animateTo(20, 0.5);
    v.update(0.5);
    EXPECT_TRUE(v.animating());
    v.update(1.0);
    EXPECT_EQ(v.get(), 30);
}

TEST_F(AnimatedFixture, ChangeSignalCanBeEmittedByHand) {
    v.changed.emit(0, 0);
    EXPECT_EQ(changes, (Changes{{0, 0}}));
}
