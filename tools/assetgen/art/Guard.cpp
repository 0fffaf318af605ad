// The guard: a stocky death knight in dark plate with a purple cape and a round shield, facing
// right, drawn inside its body outline with the feet about 79 below the origin. It breathes
// while it stands; knocked, it turns to the viewer and reels.

#include <cmath>

#include "Parts.hpp"
#include "Rig.hpp"
#include "Style.hpp"

namespace {

// Paints the guard with cairo in layers from back to front and registers two animated symbols.
// drawGuard turns a frame number into a few drivers, such as breath, sway and eye glow, and passes
// them to the side view for the idle or to the front view for the knock. Outlines are lambdas that
// rebuild their path on demand, because one outline may be filled, clipped to and inked in
// separate passes. The plate and cape colours are shared by both views.
const Material plate{hex(0x566078), hex(0x394055), hex(0x8591ad)};
const Material plateDark{hex(0x434b60), hex(0x2c3242), hex(0x66708a)};
const Material cape{hex(0x7a3a8c), hex(0x54245f), hex(0xa35db5)};
const Material shieldFace{hex(0xa8322d), hex(0x7a1f1f), hex(0xd65a48)};
const Rgb eyeGlow = hex(0xff5a2a);

// The halo fades to zero alpha at 2.6 times `r`, so its circle shows no edge, and the solid core
// goes on top. `glow` scales the halo's centre alpha and pushes the core towards pale yellow: with
// `r` 1.8 and `glow` 1 the halo reaches 4.68 and has alpha 0.55 at its centre.
void glowingEye(cairo_t* cr, double x, double y, double r, double glow) {
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r * 2.6);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.55, 0.2, 0.55 * glow);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.3, 0.1, 0);
    cairo_set_source(cr, g);
    circlePath(cr, x, y, r * 2.6);
    cairo_fill(cr);
    // The context holds its own reference to the source, so only the local one is dropped; keeping
    // it would leak a pattern per eye and frame.
    cairo_pattern_destroy(g);
    ellipsePath(cr, x, y, r * 1.2, r * 0.8);
    setColor(cr, mix(eyeGlow, hex(0xffe08a), glow * 0.6));
    cairo_fill(cr);
}

// Side view. `breath` in [-1, 1] lifts the upper body; `sway` moves the cape.
void knightSide(cairo_t* cr, double breath, double sway, double glow) {
    // y grows downwards, so a breath of 1 gives -1.3 and raises the chest. Points without `lift`
    // stay put, which stretches the cape and cuirass from the shoulders down and keeps the boots
    // planted.
    const double lift = -1.3 * breath;
    // Cape behind everything.
    auto capeShape = [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -2, 16 + lift);
        cairo_curve_to(c, -14, 24 + lift, -22 - sway, 40, -22 - sway * 1.5, 62);
        cairo_curve_to(c, -21 - sway, 68, -19, 73, -16, 75);
        cairo_line_to(c, 4, 70);
        cairo_line_to(c, 8, 22 + lift);
        cairo_close_path(c);
    };
    celFill(cr, capeShape, cape, 3, 2);
    ink(cr, capeShape, 2.0);
    // Legs and sabatons.
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? -8 : 10;
        const Material& m = side == 0 ? plateDark : plate;
        auto legShape = [=](cairo_t* c) { roundedRectPath(c, x - 6, 56, 13, 18, 3); };
        celFill(cr, legShape, m, 2, 1.4);
        ink(cr, legShape, 1.9);
        auto boot = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, x - 8, 79);
            cairo_line_to(c, x - 8, 73);
            cairo_curve_to(c, x - 7, 69, x + 5, 69, x + 8, 72);
            cairo_curve_to(c, x + 13, 73, x + 16, 76, x + 16, 79);
            cairo_close_path(c);
        };
        celFill(cr, boot, m, 1.6, 1.2);
        ink(cr, boot, 1.9);
    }
    // Body: a broad cuirass with a belly plate.
    auto body = [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -13, 20 + lift);
        cairo_curve_to(c, -2, 13 + lift, 18, 13 + lift, 24, 20 + lift);
        cairo_curve_to(c, 31, 30 + lift, 33, 44, 28, 54);
        cairo_curve_to(c, 24, 61, 10, 63, -2, 62);
        cairo_curve_to(c, -14, 61, -18, 52, -18, 40);
        cairo_curve_to(c, -18, 30, -17, 24 + lift, -13, 20 + lift);
        cairo_close_path(c);
    };
    celFill(cr, body, plate, 4.5, 2.5);
    // Seam and belt run past the cuirass and are trimmed to its curve by this clip. It is dropped
    // before the outline is inked, or the outer half of that stroke would be cut away.
    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    cairo_move_to(cr, -18, 50);
    cairo_curve_to(cr, -5, 55, 15, 55, 32, 48);
    setColor(cr, plate.shade);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    auto beltShape = [](cairo_t* c) { cairo_rectangle(c, -20, 52, 56, 5); };
    celFill(cr, beltShape, {hex(0x4a2c1e), hex(0x2f1c12), hex(0x6b4530)}, 1, 0.8);
    cairo_restore(cr);
    ink(cr, body, 2.2);
    rivet(cr, 14, 54.5, 1.6);
    // Head: a great helm with horns and a visor slit.
    cairo_save(cr);
    // The head rides up and down as one rigid piece, so it is translated as a whole instead of
    // adding `lift` point by point. Horns precede the helm, which covers their roots.
    cairo_translate(cr, 0, lift);
    for (double dir : {-1.0, 1.0}) {
        auto horn = [=](cairo_t* c) {
            const double bx = dir < 0 ? 2 : 20;
            cairo_new_path(c);
            cairo_move_to(c, bx - 3, -6);
            cairo_curve_to(c, bx - 2 + dir * 1, -12, bx + dir * 4, -15, bx + dir * 7, -14.5);
            cairo_curve_to(c, bx + dir * 4, -11, bx + dir * 3, -8, bx + 3, -5);
            cairo_close_path(c);
        };
        celFill(cr, horn, pal::cream, 1.2, 0.8);
        ink(cr, horn, 1.6);
    }
    auto helm = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -3, 14);
        cairo_line_to(c, -4, -1);
        cairo_curve_to(c, -4, -10, 3, -13, 11, -13);
        cairo_curve_to(c, 19, -13, 26, -10, 26, -1);
        cairo_line_to(c, 27, 14);
        cairo_curve_to(c, 18, 17, 5, 17, -3, 14);
        cairo_close_path(c);
    };
    celFill(cr, helm, plateDark, 3.4, 2.0);
    cairo_save(cr);
    helm(cr);
    cairo_clip(cr);
    // Crest ridge and visor.
    cairo_move_to(cr, 11, -13);
    cairo_line_to(cr, 11, 14);
    setColor(cr, plateDark.light, 0.7);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    roundedRectPath(cr, 6, -1, 22, 6.5, 3);
    setColor(cr, hex(0x140d14));
    cairo_fill(cr);
    glowingEye(cr, 14, 2.2, 1.8, glow);
    glowingEye(cr, 22, 2.2, 1.8, glow);
    for (int i = 0; i < 3; ++i) {
        circlePath(cr, 15 + i * 4, 9.5, 0.9);
        setColor(cr, hex(0x140d14));
        cairo_fill(cr);
    }
    // Drops only the helm clip; the `lift` translation of the outer save must still hold for the
    // outline to land on the fill.
    cairo_restore(cr);
    ink(cr, helm, 2.2);
    cairo_restore(cr);
    // Spiked pauldron and the shield arm.
    auto pauldron = [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -6, 27 + lift);
        cairo_curve_to(c, -7, 17 + lift, 10, 14 + lift, 14, 22 + lift);
        cairo_curve_to(c, 15, 28 + lift, 6, 31 + lift, -6, 27 + lift);
        cairo_close_path(c);
    };
    for (int i = 0; i < 3; ++i) {
        const double sx = -3 + i * 5.5;
        auto spike = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, sx - 2, 20 + lift);
            cairo_line_to(c, sx + 0.5, 12.5 + lift);
            cairo_line_to(c, sx + 2.5, 20 + lift);
            cairo_close_path(c);
        };
        celFill(cr, spike, pal::cream, 0.8, 0.5);
        ink(cr, spike, 1.3);
    }
    celFill(cr, pauldron, plate, 2, 1.5);
    ink(cr, pauldron, 2.0);
    // Round shield on the front arm.
    auto shield = [=](cairo_t* c) { circlePath(c, 24, 43 + lift * 0.6, 12.5); };
    celFill(cr, shield, shieldFace, 2.8, 1.8);
    cairo_save(cr);
    shield(cr);
    cairo_clip(cr);
    circlePath(cr, 24, 43 + lift * 0.6, 9.2);
    setColor(cr, pal::iron.base);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    cairo_restore(cr);
    auto boss = [=](cairo_t* c) { circlePath(c, 24, 43 + lift * 0.6, 3.4); };
    celFill(cr, boss, pal::metal, 1, 0.8);
    ink(cr, boss, 1.3);
    ink(cr, shield, 2.2);
}

// Front view for the knock: arms flung out, helm askew, eyes crossed out.
void knightFront(cairo_t* cr, double t, int f) {
    // The frame number drives the shaking and `t` only damps it, from full strength at 0 to half
    // at 1. At 1.7 radians a frame one swing takes about 3.7 frames; the arms use 1.3 and so drift
    // out of step with the helm.
    const double wobble = std::sin(f * 1.7) * (1 - t * 0.5);
    const double arms = 0.9 + 0.5 * std::sin(f * 1.3);
    // Cape edges behind.
    auto capeShape = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -16, 20);
        cairo_curve_to(c, -28, 40, -27, 60, -22, 72);
        cairo_line_to(c, 22, 72);
        cairo_curve_to(c, 27, 60, 28, 40, 16, 20);
        cairo_close_path(c);
    };
    celFill(cr, capeShape, cape, 3, 2);
    ink(cr, capeShape, 2.0);
    // Legs splayed.
    for (double dir : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_translate(cr, dir * 8, 58);
        // Negating `dir` swings both feet outwards, since a positive cairo angle turns clockwise
        // with y down. `wobble` stays within [-1, 1], so the spread stays between 0.15 and 0.35
        // radians.
        cairo_rotate(cr, -dir * (0.25 + 0.1 * wobble));
        auto legShape = [](cairo_t* c) { roundedRectPath(c, -6, 0, 12, 16, 3); };
        celFill(cr, legShape, plateDark, 2, 1.4);
        ink(cr, legShape, 1.9);
        auto boot = [=](cairo_t* c) { roundedRectPath(c, -7 + dir * 1.5, 14, 14, 7, 3); };
        celFill(cr, boot, plate, 1.6, 1.2);
        ink(cr, boot, 1.9);
        cairo_restore(cr);
    }
    // Arms flung up and out.
    for (double dir : {-1.0, 1.0}) {
        const Vec shoulder{dir * 16, 24};
        // Measured from straight up and mirrored by `dir`. `arms` runs from 0.4 to 1.4, so the
        // upper arm leans out by 0.91 to 1.31 radians; the forearm then turns 0.5 back towards the
        // vertical, which raises the hand.
        const double a = dir * (0.75 + 0.4 * arms);
        const Vec elbow = shoulder + Vec{std::sin(a), -std::cos(a)} * 11;
        const Vec hand = elbow + Vec{std::sin(a - dir * 0.5), -std::cos(a - dir * 0.5)} * 10;
        capsule(cr, shoulder.x, shoulder.y, elbow.x, elbow.y, 8, plate.base, 1.9);
        capsule(cr, elbow.x, elbow.y, hand.x, hand.y, 7, plate.base, 1.9);
        auto gauntlet = [=](cairo_t* c) { circlePath(c, hand.x, hand.y, 4.5); };
        celFill(cr, gauntlet, plateDark, 1.2, 0.8);
        ink(cr, gauntlet, 1.7);
    }
    auto body = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -17, 22);
        cairo_curve_to(c, -8, 15, 8, 15, 17, 22);
        cairo_curve_to(c, 22, 34, 21, 50, 15, 60);
        cairo_curve_to(c, 6, 64, -6, 64, -15, 60);
        cairo_curve_to(c, -21, 50, -22, 34, -17, 22);
        cairo_close_path(c);
    };
    celFill(cr, body, plate, 4, 2.5);
    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    auto beltShape = [](cairo_t* c) { cairo_rectangle(c, -24, 52, 48, 5); };
    celFill(cr, beltShape, {hex(0x4a2c1e), hex(0x2f1c12), hex(0x6b4530)}, 1, 0.8);
    cairo_move_to(cr, 0, 20);
    cairo_line_to(cr, 0, 50);
    setColor(cr, plate.shade);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    ink(cr, body, 2.2);
    // Helm, knocked askew.
    cairo_save(cr);
    cairo_translate(cr, 0, 4);
    cairo_rotate(cr, 0.22 * wobble);
    for (double dir : {-1.0, 1.0}) {
        auto horn = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, dir * 10, -8);
            cairo_curve_to(c, dir * 14, -14, dir * 19, -17, dir * 22, -15);
            cairo_curve_to(c, dir * 18, -12, dir * 16, -8, dir * 13, -3);
            cairo_close_path(c);
        };
        celFill(cr, horn, pal::cream, 1.2, 0.8);
        ink(cr, horn, 1.6);
    }
    auto helm = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -13, 12);
        cairo_line_to(c, -13, -3);
        cairo_curve_to(c, -13, -13, -6, -16, 0, -16);
        cairo_curve_to(c, 6, -16, 13, -13, 13, -3);
        cairo_line_to(c, 13, 12);
        cairo_curve_to(c, 6, 15, -6, 15, -13, 12);
        cairo_close_path(c);
    };
    celFill(cr, helm, plateDark, 3.2, 2.0);
    cairo_save(cr);
    helm(cr);
    cairo_clip(cr);
    roundedRectPath(cr, -10, -4, 20, 7, 3);
    setColor(cr, hex(0x140d14));
    cairo_fill(cr);
    for (double x : {-5.0, 5.0}) {  // crossed-out eyes
        cairo_move_to(cr, x - 2, -2.5);
        cairo_line_to(cr, x + 2, 1.5);
        cairo_move_to(cr, x + 2, -2.5);
        cairo_line_to(cr, x - 2, 1.5);
    }
    setColor(cr, hex(0xffd36a));
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
    ink(cr, helm, 2.2);
    cairo_restore(cr);
    // Stars circling the helm.
    for (int i = 0; i < 3; ++i) {
        // The stars sit a third of a turn apart on a flat ellipse, so they read as a ring seen
        // from the side. They are drawn after the helm's restore and do not tilt with it.
        const double a = f * 0.7 + i * 2 * pi / 3;
        sparkle(cr, std::cos(a) * 17, -20 + std::sin(a) * 4, 4.2, 0.95);
    }
}

}  // namespace

void drawGuard(Library& lib) {
    const int idleFrames = 30;
    lib.add(animation("DeathKnightIdle", hiRes, {-28, -20, 41, 82}, idleFrames, [=](cairo_t* cr, int f) {
        // Frame 30 would equal frame 0, so the loop closes without a repeated frame. The 0.8 lag
        // lets the cape trail the breath by about 4 frames, and the glow pulses twice per breath
        // between 0.3 and 1. Multipliers of `phase` must stay whole numbers, or the loop jumps at
        // its seam.
        const double phase = 2 * pi * f / idleFrames;
        knightSide(cr, std::sin(phase), 1.2 * std::sin(phase - 0.8), 0.65 + 0.35 * std::sin(phase * 2));
    }));
    const int hurtFrames = 14;
    lib.add(animation("DeathKnightHurtFront", hiRes, {-42, -26, 42, 82}, hurtFrames, [=](cairo_t* cr, int f) {
        // Dividing by one less than the count makes the last frame reach exactly 1, which needs at
        // least two frames. Without the cast, integer division would give 0 up to frame 12.
        knightFront(cr, static_cast<double>(f) / (hurtFrames - 1), f);
    }));
}
