#include "platform/headless/CpuTexture.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace plat::headless {

namespace {
std::uint8_t toByte(float v) {
    return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

struct Px {
    float r, g, b, a;
};

Px texel(const Surface& s, int x, int y) {
    const std::uint8_t* p = &s.pixels[(std::size_t(y) * s.width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Bilinear sample at texture coordinates (u, v), kept inside the source rectangle.
Px sample(const Surface& s, const Rect& src, double u, double v) {
    double lx = src.x + 0.5, hx = src.x + src.w - 0.5, ly = src.y + 0.5, hy = src.y + src.h - 0.5;
    u = std::clamp(u, lx, std::max(lx, hx)) - 0.5;
    v = std::clamp(v, ly, std::max(ly, hy)) - 0.5;
    int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    float fx = float(u - x0), fy = float(v - y0);
    int x1 = std::min(x0 + 1, s.width - 1), y1 = std::min(y0 + 1, s.height - 1);
    x0 = std::clamp(x0, 0, s.width - 1), y0 = std::clamp(y0, 0, s.height - 1);
    Px a = texel(s, x0, y0), b = texel(s, x1, y0), c = texel(s, x0, y1), d = texel(s, x1, y1);
    auto mix = [&](float p, float q, float r, float t) {
        return (p * (1 - fx) + q * fx) * (1 - fy) + (r * (1 - fx) + t * fx) * fy;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
            mix(a.a, b.a, c.a, d.a)};
}
}  // namespace

void Surface::resize(int w, int h) {
    width = std::max(w, 0), height = std::max(h, 0);
    pixels.assign(std::size_t(width) * height * 4, 0);
}

void Surface::fill(Color c) {
    std::uint8_t px[4] = {toByte(c.r * c.a), toByte(c.g * c.a), toByte(c.b * c.a), toByte(c.a)};
    for (std::size_t i = 0; i < pixels.size(); i += 4) std::copy(px, px + 4, &pixels[i]);
}

std::uint32_t Surface::rgbaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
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
    const Surface* tex = nullptr;
    if (q.texture) {
        auto* t = dynamic_cast<const CpuTexture*>(q.texture);
        if (!t || t->disposed() || q.source.w <= 0 || q.source.h <= 0) return;
        tex = &t->surface();
        if (tex->width == 0 || tex->height == 0 || tex->pixels.empty()) return;
    }
    float alpha = std::clamp(q.color.a, 0.0f, 1.0f);
    if (alpha <= 0) return;
    Vec2 o = q.corners[0];
    Vec2 ex{q.corners[1].x - o.x, q.corners[1].y - o.y};
    Vec2 ey{q.corners[3].x - o.x, q.corners[3].y - o.y};
    double det = ex.x * ey.y - ex.y * ey.x;
    if (det == 0 || !std::isfinite(det)) return;
    Rect box = Affine2{ex.x, ex.y, ey.x, ey.y, o.x, o.y}.mapRect({0, 0, 1, 1});
    box = box.intersected(clip).intersected({0, 0, double(dst.width), double(dst.height)});
    int x0 = int(std::floor(box.x)), x1 = int(std::ceil(box.right()));
    int y0 = int(std::floor(box.y)), y1 = int(std::ceil(box.bottom()));
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, dst.width), y1 = std::min(y1, dst.height);
    Rect clipBox = clip.intersected({0, 0, double(dst.width), double(dst.height)});
    for (int py = y0; py < y1; ++py) {
        double cy = py + 0.5;
        if (cy < clipBox.y || cy >= clipBox.bottom()) continue;
        for (int px = x0; px < x1; ++px) {
            double cx = px + 0.5;
            if (cx < clipBox.x || cx >= clipBox.right()) continue;
            double dx = cx - o.x, dy = cy - o.y;
            double s = (dx * ey.y - dy * ey.x) / det;
            double t = (ex.x * dy - ex.y * dx) / det;
            if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
            Px src;
            if (tex) {
                src = sample(*tex, q.source, q.source.x + s * q.source.w, q.source.y + t * q.source.h);
                src = {src.r * q.color.r, src.g * q.color.g, src.b * q.color.b, src.a};
            } else {
                src = {q.color.r, q.color.g, q.color.b, 1};
            }
            float sa = src.a * alpha;
            if (tex) {
                src.r *= alpha, src.g *= alpha, src.b *= alpha;
            } else {
                src.r *= sa, src.g *= sa, src.b *= sa;
            }
            std::uint8_t* d = &dst.pixels[(std::size_t(py) * dst.width + px) * 4];
            float k = 1 - sa;
            d[0] = toByte(src.r + d[0] / 255.0f * k);
            d[1] = toByte(src.g + d[1] / 255.0f * k);
            d[2] = toByte(src.b + d[2] / 255.0f * k);
            d[3] = toByte(sa + d[3] / 255.0f * k);
        }
    }
}

CpuTexture::CpuTexture(int w, int h, bool paintable) : w_(w), h_(h), paintable_(paintable) {
    if (w <= 0 || h <= 0) throw std::invalid_argument("texture size must be positive");
    surface_.resize(w, h);
}

CpuTexture::CpuTexture(int w, int h, const std::uint8_t* rgba)
    : CpuTexture(
          Image{w, h,
                std::vector<std::uint8_t>(rgba, rgba + std::size_t(std::max(w, 0)) * std::max(h, 0) * 4)},
          nullptr) {}

CpuTexture::CpuTexture(Image picture, PictureSource source)
    : w_(picture.width), h_(picture.height), paintable_(false), source_(std::move(source)) {
    if (w_ <= 0 || h_ <= 0) throw std::invalid_argument("texture size must be positive");
    if (!picture.rgba.empty() || !source_)
        take(std::move(picture));
    else
        here_ = false;
}

void CpuTexture::take(Image&& straight) const {
    if (straight.width != w_ || straight.height != h_ || straight.rgba.size() != std::size_t(w_) * h_ * 4)
        throw std::runtime_error("picture of " + std::to_string(w_) + " x " + std::to_string(h_) +
                                 " came back as " + std::to_string(straight.width) + " x " +
                                 std::to_string(straight.height));
    surface_.width = w_, surface_.height = h_;
    surface_.pixels = std::move(straight.rgba);
    auto& px = surface_.pixels;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        for (int c = 0; c < 3; ++c) px[i + c] = std::uint8_t((px[i + c] * a + 127) / 255);
    }
    here_ = true;
}

const Surface& CpuTexture::surface() const {
    if (!here_ && !disposed_) take(source_());
    return surface_;
}

void CpuTexture::releasePixels() {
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
    source_ = nullptr;
}

}  // namespace plat::headless
