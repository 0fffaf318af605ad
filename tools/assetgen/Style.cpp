/*
 * Gives the drawings their common look: colour mixing, path shapes, flat fills with bands of light
 * and shade, ink lines, and textures for wood and stone. The shape functions only add to the
 * current path and leave painting to the caller. celFill and ink take a function that builds the
 * path instead, because filling, stroking and clipping use the path up and a fill needs it several
 * times. Random detail comes from an Rng passed in by the caller, so an equal starting state gives
 * equal pictures.
 */
#include "Style.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

// Moves each channel from a to b; `t` is not limited, so values outside 0 to 1 overshoot. darker
// and lighter mix towards black and white: a channel of 0.8 darkened by 0.25 becomes 0.6.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb darker(Rgb c, double amount) {
    return mix(c, {0, 0, 0}, amount);
}
Rgb lighter(Rgb c, double amount) {
    return mix(c, {1, 1, 1}, amount);
}

double smoothstep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// A row may carry several names, which lets bodies share an outline. The first match wins, and the
// result is a view of the points, not a copy.
std::span<const OutlinePoint> outlineOf(std::string_view name) {
    for (const OutlineRow& row : bodyOutlineRows)
        for (std::string_view n : row.names)
            if (n == name) return row.points;
    throw std::runtime_error("no body outline for " + std::string(name));
}

void polygonPath(cairo_t* cr, std::span<const OutlinePoint> points) {
    // Drops the current point, so the first cairo_line_to acts as a move instead of drawing a line
    // from the previous shape.
    cairo_new_sub_path(cr);
    for (const OutlinePoint& p : points) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
}

// Stops short of each corner by r on both edges and bridges the gap with a curve pulled towards
// the corner. Holding r to 0.45 of the shorter edge keeps the cuts at an edge's two ends from
// meeting: radius 8 between edges of 10 and 40 becomes 4.5. Neighbouring points must differ, since
// the edge lengths are divisors.
void roundedPolygonPath(cairo_t* cr, std::span<const OutlinePoint> pts, double radius) {
    const std::size_t n = pts.size();
    cairo_new_sub_path(cr);
    for (std::size_t i = 0; i < n; ++i) {
        const OutlinePoint& prev = pts[(i + n - 1) % n];
        const OutlinePoint& cur = pts[i];
        const OutlinePoint& next = pts[(i + 1) % n];
        const double lin = std::hypot(cur.x - prev.x, cur.y - prev.y);
        const double lout = std::hypot(next.x - cur.x, next.y - cur.y);
        const double r = std::min({radius, lin * 0.45, lout * 0.45});
        const double ax = cur.x + (prev.x - cur.x) / lin * r, ay = cur.y + (prev.y - cur.y) / lin * r;
        const double bx = cur.x + (next.x - cur.x) / lout * r, by = cur.y + (next.y - cur.y) / lout * r;
        cairo_line_to(cr, ax, ay);
        cairo_curve_to(cr, cur.x, cur.y, cur.x, cur.y, bx, by);
    }
    cairo_close_path(cr);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius beyond half the shorter side is cut down, so 20 on a 24 x 24 square becomes 12.
    // cairo_arc joins each arc to the one before with a line, which draws the straight sides.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * pi);
    cairo_close_path(cr);
}

void archPath(cairo_t* cr, double halfWidth, double spring, double bottom) {
    cairo_move_to(cr, -halfWidth, bottom);
    cairo_line_to(cr, -halfWidth, spring);
    // With y growing downwards, the angles from pi to 2 pi pass over the top, so the arch peaks
    // `halfWidth` above `spring`.
    cairo_arc(cr, 0, spring, halfWidth, pi, 2 * pi);
    cairo_line_to(cr, halfWidth, bottom);
    cairo_close_path(cr);
}

// Draws a unit circle in a stretched frame. The path survives cairo_restore while the stretch does
// not, so a later stroke has an even width. Neither radius may be zero, as cairo rejects a scale
// that cannot be inverted.
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

namespace {

// Fills the part of the clip that the path, moved by (dx, dy), does not cover.
void fillOutsideShifted(cairo_t* cr, const PathFn& path, double dx, double dy) {
    cairo_save(cr);
    cairo_push_group(cr);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    path(cr);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // DEST_OUT looks at alpha alone, so any opaque colour would do.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    // Popping the group also brings back the normal operator, which the paint below needs.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The light and shade bands fall from the top left, or straight from the top unless `sideways`.
void celFillLit(cairo_t* cr, const PathFn& path, const Material& m, double shade, double light,
                bool sideways) {
    // Light moves the path down to uncover its upper edge, shade moves it up to uncover the lower
    // one. Shade is painted last and wins where the bands overlap; a width of 0 leaves its band
    // out.
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_clip(cr);
    setColor(cr, m.base);
    cairo_paint(cr);
    if (light > 0) {
        setColor(cr, m.light);
        fillOutsideShifted(cr, path, sideways ? light : 0, light);
    }
    if (shade > 0) {
        setColor(cr, m.shade);
        fillOutsideShifted(cr, path, sideways ? -shade : 0, -shade);
    }
    cairo_restore(cr);
}

}  // namespace

void celFill(cairo_t* cr, const PathFn& path, const Material& m, double shade, double light) {
    celFillLit(cr, path, m, shade, light, true);
}

void celFillTop(cairo_t* cr, const PathFn& path, const Material& m, double shade, double light) {
    celFillLit(cr, path, m, shade, light, false);
}

void inkInside(cairo_t* cr, const PathFn& path, double width, Rgb color) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_clip_preserve(cr);
    setColor(cr, color);
    // The clip cuts away the outer half of the stroke, so doubling the width leaves exactly
    // `width` inside the edge and the shape does not grow.
    cairo_set_line_width(cr, 2 * width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The line sits astride the path: a width of 2.2 reaches 1.1 beyond the shape, unlike inkInside.
void ink(cairo_t* cr, const PathFn& path, double width, Rgb color) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void solid(cairo_t* cr, const PathFn& path, const Material& m, double shade, double light, double outline) {
    celFill(cr, path, m, shade, light);
    inkInside(cr, path, outline);
}

void inkLetters(cairo_t* cr, double drop, double shadowAlpha, double outline, const Material& fill,
                double shade, double light) {
    // The letters arrive as the current path, which the first painting step would use up, so each
    // layer below starts from this copy: shadow, ink line, then the fill. The fill hides the inner
    // half of the line, leaving half of `outline` visible.
    cairo_path_t* path = cairo_copy_path(cr);
    auto shape = [path](cairo_t* c) {
        cairo_new_path(c);
        cairo_append_path(c, path);
    };
    cairo_save(cr);
    cairo_translate(cr, 0, drop);
    shape(cr);
    setColor(cr, pal::ink, shadowAlpha);
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    shape(cr);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, outline);
    cairo_stroke(cr);
    celFill(cr, shape, fill, shade, light);
    // `shape` holds this pointer, so it may be released only after the last layer.
    cairo_path_destroy(path);
}

// Strokes one line twice, ink below and colour above. With width 10 and outline 2 the strokes are
// 14 and 10 wide, which leaves 2 of ink all round.
void capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb fill,
             double outline) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, width + 2 * outline);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Steps the state by a fixed amount and scrambles a copy of it. The unsigned arithmetic is meant
// to wrap around.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // Keeps the upper 53 bits, as many as a double holds exactly, so the result can be 0 but stays
    // below 1.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

void woodGrain(cairo_t* cr, double x, double y, double w, double h, bool horizontal, Rng& rng,
               const Material& m) {
    cairo_save(cr);
    if (!horizontal) {
        // Draw in a frame where the grain runs along x.
        cairo_translate(cr, x, y + h);
        cairo_rotate(cr, -pi / 2);
        x = 0;
        y = 0;
        std::swap(w, h);
    }
    const int lines = std::max(1, static_cast<int>(h / 5.5));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < lines; ++i) {
        // The shift of at most a quarter strip keeps the middles of neighbouring lines at least
        // half a strip apart.
        const double ly = y + h * (i + 0.5 + rng.range(-0.25, 0.25)) / lines;
        // Lines can run past either end by a tenth of the length, and no clip is set here; a
        // caller that wants them cut at the edge has to clip first.
        const double x0 = x + rng.range(-0.1, 0.3) * w, x1 = x + w * rng.range(0.7, 1.1);
        // Adding, removing or reordering random draws changes all the detail drawn later from the
        // same `rng`.
        const double amp = rng.range(0.3, 1.0), phase = rng.range(0, 2 * pi), freq = rng.range(0.04, 0.09);
        cairo_new_path(cr);
        for (double gx = x0; gx <= x1; gx += 2) cairo_line_to(cr, gx, ly + amp * std::sin(phase + gx * freq));
        setColor(cr, m.shade, 0.55);
        cairo_set_line_width(cr, rng.range(0.6, 1.1));
        cairo_stroke(cr);
    }
    const int knots = w * h > 900 ? 1 + rng.below(2) : 0;
    for (int i = 0; i < knots; ++i) {
        const double kx = x + rng.range(0.15, 0.85) * w, ky = y + rng.range(0.25, 0.75) * h;
        const double kr = std::min(h * 0.18, rng.range(1.4, 2.6));
        ellipsePath(cr, kx, ky, kr * 1.7, kr);
        setColor(cr, m.shade, 0.8);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        ellipsePath(cr, kx, ky, kr * 0.6, kr * 0.35);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void stoneTexture(cairo_t* cr, double x, double y, double w, double h, Rng& rng, const Material& m,
                  double density) {
    cairo_save(cr);
    // Counts follow the area: 60 x 70 at density 1 gives 70 specks and 3 cracks. Fractions are
    // dropped, so a piece under 1400 square units gets no crack at that density.
    const int specks = static_cast<int>(w * h / 60 * density);
    for (int i = 0; i < specks; ++i) {
        const double sx = x + rng.uniform() * w, sy = y + rng.uniform() * h;
        const double r = rng.range(0.4, 1.2);
        const bool darkSpeck = rng.uniform() < 0.6;
        setColor(cr, darkSpeck ? m.shade : m.light, 0.7);
        circlePath(cr, sx, sy, r);
        cairo_fill(cr);
    }
    const int cracks = static_cast<int>(w * h / 1400 * density);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; i < cracks; ++i) {
        double cx = x + rng.range(0.15, 0.85) * w, cy = y + rng.range(0.15, 0.85) * h;
        double angle = rng.range(0, 2 * pi);
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        const int segments = 2 + rng.below(3);
        for (int s = 0; s < segments; ++s) {
            // Each step turns only a little from the last one, so a crack bends without folding
            // back sharply.
            angle += rng.range(-0.8, 0.8);
            const double len = rng.range(2.5, 5.5);
            cx += std::cos(angle) * len;
            cy += std::sin(angle) * len;
            cairo_line_to(cr, cx, cy);
        }
        setColor(cr, darker(m.shade, 0.25), 0.8);
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Four curves join the tips, and their control points near the centre make the sides hollow. A
// size or alpha of zero or less draws nothing.
void sparkle(cairo_t* cr, double x, double y, double size, double alpha) {
    if (size <= 0 || alpha <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_new_path(cr);
    const double t = size * 0.22;
    cairo_move_to(cr, 0, -size);
    cairo_curve_to(cr, t * 0.4, -t, t, -t * 0.4, size, 0);
    cairo_curve_to(cr, t, t * 0.4, t * 0.4, t, 0, size);
    cairo_curve_to(cr, -t * 0.4, t, -t, t * 0.4, -size, 0);
    cairo_curve_to(cr, -t, -t * 0.4, -t * 0.4, -t, 0, -size);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 0.85, alpha);
    cairo_fill(cr);
    circlePath(cr, 0, 0, size * 0.22);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void rivet(cairo_t* cr, double x, double y, double r) {
    auto head = [=](cairo_t* c) { circlePath(c, x, y, r); };
    celFill(cr, head, pal::metal, r * 0.35, r * 0.3);
    // The lower limit keeps the line visible on small rivets: radius 1 gets 0.6 instead of 0.35,
    // radius 4 gets 1.4.
    ink(cr, head, std::max(0.6, r * 0.35));
}
