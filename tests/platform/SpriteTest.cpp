/*
 * Checks how a sprite's position, scale, rotation and anchor become a matrix, and how matrices and
 * picture sizes combine into the bounds of a node tree. Most cases feed known points or sizes
 * through and compare them with values worked out by hand. The last test checks that a sprite's
 * own update drives its animated numbers.
 */
#include "platform/Sprite.hpp"

#include <gtest/gtest.h>

#include "platform/headless/Harness.hpp"

using namespace plat;

namespace {
// Compares with a tolerance because sine and cosine of angles such as 90 degrees are not exact in
// floating point.
void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
}
}  // namespace

// The anchor is subtracted first, then come scale, rotation and position. With scale (2, 3) and 90
// degrees, (1, 1) becomes (2, 3) and then (-3, 2); mirrored about anchor 10 at x 100, the point 0
// lands on (0 - 10) * -1 + 100 = 110.
TEST(Sprite, LocalMatrixTranslatesRotatesScalesAboutTheAnchor) {
    struct Case {
        const char* what;
        double x, y, sx, sy, rot, ax, ay;
        Vec2 in, out;
    };
    const Case cases[] = {
        {"defaults add nothing", 0, 0, 1, 1, 0, 0, 0, {3, 4}, {3, 4}},
        {"anchor point lands on the position", 10, 20, 1, 1, 0, 37, 80, {37, 80}, {10, 20}},
        {"anchor scales with the sprite", 0, 0, 2, 2, 0, 5, 5, {6, 5}, {2, 0}},
        {"positive angle turns +x to +y", 0, 0, 1, 1, 90, 0, 0, {1, 0}, {0, 1}},
        {"mirroring is about the anchor", 100, 0, -1, 1, 0, 10, 0, {0, 0}, {110, 0}},
        {"turn about the anchor", 50, 50, 1, 1, 180, 10, 10, {20, 10}, {40, 50}},
        {"non-uniform scale then turn", 0, 0, 2, 3, 90, 0, 0, {1, 1}, {-3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite s;
        s.setXY(c.x, c.y).setScaleXY(c.sx, c.sy).setRotation(c.rot).setAnchor(c.ax, c.ay);
        expectNear(s.localMatrix().apply(c.in), c.out);
    }
}

TEST(Sprite, ChildrenLieInTheParentsAnchoredSpace) {
    auto frame = Node::make(), number = Node::make();
    auto f = frame->emplace<Sprite>();
    f->setXY(100, 100).setAnchor(20, 20).setScale(2);
    number->emplace<Sprite>()->setXY(30, 29);
    frame->addChild(number);
    // (30, 29) from the frame picture's top-left corner, scaled with it.
    expectNear(worldMatrix(*number).apply({0, 0}), {100 + (30 - 20) * 2, 100 + (29 - 20) * 2});
}

// With the container's shift of 50, left covers x -50 to -40 and y 0 to 10, and right covers x 250
// to 270 and y 40 to 60. Their union is 320 by 60. The zero-width fill at (1000, 1000) must not
// stretch it, and alone it has no bounds at all.
TEST(Sprite, BoundsCountHiddenAndTransparentSpritesOfPositiveSizeOnly) {
    headless::Harness h;
    auto tex = h.solidTexture(10, 10, {1, 1, 1, 1});
    auto scene = Node::make();
    scene->emplace<Sprite>()->setXY(50, 0);  // the container's x counts
    auto left = Node::make(), right = Node::make(), empty = Node::make();
    auto l = left->emplace<ImageSprite>(tex);
    l->setXY(-100, 0);
    l->visible = false;
    auto r = right->emplace<ImageSprite>(tex);
    r->setXY(200, 40).setScale(2);
    r->alpha.set(0);
    empty->emplace<FillSprite>(Color{}, 0, 30)->setXY(1000, 1000);
    scene->addChild(left).addChild(right).addChild(empty);
    auto b = bounds(*scene);
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, (Rect{-50, 0, 320, 60}));
    EXPECT_FALSE(bounds(*empty));
}

TEST(Sprite, RotatedBoundsHoldTheFourCorners) {
    auto n = Node::make();
    // A quarter turn sends (x, y) to (-y, x), so the 10 by 20 fill spans x -20 to 0 and y 0 to 10.
    n->emplace<FillSprite>(Color{}, 10, 20)->setRotation(90);
    auto b = bounds(*n);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->x, -20, 1e-9);
    EXPECT_NEAR(b->w, 20, 1e-9);
    EXPECT_NEAR(b->h, 10, 1e-9);
}

TEST(Sprite, OwnUpdateAdvancesEveryAnimatedProperty) {
    Sprite s;
    AnimatedNumber* all[] = {&s.x, &s.y, &s.scaleX, &s.scaleY, &s.rotation, &s.alpha, &s.anchorX, &s.anchorY};
    for (AnimatedNumber* v : all) v->animateTo(7, 1.0);
    s.onUpdate(1.0);
    for (AnimatedNumber* v : all) EXPECT_EQ(v->get(), 7);
}
