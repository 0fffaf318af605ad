// What a player reaches at the start of a level: tap areas clear of the HUD buttons, the pieces
// that matter inside the design area, nothing starting inside anything else.
#include <algorithm>
#include <cmath>
#include <limits>

#include "LevelPieces.hpp"
#include "Utils.hpp"
#include "physics/Geometry.hpp"

namespace levelcheck {

namespace {

using phys::Vec2;

// A solid or sensor shape in world coordinates: a convex polygon or a circle.
struct Outline {
    // Corners in order around the polygon, the last joined to the first. Empty means a circle, and
    // only then do center and radius count.
    std::vector<Vec2> points;
    Vec2 center;
    double radius = 0;
    bool circle() const { return points.empty(); }
};

Outline outlineOf(const phys::Body& body, const phys::Shape& shape) {
    if (shape.kind == phys::Shape::Kind::Polygon) return {body.worldPoints(shape), {}, 0};
    return {{}, body.localToWorld(shape.center), shape.radius};
}

using Box = Bounds;

// The outline's extent along an axis, as a low and a high end. The axis must have length 1, or a
// circle's radius would be out of scale with its projected centre.
std::pair<double, double> project(const Outline& o, Vec2 axis) {
    if (o.circle()) {
        const double c = dot(o.center, axis);
        return {c - o.radius, c + o.radius};
    }
    double lo = 1e18, hi = -1e18;
    for (Vec2 p : o.points) lo = std::min(lo, dot(p, axis)), hi = std::max(hi, dot(p, axis));
    return {lo, hi};
}

void addEdgeNormals(const Outline& o, std::vector<Vec2>& axes) {
    for (std::size_t i = 0; i < o.points.size(); ++i) {
        // The remainder takes the last corner back to the first, closing the polygon. A circle has
        // no points and adds no axes.
        const Vec2 e = o.points[(i + 1) % o.points.size()] - o.points[i];
        const double l = std::hypot(e.x, e.y);
        // An edge of (3, 4) has length 5 and gives the normal (-0.8, 0.6). Unit length keeps
        // depths in level units, and an edge of almost no length is skipped because it has no
        // direction.
        if (l > 1e-9) axes.push_back({-e.y / l, e.x / l});
    }
}

// How deep two convex outlines overlap: the least overlap over the separating axes, 0 if apart.
double overlapDepth(const Outline& a, const Outline& b) {
    if (a.circle() && b.circle())
        return std::max(0.0,
                        a.radius + b.radius - std::hypot(a.center.x - b.center.x, a.center.y - b.center.y));
    std::vector<Vec2> axes;
    addEdgeNormals(a, axes);
    addEdgeNormals(b, axes);
    // Edge normals alone can report an overlap where a circle only lies near a corner. The line
    // from its centre to the nearest corner is the extra axis that separates them.
    for (const Outline* c : {&a, &b}) {
        if (!c->circle()) continue;
        const Outline& poly = c == &a ? b : a;
        Vec2 nearest = poly.points.front();
        for (Vec2 p : poly.points)
            if (std::hypot(p.x - c->center.x, p.y - c->center.y) <
                std::hypot(nearest.x - c->center.x, nearest.y - c->center.y))
                nearest = p;
        const Vec2 d = nearest - c->center;
        const double l = std::hypot(d.x, d.y);
        if (l > 1e-9) axes.push_back({d.x / l, d.y / l});
    }
    double depth = std::numeric_limits<double>::infinity();
    for (Vec2 axis : axes) {
        const auto [a0, a1] = project(a, axis);
        const auto [b0, b1] = project(b, axis);
        // Intervals 0 to 10 and 8 to 20 overlap by 10 - 8 = 2. When one lies within the other, the
        // result is the inner one's full width.
        depth = std::min(depth, std::min(a1, b1) - std::max(a0, b0));
        // One axis with no overlap proves that convex outlines are apart, and outlines that merely
        // touch count as apart too.
        if (depth <= 0) return 0;
    }
    return std::isfinite(depth) ? depth : 0;
}

double segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const double l2 = dot(ab, ab);
    // Clamping keeps the nearest point on the segment, not on the endless line through it. A
    // segment of no length is treated as its start point.
    const double t = l2 > 0 ? std::clamp(dot(p - a, ab) / l2, 0.0, 1.0) : 0;
    const Vec2 q = a + ab * t;
    return std::hypot(p.x - q.x, p.y - q.y);
}

Outline rectangle(Box b) {
    return {{{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}}, {}, 0};
}

// The gap between an outline and a rectangle; 0 when they overlap.
double distanceToBox(const Outline& o, Box b) {
    const Outline r = rectangle(b);
    // This must come first: when edges cross or the outline surrounds the box, the corner
    // distances below can all be above 0.
    if (overlapDepth(o, r) > 0) return 0;
    auto pointToBox = [&](Vec2 p) {
        const double dx = std::max({b.x0 - p.x, 0.0, p.x - b.x1}),
                     dy = std::max({b.y0 - p.y, 0.0, p.y - b.y1});
        return std::hypot(dx, dy);
    };
    if (o.circle()) return std::max(0.0, pointToBox(o.center) - o.radius);
    double d = 1e18;
    for (Vec2 p : o.points) d = std::min(d, pointToBox(p));
    // Two separate convex shapes are closest at a corner of one of them. The loop above takes the
    // outline's corners and this one the rectangle's, so both are needed.
    for (Vec2 corner : r.points)
        for (std::size_t i = 0; i < o.points.size(); ++i)
            d = std::min(d, segmentDistance(corner, o.points[i], o.points[(i + 1) % o.points.size()]));
    return d;
}

// Each shape's group must be in the other's mask; agreement on one side alone is not enough.
// Sensors never collide.
bool collide(const phys::Shape& a, const phys::Shape& b) {
    return !a.def.sensor && !b.def.sensor && (a.def.filter.group & b.def.filter.mask) != 0 &&
           (b.def.filter.group & a.def.filter.mask) != 0;
}

bool tappable(ObjectType t) {
    return t == ObjectType::WoodenNail || t == ObjectType::Removable;
}

bool isNail(ObjectType t) {
    return t == ObjectType::WoodenNail || t == ObjectType::MetalNail;
}

// Both HUD buttons, in level coordinates, at each window shape a player may use.
void checkHud(const Built& built, const Findings& out) {
    constexpr double halfButton = 27, clearance = 8;
    const struct { int w, h; } shapes[] = {{960, 640}, {1024, 768}, {1280, 720}, {2340, 1080}, {1080, 2340}};
    // setOptimalScale changes view values that are shared through Utils, so they are saved here
    // and put back once the ten button boxes are worked out.
    const double savedLeft = Utils::leftX, savedRight = Utils::rightX, savedTop = Utils::topY,
                 savedBottom = Utils::bottomY, savedScale = Utils::currentScale;
    std::vector<std::pair<std::string, Box>> buttons;
    for (const auto& s : shapes) {
        Utils::setOptimalScale(s.w, s.h);
        const double shift = Utils::tallScreenShift();
        for (double dy : {30.0, 90.0}) {
            // Each button is a box of 54 x 54 units centred 30 from the right edge, which leaves 3
            // units beside it. The two centres are 60 apart, so 6 units lie between the buttons.
            const double x = Utils::rightX - 30, y = Utils::topY + dy - shift;
            buttons.push_back({std::to_string(s.w) + "x" + std::to_string(s.h) +
                                   (dy < 60 ? " level button" : " restart button"),
                               {x - halfButton, y - halfButton, x + halfButton, y + halfButton}});
        }
    }
    Utils::leftX = savedLeft, Utils::rightX = savedRight, Utils::topY = savedTop,
    Utils::bottomY = savedBottom;
    Utils::currentScale = savedScale;
    for (const Piece& p : built.pieces) {
        if (!tappable(*p.item.type)) continue;
        std::string near;
        double closest = 1e18;
        for (const auto& [what, box] : buttons)
            for (const auto& shape : p.body->body->shapes()) {
                const double d = distanceToBox(outlineOf(*p.body->body, *shape), box);
                // Keeps only the nearest button, so a piece gets one finding even when several
                // window shapes are too tight. A distance of exactly 8 passes.
                if (d < clearance && d < closest) closest = d, near = what;
            }
        if (!near.empty())
            out.hard("H1", name(p.item) + ": its tap area lies " + num(closest) + " units from the " + near);
    }
}

void checkInside(const Built& built, const Findings& out) {
    constexpr double slack = 0.5;
    for (const Piece& p : built.pieces) {
        const ObjectType t = *p.item.type;
        if (!tappable(t) && t != ObjectType::Collectible && t != ObjectType::Guard &&
            t != ObjectType::Trampoline && t != ObjectType::TrampolineAngled)
            continue;
        Bounds all;
        for (const auto& shape : p.body->body->shapes()) {
            // Sensor shapes count for nails but not for the other kinds. If no shape is left, the
            // bounds stay inverted and no comparison below is true, so nothing is reported.
            if (shape->def.sensor && !isNail(t)) continue;
            all.add(shapeBounds(*p.body->body, *shape));
        }
        if (all.x0 < -slack || all.y0 < -slack || all.x1 > 600 + slack || all.y1 > 400 + slack)
            out.hard("A1", name(p.item) + ": reaches " + point({all.x0, all.y0}) + "-" +
                               point({all.x1, all.y1}) + ", outside the 600 x 400 design area");
    }
}

void checkOverlaps(const Built& built, const Findings& out) {
    constexpr double deepest = 2;  // units; resting contacts overlap by a hair
    for (std::size_t i = 0; i < built.pieces.size(); ++i) {
        const Piece& a = built.pieces[i];
        if (isNail(*a.item.type) || a.body->body->isStatic()) continue;
        for (std::size_t j = 0; j < built.pieces.size(); ++j) {
            const Piece& b = built.pieces[j];
            // Each pair is measured once. With piece 0 static and 1 and 2 movable, the pairs are
            // 1-0, 1-2 and 2-0; 2-1 is skipped because j < i. Two static pieces are never
            // compared.
            if (i == j || isNail(*b.item.type) || (!b.body->body->isStatic() && j < i)) continue;
            double depth = 0;
            for (const auto& sa : a.body->body->shapes())
                for (const auto& sb : b.body->body->shapes())
                    if (collide(*sa, *sb))
                        depth = std::max(depth, overlapDepth(outlineOf(*a.body->body, *sa),
                                                             outlineOf(*b.body->body, *sb)));
            // The deepest pair of shapes decides for the two pieces. A depth of exactly 2 passes.
            if (depth > deepest)
                out.hard("O1",
                         name(a.item) + " in " + name(b.item) + ": starts " + num(depth) + " units deep");
        }
    }
}

}  // namespace

// The checks read the bodies where they stand, so they must run before the world is stepped. They
// are independent of each other and change no piece.
void checkPlacement(const Built& built, const Findings& out) {
    checkHud(built, out);
    checkInside(built, out);
    checkOverlaps(built, out);
}

}  // namespace levelcheck
