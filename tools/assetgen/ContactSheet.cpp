/*
 * Draws the chosen symbols of several libraries into one PNG, each with a title, its frames side
 * by side and a cross at each frame's origin. It works in three steps: measure a block per symbol,
 * place the blocks in rows, then paint them. The picture's height is known only after placing, so
 * nothing is painted before that. Measuring and painting must agree on the scale factor and the
 * step between frames.
 */
#include "ContactSheet.hpp"

#include <algorithm>
#include <cmath>

#include "Style.hpp"

namespace {

// Points into the caller's library, which must stay unchanged until the sheet is written.
struct Block {
    std::string title;
    const Symbol* symbol;
    double width, height;  // pixels
    double originY;        // baseline of the frames' origins from the block's top
};

constexpr double labelHeight = 18, gap = 10;

// Extent of a frame about its origin, in contact-sheet pixels.
Box frameExtent(const Frame& f, double factor) {
    // An image 40 pixels wide with originX 10 and factor 0.5 reaches from -5 to 15.
    return {-f.originX * factor, -f.originY * factor, (f.image.width() - f.originX) * factor,
            (f.image.height() - f.originY) * factor};
}

}  // namespace

void writeContactSheet(const std::vector<std::pair<std::string, const Library*>>& libraries,
                       const std::filesystem::path& file, const ContactSheetOptions& options) {
    std::vector<Block> blocks;
    for (const auto& [libraryName, library] : libraries)
        for (const Symbol& s : library->symbols()) {
            if (!options.filter.empty() && s.name.find(options.filter) == std::string::npos) continue;
            // Dividing by the storage scale shows symbols stored at 1 and at 2 in the same design
            // size; at zoom 1 a symbol of scale 2 is halved.
            const double factor = options.zoom / s.scale;
            // Starting from 0 keeps the origin line inside the block even when the frames lie
            // wholly above or below it.
            double top = 0, bottom = 0, width = 0;
            for (const Frame& f : s.frames) {
                const Box e = frameExtent(f, factor);
                top = std::min(top, e.y0);
                bottom = std::max(bottom, e.y1);
            }
            for (const Frame& f : s.frames) {
                const Box e = frameExtent(f, factor);
                width += std::max(e.x1 - e.x0, 8.0) + 4;
            }
            // A four-frame symbol of scale 2 in a library called "blurred" gets its name followed
            // by "[4]", "s2" and "blurred".
            std::string title =
                s.name + (s.frames.size() > 1 ? "  [" + std::to_string(s.frames.size()) + "]" : "") + "  s" +
                (s.scale == 1 ? "1" : "2") + (libraryName.empty() ? "" : "  " + libraryName);
            // The label's width is an estimate of 7 pixels per byte, so a title of 20 characters
            // reserves 140.
            const double labelWidth = 7.0 * title.size();
            // With top -30 and bottom 10 the block is 18 + 30 + 10 + 10 = 68 high and its origin
            // line lies at 48.
            blocks.push_back({title, &s, std::max(width, labelWidth) + gap, labelHeight - top + bottom + gap,
                              labelHeight - top});
        }

    // Rows of blocks, each block wrapping its frames when wider than the picture.
    const double W = options.width;
    struct Placed {
        const Block* block;
        double x, y;
    };
    std::vector<Placed> placed;
    double x = gap, y = gap, rowHeight = 0;
    for (Block& b : blocks) {
        // The cap, 2380 pixels at the default width of 2400, lets every block fit a row of its
        // own.
        b.width = std::min(b.width, W - 2 * gap);
        if (x + b.width > W - gap) {
            x = gap;
            y += rowHeight;
            rowHeight = 0;
        }
        // Keeps a pointer into `blocks`, which must not grow from here on.
        placed.push_back({&b, x, y});
        x += b.width;
        rowHeight = std::max(rowHeight, b.height);
    }
    const double H = y + rowHeight + gap;

    // With no matching symbol the height would be 20, so the minimum of 32 applies.
    Image sheet(static_cast<int>(W), static_cast<int>(std::max(H, 32.0)));
    auto ctx = sheet.context();
    cairo_t* cr = ctx.get();
    cairo_set_source_rgb(cr, 0.80, 0.84, 0.87);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 11);
    for (const Placed& p : placed) {
        const Block& b = *p.block;
        const Symbol& s = *b.symbol;
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_rectangle(cr, p.x, p.y, b.width - 4, b.height - 4);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
        cairo_move_to(cr, p.x + 3, p.y + 13);
        cairo_show_text(cr, b.title.c_str());
        const double factor = options.zoom / s.scale;
        double fx = p.x + 2;
        for (std::size_t i = 0; i < s.frames.size(); ++i) {
            const Frame& f = s.frames[i];
            const Box e = frameExtent(f, factor);
            // Puts the frame's left edge at fx, while the shared originY lines up the origins of
            // all the symbol's frames.
            const double ox = fx - e.x0, oy = p.y + b.originY;
            cairo_save(cr);
            cairo_translate(cr, ox, oy);
            cairo_scale(cr, factor, factor);
            // The offset is in image pixels because the scale is already set; it brings the
            // frame's origin to (ox, oy).
            cairo_set_source_surface(cr, f.image.surface(), -f.originX, -f.originY);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            // Origin marker.
            cairo_set_source_rgba(cr, 0.9, 0.1, 0.6, 0.8);
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, ox - 4, oy);
            cairo_line_to(cr, ox + 4, oy);
            cairo_move_to(cr, ox, oy - 4);
            cairo_line_to(cr, ox, oy + 4);
            cairo_stroke(cr);
            // Has to match the step used when measuring the width.
            fx += std::max(e.x1 - e.x0, 8.0) + 4;
        }
    }
    sheet.writePng(file);
}
