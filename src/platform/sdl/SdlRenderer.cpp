/*
 * Draws quads through SDL, gathering neighbours with the same texture into one geometry call that
 * flush() sends. drawTo(), clear() and readScreen() flush before they switch the render target, so
 * waiting quads land where they were meant to and in the order they were drawn. A texture is
 * either a picture, rebuilt from its source, or a paintable target, which comes back blank. The
 * renderer holds weak references to its textures, to rebuild them after a reset and to dispose
 * them when it is destroyed.
 */
#include "platform/sdl/SdlRenderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <stdexcept>

#include "platform/picture/PictureDecoder.hpp"

namespace plat::sdl {

namespace {
Uint8 byte(float v) {
    return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
}  // namespace

SdlTexture::SdlTexture(SdlRenderer& owner, int w, int h) : owner_(&owner), w_(w), h_(h) {
    recreate();
}

SdlTexture::SdlTexture(SdlRenderer& owner, const Image& picture, PictureSource source)
    : owner_(&owner), source_(std::move(source)), w_(picture.width), h_(picture.height) {
    // Without a source recreate() would take this for a paintable target and drop the pixels.
    if (!source_) throw std::invalid_argument("a picture needs a source to come back from");
    recreate(&picture);
}

SdlTexture::~SdlTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
}

void SdlTexture::recreate(const Image* picture) {
    if (disposed_) return;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    SDL_Renderer* r = owner_->renderer_;
    if (source_) {
        Image fetched;
        if (!picture) fetched = source_(), picture = &fetched;
        // The surface below reads h_ rows of w_ * 4 bytes, so a smaller picture would be read past
        // its end.
        if (picture->width != w_ || picture->height != h_ ||
            picture->rgba.size() != std::size_t(w_) * std::size_t(h_) * 4)
            throw std::runtime_error("picture of " + std::to_string(w_) + " x " + std::to_string(h_) +
                                     " came back as " + std::to_string(picture->width) + " x " +
                                     std::to_string(picture->height));
        // A surface over the pixels, not a copy of them.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture->rgba.data()),
                                                            w_, h_, 32, w_ * 4, SDL_PIXELFORMAT_RGBA32);
        if (s) texture_ = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
    } else {
        texture_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w_, h_);
    }
    if (!texture_) throw std::runtime_error(std::string("texture cannot be made: ") + SDL_GetError());
    // Blending into a target leaves premultiplied colour; drawing it on needs the matching mode.
    // Renderers without custom modes fall back to plain blending (exact for opaque paint).
    premultiplied_ = false;
    if (!source_) {
        // Half-transparent red painted on a clear target is stored as (0.5, 0, 0, 0.5). Plain
        // blending would multiply by alpha again and give 0.25 red, so this mode adds the colour
        // as it is.
        SDL_BlendMode pm = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        premultiplied_ = SDL_SetTextureBlendMode(texture_, pm) == 0;
    }
    if (!premultiplied_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    if (!source_) clear({0, 0, double(w_), double(h_)});  // a new target's content is undefined
}

void SdlTexture::paint(const Quad& q, const Rect& clip) {
    if (!paintable()) throw std::logic_error("this texture cannot be drawn into");
    if (!disposed_) owner_->drawTo(this, q, &clip);
}

void SdlTexture::clear(const Rect& area) {
    if (!paintable()) throw std::logic_error("this texture cannot be drawn into");
    if (disposed_ || !texture_) return;
    // Waiting quads may show this texture's present content, so they are drawn before it changes.
    owner_->flush();
    SDL_Renderer* r = owner_->renderer_;
    SDL_Texture* old = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, texture_);
    // Blending a fully transparent fill would change nothing; without blending it replaces the
    // pixels.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_Rect rect{int(area.x), int(area.y), int(area.w), int(area.h)};
    SDL_RenderFillRect(r, &rect);
    // Quads without a texture are drawn with the renderer's own blend mode, so it is set back.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, old);
}

void SdlTexture::dispose() {
    disposed_ = true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

SdlRenderer::SdlRenderer(SDL_Renderer* r) : renderer_(r) {
    // Room for 1024 quads of 4 vertices and 6 indices; larger batches make the vectors grow.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

SdlRenderer::~SdlRenderer() {
    // Textures still held elsewhere outlive this object. Once disposed they no longer follow their
    // owner pointer, and their SDL textures are gone before the SDL renderer is destroyed.
    for (auto& w : textures_)
        if (auto t = w.lock()) t->dispose();
}

std::shared_ptr<SdlTexture> SdlRenderer::track(std::shared_ptr<SdlTexture> t) {
    // Dead entries are dropped at each addition, so the list does not grow with textures long
    // gone.
    std::erase_if(textures_, [](const std::weak_ptr<SdlTexture>& p) { return p.expired(); });
    textures_.push_back(t);
    return t;
}

std::shared_ptr<TextureResource> SdlRenderer::adoptPicture(const std::string&, Image picture,
                                                           PictureSource source) {
    return track(std::make_shared<SdlTexture>(*this, picture, std::move(source)));
}

std::shared_ptr<TextureResource> SdlRenderer::decodeImage(const std::string& name,
                                                          std::span<const std::byte> bytes) {
    // The source copies the encoded bytes, so later rebuilds do not need the caller's; the decoded
    // pixels are not kept.
    return adoptPicture(name, plat::decodePicture(name, bytes), pictureFromBytes(name, bytes));
}

std::shared_ptr<TextureResource> SdlRenderer::createImage(int w, int h, std::span<const std::uint8_t> rgba) {
    checkPixels(w, h, rgba);
    // Pixels made by code have no other source to come back from, so these are kept.
    auto kept = std::make_shared<const Image>(Image{w, h, {rgba.begin(), rgba.end()}});
    return track(std::make_shared<SdlTexture>(*this, *kept, [kept] { return *kept; }));
}

std::shared_ptr<TextureResource> SdlRenderer::createBlank(int w, int h) {
    return track(std::make_shared<SdlTexture>(*this, std::max(w, 1), std::max(h, 1)));
}

void SdlRenderer::beginFrame(int, int) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::appendQuad(const Quad& q) {
    SDL_Color c{byte(q.color.r), byte(q.color.g), byte(q.color.b), byte(q.color.a)};
    if (q.texture && static_cast<const SdlTexture*>(q.texture)->premultiplied()) {
        // The tint has to match the stored colours: white at alpha 0.5 becomes (128, 128, 128,
        // 128), which fades the colour along with the alpha.
        c = {byte(q.color.r * q.color.a), byte(q.color.g * q.color.a), byte(q.color.b * q.color.a), c.a};
    }
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (q.texture) {
        float tw = float(q.texture->width()), th = float(q.texture->height());
        // Source pixels become fractions of the texture: 32 to 64 on a width of 128 gives 0.25 to
        // 0.5.
        u0 = float(q.source.x) / tw, v0 = float(q.source.y) / th;
        u1 = float(q.source.right()) / tw, v1 = float(q.source.bottom()) / th;
    }
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    int base = int(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({{float(q.corners[i].x), float(q.corners[i].y)}, c, {uv[i][0], uv[i][1]}});
    }
    // Two triangles share the first and third corners; `base` shifts them past the quads already
    // waiting.
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void SdlRenderer::flush() {
    if (vertices_.empty()) return;
    SDL_Texture* t = batchTexture_ ? static_cast<const SdlTexture*>(batchTexture_)->handle() : nullptr;
    SDL_RenderGeometry(renderer_, t, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::draw(const Quad& q) {
    if (q.texture) {
        auto* t = dynamic_cast<const SdlTexture*>(q.texture);
        if (!t || t->disposed() || !t->handle()) return;
    }
    // The count is tested before the quad is added, so a batch ends at 16004 vertices at most.
    if (q.texture != batchTexture_ || vertices_.size() > 16000) {
        flush();
        batchTexture_ = q.texture;
    }
    appendQuad(q);
}

void SdlRenderer::endFrame() {
    flush();
    batchTexture_ = nullptr;
}

void SdlRenderer::drawTo(SdlTexture* target, const Quad& q, const Rect* clip) {
    if (q.texture) {
        auto* t = dynamic_cast<const SdlTexture*>(q.texture);
        if (!t || t->disposed() || !t->handle()) return;
    }
    // The waiting quads belong to the current target and may use this one's present content.
    flush();
    SDL_Texture* old = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target->handle());
    if (clip) {
        SDL_Rect c{int(std::floor(clip->x)), int(std::floor(clip->y)), int(std::ceil(clip->w)),
                   int(std::ceil(clip->h))};
        SDL_RenderSetClipRect(renderer_, &c);
    }
    const TextureResource* saved = batchTexture_;
    batchTexture_ = q.texture;
    appendQuad(q);
    flush();
    batchTexture_ = saved;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, old);
}

void SdlRenderer::handleReset(bool deviceLost) {
    gpuAvailable.set(false);
    std::erase_if(textures_, [](const std::weak_ptr<SdlTexture>& p) { return p.expired(); });
    // Pictures first, so they are back before anyone hears that the GPU is available: decoded
    // side by side, sent to the GPU here.
    if (deviceLost) {
        std::vector<std::pair<std::shared_ptr<SdlTexture>, std::future<Image>>> pictures;
        // The shared pointers keep the textures alive while the sources run, each on its own
        // thread, so a source must not change shared state without a lock.
        for (auto& w : textures_)
            if (auto t = w.lock(); t && !t->paintable() && !t->disposed())
                pictures.emplace_back(t, std::async(std::launch::async, t->source()));
        for (auto& [t, picture] : pictures) {
            const Image pixels = picture.get();
            t->recreate(&pixels);
        }
    }
    // Paintable textures come back cleared, so their content has to be painted again by whoever
    // made it.
    for (auto& w : textures_)
        if (auto t = w.lock(); t && t->paintable()) t->recreate();
    gpuAvailable.set(true);
}

std::vector<std::uint8_t> SdlRenderer::readScreen(int& w, int& h) {
    // Quads still waiting belong to the frame and must be in the pixels. Rows come back packed, so
    // 960 x 640 takes 2457600 bytes.
    flush();
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0)
        throw std::runtime_error(std::string("the screen cannot be read: ") + SDL_GetError());
    return px;
}

}  // namespace plat::sdl
