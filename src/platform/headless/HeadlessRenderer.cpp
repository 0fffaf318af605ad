#include "platform/headless/HeadlessRenderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/picture/PictureDecoder.hpp"

namespace plat::headless {

Image readPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("picture \"" + path + "\" cannot be read");
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return plat::decodePicture(path, std::as_bytes(std::span(bytes)));
}

void writePng(const std::string& path, const Image& image) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error("screenshot \"" + path + "\": " + SDL_GetError());
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("screenshot \"" + path + "\" cannot be written: " + IMG_GetError());
}

std::shared_ptr<TextureResource> HeadlessRenderer::decodeImage(const std::string& name,
                                                               std::span<const std::byte> bytes) {
    return std::make_shared<CpuTexture>(plat::decodePicture(name, bytes), nullptr);
}

Image HeadlessRenderer::decodePicture(const std::string& name, std::span<const std::byte> bytes,
                                      bool keepPixels) const {
    return plat::decodePicture(name, bytes, keepPixels);
}

std::shared_ptr<TextureResource> HeadlessRenderer::adoptPicture(const std::string&, Image picture,
                                                                PictureSource source) {
    const bool fetchable = bool(source);
    auto t = std::make_shared<CpuTexture>(std::move(picture), std::move(source));
    if (fetchable) {
        std::erase_if(pictures_, [](const std::weak_ptr<CpuTexture>& p) { return p.expired(); });
        pictures_.push_back(t);
    }
    return t;
}

std::shared_ptr<TextureResource> HeadlessRenderer::createImage(int w, int h,
                                                               std::span<const std::uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != std::size_t(w) * h * 4)
        throw std::invalid_argument("picture bytes do not match its size");
    return std::make_shared<CpuTexture>(w, h, rgba.data());
}

std::shared_ptr<TextureResource> HeadlessRenderer::createBlank(int w, int h) {
    auto t = std::make_shared<CpuTexture>(w, h, true);
    std::erase_if(painted_, [](const std::weak_ptr<CpuTexture>& p) { return p.expired(); });
    painted_.push_back(t);
    return t;
}

void HeadlessRenderer::beginFrame(int width, int height) {
    quads_.clear();
    held_.clear();
    width_ = width, height_ = height;
    screenStale_ = true;
}

void HeadlessRenderer::draw(const Quad& q) {
    quads_.push_back(q);
    // Pixels are made later: keep the textures alive until then.
    if (rasterizing_ && q.texture) {
        if (auto* t = dynamic_cast<const CpuTexture*>(q.texture)) held_.push_back(t->shared_from_this());
    }
}

const Surface& HeadlessRenderer::screen() const {
    if (screenStale_ && rasterizing_) {
        if (screen_.width != width_ || screen_.height != height_) screen_.resize(width_, height_);
        screen_.fill({0, 0, 0, 1});
        for (const Quad& q : quads_) rasterize(screen_, q, {0, 0, double(width_), double(height_)});
        screenStale_ = false;
    }
    return screen_;
}

Image HeadlessRenderer::screenshot() const {
    const Surface& s = screen();
    return {s.width, s.height, s.straight()};
}

void HeadlessRenderer::loseGpu() {
    gpuAvailable.set(false);
    for (auto& w : painted_)
        if (auto t = w.lock(); t && !t->disposed()) t->clear({0, 0, double(t->width()), double(t->height())});
    for (auto& w : pictures_) {
        if (auto t = w.lock(); t && !t->disposed() && t->hasPixels()) {
            t->releasePixels();
            released_.push_back(t);
        }
    }
}

void HeadlessRenderer::restoreGpu() {
    // Pictures first, so they are back before anyone hears that the GPU is available.
    auto released = std::move(released_);
    released_.clear();
    for (auto& w : released)
        if (auto t = w.lock(); t && !t->disposed()) t->surface();
    gpuAvailable.set(true);
}

}  // namespace plat::headless
