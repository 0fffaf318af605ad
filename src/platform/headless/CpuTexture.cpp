/*
 * Draws textured or flat quads into premultiplied 8-bit surfaces on the CPU and holds the textures
 * they sample. A draw first turns the quad into a Paint (what lands on a pixel) and a Cover (which
 * pixels to try), then walks the pixels by one of two paths that both end in blend. Picture bytes
 * arrive straight, are premultiplied once in take, and become straight again when read back
 * through rgbaAt. A picture with a source may drop its pixels; the next surface() call, such as
 * the one paintOf makes, fetches them again.
 */
#include "platform/headless/CpuTexture.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace plat::headless {

namespace {
std::uint8_t toByte(float v) {
    // Adding 0.5 before the cut to an integer rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Bytes as parts of 1, and what an opaque byte drawn plainly comes out as.
struct Tables {
    float unit[256];
    std::uint8_t opaque[256];
    Tables() {
        for (int i = 0; i < 256; ++i) unit[i] = i / 255.0f, opaque[i] = toByte(unit[i]);
    }
};
// Filled during static initialisation, so nothing may draw before that has run.
const Tables tables;

struct Px {
    float r, g, b, a;
};

// No bounds check: x and y must lie inside the surface.
Px texel(const Surface& s, int x, int y) {
    const std::uint8_t* p = &s.pixels[(std::size_t(y) * s.width + x) * 4];
    return {tables.unit[p[0]], tables.unit[p[1]], tables.unit[p[2]], tables.unit[p[3]]};
}

// One axis of a bilinear sample: the two texels and the weight of the second.
struct Tap {
    int i0, i1;
    float f;
};

// Texture coordinate u, kept inside the source's span [from, from + size), on a texture `extent`
// texels long.
Tap tapAt(double u, double from, double size, int extent) {
    // Texel centres sit at halves, so holding u half a texel inside the span keeps neighbours
    // outside the source from bleeding in. With from 0 and size 4, u = 0.1 becomes 0.5, then 0
    // after the shift: texel 0 at weight 0.
    double lo = from + 0.5, hi = from + size - 0.5;
    // A source thinner than one texel has hi below lo, which std::clamp does not allow; the max
    // collapses the range to lo.
    u = std::clamp(u, lo, std::max(lo, hi)) - 0.5;
    int i0 = int(std::floor(u));
    float f = float(u - i0);
    // At the last texel, say i0 = 3 of 4, the second is 3 again, since 4 would be past the row.
    int i1 = std::min(i0 + 1, extent - 1);
    return {std::clamp(i0, 0, extent - 1), i1, f};
}

Px sample(const Surface& s, const Tap& tx, const Tap& ty) {
    const float fx = tx.f, fy = ty.f;
    Px a = texel(s, tx.i0, ty.i0), b = texel(s, tx.i1, ty.i0), c = texel(s, tx.i0, ty.i1),
       d = texel(s, tx.i1, ty.i1);
    auto mix = [&](float p, float q, float r, float t) {
        return (p * (1 - fx) + q * fx) * (1 - fy) + (r * (1 - fx) + t * fx) * fy;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
            mix(a.a, b.a, c.a, d.a)};
}

// What one quad puts on every pixel it covers.
struct Paint {
    const Surface* tex;
    Rect source;
    Color color;
    float alpha;
    bool plain;  // textured, white and opaque: an opaque texel lands unchanged
};

// A weight of exactly 1 takes the second texel whole: the same sample as that texel at weight 0.
Tap settled(Tap t, int extent) {
    // The weight can reach 1 when a double just below it is rounded to float. Texel 2 at weight 1
    // then becomes texel 3 at weight 0, which the shortcuts in blend can recognise.
    return t.f == 1 ? Tap{t.i1, std::min(t.i1 + 1, extent - 1), 0} : t;
}

// Below this, a weight is lost against any nonzero byte (its half step is 2^-32 at least), and a
// sample made only of it rounds to byte 0.
constexpr float faint = 0x1p-32f;

// With `shortcuts`, whole-texel coordinates take the texel itself: the other weights are exact
// zeros. Drawn plainly, an opaque texel under faint weights (upright quads land there, off by
// rounding) comes out at alpha 1 and with its own bytes; its bytes are given at once.
template <bool shortcuts>
void blend(std::uint8_t* d, const Paint& p, const Tap* tx, const Tap* ty) {
    Px src;
    if (p.tex) {
        const std::uint8_t* t = &p.tex->pixels[(std::size_t(ty->i0) * p.tex->width + tx->i0) * 4];
        if (shortcuts && p.plain && t[3] == 255 && tx->f < faint && ty->f < faint) {
            // The old pixel is not read: at alpha 1 its share would be 0 anyway.
            d[0] = tables.opaque[t[0]], d[1] = tables.opaque[t[1]], d[2] = tables.opaque[t[2]];
            d[3] = tables.opaque[255];
            return;
        }
        if (shortcuts && tx->f == 0 && ty->f == 0) {
            src = {tables.unit[t[0]], tables.unit[t[1]], tables.unit[t[2]], tables.unit[t[3]]};
        } else {
            src = sample(*p.tex, *tx, *ty);
        }
        src = {src.r * p.color.r, src.g * p.color.g, src.b * p.color.b, src.a};
    } else {
        src = {p.color.r, p.color.g, p.color.b, 1};
    }
    // Texels are already multiplied by their own alpha and need only the paint's; a flat colour is
    // straight with alpha 1, so sa is the paint's alpha. A half-opaque red texel (0.5, alpha 0.5)
    // under paint alpha 0.5 gives red 0.25 and sa 0.25.
    float sa = src.a * p.alpha;
    if (p.tex) {
        src.r *= p.alpha, src.g *= p.alpha, src.b *= p.alpha;
    } else {
        src.r *= sa, src.g *= sa, src.b *= sa;
    }
    // Source-over on premultiplied values: red 0.25 at sa 0.25 over a red of 1 gives 0.25 + 1 *
    // 0.75 = 1.
    float k = 1 - sa;
    d[0] = toByte(src.r + tables.unit[d[0]] * k);
    d[1] = toByte(src.g + tables.unit[d[1]] * k);
    d[2] = toByte(src.b + tables.unit[d[2]] * k);
    d[3] = toByte(sa + tables.unit[d[3]] * k);
}

// The pixels whose centres fall inside the quad, and the quad's frame.
struct Cover {
    int x0, y0, x1, y1;
    Rect clipBox;
    Vec2 o, ex, ey;
    double det;
};

// The frame is read from corners 0, 1 and 3 alone, so corner 2 is taken to complete the
// parallelogram.
std::optional<Cover> coverOf(const Surface& dst, const Quad& q, const Rect& clip) {
    Vec2 o = q.corners[0];
    Vec2 ex{q.corners[1].x - o.x, q.corners[1].y - o.y};
    Vec2 ey{q.corners[3].x - o.x, q.corners[3].y - o.y};
    double det = ex.x * ey.y - ex.y * ey.x;
    // The determinant is the quad's signed area, by which the pixel loops divide. Zero means it
    // has collapsed to a line or point; a mirrored quad is negative and still drawn.
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    Rect box = Affine2{ex.x, ex.y, ey.x, ey.y, o.x, o.y}.mapRect({0, 0, 1, 1});
    // Cut to the surface before the conversions to int, which are undefined for doubles beyond
    // int's range.
    box = box.intersected(clip).intersected({0, 0, double(dst.width), double(dst.height)});
    // Rounded outward, so the loops still test each centre: a box from 1.2 to 3.4 gives columns 1
    // to 3, and column 3, centred at 3.5, is then refused.
    int x0 = int(std::floor(box.x)), x1 = int(std::ceil(box.right()));
    int y0 = int(std::floor(box.y)), y1 = int(std::ceil(box.bottom()));
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, dst.width), y1 = std::min(y1, dst.height);
    return Cover{x0, y0, x1, y1, clip.intersected({0, 0, double(dst.width), double(dst.height)}),
                 o,  ex, ey, det};
}

// An empty result means there is nothing to draw: a texture of another kind, a disposed one, an
// empty source or no opacity.
std::optional<Paint> paintOf(const Quad& q) {
    const Surface* tex = nullptr;
    if (q.texture) {
        auto* t = dynamic_cast<const CpuTexture*>(q.texture);
        if (!t || t->disposed() || q.source.w <= 0 || q.source.h <= 0) return std::nullopt;
        // May fetch the pixels from the source. The pointer refers into the texture, so the Paint
        // must not outlast it or a release of its pixels.
        tex = &t->surface();
        if (tex->width == 0 || tex->height == 0 || tex->pixels.empty()) return std::nullopt;
    }
    float alpha = std::clamp(q.color.a, 0.0f, 1.0f);
    if (alpha <= 0) return std::nullopt;
    // The comparisons are exact because the plain shortcut skips the tint altogether.
    const bool plain = tex && alpha == 1 && q.color.r == 1 && q.color.g == 1 && q.color.b == 1;
    return Paint{tex, q.source, q.color, alpha, plain};
}

void eachPixel(Surface& dst, const Paint& p, const Cover& c) {
    for (int py = c.y0; py < c.y1; ++py) {
        double cy = py + 0.5;
        if (cy < c.clipBox.y || cy >= c.clipBox.bottom()) continue;
        for (int px = c.x0; px < c.x1; ++px) {
            double cx = px + 0.5;
            if (cx < c.clipBox.x || cx >= c.clipBox.right()) continue;
            double dx = cx - c.o.x, dy = cy - c.o.y;
            // Solves centre = o + s * ex + t * ey by Cramer's rule. With ex (10, 0), ey (0, 20)
            // and det 200, an offset of (2.5, 5) gives s = 50 / 200 = 0.25 and t = 50 / 200 =
            // 0.25.
            double s = (dx * c.ey.y - dy * c.ey.x) / c.det;
            double t = (c.ex.x * dy - c.ex.y * dx) / c.det;
            // Half-open, so of two unmirrored upright quads side by side only one takes a centre
            // lying exactly on the shared edge.
            if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
            Tap tx{}, ty{};
            if (p.tex) {
                tx = tapAt(p.source.x + s * p.source.w, p.source.x, p.source.w, p.tex->width);
                ty = tapAt(p.source.y + t * p.source.h, p.source.y, p.source.h, p.tex->height);
            }
            blend<false>(&dst.pixels[(std::size_t(py) * dst.width + px) * 4], p, &tx, &ty);
        }
    }
}

// An upright quad (mirrored or not): s depends on the column alone and t on the row alone, so
// both, and the sample taps, are worked out once per column and once per row. Same results as
// eachPixel: the cross terms it adds are exact zeros.
void byRowsAndColumns(Surface& dst, const Paint& p, const Cover& c) {
    struct Line {
        bool in;
        Tap tap;
    };
    // A clip that misses the quad can leave x1 below x0; the max keeps that from turning into a
    // huge size.
    std::vector<Line> columns(std::size_t(std::max(c.x1 - c.x0, 0)));
    for (int px = c.x0; px < c.x1; ++px) {
        double cx = px + 0.5;
        Line& l = columns[std::size_t(px - c.x0)];
        // Multiplied and divided in the same order as in eachPixel. Shortening it to a division by
        // ex.x could round differently and break the byte-for-byte match.
        double s = ((cx - c.o.x) * c.ey.y) / c.det;
        l.in = cx >= c.clipBox.x && cx < c.clipBox.right() && s >= 0 && s < 1;
        l.tap = {};
        if (l.in && p.tex)
            l.tap = settled(tapAt(p.source.x + s * p.source.w, p.source.x, p.source.w, p.tex->width),
                            p.tex->width);
    }
    for (int py = c.y0; py < c.y1; ++py) {
        double cy = py + 0.5;
        double t = (c.ex.x * (cy - c.o.y)) / c.det;
        if (cy < c.clipBox.y || cy >= c.clipBox.bottom() || t < 0 || t >= 1) continue;
        Tap ty{};
        if (p.tex)
            ty = settled(tapAt(p.source.y + t * p.source.h, p.source.y, p.source.h, p.tex->height),
                         p.tex->height);
        std::uint8_t* row = &dst.pixels[std::size_t(py) * dst.width * 4];
        for (int px = c.x0; px < c.x1; ++px) {
            const Line& l = columns[std::size_t(px - c.x0)];
            if (l.in) blend<true>(row + std::size_t(px) * 4, p, &l.tap, &ty);
        }
    }
}
}  // namespace

void Surface::resize(int w, int h) {
    // Negative sizes count as 0, and the old contents are lost: all pixels become transparent.
    width = std::max(w, 0), height = std::max(h, 0);
    pixels.assign(std::size_t(width) * height * 4, 0);
}

void Surface::fill(Color c) {
    // Takes a straight colour and premultiplies it: red 1 at alpha 0.5 is stored as 128, 0, 0,
    // 128.
    std::uint8_t px[4] = {toByte(c.r * c.a), toByte(c.g * c.a), toByte(c.b * c.a), toByte(c.a)};
    for (std::size_t i = 0; i < pixels.size(); i += 4) std::copy(px, px + 4, &pixels[i]);
}

std::uint32_t Surface::rgbaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
    // Divides the alpha back out, rounding to nearest: 64 at alpha 128 gives (16320 + 64) / 128 =
    // 128. The min caps a colour byte larger than its alpha, and alpha 0 gives 0 instead of a
    // division by zero.
    auto un = [&](int c) { return p[3] ? std::uint32_t(std::min(255, (c * 255 + p[3] / 2) / p[3])) : 0u; };
    return (un(p[0]) << 24) | (un(p[1]) << 16) | (un(p[2]) << 8) | p[3];
}

std::vector<std::uint8_t> Surface::straight() const {
    std::vector<std::uint8_t> out(pixels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = rgbaAt(x, y);
            std::uint8_t* o = &out[(std::size_t(y) * width + x) * 4];
            o[0] = c >> 24, o[1] = (c >> 16) & 0xff, o[2] = (c >> 8) & 0xff, o[3] = c & 0xff;
        }
    return out;
}

void rasterize(Surface& dst, const Quad& q, const Rect& clip) {
    // Paint comes before cover, so even a quad wholly off the surface makes its texture fetch
    // missing pixels.
    const auto paint = paintOf(q);
    if (!paint) return;
    const auto cover = coverOf(dst, q, clip);
    if (!cover) return;
    // Must be exact zeros, as the fast path leaves these terms out. A quarter turn has them
    // nonzero and goes pixel by pixel.
    if (cover->ex.y == 0 && cover->ey.x == 0)
        byRowsAndColumns(dst, *paint, *cover);
    else
        eachPixel(dst, *paint, *cover);
}

void rasterizeEachPixel(Surface& dst, const Quad& q, const Rect& clip) {
    const auto paint = paintOf(q);
    if (!paint) return;
    if (const auto cover = coverOf(dst, q, clip)) eachPixel(dst, *paint, *cover);
}

CpuTexture::CpuTexture(int w, int h, bool paintable) : w_(w), h_(h), paintable_(paintable) {
    if (w <= 0 || h <= 0) throw std::invalid_argument("texture size must be positive");
    surface_.resize(w, h);
}

// Copies w * h * 4 bytes, so rgba must hold that many. A negative size copies nothing and is then
// refused by the constructor delegated to.
CpuTexture::CpuTexture(int w, int h, const std::uint8_t* rgba)
    : CpuTexture(
          Image{w, h,
                std::vector<std::uint8_t>(rgba, rgba + std::size_t(std::max(w, 0)) * std::max(h, 0) * 4)},
          nullptr) {}

CpuTexture::CpuTexture(Image picture, PictureSource source)
    : w_(picture.width), h_(picture.height), paintable_(false), source_(std::move(source)) {
    if (w_ <= 0 || h_ <= 0) throw std::invalid_argument("texture size must be positive");
    // Empty pixels without a source go to take as well, which throws because their count does not
    // fit the size.
    if (!picture.rgba.empty() || !source_)
        take(std::move(picture));
    else
        here_ = false;
}

void CpuTexture::take(Image&& straight) const {
    // Checked before anything is changed, so a wrong picture from the source leaves the texture
    // still without pixels.
    if (straight.width != w_ || straight.height != h_ || straight.rgba.size() != std::size_t(w_) * h_ * 4)
        throw std::runtime_error("picture of " + std::to_string(w_) + " x " + std::to_string(h_) +
                                 " came back as " + std::to_string(straight.width) + " x " +
                                 std::to_string(straight.height));
    surface_.width = w_, surface_.height = h_;
    surface_.pixels = std::move(straight.rgba);
    auto& px = surface_.pixels;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. At alpha 0 the
        // colour is lost for good.
        for (int c = 0; c < 3; ++c) px[i + c] = std::uint8_t((px[i + c] * a + 127) / 255);
    }
    here_ = true;
}

const Surface& CpuTexture::surface() const {
    // here_ turns false only where a source exists, so the call has a target. A disposed texture
    // gives an empty surface instead.
    if (!here_ && !disposed_) take(source_());
    return surface_;
}

void CpuTexture::releasePixels() {
    // Without a source the pixels could not come back, and what was painted exists nowhere else.
    if (!source_ || paintable_ || !here_) return;
    surface_.pixels.clear();
    surface_.pixels.shrink_to_fit();
    here_ = false;
}

void CpuTexture::paint(const Quad& q, const Rect& clip) {
    if (!paintable_) throw std::logic_error("this texture cannot be drawn into");
    if (!disposed_ && drawing_) rasterize(surface_, q, clip);
}

void CpuTexture::clear(const Rect& area) {
    if (!paintable_) throw std::logic_error("this texture cannot be drawn into");
    Rect r = area.intersected({0, 0, double(surface_.width), double(surface_.height)});
    for (int y = int(r.y); y < int(r.bottom()); ++y)
        std::fill_n(&surface_.pixels[(std::size_t(y) * surface_.width + int(r.x)) * 4], int(r.w) * 4, 0);
}

void CpuTexture::dispose() {
    disposed_ = true;
    surface_.pixels.clear();
    surface_.pixels.shrink_to_fit();
    // Dropping the source also frees whatever it holds on to.
    source_ = nullptr;
}

}  // namespace plat::headless
