/*
 * Wraps cairo image surfaces so that they can be drawn on through a context and also read and
 * written pixel by pixel. The two ways share one buffer: cairo has to be flushed before the pixels
 * are touched directly, and told afterwards when they were changed. The whole-image operations
 * here do both themselves, while pixel() and setPixel() leave it to the caller. Failures in
 * creating or saving an image are thrown as runtime errors.
 */
#include "Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

Image::Image(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw std::runtime_error("image size " + std::to_string(width) + " x " + std::to_string(height) +
                                 " is out of range");
    surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo returns an error surface instead of null when it cannot allocate, so the status has to
    // be asked for.
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                                 " image");
}

ContextPtr Image::context() const {
    ContextPtr cr(cairo_create(surface_.get()));
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GOOD);
    return cr;
}

void Image::flush() const {
    cairo_surface_flush(surface_.get());
}
void Image::markDirty() const {
    cairo_surface_mark_dirty(surface_.get());
}

// Neither this nor setPixel() checks its coordinates; the caller keeps them inside the image. Rows
// are found by the stride, in bytes, because cairo may pad them.
std::uint32_t Image::pixel(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
}

void Image::setPixel(int x, int y, std::uint32_t argb) {
    unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    *reinterpret_cast<std::uint32_t*>(data + y * stride + x * 4) = argb;
}

PixelRect Image::opaqueBounds(int threshold) const {
    flush();
    // The bounds start inverted, so the first hit sets all four, and x1 still at -1 means there
    // was none. Hits in columns 3 to 7 give x = 3 and w = 5.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (static_cast<int>(pixel(x, y) >> 24) > threshold) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image Image::cropped(PixelRect r) const {
    Image out(r.w, r.h);
    auto cr = out.context();
    cairo_set_source_surface(cr.get(), surface_.get(), -r.x, -r.y);
    // SOURCE copies alpha as it is, and parts of the rectangle outside this image come out
    // transparent. An empty rectangle already threw when `out` was made.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    return out;
}

Image Image::copy() const {
    return cropped({0, 0, width_, height_});
}

namespace {

// One running-sum box blur over a line of premultiplied pixels, edges clamped to transparent.
void boxLine(std::vector<double>& line, int channels, int radius, std::vector<double>& tmp) {
    const int n = static_cast<int>(line.size()) / channels;
    tmp.assign(line.size(), 0.0);
    // The divisor stays the full window width near the ends too, which is what makes pixels beyond
    // the line count as transparent.
    const double norm = 1.0 / (2 * radius + 1);
    for (int c = 0; c < channels; ++c) {
        double sum = 0;
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < n) sum += line[i * channels + c];
        for (int i = 0; i < n; ++i) {
            tmp[i * channels + c] = sum * norm;
            // Slides the window one pixel, so the cost does not grow with the radius. With radius
            // 2, the window 1..5 at i = 3 gains pixel 6 and loses pixel 1.
            const int add = i + radius + 1, sub = i - radius;
            if (add < n) sum += line[add * channels + c];
            if (sub >= 0) sum -= line[sub * channels + c];
        }
    }
    // The result ends up in `line`, ready for the next pass, and the old buffer becomes scratch
    // space.
    line.swap(tmp);
}

}  // namespace

// A radius of 5 gives r = 3, a box 7 pixels wide; r is at least 1, so even radius 0 softens the
// image. The image keeps its size, so whatever spreads past its border is lost.
void Image::blur(double radius) {
    // Three passes of a box of width w approximate a Gaussian of sigma ~ w / 2.
    const int r = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
    flush();
    std::vector<double> line, tmp;
    auto channel = [](std::uint32_t p, int c) { return static_cast<double>((p >> (8 * c)) & 0xff); };
    auto pack = [](const double* v) {
        std::uint32_t p = 0;
        for (int c = 0; c < 4; ++c) {
            const auto b = static_cast<std::uint32_t>(std::clamp(std::lround(v[c]), 0L, 255L));
            p |= b << (8 * c);
        }
        // Premultiplied colour never exceeds alpha.
        const std::uint32_t a = p >> 24;
        // A colour of 101 over an alpha of 100 is lowered to 100.
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t b = (p >> (8 * c)) & 0xff;
            if (b > a) p = (p & ~(0xffu << (8 * c))) | (a << (8 * c));
        }
        return p;
    };
    for (int y = 0; y < height_; ++y) {
        line.resize(width_ * 4);
        for (int x = 0; x < width_; ++x)
            for (int c = 0; c < 4; ++c) line[x * 4 + c] = channel(pixel(x, y), c);
        for (int pass = 0; pass < 3; ++pass) boxLine(line, 4, r, tmp);
        for (int x = 0; x < width_; ++x) setPixel(x, y, pack(&line[x * 4]));
    }
    // The columns read what the row passes wrote back; the two directions together make the blur
    // two-dimensional.
    for (int x = 0; x < width_; ++x) {
        line.resize(height_ * 4);
        for (int y = 0; y < height_; ++y)
            for (int c = 0; c < 4; ++c) line[y * 4 + c] = channel(pixel(x, y), c);
        for (int pass = 0; pass < 3; ++pass) boxLine(line, 4, r, tmp);
        for (int y = 0; y < height_; ++y) setPixel(x, y, pack(&line[y * 4]));
    }
    markDirty();
}

// Pixels are replaced, not blended, and those falling outside this image are dropped.
void Image::blitExtruded(const Image& src, int x, int y, int extrude) {
    src.flush();
    flush();
    for (int dy = -extrude; dy < src.height() + extrude; ++dy)
        for (int dx = -extrude; dx < src.width() + extrude; ++dx) {
            const int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            // With a source 10 pixels wide and extrude 2, dx runs from -2 to 11: -2 and -1 read
            // column 0, 10 and 11 read column 9.
            const int sx = std::clamp(dx, 0, src.width() - 1), sy = std::clamp(dy, 0, src.height() - 1);
            setPixel(tx, ty, src.pixel(sx, sy));
        }
    markDirty();
}

void Image::writePng(const std::filesystem::path& file) const {
    flush();
    const cairo_status_t status = cairo_surface_write_to_png(surface_.get(), file.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(file.string() + ": cannot write PNG (" + cairo_status_to_string(status) +
                                 ")");
}
