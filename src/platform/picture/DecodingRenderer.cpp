/*
 * Forwards picture decoding to the free decoder and refuses pixel buffers that contradict their
 * size.
 */
#include "platform/picture/DecodingRenderer.hpp"

#include <stdexcept>

#include "platform/picture/PictureDecoder.hpp"

namespace plat {

Image DecodingRenderer::decodePicture(const std::string& name, std::span<const std::byte> bytes,
                                      bool keepPixels) const {
    return plat::decodePicture(name, bytes, keepPixels);
}

void DecodingRenderer::checkPixels(int w, int h, std::span<const std::uint8_t> rgba) {
    // The sign tests come first, as a negative width would turn huge in std::size_t; 2 x 3 pixels
    // need 24 bytes.
    if (w <= 0 || h <= 0 || rgba.size() != std::size_t(w) * h * 4)
        throw std::invalid_argument("picture bytes do not match its size");
}

}  // namespace plat
