#include "platform/headless/HeadlessRenderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

namespace plat::headless {

namespace {
Image fromSurface(SDL_Surface* loaded, const std::string& name) {
    if (!loaded) throw std::runtime_error("picture \"" + name + "\" cannot be decoded: " + IMG_GetError());
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) throw std::runtime_error("picture \"" + name + "\" cannot be converted: " + SDL_GetError());
    Image img{s->w, s->h, std::vector<std::uint8_t>(std::size_t(s->w) * s->h * 4)};
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch;
        std::copy(row, row + std::size_t(s->w) * 4, &img.rgba[std::size_t(y) * s->w * 4]);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    if (img.width <= 0 || img.height <= 0) throw std::runtime_error("picture \"" + name + "\" is empty");
    return img;
}
}  // namespace

Image decodePicture(const std::string& name, std::span<const std::byte> bytes) {
    if (bytes.empty()) throw std::runtime_error("picture \"" + name + "\" is empty");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    return fromSurface(IMG_Load_RW(rw, 1), name);
}

Image readPicture(const std::string& path) {
    return fromSurface(IMG_Load(path.c_str()), path);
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
    Image img = decodePicture(name, bytes);
    return std::make_shared<CpuTexture>(img.width, img.height, img.rgba.data());
}

std::shared_ptr<TextureResource> HeadlessRenderer::createImage(int w, int h,
                                                               std::span<const std::uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != std::size_t(w) * h * 4)
        throw std::invalid_argument("picture bytes do not match its size");
    return std::make_shared<CpuTexture>(w, h, rgba.data());
}

std::shared_ptr<TextureResource> HeadlessRenderer::createBlank(int w, int h) {
    auto t = std::make_shared<CpuTexture>(w, h, true);
    t->setDrawing(rasterizing_);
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
}

void HeadlessRenderer::restoreGpu() {
    gpuAvailable.set(true);
}

}  // namespace plat::headless
