/*
 * Defines the easing curves and the number that uses them to travel from one value to another.
 * Direct sets and tween frames both end in assign(), which stores the value and tells the
 * listeners when it differs.
 */
#include "platform/Animated.hpp"

#include <cmath>

namespace plat {

namespace ease {
namespace {
constexpr double overshoot = 1.70158;
}

double linear(double t) {
    return t;
}
double quadIn(double t) {
    return t * t;
}
double quadOut(double t) {
    return t * (2 - t);
}
double quadInOut(double t) {
    return t <= 0.5 ? 2 * t * t : 1 - 2 * (t - 1) * (t - 1);
}
double cubicIn(double t) {
    return t * t * t;
}
double cubicOut(double t) {
    double u = t - 1;
    return 1 + u * u * u;
}
double cubicInOut(double t) {
    if (t < 0.5) return 4 * t * t * t;
    double u = t - 1;
    return 1 + 4 * u * u * u;
}
// The back curves pin their ends: (s + 1) - s is not exactly 1 in binary.
double backIn(double t) {
    if (t >= 1) return 1;
    // Dips below 0 before rising, about -0.088 at t = 0.5, so a tween with this curve first moves
    // away from its target.
    return t * t * ((overshoot + 1) * t - overshoot);
}
double backOut(double t) {
    if (t <= 0) return 0;
    double u = t - 1;
    return 1 + u * u * ((overshoot + 1) * u + overshoot);
}
double backInOut(double t) {
    constexpr double s = overshoot * 1.525;
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // Each half gets its own range: u runs from 0 to 1 in the first and from -1 to 0 in the
    // second.
    double u = t * 2;
    if (u < 1) return 0.5 * (u * u * ((s + 1) * u - s));
    u -= 2;
    return 0.5 * (u * u * ((s + 1) * u + s) + 2);
}
double bounceOut(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t >= 1) return 1;
    // n is d squared, so this arc reaches 1 at t = 1/d. The later arcs start and end at 1 and dip
    // to 0.75, 0.9375 and 0.984375.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
double bounceIn(double t) {
    return 1 - bounceOut(1 - t);
}
double bounceInOut(double t) {
    return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
}
}  // namespace ease

void AnimatedNumber::set(double v) {
    // Cleared before assign(), so a tween that a listener starts in response is kept.
    tween_.reset();
    assign(v);
}

std::uint64_t AnimatedNumber::animateTo(double to, double seconds, Ease e) {
    // Written as a negation so that NaN also takes this branch.
    if (!(seconds > 0)) {
        set(to);
        return 0;
    }
    tween_ = Tween{value_, to, seconds, 0, e ? e : ease::linear, ++lastId_};
    return lastId_;
}

std::uint64_t AnimatedNumber::animateBy(double by, double seconds, Ease e) {
    return animateTo(value_ + by, seconds, e);
}

void AnimatedNumber::update(double dt) {
    if (!tween_) return;
    Tween& tw = *tween_;
    tw.elapsed += dt;
    if (tw.elapsed >= tw.duration) {
        // Copied first, because tw refers into tween_ and dies with the reset.
        double to = tw.to;
        tween_.reset();
        assign(to);
        return;
    }
    assign(tw.from + (tw.to - tw.from) * tw.ease(tw.elapsed / tw.duration));
}

void AnimatedNumber::assign(double v) {
    if (v == value_) return;
    double old = value_;
    // Stored before the signal, so listeners calling get() read the new value.
    value_ = v;
    changed.emit(value_, old);
}

}  // namespace plat
