// The sky behind everything, the publisher and studio splash pictures, and "texts.json".

#include "Pictures.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

#include "Canvas.hpp"
#include "Style.hpp"
#include "Text.hpp"

namespace {

void sky(const std::filesystem::path& file) {
    // Stretched to the stage: a vertical gradient is all it needs to be.
    Image img(8, 256);
    auto ctx = img.context();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 256);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.33, 0.64, 0.90);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.56, 0.80, 0.95);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.82, 0.93, 0.98);
    cairo_set_source(ctx.get(), g);
    cairo_paint(ctx.get());
    // The context keeps its own reference to the pattern while it is the source, so this gives up
    // only ours.
    cairo_pattern_destroy(g);
    img.writePng(file);
}

// A line of spaced capitals centred on x, filled in one colour.
void caption(cairo_t* cr, const std::string& text, double size, double x, double baseline, double tracking,
             Rgb color) {
    // The face has to be set before the path is built, since the letter outlines come from the
    // font in force on the context.
    useFace(cr, Face::SansBold, size);
    cairo_new_path(cr);
    spacedTextPath(cr, text, x, baseline, tracking);
    setColor(cr, color);
    cairo_fill(cr);
}

// Publisher: a full-bleed picture, 3:2, scaled to cover the screen. Its content stays in the middle
// third of the width and the middle of the height, which every screen shape shows.
void publisher(const std::filesystem::path& file) {
    // Painted from back to front: backdrop, head, cheeks, ears and eyes, nose, the head's outline,
    // then the captions. The head is described around (0, 0) in small units, while the captions
    // use picture pixels.
    const int W = 1200, H = 800;
    Image img(W, H);
    auto ctx = img.context();
    cairo_t* cr = ctx.get();
    cairo_pattern_t* bg = cairo_pattern_create_radial(W / 2.0, H / 2.0, 60, W / 2.0, H / 2.0, 760);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.16, 0.28, 0.42);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.05, 0.08, 0.15);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);
    // Puts the head's origin at (600, 305). Its chin, 34 units down, comes to 305 + 34 * 2.6,
    // about 393, well above the first caption's baseline at 500.
    cairo_translate(cr, W / 2.0, H / 2.0 - 95);
    cairo_scale(cr, 2.6, 2.6);
    // A fox head of flat facets.
    const Material fur{hex(0xf08a2c), hex(0xc0601a), hex(0xffb45e)};
    auto head = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -38, -40);
        cairo_line_to(c, -14, -20);
        cairo_line_to(c, 14, -20);
        cairo_line_to(c, 38, -40);
        cairo_line_to(c, 34, 0);
        cairo_line_to(c, 0, 34);
        cairo_line_to(c, -34, 0);
        cairo_close_path(c);
    };
    celFill(cr, head, fur, 3, 2);
    // The path passes through (0, 34) twice, which makes two facets that meet at the chin. Their
    // outer edges are the head's own lower edges.
    auto cheeks = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -34, 0);
        cairo_line_to(c, -12, 6);
        cairo_line_to(c, 0, 34);
        cairo_line_to(c, 12, 6);
        cairo_line_to(c, 34, 0);
        cairo_line_to(c, 0, 34);
        cairo_close_path(c);
    };
    celFill(cr, cheeks, pal::cream, 1.5, 0);
    // `dir` mirrors one set of points: -1 gives the left ear and eye, 1 the right.
    for (double dir : {-1.0, 1.0}) {
        auto ear = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, dir * 34, -34);
            cairo_line_to(c, dir * 18, -22);
            cairo_line_to(c, dir * 30, -18);
            cairo_close_path(c);
        };
        setColor(cr, hex(0x5a2a12));
        ear(cr);
        cairo_fill(cr);
        auto eye = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, dir * 8, -4);
            cairo_line_to(c, dir * 20, -8);
            cairo_line_to(c, dir * 16, -1);
            cairo_close_path(c);
        };
        setColor(cr, hex(0x1a1410));
        eye(cr);
        cairo_fill(cr);
    }
    auto nose = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -5, 25);
        cairo_line_to(c, 5, 25);
        cairo_line_to(c, 0, 33);
        cairo_close_path(c);
    };
    setColor(cr, hex(0x1a1410));
    nose(cr);
    cairo_fill(cr);
    // The line lies half inside the path, so drawing it before the cheeks would let their fill
    // cover part of it.
    ink(cr, head, 2.2);
    // Drops the shift and the scale. Without this a caption of size 84 would come out 2.6 times as
    // large, about 218 pixels, and far from its place.
    cairo_identity_matrix(cr);
    caption(cr, "VOSK", 84, W / 2.0, H / 2.0 + 100, 12, {1, 1, 1});
    caption(cr, "GAMES", 40, W / 2.0, H / 2.0 + 152, 14, {1, 1, 1});
    caption(cr, "PRESENTS", 20, W / 2.0, H / 2.0 + 196, 8, hex(0xf0a050));
    img.writePng(file);
}

// Studio: a logo on transparent ground, shown over black.
void studio(const std::filesystem::path& file) {
    // Nothing is painted behind the logo, so the ground stays as Image creates it.
    const int W = 960, H = 640;
    Image img(W, H);
    auto ctx = img.context();
    cairo_t* cr = ctx.get();
    cairo_translate(cr, W / 2.0, H / 2.0 - 70);
    cairo_scale(cr, 3, 3);
    const Material tiles[] = {{hex(0xe8504a), hex(0xb0302e), hex(0xff8a80)},
                              {hex(0xf2c43a), hex(0xc99a22), hex(0xffe58a)},
                              {hex(0x4fae5a), hex(0x2f7d3c), hex(0x8ad690)},
                              {hex(0x4f8fd8), hex(0x2f63a8), hex(0x9ac5f2)}};
    cairo_rotate(cr, pi / 4);
    for (int i = 0; i < 4; ++i) {
        // `i % 2` is the column and `i / 2` the row, so tile 3 starts at (1, 1). Tiles of 24 at
        // steps of 26 leave a gap of 2, and the group reaches from -25 to 25 both ways, which
        // keeps it centred under the 45 degree turn.
        const double x = (i % 2) * 26 - 25, y = (i / 2) * 26 - 25;
        auto tile = [=](cairo_t* c) { roundedRectPath(c, x, y, 24, 24, 6); };
        celFill(cr, tile, tiles[i], 3, 2);
        ink(cr, tile, 2.2, hex(0x101010));
    }
    cairo_identity_matrix(cr);
    caption(cr, "QUADREL", 64, W / 2.0, H / 2.0 + 140, 8, {1, 1, 1});
    caption(cr, "GAMES", 30, W / 2.0, H / 2.0 + 190, 14, hex(0xf2c43a));
    img.writePng(file);
}

}  // namespace

void writePictures(const std::filesystem::path& dir) {
    sky(dir / "background.png");
    publisher(dir / "VoskGames_brand.png");
    studio(dir / "QuadrelGamesSplash.png");
}

std::string tutorialTexts() {
    struct Entry {
        const char* key;
        const char* text;
        double x, y;
        const char* align;
    };
    const Entry entries[] = {{"lev1", "Get Rid Of The Guards!", 180, 120, "left"},
                             {"lev2", "You can remove wooden items.", 220, 40, "left"},
                             {"lev3", "All treasure items must touch green ground!", 300, 350, "center"}};
    // ordered_json keeps keys as they were inserted, so each entry begins with its text; the plain
    // json type would sort them by name.
    nlohmann::ordered_json tutorial = nlohmann::ordered_json::object();
    // A brace list whose items are all pairs led by a string becomes a JSON object; one item of
    // another shape would turn it into an array. The positions are doubles and print as 180.0,
    // while the rotation is an integer and prints as 0.
    for (const Entry& e : entries)
        tutorial[e.key] = {{"text", e.text},   {"posX", e.x},   {"posY", e.y},
                           {"align", e.align}, {"scale", 0.75}, {"rotate", 0}};
    nlohmann::ordered_json root = {{"tutorial", tutorial}};
    return root.dump(2) + "\n";
}
