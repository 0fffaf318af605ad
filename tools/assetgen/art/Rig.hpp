#pragma once
// Small helpers for posed figures: points, two-bone reach, and smooth keyframe blending.

#include <algorithm>
#include <cmath>

struct Vec {
    double x = 0, y = 0;
    Vec operator+(Vec o) const { return {x + o.x, y + o.y}; }
    Vec operator-(Vec o) const { return {x - o.x, y - o.y}; }
    Vec operator*(double s) const { return {x * s, y * s}; }
    double length() const { return std::hypot(x, y); }
};

inline Vec rotate(Vec v, double a) {
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}
inline Vec mixVec(Vec a, Vec b, double t) {
    return a + (b - a) * t;
}

/// The middle joint of a two-bone limb from `root` reaching for `target`; `bend` +1 puts the joint
/// clockwise of the root-target line on screen, -1 counter-clockwise.
inline Vec reach(Vec root, Vec target, double l1, double l2, double bend) {
    Vec d = target - root;
    double len = d.length();
    const double maxLen = (l1 + l2) * 0.999;
    if (len < 1e-6) d = {0, 1}, len = 1e-6;
    const double dist = std::min(len, maxLen);
    const double c = std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1.0, 1.0);
    const Vec dir = d * (1 / len);
    return root + rotate(dir, bend * std::acos(c)) * l1;
}

/// Where the end of a two-bone limb actually lands (the target pulled in to the limb's length).
inline Vec reachEnd(Vec root, Vec target, double l1, double l2) {
    Vec d = target - root;
    const double len = d.length(), maxLen = (l1 + l2) * 0.999;
    if (len <= maxLen || len < 1e-6) return target;
    return root + d * (maxLen / len);
}
