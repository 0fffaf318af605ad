// Treasure: coin, fruit, meat, key and diamond, which glint now and then while they wait, and
// the two chests, which open when the hero picks them up.

#include <cmath>

#include "Clips.hpp"
#include "Parts.hpp"
#include "Style.hpp"
#include "Treasure.hpp"

namespace {

void fruit(cairo_t* cr) {
    // An apple on the body circle (radius 7 at (0, 4)), stalk and leaf above it.
    auto body = [](cairo_t* c) {
        // Filling and clipping use up cairo's current path, so the outline is kept as a function
        // that can lay it down again for the ink. The left half repeats the right half's points
        // with x negated; edit both together.
        cairo_new_path(c);
        cairo_move_to(c, 0, -2);
        cairo_curve_to(c, 3, -4.2, 7.6, -3, 7.4, 3.5);
        cairo_curve_to(c, 7.2, 8.5, 4, 11.2, 1.2, 10.8);
        cairo_curve_to(c, 0.4, 10.6, -0.4, 10.6, -1.2, 10.8);
        cairo_curve_to(c, -4, 11.2, -7.2, 8.5, -7.4, 3.5);
        cairo_curve_to(c, -7.6, -3, -3, -4.2, 0, -2);
        cairo_close_path(c);
    };
    const Material apple{hex(0xe0352b), hex(0xa8201f), hex(0xff7a5c)};
    celFill(cr, body, apple, 2.0, 1.3);
    // The highlight goes on before the ink so that the dark outline stays unbroken on top of it.
    // The leaf comes last and covers the foot of the stalk.
    ellipsePath(cr, -3.5, 0.5, 1.6, 2.4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
    ink(cr, body, 1.5);
    capsule(cr, 0, -1.5, 0.8, -5.5, 1.2, pal::woodDark.base, 0.7);
    auto leafShape = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, 0.8, -4.5);
        cairo_curve_to(c, 2.5, -8, 6, -8, 7, -6.5);
        cairo_curve_to(c, 5.5, -4, 2.5, -3.6, 0.8, -4.5);
        cairo_close_path(c);
    };
    celFill(cr, leafShape, pal::leaf, 0.8, 0.6);
    ink(cr, leafShape, 1.0);
}

// Painted from back to front: the bone starts at (4, -2), well inside the meat, so the body drawn
// later hides the joint.
void meat(cairo_t* cr) {
    // A roast leg: the meat on the body circle (radius 10 at (0, 3)), the bone up to the right.
    capsule(cr, 4, -2, 12.5, -10.5, 3.2, pal::cream.base, 1.1);
    // Two knobs form the bone's end. With the added 45 degrees their centres land at (13.6, -11.6)
    // and (11.4, -11.6), side by side just beyond the tip at (12.5, -10.5).
    for (double a : {0.0, pi / 2}) {
        const double bx = 12.5 + std::cos(a + pi / 4) * 1.6, by = -10.5 - std::sin(a + pi / 4) * 1.6;
        auto knob = [=](cairo_t* c) { circlePath(c, bx, by, 2.4); };
        celFill(cr, knob, pal::cream, 0.7, 0);
        ink(cr, knob, 1.1);
    }
    auto body = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -9.5, 1);
        cairo_curve_to(c, -9.5, -5, -3, -8, 3, -6);
        cairo_curve_to(c, 8, -4.5, 10.5, 0, 9.8, 5);
        cairo_curve_to(c, 9, 11, 3, 13.5, -2.5, 12.8);
        cairo_curve_to(c, -8, 12, -9.5, 7, -9.5, 1);
        cairo_close_path(c);
    };
    const Material roast{hex(0xc0643a), hex(0x8a3d22), hex(0xe99a60)};
    celFill(cr, body, roast, 2.4, 1.6);
    // The clip keeps the scores and the highlight within the meat. It is dropped again before the
    // outline is inked, or the outer part of that line would be cut off.
    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    // Three curves gathered in one path and stroked together, each 4 to the right of the last and
    // 1 higher: the first runs from (-6, 9) to (-3.5, 1), the third from (2, 7) to (4.5, -1).
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, -6 + i * 4, 9 - i);
        cairo_curve_to(cr, -4 + i * 4, 6 - i, -3 + i * 4, 4 - i, -3.5 + i * 4, 1 - i);
    }
    setColor(cr, roast.shade);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    ellipsePath(cr, -4.5, -2.5, 2.6, 1.4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
    ink(cr, body, 1.6);
}

// Returns the path as a function so that key() and the glint in drawTreasure work from the same
// outline. It captures nothing, so it can outlive this call.
PathFn keyShape() {
    return [](cairo_t* c) {
        cairo_new_path(c);
        // Bow: a ring about the anchor; shaft down to the bit.
        circlePath(c, 0, 0.5, 5.6);
        roundedRectPath(c, -1.6, 4.5, 3.2, 23, 1.2);
        roundedRectPath(c, 1.2, 18, 4.8, 3, 0.8);
        roundedRectPath(c, 1.2, 23.5, 5.8, 3.2, 0.8);
    };
}

void key(cairo_t* cr) {
    auto shape = keyShape();
    cairo_save(cr);
    // Bow, shaft and bits overlap, for instance between y 4.5 and 6.1 where the shaft enters the
    // ring. The winding rule keeps overlaps solid for parts that turn the same way; even-odd would
    // punch them out.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    celFill(cr, shape, pal::gold, 1.5, 1.0);
    ink(cr, shape, 1.4);
    // The bow's hole.
    auto hole = [](cairo_t* c) { circlePath(c, 0, 0.5, 2.4); };
    // The hole is a disc painted in the gold's shade colour, not an opening cut through the bow.
    setColor(cr, pal::gold.shade);
    hole(cr);
    cairo_fill(cr);
    ink(cr, hole, 1.2);
    cairo_restore(cr);
}

PathFn diamondShape() {
    // The outline is looked up on each call of the returned function, so painting and glint both
    // follow whatever outlineOf gives for this name.
    return [](cairo_t* c) { roundedPolygonPath(c, outlineOf("Diamond"), 1.2); };
}

void diamond(cairo_t* cr) {
    auto shape = diamondShape();
    const Material gem{hex(0x5fd4f4), hex(0x2f8fce), hex(0xc9f6ff)};
    celFill(cr, shape, gem, 2.4, 1.6);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    // Facets: the crown band and lines down to the point.
    cairo_move_to(cr, -11.3, -4);
    cairo_line_to(cr, 16.5, -4);
    // Two lines come down from the top edge, bend at (-2, -4) and (6.5, -4) on the crown band and
    // meet at the point (2.3, 12). The two short lines from (2, -10.5) end on the same bends, so a
    // moved bend has to be changed in both places.
    cairo_move_to(cr, -6, -10.5);
    cairo_line_to(cr, -2, -4);
    cairo_line_to(cr, 2.3, 12);
    cairo_move_to(cr, 9.6, -10.5);
    cairo_line_to(cr, 6.5, -4);
    cairo_line_to(cr, 2.3, 12);
    cairo_move_to(cr, 2, -10.5);
    cairo_line_to(cr, -2, -4);
    cairo_move_to(cr, 2, -10.5);
    cairo_line_to(cr, 6.5, -4);
    setColor(cr, gem.shade, 0.9);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    cairo_move_to(cr, -6.5, -3);
    cairo_line_to(cr, -2.5, -3);
    cairo_line_to(cr, 0.8, 7);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
    inkInside(cr, shape, 1.6);
}

// A chest seen from the front. `open` from 0 (shut) to 1 (lid thrown back, treasure showing).
struct ChestLook {
    // The y axis points down: lidTop must be less than bodyTop, and bodyTop less than bodyBottom,
    // or the heights worked out in chest() turn negative.
    double bodyL, bodyR, bodyTop, bodyBottom;  // the body box
    double lidL, lidR, lidTop;                 // the lid over it (its bottom is bodyTop)
    // The band material also colours the feet.
    Material wood, band;
    bool roundLid;
};

// Layers run from back to front: the lid's inside, glow and coins, the lid's front, the body, the
// feet, the lock and the sparkles. Later layers hide the lower edges of earlier ones, so the order
// matters. `open` is expected to stay within 0 to 1.
void chest(cairo_t* cr, const ChestLook& k, double open) {
    const double hinge = k.bodyTop;
    const double lidH = hinge - k.lidTop;
    // The lid turns through at most 111.6 degrees. Its face shrinks from 1 when shut to about 0.56
    // at half open, passes zero near open 0.81 and ends at -0.37, where the negative sign means
    // the inside is showing.
    const double angle = open * pi * 0.62;
    const double face = std::cos(angle);  // height of the lid's front face as it turns back
    // The lid: its front face, or its inside once it has turned past upright.
    auto lid = [&](cairo_t* c) {
        const double top = hinge - lidH * face;
        if (k.roundLid) {
            // The dome's highest point reaches the top of the body outline.
            const double shoulder = hinge - (hinge - top) * 0.45;
            // The middle of this curve lies at a quarter of the shoulder plus three quarters of
            // the control height; solving for the control makes the dome touch `top`. For the shut
            // round chest the shoulder is -12.45 and the control -27.85, which gives -24, its
            // lidTop.
            const double control = (4 * top - shoulder) / 3;
            cairo_new_path(c);
            cairo_move_to(c, k.lidL, hinge);
            cairo_line_to(c, k.lidL, shoulder);
            cairo_curve_to(c, k.lidL, control, k.lidR, control, k.lidR, shoulder);
            cairo_line_to(c, k.lidR, hinge);
            cairo_close_path(c);
        } else {
            // The extra 1 of height tucks the lid behind the body so that no gap shows at the
            // hinge. The corner radius shrinks with the face but stops at 1.05.
            roundedRectPath(c, k.lidL, top, k.lidR - k.lidL, hinge - top + 1, 3.5 * std::max(face, 0.3));
        }
    };
    auto inside = [&](cairo_t* c) {
        // Only a negative face adds lid height here; the 4 * open term lets a rim rise earlier.
        // Fully open, the round chest gets 7.7 + 4 = 11.7. The bottom edge stays on the hinge.
        const double h = lidH * std::max(0.0, -face) + 4 * open;
        roundedRectPath(c, k.lidL + 1, hinge - 3 - h, k.lidR - k.lidL - 2, h + 3, 3);
    };
    // The inside comes in while the front still covers it: at open 0.35 it stands 4.4 above the
    // hinge and the round lid's front 16.3, so it does not pop into view.
    if (open > 0.35) {
        const Material dark{darker(k.wood.shade, 0.25), darker(k.wood.shade, 0.45), k.wood.shade};
        celFill(cr, inside, dark, 1.5, 1.0);
        inkInside(cr, inside, 1.8);
    }
    // Treasure glow and coins heaped inside, seen once the lid lifts.
    if (open > 0) {
        // The heap is full once open passes about 0.71, before the lid has finished turning.
        const double heap = std::min(1.0, open * 1.4);
        cairo_save(cr);
        const double cx = (k.bodyL + k.bodyR) / 2, w = k.bodyR - k.bodyL;
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, hinge, 0, cx, hinge, w * 0.75);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.55, 0.85 * heap);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.3, 0);
        cairo_set_source(cr, glow);
        // With y pointing down, the arc from pi to 2 pi is the upper half. Its radius equals the
        // gradient's outer radius, where alpha is 0, so the glow has no hard rim.
        cairo_arc(cr, cx, hinge, w * 0.75, pi, 2 * pi);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        auto pile = [&](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, k.bodyL + 3, hinge + 1);
            cairo_curve_to(c, k.bodyL + 8, hinge - 8 * heap, k.bodyR - 8, hinge - 8 * heap, k.bodyR - 3,
                           hinge + 1);
            cairo_close_path(c);
        };
        celFill(cr, pile, pal::gold, 1.2, 1.5);
        ink(cr, pile, 1.2);
        for (int i = 0; i < 4; ++i) {
            // Four highlights spread evenly, 10 in from either side of the body: at x -17, -5.7,
            // 5.7 and 17 for a body from -27 to 27.
            const double x = k.bodyL + 10 + i * (w - 20) / 3;
            ellipsePath(cr, x, hinge - 3.5 * heap, 2.6, 1.4);
            setColor(cr, pal::gold.light);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    // Leaves the front out when it is nearly edge on or turned away, from about open 0.78. This
    // also keeps the lid path from collapsing or flipping below the hinge.
    if (face > 0.05) {
        celFill(cr, lid, k.wood, 2.5, 1.8);
        cairo_save(cr);
        lid(cr);
        cairo_clip(cr);
        // The bands are laid at full lid height and the clip trims them to the turning lid. Being
        // 4 wide, they sit 9 in from either edge.
        for (double x : {k.lidL + 9, k.lidR - 13}) {
            cairo_rectangle(cr, x, hinge - lidH - 1, 4, lidH + 2);
        }
        setColor(cr, k.band.base);
        cairo_fill(cr);
        cairo_restore(cr);
        inkInside(cr, lid, 2.0);
    }
    // The body.
    auto body = [&](cairo_t* c) {
        roundedRectPath(c, k.bodyL, k.bodyTop, k.bodyR - k.bodyL, k.bodyBottom - k.bodyTop, 2.5);
    };
    celFill(cr, body, k.wood, 3, 2);
    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    // The chest is repainted for each frame, so the grain restarts from a fixed seed; a seed that
    // varied would make the wood flicker during the opening.
    Rng rng(61);
    woodGrain(cr, k.bodyL, k.bodyTop, k.bodyR - k.bodyL, k.bodyBottom - k.bodyTop, true, rng, k.wood);
    for (double x : {k.bodyL + 9, k.bodyR - 13}) {
        auto band = [=](cairo_t* c) {
            // Reaching 1 past the body at top and bottom puts the band's short ink lines outside
            // the clip, leaving just its long sides outlined.
            cairo_rectangle(c, x, k.bodyTop - 1, 4, k.bodyBottom - k.bodyTop + 2);
        };
        celFill(cr, band, k.band, 1.0, 0.8);
        ink(cr, band, 1.0);
    }
    cairo_restore(cr);
    inkInside(cr, body, 2.2);
    // Feet at the corners reach the bottom of the body outline.
    for (double x : {k.bodyL + 2.5, k.bodyR - 7.5}) {
        auto foot = [=](cairo_t* c) {
            // The height is chosen so that the feet end at y 24 for both looks: from 20 with a
            // bodyBottom of 21, from 20.5 with 21.5.
            roundedRectPath(c, x, k.bodyBottom - 1, 5, 24 - k.bodyBottom + 1, 1.2);
        };
        solid(cr, foot, k.band, 0.8, 0.5, 1.2);
    }
    // Lock plate.
    if (face > 0.4) {
        const double cx = (k.bodyL + k.bodyR) / 2;
        auto plate = [=](cairo_t* c) { roundedRectPath(c, cx - 4.5, hinge - 4, 9, 10, 2); };
        solid(cr, plate, pal::gold, 1.2, 0.8, 1.3);
        circlePath(cr, cx, hinge + 1, 1.2);
        setColor(cr, pal::ink);
        cairo_fill(cr);
    }
    if (open > 0.5) {
        // The first sparkle swells and shrinks over the second half of the opening: size 6.5 at
        // open 0.75, then 2 at the end. The other one just grows, to 4, and climbs as it does.
        const double s = std::sin(pi * std::clamp((open - 0.5) * 2, 0.0, 1.0));
        sparkle(cr, k.bodyL + 12, hinge - 10, 5 * s + 2 * open, 0.9);
        sparkle(cr, k.bodyR - 10, hinge - 14 * open, 4 * open, 0.9);
    }
}

const ChestLook chestOpened{-27, 27, -3, 21, -27, 27, -24, pal::wood, pal::gold, true};
// Unlike the round chest, whose lid is as wide as its body, this flat lid overhangs by 5.5 on both
// sides.
const ChestLook chestNew{
    -30, 30.5, 1.2, 21.5, -35.5, 36, -21, {hex(0x8f4f9c), hex(0x62306e), hex(0xb77cc2)}, pal::iron, false};

Symbol chestClip(const char* name, const ChestLook& k) {
    const int frames = 14;
    // The capture copies the look into the painter, so the clip does not depend on the caller's
    // reference.
    return animation(name, hiRes, {-40, -46, 40, 26}, frames, [=](cairo_t* cr, int f) {
        const double t = static_cast<double>(f) / (frames - 1);
        // The lid is fully open at three quarters of the clip, and frames 10 to 13 hold that pose.
        // This counts on smoothstep staying at 1 for inputs above 1.
        chest(cr, k, smoothstep(t / 0.75));
    });
}

}  // namespace

void paintCoin(cairo_t* cr, double spin) {
    // spin: 1 face on, towards 0 edge on.
    const double sx = std::max(0.12, std::fabs(spin));
    cairo_save(cr);
    // Moving to the centre before scaling makes the coin narrow about (1, 0.5) instead of sliding
    // sideways. The width never drops below 0.12, because a zero scale gives cairo a matrix it
    // cannot invert.
    cairo_translate(cr, 1, 0.5);
    cairo_scale(cr, sx, 1);
    auto rim = [](cairo_t* c) { circlePath(c, 0, 0, 8); };
    celFill(cr, rim, pal::gold, 1.6, 1.1);
    auto inner = [](cairo_t* c) { circlePath(c, 0, 0, 5.2); };
    celFill(cr, inner, {pal::gold.shade, darker(pal::gold.shade, 0.2), pal::gold.base}, 0.0, 1.2);
    if (sx > 0.45) {
        // An embossed star.
        cairo_new_path(cr);
        for (int i = 0; i < 10; ++i) {
            // Radii alternate between 3.4 and 1.5 in steps of 36 degrees, starting straight up,
            // which gives five points. After cairo_new_path the first line_to acts as a move_to.
            const double a = -pi / 2 + i * pi / 5, r = i % 2 ? 1.5 : 3.4;
            cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
        }
        cairo_close_path(cr);
        setColor(cr, pal::gold.light);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The circle is built under the squeeze but stroked after the restore. Cairo keeps the path
    // across a restore, so the outline is narrowed while its line stays 1.4 wide all round.
    cairo_save(cr);
    cairo_translate(cr, 1, 0.5);
    cairo_scale(cr, sx, 1);
    circlePath(cr, 0, 0, 8);
    cairo_restore(cr);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

PathFn coinShape() {
    return [](cairo_t* c) { circlePath(c, 1, 0.5, 8); };
}

void drawTreasure(Library& lib) {
    lib.add(glintClip(
        "Coin", {-8, -8, 10, 9.5}, [](cairo_t* cr) { paintCoin(cr, 1); }, coinShape(), 5, -4));
    // Fruit and meat hand over a plain circle in place of their painted outline, which leaves the
    // leaf and the bone's end outside it. Key and diamond pass the very path they are painted
    // with.
    lib.add(glintClip(
        "Fruit", {-8.5, -9, 8.5, 12}, fruit, [](cairo_t* c) { circlePath(c, 0, 4, 7.5); }, -4, 1));
    lib.add(glintClip(
        "Meat", {-11, -14, 16, 14}, meat, [](cairo_t* c) { circlePath(c, 0, 3, 10); }, -5, -3));
    lib.add(glintClip("Key", {-7, -6, 8, 28}, key, keyShape(), 3, -3));
    lib.add(glintClip("Diamond", {-12.5, -11.5, 17.5, 13}, diamond, diamondShape(), -4, -7, 24));
    lib.add(chestClip("TreasureChestOpened", chestOpened));
    lib.add(chestClip("TreasureChestNewOpened", chestNew));
}
