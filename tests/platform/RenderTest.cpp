/*
 * Runs scenes and textures through the headless engine and checks the resulting pixels. Scene
 * tests hang sprites on nodes, run a frame and then read the screen; a change to a sprite shows
 * only after another frame. Texture tests paint directly and read the texels back without a frame.
 * Together they cover drawing order, transforms, views into shared textures, disposal, loss of the
 * GPU and animation timing.
 */
#include <gtest/gtest.h>

#include "platform/Movie.hpp"
#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"
#include "platform/headless/Harness.hpp"

using namespace plat;

namespace {
// Colours are packed as 0xRRGGBBAA, the form that rgbaAt is compared with.
constexpr std::uint32_t red = 0xff0000ff, green = 0x00ff00ff, blue = 0x0000ffff, black = 0x000000ff;

// googletest builds a new fixture for each test, so each starts with its own engine and a 40 x 30
// stage.
struct RenderFixture : ::testing::Test {
    headless::Harness h{{.stageWidth = 40, .stageHeight = 30}};
    std::uint32_t at(int x, int y) { return h.renderer().screen().rgbaAt(x, y); }
    // Wraps the sprite in a new node under `parent`, or under the root if none is given. Nodes put
    // later under the same parent draw later. The sprite is moved in, so a test that wants to
    // change it afterwards keeps its own pointer.
    std::shared_ptr<Node> put(std::shared_ptr<Sprite> s, Node* parent = nullptr) {
        auto n = Node::make();
        n->add(std::move(s));
        (parent ? *parent : h.engine().root()).addChild(n);
        return n;
    }
};

// Adds the region's origin, so a view is read at its own coordinates although its pixels lie in a
// larger surface. The texture must be backed by a CpuTexture, as the cast isn't checked.
std::uint32_t texel(const Texture& t, int x, int y) {
    auto* cpu = dynamic_cast<const headless::CpuTexture*>(t.resource());
    Rect r = t.region();
    return cpu->surface().rgbaAt(int(r.x) + x, int(r.y) + y);
}
}  // namespace

TEST_F(RenderFixture, LaterSiblingsDrawOnTopAndAlphaMultipliesDownTheTree) {
    put(std::make_shared<FillSprite>(Color{1, 0, 0, 1}, 20, 20));
    auto group = std::make_shared<Sprite>();
    group->setAlpha(0.5);
    auto g = put(group);
    auto top = std::make_shared<FillSprite>(Color{0, 0, 1, 1}, 10, 10);
    top->setXY(5, 5);
    put(top, g.get());
    h.frame(1.0 / 64);
    EXPECT_EQ(at(1, 1), red);
    // The group's 0.5 passes to the blue child: half of 255 rounds to 0x80 for blue, and the same
    // share of red remains.
    EXPECT_EQ(at(7, 7), 0x800080ff);  // half blue over red
    EXPECT_EQ(at(25, 25), black);
    // Hiding the group's sprite hides the child node's sprite too, so the red fill shows again at
    // (7, 7).
    group->visible = false;
    h.frame(1.0 / 64);
    EXPECT_EQ(at(7, 7), red);
}

TEST_F(RenderFixture, MirroredAndTurnedPicturesLandWhereTheMatrixSays) {
    // A 4 x 2 picture: left half red, right half green.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            px.insert(px.end(), {std::uint8_t(x < 2 ? 255 : 0), std::uint8_t(x < 2 ? 0 : 255), 0, 255});
    auto tex = std::make_shared<Texture>(h.renderer().createImage(4, 2, px));
    auto s = std::make_shared<ImageSprite>(tex);
    // A picture x maps to 20 - 2 * (x - 2), so column edge 0 lands at 24 and edge 4 at 16, which
    // puts red on the right.
    s->setAnchor(2, 1).setXY(20, 10).setScaleXY(-2, 2);  // mirrored about its centre
    put(s);
    h.frame(1.0 / 64);
    EXPECT_EQ(at(17, 10), green);  // covers 16..24 by 8..12
    EXPECT_EQ(at(23, 10), red);
    EXPECT_EQ(at(15, 10), black);
    // A turn of 90 degrees sends the picture's x axis down the screen: y = 10 + 2 * (x - 2), so
    // the red half covers 6..10.
    s->setScaleXY(2, 2).setRotation(90);  // left half now on top
    h.frame(1.0 / 64);
    EXPECT_EQ(at(20, 7), red);  // covers 18..22 by 6..14
    EXPECT_EQ(at(20, 13), green);
}

TEST_F(RenderFixture, PixelSnappingRoundsOnlyTheFinalTranslation) {
    auto s = std::make_shared<FillSprite>(Color{1, 0, 0, 1}, 2, 2);
    s->setXY(10.6, 0);
    put(s);
    h.frame(1.0 / 64);
    // Snapping is on unless it is switched off. The scene holds one sprite, so quad 0 is its fill,
    // and x = 10.6 rounds to 11.
    EXPECT_EQ(h.renderer().lastFrame()[0].corners[0], (Vec2{11, 0}));
    s->pixelSnapping = false;
    h.frame(1.0 / 64);
    EXPECT_EQ(h.renderer().lastFrame()[0].corners[0], (Vec2{10.6, 0}));
}

TEST_F(RenderFixture, BlankTexturesAreTransparentAndTakeUnscaledDrawsCutAtTheirEdges) {
    Engine& e = h.engine();
    auto redTile = h.solidTexture(4, 4, {1, 0, 0, 1});
    auto half = h.solidTexture(2, 2, {0, 0, 1, 0.5f});
    auto scratch = e.createTexture(6, 4);
    EXPECT_EQ(texel(*scratch, 0, 0), 0u);
    // Of the red tile only columns 0..1 fall inside. The next draw fills columns 4..5 of rows
    // 2..3, and the blue one columns 2..3 of rows 0..1, so (3, 3) and (5, 1) stay clear.
    scratch->drawTexture(*redTile, -2, 0);
    scratch->drawTexture(*redTile, 4, 2);
    scratch->drawTexture(*half, 2, 0);
    EXPECT_EQ(texel(*scratch, 0, 0), red);
    EXPECT_EQ(texel(*scratch, 1, 3), red);
    // Blue stays at 0xff with alpha 0x80, so texels hold straight colour, not colour multiplied by
    // alpha.
    EXPECT_EQ(texel(*scratch, 2, 0), 0x0000ff80);  // half-transparent blue over nothing
    EXPECT_EQ(texel(*scratch, 3, 3), 0u);
    EXPECT_EQ(texel(*scratch, 5, 3), red);
    EXPECT_EQ(texel(*scratch, 5, 1), 0u);

    // Drawing a view draws only its rectangle; a view of a view counts in the view's pixels.
    auto base = e.createTexture(6, 4);
    // The offsets add up: (1, 0) plus (3, 2) is (4, 2) in scratch, where the second red tile was
    // drawn.
    auto view = scratch->sub(1, 0, 5, 4)->sub(3, 2, 2, 2);
    EXPECT_EQ(view->width(), 2);
    base->drawTexture(*view, 0, 0);
    EXPECT_EQ(texel(*base, 0, 0), red);
    EXPECT_EQ(texel(*base, 1, 1), red);
    EXPECT_EQ(texel(*base, 2, 0), 0u);
}

TEST_F(RenderFixture, PaintingIntoAViewStaysInsideIt) {
    auto base = h.engine().createTexture(6, 4);
    auto view = base->sub(2, 0, 2, 4);
    // The rectangle overshoots the view on all sides, yet columns 1 and 4 of the base must stay
    // untouched.
    view->fillRect(-5, -5, 20, 20, {0, 1, 0, 1});
    EXPECT_EQ(texel(*base, 1, 0), 0u);
    EXPECT_EQ(texel(*base, 2, 0), green);
    EXPECT_EQ(texel(*base, 3, 3), green);
    EXPECT_EQ(texel(*base, 4, 0), 0u);
    view->clear();
    EXPECT_EQ(texel(*base, 2, 0), 0u);
    auto picture = h.solidTexture(2, 2, {1, 1, 1, 1});
    // Only textures made blank by the engine take painting here; one made as a picture throws.
    EXPECT_THROW(picture->fillRect(0, 0, 1, 1, {}), std::logic_error);
}

TEST_F(RenderFixture, DisposedTexturesDrawNothingAndTheirViewsGoWithThem) {
    auto tex = h.solidTexture(8, 8, {0, 0, 1, 1});
    auto view = tex->sub(0, 0, 4, 4);
    put(std::make_shared<ImageSprite>(view));
    // Disposal goes downward only: the view's parent stays valid, while disposing the parent below
    // invalidates its views.
    view->dispose();
    EXPECT_TRUE(tex->valid());
    auto whole = std::make_shared<ImageSprite>(tex);
    whole->setXY(10, 0);
    put(whole);
    tex->dispose();
    // sub() on a disposed texture still returns an object to ask, but one that isn't valid.
    EXPECT_FALSE(tex->sub(0, 0, 2, 2)->valid());
    h.frame(1.0 / 64);
    EXPECT_EQ(at(1, 1), black);
    EXPECT_EQ(at(11, 1), black);
}

TEST_F(RenderFixture, LosingTheGpuClearsPaintedPixelsAndRestoringSignalsAvailability) {
    auto painted = h.engine().createTexture(2, 2);
    painted->fillRect(0, 0, 2, 2, {1, 0, 0, 1});
    auto picture = h.solidTexture(2, 2, {0, 1, 0, 1});
    std::vector<std::pair<bool, bool>> seen;
    // Connected before the loss, so that both changes are caught, each as the new value followed
    // by the old.
    h.engine().gpuAvailable().changed.connect([&](bool now, bool before) { seen.emplace_back(now, before); });
    h.loseGpu();
    // Painted pixels are lost with the GPU, while a texture made from a picture keeps its texels.
    EXPECT_EQ(texel(*painted, 0, 0), 0u);
    EXPECT_EQ(texel(*picture, 0, 0), green);
    h.restoreGpu();
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
}

TEST_F(RenderFixture, AnimationFramesDrawAtMinusTheirAnchor) {
    AnimationLibrary lib;
    lib.add("Blink", {{h.solidTexture(4, 4, {1, 0, 0, 1}), 2, 2, 0.5},
                      {h.solidTexture(4, 4, {0, 0, 1, 1}), 0, 0, 0.5}});
    auto s = lib.create("Blink");
    s->setXY(10, 10);
    put(s);
    // At 0.25 s the first frame shows. Its anchor (2, 2) moves it from 10 to 8, so it covers 8..12
    // and pixel 12 is just outside.
    h.frame(0.25);
    EXPECT_EQ(at(8, 8), red);
    EXPECT_EQ(at(12, 12), black);
    // The time adds up to 0.75 s, past the first frame's 0.5 s. The second frame has anchor (0, 0)
    // and covers 10..14.
    h.frame(0.5);
    EXPECT_EQ(at(8, 8), black);
    EXPECT_EQ(at(13, 13), blue);
}
