#pragma once
#include "platform/Signal.hpp"

namespace plat {

/// The drawing area in whole pixels.
class Stage {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    /// Ignores a size with a zero or negative side (the last usable size stays); signals `resized`
    /// only on a change.
    void resize(int w, int h);

    Signal<> resized;
    Value<bool> fullscreen{false};

private:
    int width_ = 600, height_ = 400;
};

}  // namespace plat
