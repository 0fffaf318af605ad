/*
 * Checks how the ground of a level becomes the map the hero walks on. Tests with the PlatformMap
 * fixture put ground into the physics space and read it back as platforms, either piece by piece,
 * through joined(), or as the finished data of the hero entity. The plain tests pass hand-made
 * platforms and slopes straight to the merging, folding and height functions. On the way to a
 * finished map, pieces are first joined end to start and then stacked castle blocks are folded, so
 * the folding tests start from platforms that are already joined. Heights grow downwards
 * throughout: a higher platform has the smaller y.
 */
#include "data/HeroData.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "HeroFixture.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/process/HeroRoute.hpp"
#include "entity/Entity.hpp"
#include "helper/MovieController.hpp"
#include "physics/World.hpp"
#include "platform/Node.hpp"

namespace {

// Tolerance, in level units, for points that have passed through physics bodies.
constexpr double eps = 1e-3;

// A macro rather than a function, so a failure is reported at the line of the caller. The do/while
// makes it a single statement. The argument p is evaluated twice, so it must be an expression that
// can be repeated without side effects.
#define EXPECT_POINT(p, px, py)        \
    do {                               \
        EXPECT_NEAR((p).x, (px), eps); \
        EXPECT_NEAR((p).y, (py), eps); \
    } while (0)

// The empty third member is the list of slopes.
Platform flat(double x0, double x1, double y) {
    return {{x0, y}, {x1, y}, {}};
}

// Takes both points first and the flag last, although the struct holds the flag between its
// points. With y growing downwards, the slope climbs to the right when y0 is greater than y1.
Slope slope(double x0, double y0, double x1, double y1, bool angled = false) {
    return {{x0, y0}, angled, {x1, y1}};
}

class PlatformMap : public HeroFixture {
protected:
    /// A static body at the origin with the given convex polygons, in the space.
    phys::Body& polygonBody(const std::vector<std::vector<phys::Vec2>>& polygons) {
        // The vector holds pointers, so a reference returned earlier stays valid when a later call
        // makes the vector grow.
        bodies.push_back(PhysicsProcess::space->createBody(
            {.type = phys::BodyType::Static, .position = {0, 0}, .angle = 0}));
        for (const auto& points : polygons) bodies.back()->addPolygon(points);
        return *bodies.back();
    }
    // Keeps the bodies alive until the test ends. As a member of the derived fixture it is
    // destroyed before the members of the base fixture.
    std::vector<std::unique_ptr<phys::Body>> bodies;
};

}  // namespace

TEST_F(PlatformMap, EachGroundPieceGivesItsTopEdge) {
    struct Case {
        const char* name;
        double scaleX;
        phys::Vec2 start, end;
        bool sloped, angled;
    };
    // Each piece stands at (100, 200). GroundTile1 reaches 50 to each side and 50 up, which gives
    // (50, 150) to (150, 150). GroundTileEdge starts only 37 left of its centre, at 63, so its
    // mirror image ends at 137. The inclines climb 46.5, from 150 to 103.5, and mirroring swaps
    // the heights of the two ends.
    const Case cases[] = {
        {"CastleBlock", 1, {75, 175}, {125, 175}, false, false},
        {"GroundTile1", 1, {50, 150}, {150, 150}, false, false},
        {"GroundTileEdge", 1, {63, 150}, {150, 150}, false, false},
        {"GroundTileEdge2", -1, {50, 150}, {137, 150}, false, false},
        {"GroundTileInclineLoop", 1, {50, 150}, {150, 103.5}, true, false},
        {"GroundTileInclineDecline", 1, {50, 150}, {150, 103.5}, true, true},
        {"GroundTileInclineDecline", -1, {50, 103.5}, {150, 150}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.scaleX < 0 ? " mirrored" : ""));
        const auto e = ground(c.name, 100, 200, c.scaleX);
        const Platform p = HeroData::getPlatformFromBody(bodyOf(e));
        EXPECT_POINT(p.startPoint, c.start.x, c.start.y);
        EXPECT_POINT(p.endPoint, c.end.x, c.end.y);
        // Has to stop the test on a mismatch, since the sloped cases read slopes[0] next.
        ASSERT_EQ(p.slopes.size(), c.sloped ? 1u : 0u);
        if (c.sloped) {
            EXPECT_POINT(p.slopes[0].startPoint, c.start.x, c.start.y);
            EXPECT_POINT(p.slopes[0].endPoint, c.end.x, c.end.y);
            EXPECT_EQ(p.slopes[0].isAngledSlope, c.angled);
            // A rise to the right means the start has the larger y: 150 > 103.5 holds for the
            // unmirrored inclines, 103.5 > 150 fails for the mirrored one.
            EXPECT_EQ(p.slopes[0].risesToRight(), c.start.y > c.end.y);
        }
    }
}

TEST_F(PlatformMap, EndCandidatesMoveOnlyBeyondAOneUnitWindowOrUpwards) {
    struct Case {
        const char* what;
        phys::Vec2 second;  // first corner of the second shape, visited after (10, 5)
        phys::Vec2 start;
    };
    // Distances are taken from the corner (10, 5). At x = 9 the gap is exactly 1, which still
    // counts as the same place, so height decides: 4 is higher and replaces it, 6 is lower and
    // does not. At x = 8.9 the gap is 1.1 and the corner wins by x alone, although it is lower.
    const Case cases[] = {
        {"exactly 1 left and higher replaces", {9, 4}, {9, 4}},
        {"exactly 1 left and lower stays", {9, 6}, {10, 5}},
        {"more than 1 left replaces even when lower", {8.9, 6}, {8.9, 6}},
        {"same x and higher replaces", {10, 3}, {10, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const phys::Vec2 v = c.second;
        // The second square is only 4 wide, so it reaches x = 14 at most and cannot disturb the
        // right end at 30.
        phys::Body& body = polygonBody({{{10, 5}, {30, 5}, {30, 20}, {10, 20}},
                                        {v, {v.x + 4, v.y}, {v.x + 4, v.y + 4}, {v.x, v.y + 4}}});
        EXPECT_POINT(HeroData::getPlatformFromBody(body).startPoint, c.start.x, c.start.y);
    }
    // Two corners at the left-most x: the higher wins in either visiting order.
    for (const auto& square : {std::vector<phys::Vec2>{{0, 10}, {0, 0}, {20, 0}, {20, 10}},
                               std::vector<phys::Vec2>{{0, 0}, {0, 10}, {20, 10}, {20, 0}}}) {
        const Platform p = HeroData::getPlatformFromBody(polygonBody({square}));
        EXPECT_POINT(p.startPoint, 0, 0);
        EXPECT_POINT(p.endPoint, 20, 0);
    }
}

TEST_F(PlatformMap, ARiseOfFiveUnitsIsFlatAndMoreIsASlope) {
    // The top edge goes from y = 10 to y = 5, a rise of exactly 5, which is still flat. The next
    // body goes to 4.99, a rise of 5.01, and gets a slope.
    const Platform five =
        HeroData::getPlatformFromBody(polygonBody({{{0, 10}, {100, 5}, {100, 30}, {0, 30}}}));
    EXPECT_TRUE(five.isFlat());
    const Platform more =
        HeroData::getPlatformFromBody(polygonBody({{{0, 10}, {100, 4.99}, {100, 30}, {0, 30}}}));
    ASSERT_EQ(more.slopes.size(), 1u);
    EXPECT_FALSE(more.slopes[0].isAngledSlope);
}

TEST_F(PlatformMap, PiecesJoinOnlyEndToStart) {
    struct Piece {
        const char* name;
        double x, scaleX;
    };
    struct Case {
        const char* what;
        Piece first, second;
        std::size_t platforms;
    };
    // A GroundTile1 at x covers x - 50 to x + 50, so tiles at 100 and 202 leave a gap of 152 - 150
    // = 2 and join, while 202.3 leaves 2.3 and does not. In the last case the mirrored edge covers
    // 50 to 137 and the other 101 to 188, an overlap of 36, and overlapping is not joining.
    const Case cases[] = {
        {"corners meet, left listed first", {"GroundTile1", 100, 1}, {"GroundTile1", 200, 1}, 1},
        {"corners meet, right listed first", {"GroundTile1", 200, 1}, {"GroundTile1", 100, 1}, 1},
        {"corners 2 apart still touch", {"GroundTile1", 100, 1}, {"GroundTile1", 202, 1}, 1},
        {"corners 2.3 apart do not", {"GroundTile1", 100, 1}, {"GroundTile1", 202.3, 1}, 2},
        {"starts touch", {"GroundTile1", 100, 1}, {"GroundTileEdge", 87, 1}, 2},  // 50..150, 50..137
        {"ends touch", {"GroundTile1", 100, 1}, {"GroundTileEdge", 113, -1}, 2},  // 50..150, 63..150
        {"edges overlap by 36", {"GroundTileEdge", 100, -1}, {"GroundTileEdge", 138, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = ground(c.first.name, c.first.x, 200, c.first.scaleX);
        const auto b = ground(c.second.name, c.second.x, 200, c.second.scaleX);
        const auto map = joined();
        EXPECT_EQ(map.size(), c.platforms);
        // In the joining cases the left tile is at 100, so the start is fixed at (50, 150). The
        // end belongs to whichever tile lies further right, for instance 202 + 50 = 252.
        if (c.platforms == 1) {
            EXPECT_POINT(map[0].startPoint, 50, 150);
            EXPECT_NEAR(map[0].endPoint.x, c.first.x > c.second.x ? c.first.x + 50 : c.second.x + 50, eps);
        }
        // Without this the next case would find these tiles in its map as well.
        system.removeEntity(*a);
        system.removeEntity(*b);
        system.run();
    }
}

TEST_F(PlatformMap, AChainListedRightLeftMiddleJoinsIntoOne) {
    // The first two tiles cover 250 to 350 and 50 to 150 and do not touch. Only the third, 150 to
    // 250, links them, so adding it has to join on both of its sides.
    ground("GroundTile1", 300, 200);
    ground("GroundTile1", 100, 200);
    ground("GroundTile1", 200, 200);
    const auto map = joined();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_POINT(map[0].startPoint, 50, 150);
    EXPECT_POINT(map[0].endPoint, 350, 150);
}

TEST_F(PlatformMap, LevelOneGroundIsOnePlatformWithOneCurvedSlope) {
    LevelLoader::loadLevelTable();
    // The items are copied one by one, so rounding them down leaves the table as it was. The
    // loader places ground on whole positions in the same way.
    for (const LayoutLayer& layer : LevelLoader::levels.at(0).layers)
        for (LayoutItem it : layer.items)
            if (it.type == ObjectType::Ground) {
                it.x = std::floor(it.x);
                it.y = std::floor(it.y);
                addItem(it);
            }
    ASSERT_EQ(physics->groundBodies.size(), 6u);
    auto map = joined();
    HeroData::mergeCastleBlocks(map);  // the 47-unit step is below the fold window
    ASSERT_EQ(map.size(), 1u);
    // The platform runs down to the right: 293 at its start, 340 at its end, with the slope taking
    // up 46.5 of the 47 units between them.
    EXPECT_POINT(map[0].startPoint, 15, 293);
    EXPECT_POINT(map[0].endPoint, 589, 340);
    ASSERT_EQ(map[0].slopes.size(), 1u);
    EXPECT_POINT(map[0].slopes[0].startPoint, 202, 293.5);
    EXPECT_POINT(map[0].slopes[0].endPoint, 302, 340);
    EXPECT_TRUE(map[0].slopes[0].isAngledSlope);
    EXPECT_NEAR(HeroData::findPlatY(map[0], 35), 293, eps);  // where the hero lands coming in
}

TEST(HeroDataSlopes, MergingExtendsSlopesThatContinueTheSameWay) {
    struct Case {
        const char* what;
        std::vector<Slope> target, source, result;
    };
    // A touching end is not enough to merge: both slopes must also climb or both fall, so the
    // crest and the hollow keep two entries. The ends may differ a little, as (50, 60) and (51,
    // 59) do, and the merged slope then keeps the outer points, (0, 100) and (100, 20). In the
    // last case the first source slope stretches the target to (100, 20), exactly where the second
    // one starts.
    const Case cases[] = {
        {"an empty target takes copies",
         {},
         {slope(0, 100, 50, 60), slope(80, 60, 120, 100)},
         {slope(0, 100, 50, 60), slope(80, 60, 120, 100)}},
        {"a climb continued to the right",
         {slope(0, 100, 50, 60)},
         {slope(51, 59, 100, 20)},
         {slope(0, 100, 100, 20)}},
        {"a climb continued to the left",
         {slope(51, 59, 100, 20)},
         {slope(0, 100, 50, 60)},
         {slope(0, 100, 100, 20)}},
        {"a crest stays two slopes",
         {slope(0, 100, 50, 60)},
         {slope(50, 60, 100, 100)},
         {slope(0, 100, 50, 60), slope(50, 60, 100, 100)}},
        {"a hollow stays two slopes",
         {slope(0, 60, 50, 100)},
         {slope(50, 100, 100, 60)},
         {slope(0, 60, 50, 100), slope(50, 100, 100, 60)}},
        {"slopes apart are appended in source order",
         {slope(0, 100, 50, 60)},
         {slope(300, 60, 350, 20), slope(200, 60, 250, 20)},
         {slope(0, 100, 50, 60), slope(300, 60, 350, 20), slope(200, 60, 250, 20)}},
        {"an extension made for one source slope counts for the next",
         {slope(0, 100, 50, 60)},
         {slope(50, 60, 100, 20), slope(100, 20, 150, -20)},
         {slope(0, 100, 150, -20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // mergeSlopes changes its target in place, so it works on a copy and the table stays
        // constant.
        std::vector<Slope> target = c.target;
        const std::vector<Slope> source = c.source;
        HeroData::mergeSlopes(target, source);
        ASSERT_EQ(target.size(), c.result.size());
        for (std::size_t i = 0; i < target.size(); ++i) {
            EXPECT_POINT(target[i].startPoint, c.result[i].startPoint.x, c.result[i].startPoint.y);
            EXPECT_POINT(target[i].endPoint, c.result[i].endPoint.x, c.result[i].endPoint.y);
        }
        // Each case has at least one source slope, so index 0 exists once the sizes agree.
        ASSERT_EQ(source.size(), c.source.size());
        EXPECT_EQ(source[0].endPoint, c.source[0].endPoint);  // the source is left alone
    }
}

TEST(HeroDataSlopes, ASlopeCopyOwnsItsPoints) {
    const Slope a = slope(0, 10, 20, 30, true);
    Slope b = a.copy();
    // A change to the copy must not reach the slope it was taken from.
    b.startPoint.x = 5;
    EXPECT_EQ(a.startPoint.x, 0);
    EXPECT_TRUE(b.isAngledSlope);
}

TEST(HeroDataFold, StackedFlatPlatformsFoldOrTrim) {
    // The result tells what happened: 1 when the lower platform took over the upper one's extent
    // and height, -1 when the lower one was shortened to the part left uncovered, 0 when nothing
    // changed. The last three fields describe the lower platform afterwards.
    struct Case {
        const char* what;
        Platform lower, upper;
        int result;
        double lowerStart, lowerEnd, lowerY;
    };
    // Only upper platforms more than 48 and less than 52 above the lower one are considered, with
    // both limits excluded: 300 - 251.5 = 48.5 folds, 300 - 252 = 48 does not. A block over 0 to
    // 50 of a floor from 0 to 300 leaves 50 to 300, and one over 250 to 300 leaves 0 to 250. A
    // sloped upper platform is left alone even though its start is 50 above.
    const Case cases[] = {
        {"a block covering the floor's start", flat(0, 300, 300), flat(0, 50, 250), -1, 50, 300, 300},
        {"a block covering the floor's end", flat(0, 300, 300), flat(250, 300, 250), -1, 0, 250, 300},
        {"a block 30 inside the end: no window", flat(0, 300, 300), flat(280, 330, 250), 0, 0, 300, 300},
        {"an upper row covering the lower", flat(0, 100, 300), flat(-10, 120, 250), 1, -10, 120, 250},
        {"48 above is left alone", flat(0, 100, 300), flat(0, 100, 252), 0, 0, 100, 300},
        {"52 above is left alone", flat(0, 100, 300), flat(0, 100, 248), 0, 0, 100, 300},
        {"48.5 above folds", flat(0, 100, 300), flat(0, 100, 251.5), 1, 0, 100, 251.5},
        {"51.5 above folds", flat(0, 100, 300), flat(0, 100, 248.5), 1, 0, 100, 248.5},
        {"offset by 30 or more at both ends", flat(0, 100, 300), flat(60, 160, 250), 0, 0, 100, 300},
        {"a sloped upper platform",
         flat(0, 100, 300),
         {{0, 250}, {100, 200}, {slope(0, 250, 100, 200)}},
         0,
         0,
         100,
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform lower = c.lower, upper = c.upper;
        EXPECT_EQ(HeroData::tryCastleBlockMerge(lower, upper), c.result);
        EXPECT_NEAR(lower.startPoint.x, c.lowerStart, eps);
        EXPECT_NEAR(lower.endPoint.x, c.lowerEnd, eps);
        EXPECT_NEAR(lower.startPoint.y, c.lowerY, eps);
    }
}

TEST(HeroDataFold, ABlockInsideAFloorIsNotSupported) {
    Platform floor = flat(0, 300, 300), block = flat(100, 150, 250);
    // The block covers 100 to 150 of a floor from 0 to 300, so the uncovered floor would fall into
    // two pieces, which one platform cannot hold. The exception is caught by hand because its text
    // is checked too.
    try {
        HeroData::tryCastleBlockMerge(floor, block);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Need to create new platform - not supported");
    }
    // The same pair with the block listed first: the error must also come out of the function that
    // folds a whole map.
    std::vector<Platform> map = {flat(100, 150, 250), flat(0, 300, 300)};
    EXPECT_THROW(HeroData::mergeCastleBlocks(map), std::runtime_error);
}

TEST(HeroDataFold, AColumnOfThreeBlocksEndsOnItsTopBlock) {
    // Listed top first, so the fold has to sort them lowest first.
    std::vector<Platform> map = {flat(100, 150, 200), flat(100, 150, 250), flat(100, 150, 300)};
    // Starting from the lowest, 300 takes the height 250, and that result lies 50 below the block
    // at 200 and folds again. The blocks at 300 and 200 are 100 apart and could not fold directly.
    HeroData::mergeCastleBlocks(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_POINT(map[0].startPoint, 100, 200);
    EXPECT_POINT(map[0].endPoint, 150, 200);
}

TEST(HeroDataFold, AFloorWithABlockOnItsStartKeepsBoth) {
    // The block is 50 above the floor and covers its first 50 units, so the floor is cut to 50 to
    // 300. The platform at 100 is too far above both to take part.
    std::vector<Platform> map = {flat(0, 50, 250), flat(0, 300, 300), flat(400, 500, 100)};
    HeroData::mergeCastleBlocks(map);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_POINT(map[0].startPoint, 50, 300);  // lowest first
    EXPECT_POINT(map[0].endPoint, 300, 300);
    EXPECT_POINT(map[1].startPoint, 0, 250);
}

TEST(HeroDataFold, NarrowUpperPlatformsStillLetTheFoldEnd) {
    // Trims by platforms narrower than 30 units would repeat for ever.
    std::vector<Platform> map = {flat(0, 300, 300), flat(5, 15, 250), flat(-10, 10, 251)};
    // The upper platforms are 10 and 20 units wide and lie 50 and 49 above the floor, inside the
    // height window. Should the folding stop ending, this test would hang here instead of failing
    // an expectation.
    HeroData::mergeCastleBlocks(map);
    EXPECT_EQ(map.size(), 3u);
}

TEST(HeroDataSurface, HeightsAlongAPlatform) {
    const Platform p{{0, 100}, {300, 50}, {slope(100, 100, 200, 50)}};
    // Before the slope the height is the platform's start, after it the slope's end, and on it a
    // straight line: x = 150 is halfway from 100 to 200, so y is 75. Positions beyond either end
    // take the height of that end.
    const std::pair<double, double> cases[] = {{-20, 100}, {50, 100}, {100, 100}, {150, 75},
                                               {200, 50},  {250, 50}, {320, 50}};
    for (auto [x, y] : cases) EXPECT_NEAR(HeroData::findPlatY(p, x), y, eps) << "x " << x;
    // A flat platform is its start height everywhere on it, whatever its end height.
    const Platform almost{{0, 100}, {300, 97}, {}};
    // At 299 the point is still on the platform and gets 100. At 301 it is past the end and gets
    // the end's own height, 97.
    EXPECT_EQ(HeroData::findPlatY(almost, 299), 100);
    EXPECT_EQ(HeroData::findPlatY(almost, 301), 97);
    // Between two slopes the height is the end of the last one passed.
    const Platform two{{0, 100}, {400, 0}, {slope(50, 100, 100, 50), slope(200, 50, 300, 0)}};
    // x = 150 lies past the first slope, which ends at y = 50, and before the second, which starts
    // at 200.
    EXPECT_NEAR(HeroData::findPlatY(two, 150), 50, eps);
    EXPECT_NEAR(HeroData::findPlatY(two, 350), 0, eps);
}

TEST(HeroDataSurface, AChestSitsLowerOnACurvedIncline) {
    const Platform curved{{0, 300}, {100, 253.5}, {slope(0, 300, 100, 253.5, true)}};
    const Platform straight{{0, 300}, {100, 253.5}, {slope(0, 300, 100, 253.5, false)}};
    // Pairs of a position and how much further down the chest sits there than the plain line. The
    // amount is not continuous: it is 3.6 just before 40 and 6 at 40, so both sides of that step
    // are pinned. At both ends of the slope it is 0.
    const std::pair<double, double> cases[] = {{0, 0}, {25, 9}, {39.99, 3.6}, {40, 6}, {70, 3}, {100, 0}};
    for (auto [x, lower] : cases) {
        SCOPED_TRACE(x);
        const double line = HeroData::findPlatY(curved, x);
        EXPECT_NEAR(HeroData::findPlatY(curved, x, true) - line, lower, 0.01);
        // The extra argument makes no difference on a slope that is not marked as angled.
        EXPECT_EQ(HeroData::findPlatY(straight, x, true), HeroData::findPlatY(straight, x));
    }
}

TEST_F(PlatformMap, TheHeroEntityHoldsHisStateAndHisPicture) {
    // Some ground is needed, because getHeroEntity() throws when the level has none.
    ground("GroundTile1", 100, 200);
    const auto hero = HeroData::getHeroEntity();
    ASSERT_EQ(hero->components.size(), 2u);
    const auto data = hero->getComponent<HeroComponent>();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->itemsCollected, 0);
    EXPECT_TRUE(data->collectEntities.empty());  // no treasure in the world: nothing to fetch
    const auto graphics = hero->getComponent<GraphicsComponent>();
    ASSERT_TRUE(graphics);
    EXPECT_EQ(graphics->layerName, "heroLayer");
    EXPECT_EQ(graphics->name, "");
    auto* controller = graphics->mc->get<MovieController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->offsetY, -78);
    EXPECT_EQ(controller->currentMovieName, "ArcherIdle");
    EXPECT_EQ(controller->nameToClip.size(), 7u);
    EXPECT_EQ(hero->system, nullptr);  // the caller adds it
}

TEST_F(PlatformMap, TreasureIsFetchedLeftToRight) {
    ground("GroundTile1", 100, 400);
    // Added in the order right, far, left, and the first and last differ by one unit, 121 against
    // 120. Neither the order of adding nor a coarse comparison would give the expected list.
    const auto right = addItem(item(ObjectType::Collectible, "Fruit", 121, 100));
    const auto far = addItem(item(ObjectType::Collectible, "Fruit", 300, 100));
    const auto left = addItem(item(ObjectType::Collectible, "Fruit", 120, 100));
    const auto data = HeroData::getHeroEntity()->getComponent<HeroComponent>();
    ASSERT_EQ(data->collectEntities.size(), 3u);
    EXPECT_EQ(data->collectEntities[0], left);
    EXPECT_EQ(data->collectEntities[1], right);
    EXPECT_EQ(data->collectEntities[2], far);
    // The physics process keeps the sorted order.
    ASSERT_EQ(physics->collectibles.size(), 3u);
    // collectibles holds bodies while collectEntities holds entities, so the check goes through
    // each entity's body.
    EXPECT_EQ(physics->collectibles[0], &bodyOf(left));
    EXPECT_EQ(physics->collectibles[2], &bodyOf(far));
}

TEST_F(PlatformMap, TheMapComesOutLeftMostFirstWithItsSlopesInOrder) {
    ground("GroundTile1", 600, 300);                // apart, listed first
    ground("GroundTileInclineLoop", 300, 300);      // (250, 250) rising to (350, 203.5)
    ground("GroundTile1", 200, 300);                // (150, 250) to (250, 250)
    ground("GroundTileInclineLoop", 100, 300, -1);  // (50, 203.5) falling to (150, 250)
    const auto data = HeroData::getHeroEntity()->getComponent<HeroComponent>();
    ASSERT_EQ(data->platforms.size(), 2u);
    const Platform& hollow = data->platforms[0];
    EXPECT_POINT(hollow.startPoint, 50, 203.5);
    EXPECT_POINT(hollow.endPoint, 350, 203.5);
    // The rising slope was listed before the falling one, so finding the falling one first shows
    // that slopes are sorted by position and not by listing.
    ASSERT_EQ(hollow.slopes.size(), 2u);
    EXPECT_POINT(hollow.slopes[0].startPoint, 50, 203.5);
    EXPECT_POINT(hollow.slopes[1].startPoint, 250, 250);
    // x = 200 is on the flat tile between the slopes. Its height comes from the last slope passed,
    // so this fails if the slopes are out of order.
    EXPECT_NEAR(HeroData::findPlatY(hollow, 200), 250, eps);
    EXPECT_POINT(data->platforms[1].startPoint, 550, 250);
}

// The exit is chosen on the map the ground in the world gives, not on numbers laid by hand.
TEST_F(PlatformMap, TheHeroLeavesByTheEndTheGroundInTheWorldOffers) {
    struct Piece {
        const char* name;
        double x, y;
    };
    struct Case {
        const char* what;
        std::vector<Piece> extra;  // beside a run of tiles whose top ends at (450, 250)
        double heroY;
        phys::Vec2 exit;
    };
    // A CastleBlock reaches 25 to each side and 25 up: at (500, 260) its top runs from 475 to 525
    // at height 235, a gap of 25 from the run, and at (600, 200) from 575 to 625 at 175, a gap of
    // 125. The two middle cases share the same ground and differ only in the hero's height, which
    // moves the exit from the run to the block.
    const Case cases[] = {
        {"the run alone", {}, 250, {450, 250}},
        {"a block close by, higher than the hero", {{"CastleBlock", 500, 260}}, 250, {450, 250}},
        {"a block close by, at the hero's height", {{"CastleBlock", 500, 260}}, 235, {525, 235}},
        {"a block far off, higher than the hero", {{"CastleBlock", 600, 200}}, 250, {625, 175}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<Entity>> pieces;
        // Neighbouring tops meet exactly, at 150, 250 and 350, so the four tiles form one platform
        // from 50 to 450.
        for (double x : {100, 200, 300, 400}) pieces.push_back(ground("GroundTile1", x, 300));
        for (const Piece& p : c.extra) pieces.push_back(ground(p.name, p.x, p.y));
        const auto data = HeroData::getHeroEntity()->getComponent<HeroComponent>();
        const int exit = HeroRoute::platformToLeaveFrom(data->platforms, c.heroY);
        // The result is an index into the platforms, and a negative one must not reach the cast
        // below.
        ASSERT_GE(exit, 0);
        EXPECT_POINT(data->platforms[static_cast<std::size_t>(exit)].endPoint, c.exit.x, c.exit.y);
        for (const auto& e : pieces) system.removeEntity(*e);
        system.run();
    }
}

TEST_F(PlatformMap, ALevelWithoutGroundIsReportedAtTheHandOver) {
    try {
        // No ground has been added, so the call itself has to throw. The message is compared in
        // full.
        HeroData::getHeroEntity();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "hero: the level has no ground to walk on");
    }
}

TEST_F(PlatformMap, EveryLevelOfTheTableGivesAMapTheHeroCanUse) {
    LevelLoader::loadLevelTable();
    for (std::size_t level = 0; level < LevelLoader::levels.size(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        if (LevelLoader::levels[level].layers.empty()) continue;  // no file for it yet
        std::vector<std::shared_ptr<Entity>> pieces;
        for (const LayoutLayer& layer : LevelLoader::levels[level].layers)
            for (LayoutItem it : layer.items)
                if (it.type == ObjectType::Ground) {
                    it.x = std::floor(it.x);
                    it.y = std::floor(it.y);
                    pieces.push_back(addItem(it));
                }
        std::vector<Platform> map = joined();
        // Folding throws when a block stands in the middle of a floor, so this also shows that no
        // built-in level contains that arrangement.
        ASSERT_NO_THROW(HeroData::mergeCastleBlocks(map));
        ASSERT_FALSE(map.empty());
        for (const Platform& p : map) {
            // Joining and trimming must leave each platform with a real width, its start left of
            // its end.
            EXPECT_LT(p.startPoint.x, p.endPoint.x);
            for (const Slope& s : p.slopes) {
                // Slopes have to stay within their platform, also after the folding has shortened
                // it.
                EXPECT_GE(s.startPoint.x, p.startPoint.x - eps);
                EXPECT_LE(s.endPoint.x, p.endPoint.x + eps);
            }
        }
        // Clears the ground before the next level, whose map would otherwise mix with this one.
        for (const auto& e : pieces) system.removeEntity(*e);
        system.run();
    }
}
