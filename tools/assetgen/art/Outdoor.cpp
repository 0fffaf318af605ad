// Outdoor scenery: trees, bushes, rocks, stones and scratches in the earth, the cottage, the
// distant castles and the banner. Scenery is anchored at its centre and drawn with softer
// outlines than the playing pieces, so it stays behind them.

#include <cmath>

#include "Parts.hpp"
#include "Rig.hpp"
#include "Scenery.hpp"
#include "Style.hpp"

namespace {

// Paints outdoor scenery with cairo around the origin, y growing downwards, and lists the pieces
// for the libraries. A typical painter has a lambda that builds the silhouette, colours it with
// celFill, clips to it for surface detail and inks it once the clip is lifted; the lambda runs
// again for each step because cairo's fill, clip and stroke consume the path. Irregular shapes
// come from Rng objects with fixed seeds, so the number and order of draws decide how a piece
// looks. outdoorPieces pairs names and boxes with painters, and drawOutdoorDecor turns that list
// into library entries.
const Material foliage{hex(0x3f9b3e), hex(0x2b7331), hex(0x6cc252)};
const Material foliageDeep{hex(0x338a45), hex(0x22663a), hex(0x58b35a)};
const Material pine{hex(0x2f8a55), hex(0x1f6442), hex(0x4fb06c)};
const Material backBush{hex(0x74b86a), hex(0x589c5a), hex(0x9ad38a)};
const Material bark{hex(0x8a5a36), hex(0x643e24), hex(0xae7a4c)};
const Material birch{hex(0xe8e1cf), hex(0xbfb39b), hex(0xffffff)};
const Material rockSoft{hex(0xa9a6b2), hex(0x85818f), hex(0xcbc8d3)};
const Material rockBack{hex(0xb9bcc6), hex(0x9a9eab), hex(0xd6d8df)};
const Material earthStone{hex(0x9c8b7c), hex(0x776759), hex(0xbdae9f)};

// Trunk from the ground (far below the anchor, hidden by the ground) up to `topY`.
void trunk(cairo_t* cr, double x, double bottomY, double topY, double w, const Material& m) {
    // The silhouette flares towards the ground: 1.5w wide at bottomY, about w along the stem and
    // 0.7w at topY, so w = 20 goes from 30 down to 14.
    auto shape = [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, x - w * 0.75, bottomY);
        cairo_curve_to(c, x - w * 0.5, bottomY - 20, x - w * 0.5, topY + 30, x - w * 0.35, topY);
        cairo_line_to(c, x + w * 0.35, topY);
        cairo_curve_to(c, x + w * 0.5, topY + 30, x + w * 0.5, bottomY - 20, x + w * 0.75, bottomY);
        cairo_close_path(c);
    };
    celFill(cr, shape, m, w * 0.25, w * 0.15);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    // The seed comes from the position, so a trunk keeps its bark marks from call to call. The sum
    // must not be negative, because converting a negative double to an unsigned type is undefined;
    // the birch gives -60 + 128 = 68.
    Rng rng(static_cast<std::uint64_t>(x * 10 + bottomY));
    for (int i = 0; i < 5; ++i) {
        const double y = rng.range(topY + 10, bottomY - 10), bx = x + rng.range(-w * 0.3, w * 0.2);
        // The five marks gather in one path for the single stroke below. Each runs 12 units down
        // from y, so the lowest can pass bottomY by 2, where the clip cuts it.
        cairo_move_to(cr, bx, y);
        cairo_curve_to(cr, bx + 1, y + 4, bx - 1, y + 8, bx, y + 12);
    }
    setColor(cr, m.shade);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Inked after the restore, so the clip cannot cut into the outline.
    ink(cr, shape, decoInk, mix(pal::ink, m.shade, 0.3));
}

void branch(cairo_t* cr, double x0, double y0, double x1, double y1, double w, const Material& m) {
    // The outline is thinner than the trunk's, 1.7 * 0.8 = 1.36. Callers draw limbs before the
    // leaves, which then cover the outer ends.
    capsule(cr, x0, y0, x1, y1, w, m.base, decoInk * 0.8);
}

void leafMarks(cairo_t* cr, const std::vector<Circle>& cs, const Material& m, std::uint64_t seed) {
    Rng rng(seed);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Circle& c : cs) {
        // Bigger circles get more marks, one per 9 units of radius but at least one: r = 30 gives
        // 3, r = 5 gives 1.
        const int marks = std::max(1, static_cast<int>(c.r / 9));
        for (int i = 0; i < marks; ++i) {
            // Keeping the distance between 0.2 and 0.65 of the radius leaves both the middle and
            // the rim of the circle free of marks.
            const double a = rng.range(0, 2 * pi), d = rng.range(0.2, 0.65) * c.r;
            const double x = c.x + std::cos(a) * d, y = c.y + std::sin(a) * d;
            cairo_new_path(cr);
            // With y pointing down, the angles from 0.2 pi to 0.8 pi trace the lower part of the
            // circle, so each mark is a small cup open at the top.
            cairo_arc(cr, x, y, rng.range(3, 5), 0.2 * pi, 0.8 * pi);
            setColor(cr, m.shade, 0.8);
            cairo_set_line_width(cr, 1.3);
            cairo_stroke(cr);
        }
    }
}

// A crown of leaves: the blob of circles, with leaf marks (and what `within` paints) clipped to it.
void leafyBlob(cairo_t* cr, const std::vector<Circle>& cs, const Material& m, std::uint64_t seed,
               const Painter& within = nullptr) {
    // The outline is finished here, before the clip. Everything later stays inside the crown and
    // leaves the outer half of that outline untouched.
    blob(cr, cs, m, decoInk);
    cairo_save(cr);
    blobPath(cr, cs);
    // The clip relies on cairo's default winding rule. Under even-odd, places where two circles
    // overlap would count as outside and the leaf marks would vanish there.
    cairo_clip(cr);
    leafMarks(cr, cs, m, seed);
    // Runs after the leaf marks and under the same clip, so what it paints lies on top of them and
    // cannot spill over the crown's edge. It is called before this function returns, so the
    // callback may capture the caller's locals by reference.
    if (within) within(cr);
    cairo_restore(cr);
}

void roundTree(cairo_t* cr, std::uint64_t seed, double crownY, double crownR, double trunkW,
               const Material& m) {
    // Wood first, leaves last: the trunk ends inside the crown. For Tree1 the top is at -62 + 72 *
    // 0.3 = -40.4, well within the central circle, which reaches down to about -17.
    trunk(cr, 0, 128, crownY + crownR * 0.3, trunkW, bark);
    branch(cr, 0, crownY + crownR * 0.6, -crownR * 0.45, crownY + crownR * 0.15, trunkW * 0.35, bark);
    branch(cr, 0, crownY + crownR * 0.75, crownR * 0.5, crownY + crownR * 0.25, trunkW * 0.35, bark);
    Rng rng(seed);
    std::vector<Circle> cs;
    cs.push_back({0, crownY, crownR * 0.62});
    for (int i = 0; i < 7; ++i) {
        // The base angles run from -pi to 0 in steps of pi / 6, which is the upper half of the
        // crown since y points down. The jitter of 0.2 stays below half a step, so neighbouring
        // lobes keep their order.
        const double a = -pi + i * pi / 6 + rng.range(-0.2, 0.2);
        const double d = crownR * rng.range(0.45, 0.6);
        // Stretched by 1.15 across and squeezed by 0.85 upwards to make the crown wider than tall.
        // The furthest a lobe can reach sideways is 0.6 * 1.15 + 0.46 = 1.15 crownR, so 89.7 for
        // the radius 78 of Tree4, inside the 95 of treeBox.
        cs.push_back({std::cos(a) * d * 1.15, crownY + std::sin(a) * d * 0.85 + crownR * 0.05,
                      crownR * rng.range(0.36, 0.46)});
    }
    // Three fixed circles close the underside, which the ring above leaves open, and hide the top
    // of the trunk.
    cs.push_back({-crownR * 0.55, crownY + crownR * 0.35, crownR * 0.36});
    cs.push_back({crownR * 0.55, crownY + crownR * 0.38, crownR * 0.35});
    cs.push_back({0, crownY + crownR * 0.5, crownR * 0.35});
    // A different seed keeps the leaf marks from replaying the draws that shaped the crown.
    leafyBlob(cr, cs, m, seed + 1);
}

void pineTree(cairo_t* cr) {
    trunk(cr, 0, 128, 60, 13, bark);
    for (int i = 0; i < 4; ++i) {
        // Tiers start 42 apart but are 78 tall, so neighbours overlap by 36. They run from top
        // -140, half width 30, to top -14, half width 69, and each lower tier is painted over the
        // hem of the one above. The last hem ends at 64, just below the trunk's top at 60.
        const double top = -140 + i * 42, bottom = top + 78, hw = 30 + i * 13;
        auto tier = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, 0, top);
            cairo_curve_to(c, hw * 0.3, top + 25, hw * 0.7, bottom - 14, hw, bottom);
            // The hem is drawn right to left in two mirrored halves that meet at bottom - 2 on the
            // axis, giving a slightly wavy lower edge.
            cairo_curve_to(c, hw * 0.55, bottom - 4, hw * 0.3, bottom + 4, 0, bottom - 2);
            cairo_curve_to(c, -hw * 0.3, bottom + 4, -hw * 0.55, bottom - 4, -hw, bottom);
            cairo_curve_to(c, -hw * 0.7, bottom - 14, -hw * 0.3, top + 25, 0, top);
            cairo_close_path(c);
        };
        celFill(cr, tier, pine, 5, 3);
        ink(cr, tier, decoInk, mix(pal::ink, pine.shade, 0.3));
    }
}

void birchTree(cairo_t* cr) {
    trunk(cr, -6, 128, -70, 11, birch);
    // Dark birch marks.
    Rng rng(71);
    for (int i = 0; i < 9; ++i) {
        // No clip is set here, so the ranges themselves keep the marks on the trunk: y stays
        // between its ends at -70 and 128, and the strokes begin at -10 and end between -6 and -3,
        // around the trunk's axis at -6.
        const double y = rng.range(-60, 110);
        cairo_move_to(cr, -10, y);
        cairo_line_to(cr, -4 + rng.range(-2, 1), y + 1.5);
        setColor(cr, hex(0x3b3530));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    branch(cr, -6, -20, 22, -55, 4, birch);
    // The side limb carries its own small cluster. It is a separate blob, painted before the main
    // crown, so it keeps its own outline and the crown passes in front where they meet.
    std::vector<Circle> low = {{22, -62, 20}, {36, -55, 15}, {10, -55, 14}, {26, -46, 14}};
    blob(cr, low, foliage, decoInk);
    std::vector<Circle> high = {{-6, -112, 30}, {-30, -98, 21},  {18, -100, 22},
                                {-8, -86, 22},  {-20, -128, 17}, {10, -128, 18}};
    leafyBlob(cr, high, foliage, 72);
}

void bush(cairo_t* cr, double w, double h, const Material& m, std::uint64_t seed, bool berries) {
    Rng rng(seed);
    std::vector<Circle> cs;
    // One circle per 16 units of width, at least four: w = 76 gives 4 and w = 98 gives 6.
    const int n = std::max(4, static_cast<int>(w / 16));
    for (int i = 0; i < n; ++i) {
        // Circles sit at the centres of equal slices, so t never reaches 0 or 1. With n = 4 it is
        // 0.125, 0.375, 0.625 and 0.875.
        const double t = (i + 0.5) / n;
        const double x = -w / 2 + w * t;
        // The half sine makes a dome: middle circles are higher and larger. For h = 40 and n = 4,
        // before jitter, the outer ones sit at y = 2.6 with radius 15.1 and the inner ones at y =
        // -4.9 with radius 19.4.
        const double lift = std::sin(pi * t);
        cs.push_back(
            {x, h * 0.2 - lift * h * 0.35 + rng.range(-2, 2), h * (0.3 + 0.2 * lift) + rng.range(-1, 2)});
    }
    // A fixed circle in the middle fills the gap that wide spacing could leave between the others.
    cs.push_back({0, -h * 0.15, h * 0.42});
    // The berries go on drawing from the same rng that placed the circles, while the leaf marks
    // use their own seed, so turning berries on changes neither the outline nor the leaves.
    leafyBlob(cr, cs, m, seed + 3, [&](cairo_t* c) {
        if (!berries) return;
        for (int i = 0; i < 7; ++i) {
            const double x = rng.range(-w * 0.35, w * 0.35), y = rng.range(-h * 0.35, h * 0.25);
            auto berry = [=](cairo_t* bc) { circlePath(bc, x, y, 2.4); };
            celFill(c, berry, {hex(0xe04a5a), hex(0xa8303f), hex(0xff8a96)}, 0.7, 0.5);
            ink(c, berry, 0.9);
        }
    });
}

void rockPile(cairo_t* cr, double w, double h, const Material& m, std::uint64_t seed, double inkW) {
    Rng rng(seed);
    std::vector<OutlinePoint> pts;
    const int n = 9;
    for (int i = 0; i < n; ++i) {
        // Nine points go from pi to 2 pi, over the top from left to right. For w = 64 and h = 40
        // the middle one lands between y = -20 and y = -28.
        const double a = pi + i * pi / (n - 1);
        const double rr = rng.range(0.85, 1.05);
        pts.push_back({std::cos(a) * w / 2 * rr, h * 0.35 + std::sin(a) * h * rr});
    }
    // The base is flat at h / 2, added right corner first. The points must follow one direction
    // round the rock, or the outline would cross itself.
    pts.push_back({w / 2, h * 0.5});
    pts.push_back({-w / 2, h * 0.5});
    auto shape = [&](cairo_t* c) { roundedPolygonPath(c, pts, std::min(w, h) * 0.2); };
    celFill(cr, shape, m, std::min(w, h) * 0.12, std::min(w, h) * 0.08);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    // The texture continues the rng that shaped the outline, so changing the number of outline
    // draws changes the texture too. It covers a plain rectangle and depends on the clip for its
    // shape.
    stoneTexture(cr, -w / 2, -h, w, h * 1.5, rng, m, 0.8);
    cairo_restore(cr);
    ink(cr, shape, inkW, mix(pal::ink, m.shade, 0.35));
}

// A stone half sunk into the earth face.
void earthRock(cairo_t* cr, double w, double h, std::uint64_t seed) {
    Rng rng(seed);
    std::vector<OutlinePoint> pts;
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        // Points are pi / 4, about 0.79, apart and move by at most 0.2 each, so two neighbours
        // cannot swap places and fold the outline.
        const double a = i * 2 * pi / n + rng.range(-0.2, 0.2);
        const double rr = rng.range(0.8, 1.0);
        pts.push_back({std::cos(a) * w / 2 * rr, std::sin(a) * h / 2 * rr});
    }
    auto shape = [&](cairo_t* c) { roundedPolygonPath(c, pts, std::min(w, h) * 0.25); };
    // Soil shadow under it.
    cairo_save(cr);
    // The same silhouette, moved right and down, is filled first; the stone then covers all but a
    // rim at its lower right. The save and restore keep the shift away from the stone itself.
    cairo_translate(cr, 1.5, 2.5);
    shape(cr);
    setColor(cr, pal::earth.shade, 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
    celFill(cr, shape, earthStone, std::min(w, h) * 0.16, std::min(w, h) * 0.1);
    ink(cr, shape, 1.3, mix(pal::ink, pal::earth.shade, 0.4));
}

void scratch(cairo_t* cr, int id) {
    Rng rng(1400 + id);
    const double len = 12 + rng.range(0, 34);
    // The id picks one to three strokes: 3 gives 1, 1 gives 2 and 2 gives 3.
    const int strokes = 1 + id % 3;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int s = 0; s < strokes; ++s) {
        // Strokes are 4.5 apart and centred on the anchor: three of them start near y = -4.5, 0
        // and 4.5, two near -2.25 and 2.25.
        double x = -len / 2 + rng.range(-3, 3), y = (s - (strokes - 1) / 2.0) * 4.5 + rng.range(-1, 1);
        const double dir = rng.range(-0.35, 0.35);
        std::vector<Vec> pts{{x, y}};
        const int seg = 3 + rng.below(3);
        for (int i = 0; i < seg; ++i) {
            x += len / seg * rng.range(0.7, 1.1);
            // One slope per stroke gives it a steady direction, and the small draw at each point
            // makes it uneven.
            y += len / seg * dir + rng.range(-1.5, 1.5);
            pts.push_back({x, y});
        }
        // The light pass goes first and 1.1 lower, then the dark line covers most of it. What
        // remains is a lit lower lip, which makes the line look cut into the earth.
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            // No move is needed after the new path, because cairo treats a line without a current
            // point as a move.
            for (const Vec& p : pts) cairo_line_to(cr, p.x, p.y + (pass == 0 ? 1.1 : 0));
            setColor(cr, pass == 0 ? pal::earth.light : darker(pal::earth.shade, 0.15),
                     pass == 0 ? 0.7 : 0.95);
            cairo_set_line_width(cr, pass == 0 ? 1.4 : 1.6 - s * 0.2);
            cairo_stroke(cr);
        }
    }
}

void house(cairo_t* cr) {
    // Stone footing (sunk behind the grass), plaster and beams, a tiled roof and a chimney.
    auto chimney = [](cairo_t* c) { cairo_rectangle(c, 28, -92, 16, 40); };
    celFill(cr, chimney, rockSoft, 2.5, 1.5);
    ink(cr, chimney, decoInk);
    auto walls = [](cairo_t* c) { cairo_rectangle(c, -62, -20, 124, 112); };
    const Material plaster{hex(0xf1e3c2), hex(0xd2bf98), hex(0xfff7e0)};
    celFill(cr, walls, plaster, 5, 2.5);
    cairo_save(cr);
    walls(cr);
    cairo_clip(cr);
    // The last post would end at x = 64, two units past the wall, and is trimmed by the clip.
    for (double x : {-62.0, -20.0, 20.0, 58.0}) cairo_rectangle(cr, x, -20, 6, 112);
    cairo_rectangle(cr, -62, 28, 124, 6);
    setColor(cr, bark.shade);
    cairo_fill(cr);
    // The braces run between the inner faces of the posts, -62 + 6 = -56 on the left and 20 + 6 =
    // 26 on the right. They reuse the colour set for the posts, which stays the current source
    // after the fill.
    cairo_move_to(cr, -56, 28);
    cairo_line_to(cr, -20, -14);
    cairo_move_to(cr, 26, -14);
    cairo_line_to(cr, 58, 28);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    auto footing = [](cairo_t* c) { cairo_rectangle(c, -64, 78, 128, 30); };
    // Painted while still clipped to the walls, so only the part from y = 78 to the wall's lower
    // edge at 92 appears.
    celFill(cr, footing, rockSoft, 2, 1.5);
    cairo_restore(cr);
    ink(cr, walls, decoInk);
    // Door and window.
    auto door = [](cairo_t* c) {
        cairo_new_path(c);
        archPath(c, 12, 52, 80);
    };
    celFill(cr, door, pal::woodDark, 3, 1.5);
    ink(cr, door, decoInk);
    circlePath(cr, 7, 66, 1.6);
    setColor(cr, pal::gold.base);
    cairo_fill(cr);
    // The centres leave both the 16 wide panes and the 22 wide sills clear of the posts: the left
    // sill covers -55 to -33 between posts ending at -56 and starting at -20.
    for (double wx : {-44.0, 38.0}) {
        auto win = [=](cairo_t* c) { roundedRectPath(c, wx - 8, 44, 16, 18, 2); };
        celFill(cr, win, {hex(0x6fb7d8), hex(0x4d8fb3), hex(0xb8e4f5)}, 2.5, 0);
        cairo_move_to(cr, wx, 44);
        cairo_line_to(cr, wx, 62);
        cairo_move_to(cr, wx - 8, 53);
        cairo_line_to(cr, wx + 8, 53);
        setColor(cr, bark.base);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Inked after the glazing bars, so the frame covers their ends.
        ink(cr, win, decoInk);
        auto sill = [=](cairo_t* c) { roundedRectPath(c, wx - 11, 62, 22, 4, 1); };
        celFill(cr, sill, pal::woodPale, 1, 0.6);
        ink(cr, sill, 1.2);
    }
    // Gable window.
    auto gable = [](cairo_t* c) { circlePath(c, 0, 0, 8); };
    celFill(cr, gable, {hex(0x6fb7d8), hex(0x4d8fb3), hex(0xb8e4f5)}, 2, 0);
    ink(cr, gable, decoInk);
    // Roof.
    auto roof = [](cairo_t* c) {
        cairo_new_path(c);
        // The roof is a bent band, not a filled triangle: the path goes up the outer slopes, over
        // a blunt 12 wide ridge, and back along the inner edge, leaving the wall below visible.
        cairo_move_to(c, -76, -14);
        cairo_line_to(c, -6, -100);
        cairo_line_to(c, 6, -100);
        cairo_line_to(c, 76, -14);
        cairo_line_to(c, 62, -10);
        cairo_line_to(c, 0, -82);
        cairo_line_to(c, -62, -10);
        cairo_close_path(c);
    };
    const Material tiles{hex(0xd0583a), hex(0x9d3a28), hex(0xee8258)};
    celFill(cr, roof, tiles, 3.5, 2.5);
    cairo_save(cr);
    roof(cr);
    cairo_clip(cr);
    for (int i = 1; i < 6; ++i) {
        const double t = i / 6.0;
        // Each line ends exactly on the inner edge but starts 14t outside the outer one, so it
        // tilts more towards the ridge, and the clip trims the excess. At t = 0.5 it starts at x =
        // -48, where the outer edge is at -41.
        cairo_move_to(cr, -76 + 70 * t - 14 * t, -14 - 86 * t);
        cairo_line_to(cr, -62 + 62 * t, -10 - 72 * t);
        cairo_move_to(cr, 76 - 70 * t + 14 * t, -14 - 86 * t);
        cairo_line_to(cr, 62 - 62 * t, -10 - 72 * t);
    }
    setColor(cr, tiles.shade);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_restore(cr);
    ink(cr, roof, decoInk);
}

// A distant castle: towers with pointed roofs; `style` varies the arrangement.
void distantCastle(cairo_t* cr, int style) {
    const Material wall{hex(0xbfb7c4), hex(0x9d94a6), hex(0xdcd6e0)};
    const Material roofM = style % 2 ? Material{hex(0x5d7fc4), hex(0x41609f), hex(0x8aa6dd)}
                                     : Material{hex(0xc4615d), hex(0x9c4541), hex(0xdd8a86)};
    // Ink mixed towards the wall's shade gives weaker contours than plain ink would.
    const Rgb soft = mix(pal::ink, wall.shade, 0.45);
    struct Tower {
        double x, w, top;
        bool roof;
    };
    std::vector<Tower> towers;
    switch (style) {
        case 1:
            towers = {{-48, 26, -50, true}, {48, 26, -40, true}, {0, 34, -85, true}};
            break;
        case 2:
            towers = {{-55, 22, -35, true}, {-12, 30, -70, true}, {40, 24, -55, true}};
            break;
        case 3:
            towers = {{-40, 28, -60, true}, {30, 36, -90, true}};
            break;
        default:
            towers = {{-60, 24, -40, true}, {60, 24, -40, true}, {0, 40, -80, false}};
            break;
    }
    // Curtain wall with crenellations.
    auto curtain = [&](cairo_t* c) {
        cairo_new_path(c);
        const double L = -70, R = 70, top = -10;
        cairo_move_to(c, L, 100);
        cairo_line_to(c, L, top);
        // Ten steps of 14 units cover the 140 wide wall, each with 7 units at full height and 7
        // units cut 6 deep. The last step starts at 56 and ends on R at full height, where the
        // right side goes down.
        for (double x = L; x < R - 1; x += 14) {
            cairo_line_to(c, x + 7, top);
            cairo_line_to(c, x + 7, top + 6);
            cairo_line_to(c, x + 14, top + 6);
            cairo_line_to(c, x + 14, top);
        }
        cairo_line_to(c, R, 100);
        cairo_close_path(c);
    };
    celFill(cr, curtain, wall, 3, 2);
    ink(cr, curtain, decoInk * 0.9, soft);
    for (const Tower& t : towers) {
        auto body = [&](cairo_t* c) { cairo_rectangle(c, t.x - t.w / 2, t.top, t.w, 100 - t.top); };
        celFill(cr, body, wall, 3, 2);
        cairo_save(cr);
        body(cr);
        cairo_clip(cr);
        // Window slits repeat every 26 units down the tower: a top of -80 gives six, from -66 to
        // 64. The clip cuts one that would pass the tower's foot.
        for (double y = t.top + 14; y < 90; y += 26) {
            roundedRectPath(cr, t.x - 3, y, 6, 11, 3);
            setColor(cr, hex(0x4a4458));
            cairo_fill(cr);
        }
        cairo_restore(cr);
        ink(cr, body, decoInk * 0.9, soft);
        if (t.roof) {
            auto cone = [&](cairo_t* c) {
                cairo_new_path(c);
                // The eaves overhang by 5 on each side and sit 1 unit below the tower's top, so
                // the cone covers the upper edge of the body's outline.
                cairo_move_to(c, t.x - t.w / 2 - 5, t.top + 1);
                cairo_line_to(c, t.x, t.top - t.w * 1.2);
                cairo_line_to(c, t.x + t.w / 2 + 5, t.top + 1);
                cairo_close_path(c);
            };
            celFill(cr, cone, roofM, 3, 2);
            ink(cr, cone, decoInk * 0.9, soft);
            const double py = t.top - t.w * 1.2;
            cairo_move_to(cr, t.x, py);
            // The pole adds 12 to a cone 1.2 times as tall as the tower is wide. The tallest case,
            // top -90 and width 36, ends at -90 - 43.2 - 12 = -145.2, under the box limit of -150.
            cairo_line_to(cr, t.x, py - 12);
            setColor(cr, soft);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            cairo_move_to(cr, t.x, py - 12);
            cairo_line_to(cr, t.x + 10, py - 9);
            cairo_line_to(cr, t.x, py - 6);
            cairo_close_path(cr);
            setColor(cr, roofM.base);
            cairo_fill(cr);
        } else {
            for (double x = t.x - t.w / 2; x < t.x + t.w / 2 - 1; x += 10) {
                cairo_rectangle(cr, x, t.top - 6, 5, 6);
            }
            setColor(cr, wall.base);
            // The fill keeps the path, so the same merlons can be outlined without building them
            // again.
            cairo_fill_preserve(cr);
            setColor(cr, soft);
            cairo_set_line_width(cr, decoInk * 0.7);
            cairo_stroke(cr);
        }
    }
    // Gate.
    auto gate = [](cairo_t* c) {
        cairo_new_path(c);
        archPath(c, 13, 62, 100);
    };
    celFill(cr, gate, {hex(0x5a4a5e), hex(0x3f3344), hex(0x7a6a80)}, 2, 0);
    ink(cr, gate, decoInk * 0.9, soft);
}

void banner(cairo_t* cr) {
    auto pole = [](cairo_t* c) { roundedRectPath(c, -2, -46, 4, 92, 2); };
    celFill(cr, pole, pal::woodDark, 1.2, 0.8);
    ink(cr, pole, decoInk);
    auto knob = [](cairo_t* c) { circlePath(c, 0, -47, 3.2); };
    celFill(cr, knob, pal::gold, 1, 0.7);
    ink(cr, knob, decoInk);
    auto flag = [](cairo_t* c) {
        cairo_new_path(c);
        // The flag starts at x = 2, the right edge of the pole. Its free end is notched back from
        // 34 to 26, and the curved long edges suggest cloth in the wind.
        cairo_move_to(c, 2, -42);
        cairo_curve_to(c, 12, -45, 22, -39, 34, -42);
        cairo_line_to(c, 26, -31);
        cairo_line_to(c, 34, -19);
        cairo_curve_to(c, 22, -16, 12, -22, 2, -19);
        cairo_close_path(c);
    };
    celFill(cr, flag, pal::cloth, 2, 1.5);
    cairo_save(cr);
    flag(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart and starting straight up, alternate between radius 5.5 and
        // 2.4, which makes a five-pointed star around (14, -31).
        const double a = -pi / 2 + i * pi / 5, r = i % 2 ? 2.4 : 5.5;
        cairo_line_to(cr, 14 + std::cos(a) * r, -31 + std::sin(a) * r);
    }
    cairo_close_path(cr);
    setColor(cr, pal::gold.base);
    cairo_fill(cr);
    cairo_restore(cr);
    ink(cr, flag, decoInk);
}

}  // namespace

std::vector<Piece> outdoorPieces() {
    std::vector<Piece> p = earthFillers();
    // Shared by all the trees; its lower edge at 130 leaves room for trunks that end at 128.
    const Box treeBox{-95, -158, 95, 130};
    p.push_back({"Tree1", treeBox, [](cairo_t* cr) { roundTree(cr, 81, -62, 72, 20, foliage); }});
    p.push_back({"Tree2", treeBox, [](cairo_t* cr) { pineTree(cr); }});
    p.push_back({"Tree3", treeBox, [](cairo_t* cr) { birchTree(cr); }});
    p.push_back({"Tree4", treeBox, [](cairo_t* cr) { roundTree(cr, 84, -72, 78, 24, foliageDeep); }});
    p.push_back({"Bush", {-46, -34, 46, 36}, [](cairo_t* cr) { bush(cr, 76, 40, foliage, 91, false); }});
    p.push_back({"Bush2", {-58, -32, 58, 34}, [](cairo_t* cr) { bush(cr, 98, 36, foliageDeep, 92, false); }});
    p.push_back({"Bush3", {-42, -34, 42, 36}, [](cairo_t* cr) { bush(cr, 70, 40, foliage, 93, true); }});
    p.push_back({"Bush4", {-46, -38, 46, 36}, [](cairo_t* cr) {
                     std::vector<Circle> cs = {{0, 0, 26},    {-22, 4, 19}, {22, 3, 20}, {-10, -16, 18},
                                               {12, -17, 17}, {-6, 18, 18}, {14, 16, 16}};
                     leafyBlob(cr, cs, foliageDeep, 94);
                 }});
    for (int i = 1; i <= 3; ++i)
        p.push_back({"BackgroundBush" + std::to_string(i), {-52, -36, 52, 36}, [i](cairo_t* cr) {
                         bush(cr, 66 + i * 10, 34 + i * 3, backBush, 95u + i, false);
                     }});
    const char* backRocks[] = {"BackgroundRock", "BackgroundRock2", "BackgroundRock3", "BackgroundRock4"};
    // The painters run after this function has returned, so their lambdas copy the size arrays and
    // the index. Capturing by reference would leave them dangling.
    const double rockW[] = {64, 44, 80, 36}, rockH[] = {40, 28, 34, 30};
    for (int i = 0; i < 4; ++i)
        p.push_back({backRocks[i],
                     {-rockW[i] / 2 - 3, -rockH[i] - 3, rockW[i] / 2 + 3, rockH[i] * 0.5 + 3},
                     [=](cairo_t* cr) { rockPile(cr, rockW[i], rockH[i], rockBack, 120u + i, decoInk); }});
    const double decoW[] = {34, 26, 40, 22, 30, 36}, decoH[] = {20, 17, 22, 15, 19, 18};
    // The extra room on the right and below is for the soil shadow, which earthRock shifts by 1.5
    // and 2.5.
    for (int i = 0; i < 6; ++i)
        p.push_back({"RockDecor" + std::to_string(i + 1),
                     {-decoW[i] / 2 - 4, -decoH[i] / 2 - 4, decoW[i] / 2 + 5, decoH[i] / 2 + 6},
                     [=](cairo_t* cr) { earthRock(cr, decoW[i], decoH[i], 130u + i); }});
    const double smallW[] = {9, 7, 12, 6, 10, 8};
    for (int i = 0; i < 6; ++i)
        p.push_back({"RockDecorSmall" + std::to_string(i + 1),
                     {-smallW[i] / 2 - 3, -smallW[i] / 2 - 3, smallW[i] / 2 + 4, smallW[i] / 2 + 5},
                     [=](cairo_t* cr) { earthRock(cr, smallW[i], smallW[i] * 0.7, 140u + i); }});
    for (int i = 1; i <= 14; ++i)
        p.push_back(
            {"Scratch" + std::to_string(i), {-36, -24, 40, 24}, [i](cairo_t* cr) { scratch(cr, i); }});
    p.push_back({"House", {-80, -104, 80, 110}, house});
    const char* castles[] = {"CastleBackground", "CastleBackground2", "CastleBackground3",
                             "CastleBackground4"};
    for (int i = 0; i < 4; ++i)
        p.push_back({castles[i], {-84, -150, 84, 102}, [i](cairo_t* cr) {
                         // Far away: lighter and bluer than what stands in front of it.
                         cairo_push_group(cr);
                         // The names do not follow the style numbers: the four entries use styles
                         // 3, 1, 2 and 0 in that order.
                         distantCastle(cr, i == 3 ? 0 : (i == 0 ? 3 : i));
                         cairo_pattern_t* castle = cairo_pop_group(cr);
                         cairo_set_source(cr, castle);
                         cairo_paint(cr);
                         // The sky tint goes only where the castle's own alpha allows, which is
                         // why the castle is first drawn into a group. The atop operator keeps the
                         // alpha already painted, so soft edges do not grow denser.
                         cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
                         setColor(cr, pal::sky, 0.32);
                         cairo_mask(cr, castle);
                         // Popping the group hands over a reference that must be released here,
                         // after the mask has used the pattern.
                         cairo_pattern_destroy(castle);
                     }});
    p.push_back({"Banner", {-6, -52, 38, 48}, banner});
    p.push_back({"BackgroundTree1", treeBox, [](cairo_t* cr) { roundTree(cr, 181, -70, 66, 16, foliage); }});
    p.push_back({"BackgroundTree2", treeBox, [](cairo_t* cr) { pineTree(cr); }});
    p.push_back({"BackgroundTree3", treeBox, [](cairo_t* cr) { roundTree(cr, 183, -50, 56, 14, pine); }});
    return p;
}

void drawOutdoorDecor(Library& lib) {
    for (const Piece& p : outdoorPieces()) {
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test. Other names beginning with Background still pass.
        if (p.name.rfind("BackgroundTree", 0) == 0) continue;  // only in the blurred backdrop
        lib.add(still(p.name, hiRes, p.box, p.paint));
    }
}
