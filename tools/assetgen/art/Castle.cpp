// The castle interior: furniture and wall decoration, the flickering torch, the column and the
// two wall tiles the castle backdrop paints itself from.

#include <cmath>

#include "Parts.hpp"
#include "Scenery.hpp"
#include "Style.hpp"

namespace {

const Material velvet{hex(0xb8323a), hex(0x84202b), hex(0xe05a5c)};
const Material wallStone{hex(0x6d6781), hex(0x565069), hex(0x8a85a0)};
const Rgb mortar = hex(0x4a455a);
const Material columnStone{hex(0xa49cb6), hex(0x7d7590), hex(0xc8c1d6)};
const Material glassBlue{hex(0x4f8fd8), hex(0x2f63a8), hex(0x9ac5f2)};

// Outline colour for the decoration: the house ink tinted with the material's own shade, so
// furniture reads softer than shapes drawn in plain pal::ink.
Rgb softInk(const Material& m) {
    return mix(pal::ink, m.shade, 0.3);
}

// Painted from back to front around x 0. The dish covers the top of the holder and the wax stands
// on the dish's centre at y 2. The glow comes after the wax, so it tints the candle's upper end,
// and before the flame, which stays crisp on top.
void candle(cairo_t* cr) {
    auto holder = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -12, 22);
        cairo_curve_to(c, -12, 17, -4, 16, -3, 10);
        cairo_line_to(c, -3, 2);
        cairo_line_to(c, 3, 2);
        cairo_line_to(c, 3, 10);
        cairo_curve_to(c, 4, 16, 12, 17, 12, 22);
        cairo_close_path(c);
    };
    celFill(cr, holder, pal::gold, 1.6, 1.0);
    ink(cr, holder, decoInk, softInk(pal::gold));
    auto dish = [](cairo_t* c) { ellipsePath(c, 0, 2, 8, 2.5); };
    celFill(cr, dish, pal::gold, 1, 0.6);
    ink(cr, dish, decoInk, softInk(pal::gold));
    auto wax = [](cairo_t* c) { roundedRectPath(c, -3.5, -16, 7, 18, 1.5); };
    celFill(cr, wax, pal::cream, 1.4, 0.8);
    ink(cr, wax, decoInk, softInk(pal::cream));
    auto flame = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, 0, -28);
        cairo_curve_to(c, 4, -22, 4, -18, 0, -17);
        cairo_curve_to(c, -4, -18, -4, -22, 0, -28);
        cairo_close_path(c);
    };
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, -21, 0, 0, -21, 12);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.5, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.8, 0.3, 0);
    cairo_set_source(cr, glow);
    // The circle has the gradient's own radius, where alpha has reached 0, so the glow fades out
    // without a visible rim. Change both radii together.
    circlePath(cr, 0, -21, 12);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    celFill(cr, flame, {hex(0xffc43d), hex(0xf07a22), hex(0xfff3a8)}, 1, 1.2);
    ink(cr, flame, 1.2, hex(0xb0481a));
}

// The seat goes on last because it hides two joints: the back ends at y 4 and the legs begin at y
// 8, both within the seat's span of 2 to 10.
void chair(cairo_t* cr) {
    const Material m = pal::woodDark;
    auto back = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -18, 4);
        cairo_line_to(c, -18, -34);
        cairo_curve_to(c, -18, -44, 18, -44, 18, -34);
        cairo_line_to(c, 18, 4);
        cairo_close_path(c);
    };
    celFill(cr, back, m, 2.5, 1.6);
    auto pad = [](cairo_t* c) { roundedRectPath(c, -12, -32, 24, 30, 5); };
    celFill(cr, pad, velvet, 2, 1.4);
    ink(cr, pad, 1.3, softInk(velvet));
    ink(cr, back, decoInk, softInk(m));
    for (double x : {-17.0, 13.0}) {
        auto legShape = [=](cairo_t* c) { roundedRectPath(c, x, 8, 4.5, 32, 1.5); };
        celFill(cr, legShape, m, 1, 0.6);
        ink(cr, legShape, decoInk, softInk(m));
    }
    auto seat = [](cairo_t* c) { roundedRectPath(c, -22, 2, 44, 8, 2.5); };
    celFill(cr, seat, m, 2, 1.4);
    ink(cr, seat, decoInk, softInk(m));
}

// The drape narrows towards the tie near y 8 and widens again to the hem. The rod is defined first
// but painted after the drape, so that it covers the cloth's top edge at y -78.
void curtain(cairo_t* cr) {
    auto rod = [](cairo_t* c) { roundedRectPath(c, -40, -82, 80, 5, 2.5); };
    auto drape = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -36, -78);
        cairo_line_to(c, 34, -78);
        cairo_curve_to(c, 30, -40, 6, -10, 4, 8);
        cairo_curve_to(c, 10, 30, 14, 60, 20, 82);
        cairo_curve_to(c, 4, 86, -16, 84, -34, 82);
        cairo_curve_to(c, -38, 30, -38, -20, -36, -78);
        cairo_close_path(c);
    };
    celFill(cr, drape, velvet, 5, 3);
    cairo_save(cr);
    drape(cr);
    cairo_clip(cr);
    // Fold lines follow the gathering through the factors on x. The outer two start 38 apart at
    // -24 and 14, have middle control points 11.4 apart at -11.2 and 0.2, and end 22.8 apart at
    // -22.4 and 0.4.
    for (double x : {-24.0, -12.0, 0.0, 14.0}) {
        cairo_move_to(cr, x, -78);
        cairo_curve_to(cr, x + 2, -30, x * 0.3 - 4, 10, x * 0.6 - 8, 82);
    }
    setColor(cr, velvet.shade);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Stroked after the clip is gone: ink centres its line on the edge, so under the clip the
    // outer half would be cut away.
    ink(cr, drape, decoInk, softInk(velvet));
    auto tie = [](cairo_t* c) { roundedRectPath(c, -4, 2, 14, 7, 3); };
    celFill(cr, tie, pal::gold, 1, 0.8);
    ink(cr, tie, decoInk, softInk(pal::gold));
    celFill(cr, rod, pal::gold, 1, 0.8);
    ink(cr, rod, decoInk, softInk(pal::gold));
    for (double x : {-42.0, 42.0}) {
        auto knob = [=](cairo_t* c) { circlePath(c, x, -79.5, 4); };
        celFill(cr, knob, pal::gold, 1, 0.8);
        ink(cr, knob, decoInk, softInk(pal::gold));
    }
}

void flowerPot(cairo_t* cr) {
    const Material clay{hex(0xc86a3c), hex(0x9a4a28), hex(0xe8905a)};
    for (int i = 0; i < 3; ++i) {
        // The stems fan out from near the middle of the pot, and the middle flower stands 8
        // higher: the heads sit at (-8, -22), (0, -30) and (8, -22), while the feet are at x -2.4,
        // 0 and 2.4.
        const double x = -8 + i * 8, top = -22 - (i == 1 ? 8 : 0);
        capsule(cr, x * 0.3, 0, x, top, 1.6, pal::leaf.shade, 0.8);
        std::vector<Circle> petals;
        for (int k = 0; k < 5; ++k) {
            // Five petals, 72 degrees apart on a circle of radius 4. Each has radius 3.4, so
            // neighbours overlap and blob can draw them as one flower.
            const double a = k * 2 * pi / 5;
            petals.push_back({x + std::cos(a) * 4, top + std::sin(a) * 4, 3.4});
        }
        const Material petal = i == 1 ? Material{hex(0xf2d24a), hex(0xc9a42a), hex(0xfff09a)}
                                      : Material{hex(0xe86a9a), hex(0xb84a76), hex(0xffa0c4)};
        blob(cr, petals, petal, 1.1);
        auto heart = [=](cairo_t* c) { circlePath(c, x, top, 2.2); };
        celFill(cr, heart, pal::gold, 0.5, 0.3);
    }
    // dir mirrors the leaf about x 0. Both leaves start at (0, -2), a joint the rim later covers.
    for (double dir : {-1.0, 1.0}) {
        auto leafShape = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, 0, -2);
            cairo_curve_to(c, dir * 6, -10, dir * 14, -8, dir * 16, -6);
            cairo_curve_to(c, dir * 12, -2, dir * 6, 0, 0, -2);
            cairo_close_path(c);
        };
        celFill(cr, leafShape, pal::leaf, 1, 0.6);
        ink(cr, leafShape, 1.1, softInk(pal::leaf));
    }
    auto pot = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -13, 0);
        cairo_line_to(c, 13, 0);
        cairo_line_to(c, 9, 24);
        cairo_line_to(c, -9, 24);
        cairo_close_path(c);
    };
    // Pot and rim follow the plants so that the stems seem to rise from inside; the rim spans y -3
    // to 3 and hides the stem feet at y 0.
    celFill(cr, pot, clay, 2.4, 1.4);
    ink(cr, pot, decoInk, softInk(clay));
    auto rim = [](cairo_t* c) { roundedRectPath(c, -15, -3, 30, 6, 2); };
    celFill(cr, rim, clay, 1.2, 0.8);
    ink(cr, rim, decoInk, softInk(clay));
}

void roseWindow(cairo_t* cr) {
    auto frame = [](cairo_t* c) { circlePath(c, 0, 0, 34); };
    celFill(cr, frame, columnStone, 3, 2);
    ink(cr, frame, decoInk, softInk(columnStone));
    const Material colours[] = {glassBlue,
                                velvet,
                                {hex(0x4fae5a), hex(0x2f7d3c), hex(0x8ad690)},
                                {hex(0xf2c43a), hex(0xc99a22), hex(0xffe58a)}};
    // Eight panes of 45 degrees with four colours, so panes facing each other, such as 0 and 4,
    // match.
    for (int i = 0; i < 8; ++i) {
        const double a0 = i * pi / 4, a1 = a0 + pi / 4;
        auto pane = [=](cairo_t* c) {
            cairo_new_path(c);
            // Each pane is a ring sector: out along radius 27, back along radius 10. The inner
            // angle is trimmed more than the outer so the stone bars keep nearly the same width,
            // 0.08 * 27 = 2.16 outside and 0.2 * 10 = 2 inside.
            cairo_arc(c, 0, 0, 27, a0 + 0.04, a1 - 0.04);
            cairo_arc_negative(c, 0, 0, 10, a1 - 0.1, a0 + 0.1);
            cairo_close_path(c);
        };
        celFill(cr, pane, colours[i % 4], 1.5, 1.5);
        ink(cr, pane, 1.6, hex(0x3a3446));
    }
    auto heart = [](cairo_t* c) { circlePath(c, 0, 0, 7.5); };
    celFill(cr, heart, colours[3], 1.2, 1);
    ink(cr, heart, 1.6, hex(0x3a3446));
}

// Everything stands on y 0, the top of the board. The board is painted after the things on it,
// since the leaning book's lower corner dips about 0.9 below that line and has to be covered.
void shelf(cairo_t* cr) {
    const Material m = pal::woodDark;
    // Books, a jar and a flask on a board held by two brackets.
    const Material bookColours[] = {
        velvet, glassBlue, {hex(0x4fae5a), hex(0x2f7d3c), hex(0x8ad690)}, pal::gold};
    double x = -40;
    const double heights[] = {26, 22, 28, 20, 24};
    for (int i = 0; i < 5; ++i) {
        // Widths alternate between 7 and 9, and x gains the width plus a gap of 0.5, so the books
        // start at -40, -32.5, -23, -15.5 and -6. The last one leans right about the middle of its
        // foot; its top reaches roughly x 6.8, short of the lid at 9. Wider books or a stronger
        // lean would run into the jar.
        const double w = 7 + (i % 2) * 2, h = heights[i];
        const double lean = i == 4 ? 0.25 : 0;
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, 0);
        cairo_rotate(cr, lean);
        auto book = [=](cairo_t* c) { roundedRectPath(c, -w / 2, -h, w, h, 1); };
        celFill(cr, book, bookColours[i % 4], 1.2, 0.8);
        cairo_rectangle(cr, -w / 2, -h + 4, w, 2);
        setColor(cr, pal::gold.base);
        cairo_fill(cr);
        ink(cr, book, 1.3, softInk(bookColours[i % 4]));
        cairo_restore(cr);
        x += w + 0.5;
    }
    auto jar = [](cairo_t* c) { roundedRectPath(c, 10, -18, 14, 18, 4); };
    celFill(cr, jar, {hex(0x9fd3c8), hex(0x6fa89c), hex(0xd6f2ec)}, 1.5, 1.2);
    ink(cr, jar, 1.4, hex(0x3a4a48));
    auto lid = [](cairo_t* c) { roundedRectPath(c, 9, -21, 16, 4, 1.5); };
    celFill(cr, lid, pal::woodPale, 0.8, 0.5);
    ink(cr, lid, 1.2);
    auto flask = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, 32, -24);
        cairo_line_to(c, 36, -24);
        cairo_line_to(c, 36, -16);
        cairo_curve_to(c, 44, -13, 44, 0, 34, 0);
        cairo_curve_to(c, 24, 0, 24, -13, 32, -16);
        cairo_close_path(c);
    };
    celFill(cr, flask, {hex(0xb46ad8), hex(0x8446a8), hex(0xdaa8f2)}, 1.5, 1.2);
    ink(cr, flask, 1.4, hex(0x3a3446));
    auto board = [](cairo_t* c) { roundedRectPath(c, -46, 0, 92, 6, 1.5); };
    celFill(cr, board, m, 1.6, 1.0);
    ink(cr, board, decoInk, softInk(m));
    for (double bx : {-34.0, 30.0}) {
        auto bracket = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, bx, 6);
            cairo_line_to(c, bx + 4, 6);
            cairo_line_to(c, bx + 4, 20);
            cairo_close_path(c);
        };
        celFill(cr, bracket, pal::iron, 0.8, 0.5);
        ink(cr, bracket, 1.3);
    }
}

// Drawn point down with the origin where blade meets guard: the tip is at y length and the
// pommel's top at y -20, so the whole sword measures length + 20 before outlines. The last 8 units
// taper to the point, so length has to be well above 8.
void sword(cairo_t* cr, double length) {
    auto blade = [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -3, 0);
        cairo_line_to(c, 3, 0);
        cairo_line_to(c, 3, length - 8);
        cairo_line_to(c, 0, length);
        cairo_line_to(c, -3, length - 8);
        cairo_close_path(c);
    };
    celFill(cr, blade, pal::metal, 1.3, 1.0);
    cairo_move_to(cr, 0, 2);
    cairo_line_to(cr, 0, length - 6);
    setColor(cr, pal::metal.shade);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    ink(cr, blade, 1.4);
    auto guard = [](cairo_t* c) { roundedRectPath(c, -10, -3, 20, 4, 1.5); };
    celFill(cr, guard, pal::gold, 0.8, 0.6);
    ink(cr, guard, 1.3);
    // The grip's far end at y -15 lies under the pommel, which covers y -20 to -14 and is painted
    // after it.
    capsule(cr, 0, -4, 0, -15, 3.4, pal::woodDark.base, 1.2);
    auto pommel = [](cairo_t* c) { circlePath(c, 0, -17, 3); };
    celFill(cr, pommel, pal::gold, 0.8, 0.6);
    ink(cr, pommel, 1.3);
}

void shieldSwordSet(cairo_t* cr) {
    for (double a : {-0.75, 0.75}) {
        cairo_save(cr);
        // Rotating before translating moves each sword along its own axis. It then runs from -50
        // at the pommel to 40 at the tip, and the two cross at the origin, 30 units down the
        // blades, where the shield hides the crossing.
        cairo_rotate(cr, a);
        cairo_translate(cr, 0, -30);
        sword(cr, 70);
        cairo_restore(cr);
    }
    auto shield = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -22, -24);
        cairo_line_to(c, 22, -24);
        cairo_curve_to(c, 24, 2, 16, 18, 0, 28);
        cairo_curve_to(c, -16, 18, -24, 2, -22, -24);
        cairo_close_path(c);
    };
    celFill(cr, shield, glassBlue, 3, 2);
    cairo_save(cr);
    shield(cr);
    cairo_clip(cr);
    // Both bars of the cross go into one path and fill as a single shape. They reach past the
    // shield on purpose and the clip trims them to its curve.
    cairo_rectangle(cr, -3, -26, 6, 56);
    cairo_rectangle(cr, -24, -8, 48, 6);
    setColor(cr, pal::gold.base);
    cairo_fill(cr);
    cairo_restore(cr);
    ink(cr, shield, 2.0, softInk(glassBlue));
}

void swordDecor(cairo_t* cr) {
    auto plaque = [](cairo_t* c) { roundedRectPath(c, -11, -40, 22, 14, 4); };
    celFill(cr, plaque, pal::woodDark, 1.4, 1.0);
    ink(cr, plaque, decoInk, softInk(pal::woodDark));
    cairo_save(cr);
    // Puts the grip, y -28 to -39, in front of the plaque at -40 to -26, with the tip at 44.
    cairo_translate(cr, 0, -24);
    sword(cr, 68);
    cairo_restore(cr);
}

// The legs begin at y -18, behind the table top that ends at -17, and the apron painted later
// covers their upper part, so no leg edge shows at the joint.
void table(cairo_t* cr) {
    const Material m = pal::woodDark;
    for (double x : {-44.0, 36.0}) {
        auto legShape = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, x, -18);
            cairo_line_to(c, x + 8, -18);
            cairo_curve_to(c, x + 6, 0, x + 9, 14, x + 8, 28);
            cairo_line_to(c, x, 28);
            cairo_curve_to(c, x - 1, 14, x + 2, 0, x, -18);
            cairo_close_path(c);
        };
        celFill(cr, legShape, m, 1.6, 1.0);
        ink(cr, legShape, decoInk, softInk(m));
    }
    auto top = [](cairo_t* c) { roundedRectPath(c, -54, -26, 108, 9, 2.5); };
    celFill(cr, top, pal::wood, 2, 1.4);
    cairo_save(cr);
    top(cr);
    cairo_clip(cr);
    // A fixed seed gives the same grain on every run. woodGrain does not clip itself, hence the
    // clip to the top's outline, which is lifted again before inking.
    Rng rng(201);
    woodGrain(cr, -54, -26, 108, 9, true, rng, pal::wood);
    cairo_restore(cr);
    ink(cr, top, decoInk, softInk(pal::wood));
    auto apron = [](cairo_t* c) { roundedRectPath(c, -46, -17, 92, 7, 1.5); };
    celFill(cr, apron, m, 1.2, 0.8);
    ink(cr, apron, decoInk, softInk(m));
    // A goblet on top.
    auto cup = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, 14, -44);
        cairo_line_to(c, 24, -44);
        cairo_curve_to(c, 24, -36, 21, -34, 20, -33);
        cairo_line_to(c, 20, -29);
        cairo_line_to(c, 24, -26);
        cairo_line_to(c, 14, -26);
        cairo_line_to(c, 18, -29);
        cairo_line_to(c, 18, -33);
        cairo_curve_to(c, 17, -34, 14, -36, 14, -44);
        cairo_close_path(c);
    };
    celFill(cr, cup, pal::gold, 1.2, 0.8);
    ink(cr, cup, 1.4, softInk(pal::gold));
}

void archWindow(cairo_t* cr) {
    auto outer = [](cairo_t* c) {
        cairo_new_path(c);
        archPath(c, 30, -20, 50);
    };
    celFill(cr, outer, columnStone, 3, 2);
    ink(cr, outer, decoInk, softInk(columnStone));
    auto opening = [](cairo_t* c) {
        cairo_new_path(c);
        archPath(c, 21, -20, 44);
    };
    // Sky, cloud and bars are all painted through the opening's clip, so they may overshoot it.
    // The outline is stroked after the restore and covers the cut edge.
    cairo_save(cr);
    opening(cr);
    cairo_clip(cr);
    // The gradient spans the opening exactly: the arch springs at -20 with radius 21, so its crown
    // is at -41, and the bottom is 44.
    cairo_pattern_t* skyGrad = cairo_pattern_create_linear(0, -41, 0, 44);
    cairo_pattern_add_color_stop_rgb(skyGrad, 0, 0.42, 0.7, 0.92);
    cairo_pattern_add_color_stop_rgb(skyGrad, 1, 0.72, 0.88, 0.97);
    cairo_set_source(cr, skyGrad);
    cairo_paint(cr);
    cairo_pattern_destroy(skyGrad);
    std::vector<Circle> cloud = {{-6, 10, 8}, {4, 6, 10}, {14, 11, 7}};
    blob(cr, cloud, pal::cream, 1.0);
    // Two bars at -7 and 7 split the 42 wide opening into three lights of 14.
    for (double x : {-7.0, 7.0}) {
        cairo_move_to(cr, x, -42);
        cairo_line_to(cr, x, 44);
    }
    cairo_move_to(cr, -21, 0);
    cairo_line_to(cr, 21, 0);
    setColor(cr, pal::iron.base);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    cairo_restore(cr);
    ink(cr, opening, decoInk, hex(0x4a445a));
    auto sill = [](cairo_t* c) { roundedRectPath(c, -34, 44, 68, 8, 2); };
    celFill(cr, sill, columnStone, 1.6, 1.0);
    ink(cr, sill, decoInk, softInk(columnStone));
}

// Draws frame f of a loop of `frames`, which must not be 0. Each sine takes a whole multiple of ph
// plus a constant, so frame `frames` would equal frame 0 and the loop closes without a jump. A new
// motion has to keep to whole multiples as well.
void torchFlame(cairo_t* cr, int f, int frames) {
    const double ph = 2 * pi * f / frames;
    // Bracket and handle.
    auto handle = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -4, -6);
        cairo_line_to(c, 4, -6);
        cairo_line_to(c, 2, 22);
        cairo_line_to(c, -2, 22);
        cairo_close_path(c);
    };
    celFill(cr, handle, pal::woodDark, 1.2, 0.8);
    ink(cr, handle, decoInk, softInk(pal::woodDark));
    auto cup = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -8, -10);
        cairo_line_to(c, 8, -10);
        cairo_line_to(c, 5, -2);
        cairo_line_to(c, -5, -2);
        cairo_close_path(c);
    };
    celFill(cr, cup, pal::iron, 1.2, 0.8);
    ink(cr, cup, decoInk);
    auto bracket = [](cairo_t* c) { roundedRectPath(c, -7, 10, 14, 5, 1.5); };
    celFill(cr, bracket, pal::iron, 0.8, 0.5);
    ink(cr, bracket, decoInk);
    // Glow, then the flame in two layers.
    const double glowR = 22 + 2 * std::sin(ph * 2);
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, -22, 0, 0, -22, glowR);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.85, 0.45, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.6, 0.2, 0);
    cairo_set_source(cr, glow);
    circlePath(cr, 0, -22, glowR);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    auto flameShape = [ph](double scale, double lean) {
        // The returned path copies ph, scale and lean, so it stays valid after flameShape has
        // returned and can be run several times with the same result.
        return [=](cairo_t* c) {
            // Only the tip and upper curves move; the base stays at y -9, over the cup's rim. The
            // tip swings by 2.5 around -36 at scale 1 and around -24.3 at scale 0.55, which keeps
            // the inner flame below the outer tip.
            const double tip = -10 - 26 * scale + 2.5 * std::sin(ph * 3);
            const double sway = lean + 2.5 * std::sin(ph) * scale;
            cairo_new_path(c);
            cairo_move_to(c, sway, tip);
            cairo_curve_to(c, 4 + sway * 0.4, tip + 10, 10 * scale, -16, 8 * scale, -9);
            cairo_curve_to(c, 6 * scale, -5, -6 * scale, -5, -8 * scale, -9);
            cairo_curve_to(c, -10 * scale, -16, -4 + sway * 0.4, tip + 10, sway, tip);
            cairo_close_path(c);
        };
    };
    auto outerFlame = flameShape(1.0, 1.5 * std::sin(ph + 1));
    celFill(cr, outerFlame, {hex(0xf58a24), hex(0xd4561a), hex(0xffc04a)}, 1.2, 1.5);
    ink(cr, outerFlame, 1.2, hex(0xa0401a));
    // Its lean runs one radian ahead of the outer flame's, so the two layers do not sway in step.
    auto innerFlame = flameShape(0.55, 1.0 * std::sin(ph + 2));
    celFill(cr, innerFlame, {hex(0xffe066), hex(0xffc23a), hex(0xfff7c2)}, 0.8, 1.0);
    // Sparks.
    for (int i = 0; i < 2; ++i) {
        // The sparks are half a loop apart. At frame 9 of 12 the second has t = 0.75 + 0.5 - 1 =
        // 0.25, so y is -37.5, the radius 0.9 and alpha 0.75. Size and alpha both shrink towards 0
        // as t nears 1, which hides the jump back to the start.
        const double t = std::fmod(static_cast<double>(f) / frames + i * 0.5, 1.0);
        circlePath(cr, (i ? 5 : -4) + 2 * std::sin(ph + i), -34 - 14 * t, 1.2 * (1 - t));
        cairo_set_source_rgba(cr, 1, 0.85, 0.4, 1 - t);
        cairo_fill(cr);
    }
}

// Four courses of bricks 50 wide, every other course offset by 25; the tile repeats seamlessly.
void wallTile(cairo_t* cr, bool variant) {
    // The mortar is laid over the whole tile first, and the joints are what the bricks leave free:
    // 47.6 by 22.4 in cells of 50 by 25 gives gaps of 2.4 and 2.6.
    cairo_rectangle(cr, 0, 0, 100, 100);
    setColor(cr, mortar);
    cairo_fill(cr);
    for (int course = 0; course < 4; ++course) {
        const double y = course * 25, offset = course % 2 ? 25 : 0;
        for (int i = -1; i < 2; ++i) {
            const double x = offset + i * 50;
            // Bricks -1 and 1 lie 100 apart and are one brick in the repeated wall, so (i + 2) % 2
            // gives both the seed part 1. In course 1 they start at -25 and 75 and form the two
            // halves at the tile's edges; different tints there would show as a seam.
            Rng rng(static_cast<std::uint64_t>(course * 10 + ((i + 2) % 2)));
            const double tint = rng.range(-0.06, 0.06);
            const Material m{tint > 0 ? lighter(wallStone.base, tint) : darker(wallStone.base, -tint),
                             wallStone.shade, wallStone.light};
            // Repeats the brick one tile to either side, so whatever one edge cuts off enters at
            // the opposite one.
            for (double wrap : {0.0, 100.0, -100.0}) {
                auto brick = [=](cairo_t* c) { roundedRectPath(c, x + wrap + 1.2, y + 1.6, 47.6, 22.4, 2); };
                cairo_save(cr);
                cairo_rectangle(cr, 0, 0, 100, 100);
                cairo_clip(cr);
                celFill(cr, brick, m, 2.2, 1.4);
                cairo_restore(cr);
            }
        }
    }
    Rng specks(3);
    cairo_save(cr);
    // Keeps specks and cracks 4 units away from the border, since a mark cut by the edge would
    // have no continuation in the next tile. The fixed seed gives both variants the same texture.
    cairo_rectangle(cr, 4, 4, 92, 92);
    cairo_clip(cr);
    stoneTexture(cr, 6, 6, 88, 88, specks, wallStone, 0.35);
    cairo_restore(cr);
    // The additions stay well inside the tile, so its edges match the plain tile's and the two can
    // be laid side by side in any order.
    if (variant) {
        // A crack across a middle brick and a patch of moss at its foot.
        cairo_move_to(cr, 38, 27);
        cairo_line_to(cr, 42, 34);
        cairo_line_to(cr, 40, 40);
        cairo_line_to(cr, 46, 47);
        setColor(cr, darker(wallStone.shade, 0.35));
        cairo_set_line_width(cr, 1.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        std::vector<Circle> moss = {{58, 73, 5}, {64, 71, 6}, {71, 73, 4.5}, {52, 74, 3.5}};
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, 100, 100);
        cairo_clip(cr);
        blob(cr, moss, {hex(0x5a8a4a), hex(0x42703a), hex(0x7aa862)}, 0.8);
        // A ring for a chain, fixed into the wall.
        circlePath(cr, 25, 60, 4.5);
        setColor(cr, pal::iron.shade);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        // The rivet sits on the top of the ring: 60 - 4.5 = 55.5.
        rivet(cr, 25, 55.5, 1.8);
        cairo_restore(cr);
    }
}

// Capital (rows 0-34), a shaft the backdrop stretches (rows 35-289, alike in every row) and the
// base (rows 290-316), 64 pixels wide at one pixel per unit.
void column(cairo_t* cr) {
    const Rgb edge = mix(pal::ink, columnStone.shade, 0.35);
    // Shaft: only horizontal changes, so stretching it keeps its look.
    auto shaft = [](cairo_t* c) { cairo_rectangle(c, 11, 33, 42, 260); };
    cairo_save(cr);
    shaft(cr);
    cairo_clip(cr);
    // Pairs of stops 0.01 apart turn the gradient into three flat bands with hard steps, like a
    // cel fill. Over the width of 42, light gives way to base near x 16 and base to shade near x
    // 45.
    cairo_pattern_t* shading = cairo_pattern_create_linear(11, 0, 53, 0);
    cairo_pattern_add_color_stop_rgb(shading, 0, columnStone.light.r, columnStone.light.g,
                                     columnStone.light.b);
    cairo_pattern_add_color_stop_rgb(shading, 0.12, columnStone.light.r, columnStone.light.g,
                                     columnStone.light.b);
    cairo_pattern_add_color_stop_rgb(shading, 0.13, columnStone.base.r, columnStone.base.g,
                                     columnStone.base.b);
    cairo_pattern_add_color_stop_rgb(shading, 0.8, columnStone.base.r, columnStone.base.g,
                                     columnStone.base.b);
    cairo_pattern_add_color_stop_rgb(shading, 0.81, columnStone.shade.r, columnStone.shade.g,
                                     columnStone.shade.b);
    cairo_pattern_add_color_stop_rgb(shading, 1, columnStone.shade.r, columnStone.shade.g,
                                     columnStone.shade.b);
    cairo_set_source(cr, shading);
    cairo_paint(cr);
    cairo_pattern_destroy(shading);
    for (double x : {20.0, 28.0, 36.0, 44.0}) {
        // The flutes start and end outside the clip, so no line end falls within the shaft and its
        // rows stay alike.
        cairo_move_to(cr, x, 30);
        cairo_line_to(cr, x, 296);
    }
    setColor(cr, columnStone.shade);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_move_to(cr, 12, 30);
    cairo_line_to(cr, 12, 296);
    cairo_move_to(cr, 52, 30);
    cairo_line_to(cr, 52, 296);
    setColor(cr, edge);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Capital and base.
    auto capital = [](cairo_t* c) {
        cairo_new_path(c);
        // The outermost points stay 1 unit inside the 64 by 317 picture because the outline is 2
        // wide and centred on the edge: it reaches exactly 0 and 64 here, and 317 at the foot of
        // the base.
        cairo_move_to(c, 1, 1);
        cairo_line_to(c, 63, 1);
        cairo_line_to(c, 63, 14);
        cairo_line_to(c, 55, 18);
        cairo_line_to(c, 55, 28);
        cairo_line_to(c, 50, 34);
        cairo_line_to(c, 14, 34);
        cairo_line_to(c, 9, 28);
        cairo_line_to(c, 9, 18);
        cairo_line_to(c, 1, 14);
        cairo_close_path(c);
    };
    celFill(cr, capital, columnStone, 3, 2);
    ink(cr, capital, 2.0, edge);
    auto base = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, 14, 290);
        cairo_line_to(c, 50, 290);
        cairo_line_to(c, 56, 298);
        cairo_line_to(c, 56, 304);
        cairo_line_to(c, 63, 308);
        cairo_line_to(c, 63, 316);
        cairo_line_to(c, 1, 316);
        cairo_line_to(c, 1, 308);
        cairo_line_to(c, 8, 304);
        cairo_line_to(c, 8, 298);
        cairo_close_path(c);
    };
    celFill(cr, base, columnStone, 3, 2);
    ink(cr, base, 2.0, edge);
}

// The box starts at 0, 0, so these painters measure from the top left corner, unlike the
// furniture, which is drawn around an origin of its own. With trim off, blank margins such as
// those beside the column's shaft remain part of the picture.
Symbol exact(const std::string& name, int w, int h, const Painter& paint) {
    Symbol s = still(name, designRes, {0, 0, static_cast<double>(w), static_cast<double>(h)}, paint);
    s.trim = false;
    return s;
}

}  // namespace

void drawCastleDecor(Library& lib) {
    // Each box gives left, top, right and bottom in the painter's own units, so a change to a
    // shape's extent calls for a look at its box here.
    lib.add(still("CastleCandle", hiRes, {-14, -34, 14, 24}, candle));
    lib.add(still("CastleChair", hiRes, {-24, -44, 24, 42}, chair));
    lib.add(still("CastleCurtain", hiRes, {-48, -86, 48, 88}, curtain));
    lib.add(still("CastleFlowerPot", hiRes, {-20, -36, 20, 26}, flowerPot));
    lib.add(still("CastleGlass", hiRes, {-36, -36, 36, 36}, roseWindow));
    lib.add(still("CastleShelf", hiRes, {-48, -30, 48, 22}, shelf));
    lib.add(still("CastleShieldSwordSet", hiRes, {-44, -50, 44, 50}, shieldSwordSet));
    lib.add(still("CastleSwordDecor", hiRes, {-12, -44, 12, 46}, swordDecor));
    lib.add(still("CastleTable", hiRes, {-56, -46, 56, 30}, table));
    lib.add(still("CastleWindow", hiRes, {-36, -52, 36, 54}, archWindow));
    const int torchFrames = 12;
    // The same count goes to the animation and to the painter, which divides by it for the phase;
    // with differing counts the flame would not end its cycle on the last frame.
    lib.add(animation("Torch", hiRes, {-24, -50, 24, 24}, torchFrames,
                      [=](cairo_t* cr, int f) { torchFlame(cr, f, torchFrames); }));
    // Read pixel for pixel by the castle backdrop: exact sizes, stored at scale 1, never trimmed.
    Symbol columnSymbol = exact("CastleColumn", 64, 317, column);
    for (Frame& f : columnSymbol.frames) {  // anchored at its centre, like the other scenery
        // Half of 64 and half of 317; both must follow if the size passed to exact changes.
        f.originX = 32;
        f.originY = 158.5;
    }
    lib.add(std::move(columnSymbol));
    lib.add(exact("CastleTileBackground1", 100, 100, [](cairo_t* cr) { wallTile(cr, false); }));
    lib.add(exact("CastleTileBackground2", 100, 100, [](cairo_t* cr) { wallTile(cr, true); }));
}
