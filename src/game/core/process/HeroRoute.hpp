#pragma once
// The hero's route choices and motion formulas as plain geometry over the platform map.

#include <vector>

#include "core/components/Platform.hpp"
#include "physics/Vec2.hpp"

/// One step of a route, as planned from where the hero stands.
struct RouteStep {
    enum class Kind {
        Arrive,      // the target is less than 20 units ahead (or behind): arrive at once
        Run,         // run along the current platform to `runToX`, then arrive
        Jump,        // jump straight up or down onto the platform under the hero
        RunAndJump,  // run to `runToX` on the current platform, then jump onto `landPlatform`
    };
    Kind kind = Kind::Arrive;
    double runToX = 0;
    int landPlatform = -1;
    double landX = 0, landY = 0;
};

/// The apex of a jump above its start and its rise and fall times (seconds).
struct JumpArc {
    double apex = 0;
    double rise = 0;
    double fall = 0;
};

/// One leg of a run: a straight move to `to` (a flat leg keeps the y it starts with).
struct RunLeg {
    phys::Vec2 to;
    double seconds = 0;
    bool slope = false;
};

/// Statics only.
class HeroRoute {
public:
    HeroRoute() = delete;

    static constexpr double runSpeed = 170;  // design units per second, also of jumps vertically
    static constexpr double approach = 20;   // the hero stops this far before a target
    static constexpr double wideGap = 200;   // gaps wider than this may be crossed in two jumps

    /// The platform from which to fetch an item whose body lies at `target`: the nearest
    /// surface below it, else (none, or more than 100 below) the platform with the nearest end.
    static int platformForItem(const std::vector<Platform>& platforms, phys::Vec2 target);
    /// The platform whose end the hero leaves from, standing at height `heroY`: the right-most
    /// end, unless an end within 100 units of it lies nearer his height. Choices that never
    /// settle end on the right-most end among those reached.
    static int platformToLeaveFrom(const std::vector<Platform>& platforms, double heroY);
    /// The next step from `heroX` on platform `current` towards `targetX` on `destination`.
    static RouteStep planStep(const std::vector<Platform>& platforms, int current, int destination,
                              double heroX, double targetX);
    /// How far a jump from `from` lands on `platform` when aimed at x: the straight-line
    /// distance to its landing point (x on it, else its start) at its surface height.
    static double getDistanceToPlat(phys::Vec2 from, double x, const Platform& platform);

    /// The arc of a jump that lands `dy` lower than it starts (negative: higher).
    static JumpArc jumpArc(double dy);
    /// The legs of a run from `from` along the platform to x, at the run speed.
    static std::vector<RunLeg> runLegs(const Platform& platform, phys::Vec2 from, double toX);
};
