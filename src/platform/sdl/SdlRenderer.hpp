#pragma once
#include <memory>
#include <vector>

#include "platform/Backend.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Vertex;

namespace plat::sdl {

class SdlRenderer;

/// A texture on the GPU. Pictures keep their pixels in memory so a lost device can be refilled;
/// the handle stays the same across such a reset.
class SdlTexture final : public TextureResource {
public:
    SdlTexture(SdlRenderer& owner, SDL_Surface* pixels, int w, int h);  // takes the surface; null: paintable
    ~SdlTexture() override;

    int width() const override { return w_; }
    int height() const override { return h_; }
    bool paintable() const override { return surface_ == nullptr; }
    void paint(const Quad& q, const Rect& clip) override;
    void clear(const Rect& area) override;
    void dispose() override;
    bool disposed() const override { return disposed_; }

    SDL_Texture* handle() const { return texture_; }
    /// Painted textures hold premultiplied colour when the renderer can blend it.
    bool premultiplied() const { return premultiplied_; }
    /// Builds the GPU texture again: pictures from their pixels, painted textures blank.
    void recreate();

private:
    friend class SdlRenderer;
    SdlRenderer* owner_;
    SDL_Surface* surface_;
    SDL_Texture* texture_ = nullptr;
    int w_, h_;
    bool disposed_ = false;
    bool premultiplied_ = false;
};

/// Draws every quad through SDL_RenderGeometry, batching neighbours that share a texture.
class SdlRenderer final : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* r);
    ~SdlRenderer() override;

    std::shared_ptr<TextureResource> decodeImage(const std::string& name,
                                                 std::span<const std::byte> bytes) override;
    std::shared_ptr<TextureResource> createImage(int w, int h, std::span<const std::uint8_t> rgba) override;
    std::shared_ptr<TextureResource> createBlank(int w, int h) override;
    void beginFrame(int width, int height) override;
    void draw(const Quad& q) override;
    void endFrame() override;

    /// The device lost its render targets (or everything): unavailable, refill, available.
    void handleReset(bool deviceLost);
    /// Straight RGBA of the screen as last drawn, for screenshots.
    std::vector<std::uint8_t> readScreen(int& w, int& h);

    SDL_Renderer* sdl() const { return renderer_; }

private:
    friend class SdlTexture;
    std::shared_ptr<SdlTexture> adopt(SDL_Surface* s, int w, int h);
    void flush();
    void drawTo(SdlTexture* target, const Quad& q, const Rect* clip);
    void appendQuad(const Quad& q);

    SDL_Renderer* renderer_;
    std::vector<std::weak_ptr<SdlTexture>> textures_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    const TextureResource* batchTexture_ = nullptr;
};

}  // namespace plat::sdl
