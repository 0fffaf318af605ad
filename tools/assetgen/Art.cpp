/*
 * Turns painter callbacks into named symbols: a box in design units becomes a pixel image, the
 * painter draws into it about the origin, and the frames are gathered for a library. Both symbol
 * builders go through paintFrame, which throws when cairo reports an error.
 */
#include "Art.hpp"

#include <cmath>
#include <stdexcept>

// At scale 2, a box from x -3.3 to 5.2 covers pixels -7 to 11, so the image is 18 wide and originX
// is 7.
Frame paintFrame(double scale, Box box, const Painter& paint) {
    // Whole pixels on every side keep the origin on a pixel corner.
    const double px0 = std::floor(box.x0 * scale), py0 = std::floor(box.y0 * scale);
    const double px1 = std::ceil(box.x1 * scale), py1 = std::ceil(box.y1 * scale);
    Frame frame;
    frame.image = Image(static_cast<int>(px1 - px0), static_cast<int>(py1 - py0));
    frame.originX = -px0;
    frame.originY = -py0;
    auto cr = frame.image.context();
    // Translating before scaling keeps the offset in pixels instead of design units.
    cairo_translate(cr.get(), frame.originX, frame.originY);
    cairo_scale(cr.get(), scale, scale);
    paint(cr.get());
    // A cairo context keeps its first error, so one check covers the whole painter.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("drawing failed: ") +
                                 cairo_status_to_string(cairo_status(cr.get())));
    return frame;
}

Symbol still(std::string name, double scale, Box box, const Painter& paint) {
    Symbol s{std::move(name), scale, {}, true};
    s.frames.push_back(paintFrame(scale, box, paint));
    return s;
}

Symbol animation(std::string name, double scale, Box box, int frames, const FramePainter& paint) {
    Symbol s{std::move(name), scale, {}, true};
    for (int i = 0; i < frames; ++i)
        s.frames.push_back(paintFrame(scale, box, [&](cairo_t* cr) { paint(cr, i); }));
    return s;
}

void Library::add(Symbol symbol) {
    // An animation() with a frame count of zero or less is refused here.
    if (symbol.frames.empty()) throw std::runtime_error("symbol " + symbol.name + " has no frame");
    if (find(symbol.name)) throw std::runtime_error("symbol " + symbol.name + " is drawn twice");
    symbols_.push_back(std::move(symbol));
}

// The pointer can go stale at the next add(), which may move the vector's storage.
const Symbol* Library::find(const std::string& name) const {
    for (const Symbol& s : symbols_)
        if (s.name == name) return &s;
    return nullptr;
}
