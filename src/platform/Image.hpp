#pragma once
// A decoded picture, and a way to have it again.
#include <cstdint>
#include <functional>
#include <vector>

namespace plat {

/// Straight RGBA pixels, 4 bytes each, row by row; only the size when the pixels were not kept.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Gives a picture's pixels again, such as after the GPU lost them: read again from where it came
/// from and decoded again. Safe to call from any thread; throws std::runtime_error naming the file.
using PictureSource = std::function<Image()>;

}  // namespace plat
