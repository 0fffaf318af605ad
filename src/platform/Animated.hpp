#pragma once
#include <cstdint>
#include <optional>

#include "platform/Signal.hpp"

namespace plat {

/// Maps the fraction of a tween's time, 0 to 1, to the fraction of its travel.
using Ease = double (*)(double);

namespace ease {
double linear(double t);
double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);
double cubicIn(double t);
double cubicOut(double t);
double cubicInOut(double t);
double backIn(double t);  // overshoot 1.70158
double backOut(double t);
double backInOut(double t);
double bounceIn(double t);
double bounceOut(double t);
double bounceInOut(double t);
}  // namespace ease

/// A real that can run one tween at a time. Its owner advances it once per display frame.
class AnimatedNumber {
public:
    explicit AnimatedNumber(double v = 0) : value_(v) {}
    AnimatedNumber(const AnimatedNumber&) = delete;
    AnimatedNumber& operator=(const AnimatedNumber&) = delete;

    double get() const { return value_; }
    /// Ends a running tween, then assigns and notifies if the value changes.
    void set(double v);

    /// Starts a tween from the current value; it replaces a running one. The value does not change
    /// at the call. A duration of 0 or less sets the target at once. Returns the tween's id.
    std::uint64_t animateTo(double to, double seconds, Ease e = ease::linear);
    /// Tween to the current value plus `by`.
    std::uint64_t animateBy(double by, double seconds, Ease e = ease::linear);

    /// Advances the running tween by dt seconds; on its end the value is exactly the target.
    void update(double dt);

    bool animating() const { return tween_.has_value(); }
    /// Id of the running tween, 0 when none. Ids of one value are never reused.
    std::uint64_t tweenId() const { return tween_ ? tween_->id : 0; }
    /// Target of the running tween, or the value itself when none runs.
    double target() const { return tween_ ? tween_->to : value_; }

    /// (new, old), oldest listener first; only on a real change unless emitted by hand.
    Signal<double, double> changed;

private:
    struct Tween {
        double from, to, duration, elapsed;
        Ease ease;
        std::uint64_t id;
    };
    void assign(double v);

    double value_;
    std::optional<Tween> tween_;
    std::uint64_t lastId_ = 0;
};

}  // namespace plat
