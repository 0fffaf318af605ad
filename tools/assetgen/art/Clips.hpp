#pragma once
// Clip patterns that several symbols share: vanishing when tapped, and the idle glint of treasure.

#include "Art.hpp"
#include "Style.hpp"

/// Frame 0 is the intact piece; it then pops, shrinks and fades in a puff of dust with a few chips
/// flying off, and the last frame is empty. `hw`, `hh` are the piece's half extents.
Symbol vanishClip(const std::string& name, double hw, double hh, const Painter& piece, int frames = 12,
                  const Material& chips = pal::wood);

/// Frame 0 is the resting look; a glint sweeps across the shape (clipped to `shape`) and a sparkle
/// twinkles at `sparkleX`, `sparkleY`; the last frame is the resting look again.
Symbol glintClip(const std::string& name, Box box, const Painter& piece, const PathFn& shape, double sparkleX,
                 double sparkleY, int frames = 20);

/// The glint band alone, for clips that move the piece as well: t in [0, 1] across the shape.
void glintBand(cairo_t* cr, const PathFn& shape, Box bounds, double t);
