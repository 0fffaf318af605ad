// Buttons, the title, the level select faces and numbers, the tutorial hand, the end-of-level
// scroll with its gems and the "perfect" stamp. Buttons are barrel ends: a wooden disc in an
// iron hoop carrying a cream icon.

#include <cmath>

#include "Parts.hpp"
#include "Style.hpp"
#include "Text.hpp"
#include "data/LevelTable.hpp"

namespace {

const Material iconFill = pal::cream;
// Shared by the score gems, the gamepad's two round buttons, the cross and the "PERFECT!" band, so
// a change here recolours all of them.
const Material ruby{hex(0xe8364a), hex(0xa81d35), hex(0xff8a96)};

// The disc of a button of radius r, shaded from the top when `symmetric` (shown mirrored too).
void barrelEnd(cairo_t* cr, double r, bool symmetric = false) {
    auto hoop = [=](cairo_t* c) { circlePath(c, 0, 0, r); };
    auto lid = [=](cairo_t* c) { circlePath(c, 0, 0, r * 0.82); };
    // Both branches build the same two discs and differ only in the shading helper and its band
    // widths. A left-right mirrored button would show side lighting on the wrong side, so such
    // buttons need the top-lit version.
    if (symmetric) {
        celFillTop(cr, hoop, pal::iron, r * 0.1, r * 0.07);
        celFillTop(cr, lid, pal::wood, r * 0.12, r * 0.08);
    } else {
        celFill(cr, hoop, pal::iron, r * 0.08, r * 0.06);
        celFill(cr, lid, pal::wood, r * 0.1, r * 0.07);
    }
    cairo_save(cr);
    lid(cr);
    cairo_clip(cr);
    // Five plank seams lie at 0, ±0.36r and ±0.72r. Each runs the full ±r, wider than the lid's
    // 0.82r radius, so without the clip the seams would cross the iron hoop.
    for (int i = -2; i <= 2; ++i) {
        const double y = i * r * 0.36;
        cairo_move_to(cr, -r, y);
        cairo_line_to(cr, r, y);
    }
    setColor(cr, pal::wood.shade, 0.7);
    // The floors on this and the other line widths keep strokes from getting too thin on small
    // discs. Here the floor takes over below r of about 23; at r = 27 the width is 0.945.
    cairo_set_line_width(cr, std::max(0.8, r * 0.035));
    cairo_stroke(cr);
    cairo_restore(cr);
    ink(cr, lid, std::max(1.0, r * 0.05));
    for (int i = 0; i < 8; ++i) {
        // The half-step offset of pi / 8 puts the rivets at 22.5, 67.5 degrees and so on, leaving
        // the four axes free. Radius 0.91r is the middle of the hoop, which spans 0.82r to r.
        const double a = i * pi / 4 + pi / 8;
        rivet(cr, std::cos(a) * r * 0.91, std::sin(a) * r * 0.91, r * 0.045);
    }
    inkInside(cr, hoop, std::max(1.6, r * 0.075));
}

// An icon: cream fill with a dark outline and a soft drop shadow.
void icon(cairo_t* cr, const PathFn& shape, double outline, bool symmetric = false) {
    cairo_save(cr);
    // The shadow is the same path filled lower by 0.9 of the outline width, about 1.7 units on a
    // button of radius 27. It has to be painted first so the icon covers all but its lower rim.
    cairo_translate(cr, 0, outline * 0.9);
    shape(cr);
    setColor(cr, {0, 0, 0}, 0.25);
    cairo_fill(cr);
    cairo_restore(cr);
    if (symmetric)
        celFillTop(cr, shape, iconFill, outline * 0.8, 0);
    else
        celFill(cr, shape, iconFill, outline * 0.8, 0);
    ink(cr, shape, outline);
}

PathFn gridIcon(double s) {
    // The icon functions return closures that run later, when a button is painted, so s is
    // captured by value; a reference to the parameter would dangle by then.
    return [=](cairo_t* c) {
        cairo_new_path(c);
        // All nine cells go into one path, so shadow, fill and outline handle them as one shape.
        // Cells start at -0.88s, -0.26s and 0.36s and are 0.5s wide, which leaves gaps of 0.12s
        // and ends the grid at 0.86s.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                roundedRectPath(c, (i - 1.5) * s * 0.62 + 0.05 * s, (j - 1.5) * s * 0.62 + 0.05 * s, s * 0.5,
                                s * 0.5, s * 0.12);
    };
}

PathFn restartIcon(double s) {
    return [=](cairo_t* c) {
        cairo_new_path(c);
        const double r0 = s * 0.55, r1 = s * 0.95;
        // With y pointing down, cairo angles grow clockwise on screen. The outer edge runs from
        // -63 degrees through the bottom to 225, leaving a 72 degree gap at the top. The inner
        // edge returns with cairo_arc_negative; a plain cairo_arc would go forward across the gap
        // instead of back along the band.
        cairo_arc(c, 0, 0, r1, -pi * 0.35, pi * 1.25);
        cairo_arc_negative(c, 0, 0, r0, pi * 1.25, -pi * 0.35);
        cairo_close_path(c);
        // Arrow head at the gap.
        const double a = -pi * 0.35;
        const double cx = std::cos(a), sy = std::sin(a);
        cairo_move_to(c, cx * (r0 - s * 0.32), sy * (r0 - s * 0.32));
        cairo_line_to(c, cx * (r1 + s * 0.32), sy * (r1 + s * 0.32));
        cairo_line_to(c, std::cos(a + 0.75) * (r0 + r1) / 2, std::sin(a + 0.75) * (r0 + r1) / 2);
        cairo_close_path(c);
    };
}

PathFn arrowIcon(double s) {
    return [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -s * 0.9, -s * 0.32);
        cairo_line_to(c, s * 0.05, -s * 0.32);
        cairo_line_to(c, s * 0.05, -s * 0.78);
        cairo_line_to(c, s * 0.95, 0);
        cairo_line_to(c, s * 0.05, s * 0.78);
        cairo_line_to(c, s * 0.05, s * 0.32);
        cairo_line_to(c, -s * 0.9, s * 0.32);
        cairo_close_path(c);
    };
}

PathFn playIcon(double s) {
    return [=](cairo_t* c) {
        // The triangle reaches further right (0.95s) than left (0.55s) because its centroid, not
        // its bounding box, should sit near the middle of the disc: the corner x values average
        // -0.05s.
        const OutlinePoint tri[] = {{-s * 0.55, -s * 0.85}, {s * 0.95, 0}, {-s * 0.55, s * 0.85}};
        roundedPolygonPath(c, tri, s * 0.2);
    };
}

PathFn gearIcon(double s) {
    return [=](cairo_t* c) {
        cairo_new_path(c);
        const int teeth = 8;
        for (int i = 0; i < teeth * 4; ++i) {
            const double a = i * 2 * pi / (teeth * 4);
            // Each tooth uses four of the 32 points, 11.25 degrees apart: two on the tip at s,
            // then two in the valley at 0.74s. The straight lines joining the pairs make the
            // sloping flanks.
            const double r = (i % 4 < 2) ? s : s * 0.74;
            cairo_line_to(c, std::cos(a) * r, std::sin(a) * r);
        }
        cairo_close_path(c);
        // The new sub-path stops cairo from drawing a line from the rim to the hub circle. The hub
        // is traced in the opposite direction to the rim, so under cairo's default winding rule it
        // becomes a hole instead of being filled.
        cairo_new_sub_path(c);
        cairo_arc_negative(c, 0, 0, s * 0.32, 2 * pi, 0);
        cairo_close_path(c);
    };
}

PathFn noteIcon(double s) {
    return [=](cairo_t* c) {
        cairo_new_path(c);
        ellipsePath(c, -s * 0.5, s * 0.55, s * 0.32, s * 0.24);
        ellipsePath(c, s * 0.45, s * 0.4, s * 0.32, s * 0.24);
        cairo_rectangle(c, -s * 0.28, -s * 0.6, s * 0.16, s * 1.15);
        cairo_rectangle(c, s * 0.67, -s * 0.75, s * 0.16, s * 1.15);
        // The beam joins the outer edges of the stems, from -0.28s to 0.83s, where the right stem
        // ends (0.67s + 0.16s). It is traced in the same direction as the stem rectangles, so
        // their overlaps stay filled under the winding rule.
        cairo_move_to(c, -s * 0.28, -s * 0.6);
        cairo_line_to(c, s * 0.83, -s * 0.75);
        cairo_line_to(c, s * 0.83, -s * 0.45);
        cairo_line_to(c, -s * 0.28, -s * 0.3);
        cairo_close_path(c);
    };
}

PathFn speakerIcon(double s) {
    return [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -s * 0.9, -s * 0.3);
        cairo_line_to(c, -s * 0.45, -s * 0.3);
        cairo_line_to(c, s * 0.05, -s * 0.75);
        cairo_line_to(c, s * 0.05, s * 0.75);
        cairo_line_to(c, -s * 0.45, s * 0.3);
        cairo_line_to(c, -s * 0.9, s * 0.3);
        cairo_close_path(c);
        for (int i = 0; i < 2; ++i) {
            // Two sound waves, each a band 0.16s thick, start at radii 0.38s and 0.74s and open
            // about 46 degrees either way. The outer one ends at x = 0.05s + 0.9s = 0.95s. Each
            // needs its own sub-path, or the arc would be joined by a line to what came before.
            const double r0 = s * (0.38 + i * 0.36), r1 = r0 + s * 0.16;
            cairo_new_sub_path(c);
            cairo_arc(c, s * 0.05, 0, r1, -0.8, 0.8);
            cairo_arc_negative(c, s * 0.05, 0, r0, 0.8, -0.8);
            cairo_close_path(c);
        }
    };
}

PathFn gamepadIcon(double s) {
    return [=](cairo_t* c) {
        cairo_new_path(c);
        roundedRectPath(c, -s, -s * 0.5, 2 * s, s * 1.05, s * 0.5);
    };
}

// Painted over the finished icon through the `extra` hook of button(), since the icon path itself
// has one fill colour. The s given here must equal the one given to gamepadIcon, or the controls
// drift off the body.
void gamepadDetails(cairo_t* cr, double s) {
    setColor(cr, pal::ink);
    cairo_rectangle(cr, -s * 0.72, -s * 0.08, s * 0.5, s * 0.16);
    cairo_rectangle(cr, -s * 0.55, -s * 0.25, s * 0.16, s * 0.5);
    cairo_fill(cr);
    for (auto [x, y] : {std::pair{s * 0.45, -s * 0.12}, {s * 0.7, s * 0.12}}) {
        circlePath(cr, x, y, s * 0.12);
        setColor(cr, ruby.base);
        // The fill keeps the path so that the stroke below can outline the same circle.
        cairo_fill_preserve(cr);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, s * 0.06);
        cairo_stroke(cr);
    }
}

Symbol button(const std::string& name, double scale, double r, const PathFn& iconShape,
              bool symmetric = false, const Painter& extra = {}) {
    // The painter is a by-value closure, so it holds its own copies of the icon path and the extra
    // painter and does not depend on the caller's temporaries.
    return still(name, scale, {-r - 2, -r - 2, r + 2, r + 4}, [=](cairo_t* cr) {
        barrelEnd(cr, r, symmetric);
        icon(cr, iconShape, std::max(1.6, r * 0.07), symmetric);
        if (extra) extra(cr);
    });
}

// A cut gem of the score, about 20 across.
void scoreGem(cairo_t* cr, double alpha = 1) {
    const OutlinePoint pts[] = {{-12, -5}, {-6, -11}, {6, -11}, {12, -5}, {0, 12}};
    auto shape = [&](cairo_t* c) { roundedPolygonPath(c, pts, 1.2); };
    // The gem is composed in a group and painted once, so alpha fades it as a whole; applied to
    // each layer, it would let the facets and fill show through one another.
    cairo_push_group(cr);
    celFill(cr, shape, ruby, 2.2, 1.4);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    cairo_move_to(cr, -12, -5);
    cairo_line_to(cr, 12, -5);
    cairo_move_to(cr, -4, -11);
    cairo_line_to(cr, -5, -5);
    cairo_line_to(cr, 0, 12);
    cairo_line_to(cr, 5, -5);
    cairo_line_to(cr, 4, -11);
    setColor(cr, ruby.shade);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_move_to(cr, -9, -4);
    cairo_line_to(cr, -5.5, -4);
    cairo_line_to(cr, -1, 7);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
    // The clip is dropped before outlining; otherwise the outer half of the outline would be cut
    // away. The facet lines and the highlight above do need it, as they run up to the gem's edge.
    cairo_restore(cr);
    ink(cr, shape, 1.8);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

void gemSocket(cairo_t* cr, double r) {
    auto socket = [=](cairo_t* c) { circlePath(c, 0, 0, r); };
    // Compared with ruby, the second colour is lighter and the third darker than the base. This
    // reversed shading makes the disc read as a hollow rather than a raised stud.
    celFill(cr, socket, {hex(0x5b3a24), hex(0x7a5236), hex(0x3f2718)}, r * 0.12, r * 0.18);
    ink(cr, socket, std::max(1.2, r * 0.09));
    // These are the corners used in scoreGem and must follow any change there, so that the recess
    // matches the gem. Dividing by 17 keeps the imprint inside the disc: the farthest corner, 13
    // from the centre, lands at about 0.76r.
    const OutlinePoint pts[] = {{-12, -5}, {-6, -11}, {6, -11}, {12, -5}, {0, 12}};
    cairo_save(cr);
    cairo_scale(cr, r / 17, r / 17);
    roundedPolygonPath(cr, pts, 1.2);
    setColor(cr, hex(0x2e1c10), 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
}

void emptyButton(cairo_t* cr, int gems) {
    // Face 60 x 75 with its top-left corner at (-30, -37.5); the number sits at (0, -8.5).
    cairo_save(cr);
    cairo_translate(cr, 0, -8.5);
    barrelEnd(cr, 26.5);
    cairo_restore(cr);
    auto plaque = [](cairo_t* c) { roundedRectPath(c, -26, 17.5, 52, 19, 6); };
    celFill(cr, plaque, pal::woodDark, 2, 1.4);
    inkInside(cr, plaque, 1.8);
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, (i - 1) * 16, 27);
        // Gems fill from the left: with gems = 2, the places at x = -16 and 0 hold gems and the
        // one at 16 an empty socket. Zero gives three sockets. The save and restore around each
        // place keep the offsets and scale from adding up.
        if (i < gems) {
            cairo_scale(cr, 0.55, 0.55);
            scoreGem(cr);
        } else {
            gemSocket(cr, 5.5);
        }
        cairo_restore(cr);
    }
}

void lettering(cairo_t* cr, const std::string& text, double x, double y, double outline,
               const Material& fill) {
    // The typeface and size come from the context, so callers must call useFace first. Clearing
    // the path keeps leftovers of earlier drawing out of the letters.
    cairo_new_path(cr);
    centredTextPath(cr, text, x, y);
    inkLetters(cr, outline * 0.8, 1.0, outline * 2, fill, outline * 0.7, outline * 0.45);
}

void levelNumber(cairo_t* cr, int n) {
    useFace(cr, Face::SansBold, 22);
    lettering(cr, std::to_string(n), 0, 0, 2.0, pal::cream);
}

void title(cairo_t* cr) {
    // A ribbon behind two lines of arched lettering.
    auto ribbon = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -170, 10);
        cairo_curve_to(c, -60, -18, 60, -18, 170, 10);
        cairo_line_to(c, 176, 40);
        cairo_curve_to(c, 60, 14, -60, 14, -176, 40);
        cairo_close_path(c);
    };
    // The tails are painted before the ribbon, whose ends at ±170 to ±176 hide the tails' inner
    // edges at ±150 to ±156. Their base colour is the cloth's shade, so they appear to fold behind
    // it.
    for (double dir : {-1.0, 1.0}) {
        auto tail = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, dir * 150, 14);
            cairo_line_to(c, dir * 196, 22);
            cairo_line_to(c, dir * 184, 36);
            cairo_line_to(c, dir * 200, 52);
            cairo_line_to(c, dir * 156, 46);
            cairo_close_path(c);
        };
        celFill(cr, tail, {pal::cloth.shade, darker(pal::cloth.shade, 0.3), pal::cloth.base}, 2, 1.5);
        ink(cr, tail, 2.4);
    }
    celFill(cr, ribbon, pal::cloth, 3, 2);
    ink(cr, ribbon, 2.6);
    useFace(cr, Face::SerifBold, 50);
    auto titleLine = [&](const std::string& text, double baseline, double radius, double size,
                         const Material& m) {
        // The face is chosen again for every line because each has its own size; the last argument
        // of useFace here decides the letter height, while the radius sets how strongly the line
        // arches.
        useFace(cr, Face::SerifBold, size);
        cairo_new_path(cr);
        arcTextPath(cr, text, 0, baseline, radius, 3);
        inkLetters(cr, 4, 1.0, 9, m, 3.2, 2);
    };
    titleLine("CASTLE", -10, 900, 56, pal::gold);
    titleLine("TREASURE", 36, 1400, 36, pal::cream);
    sparkle(cr, -118, -44, 9);
    sparkle(cr, 126, -30, 7);
    sparkle(cr, 96, -62, 5);
}

void xCover(cairo_t* cr) {
    // Drawn in the pixel space of the switch it covers (two pixels per unit); thin enough for the
    // icon underneath to show between its arms.
    auto cross = [](cairo_t* c) {
        cairo_new_path(c);
        const double a = 28, w = 5;
        // The inner notches sit at 2w so that the arm edges run at exactly 45 degrees: from (-23,
        // -33) to (0, -10) is 23 across and 23 down. The arms are therefore evenly about 14 wide;
        // changing the notch factor alone would taper them.
        const OutlinePoint pts[] = {{-a - w, -a + w}, {-a + w, -a - w}, {0, -2 * w},     {a - w, -a - w},
                                    {a + w, -a + w},  {2 * w, 0},       {a + w, a - w},  {a - w, a + w},
                                    {0, 2 * w},       {-a + w, a + w},  {-a - w, a - w}, {-2 * w, 0}};
        roundedPolygonPath(c, pts, 3);
    };
    cairo_save(cr);
    cairo_translate(cr, 0, 3);
    cross(cr);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    celFill(cr, cross, ruby, 4, 2.5);
    ink(cr, cross, 4.5);
}

// The tutorial hand: a white glove whose fingertip lies 32 left of and 22 above the origin.
void hand(cairo_t* cr, double press) {
    // The angle comes to about -55.5 degrees, which turns local (0, -1) into roughly (-0.82,
    // -0.57). Multiplied by the reach of 38.8, that is the fingertip at (-32, -22).
    const double angle = std::atan2(-22.0, -32.0) + pi / 2;  // local "up" points at the fingertip
    const double reachLen = std::hypot(32.0, 22.0);
    cairo_save(cr);
    cairo_rotate(cr, angle);
    // Translating after the rotation moves the hand along its own finger, so a press of 1 pushes
    // it 4 units in the pointing direction.
    cairo_translate(cr, 0, -press * 4);
    const Material glove{hex(0xffffff), hex(0xd8dce6), hex(0xffffff)};
    const double tip = -reachLen + 0.5;
    auto finger = [=](cairo_t* c) { roundedRectPath(c, -4.2, tip, 8.4, 24, 4.2); };
    auto fist = [=](cairo_t* c) { roundedRectPath(c, -6.5, tip + 15, 20, 21, 7); };
    auto thumb = [=](cairo_t* c) {
        // Cairo transforms points as they are added, so the tilt stays in the path after the
        // restore, while the later fill and stroke run under the caller's transform.
        cairo_save(c);
        cairo_translate(c, -8, tip + 27);
        cairo_rotate(c, -0.5);
        roundedRectPath(c, -4.5, -8, 9, 15, 4.5);
        cairo_restore(c);
    };
    auto cuff = [=](cairo_t* c) { roundedRectPath(c, -7.5, tip + 34, 21, 8, 3); };
    // Painting order is depth order: the fist covers the root of the thumb, and the finger covers
    // the fist. The explicit PathFn wrappers are needed because each lambda has its own type and
    // the list needs one common type.
    for (const PathFn& part : {PathFn(thumb), PathFn(fist), PathFn(finger)}) {
        celFill(cr, part, glove, 2.2, 0);
        ink(cr, part, 2.2);
    }
    // Creases of the curled fingers.
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, 5, tip + 21.5 + i * 6);
        cairo_line_to(cr, 13, tip + 21.5 + i * 6);
    }
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The cuff comes last because it starts at tip + 34, while the fist reaches tip + 36; it hides
    // the fist's lower outline.
    celFill(cr, cuff, glove, 1.6, 0);
    ink(cr, cuff, 2.2);
    cairo_restore(cr);
}

void tapRipple(cairo_t* cr, double t) {
    // Callers pass unclamped time, so values outside the open range 0 to 1 mean there is no
    // ripple. Inside it, the ring around the fingertip grows from radius 4 to 16 while its opacity
    // falls from 0.9 to 0 and its width from 4 to 1.
    if (t <= 0 || t >= 1) return;
    circlePath(cr, -32, -22, 4 + 12 * t);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9 * (1 - t));
    cairo_set_line_width(cr, 3 * (1 - t) + 1);
    cairo_stroke(cr);
}

void scroll(cairo_t* cr, double open) {
    const double hw = lerp(78, 140, open);
    // Parchment.
    auto sheet = [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -hw, -74);
        cairo_curve_to(c, -hw * 0.4, -80, hw * 0.4, -68, hw, -74);
        cairo_line_to(c, hw, 112);
        cairo_curve_to(c, hw * 0.4, 118, -hw * 0.4, 106, -hw, 112);
        cairo_close_path(c);
    };
    const Material parchment{hex(0xf3e2b3), hex(0xd8bf86), hex(0xfff3d2)};
    celFill(cr, sheet, parchment, 6, 3);
    cairo_save(cr);
    sheet(cr);
    cairo_clip(cr);
    // The generator is created anew with a fixed seed on every call, so all frames get the same
    // stains. Their x range follows hw, so they spread with the unrolling sheet instead of
    // flickering.
    Rng rng(17);
    for (int i = 0; i < 30; ++i) {
        ellipsePath(cr, rng.range(-hw, hw), rng.range(-70, 108), rng.range(2, 7), rng.range(1, 3));
        setColor(cr, parchment.shade, 0.3);
        cairo_fill(cr);
    }
    // Heading, revealed as it unrolls.
    if (open > 0.2) {
        // The group lets outline and fill of the letters fade together. The sheet's clip is still
        // active, so the heading cannot spill past a partly open scroll. At open = 0.6 the fade is
        // halfway.
        cairo_push_group(cr);
        useFace(cr, Face::SerifBold, 27);
        lettering(cr, "Level Complete!", 0, -46, 2.2, pal::gold);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, smoothstep((open - 0.2) / 0.8));
    }
    cairo_restore(cr);
    ink(cr, sheet, 2.6);
    // Rollers at both sides.
    for (double dir : {-1.0, 1.0}) {
        const double x = dir * hw;
        auto roller = [=](cairo_t* c) { roundedRectPath(c, x - 9, -88, 18, 214, 9); };
        celFill(cr, roller, pal::woodPale, 4, 2.5);
        ink(cr, roller, 2.4);
        for (double y : {-88.0, 126.0}) {
            auto knob = [=](cairo_t* c) { ellipsePath(c, x, y, 11, 6); };
            celFill(cr, knob, pal::gold, 1.8, 1.2);
            ink(cr, knob, 2.0);
        }
    }
}

void perfectStamp(cairo_t* cr, double t) {
    // A ribbon with "PERFECT!" slamming down, then sparkling.
    const double s =
        t < 0.45 ? lerp(2.0, 0.92, smoothstep(t / 0.45)) : lerp(0.92, 1.0, smoothstep((t - 0.45) / 0.3));
    const double alpha = std::min(1.0, t / 0.2);
    cairo_save(cr);
    cairo_rotate(cr, -0.08);
    cairo_scale(cr, s, s);
    cairo_push_group(cr);
    auto band = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -88, -16);
        cairo_curve_to(c, -30, -24, 30, -24, 88, -16);
        cairo_line_to(c, 98, 0);
        cairo_line_to(c, 88, 16);
        cairo_curve_to(c, 30, 8, -30, 8, -88, 16);
        cairo_line_to(c, -98, 0);
        cairo_close_path(c);
    };
    celFill(cr, band, ruby, 3, 2);
    ink(cr, band, 2.4);
    useFace(cr, Face::SansBold, 24);
    lettering(cr, "PERFECT!", 0, -4, 2.0, pal::gold);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    // The sparkles come after the restore, so they keep their place while the stamp scales. Each
    // size is a sine hump; at t = 1 all three have returned to zero, so the last frame shows the
    // bare stamp.
    if (t > 0.4) {
        const double k = (t - 0.4) / 0.6;
        sparkle(cr, -82, -22, 8 * std::sin(pi * std::min(1.0, k * 1.3)));
        sparkle(cr, 86, 12, 7 * std::sin(pi * std::min(1.0, k * 1.1 + 0.1)));
        sparkle(cr, 40, -28, 5 * std::sin(pi * k));
    }
}

void gemAppear(cairo_t* cr, double t, bool earned) {
    gemSocket(cr, 19);
    if (!earned) return;
    if (t > 0.15 && t < 0.7) {  // flash ring
        const double k = (t - 0.15) / 0.55;
        circlePath(cr, 0, 0, 10 + 16 * k);
        cairo_set_source_rgba(cr, 1, 0.95, 0.7, 0.9 * (1 - k));
        cairo_set_line_width(cr, 4 * (1 - k) + 1);
        cairo_stroke(cr);
    }
    // The gem overshoots to 1.35 at t = 0.5 and settles at 1.05. At t = 0 the scale would be 0,
    // which cairo rejects as an invalid matrix and which leaves the context in an error state, so
    // an earned gem must start with t above 0.
    const double s = t < 0.5 ? 1.35 * smoothstep(t / 0.5) : lerp(1.35, 1.05, smoothstep((t - 0.5) / 0.5));
    cairo_save(cr);
    cairo_scale(cr, s, s);
    scoreGem(cr);
    cairo_restore(cr);
    if (t > 0.5) {
        const double k = (t - 0.5) / 0.5;
        sparkle(cr, 11, -12, 6 * std::sin(pi * std::min(1.0, k * 1.2)));
    }
}

}  // namespace

void drawInterface(Library& lib) {
    // HUD and overlay buttons: drawn at scale 1 by the code, at most 60 across.
    lib.add(button("LevelButton", designRes, 27, gridIcon(11)));
    lib.add(button("RestartButton", designRes, 27, restartIcon(13)));
    lib.add(button("NextButton", designRes, 27, arrowIcon(14), true));
    lib.add(button("MoreGamesButton", hiRes, 30, gamepadIcon(15), false,
                   [](cairo_t* cr) { gamepadDetails(cr, 15); }));
    // Title-screen buttons.
    lib.add(button("PlayButton", hiRes, 46, playIcon(22)));
    lib.add(button("SettingsButton", hiRes, 29, gearIcon(14)));
    lib.add(button("MusicButton", hiRes, 27, noteIcon(14)));
    lib.add(button("SoundButton", hiRes, 27, speakerIcon(14)));
    lib.add(still("XCover", designRes, {-54, -54, 54, 58}, xCover));
    lib.add(still("Title", hiRes, {-206, -80, 206, 62}, title));

    // The number is placed from the face's top-left corner: the face keeps its exact rectangle.
    Symbol faces{"EmptyButton", designRes, {}, false};
    // The frame index is the number of gems earned, 0 to 3. The origin is the exact middle of the
    // 60 by 75 image, matching the centred coordinates emptyButton draws in.
    for (int g = 0; g < 4; ++g) {
        Frame f;
        f.image = Image(60, 75);
        f.originX = 30;
        f.originY = 37.5;
        auto cr = f.image.context();
        cairo_translate(cr.get(), f.originX, f.originY);
        emptyButton(cr.get(), g);
        faces.frames.push_back(std::move(f));
    }
    lib.add(std::move(faces));
    lib.add(animation("LevelFont", hiRes, {-24, -18, 24, 18}, levelCount,
                      [](cairo_t* cr, int f) { levelNumber(cr, f + 1); }));

    const int handFrames = 24;
    lib.add(animation("HandIconTap", designRes, {-52, -42, 24, 30}, handFrames, [=](cairo_t* cr, int f) {
        // Dividing by the frame count, not by one less, keeps t below 1, so the animation can loop
        // without showing the resting pose twice at the seam.
        const double t = static_cast<double>(f) / handFrames;
        // The squared sine eases the press in and out over the first 0.4 of the cycle and peaks at
        // t = 0.2, just when the ripple begins. The ripple ends at t = 0.65, leaving the hand at
        // rest from frame 16 on.
        const double press = std::pow(std::sin(pi * std::clamp(t / 0.4, 0.0, 1.0)), 2);
        tapRipple(cr, (t - 0.2) / 0.45);
        hand(cr, press);
    }));

    const int scrollFrames = 12;
    // Dividing by scrollFrames - 1 makes the first frame fully closed and the last fully open. The
    // bounds must hold the open state, where the knobs reach x = 140 + 11 = 151 before their
    // outline.
    lib.add(animation(
        "LevelCompleteScroll", designRes, {-154, -98, 154, 136}, scrollFrames,
        [=](cairo_t* cr, int f) { scroll(cr, smoothstep(static_cast<double>(f) / (scrollFrames - 1))); }));
    const int gemFrames = 14;
    lib.add(animation("GemAppear", designRes, {-30, -30, 30, 30}, gemFrames, [=](cairo_t* cr, int f) {
        // Frame 0 passes false for `earned`, so it shows the empty socket and also avoids the zero
        // scale in gemAppear. Frame 1 starts at t = 1/13.
        gemAppear(cr, static_cast<double>(f) / (gemFrames - 1), f > 0);
    }));
    const int perfectFrames = 18;
    // The bounds are sized for the start, not the final pose: at nearly double scale the band's
    // tips, 98 from the centre, reach almost 196.
    lib.add(animation("PerfectAnimation", designRes, {-205, -62, 205, 52}, perfectFrames,
                      [=](cairo_t* cr, int f) {
                          // Frame 0 is left blank. Frame 1 has t = 1/17, so the stamp enters at
                          // about 0.29 opacity.
                          if (f > 0) perfectStamp(cr, static_cast<double>(f) / (perfectFrames - 1));
                      }));
}
