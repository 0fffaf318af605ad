/*
 * Checks polygon splitting in two stages: cutting concave outlines into convex pieces, and cutting
 * large convex polygons into fans of at most eight points. The two concave outlines wind in
 * opposite directions, and reversed() supplies the other winding of each. The cover check combines
 * total area with point sampling, because a gap and an overlap of equal size would cancel in the
 * area sum.
 */
#include "physics/Geometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Fixtures.hpp"

namespace {

using phys::Polygon;
using phys::Vec2;
using phys::test::rockBlock;

const Polygon incline = {{-50, -50},     {-31.6, -52.5}, {-12.5, -59.5}, {16.45, -76.2},
                         {33.55, -87.5}, {50, -96.5},    {50, -65.7},    {-50, -20}};
const Polygon chest = {{-30, 24},     {30, 24},       {31.2, 0.95},    {34.25, 0.85},
                       {36.65, -9.7}, {36.4, -17},    {33.75, -21.05}, {-32.75, -21.4},
                       {-35.75, -18}, {-35.9, -9.95}, {-34, 1.25},     {-31.45, 1.25}};

// Takes its argument by value, so the shared constants stay untouched. Reversing the order flips
// the sign of the signed area without moving a vertex.
Polygon reversed(Polygon p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// Every sample point inside the outline lies in exactly one piece, every point
// outside in none; the pieces' areas add up to the outline's.
void expectExactCover(const Polygon& outline, const std::vector<Polygon>& pieces) {
    double area = 0;
    for (const Polygon& p : pieces) {
        EXPECT_TRUE(phys::isConvex(p));
        // Pieces must wind positively even when the outline does not, which is why the outline's
        // area is compared by magnitude.
        EXPECT_GT(phys::signedArea(p), 0);
        area += std::abs(phys::signedArea(p));
    }
    EXPECT_NEAR(area, std::abs(phys::signedArea(outline)), 1e-9);

    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (Vec2 v : outline)
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minY = std::min(minY, v.y),
        maxY = std::max(maxY, v.y);
    // Mismatches are counted and reported once, instead of as up to 40,000 separate failures from
    // the 200 by 200 grid.
    int errors = 0;
    constexpr int grid = 200;
    for (int i = 0; i < grid; ++i) {
        for (int j = 0; j < grid; ++j) {
            // Offsets keep the samples off vertices and shared diagonals.
            const Vec2 p{minX + (maxX - minX) * (i + 0.5137) / grid,
                         minY + (maxY - minY) * (j + 0.4871) / grid};
            const int in =
                static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [&](const Polygon& piece) {
                    return phys::contains(piece, p);
                }));
            // A count of 2 reveals overlapping pieces, and 0 for a point inside the outline
            // reveals a gap.
            if (in != (phys::contains(outline, p) ? 1 : 0)) ++errors;
        }
    }
    EXPECT_EQ(errors, 0);
}

// Fails when a piece has a vertex the outline lacks, so cuts may run only between existing
// vertices.
bool usesOnlyOutlinePoints(const Polygon& outline, const std::vector<Polygon>& pieces) {
    for (const Polygon& piece : pieces)
        for (Vec2 v : piece)
            if (std::find(outline.begin(), outline.end(), v) == outline.end()) return false;
    return true;
}

}  // namespace

TEST(Geometry, DecompositionCoversConcaveOutlinesExactlyInBothWindings) {
    struct Case {
        std::string what;
        Polygon outline;
    };
    const Case cases[] = {
        {"incline", incline},
        {"incline reversed", reversed(incline)},
        {"chest", chest},
        {"chest reversed", reversed(chest)},
        {"mirrored incline",
         [] {
             // Negating x also reverses the winding: incline has a positive signed area, its
             // mirror image a negative one.
             Polygon p = incline;
             for (Vec2& v : p) v.x = -v.x;
             return p;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Polygon> pieces = phys::convexDecompose(c.outline);
        EXPECT_GE(pieces.size(), 2u);
        EXPECT_TRUE(usesOnlyOutlinePoints(c.outline, pieces));
        expectExactCover(c.outline, pieces);
    }
}

TEST(Geometry, DecompositionOfAConvexOutlineIsOnePiece) {
    // Sixteen points stay together, as this function cuts for convexity alone; the limit on points
    // belongs to splitConvex().
    const std::vector<Polygon> pieces = phys::convexDecompose(rockBlock);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].size(), rockBlock.size());
}

TEST(Geometry, DecompositionRefusesBadOutlines) {
    const Polygon cases[] = {
        {{0, 0}, {1, 1}},                      // too few points
        {{0, 0}, {1, 0}, {2, 0}},              // no area
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}},  // crosses itself
    };
    for (const Polygon& p : cases) EXPECT_THROW(phys::convexDecompose(p), std::invalid_argument);
}

TEST(Geometry, LargeConvexPolygonsSplitIntoFansOfAtMostEight) {
    struct Case {
        std::string what;
        Polygon polygon;
        std::size_t pieces;
    };
    Polygon nine(rockBlock.begin(), rockBlock.begin() + 9);
    // A fan piece of 8 points covers 6 triangles. Sixteen points make 14 triangles, so 6 + 6 + 2
    // need three pieces; 9 points make 7 and need two; 8 points make 6 and fit in one.
    const Case cases[] = {
        {"16 points", rockBlock, 3},
        {"9 points", nine, 2},
        {"8 points", Polygon(rockBlock.begin(), rockBlock.begin() + 8), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Polygon> pieces = phys::splitConvex(c.polygon, 8);
        ASSERT_EQ(pieces.size(), c.pieces);
        for (const Polygon& p : pieces) {
            EXPECT_LE(p.size(), 8u);
            EXPECT_EQ(p.front(), c.polygon.front());
        }
        double area = 0;
        for (const Polygon& p : pieces) area += std::abs(phys::signedArea(p));
        EXPECT_NEAR(area, std::abs(phys::signedArea(c.polygon)), 1e-9);
    }
    // The documented fan: [0..7], [0, 7..13], [0, 13..15].
    const std::vector<Polygon> fan = phys::splitConvex(rockBlock, 8);
    // Neighbouring pieces repeat the point where one ends and the next begins, here 7 and 13, so
    // no triangle is lost between them.
    EXPECT_EQ(fan[1][1], rockBlock[7]);
    EXPECT_EQ(fan[2][1], rockBlock[13]);
    EXPECT_EQ(fan[2].back(), rockBlock[15]);
}

TEST(Geometry, CentroidAndAreaOfABox) {
    const Polygon box = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    EXPECT_DOUBLE_EQ(phys::signedArea(box), 8);
    EXPECT_DOUBLE_EQ(phys::signedArea(reversed(box)), -8);
    // The centroid must not depend on the winding, so the negative one is used here.
    const Vec2 c = phys::centroid(reversed(box));
    EXPECT_DOUBLE_EQ(c.x, 2);
    EXPECT_DOUBLE_EQ(c.y, 1);
}
