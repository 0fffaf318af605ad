/*
 * Plans the hero's way over the platforms by geometry alone, keeping no state between calls. One
 * part chooses a platform, either for an item or for leaving the level; `planStep` then gives just
 * the next move towards it and is meant to be asked again after each landing. The remaining part
 * turns moves into timed legs and jump arcs, using one running speed throughout. Y grows
 * downwards, so a larger y is lower on the screen.
 */
#include "core/process/HeroRoute.hpp"

#include <cmath>
#include <set>

#include "data/HeroData.hpp"
#include "utils/MathUtils.hpp"

namespace {

bool spans(const Platform& p, double x) {
    return p.startPoint.x <= x && x <= p.endPoint.x;
}

double distance(phys::Vec2 a, phys::Vec2 b) {
    return (a - b).length();
}

}  // namespace

// Prefers the closest platform below the item. If there is none, or it is more than 100 below,
// platform ends compete too, but must beat the distance found so far: with ground 150 below, an
// end 120 away wins. An empty list gives -1.
int HeroRoute::platformForItem(const std::vector<Platform>& platforms, phys::Vec2 target) {
    double best = 100000;
    int chosen = -1;
    for (std::size_t i = 0; i < platforms.size(); ++i) {
        const Platform& p = platforms[i];
        if (!(p.startPoint.x < target.x && target.x < p.endPoint.x)) continue;
        const double below = HeroData::findPlatY(p, target.x) - target.y;
        if (below > 0 && below < best) {
            best = below;
            chosen = static_cast<int>(i);
        }
    }
    if (chosen < 0 || best > 100) {
        for (std::size_t i = 0; i < platforms.size(); ++i) {
            for (const phys::Vec2 end : {platforms[i].startPoint, platforms[i].endPoint}) {
                const double d = distance(end, target);
                if (d < best) {
                    best = d;
                    chosen = static_cast<int>(i);
                }
            }
        }
    }
    return chosen;
}

// Looks for the platform reaching farthest right, with height deciding between ends less than 100
// apart. At hero height 300 and a choice ending at (500, 300), an end at (560, 400) is refused,
// but one at (640, 400) is taken.
int HeroRoute::platformToLeaveFrom(const std::vector<Platform>& platforms, double heroY) {
    int choice = 0;
    std::set<int> passStarts;
    std::vector<int> reached = {0};
    // A pass depends only on the choice it starts with, so a start seen before never settles.
    while (passStarts.insert(choice).second) {
        bool replaced = false;
        for (int i = 1; i < static_cast<int>(platforms.size()); ++i) {
            const phys::Vec2 e = platforms[static_cast<std::size_t>(i)].endPoint;
            // Read anew for each candidate, as the choice can change within a pass.
            const phys::Vec2 c = platforms[static_cast<std::size_t>(choice)].endPoint;
            const bool nearer = std::abs(e.y - heroY) < std::abs(c.y - heroY);
            const bool fartherFromHeight = std::abs(c.y - heroY) < std::abs(e.y - heroY);
            bool take = false;
            if (e.x > c.x)
                take = !(e.x - c.x < 100 && fartherFromHeight);
            else
                take = e.x - c.x > -100 && nearer;
            if (take) {
                choice = i;
                replaced = true;
                reached.push_back(i);
            }
        }
        if (!replaced) return choice;
    }
    // The rule can go round in circles, each choice giving way to another. In that case the one
    // reaching farthest right among those visited is taken.
    int best = reached.front();
    for (int i : reached)
        if (platforms[static_cast<std::size_t>(i)].endPoint.x >
            platforms[static_cast<std::size_t>(best)].endPoint.x)
            best = i;
    return best;
}

double HeroRoute::getDistanceToPlat(phys::Vec2 from, double x, const Platform& platform) {
    // For an x off the platform the distance is measured to its left end.
    const double landX = spans(platform, x) ? x : platform.startPoint.x;
    return distance(from, {landX, HeroData::findPlatY(platform, landX)});
}

RouteStep HeroRoute::planStep(const std::vector<Platform>& platforms, int current, int destination,
                              double heroX, double targetX) {
    const Platform& cur = platforms.at(static_cast<std::size_t>(current));
    const Platform& dst = platforms.at(static_cast<std::size_t>(destination));
    RouteStep step;
    if (destination == current) {
        // The difference is signed, so a target behind the hero counts as reached and does not
        // make him turn round.
        if (targetX - heroX < approach) return step;
        step.kind = RouteStep::Kind::Run;
        step.runToX = targetX - approach;
        return step;
    }
    // The goal is directly above or below him, so he jumps on the spot.
    if (spans(dst, heroX)) {
        step.kind = RouteStep::Kind::Jump;
        step.landPlatform = destination;
        step.landX = heroX;
        step.landY = HeroData::findPlatY(dst, heroX);
        return step;
    }
    step.kind = RouteStep::Kind::RunAndJump;
    if (dst.startPoint.x < cur.endPoint.x) {
        step.runToX = dst.startPoint.x;
        step.landPlatform = destination;
        // Lands 20 in when the target is more than 40 past the edge: for a start at 300, a target
        // at 400 gives 320 and one at 330 gives 300.
        step.landX = dst.startPoint.x + (targetX > dst.startPoint.x + 40 ? 20 : 0);
        step.landY = HeroData::findPlatY(dst, step.landX);
        return step;
    }
    const double takeOff = cur.endPoint.x - 10;
    step.runToX = takeOff;
    int land = destination;
    // Over a wide gap, a platform that begins before the goal and reaches past the current one may
    // serve as a stepping stone. It must be strictly nearer than the goal, which otherwise remains
    // the landing.
    if (dst.startPoint.x - takeOff > wideGap) {
        const phys::Vec2 from{takeOff, HeroData::findPlatY(cur, takeOff)};
        double best = getDistanceToPlat(from, takeOff, dst);
        for (std::size_t k = 0; k < platforms.size(); ++k) {
            const Platform& p = platforms[k];
            if (static_cast<int>(k) == current) continue;
            if (!(p.startPoint.x < dst.startPoint.x && p.endPoint.x > cur.endPoint.x)) continue;
            const double d = getDistanceToPlat(from, takeOff, p);
            if (d < best) {
                best = d;
                land = static_cast<int>(k);
            }
        }
    }
    const Platform& onto = platforms[static_cast<std::size_t>(land)];
    step.landPlatform = land;
    step.landX = spans(onto, takeOff) ? takeOff : onto.startPoint.x;
    step.landY = HeroData::findPlatY(onto, step.landX);
    return step;
}

// Positive `dy` means landing lower. The usual apex of 90 shrinks to 40 for drops of 200 or more
// (65 at 115), while a climb beyond 50 peaks 20 above the landing: `dy` -100 gives 120, then a
// fall of 20.
JumpArc HeroRoute::jumpArc(double dy) {
    double h = 90;
    if (dy > 30)
        h = 90 - (MathUtils::clamp(dy, 30, 200) - 30) / 170 * 50;
    else if (dy < -50)
        h = -dy + 20;
    return {h, h / runSpeed, (dy + h) / runSpeed};
}

// Splits a rightward run into flat and sloped legs, relying on slopes being listed from left to
// right. From x 50 to 260 over a slope from 100 to 200, the legs end at 100, 200 and 260.
std::vector<RunLeg> HeroRoute::runLegs(const Platform& platform, phys::Vec2 from, double toX) {
    std::vector<RunLeg> legs;
    phys::Vec2 cursor = from;
    auto flatTo = [&](double x) {
        legs.push_back({{x, cursor.y}, std::abs(x - cursor.x) / runSpeed, false});
        cursor.x = x;
    };
    auto slopeTo = [&](phys::Vec2 to) {
        legs.push_back({to, distance(cursor, to) / runSpeed, true});
        cursor = to;
    };
    if (platform.isFlat()) {
        flatTo(toX);
        return legs;
    }
    const phys::Vec2 destination{toX, HeroData::findPlatY(platform, toX)};
    for (const Slope& s : platform.slopes) {
        // Slopes already behind the hero add no leg.
        if (cursor.x > s.endPoint.x) continue;
        if (toX < s.startPoint.x) {
            flatTo(toX);
            break;
        }
        if (cursor.x < s.startPoint.x) flatTo(s.startPoint.x);
        // The run ends on this slope, so the last leg stops partway, at the platform's height
        // there.
        if (!(toX > s.endPoint.x)) {
            slopeTo(destination);
            break;
        }
        slopeTo(s.endPoint);
    }
    // A run ending less than a unit past the last slope gets no last flat leg.
    if (std::abs(cursor.x - toX) > 1) flatTo(toX);
    return legs;
}
