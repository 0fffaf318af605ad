/*
 * Checks a scrolling wall backdrop on a headless renderer: how it paints wall pictures from two
 * sheet tiles, lays panels of them in a strip, and carries that strip through scrolls and changes
 * of view. The fixture puts a small drawn sheet, an engine and a seeded random source into the
 * game's globals before make() builds the backdrop. A scroll is driven as one prepare call, then
 * scrollTo with positions, then finishedScroll. Many results are exact positions and panel
 * identities; firstGap instead asks whether the view is covered, however the panels happen to lie.
 */
#include "graphics/CastleBackground.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

#include "Main.hpp"
#include "Utils.hpp"
#include "VisibleBounds.hpp"
#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "platform/Animated.hpp"
#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"
#include "platform/headless/CpuTexture.hpp"
#include "platform/headless/Harness.hpp"

namespace {

// Packed with red in the top byte and alpha in the lowest, the form in which pixel() returns a
// colour.
constexpr std::uint32_t red = 0xff0000ff, green = 0x00ff00ff, blue = 0x0000ffff;

// One sheet picture: tile 1 red with its last 20 columns green, tile 2 blue, a column of three
// greys; `columnHeight` rows for the column.
std::shared_ptr<plat::Texture> sheetPicture(plat::headless::Harness& h, int columnHeight) {
    // At least 100 rows, so that the two tiles stay whole when a test asks for a column lower than
    // they are.
    const int w = 264, ht = std::max(columnHeight, 100);
    std::vector<std::uint8_t> px(std::size_t(w) * ht * 4);
    for (int y = 0; y < ht; ++y)
        for (int x = 0; x < w; ++x) {
            // Zero stands for "nothing drawn here" and becomes a transparent pixel, so the sheet
            // cannot hold opaque black.
            std::uint32_t c = 0;
            if (x < 100 && y < 100) c = x < 80 ? 0xff0000 : 0x00ff00;
            if (x >= 100 && x < 200 && y < 100) c = 0x0000ff;
            // The greys change at rows 35 and 290, where the column is cut into top, middle and
            // bottom. With 317 rows that gives slices of 35, 255 and 27.
            if (x >= 200) c = y < 35 ? 0x111111 : y < 290 ? 0x222222 : 0x333333;
            std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            p[0] = c >> 16, p[1] = (c >> 8) & 0xff, p[2] = c & 0xff, p[3] = c ? 255 : 0;
        }
    return std::make_shared<plat::Texture>(h.renderer().createImage(w, ht, px), "castle sheet");
}

// The rectangles must agree with what sheetPicture draws: tiles at x 0 and 100, the column at 200.
// The column's last two numbers are minus half of 64 and of 317, and they stay so when a test
// passes another height.
std::vector<SpriteSheetData> castleSheet(int columnHeight) {
    return {{"castle",
             {{"CastleTileBackground1", 1, {{0, 0, 100, 100, 0, 0}}},
              {"CastleTileBackground2", 1, {{100, 0, 100, 100, 0, 0}}},
              {"CastleColumn", 1, {{200, 0, 64, columnHeight, -32, -158.5}}}}}};
}

// Coordinates count from the texture's own region, so a view into a larger picture is read from
// its own corner. A texture without a CPU resource reads as 0, the same as a transparent pixel.
std::uint32_t pixel(const plat::Texture& t, int x, int y) {
    const auto* cpu = dynamic_cast<const plat::headless::CpuTexture*>(t.resource());
    return cpu ? cpu->surface().rgbaAt(int(t.region().x) + x, int(t.region().y) + y) : 0;
}

class CastleBackgroundTest : public ::testing::Test {
protected:
    // The loader uses harness, which is declared before library and so is already built whenever
    // the library asks for a picture. The height is captured by value because the loader outlives
    // this constructor's parameter.
    explicit CastleBackgroundTest(int columnHeight = 317)
        : library(castleSheet(columnHeight), "",
                  [this, columnHeight](const std::string&) { return sheetPicture(harness, columnHeight); }) {
        Game::library = &library;
        Main::engine = &harness.engine();
        Main::random = &random;
        setBounds(0, 600, 0, 400);
    }
    // The backdrop goes first, while the library and engine it was built with are still in the
    // globals. The resize signal is static, so its listeners are cut here and cannot reach into
    // the next test.
    ~CastleBackgroundTest() override {
        castle.reset();
        Utils::resized.disconnectAll();
        setBounds(0, 600, 0, 400);
        Game::library = nullptr;
        Main::engine = nullptr;
        Main::random = nullptr;
    }
    // The new backdrop is complete before the assignment destroys the previous one, so for a
    // moment both exist. A reference from an earlier call dangles afterwards; loops over several
    // views take a fresh one each time round.
    CastleBackground& make() {
        castle = std::make_unique<CastleBackground>();
        return *castle;
    }
    static std::vector<double> xs(const std::vector<CastleBackground::Panel>& panels) {
        std::vector<double> out;
        for (const auto& p : panels) out.push_back(p.sprite->x.get());
        return out;
    }
    // Kept alive, so a new panel never takes an old one's address.
    static std::vector<std::shared_ptr<plat::ImageSprite>> keep(
        const std::vector<CastleBackground::Panel>& panels) {
        std::vector<std::shared_ptr<plat::ImageSprite>> out;
        for (const auto& p : panels) out.push_back(p.sprite);
        return out;
    }
    // Bare pointers, for comparing the order of panels by identity. They keep nothing alive, so
    // use keep() where panels are replaced rather than moved.
    static std::vector<plat::ImageSprite*> sprites(const std::vector<CastleBackground::Panel>& panels) {
        std::vector<plat::ImageSprite*> out;
        for (const auto& p : panels) out.push_back(p.sprite.get());
        return out;
    }
    // A spare panel that was never hung has no node, and one taken down has a node without a
    // parent. Both count as not attached.
    static bool attached(const CastleBackground::Panel& p) { return p.node && p.node->parent() != nullptr; }

    // The first column of the visible area, in strip coordinates, that no attached panel covers.
    std::optional<double> firstGap() const {
        // Sweeps the attached panels from left to right, pushing the covered edge along; a panel
        // that starts beyond that edge leaves a gap. At the design size with panels from -50 to
        // 950, the sweep runs from 1 to 601 and finds none.
        const CastleBackground& c = *castle;
        std::vector<std::pair<double, double>> spans;
        for (const auto* list : {&c.walls, &c.extraWalls})
            for (const auto& p : *list)
                if (attached(p) && p.node->parent() == c.containerEntity.get())
                    spans.emplace_back(p.sprite->x.get(), p.sprite->x.get() + 200 * p.sprite->scaleX.get());
        std::sort(spans.begin(), spans.end());
        // The panels are placed relative to the container, so the view's edges are moved into its
        // coordinates before they are compared.
        double covered = Utils::leftX - c.container->x.get();
        const double right = Utils::rightX - c.container->x.get();
        for (const auto& [from, to] : spans) {
            // Panels that merely touch leave no gap, since a start equal to the covered edge
            // passes. The sort makes it right to stop here: later panels start no further left.
            if (from > covered) break;
            covered = std::max(covered, to);
        }
        if (covered < right) return covered;
        return std::nullopt;
    }
    // A forward pan of `travel` units at 60 frames a second, as the camera pan drives it; `midway`
    // runs halfway through.
    void scrollLeft(double travel, const std::function<void()>& midway = {}) {
        // The mean speed is 400 units a second. A travel of 921 takes 2.3025 seconds, which rounds
        // up to 139 frames.
        CastleBackground& c = *castle;
        c.prepareScrollLeft();
        const double seconds = travel / 400;
        const int frames = static_cast<int>(std::ceil(seconds * 60));
        for (int f = 1; f <= frames; ++f) {
            // Runs before this frame's scrollTo, so a refit made here meets the strip where the
            // previous frame left it, and the pan then goes on over the new layout.
            if (f == frames / 2 && midway) midway();
            // Rounding up puts the last frame past the end of the pan, at 1.006 for a travel of
            // 921. Without the cap the easing would be asked for a point beyond 1 and the strip
            // would not stop at exactly -travel.
            c.scrollTo(-travel * plat::ease::quadInOut(std::min(f / 60.0 / seconds, 1.0)));
        }
        c.finishedScroll();
    }

    // The order of these members matters: the harness is built before the library whose loader
    // needs it, and is destroyed after it.
    plat::headless::Harness harness;
    MyLibrary library;
    // A fixed seed, so the pictures and their spread over the panels are the same in each run.
    plat::SplitMix64Random random{3};
    std::unique_ptr<CastleBackground> castle;
};

}  // namespace

TEST_F(CastleBackgroundTest, AtTheDesignSizeFivePanelsShowThreePaintedPictures) {
    CastleBackground& c = make();
    // The strip is two units larger than the view both ways, and the container at -1, -1 spreads
    // that as a margin of one unit on every side.
    EXPECT_EQ(c.wallWidth, 602);
    EXPECT_EQ(c.wallHeight, 402);
    EXPECT_EQ(c.offset, -50);
    EXPECT_EQ(c.wallsMoved, 0);
    EXPECT_EQ(xs(c.walls), (std::vector<double>{-50, 150, 350, 550, 750}));
    EXPECT_EQ(c.container->x.get(), -1);
    EXPECT_EQ(c.container->y.get(), -1);
    ASSERT_EQ(c.baseWallTextures.size(), 3u);
    ASSERT_EQ(c.wallTextures.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // A painted texture is 202 wide: 200 columns of wall and one more on either side. The
        // panels show a view that starts at x 1 and shares the same resource.
        EXPECT_EQ(c.baseWallTextures[i]->width(), 202);
        EXPECT_EQ(c.baseWallTextures[i]->height(), 402);
        EXPECT_EQ(c.wallTextures[i]->region().x, 1);
        EXPECT_EQ(c.wallTextures[i]->width(), 200);
        EXPECT_EQ(c.wallTextures[i]->height(), 402);
        EXPECT_EQ(c.wallTextures[i]->resource(), c.baseWallTextures[i]->resource());
    }
    // The panels hang in order under the strip; the column waits detached.
    ASSERT_EQ(c.entity->children().size(), 1u);
    EXPECT_EQ(c.entity->children()[0], c.containerEntity);
    ASSERT_EQ(c.containerEntity->children().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(c.containerEntity->children()[i], c.walls[i].node);
        EXPECT_EQ(c.walls[i].sprite->y.get(), 0);
        EXPECT_EQ(c.walls[i].sprite->anchorX.get(), 0);
        EXPECT_EQ(c.walls[i].sprite->scaleY.get(), 1);
        EXPECT_FALSE(c.walls[i].sprite->pixelSnapping);  // joints at fractional pixels stay closed
        EXPECT_NE(std::find(c.wallTextures.begin(), c.wallTextures.end(), c.walls[i].sprite->texture),
                  c.wallTextures.end());
    }
    EXPECT_EQ(c.column.entity->parent(), nullptr);
    ASSERT_EQ(c.extraWalls.size(), 2u);
    // Spare panels have a sprite and a picture from the start, but get a node only when a scroll
    // first hangs them.
    EXPECT_EQ(c.extraWalls[0].node, nullptr);
    EXPECT_EQ(c.extraWalls[0].sprite->texture, c.wallTextures[0]);
    EXPECT_EQ(c.extraWalls[1].sprite->texture, c.wallTextures[1]);
    // The column spans y -1 to 402: bottom slice at 375, middle slice stretched to 342 rows.
    EXPECT_EQ(c.column.columnHeight, 255);
    EXPECT_EQ(c.column.top->x.get(), -32);
    EXPECT_EQ(c.column.top->y.get(), -1);
    // The top slice covers 35 rows from -1, up to 34, so the middle one starts one row under it
    // and no seam can open between them.
    EXPECT_EQ(c.column.column->y.get(), 33);
    EXPECT_EQ(c.column.bottom->y.get(), 375);
    // The middle slice has 255 rows of its own and is stretched over the 342 from 33 to 375.
    EXPECT_DOUBLE_EQ(c.column.column->scaleY.get() * 255, 342);
    EXPECT_EQ(c.column.top->texture->height(), 35);
    EXPECT_EQ(c.column.bottom->texture->region().y, 290);
    EXPECT_EQ(c.column.bottom->texture->height(), 27);
    EXPECT_EQ(c.column.column->texture->region().y, 35);
    EXPECT_EQ(c.column.sprite->x.get(), -50);
}

TEST_F(CastleBackgroundTest, WallPicturesAreLaidLikeBricksFromTheTwoTiles) {
    plat::ScriptedRandom scripted;
    // Tiles of the first picture, row by row (above 0.8 takes the second tile); the other two
    // pictures all of the first tile; then the five panels' pictures.
    scripted.script({0.9, 0.1, 0.1, 0.95, 0.5, 0.5, 0.85, 0.2, 0.3, 0.3});
    // Ten draws for each of the other two pictures: five rows of two tiles, the fifth row being
    // cut.
    scripted.script(std::vector<double>(20, 0.0));
    // A draw times three, rounded down, picks the picture: 0.4 gives 1, while 0.7 and 0.99 both
    // give 2.
    scripted.script({0.0, 0.4, 0.7, 0.99, 0.2});
    Main::random = &scripted;
    CastleBackground& c = make();
    // Exactly 35 draws are used: 30 for tiles and 5 for panels. The spare panels draw nothing, as
    // they take the first two pictures in order.
    EXPECT_EQ(scripted.remaining(), 0u);
    EXPECT_EQ(sprites(c.walls)[0]->texture, c.wallTextures[0]);
    EXPECT_EQ(sprites(c.walls)[1]->texture, c.wallTextures[1]);
    EXPECT_EQ(sprites(c.walls)[2]->texture, c.wallTextures[2]);
    EXPECT_EQ(sprites(c.walls)[3]->texture, c.wallTextures[2]);

    const plat::Texture& wall = *c.wallTextures[0];
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    // The 20 columns at the left of a shifted row are not drawn at random. Row 1's second draw and
    // row 3's first both pick the blue tile, yet both rows begin green, so the strip comes from
    // the first tile whatever the row holds.
    const Probe probes[] = {
        // Row 0: the second tile, then the first.
        {0, 0, blue},
        {99, 50, blue},
        {100, 50, red},
        {179, 99, red},
        {180, 99, green},
        {199, 0, green},
        // Row 1, shifted by 20: the first tile's last 20 columns, then tiles at 20 and 120.
        {0, 100, green},
        {19, 150, green},
        {20, 150, red},
        {99, 150, red},
        {100, 150, green},
        {119, 199, green},
        {120, 150, blue},
        {199, 150, blue},
        // Row 2, row 3 and the last row, cut to its first 2 rows.
        {0, 200, red},
        {100, 250, red},
        {19, 300, green},
        {20, 300, blue},
        {120, 399, red},
        {0, 400, red},
        {100, 401, red}};
    for (const Probe& p : probes) EXPECT_EQ(pixel(wall, p.x, p.y), p.colour) << p.x << ", " << p.y;
    // The outer columns of the painted texture repeat their neighbours.
    const plat::Texture& base = *c.baseWallTextures[0];
    // One row from each kind of joint: the top, a shifted row, an unshifted row and the cut last
    // row.
    for (int y : {0, 150, 250, 401}) {
        EXPECT_EQ(pixel(base, 0, y), pixel(base, 1, y)) << y;
        EXPECT_EQ(pixel(base, 201, y), pixel(base, 200, y)) << y;
    }
    EXPECT_EQ(pixel(*c.wallTextures[1], 50, 50), red);
}

TEST_F(CastleBackgroundTest, TheNumberOfPanelsFollowsTheWidth) {
    // Enough to reach the right edge from 250 units left of the strip, where a scroll left may
    // leave the first panel.
    const std::pair<double, std::size_t> cases[] = {{598, 5}, {748, 5}, {749, 6}, {0.5, 2}};
    for (const auto& [width, count] : cases) {
        setBounds(300 - width / 2, 300 + width / 2, 0, 400);
        CastleBackground& c = make();
        EXPECT_EQ(c.walls.size(), count) << "width " << width;
        EXPECT_EQ(c.containerEntity->children().size(), count);
    }
}

TEST_F(CastleBackgroundTest, AWiderViewAddsPanelsWithoutRepainting) {
    CastleBackground& c = make();
    const auto before = sprites(c.walls);
    const auto painted = c.baseWallTextures;
    refit(-133.35, 733.35, 0, 400);  // width 866.7
    // 866.7 + 2 is 868.7, rounded up to 869. The sixth panel follows from (869 + 250) / 200 = 5.6.
    EXPECT_EQ(c.wallWidth, 869);
    ASSERT_EQ(c.walls.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(c.walls[i].sprite.get(), before[i]);
    EXPECT_EQ(xs(c.walls), (std::vector<double>{-50, 150, 350, 550, 750, 950}));
    // The height is unchanged, so the very same texture objects must still be in use; only panels
    // are added.
    EXPECT_EQ(c.baseWallTextures, painted);
    // The left edge is rounded down to -134 before the margin of one unit is taken off, so the
    // strip starts at a whole unit outside the view.
    EXPECT_EQ(c.container->x.get(), -135);
    EXPECT_EQ(c.containerEntity->children().back(), c.walls[5].node);

    refit(0, 600, 0, 400);
    EXPECT_EQ(c.walls.size(), 5u);
    EXPECT_EQ(c.containerEntity->children().size(), 5u);
}

TEST_F(CastleBackgroundTest, ATallerViewRepaintsAndRenewsEveryPanel) {
    CastleBackground& c = make();
    // Holds the old sprites alive, since the comparison below would mean nothing if a new panel
    // could reuse a freed address.
    const auto before = keep(c.walls);
    const auto painted = c.baseWallTextures;
    const auto views = c.wallTextures;
    refit(0, 600, -25, 425);
    EXPECT_EQ(c.wallHeight, 452);
    // The pictures are disposed by the backdrop even though this test still holds pointers to
    // them, so anything that kept an old texture across a repaint would be left with a dead one.
    for (const auto& t : painted) EXPECT_FALSE(t->valid());
    for (const auto& t : views) EXPECT_FALSE(t->valid());
    ASSERT_EQ(c.baseWallTextures.size(), 3u);
    for (const auto& t : c.baseWallTextures) {
        EXPECT_EQ(t->height(), 452);
        EXPECT_NE(pixel(*t, 100, 451), 0u);  // the fifth row, cut to 52
    }
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NE(c.walls[i].sprite, before[i]);
    EXPECT_EQ(c.containerEntity->children().size(), 5u);
    // The bottom slice hangs from the lower end of the strip: 452 - 27 = 425.
    EXPECT_EQ(c.column.bottom->y.get(), 425);
    EXPECT_EQ(c.container->y.get(), -26);
}

TEST_F(CastleBackgroundTest, ARefitToTheSameCeiledSizeOnlyPlacesTheStrip) {
    CastleBackground& c = make();
    const auto before = keep(c.walls);
    const auto painted = c.baseWallTextures;
    // Moved by hand away from the resting -50, so that a refit which laid the strip again would
    // show.
    c.walls[0].sprite->x.set(-120);  // as after a scroll
    c.offset = -120;
    refit(-0.4, 599.5, -0.3, 399.6);  // 601.9 x 401.9 ceil to the same size
    EXPECT_EQ(keep(c.walls), before);
    EXPECT_EQ(c.baseWallTextures, painted);
    EXPECT_EQ(c.offset, -120);
    // -0.4 and -0.3 both round down to -1, less the margin of one.
    EXPECT_EQ(c.container->x.get(), -2);
    EXPECT_EQ(c.container->y.get(), -2);
    // The column is set level with the first panel again, though nothing else was rebuilt.
    EXPECT_EQ(c.column.sprite->x.get(), -120);

    c.resize(600, 400, true);  // forced: everything anew
    EXPECT_NE(c.walls[0].sprite, before[0]);
    for (const auto& t : painted) EXPECT_FALSE(t->valid());
    // A forced resize also forgets how far the strip had scrolled, and the first panel's place is
    // back at -50.
    EXPECT_EQ(c.offset, -50);
}

TEST_F(CastleBackgroundTest, TheGpusReturnRepaintsThePicturesThatWereLost) {
    CastleBackground& c = make();
    const auto painted = c.baseWallTextures;
    harness.loseGpu();
    EXPECT_EQ(pixel(*c.wallTextures[0], 50, 50), 0u);
    refit(0, 600, -25, 425);  // a taller view while the GPU is away paints nothing yet
    // The new size is recorded at once, although the pictures for it have to wait until there is a
    // GPU to paint on.
    EXPECT_EQ(c.wallHeight, 452);
    EXPECT_EQ(c.baseWallTextures, painted);
    EXPECT_EQ(c.walls.size(), 5u);
    harness.restoreGpu();
    // The old pictures are disposed on the return, and the new ones take the height recorded while
    // the GPU was away.
    for (const auto& t : painted) EXPECT_FALSE(t->valid());
    ASSERT_EQ(c.wallTextures.size(), 3u);
    for (const auto& t : c.wallTextures) {
        EXPECT_EQ(t->height(), 452);
        EXPECT_NE(pixel(*t, 50, 50), 0u);
        // Row 451 exists only at the new height, so paint there shows the later size was used and
        // not the one from before the loss.
        EXPECT_NE(pixel(*t, 150, 451), 0u);
    }
    ASSERT_EQ(c.walls.size(), 5u);
    for (const auto& p : c.walls) EXPECT_TRUE(attached(p));
    EXPECT_EQ(xs(c.walls), (std::vector<double>{-50, 150, 350, 550, 750}));
    // Going away alone changes nothing.
    const auto now = c.baseWallTextures;
    harness.loseGpu();
    EXPECT_EQ(c.baseWallTextures, now);
}

TEST_F(CastleBackgroundTest, ScrollingInBringsTheStripFromTheRightWithTheColumnInFront) {
    CastleBackground& c = make();
    c.prepareScrollIn(1000, 0);
    // The first panel lies 50 units left of the scroll position, which makes 1000 into 950.
    EXPECT_EQ(xs(c.walls), (std::vector<double>{950, 1150, 1350, 1550, 1750}));
    // The last child is drawn over its siblings, so the column has to be hung after the panels.
    EXPECT_EQ(c.containerEntity->children().back(), c.column.entity);
    EXPECT_EQ(c.column.sprite->x.get(), 950);
    EXPECT_FALSE(attached(c.extraWalls[0]));
    // Steps of 7.5 from 1000 end at 2.5 and do not meet 0, hence the separate scrollTo(0) further
    // down.
    for (double x = 1000; x >= 0; x -= 7.5) c.scrollTo(x);
    // A jump back to the right: the place follows from the position given and not from the steps
    // that led to it.
    c.scrollTo(500);
    EXPECT_EQ(c.walls[0].sprite->x.get(), 450);
    EXPECT_EQ(c.column.sprite->x.get(), 450);
    c.scrollTo(0);
    EXPECT_EQ(xs(c.walls), (std::vector<double>{-50, 150, 350, 550, 750}));
    // Positions to the right of rest do not turn the ring, whatever path was taken.
    EXPECT_EQ(c.wallsMoved, 0);
    c.finishedScroll();
    EXPECT_EQ(c.offset, -50);
    EXPECT_EQ(c.column.entity->parent(), nullptr);
}

TEST_F(CastleBackgroundTest, ScrollingLeftTurnsTheRingOfPanelsOnePanelAtATime) {
    CastleBackground& c = make();
    const auto w = sprites(c.walls);
    const auto e = sprites(c.extraWalls);
    c.prepareScrollLeft();
    // The two spare panels carry on where the fifth one ends, at 950.
    EXPECT_EQ(xs(c.extraWalls), (std::vector<double>{950, 1150}));
    EXPECT_TRUE(attached(c.extraWalls[0]));
    EXPECT_EQ(c.containerEntity->children().back(), c.extraWalls[1].node);
    EXPECT_EQ(c.column.entity->parent(), nullptr);
    std::vector<double> movedAt;
    for (double x = 0; x >= -1000; x -= 10) {
        const int before = c.wallsMoved;
        c.scrollTo(x);
        if (c.wallsMoved != before) movedAt.push_back(x);
    }
    // A panel moves once the first one lies beyond -250. At -200 it is exactly there and stays; at
    // -210 it would be at -260, so the ring turns and the new first panel is at -60.
    EXPECT_EQ(movedAt, (std::vector<double>{-210, -410, -610, -810}));
    EXPECT_EQ(c.walls[0].sprite->x.get(), -250);
    // Walls and spare panels form one ring of seven. Four moves turn w0 w1 w2 w3 w4 e0 e1 into w4
    // e0 e1 w0 w1 w2 w3, of which the first five are the walls and the last two the spares.
    EXPECT_EQ(sprites(c.walls), (std::vector<plat::ImageSprite*>{w[4], e[0], e[1], w[0], w[1]}));
    EXPECT_EQ(sprites(c.extraWalls), (std::vector<plat::ImageSprite*>{w[2], w[3]}));
    EXPECT_EQ(xs(c.walls), (std::vector<double>{-250, -50, 150, 350, 550}));
    EXPECT_EQ(xs(c.extraWalls), (std::vector<double>{750, 950}));
    c.finishedScroll();
    // The place reached becomes the offset from which the next scroll left begins.
    EXPECT_EQ(c.offset, -250);
    EXPECT_FALSE(attached(c.extraWalls[0]));
    EXPECT_FALSE(attached(c.extraWalls[1]));
    // Taken down but not thrown away: the node stays for the next scroll.
    EXPECT_NE(c.extraWalls[0].node, nullptr);
    for (const auto& p : c.walls) EXPECT_TRUE(attached(p));
}

TEST_F(CastleBackgroundTest, ABigJumpTurnsTheRingAllTheWay) {
    CastleBackground& c = make();
    c.prepareScrollLeft();
    // One step may call for several moves. -750 and -550 and -350 are all beyond -250, so the ring
    // turns until -150.
    c.scrollTo(-700);  // b = -750: three moves, laid from -150
    EXPECT_EQ(c.wallsMoved, 3);
    EXPECT_EQ(c.walls[0].sprite->x.get(), -150);
    // The same position again must not turn the ring further, since the three moves made are
    // already counted.
    c.scrollTo(-700);
    EXPECT_EQ(c.wallsMoved, 3);
    EXPECT_EQ(c.walls[0].sprite->x.get(), -150);
    c.finishedScroll();
    EXPECT_EQ(firstGap(), std::nullopt);
}

TEST_F(CastleBackgroundTest, ScrollingOutMovesNoPanelAndTheColumnRidesOnTheFirst) {
    CastleBackground& c = make();
    const auto w = sprites(c.walls);
    c.prepareScrollOut();
    EXPECT_EQ(c.containerEntity->children().back(), c.column.entity);
    // The strip leaves to the right, so no panel ever passes the left limit and the ring stays as
    // it was.
    for (double x = 0; x <= 950; x += 50) {
        c.scrollTo(x);
        EXPECT_EQ(c.column.sprite->x.get(), x - 50);
    }
    EXPECT_EQ(sprites(c.walls), w);
    EXPECT_EQ(c.wallsMoved, 0);
    c.finishedScroll();
    EXPECT_EQ(c.offset, 900);
    EXPECT_EQ(c.column.entity->parent(), nullptr);
    c.prepareScrollIn(800, 0);  // the next scroll in lays the strip afresh
    // Laid from the resting offset: 800 - 50. Had the 900 left by the scroll out been kept, the
    // first panel would start at 1700.
    EXPECT_EQ(c.walls[0].sprite->x.get(), 750);
    EXPECT_EQ(c.offset, -50);
}

TEST_F(CastleBackgroundTest, ARefitDuringAScrollLeftKeepsTheStripWholeWhereItIs) {
    struct Case {
        const char* what;
        double left, right, top, bottom;
    };
    const Case cases[] = {{"taller: repainted", 0, 600, -30, 430},
                          {"wider", -150, 750, 0, 400},
                          {"narrower and taller", 50, 550, -60, 460}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setBounds(-100, 700, 0, 400);
        CastleBackground& c = make();
        c.prepareScrollLeft();
        // The first panel would be at -380, so the ring turns once and it lies at -180 when the
        // refit comes.
        c.scrollTo(-330);
        const double first = c.walls[0].sprite->x.get();
        const auto oldExtras = c.extraWalls;
        refit(k.left, k.right, k.top, k.bottom);
        // The strip goes on from where the scroll had it, the extra panels continuing it.
        EXPECT_EQ(c.walls[0].sprite->x.get(), first);
        for (const auto& p : c.extraWalls) EXPECT_TRUE(attached(p));
        // The spare panels have to be rebuilt and hung as well, because the scroll left is still
        // running and needs them in its ring.
        EXPECT_EQ(c.containerEntity->children().size(), c.walls.size() + 2);
        EXPECT_EQ(firstGap(), std::nullopt);
        // The pan goes on after the refit, so the count of moves must still agree with the new
        // panels.
        for (double x = -340; x >= -1000; x -= 10) c.scrollTo(x);
        c.finishedScroll();
        for (const auto& p : c.walls) EXPECT_TRUE(attached(p));
        EXPECT_EQ(firstGap(), std::nullopt) << "at rest";
        EXPECT_EQ(c.containerEntity->children().size(), c.walls.size());
    }
}

TEST_F(CastleBackgroundTest, ARefitDuringAScrollInKeepsTheColumnInFront) {
    CastleBackground& c = make();
    c.prepareScrollIn(900, 0);
    c.scrollTo(400);
    refit(-100, 700, -30, 430);
    // The rebuilt panels are hung anew, and the column has to end up after them again to stay in
    // front.
    EXPECT_EQ(c.containerEntity->children().back(), c.column.entity);
    EXPECT_EQ(c.walls[0].sprite->x.get(), 350);
    EXPECT_EQ(c.column.sprite->x.get(), 350);
    c.scrollTo(0);
    c.finishedScroll();
    EXPECT_EQ(c.offset, -50);
    EXPECT_EQ(firstGap(), std::nullopt);
}

// After any number of restarts inside the castle, at any width, with or without a refit during
// the pan, every column of the visible area is wall.
TEST_F(CastleBackgroundTest, AtRestTheWallCoversTheViewAfterEveryScrollLeft) {
    struct Shape {
        int w, h;
    };
    std::vector<Shape> shapes;
    for (int w = 600; w <= 1400; w += 10) shapes.push_back({w, 400});
    const Shape phones[] = {{960, 640}, {1024, 768}, {1280, 720}, {2340, 1080}, {1080, 2340}};
    shapes.insert(shapes.end(), std::begin(phones), std::end(phones));
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Utils::setOptimalScale(s.w, s.h);
        CastleBackground& c = make();
        // Starts 400 units more than the view's width away.
        c.prepareScrollIn(Utils::rightX - Utils::leftX + 400, Utils::leftX);
        c.scrollTo(0);
        c.finishedScroll();
        ASSERT_EQ(firstGap(), std::nullopt);
        const double width = Utils::rightX - Utils::leftX;
        // The distance grows by 61 at each restart, so for one view the six pans shift the panels
        // by six different remainders of the panel width 200 and the strip comes to rest in varied
        // places.
        for (int restart = 1; restart <= 6; ++restart) {
            scrollLeft(width + 260 + 61 * restart);
            ASSERT_EQ(firstGap(), std::nullopt)
                << "after restart " << restart << ", first panel at " << c.walls[0].sprite->x.get();
        }
    }
    // A refit from each shape to each other during the pan.
    for (const Shape& from : phones)
        for (const Shape& to : phones) {
            SCOPED_TRACE(std::to_string(from.w) + "x" + std::to_string(from.h) + " to " +
                         std::to_string(to.w) + "x" + std::to_string(to.h));
            Utils::setOptimalScale(from.w, from.h);
            make();
            for (int restart = 1; restart <= 3; ++restart) {
                // Back to the first shape before each pan, so that the change halfway through is
                // the same one each time; the travel is worked out from this width.
                Utils::setOptimalScale(from.w, from.h);
                scrollLeft(Utils::rightX - Utils::leftX + 300 + 77 * restart,
                           [&] { Utils::setOptimalScale(to.w, to.h); });
                ASSERT_EQ(firstGap(), std::nullopt) << "after restart " << restart;
            }
        }
}

TEST_F(CastleBackgroundTest, AVeryTallViewStretchesPicturesOfTheLargestPaintedHeight) {
    setBounds(0, 600, -2800, 3200);
    CastleBackground& c = make();
    EXPECT_EQ(c.wallHeight, 6002);
    EXPECT_EQ(c.wallTextures[0]->height(), CastleBackground::maxPaintedHeight);
    // Painting stops at the limit and the sprite is stretched to make up the rest. The spare
    // panels need the same scale, or they would be too short when the ring brings them in.
    EXPECT_DOUBLE_EQ(c.walls[0].sprite->scaleY.get(), 6002.0 / CastleBackground::maxPaintedHeight);
    EXPECT_DOUBLE_EQ(c.extraWalls[0].sprite->scaleY.get(), 6002.0 / CastleBackground::maxPaintedHeight);
    EXPECT_EQ(c.column.bottom->y.get(), 5975);
}

TEST_F(CastleBackgroundTest, TheBackdropDisposesThePicturesItPainted) {
    CastleBackground& c = make();
    // Copies of the pointers, so the textures can still be asked about once the backdrop is gone.
    const auto painted = c.baseWallTextures;
    const auto entity = c.entity;
    castle.reset();
    for (const auto& t : painted) EXPECT_FALSE(t->valid());
    EXPECT_TRUE(entity->disposed());
    // The tiles belong to the library and must outlive the backdrop that painted with them.
    EXPECT_TRUE(library.getTexture("CastleTileBackground1")->valid());
}

// A column of 62 rows is used up by the top 35 and the bottom 27, which leaves no middle slice to
// stretch.
class CastleColumnTooLow : public CastleBackgroundTest {
protected:
    CastleColumnTooLow() : CastleBackgroundTest(62) {}
};

TEST_F(CastleColumnTooLow, IsReportedByName) {
    try {
        // The error leaves the constructor, so castle is not assigned and the fixture has nothing
        // to take down.
        make();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"CastleColumn\""), std::string::npos) << e.what();
    }
}
