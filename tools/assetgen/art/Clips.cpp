/*
 * Builds animated symbols around a caller's painter: in one the piece dissolves in dust and chips,
 * in the other a streak of light crosses it and a sparkle twinkles. Each callback works from the
 * frame number alone, scaled to t from 0 to 1, so no frame depends on an earlier one. Random
 * generators are reseeded on every frame, which keeps each ball and chip on one path throughout
 * the clip.
 */
#include "Clips.hpp"

#include <algorithm>
#include <cmath>

namespace {

void puffBall(cairo_t* cr, double x, double y, double r, double alpha) {
    if (r <= 0.2 || alpha <= 0.01) return;
    auto ball = [=](cairo_t* c) { circlePath(c, x, y, r); };
    // Grouped so that fill and outline fade as one image; faded separately, the fill would show
    // through the ink.
    cairo_push_group(cr);
    celFill(cr, ball, {hex(0xf4efe6), hex(0xcfc5b8), hex(0xffffff)}, r * 0.35, 0);
    ink(cr, ball, std::min(1.6, r * 0.25), hex(0x8a7b6c));
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

}  // namespace

Symbol vanishClip(const std::string& name, double hw, double hh, const Painter& piece, int frames,
                  const Material& chips) {
    const double reach = 1.45;
    const Box box{-(hw * reach + 16), -(hh * reach + 16), hw * reach + 16, hh * reach + 16};
    return animation(name, hiRes, box, frames, [=](cairo_t* cr, int f) {
        const double t = static_cast<double>(f) / (frames - 1);
        if (f == 0) {
            piece(cr);
            return;
        }
        // The piece: a quick swell, then it shrinks away and fades.
        const double swell = 1 + 0.12 * std::sin(std::min(t / 0.3, 1.0) * pi);
        // The swell peaks at 1.12 when t = 0.15, just as the shrink begins; the fade ends at 0.65,
        // shortly before the shrink would at 0.7.
        const double shrink = 1 - smoothstep((t - 0.15) / 0.55);
        const double alpha = 1 - smoothstep((t - 0.2) / 0.45);
        // A scale of zero would put the cairo context into an error state, so the vanished piece
        // is skipped.
        if (shrink > 0.01 && alpha > 0.01) {
            cairo_save(cr);
            cairo_scale(cr, swell * shrink, swell * shrink);
            cairo_push_group(cr);
            piece(cr);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
        }
        // A cloud of dust over the piece, billowing out and fading.
        const double spread = 0.7 + 0.65 * smoothstep(t / 0.85);
        const double puffAlpha = 1 - smoothstep((t - 0.45) / 0.55);
        const double area = (hw + 6) * (hh + 6);
        // Half extents of 20 by 20 give 26 * 26 / 45, so 15 balls.
        const int balls = std::clamp(static_cast<int>(area / 45), 7, 36);
        Rng rng(static_cast<std::uint64_t>(hw * 100 + hh));
        for (int i = 0; i < balls; ++i) {
            const double a = 2 * pi * (i + rng.range(-0.3, 0.3)) / balls;
            const double q = rng.range(0.3, 1.0);
            const double rmax = rng.range(6.0, 9.5);
            const double grow = std::sin(pi / 2 * std::min(1.0, (t - 0.02) * 2.6));
            const double r = rmax * std::max(0.0, grow) * (1 - 0.35 * smoothstep((t - 0.5) / 0.5));
            puffBall(cr, std::cos(a) * (hw * q + 3) * spread, std::sin(a) * (hh * q + 3) * spread - 4 * t, r,
                     puffAlpha);
        }
        // Chips flying off.
        Rng chipRng(static_cast<std::uint64_t>(hw * 7 + hh * 13));
        for (int i = 0; i < 6; ++i) {
            const double a = chipRng.range(0, 2 * pi), speed = chipRng.range(0.9, 1.4);
            const double spin = chipRng.range(-6, 6);
            const double d = speed * smoothstep(t / 0.9);
            const double cx = std::cos(a) * (hw * 0.5 + (hw + 14) * d);
            const double cy = std::sin(a) * (hh * 0.5 + (hh + 14) * d) + 10 * t * t;
            const double ca = 1 - smoothstep((t - 0.35) / 0.5);
            if (ca <= 0.01) continue;
            cairo_save(cr);
            // Translating before rotating spins the chip about its own centre instead of swinging
            // it around the piece.
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, spin * t);
            auto chip = [](cairo_t* c) { roundedRectPath(c, -3.2, -1.4, 6.4, 2.8, 1); };
            cairo_push_group(cr);
            celFill(cr, chip, chips, 0.8, 0);
            ink(cr, chip, 0.9);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, ca);
            cairo_restore(cr);
        }
    });
}

// Slides a slanted white band from left to right, clipped to the shape. A 40 by 40 box gets a band
// 8.8 wide. Opacity follows a half sine, so the band enters and leaves without a jump.
void glintBand(cairo_t* cr, const PathFn& shape, Box b, double t) {
    if (t <= 0 || t >= 1) return;
    cairo_save(cr);
    cairo_new_path(cr);
    shape(cr);
    cairo_clip(cr);
    const double w = b.x1 - b.x0, h = b.y1 - b.y0;
    const double cx = b.x0 - h + (w + 2 * h) * t;
    const double band = std::max(3.0, 0.22 * std::max(w, h));
    cairo_new_path(cr);
    cairo_move_to(cr, cx - band, b.y1 + 1);
    cairo_line_to(cr, cx + h * 0.8 - band, b.y0 - 1);
    cairo_line_to(cr, cx + h * 0.8, b.y0 - 1);
    cairo_line_to(cr, cx, b.y1 + 1);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55 * std::sin(pi * t));
    cairo_fill(cr);
    cairo_restore(cr);
}

Symbol glintClip(const std::string& name, Box box, const Painter& piece, const PathFn& shape, double sparkleX,
                 double sparkleY, int frames) {
    Box grown{box.x0 - 6, box.y0 - 6, box.x1 + 6, box.y1 + 6};
    return animation(name, hiRes, grown, frames, [=](cairo_t* cr, int f) {
        piece(cr);
        if (f == 0 || f == frames - 1) return;
        const double t = static_cast<double>(f) / (frames - 1);
        // The band runs from t = 0.05 to 0.65 and the sparkle from 0.45 to 0.95, so they overlap.
        // With 20 frames that is frames 1 to 12 and 9 to 18.
        glintBand(cr, shape, box, std::clamp((t - 0.05) / 0.6, 0.0, 1.0));
        const double s = std::sin(pi * std::clamp((t - 0.45) / 0.5, 0.0, 1.0));
        sparkle(cr, sparkleX, sparkleY, 6.5 * s, s);
    });
}
