#pragma once
#include <memory>
#include <vector>

#include "platform/Backend.hpp"
#include "platform/picture/DecodingRenderer.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace plat::sdl {

class SdlRenderer;

/// A texture on the GPU. Pictures keep no pixels in memory: after a lost device they are fetched
/// again from their source. The handle stays the same across such a reset.
class SdlTexture final : public TextureResource {
public:
    /// A paintable blank.
    SdlTexture(SdlRenderer& owner, int w, int h);
    /// A picture, sent to the GPU at once.
    SdlTexture(SdlRenderer& owner, const Image& picture, PictureSource source);
    ~SdlTexture() override;

    int width() const override { return w_; }
    int height() const override { return h_; }
    bool paintable() const override { return !source_; }
    void paint(const Quad& q, const Rect& clip) override;
    void clear(const Rect& area) override;
    void dispose() override;
    bool disposed() const override { return disposed_; }

    SDL_Texture* handle() const { return texture_; }
    /// Painted textures hold premultiplied colour when the renderer can blend it.
    bool premultiplied() const { return premultiplied_; }
    /// Builds the GPU texture again: pictures from `picture` (or their source), painted ones blank.
    void recreate(const Image* picture = nullptr);
    const PictureSource& source() const { return source_; }

private:
    friend class SdlRenderer;
    SdlRenderer* owner_;
    PictureSource source_;
    SDL_Texture* texture_ = nullptr;
    int w_, h_;
    bool disposed_ = false;
    bool premultiplied_ = false;
};

/// Draws every quad through SDL_RenderGeometry, batching neighbours that share a texture.
class SdlRenderer final : public DecodingRenderer {
public:
    explicit SdlRenderer(SDL_Renderer* r);
    ~SdlRenderer() override;

    std::shared_ptr<TextureResource> decodeImage(const std::string& name,
                                                 std::span<const std::byte> bytes) override;
    std::shared_ptr<TextureResource> createImage(int w, int h, std::span<const std::uint8_t> rgba) override;
    std::shared_ptr<TextureResource> createBlank(int w, int h) override;
    std::shared_ptr<TextureResource> adoptPicture(const std::string& name, Image picture,
                                                  PictureSource source) override;
    void beginFrame(int width, int height) override;
    void draw(const Quad& q) override;
    void endFrame() override;

    /// The device lost its render targets (or everything): unavailable, refill (pictures decoded
    /// again from their sources, in parallel), available.
    void handleReset(bool deviceLost);
    /// Straight RGBA of the screen as last drawn, for screenshots.
    std::vector<std::uint8_t> readScreen(int& w, int& h);

    SDL_Renderer* sdl() const { return renderer_; }

private:
    friend class SdlTexture;
    std::shared_ptr<SdlTexture> track(std::shared_ptr<SdlTexture> t);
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
