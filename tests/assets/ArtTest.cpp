// The pictures against what the game does with them: solid pieces cover their body outlines,
// figures stand where the code puts their feet, clips start and end as the code expects, and
// pieces laid edge to edge join without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "PackFixture.hpp"
#include "data/BodyOutlines.hpp"

namespace {

using assets_test::Extent;
using assets_test::loadedPack;
using assets_test::opaqueExtent;
using assets_test::SymbolRef;

const SymbolRef& symbol(const std::string& name) {
    const SymbolRef* s = loadedPack().main.find(name);
    if (!s) throw std::runtime_error("no symbol " + name);
    return *s;
}

Extent boundsOf(std::span<const OutlinePoint> pts) {
    Extent b{1e9, 1e9, -1e9, -1e9, false};
    for (const OutlinePoint& p : pts) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

std::string describe(const Extent& e) {
    return "(" + std::to_string(e.x0) + ", " + std::to_string(e.y0) + ") - (" + std::to_string(e.x1) + ", " +
           std::to_string(e.y1) + ")";
}

int opaquePixels(const SymbolRef& s, std::size_t frame) {
    const SpriteData& f = s.data->frames.at(frame);
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) n += (loadedPack().framePixel(s, frame, x, y) & 0xff) > 128;
    return n;
}

TEST(PieceArt, SolidPiecesAreDrawnOnTheirBodyOutline) {
    // Within this much of the outline's bounds on every side: what the player sees is what collides.
    const double tolerance = 1.6;
    for (const OutlineRow& row : bodyOutlineRows) {
        const Extent body = boundsOf(row.points);
        for (std::string_view nameView : row.names) {
            const std::string name(nameView);
            if (name.rfind("Ground", 0) == 0 || name == "DeathKnightIdle" || name == "Key") continue;
            SCOPED_TRACE(name);
            const Extent art = opaqueExtent(loadedPack(), symbol(name), 0);
            ASSERT_FALSE(art.empty);
            EXPECT_NEAR(art.x0, body.x0, tolerance) << describe(art);
            EXPECT_NEAR(art.x1, body.x1, tolerance) << describe(art);
            EXPECT_NEAR(art.y0, body.y0, tolerance) << describe(art);
            EXPECT_NEAR(art.y1, body.y1, tolerance) << describe(art);
        }
    }
    for (const CircleRow& c : bodyCircleRows) {
        SCOPED_TRACE(std::string(c.name));
        const Extent art = opaqueExtent(loadedPack(), symbol(std::string(c.name)), 0);
        if (c.name == "Fruit" || c.name == "Meat") {
            // Stalk, leaf and bone stick out; the body circle itself must be covered.
            EXPECT_LE(art.x0, c.pos.x - c.radius + tolerance);
            EXPECT_GE(art.x1, c.pos.x + c.radius - tolerance);
            EXPECT_LE(art.y0, c.pos.y - c.radius + tolerance);
            EXPECT_GE(art.y1, c.pos.y + c.radius - tolerance);
            continue;
        }
        EXPECT_NEAR(art.x0, c.pos.x - c.radius, tolerance) << describe(art);
        EXPECT_NEAR(art.x1, c.pos.x + c.radius, tolerance) << describe(art);
        EXPECT_NEAR(art.y0, c.pos.y - c.radius, tolerance) << describe(art);
        EXPECT_NEAR(art.y1, c.pos.y + c.radius, tolerance) << describe(art);
    }
}

TEST(PieceArt, GroundIsWalkableWhereItsOutlineIsAndFillsItsCell) {
    struct Case {
        const char* name;
        double top;     // the highest point: the walkable surface
        bool openLeft;  // a run's left end, where nothing joins
    };
    const Case cases[] = {{"GroundTile1", -50, false},
                          {"GroundTile5", -50, false},
                          {"GroundTileEdge", -50, true},
                          {"GroundTileEdge3", -50, true},
                          {"GroundTileInclineLoop", -96.5, false},
                          {"GroundTileInclineDecline2", -96.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Extent art = opaqueExtent(loadedPack(), symbol(c.name), 0);
        // The surface line may rise by its own ink, no more.
        EXPECT_NEAR(art.y0, c.top, 1.5) << describe(art);
        // Where a neighbour joins, the fill runs a little past the 100-unit cell so that no gap can
        // open at the joint at any screen scale; a run's end stops near its outline's end at -37.
        if (c.openLeft) {
            EXPECT_NEAR(art.x0, -40, 2.5) << describe(art);
        } else {
            EXPECT_LE(art.x0, -50.5) << describe(art);
            EXPECT_GE(art.x0, -52) << describe(art);
        }
        EXPECT_GE(art.x1, 50.5) << describe(art);
        EXPECT_LE(art.x1, 52) << describe(art);
        EXPECT_GE(art.y1, 50.5) << describe(art);
        EXPECT_LE(art.y1, 52) << describe(art);
    }
    for (const char* block : {"CastleBlock", "CastleBlock6"}) {
        SCOPED_TRACE(block);
        const Extent art = opaqueExtent(loadedPack(), symbol(block), 0);
        for (double side : {-art.x0, art.x1, -art.y0, art.y1}) {
            EXPECT_GE(side, 25.0) << describe(art);
            EXPECT_LE(side, 26.5) << describe(art);
        }
    }
}

// Straight RGBA of a frame's pixel at a point in design units about the symbol's origin.
std::uint32_t pixelAt(const SymbolRef& s, double x, double y) {
    const SpriteData& f = s.data->frames[0];
    const int px = static_cast<int>(std::floor(x * s.data->scale - f.anchorX));
    const int py = static_cast<int>(std::floor(y * s.data->scale - f.anchorY));
    if (px < 0 || py < 0 || px >= f.width || py >= f.height) return 0;
    return loadedPack().framePixel(s, 0, px, py);
}

TEST(PieceArt, NeighbouringGroundTilesMeetWithoutASeam) {
    // Runs are laid 100 apart: around the joint both tiles are opaque, and they look alike there.
    const char* tiles[] = {"GroundTile1", "GroundTile2", "GroundTile3",
                           "GroundTile4", "GroundTile5", "GroundTileEdge"};
    for (const char* leftName : tiles)
        for (const char* rightName : {"GroundTile1", "GroundTile3", "GroundTile5"}) {
            SCOPED_TRACE(std::string(leftName) + " then " + rightName);
            const SymbolRef& a = symbol(leftName);
            const SymbolRef& b = symbol(rightName);
            int differing = 0, rows = 0;
            for (double y = -48; y < 50.5; y += 0.5) {
                // Either tile covers the joint a unit to each side of it.
                for (double dx : {-1.0, 0.25, 1.0}) {
                    ASSERT_EQ(pixelAt(a, 50 + dx, y) & 0xff, 255u)
                        << "left tile open at joint " << dx << ", y " << y;
                    ASSERT_EQ(pixelAt(b, -50 + dx, y) & 0xff, 255u)
                        << "right tile open at joint " << dx << ", y " << y;
                }
                const std::uint32_t pa = pixelAt(a, 49.75, y), pb = pixelAt(b, -49.75, y);
                int diff = 0;
                for (int shift : {8, 16, 24})
                    diff = std::max(diff, std::abs(int((pa >> shift) & 0xff) - int((pb >> shift) & 0xff)));
                differing += diff > 24;
                ++rows;
            }
            EXPECT_LE(differing, rows / 20) << differing << " of " << rows << " rows differ";
        }
}

TEST(PieceArt, CastleWallTilesRepeatSeamlessly) {
    const auto& pack = loadedPack();
    for (const char* name : {"CastleTileBackground1", "CastleTileBackground2"}) {
        SCOPED_TRACE(name);
        const SymbolRef& s = symbol(name);
        auto close = [&](int x0, int y0, int x1, int y1) {
            const std::uint32_t p = pack.framePixel(s, 0, x0, y0), q = pack.framePixel(s, 0, x1, y1);
            int diff = 0;
            for (int shift : {0, 8, 16, 24})
                diff = std::max(diff, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
            return diff <= 40;
        };
        int across = 0, down = 0;
        for (int i = 0; i < 100; ++i) {
            across += close(99, i, 0, i);
            down += close(i, 99, i, 0);
            EXPECT_EQ(pack.framePixel(s, 0, 0, i) & 0xff, 255u) << "the wall must be opaque";
        }
        EXPECT_GE(across, 95) << "left and right edges must join";
        EXPECT_GE(down, 90) << "top and bottom edges must join";
    }
}

TEST(FigureArt, TheHeroStandsOnAPoint78UnitsBelowTheOrigin) {
    // Frames with the feet on the ground: the soles reach the feet point, ink included.
    struct Case {
        const char* clip;
        std::size_t frame;
    };
    const auto& run = symbol("ArcherRun");
    const std::size_t lastLand = symbol("ArcherJumpLand").data->frames.size() - 1;
    const Case cases[] = {{"ArcherIdle", 0}, {"ArcherIdle", 10},    {"ArcherRun", 8},
                          {"ArcherRun", 23}, {"ArcherGrabItem", 0}, {"ArcherJumpLand", lastLand},
                          {"ArcherJump", 0}};
    ASSERT_GE(run.data->frames.size(), 24u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " frame " + std::to_string(c.frame));
        const Extent art = opaqueExtent(loadedPack(), symbol(c.clip), c.frame);
        EXPECT_NEAR(art.y1, 78, 1.5) << describe(art);
        // The head stays near the origin, so the figure is about as tall as the guard.
        EXPECT_GT(art.y0, -15);
        EXPECT_LT(art.y0, 12);
    }
}

TEST(FigureArt, GuardPicturesShareTheGuardsFeetPoint) {
    // The hurt clip replaces the idle sprite at the same point, so both stand about 79 below it.
    for (const char* clip : {"DeathKnightIdle", "DeathKnightHurtFront"}) {
        SCOPED_TRACE(clip);
        const Extent art = opaqueExtent(loadedPack(), symbol(clip), 0);
        EXPECT_NEAR(art.y1, 79.35, 2.5) << describe(art);
    }
}

TEST(ClipArt, RemovalClipsEndEmptyAndTrampolinesEndAtRest) {
    for (const char* name : {"Barrel", "BarrelSide", "Box", "SmallDropDoor2", "SmallDropDoors",
                             "SwingingDoor", "SwingingDoorWoodLong", "WoodenNail"}) {
        SCOPED_TRACE(name);
        const SymbolRef& s = symbol(name);
        const int first = opaquePixels(s, 0), last = opaquePixels(s, s.data->frames.size() - 1);
        EXPECT_GT(first, 0);
        EXPECT_LE(last, first / 20)
            << "the last frame stays on screen for a moment and must be (nearly) empty";
    }
    for (const char* name : {"Trampoline", "TrampolineAngle", "Diamond", "Coin"}) {
        SCOPED_TRACE(name);
        const SymbolRef& s = symbol(name);
        const Extent a = opaqueExtent(loadedPack(), s, 0),
                     b = opaqueExtent(loadedPack(), s, s.data->frames.size() - 1);
        EXPECT_NEAR(a.x0, b.x0, 0.5);
        EXPECT_NEAR(a.y0, b.y0, 0.5);
        EXPECT_NEAR(a.x1, b.x1, 0.5);
        EXPECT_NEAR(a.y1, b.y1, 0.5);
        EXPECT_NEAR(opaquePixels(s, 0), opaquePixels(s, s.data->frames.size() - 1),
                    opaquePixels(s, 0) / 50.0 + 2);
    }
}

TEST(InterfaceArt, ButtonsFitTheSpacesTheScreensGiveThem) {
    struct Case {
        const char* name;
        double maxWidth, maxAbove;  // design units: width, and reach above the anchor
    };
    const Case cases[] = {{"LevelButton", 60, 30},     {"RestartButton", 60, 30}, {"NextButton", 60, 50},
                          {"MoreGamesButton", 90, 50}, {"PlayButton", 140, 70},   {"SettingsButton", 90, 62},
                          {"MusicButton", 90, 31},     {"SoundButton", 90, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Extent art = opaqueExtent(loadedPack(), symbol(c.name), 0, 0);
        EXPECT_LE(art.x1 - art.x0, c.maxWidth) << describe(art);
        EXPECT_LE(-art.y0, c.maxAbove) << describe(art);
    }
    // The previous arrow is the next arrow mirrored about its anchor.
    const Extent next = opaqueExtent(loadedPack(), symbol("NextButton"), 0, 0);
    EXPECT_NEAR(next.x0, -next.x1, 1.0) << describe(next);
    // The scroll parks 150 above the top with its gems and stamp on it: less than that may hang below.
    EXPECT_LT(opaqueExtent(loadedPack(), symbol("LevelCompleteScroll"), 0, 0).y1, 150);
    EXPECT_LT(opaqueExtent(loadedPack(), symbol("Title"), 0, 0).y1, 200);
}

TEST(InterfaceArt, LevelButtonFacesLeaveRoomForTheNumber) {
    // Faces are 60 x 75 about their centre; the number is put at (30, 29) from the top-left corner.
    const SymbolRef& face = symbol("EmptyButton");
    for (std::size_t g = 0; g < 4; ++g) {
        const SpriteData& f = face.data->frames[g];
        EXPECT_EQ(f.width, 60);
        EXPECT_EQ(f.height, 75);
        EXPECT_DOUBLE_EQ(f.anchorX, -30);
        EXPECT_DOUBLE_EQ(f.anchorY, -37.5);
    }
    // Face g fills gem slot g - 1 that face g - 1 leaves empty.
    for (int g = 1; g < 4; ++g) {
        const int slotX = 30 + (g - 2) * 16, slotY = 64;
        EXPECT_NE(loadedPack().framePixel(face, g - 1, slotX, slotY),
                  loadedPack().framePixel(face, g, slotX, slotY))
            << "gem " << g;
    }
    // Numbers fit inside the disc around that point.
    const SymbolRef& numbers = symbol("LevelFont");
    for (std::size_t i = 0; i < numbers.data->frames.size(); ++i) {
        const Extent art = opaqueExtent(loadedPack(), numbers, i, 0);
        EXPECT_LT(art.x1 - art.x0, 46) << "number " << i + 1;
        EXPECT_LT(art.y1 - art.y0, 36) << "number " << i + 1;
        EXPECT_NEAR((art.x0 + art.x1) / 2, 0, 1.5) << "number " << i + 1;
    }
}

}  // namespace
