/*
 * Checks the outline tables as plain data, without building a body from them. One test compares
 * each row's vertices with a second list written out here. The others check rules that readers of
 * the tables can rely on: the split flag agrees with the geometry, names are unique, and sensor
 * and ground names lead to polygon rows. The convexity helper works on the raw points, so it does
 * not depend on the physics engine's own.
 */
#include "data/BodyOutlines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Returns a pointer into the table itself, so it stays valid after the call. Circle rows are not
// searched; a name without a polygon row gives null.
const OutlineRow* rowOf(std::string_view name) {
    for (const OutlineRow& row : bodyOutlineRows)
        if (std::find(row.names.begin(), row.names.end(), name) != row.names.end()) return &row;
    return nullptr;
}

// Sign of the cross product at every vertex; a convex polygon keeps one sign.
bool isConvex(std::span<const OutlinePoint> pts) {
    // 0 means that no turn has been seen yet; the first real turn sets the sign which the others
    // have to match.
    int sign = 0;
    const std::size_t n = pts.size();
    // The indices wrap round, so the corners at the end of the list are tested as well. In
    // GroundTileInclineDecline the first corner gives about -81 and the one at (50, -65.7) gives
    // 3080, so that outline is concave.
    for (std::size_t i = 0; i < n; ++i) {
        const OutlinePoint& a = pts[i];
        const OutlinePoint& b = pts[(i + 1) % n];
        const OutlinePoint& c = pts[(i + 2) % n];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Three points in a line make no turn and must not count as a change of sign; the
        // tolerance absorbs rounding.
        if (std::abs(cross) < 1e-9) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

}  // namespace

// Every vertex of every outline, as the catalogue lists them: polygons in list order, boxes and
// rectangles as their corners (lowest x, then lowest y first).
TEST(BodyOutlines, EveryVertexMatchesTheCatalogue) {
    using Points = std::vector<OutlinePoint>;
    // The corners come out by x and then by y, the order sorted() produces, so the two lists can
    // be compared index by index. GroundTileEdge, for instance, runs from (-37, -50) to (50, -20).
    const auto rect = [](double x, double y, double w, double h) {
        return Points{{x, y}, {x, y + h}, {x + w, y}, {x + w, y + h}};
    };
    const auto box = [&](double w, double h) { return rect(-w / 2, -h / 2, w, h); };
    struct Case {
        std::string_view name;
        bool listed;  // polygons keep their order; boxes are compared corner by corner
        Points points;
    };
    // One entry per table row, in the table's order and under the row's first name. Adding,
    // removing or moving a row there needs the same change here.
    const Case cases[] = {
        {"CastleBlock6", false, box(50, 50)},
        {"GroundTile1", false, rect(-50, -50, 100, 30)},
        {"GroundTileEdge", false, rect(-37, -50, 87, 30)},
        {"GroundTileInclineDecline",
         true,
         {{-50, -50},
          {-31.6, -52.5},
          {-12.5, -59.5},
          {16.45, -76.2},
          {33.55, -87.5},
          {50, -96.5},
          {50, -65.7},
          {-50, -20}}},
        {"GroundTileInclineLoop", true, {{-50, -50}, {50, -96.5}, {50, -63.25}, {-50, -20}}},
        {"RockDecor",
         true,
         {{-1.1, 20.75},
          {18.25, 15.75},
          {23.7, 4.6},
          {22, -1.85},
          {13.85, -14.25},
          {0, -20.75},
          {-15.15, -12.9},
          {-23.6, 1.8},
          {-20.45, 15.05}}},
        {"RockBlock",
         true,
         {{-26.3, 35},
          {25.7, 35},
          {30.6, 33.6},
          {34, 30.05},
          {35, 26.85},
          {35, -27.7},
          {33.8, -30.45},
          {31.2, -33.25},
          {27.65, -35},
          {-25.9, -35},
          {-29.85, -33.65},
          {-33.05, -30.85},
          {-35, -27.3},
          {-35, 26.05},
          {-33.65, 29.85},
          {-31.05, 32.8}}},
        {"RockObject1",
         true,
         {{-35.4, 0.5},
          {-28.55, 13.65},
          {19.6, 13.1},
          {29.15, 9.85},
          {35.4, 0.5},
          {29.5, -8.25},
          {17.45, -14},
          {-21.9, -7.9}}},
        {"RockObject2",
         true,
         {{-11.45, 15.45},
          {13.65, 15.6},
          {19.25, 13.1},
          {21.95, 7.9},
          {19.6, -9.35},
          {12.4, -19.75},
          {2.5, -21.55},
          {-5.55, -17.4},
          {-17.4, 1.6},
          {-17.4, 9.5}}},
        {"RockObject3",
         true,
         {{-7.15, 15.1},
          {17.25, 15.8},
          {25.35, 13.8},
          {30.4, 8.6},
          {30.4, 0.35},
          {26.6, -7.35},
          {12.75, -19.05},
          {1.25, -18.85},
          {-8.6, -12.95},
          {-13.65, -2.3},
          {-13.1, 8.25}}},
        {"RockObject4",
         true,
         {{-16.85, 14},
          {30.75, 15.45},
          {35.25, 13.3},
          {29.5, -5.2},
          {14.75, -20.85},
          {5.55, -23.35},
          {-10.95, -13.1},
          {-19.75, 1.6},
          {-19.75, 9.15}}},
        {"SwingingDoorMetaSmall", false, box(76, 12)},
        {"SwingingDoorMetal", false, box(160, 12)},
        {"SwingingDoorMetalLong", false, box(240, 12)},
        {"Barrel",
         true,
         {{-19, 30.5},
          {19, 30.5},
          {25, 7.5},
          {25, -5.5},
          {19, -30.5},
          {-19, -30.5},
          {-25, -5.5},
          {-25, 7.5}}},
        {"Box", false, box(52, 52)},
        {"SmallDropDoor2", false, box(72, 12)},
        {"SwingingDoorWoodLong", false, box(234, 12)},
        {"Diamond", true, {{2.3, 12}, {16.5, -4}, {9.6, -10.5}, {-6, -10.5}, {-11.3, -4}}},
        {"Key", true, {{-6.55, -4.8}, {6.05, -4.65}, {0.25, 27.95}}},
        {"TreasureChestNewOpened",
         true,
         {{-30, 24},
          {30, 24},
          {31.2, 0.95},
          {34.25, 0.85},
          {36.65, -9.7},
          {36.4, -17},
          {33.75, -21.05},
          {-32.75, -21.4},
          {-35.75, -18},
          {-35.9, -9.95},
          {-34, 1.25},
          {-31.45, 1.25}}},
        {"TreasureChestOpened", false, box(56, 48)},
        {"DeathKnightIdle",
         true,
         {{10.05, -16.7},
          {22.95, -12.95},
          {38.25, 48.05},
          {29.25, 79.35},
          {-17.1, 78.55},
          {-25.05, 33.4},
          {-6.65, -6.65}}},
    };
    // Works on a copy, so the caller's list keeps its order. Falling back to y when x is equal
    // gives corners on the same side a fixed order.
    const auto sorted = [](Points p) {
        std::sort(p.begin(), p.end(), [](const OutlinePoint& a, const OutlinePoint& b) {
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        });
        return p;
    };
    // Fatal, because the loop below uses one index for both arrays.
    ASSERT_EQ(std::size(cases), std::size(bodyOutlineRows));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const OutlineRow& row = bodyOutlineRows[i];
        SCOPED_TRACE(std::string(c.name));
        ASSERT_EQ(row.names.front(), c.name);  // rows in the catalogue's order
        Points got(row.points.begin(), row.points.end());
        // For a box only the set of corners matters, but a polygon must keep its order, since
        // swapping vertices would change its shape.
        if (!c.listed) got = sorted(got);
        ASSERT_EQ(got.size(), c.points.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_DOUBLE_EQ(got[k].x, c.points[k].x) << "vertex " << k;
            EXPECT_DOUBLE_EQ(got[k].y, c.points[k].y) << "vertex " << k;
        }
    }
}

// This works in both directions: a concave outline without the flag fails, and so does a convex
// one marked for splitting.
TEST(BodyOutlines, OnlyTheSplitOutlinesAreConcave) {
    for (const OutlineRow& row : bodyOutlineRows) {
        SCOPED_TRACE(std::string(row.names.front()));
        EXPECT_EQ(isConvex(row.points), !row.split);
    }
}

// The set drops repeats while count does not, so equal totals mean that no name occurs twice, be
// it in one row, in two rows or among the circles. With one name repeated, 46 entries would leave
// 45 in the set.
TEST(BodyOutlines, NamesAreUniqueAcrossPolygonsAndCircles) {
    std::set<std::string_view> names;
    std::size_t count = 0;
    for (const OutlineRow& row : bodyOutlineRows)
        for (std::string_view n : row.names) names.insert(n), ++count;
    for (const CircleRow& c : bodyCircleRows) names.insert(c.name), ++count;
    EXPECT_EQ(count, 46u);  // 40 polygon names, 6 circle names
    EXPECT_EQ(names.size(), count);
}

// The lookup covers polygon rows alone, so a misspelt name fails here, and so does one that
// belongs to a circle.
TEST(BodyOutlines, SensorsAndGroundMaterialsNamePolygonGraphics) {
    for (const SensorRow& s : bodySensorRows) EXPECT_NE(rowOf(s.name), nullptr) << s.name;
    for (std::string_view n : groundMaterialNames) EXPECT_NE(rowOf(n), nullptr) << n;
    // The loop above cannot notice a name dropped from the list; the count does.
    EXPECT_EQ(std::size(groundMaterialNames), 19u);
}
