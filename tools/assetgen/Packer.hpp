#pragma once
// Packs the frames of a library into sheet pictures. All frames of one symbol share a sheet,
// since a sheet record lists the symbols cut from its own picture.

#include <vector>

#include "Art.hpp"

struct PlacedFrame {
    PixelRect rect;           // in the sheet picture
    double anchorX, anchorY;  // the rectangle's top-left relative to the origin, pixels
};

struct PlacedSymbol {
    const Symbol* symbol;
    std::vector<PlacedFrame> frames;
};

struct Sheet {
    Image image;
    std::vector<PlacedSymbol> symbols;  // in library order
};

/// Sheets of at most `maxSize` x `maxSize` pixels; each frame gets `padding` pixels of its own
/// edge repeated around it.
std::vector<Sheet> packSheets(const Library& library, int maxSize = 2048, int padding = 2);
