/*
 * Checks the hero's route planning as pure geometry, without a running game: platforms and
 * positions go in, a choice, step or timing comes out. The tests follow the order of a journey,
 * from picking the platform for an item or for the exit, through planning the next run or jump, to
 * the shape of the jump and the legs of the run. Heights grow downward, so a smaller y is higher
 * up. Durations are distances divided by a speed of 170 units a second.
 */
#include "core/process/HeroRoute.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The empty third member means no slopes, so the surface keeps height y from x0 to x1.
Platform flat(double x0, double x1, double y) {
    return {{x0, y}, {x1, y}, {}};
}

}  // namespace

TEST(HeroRoute, AnItemIsFetchedFromTheSurfaceUnderIt) {
    struct Case {
        const char* what;
        std::vector<Platform> map;
        phys::Vec2 item;
        int platform;
    };
    // In the first case the end at (205, 250) is only about 18 from the item, but the surface 60
    // below still wins. At 150 above, ends compete: (420, 160) is about 41 from (380, 150) and
    // beats the surface, while in the next case the nearest end is 250 away and loses to it. In
    // the case at x 100 neither platform spans the item and both ends are 10 away, so the earlier
    // platform is taken.
    const Case cases[] = {
        {"60 above a surface that spans it, another end nearer",
         {flat(0, 200, 300), flat(205, 400, 250)},
         {190, 240},
         0},
        {"the nearest surface below wins", {flat(0, 400, 300), flat(100, 200, 250)}, {150, 200}, 1},
        {"a surface level with the item is never taken",
         {flat(0, 400, 300), flat(100, 200, 250)},
         {150, 250},
         0},
        {"150 above: a nearer end point wins", {flat(0, 400, 300), flat(420, 500, 160)}, {380, 150}, 1},
        {"150 above: the surface when every end is farther",
         {flat(0, 400, 300), flat(500, 600, 0)},
         {200, 150},
         0},
        {"x on a platform's end is not spanned", {flat(0, 100, 300), flat(100, 200, 280)}, {100, 290}, 0},
        {"no surface below: the nearest end", {flat(0, 100, 300), flat(300, 400, 300)}, {260, 310}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HeroRoute::platformForItem(c.map, c.item), c.platform);
    }
}

TEST(HeroRoute, TheHeroLeavesFromTheRightMostEndUnlessANearerHeightIsClose) {
    struct Case {
        const char* what;
        std::vector<Platform> map;
        double heroY;
        int platform;
    };
    // What counts is each platform's right end and its height difference from the hero. In the
    // first case the ends at 500 and 560 differ from him by 40 and 200, so giving up 60 units of x
    // is accepted; giving up 120 in the second is not. In the last, the end at 560 is level with
    // him and 30 left of the furthest, so it wins, while the equally level end at 400 is too far
    // back.
    const Case cases[] = {
        {"an end 60 further right but much lower", {flat(0, 500, 140), flat(100, 560, 300)}, 100, 0},
        {"an end 120 further right", {flat(0, 500, 140), flat(100, 620, 300)}, 100, 1},
        {"three steps down from the top",
         {flat(0, 50, 100), flat(50, 100, 150), flat(100, 150, 200)},
         100,
         1},
        {"one platform", {flat(0, 600, 300)}, 300, 0},
        {"a nearer height a little to the left",
         {flat(0, 400, 300), flat(410, 590, 200), flat(300, 560, 300)},
         300,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HeroRoute::platformToLeaveFrom(c.map, c.heroY), c.platform);
    }
}

TEST(HeroRoute, ChoicesThatNeverSettleEndOnTheRightMostEndReached) {
    // Ends at x 50, 100, 150, 200, each 50 lower: every pass replaces the choice.
    const std::vector<Platform> staircase = {flat(0, 50, 100), flat(50, 100, 150), flat(100, 150, 200),
                                             flat(150, 200, 250)};
    // The search has to stop even though no choice is stable. It then returns the end with the
    // largest x, here 200.
    EXPECT_EQ(HeroRoute::platformToLeaveFrom(staircase, 100), 3);
    // Ends at (0, 10), (100, 20), (50, 5), (150, 30) below the hero.
    const std::vector<Platform> mixed = {flat(-50, 0, 110), flat(50, 100, 120), flat(0, 50, 105),
                                         flat(100, 150, 130)};
    EXPECT_EQ(HeroRoute::platformToLeaveFrom(mixed, 100), 3);
    // Climbing the same staircase from its foot.
    EXPECT_EQ(HeroRoute::platformToLeaveFrom(staircase, 250), 3);
}

TEST(HeroRoute, RouteStepsFollowWhereTheDestinationLies) {
    using K = RouteStep::Kind;
    // Fields a step kind doesn't use hold 0, or -1 for the platform, and are not compared.
    struct Case {
        const char* what;
        std::vector<Platform> map;
        int current, destination;
        double heroX, targetX;
        K kind;
        double runToX;
        int land;
        double landX, landY;
    };
    const std::vector<Platform> two = {flat(0, 300, 300), flat(200, 500, 250)};
    const std::vector<Platform> gap = {flat(0, 200, 300), flat(260, 500, 280)};
    // A run stops 20 short of the target: 125 - 20 = 105, while 19 ahead needs no run. Before a
    // gap the take-off is 10 inside the current end, 200 - 10 = 190, and the landing is the
    // destination's start. Where the destination starts before the current end, the hero takes off
    // at its start instead. He then lands on that start for a target 30 beyond it, and 20 further
    // in for one 50 beyond (220) or 250 beyond (170).
    const Case cases[] = {
        {"19 ahead: arrive at once", two, 0, 0, 100, 119, K::Arrive, 0, -1, 0, 0},
        {"behind: arrive at once", two, 0, 0, 100, 60, K::Arrive, 0, -1, 0, 0},
        {"25 ahead: run 5", two, 0, 0, 100, 125, K::Run, 105, -1, 0, 0},
        {"destination under the hero", two, 0, 1, 250, 400, K::Jump, 0, 1, 250, 250},
        {"destination starts before: target 30 beyond its start", two, 0, 1, 100, 230, K::RunAndJump, 200, 1,
         200, 250},
        {"destination starts before: target 50 beyond its start", two, 0, 1, 100, 250, K::RunAndJump, 200, 1,
         220, 250},
        {"a gap ahead", gap, 0, 1, 50, 400, K::RunAndJump, 190, 1, 260, 280},
        {"a gap behind a platform that reaches back",
         {flat(0, 200, 300), flat(150, 500, 280)},
         0,
         1,
         100,
         400,
         K::RunAndJump,
         150,
         1,
         170,
         280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RouteStep s = HeroRoute::planStep(c.map, c.current, c.destination, c.heroX, c.targetX);
        EXPECT_EQ(s.kind, c.kind);
        if (c.kind == K::Run || c.kind == K::RunAndJump) {
            EXPECT_NEAR(s.runToX, c.runToX, 1e-9);
        }
        if (c.kind == K::Jump || c.kind == K::RunAndJump) {
            EXPECT_EQ(s.landPlatform, c.land);
            EXPECT_NEAR(s.landX, c.landX, 1e-9);
            EXPECT_NEAR(s.landY, c.landY, 1e-9);
        }
    }
}

TEST(HeroRoute, WideGapsMayBeCrossedOnAPlatformBetween) {
    // The take-off is 10 before the current end, at 190.
    auto mapWithGap = [](double destinationStart) {
        return std::vector<Platform>{flat(0, 200, 300), flat(destinationStart, destinationStart + 200, 300),
                                     flat(150, 300, 200)};  // overhead, starting before the destination
    };
    // From 190 to 440 is 250, more than 200, so other platforms are considered. The overhead one
    // spans x 190 and lies 100 straight up, hence a landing at (190, 200).
    const RouteStep wide = HeroRoute::planStep(mapWithGap(440), 0, 1, 50, 500);
    EXPECT_EQ(wide.landPlatform, 2);  // nearer the take-off than the destination
    EXPECT_NEAR(wide.landX, 190, 1e-9);
    EXPECT_NEAR(wide.landY, 200, 1e-9);
    // 390 - 190 is exactly 200, which doesn't yet count as wide, so the destination is kept
    // although the overhead platform is nearer.
    const RouteStep exactly200 = HeroRoute::planStep(mapWithGap(390), 0, 1, 50, 500);
    EXPECT_EQ(exactly200.landPlatform, 1);
    EXPECT_NEAR(exactly200.landX, 390, 1e-9);
}

TEST(HeroRoute, TheLandingMeasureIsTheDistanceToTheLandingPoint) {
    const Platform p = flat(100, 200, 250);
    EXPECT_NEAR(HeroRoute::getDistanceToPlat({150, 290}, 150, p), 40, 1e-9);  // straight up
    // The start at (100, 250) is 30 across and 40 up from the hero, so the distance is 50.
    EXPECT_NEAR(HeroRoute::getDistanceToPlat({70, 290}, 70, p), 50, 1e-9);    // to its start
}

TEST(HeroRoute, JumpArcs) {
    struct Case {
        double dy, apex, airtime;
    };
    // `dy` is landing height minus take-off height, positive for a drop. Airtime is given as
    // vertical distance, apex up and apex + dy down: for 115 that is 65 + 180 = 245. Between drops
    // of 30 and 200 the apex falls evenly from 90 to 40, so at 115, halfway, it is 65. Climbs
    // above 50 use the climb plus 20, so 51 gives 71.
    const Case cases[] = {
        {0, 90, 180},      // level
        {30, 90, 210},     // a drop of exactly 30
        {115, 65, 245},    // apex falls with the drop
        {250, 40, 330},    // and stays at 40 beyond 200
        {-50, 90, 130},    // a climb of 50: 40 above the landing
        {-51, 71, 91},     // a climb of 51: 20 above the landing
        {-100, 120, 140},  // a climb of 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        const JumpArc arc = HeroRoute::jumpArc(c.dy);
        EXPECT_NEAR(arc.apex, c.apex, 1e-9);
        EXPECT_NEAR(arc.rise, c.apex / 170, 1e-9);
        EXPECT_NEAR(arc.rise + arc.fall, c.airtime / 170, 1e-9);
        if (c.dy < -50) {
            EXPECT_NEAR(arc.fall, 20.0 / 170, 1e-9);
        }
    }
    EXPECT_NEAR(HeroRoute::jumpArc(250).fall, 290.0 / 170, 1e-9);
}

TEST(HeroRoute, RunsFollowSlopesAndKeepTheirHeightOnFlatParts) {
    // Flat at 300 up to x 100, rising to 250 at x 200, then flat again.
    const Platform hill{{0, 300}, {400, 250}, {{{100, 300}, false, {200, 250}}}};
    struct Case {
        const char* what;
        phys::Vec2 from;
        double toX;
        std::vector<RunLeg> legs;
    };
    const double up = std::hypot(100, 50) / 170;
    // A run is cut where the slope begins and ends, and slope legs are timed by their true length.
    // Stopping at 150 is halfway up, so y is 275. Stopping at 200.5 would leave a last leg of 0.5,
    // which is dropped, so the run ends at 200.
    const Case cases[] = {
        {"flat part only", {10, 300}, 95, {{{95, 300}, 85.0 / 170, false}}},
        {"over the slope",
         {50, 300},
         300,
         {{{100, 300}, 50.0 / 170, false}, {{200, 250}, up, true}, {{300, 250}, 100.0 / 170, false}}},
        {"ending on the slope",
         {50, 300},
         150,
         {{{100, 300}, 50.0 / 170, false}, {{150, 275}, std::hypot(50, 25) / 170, true}}},
        {"ending within a unit past the slope",
         {50, 300},
         200.5,
         {{{100, 300}, 50.0 / 170, false}, {{200, 250}, up, true}}},
        {"starting past the slope", {250, 250}, 300, {{{300, 250}, 50.0 / 170, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto legs = HeroRoute::runLegs(hill, c.from, c.toX);
        // The count must match before the loop indexes both lists.
        ASSERT_EQ(legs.size(), c.legs.size());
        for (std::size_t i = 0; i < legs.size(); ++i) {
            EXPECT_NEAR(legs[i].to.x, c.legs[i].to.x, 1e-9);
            EXPECT_NEAR(legs[i].to.y, c.legs[i].to.y, 1e-9);
            EXPECT_NEAR(legs[i].seconds, c.legs[i].seconds, 1e-9);
            EXPECT_EQ(legs[i].slope, c.legs[i].slope);
        }
    }
    // A flat run of 85 units takes half a second; a slope leg of (80, 60) takes 100/170 s.
    EXPECT_NEAR(HeroRoute::runLegs(flat(0, 400, 300), {0, 300}, 85)[0].seconds, 0.5, 1e-12);
    const Platform ramp{{0, 0}, {80, 60}, {{{0, 0}, false, {80, 60}}}};
    // The slope starts at the hero's own position, so the first leg is already the slope and no
    // empty flat leg precedes it.
    EXPECT_NEAR(HeroRoute::runLegs(ramp, {0, 0}, 80)[0].seconds, 100.0 / 170, 1e-12);
}
