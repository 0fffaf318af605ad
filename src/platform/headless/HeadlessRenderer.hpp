#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.hpp"
#include "platform/headless/CpuTexture.hpp"
#include "platform/picture/DecodingRenderer.hpp"

namespace plat::headless {

using plat::Image;

/// Reads a picture file; throws std::runtime_error naming the file.
Image readPicture(const std::string& path);
/// Writes a PNG file; throws std::runtime_error naming the file.
void writePng(const std::string& path, const Image& image);

/// Draws on the CPU into an offscreen surface. Keeps the quads of the last frame; the screen's
/// pixels are made from them when first asked for, so frames nobody looks at cost little.
class HeadlessRenderer final : public DecodingRenderer {
public:
    std::shared_ptr<TextureResource> decodeImage(const std::string& name,
                                                 std::span<const std::byte> bytes) override;
    std::shared_ptr<TextureResource> createImage(int w, int h, std::span<const std::uint8_t> rgba) override;
    std::shared_ptr<TextureResource> createBlank(int w, int h) override;
    bool pixelsAtLoad() const override { return false; }
    std::shared_ptr<TextureResource> adoptPicture(const std::string& name, Image picture,
                                                  PictureSource source) override;
    void beginFrame(int width, int height) override;
    void draw(const Quad& q) override;
    void endFrame() override {}

    /// With rasterizing off only the quads are kept (for benchmarks), and textures made blank
    /// from then on are not drawn into.
    void setRasterizing(bool on) { rasterizing_ = on; }
    const std::vector<Quad>& lastFrame() const { return quads_; }
    const Surface& screen() const;
    Image screenshot() const;

    /// Painted textures lose their pixels, and pictures that have a source theirs, and the GPU
    /// turns unavailable; restoring fetches those pictures again and then turns it back.
    void loseGpu();
    void restoreGpu();

private:
    mutable Surface screen_;
    mutable bool screenStale_ = true;
    int width_ = 0, height_ = 0;
    std::vector<Quad> quads_;
    std::vector<std::shared_ptr<const CpuTexture>> held_;
    std::vector<std::weak_ptr<CpuTexture>> painted_;
    std::vector<std::weak_ptr<CpuTexture>> pictures_;  // with a source
    std::vector<std::weak_ptr<CpuTexture>> released_;
    bool rasterizing_ = true;
};

}  // namespace plat::headless
