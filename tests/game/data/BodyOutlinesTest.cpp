#include "data/BodyOutlines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

struct Bounds {
    double minX, maxX, minY, maxY;
};

Bounds boundsOf(std::span<const OutlinePoint> points) {
    Bounds b{1e9, -1e9, 1e9, -1e9};
    for (const OutlinePoint& p : points) {
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

const OutlineRow* rowOf(std::string_view name) {
    for (const OutlineRow& row : bodyOutlineRows)
        if (std::find(row.names.begin(), row.names.end(), name) != row.names.end()) return &row;
    return nullptr;
}

// Sign of the cross product at every vertex; a convex polygon keeps one sign.
bool isConvex(std::span<const OutlinePoint> pts) {
    int sign = 0;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const OutlinePoint& a = pts[i];
        const OutlinePoint& b = pts[(i + 1) % n];
        const OutlinePoint& c = pts[(i + 2) % n];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::abs(cross) < 1e-9) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

}  // namespace

TEST(BodyOutlines, BoundingBoxesMatchTheCatalogue) {
    struct Case {
        std::string_view name;
        std::size_t vertices;
        Bounds bounds;
    };
    const Case cases[] = {
        {"CastleBlock3", 4, {-25, 25, -25, 25}},
        {"GroundTile4", 4, {-50, 50, -50, -20}},
        {"GroundTileEdge2", 4, {-37, 50, -50, -20}},
        {"GroundTileInclineDecline2", 8, {-50, 50, -96.5, -20}},
        {"GroundTileInclineLoop3", 4, {-50, 50, -96.5, -20}},
        {"RockDecor", 9, {-23.6, 23.7, -20.75, 20.75}},
        {"RockBlock2", 16, {-35, 35, -35, 35}},
        {"RockObject1", 8, {-35.4, 35.4, -14, 13.65}},
        {"RockObject2", 10, {-17.4, 21.95, -21.55, 15.6}},
        {"RockObject3", 11, {-13.65, 30.4, -19.05, 15.8}},
        {"RockObject4", 9, {-19.75, 35.25, -23.35, 15.45}},
        {"SwingingDoorMetaSmall", 4, {-38, 38, -6, 6}},
        {"SwingingDoor", 4, {-80, 80, -6, 6}},
        {"SwingingDoorMetalLong", 4, {-120, 120, -6, 6}},
        {"Barrel", 8, {-25, 25, -30.5, 30.5}},
        {"Box", 4, {-26, 26, -26, 26}},
        {"SmallDropDoors", 4, {-36, 36, -6, 6}},
        {"SwingingDoorWoodLong", 4, {-117, 117, -6, 6}},
        {"Diamond", 5, {-11.3, 16.5, -10.5, 12}},
        {"Key", 3, {-6.55, 6.05, -4.8, 27.95}},
        {"TreasureChestNewOpened", 12, {-35.9, 36.65, -21.4, 24}},
        {"TreasureChestOpened", 4, {-28, 28, -24, 24}},
        {"DeathKnightIdle", 7, {-25.05, 38.25, -16.7, 79.35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const OutlineRow* row = rowOf(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->points.size(), c.vertices);
        const Bounds b = boundsOf(row->points);
        EXPECT_DOUBLE_EQ(b.minX, c.bounds.minX);
        EXPECT_DOUBLE_EQ(b.maxX, c.bounds.maxX);
        EXPECT_DOUBLE_EQ(b.minY, c.bounds.minY);
        EXPECT_DOUBLE_EQ(b.maxY, c.bounds.maxY);
    }
}

TEST(BodyOutlines, OnlyTheSplitOutlinesAreConcave) {
    for (const OutlineRow& row : bodyOutlineRows) {
        SCOPED_TRACE(std::string(row.names.front()));
        EXPECT_EQ(isConvex(row.points), !row.split);
    }
}

TEST(BodyOutlines, NamesAreUniqueAcrossPolygonsAndCircles) {
    std::set<std::string_view> names;
    std::size_t count = 0;
    for (const OutlineRow& row : bodyOutlineRows)
        for (std::string_view n : row.names) names.insert(n), ++count;
    for (const CircleRow& c : bodyCircleRows) names.insert(c.name), ++count;
    EXPECT_EQ(count, 46u);  // 40 polygon names, 6 circle names
    EXPECT_EQ(names.size(), count);
}

TEST(BodyOutlines, SensorsAndGroundMaterialsNamePolygonGraphics) {
    for (const SensorRow& s : bodySensorRows) EXPECT_NE(rowOf(s.name), nullptr) << s.name;
    for (std::string_view n : groundMaterialNames) EXPECT_NE(rowOf(n), nullptr) << n;
    EXPECT_EQ(std::size(groundMaterialNames), 19u);
}
