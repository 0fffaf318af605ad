#pragma once
#include <cstdint>

/// One frame of a symbol: its rectangle in the sheet picture and where that rectangle's
/// top-left corner lies relative to the symbol's origin, in image pixels.
struct SpriteData {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    double anchorX = 0;  // usually 0 or negative; the sprite's anchor is (-anchorX, -anchorY)
    double anchorY = 0;
};
