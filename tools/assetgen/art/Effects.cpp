// Effects: the smack burst where a hit guard is struck, the coins bursting from a chest, and the
// drifting clouds.

#include <cmath>

#include "Parts.hpp"
#include "Scenery.hpp"
#include "Style.hpp"
#include "Treasure.hpp"

namespace {

// Alternates tips and notches around the origin, every second tip cut to 0.82 of `r`: with r = 24
// the tips reach 24 and 19.68. An even `points` keeps long and short alternating where the outline
// closes.
void starburst(cairo_t* cr, double r, double inner, int points, double twist) {
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double a = twist + i * pi / points;
        const double rr = i % 2 ? inner : r * (i % 4 == 0 ? 1.0 : 0.82);
        cairo_line_to(cr, std::cos(a) * rr, std::sin(a) * rr);
    }
    cairo_close_path(cr);
}

void smack(cairo_t* cr, double t) {
    // Pops out big, then shrinks and fades as it spins slightly.
    const double s =
        t < 0.25 ? lerp(0.4, 1.15, smoothstep(t / 0.25)) : lerp(1.15, 0.7, smoothstep((t - 0.25) / 0.75));
    const double alpha = 1 - smoothstep((t - 0.55) / 0.45);
    cairo_save(cr);
    cairo_scale(cr, s, s);
    // The group fades both stars as one image, so the yellow never shows through the white.
    cairo_push_group(cr);
    const Material yellow{hex(0xffe04a), hex(0xf0a020), hex(0xfff6b0)};
    const Material white{hex(0xffffff), hex(0xe8e8f0), hex(0xffffff)};
    auto outer = [](cairo_t* c) { starburst(c, 24, 11, 8, -pi / 2); };
    celFill(cr, outer, yellow, 2.5, 1.5);
    ink(cr, outer, 2.2);
    // The extra pi / 8 is half the angle between tips, which lines the white tips up with the
    // yellow notches.
    auto inner = [](cairo_t* c) { starburst(c, 13, 7, 8, -pi / 2 + pi / 8); };
    celFill(cr, inner, white, 1.2, 0);
    ink(cr, inner, 1.4, hex(0xd08a20));
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    // Speed lines flying out.
    for (int i = 0; i < 6; ++i) {
        const double a = i * pi / 3 + 0.3;
        // The lines move outwards while shortening: they span 18 to 26 at t = 0, 26 to 30 at 0.5,
        // and have no length at 1.
        const double r0 = 18 + 16 * t, r1 = r0 + 8 * (1 - t);
        cairo_move_to(cr, std::cos(a) * r0, std::sin(a) * r0);
        cairo_line_to(cr, std::cos(a) * r1, std::sin(a) * r1);
    }
    setColor(cr, pal::ink, alpha);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void coinGrab(cairo_t* cr, int f, int frames, int spinFrames) {
    // A turn takes 15 frames, so 30 spin frames make two full turns and the pop starts from a coin
    // facing front.
    if (f < spinFrames) {
        // Spinning: the coin turns about its upright axis, glinting as it faces the viewer.
        const double spin = std::cos(2 * pi * f / 15.0);
        cairo_save(cr);
        cairo_translate(cr, -1, -0.5);  // the coin's centre on the origin
        paintCoin(cr, spin);
        cairo_restore(cr);
        // True at frames 7, 8, 15, 22 and 23; frame 0 is left out to show the plain coin.
        if (std::fabs(spin) > 0.95 && f > 0) sparkle(cr, 4, -5, 4.5, 0.9);
        return;
    }
    // Then it pops into sparkles.
    const double t = static_cast<double>(f - spinFrames) / (frames - spinFrames - 1);
    const double s = 1 + 0.5 * t;
    cairo_save(cr);
    cairo_scale(cr, s, s);
    // Applied inside the scale, so the coin grows about its own centre.
    cairo_translate(cr, -1, -0.5);
    cairo_push_group(cr);
    paintCoin(cr, 1);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 1 - smoothstep(t / 0.7));
    cairo_restore(cr);
    for (int i = 0; i < 5; ++i) {
        const double a = -pi / 2 + i * 2 * pi / 5;
        const double d = 4 + 14 * smoothstep(t);
        // The size is back to zero from about t = 0.86, which leaves the last frame empty.
        sparkle(cr, std::cos(a) * d, std::sin(a) * d, 5 * std::sin(pi * std::min(1.0, t * 1.1 + 0.05)));
    }
}

void cloud(cairo_t* cr, int id) {
    // Seeded by id, so a cloud looks the same on every run; adding or reordering draws reshapes
    // all of them.
    Rng rng(700 + id);
    const double w = 60 + rng.range(0, 90), h = 24 + rng.range(0, 16);
    std::vector<Circle> cs;
    const int n = 3 + static_cast<int>(w / 35);
    for (int i = 0; i < n; ++i) {
        const double t = (i + 0.5) / n;
        const double x = -w / 2 + w * t;
        const double r = h * (0.5 + 0.45 * std::sin(pi * t)) + rng.range(-2, 3);
        // Every circle in this row dips below h * 0.45, where the clip cuts it, so the base has no
        // gaps.
        cs.push_back({x, h * 0.35 - r * 0.55, r});
    }
    cs.push_back({-w * 0.1, -h * 0.4, h * 0.55});
    const Material puff{hex(0xffffff), hex(0xd4e6f4), hex(0xffffff)};
    // The bottom is flattened, as clouds are.
    cairo_save(cr);
    cairo_rectangle(cr, -w, -3 * h, 2 * w, 3 * h + h * 0.45);
    cairo_clip(cr);
    // Stroked before the fill, which then hides the inner half of the line and the arcs where
    // circles overlap.
    blobPath(cr, cs);
    setColor(cr, hex(0x9cc3de));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    celFill(
        cr, [&](cairo_t* c) { blobPath(c, cs); }, puff, h * 0.22, 0);
    cairo_restore(cr);
    // The clip removed the outline along the base, so it is drawn here, after the restore.
    cairo_move_to(cr, -w / 2 - h * 0.3, h * 0.45 - 0.2);
    cairo_line_to(cr, w / 2 + h * 0.3, h * 0.45 - 0.2);
    setColor(cr, hex(0x9cc3de));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace

void drawEffects(Library& lib) {
    const int smackFrames = 12;
    lib.add(animation("SmackedEffect", hiRes, {-36, -36, 36, 36}, smackFrames,
                      [=](cairo_t* cr, int f) { smack(cr, static_cast<double>(f) / (smackFrames - 1)); }));
    const int coinFrames = 40, spinFrames = 30;
    lib.add(animation("CoinGrab", hiRes, {-24, -24, 24, 24}, coinFrames,
                      [=](cairo_t* cr, int f) { coinGrab(cr, f, coinFrames, spinFrames); }));
}

void drawClouds(Library& lib) {
    for (int i = 1; i <= 10; ++i)
        lib.add(still("Cloud" + std::to_string(i), hiRes, {-110, -70, 110, 30},
                      [i](cairo_t* cr) { cloud(cr, i); }));
}
