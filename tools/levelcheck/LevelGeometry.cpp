// Ground map, exit, nails, tap points, guards and treasure of one layout, from its pieces
// built as the level loader builds them.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "LevelCheck.hpp"
#include "LevelPieces.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyData.hpp"
#include "data/HeroData.hpp"
#include "data/LevelLoader.hpp"
#include "physics/Body.hpp"
#include "physics/World.hpp"

namespace levelcheck {

namespace {

// The joins of the hero's map, with the slope merge checked before each one.
std::vector<Platform> joinedPlatforms(const Built& built, const Findings& out) {
    std::vector<Platform> list;
    for (const Piece* g : built.of(ObjectType::Ground)) {
        Platform p = HeroData::getPlatformFromBody(*g->body->body);
        // A piece that ends left of its start has a negative width, so it is reported here too,
        // and the next test then keeps it out of the joining.
        if (p.endPoint.x - p.startPoint.x < 50)
            out.hard("P3", name(g->item) + ": a ground piece must be at least 50 wide");
        if (p.startPoint.x <= p.endPoint.x) list.push_back(std::move(p));
    }
    std::size_t i = 0;
    while (i + 1 < list.size()) {
        bool changed = false;
        // `j` moves on only when nothing was joined, because an erase brings the next platform
        // into its place.
        for (std::size_t j = i + 1; j < list.size();) {
            Platform& a = list[i];
            const Platform& b = list[j];
            // A platform from x 0 to 100 that meets one from 100 to 200 at its end becomes 0 to
            // 200; meeting at the start extends it to the left instead. When both ends touch, the
            // end wins.
            const bool atEnd = HeroData::touches(a.endPoint, b.startPoint);
            if (!atEnd && !HeroData::touches(a.startPoint, b.endPoint)) {
                ++j;
                continue;
            }
            (atEnd ? a.endPoint : a.startPoint) = atEnd ? b.endPoint : b.startPoint;
            if (!a.slopes.empty())
                for (const Slope& s : b.slopes) {
                    // Counts the slopes of `a` that lean the same way as `s` and touch it end to
                    // start. None or all of them is fine; one out of two is reported. This has to
                    // run before mergeSlopes changes the list it counts in.
                    std::size_t extended = 0;
                    for (const Slope& t : a.slopes)
                        if (t.risesToRight() == s.risesToRight() &&
                            (HeroData::touches(t.endPoint, s.startPoint) ||
                             HeroData::touches(t.startPoint, s.endPoint)))
                            ++extended;
                    if (extended > 0 && extended < a.slopes.size())
                        out.hard("P2", "the slope " + point(s.startPoint) + "-" + point(s.endPoint) +
                                           " continues one slope of its platform but not another");
                }
            HeroData::mergeSlopes(a.slopes, b.slopes);
            // `b` refers into the list and is invalid after this erase, while `a` stands before it
            // and stays valid.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
            changed = true;
        }
        // After a join the same platform is tried again, since its new end may touch a piece
        // passed over earlier. Each join shortens the list, so the loop ends.
        if (!changed) ++i;
    }
    return list;
}

// Flat pairs one block apart, as the fold sees them.
void reportFolds(const std::vector<Platform>& list, const Findings& out) {
    for (const Platform& lower : list)
        for (const Platform& upper : list) {
            if (&lower == &upper || !lower.isFlat() || !upper.isFlat()) continue;
            // Y grows downwards, so the lower platform has the larger y. The gap must lie strictly
            // between 48 and 52, and being positive it lets each pair through in one order only.
            const double dy = lower.startPoint.y - upper.startPoint.y;
            if (!(dy > 48 && dy < 52)) continue;
            // The fold is tried on copies, so the list is unchanged for the real merge in
            // checkMap. A throw here only becomes part of the advice.
            Platform l = lower, u = upper;
            std::string outcome;
            try {
                const int r = HeroData::tryCastleBlockMerge(l, u);
                outcome = r == 1 ? "folded onto the upper one" : r == -1 ? "lower one trimmed" : "left alone";
            } catch (const std::exception& e) {
                outcome = e.what();
            }
            out.advice("P1", "flat platforms " + num(dy) + " apart, " + point(upper.startPoint) + "-" +
                                 point(upper.endPoint) + " over " + point(lower.startPoint) + "-" +
                                 point(lower.endPoint) + ": " + outcome);
        }
}

// The exit choice, pass by pass; none when the passes do not settle.
std::optional<int> exitChoice(const std::vector<Platform>& list, double h) {
    // The first platform is just the starting choice: the loop begins at 1, so once replaced it is
    // not picked again. The list must not be empty, which checkMap sees to.
    int c = 0;
    // The preference can run in a circle, so the passes are capped. With ends at x 300, 360 and
    // 420, nearest to `h` in that order, 420 beats 300 by distance, 360 beats 420 by height and
    // 300 beats 360 by height.
    for (std::size_t pass = 0; pass < list.size() + 2; ++pass) {
        bool replaced = false;
        for (int i = 1; i < static_cast<int>(list.size()); ++i) {
            const phys::Vec2 ei = list[static_cast<std::size_t>(i)].endPoint;
            const phys::Vec2 ec = list[static_cast<std::size_t>(c)].endPoint;
            bool take = false;
            // An end farther right wins unless it leads by less than 100 and the current one is
            // nearer in height. For a hero at 290, an end at (500, 300) holds against (560, 200),
            // but loses to (620, 200).
            if (ei.x > ec.x)
                take = !(ei.x - ec.x < 100 && std::abs(ec.y - h) < std::abs(ei.y - h));
            else
                take = ei.x - ec.x > -100 && std::abs(ei.y - h) < std::abs(ec.y - h);
            if (take && i != c) c = i, replaced = true;
        }
        if (!replaced) return c;
    }
    return std::nullopt;
}

// Works on the caller's list: the merge and the sorting stay in effect for the guard and treasure
// checks that follow. The folds are reported first, while the platforms are still unmerged.
void checkMap(std::vector<Platform>& list, const Findings& out) {
    reportFolds(list, out);
    try {
        HeroData::mergeCastleBlocks(list);
    } catch (const std::exception& e) {
        out.hard("P1", std::string("the hero's map cannot be made: ") + e.what());
        return;
    }
    auto byStartX = [](const auto& a, const auto& b) { return a.startPoint.x < b.startPoint.x; };
    // Sorting by start makes list[0] the leftmost platform, which the entry checks below rely on.
    std::stable_sort(list.begin(), list.end(), byStartX);
    for (Platform& p : list) std::stable_sort(p.slopes.begin(), p.slopes.end(), byStartX);
    if (list.empty()) {
        out.hard("P1", "no ground to walk on");
        return;
    }
    for (const Platform& p : list) {
        if (!(p.startPoint.x < p.endPoint.x)) out.hard("P3", "a platform starts at or after its end");
        if (p.isFlat() && p.endPoint.x - p.startPoint.x < 30)
            out.hard("P3", "the flat platform " + point(p.startPoint) + "-" + point(p.endPoint) +
                               " is under 30 wide");
    }
    const Platform& first = list[0];
    if (list.size() > 1 && list[1].startPoint.x - first.startPoint.x < 1)
        out.safe("P4", "two platforms start less than 1 apart at the left: the entry is ambiguous");
    // A start at 30 gives a landing x of 50; a start at -40 gives 20, so the hero lands inside the
    // screen.
    const double landX = first.startPoint.x >= 0 ? first.startPoint.x + 20 : 20;
    if (landX < first.startPoint.x || landX > first.endPoint.x)
        out.safe("P4", "the hero's landing x " + num(landX) + " lies off the entry platform");
    // The exit choice compares distances to end heights, and such a comparison tips midway between
    // two of them. So the heights tried are the ends, their midpoints and one step beyond the
    // extremes: ends at 200 and 300 give 200, 300, 250, 199 and 301.
    std::vector<double> heights;
    for (const Platform& p : list) heights.push_back(p.endPoint.y);
    const std::size_t ends = heights.size();
    for (std::size_t a = 0; a < ends; ++a)
        for (std::size_t b = a + 1; b < ends; ++b) heights.push_back((heights[a] + heights[b]) / 2);
    // The values, not iterators: the pushes below may move the vector.
    const auto [lo, hi] =
        std::minmax_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(ends));
    const double lowest = *lo, highest = *hi;
    heights.push_back(lowest - 1);
    heights.push_back(highest + 1);
    for (double h : heights) {
        const std::optional<int> c = exitChoice(list, h);
        if (!c) {
            out.safe("P5", "the way out does not settle for a hero at height " + num(h));
            // One unsettled height is enough; the rest are not tried.
            break;
        }
        if (list[static_cast<std::size_t>(*c)].endPoint.x < 550)
            out.advice("P6", "the hero at height " + num(h) + " leaves from x " +
                                 num(list[static_cast<std::size_t>(*c)].endPoint.x));
    }
}

void checkGuards(const Built& built, const std::vector<Platform>& list, const Findings& out) {
    for (const Piece* g : built.of(ObjectType::Guard)) {
        // The feet lie 79.35 below the item's origin at scale 1, so a guard at y 200 has them at
        // 279.35. Reading scaleY is valid because checkGeometry turns away layouts that lack one.
        const double feet = g->item.y + 79.35 * *g->item.scaleY;
        bool over = false;
        for (const Platform& p : list) {
            if (g->item.x <= p.startPoint.x || g->item.x >= p.endPoint.x) continue;
            const double s = HeroData::findPlatY(p, g->item.x);
            // Feet may be 1 above the ground line to 8 below it: ground at 280 accepts 279 to 288.
            over = over || (feet >= s - 1 && feet <= s + 8);
        }
        if (!over) out.fidelity("P10", name(g->item) + ": its feet at " + num(feet) + " stand on no ground");
        for (phys::Body* other : g->body->body->touchingBodies())
            if (const Piece* p = built.pieceOf(other))
                out.advice("P11", name(g->item) + " is touched at the start by " + name(p->item));
    }
}

void checkNails(const Built& built, const Findings& out) {
    for (const Piece& n : built.pieces) {
        if (n.item.type != ObjectType::MetalNail && n.item.type != ObjectType::WoodenNail) continue;
        std::vector<const Piece*> pinned;
        for (const phys::ShapeHit& hit : built.world().shapesAt({n.item.x, n.item.y})) {
            // Sensors and static bodies do not count as held, so a nail over nothing else is
            // reported as holding nothing.
            if (hit.shape->def.sensor || hit.body->isStatic()) continue;
            const Piece* p = built.pieceOf(hit.body);
            // A body with several shapes under the nail is hit several times, but its piece must
            // count once.
            if (p != nullptr && std::find(pinned.begin(), pinned.end(), p) == pinned.end())
                pinned.push_back(p);
        }
        if (pinned.empty()) out.safe("P7", name(n.item) + " holds nothing");
        for (const Piece* p : pinned) {
            if (p->item.type == ObjectType::Guard) out.safe("P7", name(n.item) + " pins a guard");
            if (p->item.type == ObjectType::Collectible && n.item.type == ObjectType::MetalNail)
                out.safe("P7", name(n.item) + " pins " + name(p->item) + " for good");
        }
        if (pinned.size() > 2)
            out.advice("P7", name(n.item) + " pins " + std::to_string(pinned.size()) + " bodies");
    }
}

// A nail covers a square reaching 15 each way, edges included: one at (100, 100) takes 85 to 115
// on both axes.
bool inNail(const Built& built, phys::Vec2 p) {
    for (const Piece& n : built.pieces)
        if ((n.item.type == ObjectType::MetalNail || n.item.type == ObjectType::WoodenNail) &&
            std::abs(p.x - n.item.x) <= 15 && std::abs(p.y - n.item.y) <= 15)
            return true;
    return false;
}

void checkTapPoints(const Built& built, const Findings& out) {
    for (const Piece* r : built.of(ObjectType::Removable)) {
        const phys::Body& body = *r->body->body;
        const auto [x0, y0, x1, y1] = bodyBounds(body);
        bool found = false;
        // Probes a grid of step 2 over the part of the body's bounds inside 600 x 400. Bounds of
        // -10 to 40 are probed at 0, 2 and on to 40; a body wholly off screen gets no probe and is
        // reported.
        for (double x = std::max(x0, 0.0); x <= std::min(x1, 600.0) && !found; x += 2)
            for (double y = std::max(y0, 0.0); y <= std::min(y1, 400.0) && !found; y += 2) {
                if (inNail(built, {x, y})) continue;
                // The body need only be among those at the point; others may overlap it there.
                for (phys::Body* b : built.world().bodiesAt({x, y})) found = found || b == &body;
            }
        if (!found)
            out.safe("P8", name(r->item) + " offers no point to tap inside the screen and clear of nails");
    }
}

void checkTreasure(const Built& built, const std::vector<Platform>& list, const Findings& out) {
    for (const Piece* t : built.of(ObjectType::Collectible)) {
        // The centre of mass decides, not the item's origin, and a platform counts only when that
        // centre lies strictly between its ends.
        const phys::Vec2 c = t->body->body->worldCenterOfMass();
        bool over = false;
        for (const Platform& p : list) over = over || (c.x > p.startPoint.x && c.x < p.endPoint.x);
        if (c.y >= 600 || !over) out.advice("P9", name(t->item) + " does not start above any ground");
    }
}

}  // namespace

// Builds the pieces once and runs the checks on them in order. checkMap must come before the guard
// and treasure checks, which use the platforms as it leaves them. The level number goes unused,
// since `out` carries its own.
void checkGeometry(int, const SceneLayout& layout, const Findings& out) {
    for (const LayoutLayer& layer : layout.layers)
        for (const LayoutItem& item : layer.items)
            if (!item.type || !item.scaleX || !item.scaleY) return;  // reported by the form checks
    // A throw while building or checking ends this layout with one hard finding; those already
    // added stay.
    try {
        Built built(layout);
        std::vector<Platform> list = joinedPlatforms(built, out);
        checkMap(list, out);
        checkGuards(built, list, out);
        checkNails(built, out);
        checkTapPoints(built, out);
        checkTreasure(built, list, out);
        checkPlacement(built, out);
    } catch (const std::exception& e) {
        out.hard("P1", std::string("the pieces cannot be built: ") + e.what());
    }
}

}  // namespace levelcheck
