// The bitmap font "handel": printable ASCII in white letters with a dark outline, written as an
// AngelCode BMFont text descriptor with one page picture.

#include <cmath>
#include <stdexcept>
#include <vector>

#include "Canvas.hpp"
#include "FontDescriptor.hpp"
#include "Pictures.hpp"
#include "Style.hpp"
#include "Text.hpp"

namespace {

constexpr double fontSize = 30;
// A narrower cut of the condensed face: the tutorial texts must end clear of the HUD's buttons
// at their placed scale.
constexpr double condense = 0.8;
// Goes doubled to inkLetters() and rounded, as 3, into the descriptor.
constexpr double outline = 2.6;
constexpr int pad = 4;  // room for the outline and the shadow around each glyph
constexpr int pageSize = 512;

// A character without ink, such as the space, keeps an empty image and zero offsets but still has
// its advance.
struct Glyph {
    int id;
    Image image;
    int x = 0, y = 0;  // on the page
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

// The font matrix is set last and so decides the size: 24 across and 30 up. It belongs to the
// context, so measuring and painting must each call this to get matching shapes.
void useHandel(cairo_t* cr) {
    useFace(cr, Face::SansCondensedBold, fontSize);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, fontSize * condense, fontSize);
    cairo_set_font_matrix(cr, &m);
}

// (ox, oy) is the letter's origin on the baseline, not the corner of its picture.
void paintGlyph(cairo_t* cr, const std::string& letter, double ox, double oy) {
    cairo_new_path(cr);
    cairo_move_to(cr, ox, oy);
    cairo_text_path(cr, letter.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);  // the outline's too
    inkLetters(cr, 1.6, 0.85, 2 * outline, {hex(0xffffff), hex(0xe6dcc6), hex(0xffffff)}, 1.2, 0);
}

}  // namespace

// Measures and paints each letter into its own picture, packs the pictures onto the page, then
// writes the page and a descriptor with the positions found.
void writeFont(const std::filesystem::path& dir) {
    // Serves only for measuring, so its size does not matter.
    Image scratch(8, 8);
    auto measureCtx = scratch.context();
    useHandel(measureCtx.get());
    cairo_font_extents_t fe;
    cairo_font_extents(measureCtx.get(), &fe);
    // An ascent of 28 gives base 32. A letter whose y_bearing is -21.4 then has top -26 and
    // yoffset 6; the padding in both cancels out.
    const int base = static_cast<int>(std::ceil(fe.ascent)) + pad;
    const int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent)) + 4;

    std::vector<Glyph> glyphs;
    for (int id = 32; id <= 126; ++id) {
        const std::string letter(1, static_cast<char>(id));
        cairo_text_extents_t e;
        cairo_text_extents(measureCtx.get(), letter.c_str(), &e);
        Glyph g{id, {}};
        g.xadvance = static_cast<int>(std::lround(e.x_advance)) + 1;
        if (e.width <= 0 || e.height <= 0) {
            glyphs.push_back(std::move(g));
            continue;
        }
        // Rounding outwards before padding keeps partly covered edge pixels inside the picture.
        const int left = static_cast<int>(std::floor(e.x_bearing)) - pad;
        const int top = static_cast<int>(std::floor(e.y_bearing)) - pad;
        const int right = static_cast<int>(std::ceil(e.x_bearing + e.width)) + pad;
        const int bottom = static_cast<int>(std::ceil(e.y_bearing + e.height)) + pad;
        g.image = Image(right - left, bottom - top);
        auto ctx = g.image.context();
        useHandel(ctx.get());
        // Moves the padded corner to pixel (0, 0): an x_bearing of 1.3 gives left -3, so the
        // letter's origin lies at x = 3.
        paintGlyph(ctx.get(), letter, -left, -top);
        g.xoffset = left;
        g.yoffset = base + top;
        glyphs.push_back(std::move(g));
    }

    // Rows of glyphs on one page.
    Image page(pageSize, pageSize);
    // Leaves one pixel free at the page's border and two between glyphs, the spacing stated in the
    // descriptor.
    int x = 1, y = 1, rowHeight = 0;
    for (Glyph& g : glyphs) {
        if (g.image.empty()) continue;
        // A glyph 30 pixels wide still fits at x = 481, since 481 + 30 + 1 is just 512.
        if (x + g.image.width() + 1 > pageSize) {
            x = 1;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        // Has to be tested before copying, because blitExtruded() silently drops pixels beyond the
        // page.
        if (y + g.image.height() + 1 > pageSize)
            throw std::runtime_error("handel: glyphs do not fit the page");
        g.x = x;
        g.y = y;
        page.blitExtruded(g.image, x, y, 0);
        x += g.image.width() + 2;
        rowHeight = std::max(rowHeight, g.image.height());
    }
    page.writePng(dir / "handel_0.png");

    // pageFile must name the picture written just above.
    fontdesc::Font desc{.face = "handel",
                        .size = static_cast<int>(fontSize),
                        .bold = true,
                        .smooth = true,
                        .spacing = 2,
                        .outline = static_cast<int>(std::lround(outline)),
                        .lineHeight = lineHeight,
                        .base = base,
                        .pageWidth = pageSize,
                        .pageHeight = pageSize,
                        .pageFile = "handel_0.png",
                        .glyphs = {}};
    // Characters without ink are listed too, with zero size, so that their advance is not lost.
    for (const Glyph& g : glyphs)
        desc.glyphs.push_back({.id = g.id,
                               .x = g.x,
                               .y = g.y,
                               .width = g.image.empty() ? 0 : g.image.width(),
                               .height = g.image.empty() ? 0 : g.image.height(),
                               .xoffset = g.xoffset,
                               .yoffset = g.yoffset,
                               .xadvance = g.xadvance});
    fontdesc::write(dir / "handel.fnt", desc);
}
