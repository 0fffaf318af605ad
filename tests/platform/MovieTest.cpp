/*
 * Checks the timing, looping and placement of animated sprites. The fixture registers one symbol
 * of twelve frames, and lib.create() makes a sprite from it. The tests mostly call onUpdate() by
 * hand with chosen times, so no engine frame or clock rule comes between. Widths and anchors
 * differ from frame to frame, which lets a content rectangle show which frame is current.
 */
#include "platform/Movie.hpp"

#include <gtest/gtest.h>

#include "platform/headless/Harness.hpp"

using namespace plat;

namespace {
struct MovieFixture : ::testing::Test {
    headless::Harness h;
    AnimationLibrary lib;
    void SetUp() override {
        std::vector<AnimationFrame> frames;
        // Frame i is 10 + i wide and 20 high, with its anchor at (5 + i, 8).
        for (int i = 0; i < 12; ++i) frames.push_back({h.solidTexture(10 + i, 20, {1, 1, 1, 1}), 5.0 + i, 8});
        lib.add("Torch", std::move(frames));
    }
};
}  // namespace

TEST_F(MovieFixture, TwelveFramesLoopEveryPointFourSecondsWithOneSignalPerWrap) {
    auto s = lib.create("Torch");
    EXPECT_NEAR(s->duration(), 0.4, 1e-12);
    int loops = 0;
    s->looped.connect([&] { ++loops; });
    // Twelve frames in 0.4 s make 30 a second: 0.39 * 30 = 11.7, so the last frame shows. The next
    // 0.02 reach 0.41, which wraps to 0.01.
    s->onUpdate(0.39);
    EXPECT_EQ(s->frameIndex(), 11u);
    EXPECT_EQ(loops, 0);
    s->onUpdate(0.02);
    EXPECT_EQ(loops, 1);
    EXPECT_NEAR(s->position(), 0.01, 1e-9);
    EXPECT_EQ(s->frameIndex(), 0u);
    s->onUpdate(1.0);  // covers two loops: wraps by the remainder, one signal
    EXPECT_EQ(loops, 2);
    EXPECT_NEAR(s->position(), std::fmod(1.01, 0.4), 1e-9);
}

TEST_F(MovieFixture, PositionIsKeptWithinTheDurationAndTheDurationShowsTheLastFrame) {
    auto s = lib.create("Torch");
    struct Case {
        double set, position;
        std::size_t frame;
    };
    // Positions outside 0..0.4 are clamped. At 0.4 the plain quotient would be 12, one past the
    // last frame, so index 11 is expected.
    const Case cases[] = {{-1, 0, 0}, {0, 0, 0}, {1.0 / 30, 1.0 / 30, 1}, {0.4, 0.4, 11}, {9, 0.4, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        s->setPosition(c.set);
        EXPECT_NEAR(s->position(), c.position, 1e-12);
        EXPECT_EQ(s->frameIndex(), c.frame);
    }
    // At the duration exactly the sprite has not passed it yet: no wrap until it moves on.
    int loops = 0;
    s->looped.connect([&] { ++loops; });
    s->setPosition(s->duration());
    s->onUpdate(0);
    EXPECT_EQ(loops, 0);
}

TEST_F(MovieFixture, PausedSpriteStandsStillAndSpeedScalesTime) {
    auto s = lib.create("Torch");
    s->paused = true;
    s->onUpdate(0.2);
    EXPECT_EQ(s->position(), 0);
    s->paused = false;
    s->speed = 0.5;
    s->onUpdate(0.2);
    EXPECT_NEAR(s->position(), 0.1, 1e-12);
}

TEST_F(MovieFixture, PlayOnceWithAOnceListenerParksTheSprite) {
    for (bool stopAtEnd : {true, false}) {
        SCOPED_TRACE(stopAtEnd);
        auto s = lib.create("Torch");
        s->paused = true;
        s->paused = false;
        // The listener runs inside onUpdate, and the position it sets must survive the rest of
        // that update. It takes s by reference, so the sprite's own signal does not hold a share
        // in the sprite.
        s->looped.connectOnce([&] {
            s->setPosition(stopAtEnd ? s->duration() : 0);
            s->paused = true;
        });
        // Two seconds in all, five times the duration. The 13th step passes 0.4 and triggers the
        // listener; the rest must change nothing, as the sprite is paused.
        for (int i = 0; i < 64; ++i) s->onUpdate(1.0 / 32);
        EXPECT_TRUE(s->paused);
        EXPECT_EQ(s->frameIndex(), stopAtEnd ? 11u : 0u);
    }
}

TEST_F(MovieFixture, FramesArePlacedAtMinusTheirAnchor) {
    auto s = lib.create("Torch");
    EXPECT_EQ(s->contentRect(), (Rect{-5, -8, 10, 20}));
    s->setPosition(0.4);
    // The last frame is 21 wide with its anchor at 16, so its left edge is -16. On a node at (100,
    // 100) that becomes 84, and the top becomes 100 - 8 = 92.
    EXPECT_EQ(s->contentRect(), (Rect{-16, -8, 21, 20}));
    auto n = Node::make();
    n->add(s);
    s->setXY(100, 100);
    EXPECT_EQ(*bounds(*n), (Rect{84, 92, 21, 20}));
    // The frame's anchor is applied apart from the sprite's own anchor property, which stays at 0.
    EXPECT_EQ(s->anchorX.get(), 0);
}

TEST_F(MovieFixture, MissingSymbolNamesTheSymbol) {
    try {
        lib.create("Nope");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Missing symbol \"Nope\"");
    }
    // An empty frame list is refused when it is added, so create() never meets a symbol without
    // frames.
    EXPECT_THROW(lib.add("Empty", {}), std::invalid_argument);
}
