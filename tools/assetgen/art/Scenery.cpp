#include "Scenery.hpp"

#include <algorithm>

void blobPath(cairo_t* cr, const std::vector<Circle>& circles) {
    cairo_new_path(cr);
    for (const Circle& c : circles) circlePath(cr, c.x, c.y, c.r);
}

void blob(cairo_t* cr, const std::vector<Circle>& circles, const Material& m, double outline) {
    // Thick outlines of every circle, then the fill over them: only the outer edge stays dark.
    blobPath(cr, circles);
    setColor(cr, mix(pal::ink, m.shade, 0.3));
    cairo_set_line_width(cr, 2 * outline);
    cairo_stroke(cr);
    double minR = 1e9;
    for (const Circle& c : circles) minR = std::min(minR, c.r);
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    celFill(
        cr, [&](cairo_t* c) { blobPath(c, circles); }, m, std::clamp(minR * 0.3, 2.0, 7.0),
        std::clamp(minR * 0.18, 1.5, 4.0));
    cairo_restore(cr);
}
