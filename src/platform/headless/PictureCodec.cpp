// PNG through libpng, JPEG through libjpeg: the headless backend's pictures, without SDL.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

#include "platform/headless/HeadlessRenderer.hpp"

namespace plat::headless {

namespace {

std::runtime_error undecodable(const std::string& name, const std::string& why) {
    return std::runtime_error("picture \"" + name + "\" cannot be decoded: " + why);
}

Image decodePng(const std::string& name, std::span<const std::byte> bytes) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        throw undecodable(name, png.message);
    png.format = PNG_FORMAT_RGBA;
    Image img{int(png.width), int(png.height), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        const std::string why = png.message;
        png_image_free(&png);
        throw undecodable(name, why);
    }
    return img;
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Only plain data lives in this frame, so the long jump out of libjpeg skips no destructor.
bool decodeJpegInto(std::span<const std::byte> bytes, std::vector<std::uint8_t>& rgba, int& w, int& h,
                    JpegError& error) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = onJpegError;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    w = int(info.output_width);
    h = int(info.output_height);
    rgba.resize(std::size_t(w) * h * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgba.data() + std::size_t(info.output_scanline) * w * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

Image decodeJpeg(const std::string& name, std::span<const std::byte> bytes) {
    Image img;
    JpegError error{};
    if (!decodeJpegInto(bytes, img.rgba, img.width, img.height, error)) throw undecodable(name, error.message);
    return img;
}

bool startsWith(std::span<const std::byte> bytes, std::initializer_list<unsigned char> head) {
    if (bytes.size() < head.size()) return false;
    std::size_t i = 0;
    for (unsigned char b : head)
        if (std::to_integer<unsigned char>(bytes[i++]) != b) return false;
    return true;
}

}  // namespace

Image decodePicture(const std::string& name, std::span<const std::byte> bytes) {
    if (bytes.empty()) throw std::runtime_error("picture \"" + name + "\" is empty");
    Image img;
    if (startsWith(bytes, {0x89, 'P', 'N', 'G'}))
        img = decodePng(name, bytes);
    else if (startsWith(bytes, {0xFF, 0xD8, 0xFF}))
        img = decodeJpeg(name, bytes);
    else
        throw undecodable(name, "neither PNG nor JPEG");
    if (img.width <= 0 || img.height <= 0) throw std::runtime_error("picture \"" + name + "\" is empty");
    return img;
}

Image readPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("picture \"" + path + "\" cannot be opened");
    const std::vector<char> text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return decodePicture(path, std::as_bytes(std::span(text)));
}

void writePng(const std::string& path, const Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != PNG_IMAGE_SIZE(png))
        throw std::runtime_error("screenshot \"" + path + "\": pixels do not match its size");
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr))
        throw std::runtime_error("screenshot \"" + path + "\" cannot be written: " + png.message);
}

}  // namespace plat::headless
