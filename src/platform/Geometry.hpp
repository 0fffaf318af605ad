#pragma once
#include <algorithm>
#include <cmath>
#include <optional>

namespace plat {

struct Vec2 {
    double x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

/// Axis-aligned rectangle: top-left corner and size.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;

    double right() const { return x + w; }
    double bottom() const { return y + h; }
    /// Half-open containment: x <= p.x < right, y <= p.y < bottom.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    /// Smallest rectangle holding both.
    Rect united(const Rect& o) const {
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    Rect intersected(const Rect& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return {l, t, std::max(0.0, r - l), std::max(0.0, b - t)};
    }
};

/// 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    friend bool operator==(const Affine2&, const Affine2&) = default;

    static Affine2 translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine2 scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Degrees; positive turns +x towards +y (clockwise on screen).
    static Affine2 rotation(double degrees);

    /// This map applied after `o`.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    double determinant() const { return a * d - b * c; }
    /// None when the map squashes the plane (a zero scale).
    std::optional<Affine2> inverse() const {
        double det = determinant();
        if (det == 0 || !std::isfinite(det)) return std::nullopt;
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return Affine2{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    /// Bounding box of a rectangle's four mapped corners.
    Rect mapRect(const Rect& r) const {
        Vec2 p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.right(), r.bottom()}),
                     apply({r.x, r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (const Vec2& q : p) {
            l = std::min(l, q.x), t = std::min(t, q.y), rr = std::max(rr, q.x), bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

inline Affine2 Affine2::rotation(double degrees) {
    double c = 1, s = 0;
    // Quarter turns stay exact, so mirrored and turned pictures land on whole pixels.
    double q = degrees / 90;
    if (q == std::floor(q) && std::abs(q) < 1e9) {
        switch (((static_cast<long long>(q) % 4) + 4) % 4) {
            case 0:
                c = 1, s = 0;
                break;
            case 1:
                c = 0, s = 1;
                break;
            case 2:
                c = -1, s = 0;
                break;
            default:
                c = 0, s = -1;
                break;
        }
    } else {
        double r = degrees * (3.14159265358979323846 / 180);
        c = std::cos(r), s = std::sin(r);
    }
    return {c, s, -s, c, 0, 0};
}

}  // namespace plat
