#pragma once
// Drawing shared by the scenery: softer outlines and shapes made of overlapping circles.

#include <vector>

#include "Style.hpp"

/// Outline width of scenery, lighter than the playing pieces' 2.2.
inline constexpr double decoInk = 1.7;

struct Circle {
    double x, y, r;
};

/// The union of the circles as one path (winding fill).
void blobPath(cairo_t* cr, const std::vector<Circle>& circles);
/// The union filled with one shade and one highlight, outlined only on its outer edge.
void blob(cairo_t* cr, const std::vector<Circle>& circles, const Material& m, double outline);
