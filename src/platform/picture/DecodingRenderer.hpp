#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/Backend.hpp"

namespace plat {

/// What both backends' renderers share: pictures decoded by this decoder, and straight RGBA
/// checked against its size.
class DecodingRenderer : public Renderer {
public:
    Image decodePicture(const std::string& name, std::span<const std::byte> bytes,
                        bool keepPixels) const final;

protected:
    /// Throws std::invalid_argument unless `rgba` holds the 4 bytes of each of w x h pixels.
    static void checkPixels(int w, int h, std::span<const std::uint8_t> rgba);
};

}  // namespace plat
