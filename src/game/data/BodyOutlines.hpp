/*
 * Ties graphic names to collision geometry in tables fixed at compile time. The arrays in
 * `outline_detail` hold the names and points; the row tables after them view those arrays through
 * spans and copy nothing. A polygon graphic finds its sensor in a separate table by name, while a
 * circle row carries its own sensor. The name is the sole link between the tables, so a spelling
 * has to agree wherever it is repeated.
 */
#pragma once
// Physics outlines of every solid graphic, as plain data. The body catalogue
// (BodyData) builds its shapes from these tables and the asset generator draws
// the art on them, so what the player sees is what collides.
//
// Coordinates are body-local design units about the item's layout position:
// x to the right, y downward, before the item's scale and rotation.

#include <array>
#include <span>
#include <string_view>

// A plain pair of numbers keeps these tables free of the physics headers; the catalogue converts
// each point to its own vector type.
struct OutlinePoint {
    double x;
    double y;
};

/// One outline, shared by every name of its row (the first name is the row's own).
struct OutlineRow {
    // The row owns neither names nor points, so both must refer to arrays with static storage, as
    // those below do; a temporary array would leave the span dangling.
    std::span<const std::string_view> names;
    std::span<const OutlinePoint> points;  // one simple polygon, in list order
    bool split;                            // concave: cut into convex pieces when the catalogue is built
};

/// A sensor polygon of one graphic name; it never collides and adds no mass.
struct SensorRow {
    // Must also be a name in the outline rows: `fillShapes` looks for a polygon sensor after it
    // has found the polygon outline, so a row for any other name has no effect.
    std::string_view name;
    std::span<const OutlinePoint> points;
};

/// A solid circle, with an optional sensor circle that no scale applies to.
struct CircleRow {
    std::string_view name;
    // Multiplied by the item's x scale when the body is built.
    double radius;
    // Centre relative to the body origin, scaled like the radius; Fruit, for one, sits 4 units
    // below its origin.
    OutlinePoint pos;
    // When false, the two sensor fields are not read and the rows just fill them with zeros.
    bool hasSensor;
    double sensorRadius;
    OutlinePoint sensorPos;
};

namespace outline_detail {

/// Box w x h centred on the origin.
constexpr std::array<OutlinePoint, 4> box(double w, double h) {
    // Corners run from the top left clockwise as seen on screen, since y points down. box(50, 50)
    // gives (-25, -25), (25, -25), (25, 25), (-25, 25).
    return {{{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}};
}

/// Rectangle with corner (x, y) and size (w, h).
constexpr std::array<OutlinePoint, 4> rect(double x, double y, double w, double h) {
    // Same corner order as `box`, but placed freely: rect(-50, -50, 100, 30) covers x from -50 to
    // 50 and y from -50 to -20, which puts its top 50 above the origin.
    return {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
}

// The order within a name list does not affect lookups, as each name leads to the same outline.
inline constexpr std::string_view castleBlockNames[] = {"CastleBlock6", "CastleBlock",  "CastleBlock2",
                                                        "CastleBlock3", "CastleBlock4", "CastleBlock5"};
inline constexpr std::string_view groundTileNames[] = {"GroundTile1", "GroundTile2", "GroundTile3",
                                                       "GroundTile4", "GroundTile5"};
inline constexpr std::string_view groundEdgeNames[] = {"GroundTileEdge", "GroundTileEdge2",
                                                       "GroundTileEdge3"};
inline constexpr std::string_view inclineDeclineNames[] = {"GroundTileInclineDecline",
                                                           "GroundTileInclineDecline2"};
inline constexpr std::string_view inclineLoopNames[] = {"GroundTileInclineLoop", "GroundTileInclineLoop2",
                                                        "GroundTileInclineLoop3"};
inline constexpr std::string_view rockDecorNames[] = {"RockDecor"};
inline constexpr std::string_view rockBlockNames[] = {"RockBlock", "RockBlock2"};
inline constexpr std::string_view rockObject1Names[] = {"RockObject1"};
inline constexpr std::string_view rockObject2Names[] = {"RockObject2"};
inline constexpr std::string_view rockObject3Names[] = {"RockObject3"};
inline constexpr std::string_view rockObject4Names[] = {"RockObject4"};
inline constexpr std::string_view metalSmallDoorNames[] = {"SwingingDoorMetaSmall"};
// The two doors collide alike, yet only SwingingDoor has a row in the sensor table.
inline constexpr std::string_view doorNames[] = {"SwingingDoorMetal", "SwingingDoor"};
inline constexpr std::string_view metalLongDoorNames[] = {"SwingingDoorMetalLong"};
// The upright barrel is a polygon; BarrelSide is a separate graphic in the circle table.
inline constexpr std::string_view barrelNames[] = {"Barrel"};
inline constexpr std::string_view boxNames[] = {"Box"};
inline constexpr std::string_view dropDoorNames[] = {"SmallDropDoor2", "SmallDropDoors"};
inline constexpr std::string_view woodLongDoorNames[] = {"SwingingDoorWoodLong"};
inline constexpr std::string_view diamondNames[] = {"Diamond"};
inline constexpr std::string_view keyNames[] = {"Key"};
inline constexpr std::string_view newChestNames[] = {"TreasureChestNewOpened"};
inline constexpr std::string_view chestNames[] = {"TreasureChestOpened"};
inline constexpr std::string_view guardNames[] = {"DeathKnightIdle"};

inline constexpr auto castleBlock = box(50, 50);
// The walking surface is at y = -50 and the underside at y = -20. The inclines begin with the same
// two heights at x = -50, so a flat tile placed 100 to the left meets them flush.
inline constexpr auto groundTile = rect(-50, -50, 100, 30);
// Same top and underside as the full tile, but the left side starts at -37, 13 units further in.
inline constexpr auto groundEdge = rect(-37, -50, 87, 30);
// The top climbs slowly at first, 2.5 over 18.4 units, and later 11.3 over 17.1. That leaves the
// surface hollow and the polygon concave, so its row asks for splitting.
inline constexpr OutlinePoint inclineDecline[] = {{-50, -50},     {-31.6, -52.5}, {-12.5, -59.5},
                                                  {16.45, -76.2}, {33.55, -87.5}, {50, -96.5},
                                                  {50, -65.7},    {-50, -20}};
// A straight ramp between the same surface heights as the curved one, -50 on the left and -96.5 on
// the right. Its four corners are convex, so it is used in one piece.
inline constexpr OutlinePoint inclineLoop[] = {{-50, -50}, {50, -96.5}, {50, -63.25}, {-50, -20}};
inline constexpr OutlinePoint rockDecor[] = {{-1.1, 20.75},   {18.25, 15.75},  {23.7, 4.6},
                                             {22, -1.85},     {13.85, -14.25}, {0, -20.75},
                                             {-15.15, -12.9}, {-23.6, 1.8},    {-20.45, 15.05}};
// A 70 by 70 square about the origin with four points at each corner to round it off.
inline constexpr OutlinePoint rockBlock[] = {{-26.3, 35},  {25.7, 35},   {30.6, 33.6},     {34, 30.05},
                                             {35, 26.85},  {35, -27.7},  {33.8, -30.45},   {31.2, -33.25},
                                             {27.65, -35}, {-25.9, -35}, {-29.85, -33.65}, {-33.05, -30.85},
                                             {-35, -27.3}, {-35, 26.05}, {-33.65, 29.85},  {-31.05, 32.8}};
inline constexpr OutlinePoint rockObject1[] = {{-35.4, 0.5}, {-28.55, 13.65}, {19.6, 13.1}, {29.15, 9.85},
                                               {35.4, 0.5},  {29.5, -8.25},   {17.45, -14}, {-21.9, -7.9}};
inline constexpr OutlinePoint rockObject2[] = {{-11.45, 15.45}, {13.65, 15.6},  {19.25, 13.1}, {21.95, 7.9},
                                               {19.6, -9.35},   {12.4, -19.75}, {2.5, -21.55}, {-5.55, -17.4},
                                               {-17.4, 1.6},    {-17.4, 9.5}};
// Points are relative to the layout position, which need not be the middle: this rock reaches from
// -13.65 to 30.4 in x. Recentring it would shift the rock against its art.
inline constexpr OutlinePoint rockObject3[] = {
    {-7.15, 15.1},   {17.25, 15.8},  {25.35, 13.8},  {30.4, 8.6},    {30.4, 0.35}, {26.6, -7.35},
    {12.75, -19.05}, {1.25, -18.85}, {-8.6, -12.95}, {-13.65, -2.3}, {-13.1, 8.25}};
inline constexpr OutlinePoint rockObject4[] = {{-16.85, 14},    {30.75, 15.45},  {35.25, 13.3},
                                               {29.5, -5.2},    {14.75, -20.85}, {5.55, -23.35},
                                               {-10.95, -13.1}, {-19.75, 1.6},   {-19.75, 9.15}};
inline constexpr auto metalSmallDoor = box(76, 12);
// All the door planks are 12 thick, so their long faces lie at y = -6 and y = 6; their sensors are
// sized from that.
inline constexpr auto door = box(160, 12);
inline constexpr auto metalLongDoor = box(240, 12);
// 50 wide at the waist, 38 at the ends and 61 high. The points run counterclockwise on screen,
// opposite to `box`, so code reading these tables cannot count on one direction.
inline constexpr OutlinePoint barrel[] = {{-19, 30.5}, {19, 30.5},   {25, 7.5},   {25, -5.5},
                                          {19, -30.5}, {-19, -30.5}, {-25, -5.5}, {-25, 7.5}};
inline constexpr auto crate = box(52, 52);
inline constexpr auto dropDoor = box(72, 12);
inline constexpr auto woodLongDoor = box(234, 12);
// Reaches from -11.3 to 16.5 in x, so the shape lies off centre, and its sensor is shifted to the
// right in the same way.
inline constexpr OutlinePoint diamond[] = {{2.3, 12}, {16.5, -4}, {9.6, -10.5}, {-6, -10.5}, {-11.3, -4}};
// A triangle with its point down at y = 27.95, far below the origin, which lies near the top edge.
inline constexpr OutlinePoint key[] = {{-6.55, -4.8}, {6.05, -4.65}, {0.25, 27.95}};
inline constexpr OutlinePoint newChest[] = {{-30, 24},     {30, 24},       {31.2, 0.95},    {34.25, 0.85},
                                            {36.65, -9.7}, {36.4, -17},    {33.75, -21.05}, {-32.75, -21.4},
                                            {-35.75, -18}, {-35.9, -9.95}, {-34, 1.25},     {-31.45, 1.25}};
// Its underside is at y = 24, the same as in `newChest`, so both stand on the ground at the same
// layout height.
inline constexpr auto chest = box(56, 48);
// Extends from y = -16.7 to 79.35, so the origin is near the top of the figure and not at its
// feet.
inline constexpr OutlinePoint guard[] = {{10.05, -16.7}, {22.95, -12.95}, {38.25, 48.05}, {29.25, 79.35},
                                         {-17.1, 78.55}, {-25.05, 33.4},  {-6.65, -6.65}};

// The plank sensors match their planks in length but are 20 high instead of 12, so they stand out
// 4 units beyond each long face and are flush at the ends. A plank that changes length needs its
// sensor changed too.
inline constexpr auto plankSensor72 = box(72, 20);
inline constexpr auto plankSensor160 = box(160, 20);
inline constexpr auto plankSensor234 = box(234, 20);
// Covers x from -16 to 18 and y from -14 to 12. It encloses the diamond with a margin on three
// sides, while its lower edge just meets the tip at y = 12.
inline constexpr auto diamondSensor = rect(-16, -14, 34, 26);
// Covers x from -10 to 10 and y from -8 to 30, leaving a margin of at least 2 units around the
// key's triangle.
inline constexpr auto keySensor = rect(-10, -8, 20, 38);

}  // namespace outline_detail

/// The polygon outlines, in the order the catalogue makes them.
inline constexpr OutlineRow bodyOutlineRows[] = {
    {outline_detail::castleBlockNames, outline_detail::castleBlock, false},
    {outline_detail::groundTileNames, outline_detail::groundTile, false},
    {outline_detail::groundEdgeNames, outline_detail::groundEdge, false},
    {outline_detail::inclineDeclineNames, outline_detail::inclineDecline, true},
    {outline_detail::inclineLoopNames, outline_detail::inclineLoop, false},
    {outline_detail::rockDecorNames, outline_detail::rockDecor, false},
    {outline_detail::rockBlockNames, outline_detail::rockBlock, false},
    {outline_detail::rockObject1Names, outline_detail::rockObject1, false},
    {outline_detail::rockObject2Names, outline_detail::rockObject2, false},
    {outline_detail::rockObject3Names, outline_detail::rockObject3, false},
    {outline_detail::rockObject4Names, outline_detail::rockObject4, false},
    {outline_detail::metalSmallDoorNames, outline_detail::metalSmallDoor, false},
    {outline_detail::doorNames, outline_detail::door, false},
    {outline_detail::metalLongDoorNames, outline_detail::metalLongDoor, false},
    {outline_detail::barrelNames, outline_detail::barrel, false},
    {outline_detail::boxNames, outline_detail::crate, false},
    {outline_detail::dropDoorNames, outline_detail::dropDoor, false},
    {outline_detail::woodLongDoorNames, outline_detail::woodLongDoor, false},
    {outline_detail::diamondNames, outline_detail::diamond, false},
    {outline_detail::keyNames, outline_detail::key, false},
    {outline_detail::newChestNames, outline_detail::newChest, true},
    {outline_detail::chestNames, outline_detail::chest, false},
    {outline_detail::guardNames, outline_detail::guard, false},
};

/// Sensor polygons by graphic name.
inline constexpr SensorRow bodySensorRows[] = {
    {"SmallDropDoor2", outline_detail::plankSensor72},
    {"SmallDropDoors", outline_detail::plankSensor72},
    {"SwingingDoor", outline_detail::plankSensor160},
    {"SwingingDoorWoodLong", outline_detail::plankSensor234},
    {"Diamond", outline_detail::diamondSensor},
    {"Key", outline_detail::keySensor},
};

/// Circle graphics, in catalogue order.
inline constexpr CircleRow bodyCircleRows[] = {
    {"CircleRock", 22, {0, 0}, false, 0, {0, 0}},   {"CircleRock2", 13.5, {0, 0}, false, 0, {0, 0}},
    {"BarrelSide", 31.5, {0, 0}, false, 0, {0, 0}}, {"Coin", 8, {1, 0.5}, true, 16, {1, 0.5}},
    {"Fruit", 7, {0, 4}, true, 16, {0, 4}},         {"Meat", 10, {0, 3}, true, 16, {0, 3}},
};

/// Whether the graphic's body is one circle.
constexpr bool isCircleGraphic(std::string_view name) {
    // Compares whole names, case included: "BarrelSide" gives true, "Barrel" gives false because
    // its outline is a polygon.
    for (const CircleRow& row : bodyCircleRows)
        if (row.name == name) return true;
    // An unknown name ends here too, so false does not prove that the graphic has a polygon
    // outline.
    return false;
}

/// The 19 ground graphics, which share one material.
inline constexpr std::string_view groundMaterialNames[] = {
    "GroundTile1",
    "GroundTile2",
    "GroundTile3",
    "GroundTile4",
    "GroundTile5",
    "GroundTileEdge",
    "GroundTileEdge2",
    "GroundTileEdge3",
    "GroundTileInclineDecline",
    "GroundTileInclineDecline2",
    "GroundTileInclineLoop",
    "GroundTileInclineLoop2",
    "GroundTileInclineLoop3",
    "CastleBlock",
    "CastleBlock2",
    "CastleBlock3",
    "CastleBlock4",
    "CastleBlock5",
    "CastleBlock6",
};
