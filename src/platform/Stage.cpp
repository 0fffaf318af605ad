/*
 * Changes the stage size, storing both sides before listeners of `resized` run.
 */
#include "platform/Stage.hpp"

namespace plat {

void Stage::resize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (w == width_ && h == height_) return;
    width_ = w, height_ = h;
    resized.emit();
}

}  // namespace plat
