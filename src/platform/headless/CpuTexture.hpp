#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Backend.hpp"

namespace plat::headless {

/// Premultiplied RGBA pixels, 4 bytes each, row by row.
struct Surface {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;

    void resize(int w, int h);
    void fill(Color c);
    /// Straight RGBA of one pixel (0 outside).
    std::uint32_t rgbaAt(int x, int y) const;
    /// Straight RGBA bytes of the whole surface.
    std::vector<std::uint8_t> straight() const;
};

/// Draws a quad onto `dst` with source-over blending, cut to `clip`. Textures are sampled
/// bilinearly within the quad's source rectangle; pixels whose centres fall inside the quad are
/// covered.
void rasterize(Surface& dst, const Quad& q, const Rect& clip);
/// The same, working out every pixel on its own: what rasterize must match byte for byte where
/// it takes shortcuts.
void rasterizeEachPixel(Surface& dst, const Quad& q, const Rect& clip);

/// A texture in memory: a decoded picture or a paintable blank. A picture with a source may
/// come without its pixels; they are fetched when first drawn.
class CpuTexture final : public TextureResource, public std::enable_shared_from_this<CpuTexture> {
public:
    CpuTexture(int w, int h, bool paintable);
    /// From straight RGBA bytes.
    CpuTexture(int w, int h, const std::uint8_t* rgba);
    /// A picture from straight pixels, made premultiplied in place; without them (only the size)
    /// the source gives them when first needed.
    CpuTexture(Image picture, PictureSource source);

    int width() const override { return w_; }
    int height() const override { return h_; }
    bool paintable() const override { return paintable_; }
    void paint(const Quad& q, const Rect& clip) override;
    void clear(const Rect& area) override;
    void dispose() override;
    bool disposed() const override { return disposed_; }

    /// The pixels, fetched from the source first when they are not here.
    const Surface& surface() const;
    /// A picture that can have its pixels again forgets them, as a lost GPU does.
    void releasePixels();
    bool hasPixels() const { return here_; }
    /// Off: drawing into it does nothing (nobody looks at its pixels).
    void setDrawing(bool on) { drawing_ = on; }

private:
    void take(Image&& straight) const;

    mutable Surface surface_;
    int w_, h_;
    bool paintable_;
    bool disposed_ = false;
    mutable bool here_ = true;
    PictureSource source_;
    bool drawing_ = true;
};

}  // namespace plat::headless
