#pragma once
// Cairo images owned by RAII handles, and the few pixel operations the pack needs
// (cropping, blurring, copying into sheets).

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

/// Rectangle of whole pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// An ARGB32 (premultiplied) cairo image surface.
class Image {
public:
    Image() = default;
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return !surface_; }
    cairo_surface_t* surface() const { return surface_.get(); }

    /// A drawing context on the image; the image must outlive it.
    ContextPtr context() const;

    /// Pixel (x, y) as premultiplied 0xAARRGGBB; call flush() after drawing first.
    std::uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t argb);
    void flush() const;
    void markDirty() const;

    /// Smallest rectangle holding every pixel with alpha above `threshold`; empty when none.
    PixelRect opaqueBounds(int threshold = 0) const;
    Image cropped(PixelRect r) const;
    Image copy() const;

    /// Three box-blur passes in each direction, close to a Gaussian of the given radius in pixels.
    void blur(double radius);

    /// Copies `src` with its top-left at (x, y), then repeats its border pixels `extrude` pixels outwards,
    /// so that filtering at the frame's edges never reads a neighbour.
    void blitExtruded(const Image& src, int x, int y, int extrude);

    void writePng(const std::filesystem::path& file) const;

private:
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface_;
    int width_ = 0, height_ = 0;
};
