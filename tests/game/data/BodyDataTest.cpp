/*
 * Checks how a named item becomes physics shapes: which polygon or circle it gets, what the item's
 * scale does to it, and which material, filter and sensor go with it. The fixture fills BodyData's
 * static tables, and its helper builds a body at the origin for the tests to inspect. One test
 * compares a table of expected bounds; the others look at the pieces cut from concave outlines, at
 * sharing between names, at masses and at refused input.
 */
#include "data/BodyData.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Config.hpp"
#include "data/BodyOutlines.hpp"
#include "physics/Geometry.hpp"
#include "physics/World.hpp"

namespace {

using phys::Shape;
using phys::Vec2;

struct Box {
    double minX, maxX, minY, maxY;
};

// The box starts inside out, so the first point sets all four sides; an empty list would leave it
// that way.
Box boundsOf(const std::vector<Vec2>& points) {
    Box b{1e9, -1e9, 1e9, -1e9};
    for (Vec2 p : points)
        b = {std::min(b.minX, p.x), std::max(b.maxX, p.x), std::min(b.minY, p.y), std::max(b.maxY, p.y)};
    return b;
}

// What one shape of a filled body should be.
struct Expected {
    bool sensor;
    Box bounds;  // of a polygon; for a circle: centre x, radius, centre y, 0
    bool circle = false;
};

class BodyDataTest : public testing::Test {
protected:
    // Runs before each test, so the tables are filled when a test reads them. Repeating it
    // replaces nothing, as a test below checks.
    void SetUp() override { BodyData::initialize(); }

    std::unique_ptr<phys::Body> fill(std::string_view name, ObjectType type, double sx, double sy) {
        auto body = world.createBody({.type = phys::BodyType::Dynamic, .position = {}, .angle = 0});
        BodyData::fillShapes(*body, name, type, sx, sy);
        return body;
    }

    phys::World world{{0, 300}};
};

constexpr double eps = 1e-9;
// at() throws for a missing name, so this can only be called once the tables are filled, that is,
// from inside a test.
const phys::Material& ground() {
    return *BodyData::nameToMat.at("GroundTile1");
}

void expectMaterial(const phys::Material& got, const phys::Material& want) {
    EXPECT_EQ(got.elasticity, want.elasticity);
    EXPECT_EQ(got.friction, want.friction);
    EXPECT_EQ(got.density, want.density);
    EXPECT_EQ(got.rollingFriction, want.rollingFriction);
}

}  // namespace

// Polygons scale by sx and sy separately: the box of 52 reaches 29.64 and 22.88 from its centre at
// 1.14 and 0.88. A negative sx mirrors, so the edge tile's -37 to 50 becomes -50 to 37. Solid
// circles use sx alone: the fruit at (2, 3) has radius 7 * 2 = 14 and centre 4 * 2 = 8, not 12.
// Sensor circles ignore the scale and keep radius 16, while a door's sensor polygon does follow
// it, 10 becoming 9.8.
TEST_F(BodyDataTest, ItemsGetTheirScaledShapesMaterialsAndFilters) {
    struct Case {
        std::string name;
        ObjectType type;
        double sx, sy;
        std::vector<Expected> shapes;
        const phys::Material* material;  // of the solid shapes
        phys::Filter filter;
    };
    const phys::Material def = phys::defaultMaterial;
    const phys::Material guard = *BodyData::nameToMat.at("DeathKnightIdle");
    const Case cases[] = {
        {"Box",
         ObjectType::Removable,
         1.14,
         0.88,
         {{false, {-29.64, 29.64, -22.88, 22.88}}},
         &def,
         phys::defaultFilter},
        {"CastleBlock3",
         ObjectType::Ground,
         1,
         1,
         {{false, {-25, 25, -25, 25}}},
         &ground(),
         Config::staticsIF},
        {"SwingingDoor",
         ObjectType::Removable,
         1,
         1,
         {{false, {-80, 80, -6, 6}}, {true, {-80, 80, -10, 10}}},
         &def,
         phys::defaultFilter},
        {"SwingingDoorMetal",
         ObjectType::NonRemovable,
         1,
         1,
         {{false, {-80, 80, -6, 6}}},
         &def,
         phys::defaultFilter},
        {"GroundTileEdge",
         ObjectType::Ground,
         -1,
         1,
         {{false, {-50, 37, -50, -20}}},
         &ground(),
         Config::staticsIF},
        {"SmallDropDoor2",
         ObjectType::Removable,
         1,
         0.98,
         {{false, {-36, 36, -5.88, 5.88}}, {true, {-36, 36, -9.8, 9.8}}},
         &def,
         phys::defaultFilter},
        {"RockDecor",
         ObjectType::Static,
         1,
         1,
         {{false, {-23.6, 23.7, -20.75, 20.75}}},
         &def,
         Config::staticsIF},
        {"Diamond",
         ObjectType::Collectible,
         1,
         1,
         {{false, {-11.3, 16.5, -10.5, 12}}, {true, {-16, 18, -14, 12}}},
         &def,
         phys::defaultFilter},
        {"DeathKnightIdle",
         ObjectType::Guard,
         -0.85,
         0.85,
         {{false, {-32.5125, 21.2925, -14.195, 67.4475}}},
         &guard,
         Config::guardIF},
        {"Coin",
         ObjectType::Collectible,
         0.99,
         0.99,
         {{false, {0.99, 7.92, 0.495, 0}, true}, {true, {1, 16, 0.5, 0}, true}},
         &BodyData::defaultCircleMat,
         phys::defaultFilter},
        {"CircleRock",
         ObjectType::NonRemovable,
         0.85,
         0.85,
         {{false, {0, 18.7, 0, 0}, true}},
         &BodyData::defaultCircleMat,
         phys::defaultFilter},
        {"Fruit",
         ObjectType::Collectible,
         2,
         3,
         {{false, {0, 14, 8, 0}, true}, {true, {0, 16, 4, 0}, true}},
         &BodyData::defaultCircleMat,
         phys::defaultFilter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto body = fill(c.name, c.type, c.sx, c.sy);
        const auto& shapes = body->shapes();
        ASSERT_EQ(shapes.size(), c.shapes.size());
        // The order is part of the check: the solid shape comes first, the sensor after it.
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            SCOPED_TRACE(i);
            const Shape& s = *shapes[i];
            const Expected& e = c.shapes[i];
            EXPECT_EQ(s.def.sensor, e.sensor);
            if (e.circle) {
                ASSERT_EQ(s.kind, Shape::Kind::Circle);
                EXPECT_NEAR(s.center.x, e.bounds.minX, eps);
                EXPECT_NEAR(s.radius, e.bounds.maxX, eps);
                EXPECT_NEAR(s.center.y, e.bounds.minY, eps);
            } else {
                ASSERT_EQ(s.kind, Shape::Kind::Polygon);
                const Box b = boundsOf(s.points);
                EXPECT_NEAR(b.minX, e.bounds.minX, eps);
                EXPECT_NEAR(b.maxX, e.bounds.maxX, eps);
                EXPECT_NEAR(b.minY, e.bounds.minY, eps);
                EXPECT_NEAR(b.maxY, e.bounds.maxY, eps);
            }
            // Sensors have a material without mass and the default filter, whatever the item; the
            // row's material and filter describe its solid shape.
            if (e.sensor) {
                expectMaterial(s.def.material, BodyData::zeroMassMat);
                EXPECT_EQ(s.def.filter, phys::defaultFilter);
            } else {
                expectMaterial(s.def.material, *c.material);
                EXPECT_EQ(s.def.filter, c.filter);
            }
        }
    }
}

// Mirroring reverses the winding, but the list is not turned round to make up for it: the first
// point is still (10.05, -16.7), scaled by -0.85 and 0.85. The bounds compared above would not
// notice a change of order.
TEST_F(BodyDataTest, MirroredGuardKeepsItsPointsInOrder) {
    auto body = fill("DeathKnightIdle", ObjectType::Guard, -0.85, 0.85);
    const Vec2 first = body->shapes()[0]->points[0];
    EXPECT_NEAR(first.x, -8.5425, eps);
    EXPECT_NEAR(first.y, -14.195, eps);
}

// Three checks work together: the pieces are convex, their areas add up to the outline's, and
// sample points inside the outline lie in one piece. Equal area alone would let an overlap make up
// for a gap.
TEST_F(BodyDataTest, SplitOutlinesCoverTheirOutlineExactly) {
    for (const OutlineRow& row : bodyOutlineRows) {
        if (!row.split) continue;
        for (std::string_view name : row.names) {
            SCOPED_TRACE(std::string(name));
            const OutlineData& pieces = *BodyData::nameToData->at(std::string(name));
            EXPECT_GE(pieces.size(), 2u);
            std::vector<Vec2> outline;
            for (const OutlinePoint& p : row.points) outline.push_back({p.x, p.y});
            double area = 0;
            for (const VertexList& piece : pieces) {
                EXPECT_TRUE(phys::isConvex(piece));
                // The sign of an area depends on the winding, so absolute values are added.
                area += std::abs(phys::signedArea(piece));
            }
            EXPECT_NEAR(area, std::abs(phys::signedArea(outline)), 1e-9);
            // Samples inside the outline lie in exactly one piece, outside in none.
            int errors = 0;
            for (int i = 0; i < 120; ++i)
                for (int j = 0; j < 120; ++j) {
                    // The grid covers x from -50 to 50 and y from -100 to 30. The uneven offsets
                    // put the first point near (-49.69, -99.34) and help keep samples off edges at
                    // round coordinates, where the answer would hang on rounding.
                    const Vec2 p{-50 + 100.0 * (i + 0.37) / 120, -100 + 130.0 * (j + 0.61) / 120};
                    const auto in = std::count_if(pieces.begin(), pieces.end(), [&](const VertexList& piece) {
                        return phys::contains(piece, p);
                    });
                    if (in != (phys::contains(outline, p) ? 1 : 0)) ++errors;
                }
            EXPECT_EQ(errors, 0);
        }
    }
    // The incline's pieces all carry the ground material and filter.
    auto body = fill("GroundTileInclineDecline", ObjectType::Ground, 1, 1);
    EXPECT_GE(body->shapes().size(), 2u);
    for (const auto& s : body->shapes()) {
        expectMaterial(s->def.material, ground());
        EXPECT_EQ(s->def.filter, Config::staticsIF);
    }
}

// Names for the same outline share one row, while the longer wooden door has its own. The 40
// outline names and 6 circle names must not overlap, or one name would stand for two shapes.
TEST_F(BodyDataTest, FurtherNamesShareTheirRowsOutline) {
    const auto& data = *BodyData::nameToData;
    EXPECT_EQ(data.size(), 40u);
    EXPECT_EQ(BodyData::circleData.size(), 6u);
    EXPECT_EQ(data.at("CastleBlock3"), data.at("CastleBlock6"));  // the same array, not a copy
    EXPECT_EQ(data.at("SwingingDoor"), data.at("SwingingDoorMetal"));
    EXPECT_NE(data.at("SwingingDoor"), data.at("SwingingDoorWoodLong"));
    EXPECT_EQ(BodyData::nameToMat.at("CastleBlock"), BodyData::nameToMat.at("GroundTileEdge3"));
    EXPECT_EQ(BodyData::nameToMat.size(), 20u);
    for (const auto& [name, entry] : BodyData::circleData) EXPECT_FALSE(data.contains(name)) << name;
}

// SetUp has already made the first call. Comparing pointers instead of contents shows that the
// entries are not rebuilt, so pointers taken from the tables earlier stay valid.
TEST_F(BodyDataTest, ASecondInitializeChangesNothing) {
    const auto outline = BodyData::nameToData->at("Box");
    const auto material = BodyData::nameToMat.at("GroundTile2");
    BodyData::initialize();
    EXPECT_EQ(BodyData::nameToData->at("Box"), outline);
    EXPECT_EQ(BodyData::nameToMat.at("GroundTile2"), material);
}

// Mass equals area here, which means a density of 1: 52 * 52 = 2704 for the crate, 160 * 12 = 1920
// for the door and pi * 7 * 7 = 153.94 for the fruit.
TEST_F(BodyDataTest, MassesFollowTheMaterials) {
    auto crate = fill("Box", ObjectType::Removable, 1, 1);
    EXPECT_NEAR(crate->mass(), 52 * 52, 0.05);
    auto door = fill("SwingingDoor", ObjectType::Removable, 1, 1);  // the sensor adds nothing
    EXPECT_NEAR(door->mass(), 160 * 12, 0.05);
    auto fruit = fill("Fruit", ObjectType::Collectible, 1, 1);
    EXPECT_NEAR(fruit->mass(), 153.94, 0.05);
    const Vec2 c = fruit->localCenterOfMass();
    EXPECT_NEAR(c.y, 4, eps);  // the sensor circle has no mass to pull it
}

// An unknown name gives runtime_error, a scale that leaves no usable shape gives invalid_argument.
// A width of 0 flattens the box, and -1 would give the coin a negative radius, although polygons
// accept a negative sx as mirroring.
TEST_F(BodyDataTest, UnknownNamesAndDegenerateScalesAreRefused) {
    auto body = world.createBody({});
    EXPECT_THROW(BodyData::fillShapes(*body, "House", ObjectType::Background, 1, 1), std::runtime_error);
    // Caught by hand because the text matters too: the message has to quote the name that was not
    // found.
    try {
        BodyData::fillShapes(*body, "Boxx", ObjectType::Removable, 1, 1);
        ADD_FAILURE() << "an unknown name was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Boxx\""), std::string::npos);
    }
    EXPECT_THROW(BodyData::fillShapes(*body, "Box", ObjectType::Removable, 0, 1), std::invalid_argument);
    EXPECT_THROW(BodyData::fillShapes(*body, "Coin", ObjectType::Collectible, -1, -1), std::invalid_argument);
    EXPECT_FALSE(BodyData::has("House"));
    EXPECT_TRUE(BodyData::has("Meat"));
    EXPECT_TRUE(BodyData::has("RockObject4"));
}
