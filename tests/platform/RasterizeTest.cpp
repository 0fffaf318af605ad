// The rasteriser's shortcuts for upright quads against working out every pixel on its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/CpuTexture.hpp"

using namespace plat;
using plat::headless::CpuTexture;
using plat::headless::Surface;

namespace {

// Straight RGBA noise with every alpha from clear to opaque; a quarter of it opaque.
std::vector<std::uint8_t> noise(int w, int h, std::uint32_t seed) {
    // The same seed gives the same bytes, so failures can be repeated. The seed wraps modulo 2^32,
    // and its top byte becomes the sample.
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        px[i] = std::uint8_t(seed >> 24);
        // Every fourth byte is an alpha; it is forced to 255 when two bits of the seed are both
        // zero, one chance in four.
        if (i % 4 == 3 && (seed >> 8) % 4 == 0) px[i] = 255;
    }
    return px;
}

// A destination with something on it to blend over, transparent in its top rows.
Surface canvas() {
    // The noise vector lives only until the end of this statement, so its pointer is good only
    // during the constructor call.
    CpuTexture under(24, 20, noise(24, 20, 7).data());
    Surface s = under.surface();
    // Clears 24 * 3 * 4 = 288 bytes, the top three rows, so blending is tried over transparent as
    // well as over noisy pixels.
    std::fill_n(s.pixels.begin(), 24 * 3 * 4, std::uint8_t(0));
    return s;
}

// `right` and `down` are edge vectors, not sizes, so a negative one mirrors the picture. With
// topLeft (15, 4), right (-10, 0) and down (0, 8) the corners run (15, 4), (5, 4), (5, 12), (15,
// 12).
Quad quad(const CpuTexture* tex, Rect source, Vec2 topLeft, Vec2 right, Vec2 down, Color color = {}) {
    Quad q;
    q.texture = tex;
    q.source = source;
    q.corners[0] = topLeft;
    q.corners[1] = {topLeft.x + right.x, topLeft.y + right.y};
    q.corners[2] = {topLeft.x + right.x + down.x, topLeft.y + right.y + down.y};
    q.corners[3] = {topLeft.x + down.x, topLeft.y + down.y};
    q.color = color;
    return q;
}

// One draw to try: the quad's parts as quad() takes them, and a clip in canvas pixels given as x,
// y, width and height.
struct Case {
    std::string name;
    const CpuTexture* texture;  // none: a fill
    Rect source;
    Vec2 topLeft, right, down;
    Color color;
    Rect clip;
};

// The full area of canvas(); the two sizes have to change together.
const Rect whole{0, 0, 24, 20};

}  // namespace

// Draws each case twice on identical canvases, once with the shortcuts and once pixel by pixel,
// and demands equal bytes. A new shortcut in the rasteriser needs a case here that reaches it.
TEST(Rasterize, UprightShortcutsGiveTheBytesOfThePixelByPixelPath) {
    auto opaqueNoise = [](int w, int h, std::uint32_t seed) {
        auto px = noise(w, h, seed);
        for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        return px;
    };
    // Both textures have the same size, so one list of cases serves for translucent and for opaque
    // texels.
    CpuTexture tex(10, 8, noise(10, 8, 3).data()), opaque(10, 8, opaqueNoise(10, 8, 5).data());
    // Drawn unscaled at (1, 2), its columns and rows land a rounding error off whole texels.
    CpuTexture wide(22, 13, noise(22, 13, 9).data()), wideOpaque(22, 13, opaqueNoise(22, 13, 13).data());
    // The second fill spans 2.5..14.5 by 3..12.5. Its clip leaves 2.5..9 by 5..12.5 and itself
    // runs past the canvas bottom, to y = 25.
    std::vector<Case> cases = {
        {"fill", nullptr, {}, {2, 3}, {12, 0}, {0, 9}, {0.2f, 0.9f, 0.4f, 1}, whole},
        {"translucent fill, clipped",
         nullptr,
         {},
         {2.5, 3},
         {12, 0},
         {0, 9.5},
         {1, 0.5f, 0, 0.4f},
         {0, 5, 9, 20}},
    };
    for (const CpuTexture* t : {&tex, &opaque}) {
        // Edge cases worth keeping: "one texel" takes the texture's last texel to the canvas's
        // last pixel. "off the left and top" starts at (-4, -3), so canvas pixel (0, 0) shows
        // texel (4, 3). "clipped through pixel centres" puts clip edges at x 4.5 and 13.5 and y
        // 10.5, exactly on centres, where both paths must agree on which side a pixel falls.
        // "quarter turn" and "sheared" have edges that don't follow the usual axes.
        const std::vector<Case> each = {
            {"whole-pixel copy", t, {0, 0, 10, 8}, {3, 4}, {10, 0}, {0, 8}, {}, whole},
            {"view of the texture", t, {2, 1, 5, 6}, {0, 0}, {5, 0}, {0, 6}, {}, whole},
            {"one texel", t, {9, 7, 1, 1}, {23, 19}, {1, 0}, {0, 1}, {}, whole},
            {"tinted", t, {0, 0, 10, 8}, {3, 4}, {10, 0}, {0, 8}, {0.8f, 0.3f, 1, 1}, whole},
            {"half opacity", t, {0, 0, 10, 8}, {3, 4}, {10, 0}, {0, 8}, {1, 1, 1, 0.5f}, whole},
            {"opacity above one", t, {0, 0, 10, 8}, {3, 4}, {10, 0}, {0, 8}, {1, 1, 1, 1.5f}, whole},
            {"fractional place", t, {0, 0, 10, 8}, {3.25, 4.5}, {10, 0}, {0, 8}, {}, whole},
            {"scaled up", t, {0, 0, 10, 8}, {1, 1}, {21, 0}, {0, 17.5}, {}, whole},
            {"scaled down", t, {0, 0, 10, 8}, {1, 1}, {4, 0}, {0, 3}, {}, whole},
            {"fractional source", t, {0.5, 0.25, 7.5, 6}, {2, 2}, {15, 0}, {0, 12}, {}, whole},
            {"mirrored", t, {0, 0, 10, 8}, {15, 4}, {-10, 0}, {0, 8}, {}, whole},
            {"upside down", t, {0, 0, 10, 8}, {3, 14}, {10, 0}, {0, -8}, {}, whole},
            {"turned half a turn",
             t,
             {0, 0, 10, 8},
             {15.5, 14},
             {-12, 0},
             {0, -9},
             {0.5f, 1, 1, 0.75f},
             whole},
            {"off the left and top", t, {0, 0, 10, 8}, {-4, -3}, {10, 0}, {0, 8}, {}, whole},
            {"off the right and bottom", t, {0, 0, 10, 8}, {19, 16}, {10, 0}, {0, 8}, {}, whole},
            {"clipped", t, {0, 0, 10, 8}, {3, 4}, {10, 0}, {0, 8}, {}, {5, 6, 4, 3}},
            {"clipped through pixel centres",
             t,
             {0, 0, 10, 8},
             {1, 1},
             {21, 0},
             {0, 17.5},
             {},
             {4.5, 2.25, 9, 8.25}},
            {"clip outside the canvas", t, {0, 0, 10, 8}, {3, 4}, {10, 0}, {0, 8}, {}, {-10, -10, 100, 100}},
            {"quarter turn", t, {0, 0, 10, 8}, {12, 2}, {0, 10}, {-8, 0}, {}, whole},
            {"sheared", t, {0, 0, 10, 8}, {3, 4}, {10, 1}, {2, 8}, {}, whole},
        };
        cases.insert(cases.end(), each.begin(), each.end());
    }
    for (const CpuTexture* t : {&wide, &wideOpaque}) {
        // The mirrored case starts at x = 23 and runs left to 1, so it covers the same pixels as
        // the plain one. The clip of the last case ends at 2 + 9.5 = 11.5, on a pixel centre.
        const std::vector<Case> each = {
            {"22 x 13, off by rounding", t, {0, 0, 22, 13}, {1, 2}, {22, 0}, {0, 13}, {}, whole},
            {"22 x 13, tinted", t, {0, 0, 22, 13}, {1, 2}, {22, 0}, {0, 13}, {1, 0.5f, 1, 1}, whole},
            {"22 x 13, mirrored", t, {0, 0, 22, 13}, {23, 2}, {-22, 0}, {0, 13}, {}, whole},
            {"22 x 13, clipped", t, {0, 0, 22, 13}, {1, 2}, {22, 0}, {0, 13}, {}, {2, 3, 9.5, 6}},
        };
        cases.insert(cases.end(), each.begin(), each.end());
    }
    for (const Case& c : cases) {
        // The case names repeat for each texture, so the trace adds which kind of texels was
        // drawn.
        SCOPED_TRACE(c.name + (c.texture == &opaque || c.texture == &wideOpaque ? " (opaque texels)" : ""));
        const Quad q = quad(c.texture, c.source, c.topLeft, c.right, c.down, c.color);
        Surface fast = canvas(), slow = canvas();
        headless::rasterize(fast, q, c.clip);
        headless::rasterizeEachPixel(slow, q, c.clip);
        // Makes sure the case draws something; otherwise two paths that both did nothing would
        // count as equal.
        ASSERT_NE(slow.pixels, canvas().pixels);
        EXPECT_EQ(fast.pixels, slow.pixels);
    }
}

TEST(Rasterize, WholePixelCopiesOfOpaqueTexelsLandUnchanged) {
    auto px = noise(6, 5, 11);
    // Only fully opaque texels replace what lies beneath; with a lower alpha the canvas would mix
    // into the result.
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    CpuTexture tex(6, 5, px.data());
    Surface dst = canvas();
    headless::rasterize(dst, quad(&tex, {0, 0, 6, 5}, {2, 1}, {6, 0}, {0, 5}), whole);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const std::uint8_t* want = &tex.surface().pixels[(std::size_t(y) * 6 + x) * 4];
            // The copy is placed at (2, 1) on a canvas 24 pixels wide, so texel (0, 0) lands at
            // byte (1 * 24 + 2) * 4 = 104.
            const std::uint8_t* got = &dst.pixels[(std::size_t(y + 1) * 24 + x + 2) * 4];
            EXPECT_EQ(std::vector<std::uint8_t>(got, got + 4), std::vector<std::uint8_t>(want, want + 4))
                << x << ", " << y;
        }
}
