// Picture files of the headless backend: read through the shared decoder, screenshots written
// through libpng, without SDL.
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <png.h>

#include "platform/headless/HeadlessRenderer.hpp"
#include "platform/picture/PictureDecoder.hpp"

namespace plat::headless {

Image readPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("picture \"" + path + "\" cannot be opened");
    // Reads the whole file into memory, since the decoder takes one span of bytes.
    const std::vector<char> text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The path doubles as the picture's name for the decoder.
    return plat::decodePicture(path, std::as_bytes(std::span(text)));
}

void writePng(const std::string& path, const Image& image) {
    png_image png;
    // libpng wants its control structure zeroed, with the version set, before use.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    // libpng reads through a bare pointer, so the byte count must match: 2 x 3 pixels need 24
    // bytes.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != PNG_IMAGE_SIZE(png))
        throw std::runtime_error("screenshot \"" + path + "\": pixels do not match its size");
    // The zero after the pixels is the row stride, meaning tightly packed rows; the null says
    // there is no colour map.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr))
        throw std::runtime_error("screenshot \"" + path + "\" cannot be written: " + png.message);
}

}  // namespace plat::headless
