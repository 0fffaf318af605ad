/*
 * Turns PNG or JPEG bytes into RGBA images, choosing the decoder by the first bytes and not by the
 * name. Each call makes its own decoder state, so calls share nothing that changes. Faults from
 * libspng come back as codes and those from libjpeg by a long jump, and both end as one exception
 * naming the picture. A picture source holds its own encoded bytes and decodes them afresh at each
 * request.
 */
#include "platform/picture/PictureDecoder.hpp"

#include <jpeglib.h>
#include <spng.h>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace plat {

namespace {

constexpr unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

[[noreturn]] void fail(const std::string& name, const std::string& fault) {
    throw std::runtime_error("picture \"" + name + "\" " + fault);
}

bool isPng(std::span<const std::byte> bytes) {
    return bytes.size() >= sizeof pngSignature &&
           std::memcmp(bytes.data(), pngSignature, sizeof pngSignature) == 0;
}

Image decodePng(const std::string& name, std::span<const std::byte> bytes, bool keepPixels) {
    // The pointer's deleter frees the context on every way out, the throws from check() included.
    const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) fail(name, "cannot be decoded: out of memory");
    auto check = [&](int rc) {
        if (rc != 0) fail(name, std::string("cannot be decoded: ") + spng_strerror(rc));
    };
    check(spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()));
    spng_ihdr ihdr{};
    check(spng_get_ihdr(ctx.get(), &ihdr));
    std::size_t size = 0;
    check(spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size));
    Image image{int(ihdr.width), int(ihdr.height), {}};
    if (keepPixels) {
        image.rgba.resize(size);
        check(spng_decode_image(ctx.get(), image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS));
        return image;
    }
    // Row by row into one row's worth of memory: every fault is found, nothing is kept.
    check(
        spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE));
    std::vector<unsigned char> row(std::size_t(ihdr.width) * 4);
    int rc = 0;
    do rc = spng_decode_row(ctx.get(), row.data(), row.size());
    while (rc == 0);
    // SPNG_EOI is how libspng reports the last row, so it ends the loop as a success; other codes
    // are faults.
    if (rc != SPNG_EOI) check(rc);
    return image;
}

// `mgr` must stay the first member: onJpegError() gets a pointer to it and casts that back to the
// whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's own handler, which would exit the process. The text is formatted before the
// jump, while the decoder's state is still there to read.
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
    // Set after the header is read, which picks a default colour space, and before decompression
    // starts, which fixes it. The alpha byte comes out opaque.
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

Image decodeJpeg(const std::string& name, std::span<const std::byte> bytes, bool keepPixels) {
    Image image;
    JpegError error{};
    if (!decodeJpegInto(bytes, image.rgba, image.width, image.height, error))
        fail(name, std::string("cannot be decoded: ") + error.message);
    if (!keepPixels) image.rgba = {};
    return image;
}

// The length is tested first, so inputs under three bytes are refused without being read.
bool isJpeg(std::span<const std::byte> bytes) {
    return bytes.size() >= 3 && bytes[0] == std::byte{0xFF} && bytes[1] == std::byte{0xD8} &&
           bytes[2] == std::byte{0xFF};
}

}  // namespace

Image decodePicture(const std::string& name, std::span<const std::byte> bytes, bool keepPixels) {
    if (bytes.empty()) fail(name, "is empty");
    if (!isPng(bytes) && !isJpeg(bytes)) fail(name, "cannot be decoded: neither PNG nor JPEG");
    Image image = isPng(bytes) ? decodePng(name, bytes, keepPixels) : decodeJpeg(name, bytes, keepPixels);
    if (image.width <= 0 || image.height <= 0) fail(name, "is empty");
    return image;
}

PictureSource pictureFromBytes(std::string name, std::span<const std::byte> bytes) {
    // Copies of the returned source share this one buffer, which lives as long as the last of
    // them; the caller's bytes may go at once.
    auto copy = std::make_shared<const std::vector<std::byte>>(bytes.begin(), bytes.end());
    return [name = std::move(name), copy] { return decodePicture(name, *copy); };
}

}  // namespace plat
