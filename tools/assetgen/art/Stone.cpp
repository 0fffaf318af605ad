// Fixed-looking pieces: metal planks and doors with rivets, stone blocks, rocks and boulders,
// each drawn on its body outline.

#include <cmath>

#include "Parts.hpp"
#include "Style.hpp"

namespace {

// Paints metal planks, irregular rocks and round boulders, and adds them to the library as still
// pictures. Each painter fills a body shape, clips to it for surface detail, lifts the clip and
// inks the edge last. Planks and boulders are built from a length or radius centred on the origin,
// while rocks take their points from outlineOf and their box from boundsOf. That function grows an
// inverted box point by point, so it needs at least one point to give a usable result.
Box boundsOf(std::span<const OutlinePoint> pts, double margin) {
    Box b{1e9, 1e9, -1e9, -1e9};
    for (const OutlinePoint& p : pts) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return {b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin};
}

void metalPlank(cairo_t* cr, double len) {
    const double hl = len / 2;
    auto shape = [=](cairo_t* c) { roundedRectPath(c, -hl, -6, len, 12, 1.8); };
    celFill(cr, shape, pal::metal, 2.4, 1.8);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    // A groove along the middle and darker end caps.
    cairo_move_to(cr, -hl + 8, 0.5);
    // The groove stops 8 units from each end, 1 unit short of the 7 wide caps.
    cairo_line_to(cr, hl - 8, 0.5);
    setColor(cr, pal::metal.shade, 0.8);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    for (double x : {-hl, hl - 7}) {
        auto cap = [=](cairo_t* c) { cairo_rectangle(c, x, -6, 7, 12); };
        // The caps are plain rectangles; the clip gives them the plank's rounded corners.
        celFill(cr, cap, pal::iron, 1.2, 0.8);
    }
    cairo_restore(cr);
    // This counts the gaps, and the inclusive loop places one more pair of rivets than that: 76
    // gives 3 pairs, at x = -26, 0 and 26, and 240 gives 7. The minimum of 2 also keeps the
    // divisor above zero.
    const int rivets = std::max(2, static_cast<int>(len / 38));
    for (int i = 0; i <= rivets; ++i) {
        const double x = -hl + 12 + (len - 24) * i / rivets;
        rivet(cr, x, -2.6, 1.4);
        rivet(cr, x, 2.8, 1.4);
    }
    inkInside(cr, shape, 2.0);
}

void rock(cairo_t* cr, std::span<const OutlinePoint> pts, const Material& m, std::uint64_t seed, bool moss) {
    auto shape = [&](cairo_t* c) { roundedPolygonPath(c, pts, 4); };
    const Box b = boundsOf(pts, 0);
    const double size = std::min(b.x1 - b.x0, b.y1 - b.y0);
    // Shading follows the smaller side within limits: a size of 30 gives 4.2 and 2.7, while 50 is
    // capped at 6 and 4.
    celFill(cr, shape, m, std::clamp(size * 0.14, 2.0, 6.0), std::clamp(size * 0.09, 1.5, 4.0));
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    Rng rng(seed);
    stoneTexture(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, rng, m, 1.2);
    if (moss) {
        auto patch = [&](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, b.x0 - 1, b.y0 - 1);
            cairo_line_to(c, b.x1 + 1, b.y0 - 1);
            const double y = b.y0 + (b.y1 - b.y0) * 0.2;
            // Scallops of 6 units run leftwards along a line a fifth of the way down. The loop
            // deliberately passes the left edge so the moss spans the full width, and the clip
            // removes the surplus.
            for (double x = b.x1; x >= b.x0 - 6; x -= 6)
                cairo_curve_to(c, x - 1, y + 4, x - 5, y + 4, x - 6, y);
            cairo_close_path(c);
        };
        celFill(cr, patch, pal::leaf, 1.4, 1.0);
    }
    cairo_restore(cr);
    inkInside(cr, shape, 2.2);
}

void boulder(cairo_t* cr, double r, std::uint64_t seed) {
    auto shape = [=](cairo_t* c) { circlePath(c, 0, 0, r); };
    celFill(cr, shape, pal::stone, r * 0.2, r * 0.12);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    Rng rng(seed);
    stoneTexture(cr, -r, -r, 2 * r, 2 * r, rng, pal::stone, 1.3);
    // A glint on the lit side.
    ellipsePath(cr, -r * 0.42, -r * 0.45, r * 0.22, r * 0.13);
    setColor(cr, lighter(pal::stone.light, 0.4), 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
    inkInside(cr, shape, 2.2);
}

}  // namespace

void drawStonePieces(Library& lib) {
    lib.add(still("SwingingDoorMetaSmall", hiRes, {-39, -7, 39, 7}, [](cairo_t* cr) { metalPlank(cr, 76); }));
    lib.add(still("SwingingDoorMetal", hiRes, {-81, -7, 81, 7}, [](cairo_t* cr) { metalPlank(cr, 160); }));
    lib.add(
        still("SwingingDoorMetalLong", hiRes, {-121, -7, 121, 7}, [](cairo_t* cr) { metalPlank(cr, 240); }));
    struct RockSpec {
        const char* name;
        Material m;
        bool moss;
    };
    const Material darkStone{hex(0x8a8694), hex(0x625e6c), hex(0xb2aebc)};
    const RockSpec rocks[] = {{"RockDecor", darkStone, true},     {"RockBlock", pal::stone, false},
                              {"RockBlock2", pal::stone, true},   {"RockObject1", pal::stone, false},
                              {"RockObject2", pal::stone, false}, {"RockObject3", pal::stone, true},
                              {"RockObject4", pal::stone, false}};
    std::uint64_t seed = 300;
    for (const RockSpec& r : rocks) {
        const auto pts = outlineOf(r.name);
        lib.add(
            still(r.name, hiRes, boundsOf(pts, 1), [=](cairo_t* cr) { rock(cr, pts, r.m, seed, r.moss); }));
        ++seed;
    }
    lib.add(still("CircleRock", hiRes, {-23, -23, 23, 23}, [](cairo_t* cr) { boulder(cr, 22, 311); }));
    lib.add(
        still("CircleRock2", hiRes, {-14.5, -14.5, 14.5, 14.5}, [](cairo_t* cr) { boulder(cr, 13.5, 312); }));
}
