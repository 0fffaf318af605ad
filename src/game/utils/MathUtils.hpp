#pragma once

class MathUtils {
public:
    /// `value` kept between `a` and `b`, which may come in either order; NaN comes back unchanged.
    static double clamp(double value, double a, double b) {
        if (b > a) {
            if (value < a) return a;
            if (value > b) return b;
            return value;
        }
        if (value < b) return b;
        if (value > a) return a;
        return value;
    }
};
