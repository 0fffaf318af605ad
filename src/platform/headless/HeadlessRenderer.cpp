/*
 * Records the quads of a frame and turns them into pixels only when the screen is asked for.
 * beginFrame must come before the draws, as it drops the last frame's quads and marks the screen
 * stale. Weak lists of blank textures and of pictures with a source let loseGpu and restoreGpu
 * reach them without keeping them alive.
 */
#include "platform/headless/HeadlessRenderer.hpp"

#include "platform/picture/PictureDecoder.hpp"

namespace plat::headless {

std::shared_ptr<TextureResource> HeadlessRenderer::decodeImage(const std::string& name,
                                                               std::span<const std::byte> bytes) {
    // No source, so these pixels stay through a GPU loss.
    return std::make_shared<CpuTexture>(plat::decodePicture(name, bytes), nullptr);
}

std::shared_ptr<TextureResource> HeadlessRenderer::adoptPicture(const std::string&, Image picture,
                                                                PictureSource source) {
    // Read before the source is moved away on the next line.
    const bool fetchable = bool(source);
    auto t = std::make_shared<CpuTexture>(std::move(picture), std::move(source));
    if (fetchable) {
        // Pruned at each addition, so dead entries do not pile up.
        std::erase_if(pictures_, [](const std::weak_ptr<CpuTexture>& p) { return p.expired(); });
        pictures_.push_back(t);
    }
    return t;
}

std::shared_ptr<TextureResource> HeadlessRenderer::createImage(int w, int h,
                                                               std::span<const std::uint8_t> rgba) {
    // Comes first because the texture gets a bare pointer without a length.
    checkPixels(w, h, rgba);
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
        // Each redraw starts from opaque black, so nothing of an earlier frame shows through.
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
        // Pictures not yet fetched are passed over, so restoring does not load what was not loaded
        // before.
        if (auto t = w.lock(); t && !t->disposed() && t->hasPixels()) {
            t->releasePixels();
            released_.push_back(t);
        }
    }
}

void HeadlessRenderer::restoreGpu() {
    // Pictures first, so they are back before anyone hears that the GPU is available.
    auto released = std::move(released_);
    // A moved-from vector has no promised contents, so it is emptied explicitly.
    released_.clear();
    // Calling surface() is what fetches the pixels; its result is not needed.
    for (auto& w : released)
        if (auto t = w.lock(); t && !t->disposed()) t->surface();
    gpuAvailable.set(true);
}

}  // namespace plat::headless
