#pragma once
// Treasure drawing that the effects reuse.

#include "Style.hpp"

/// The gold coin on its body circle (radius 8 at (1, 0.5)); `spin` 1 face on, near 0 edge on.
void paintCoin(cairo_t* cr, double spin);
