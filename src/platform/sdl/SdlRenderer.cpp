#include "platform/sdl/SdlRenderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace plat::sdl {

namespace {
SDL_Surface* toRgba(SDL_Surface* s, const std::string& name) {
    if (!s) throw std::runtime_error("picture \"" + name + "\" cannot be decoded: " + IMG_GetError());
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) throw std::runtime_error("picture \"" + name + "\" cannot be converted: " + SDL_GetError());
    if (c->w <= 0 || c->h <= 0) {
        SDL_FreeSurface(c);
        throw std::runtime_error("picture \"" + name + "\" is empty");
    }
    return c;
}

Uint8 byte(float v) {
    return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
}  // namespace

SdlTexture::SdlTexture(SdlRenderer& owner, SDL_Surface* pixels, int w, int h)
    : owner_(&owner), surface_(pixels), w_(w), h_(h) {
    recreate();
}

SdlTexture::~SdlTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlTexture::recreate() {
    if (disposed_) return;
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_Renderer* r = owner_->renderer_;
    if (surface_) {
        texture_ = SDL_CreateTextureFromSurface(r, surface_);
    } else {
        texture_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w_, h_);
    }
    if (!texture_) throw std::runtime_error(std::string("texture cannot be made: ") + SDL_GetError());
    // Blending into a target leaves premultiplied colour; drawing it on needs the matching mode.
    // Renderers without custom modes fall back to plain blending (exact for opaque paint).
    premultiplied_ = false;
    if (!surface_) {
        SDL_BlendMode pm = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        premultiplied_ = SDL_SetTextureBlendMode(texture_, pm) == 0;
    }
    if (!premultiplied_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    if (!surface_) clear({0, 0, double(w_), double(h_)});  // a new target's content is undefined
}

void SdlTexture::paint(const Quad& q, const Rect& clip) {
    if (!paintable()) throw std::logic_error("this texture cannot be drawn into");
    if (!disposed_) owner_->drawTo(this, q, &clip);
}

void SdlTexture::clear(const Rect& area) {
    if (!paintable()) throw std::logic_error("this texture cannot be drawn into");
    if (disposed_ || !texture_) return;
    owner_->flush();
    SDL_Renderer* r = owner_->renderer_;
    SDL_Texture* old = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, texture_);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_Rect rect{int(area.x), int(area.y), int(area.w), int(area.h)};
    SDL_RenderFillRect(r, &rect);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, old);
}

void SdlTexture::dispose() {
    disposed_ = true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

SdlRenderer::SdlRenderer(SDL_Renderer* r) : renderer_(r) {
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

SdlRenderer::~SdlRenderer() {
    for (auto& w : textures_)
        if (auto t = w.lock()) t->dispose();
}

std::shared_ptr<SdlTexture> SdlRenderer::adopt(SDL_Surface* s, int w, int h) {
    auto t = std::make_shared<SdlTexture>(*this, s, w, h);
    std::erase_if(textures_, [](const std::weak_ptr<SdlTexture>& p) { return p.expired(); });
    textures_.push_back(t);
    return t;
}

std::shared_ptr<TextureResource> SdlRenderer::decodeImage(const std::string& name,
                                                          std::span<const std::byte> bytes) {
    if (bytes.empty()) throw std::runtime_error("picture \"" + name + "\" is empty");
    SDL_Surface* s = toRgba(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1), name);
    return adopt(s, s->w, s->h);
}

std::shared_ptr<TextureResource> SdlRenderer::createImage(int w, int h, std::span<const std::uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != std::size_t(w) * h * 4)
        throw std::invalid_argument("picture bytes do not match its size");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(std::string("picture cannot be made: ") + SDL_GetError());
    for (int y = 0; y < h; ++y)
        std::copy_n(&rgba[std::size_t(y) * w * 4], std::size_t(w) * 4,
                    static_cast<Uint8*>(s->pixels) + y * s->pitch);
    return adopt(s, w, h);
}

std::shared_ptr<TextureResource> SdlRenderer::createBlank(int w, int h) {
    return adopt(nullptr, std::max(w, 1), std::max(h, 1));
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
        c = {byte(q.color.r * q.color.a), byte(q.color.g * q.color.a), byte(q.color.b * q.color.a), c.a};
    }
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (q.texture) {
        float tw = float(q.texture->width()), th = float(q.texture->height());
        u0 = float(q.source.x) / tw, v0 = float(q.source.y) / th;
        u1 = float(q.source.right()) / tw, v1 = float(q.source.bottom()) / th;
    }
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    int base = int(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({{float(q.corners[i].x), float(q.corners[i].y)}, c, {uv[i][0], uv[i][1]}});
    }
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
    // Pictures first, so they are back before anyone hears that the GPU is available.
    for (auto& w : textures_)
        if (auto t = w.lock(); t && !t->paintable() && deviceLost) t->recreate();
    for (auto& w : textures_)
        if (auto t = w.lock(); t && t->paintable()) t->recreate();
    gpuAvailable.set(true);
}

std::vector<std::uint8_t> SdlRenderer::readScreen(int& w, int& h) {
    flush();
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0)
        throw std::runtime_error(std::string("the screen cannot be read: ") + SDL_GetError());
    return px;
}

}  // namespace plat::sdl
