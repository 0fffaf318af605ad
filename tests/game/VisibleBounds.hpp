#pragma once
// Sets the visible bounds of the design area, as a refit of the screen would.

#include "Utils.hpp"

inline void setBounds(double left, double right, double top, double bottom) {
    Utils::leftX = left;
    Utils::rightX = right;
    Utils::topY = top;
    Utils::bottomY = bottom;
}

/// New bounds, announced through `Utils::resized` as after a window resize.
inline void refit(double left, double right, double top, double bottom) {
    setBounds(left, right, top, bottom);
    Utils::resized.emit();
}
