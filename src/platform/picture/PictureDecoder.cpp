#include "platform/picture/PictureDecoder.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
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
    if (rc != SPNG_EOI) check(rc);
    return image;
}

// SDL_image keeps unguarded state of its own; one picture at a time.
std::mutex sdlImageMutex;

Image decodeOther(const std::string& name, std::span<const std::byte> bytes, bool keepPixels) {
    const std::lock_guard lock(sdlImageMutex);
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!loaded) fail(name, std::string("cannot be decoded: ") + IMG_GetError());
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) fail(name, std::string("cannot be converted: ") + SDL_GetError());
    Image image{s->w, s->h, {}};
    if (keepPixels && s->w > 0 && s->h > 0) {
        image.rgba.resize(std::size_t(s->w) * s->h * 4);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch;
            std::copy_n(row, std::size_t(s->w) * 4, &image.rgba[std::size_t(y) * s->w * 4]);
        }
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    return image;
}

}  // namespace

Image decodePicture(const std::string& name, std::span<const std::byte> bytes, bool keepPixels) {
    if (bytes.empty()) fail(name, "is empty");
    Image image = isPng(bytes) ? decodePng(name, bytes, keepPixels) : decodeOther(name, bytes, keepPixels);
    if (image.width <= 0 || image.height <= 0) fail(name, "is empty");
    return image;
}

PictureSource pictureFromBytes(std::string name, std::span<const std::byte> bytes) {
    auto copy = std::make_shared<const std::vector<std::byte>>(bytes.begin(), bytes.end());
    return [name = std::move(name), copy] { return decodePicture(name, *copy); };
}

}  // namespace plat
