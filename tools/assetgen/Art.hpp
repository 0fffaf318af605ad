#pragma once
// Symbols as the generator draws them: named lists of frames, each an image with the pixel
// position of the symbol's origin, drawn at a storage scale of pixels per design unit.

#include <functional>
#include <string>
#include <vector>

#include "Canvas.hpp"

/// Pixels per design unit of symbols whose drawing scale the game leaves to the sheet.
inline constexpr double hiRes = 2.0;
/// Symbols whose drawing scale the game fixes (or paints pixel for pixel) are stored at 1.
inline constexpr double designRes = 1.0;

/// A rectangle in design units about a symbol's origin.
struct Box {
    double x0, y0, x1, y1;
};

struct Frame {
    Image image;
    double originX = 0, originY = 0;  // pixel position of the symbol's origin inside the image
};

struct Symbol {
    std::string name;
    double scale = hiRes;
    std::vector<Frame> frames;
    bool trim = true;  // crop transparent borders when packing
};

using Painter = std::function<void(cairo_t*)>;
using FramePainter = std::function<void(cairo_t*, int frame)>;

/// One frame: `box` is the drawing's extent in design units about the origin.
Frame paintFrame(double scale, Box box, const Painter& paint);
Symbol still(std::string name, double scale, Box box, const Painter& paint);
Symbol animation(std::string name, double scale, Box box, int frames, const FramePainter& paint);

/// Every symbol of one symbol library, in the order they are drawn.
class Library {
public:
    void add(Symbol symbol);
    const std::vector<Symbol>& symbols() const { return symbols_; }
    std::vector<Symbol>& symbols() { return symbols_; }
    const Symbol* find(const std::string& name) const;

private:
    std::vector<Symbol> symbols_;
};
