/*
 * Composes a named scene from a library's symbols and saves it as one PNG. writePreview sets up a
 * canvas measured in design units, paints the scene's background and hands Items to place, which
 * looks up each symbol and draws one of its frames. Items are drawn in list order, so later ones
 * cover earlier ones and the order of the layout tables matters. The scenes with a fixed table
 * share the drawing loop at the end; the others draw everything in their own branch.
 */
#include "Preview.hpp"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "Style.hpp"

namespace {

// The position is where the symbol's origin goes, in design units. `rotation` is in degrees,
// clockwise on the picture, and a negative scale mirrors about the origin. The defaults let a row
// give just a name and a position.
struct Item {
    const char* name;
    double x, y, rotation = 0, scaleX = 1, scaleY = 1;
    int frame = 0;
    bool fixedScale = false;  // the scale replaces the symbol's drawing scale, as some screens do
};

// Draws frame `frame` of a symbol at its drawing scale times the item's, turned about its anchor.
void place(cairo_t* cr, const Library& lib, const Item& item) {
    const Symbol* s = lib.find(item.name);
    if (!s) throw std::runtime_error(std::string("preview: no symbol ") + item.name);
    // A frame past the end shows the last one: 11 asked of a symbol with 8 frames draws frame 7.
    // For a symbol without frames the subtraction wraps to a huge number, and `at` throws.
    const Frame& f = s->frames.at(std::min<std::size_t>(item.frame, s->frames.size() - 1));
    cairo_save(cr);
    // Cairo applies the latest transform to the points first, so the picture is scaled about its
    // origin, then turned, then moved to its position. Another order would shift or skew items
    // that are both turned and scaled.
    cairo_translate(cr, item.x, item.y);
    cairo_rotate(cr, item.rotation * pi / 180);
    // Divides the drawing scale out: a frame 200 pixels wide with scale 2 covers 100 units. With
    // `fixedScale` the item's scale applies to the pixels directly, so the same frame at 0.8
    // covers 160.
    const double base = item.fixedScale ? 1 : 1 / s->scale;
    cairo_scale(cr, item.scaleX * base, item.scaleY * base);
    // Shifts the picture so that its origin falls on (0, 0), the one point that turning and
    // mirroring leave in place.
    cairo_set_source_surface(cr, f.image.surface(), -f.originX, -f.originY);
    // The filter belongs to the source pattern, which the call above has just replaced, so it has
    // to be set afterwards and again for each item.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Uses the same colour stops as sky() in Pictures.cpp, spread over the 400 units of the design
// height. A change to one needs the same change in the other, or previews stop matching the
// background picture.
void skyBackground(cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 400);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.33, 0.64, 0.90);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.56, 0.80, 0.95);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.82, 0.93, 0.98);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// The title screen's fixed layout, container by container (left, right, centre, top).
const std::vector<Item> titleLayout = {
    // left
    {"Bush", 129, 238},
    {"Tree4", 84, 144},
    {"House", 20.7, 152.5, 0, -1, 1},
    {"DeathKnightIdle", 94, 171},
    {"BackgroundRock", 3, 226},
    {"GroundTile4", 12, 298},
    {"GroundTileEdge", 112, 298, 0, -1, 1},
    {"CliffSide5", 113, 398, 0, -1, 1},
    {"GroundTileBlank", 13, 398},
    {"RockDecor3", 76, 313},
    {"RockDecor4", 11.2, 318.2},
    {"RockDecorSmall2", 103.2, 370.15},
    {"RockDecor5", 116, 296},
    {"Scratch13", 91.55, 342.15},
    {"Scratch2", 9.25, 308.15},
    {"Scratch3", 104, 328},
    // right
    {"Bush4", 488, 19},
    {"Tree1", 390, 290},
    {"CastleBackground4", 518, 260},
    {"Banner", 520, 133},
    {"DeathKnightIdle", 496, 222, 0, -1, 1},
    {"Bush2", 455, 343},
    {"Barrel", 550, 322},
    {"Box", 492, 327},
    {"GroundTile3", 491, 403},
    {"GroundTileInclineDecline2", 392, 450},
    {"GroundTileEdge3", 591, 403, 0, -1, 1},
    {"RockDecor1", 464.35, 388.2},
    {"RockDecor2", 525.25, 395.15},
    {"Scratch13", 437.25, 393.15},
    {"Scratch4", 554, 405},
    {"Scratch2", 456, 416},
    // centre
    {"Bush3", 350, 309},
    {"BackgroundRock2", 245, 306},
    {"TreasureChestOpened", 300, 295.45},
    {"Diamond", 253, 305},
    {"Key", 341.05, 296, 315},
    {"GroundTileEdge", 335, 367, 0, -1, 1},
    {"GroundTileEdge3", 258, 367},
    {"RockDecor6", 251.25, 360.15},
    {"Scratch7", 266.55, 388.2},
    {"Scratch5", 266.55, 388.2},
    {"Scratch4", 266.55, 388.2},
    {"Scratch14", 335.25, 391.15},
    // top
    {"SoundButton", 45, 286},
    {"MusicButton", 45, 224},
    {"Title", 300, 72},
    {"PlayButton", 300, 359},
    {"SettingsButton", 45, 359},
    {"MoreGamesButton", 555, 359}};

// Level 1's playing pieces, with scenery of our own around them.
const std::vector<Item> levelLayout = {{"CastleBackground2", 520, 250},
                                       {"House", 90, 200},
                                       {"BackgroundRock2", 300, 325},
                                       {"Tree1", 360, 210},
                                       {"Tree2", 430, 230},
                                       {"BackgroundBush1", 230, 300},
                                       {"GroundTileBlank", 152, 443.9, 0, 4.46, 1.3695},
                                       {"CliffSide5", 52, 443.9},
                                       {"WoodenNail", 469, 109},
                                       {"WoodenNail", 226, 184},
                                       {"WoodenNail", 163, 96},
                                       {"DeathKnightIdle", 153.2, 220.7},
                                       {"DeathKnightIdle", 475.85, 266.7, 0, -1, 1},
                                       {"GroundTile1", 152, 343.9},
                                       {"GroundTile1", 352, 390.9},
                                       {"Box", 553, 267},
                                       {"Box", 553, 319},
                                       {"RockDecor", 57.95, 286.08, 13.56},
                                       {"GroundTile1", 452, 390.9},
                                       {"GroundTileEdge2", 552, 390.9, 0, -1, 1},
                                       {"GroundTileEdge", 52, 343.9},
                                       {"GroundTileInclineDecline", 252, 390.9, 0, -1, 1},
                                       {"Fruit", 470, 105},
                                       {"Fruit", 225, 183},
                                       {"Fruit", 162, 95},
                                       {"RockDecor2", 120, 330},
                                       {"RockDecor5", 400, 372},
                                       {"RockDecorSmall1", 330, 365},
                                       {"Scratch2", 180, 318},
                                       {"Scratch14", 470, 378},
                                       {"ArcherRun", 300, 340, 0, 1, 1, 11},
                                       {"LevelButton", 570, 30},
                                       {"RestartButton", 570, 90},
                                       {"HandIconTap", 194, 117}};

// Listed from back to front: furnishings first, then the floor blocks at y 375 in steps of 50 with
// two more on top at 325, then the pieces in front. The torch is held at frame 3.
const std::vector<Item> castleLayout = {{"CastleWindow", 200, 150},
                                        {"CastleCurtain", 130, 170},
                                        {"Torch", 330, 150, 0, 1, 1, 3},
                                        {"CastleShieldSwordSet", 460, 130},
                                        {"CastleShelf", 420, 250},
                                        {"CastleTable", 250, 290},
                                        {"CastleChair", 190, 300},
                                        {"CastleColumn", 560, 200},
                                        {"CastleBlock", 75, 375},
                                        {"CastleBlock2", 125, 375},
                                        {"CastleBlock3", 175, 375},
                                        {"CastleBlock4", 225, 375},
                                        {"CastleBlock5", 275, 375},
                                        {"CastleBlock6", 325, 375},
                                        {"CastleBlock", 375, 375},
                                        {"CastleBlock2", 425, 375},
                                        {"CastleBlock3", 475, 375},
                                        {"CastleBlock", 425, 325},
                                        {"CastleBlock6", 475, 325},
                                        {"SwingingDoorMetal", 300, 220, -8},
                                        {"MetalNail", 240, 228},
                                        {"Key", 330, 190},
                                        {"TreasureChestNewOpened", 130, 326},
                                        {"Coin", 200, 342},
                                        {"DeathKnightIdle", 450, 199},
                                        {"RockBlock", 360, 315},
                                        {"CircleRock", 300, 328},
                                        {"SwingingDoorMetaSmall", 470, 280}};

// Covers the wall with four rows of 100 x 100 squares, odd rows pushed right by 20. Column -1
// fills the 20 units which that push leaves open at the left edge.
void castleWall(cairo_t* cr, const Library& lib) {
    const Symbol* a = lib.find("CastleTileBackground1");
    const Symbol* b = lib.find("CastleTileBackground2");
    for (int row = 0; row < 4; ++row)
        for (int col = -1; col < 7; ++col) {
            // Picks the second tile for one square in five. As a row counts seven, the pattern
            // moves by two places from row to row: column 2 in row 0, columns 0 and 5 in row 1.
            // The remainder of -1 at the very first square just selects the first tile.
            const Symbol* s = (row * 7 + col) % 5 == 2 ? b : a;
            const double x = col * 100 + (row % 2 ? 20 : 0);
            cairo_set_source_surface(cr, s->frames[0].image.surface(), x, row * 100);
            // Repeats the tile's edge pixels outwards. Otherwise a zoomed tile would blend into
            // transparency at its rim and show seams between the squares.
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_rectangle(cr, x, row * 100, 100, 100);
            cairo_fill(cr);
        }
}

}  // namespace

void writePreview(const Library& lib, const std::string& scene, const std::filesystem::path& file,
                  double zoom, Region region) {
    // Fractions of a pixel are cut off: a region 33.3 wide at zoom 2 gives 66 pixels.
    Image img(static_cast<int>(region.w * zoom), static_cast<int>(region.h * zoom));
    auto ctx = img.context();
    cairo_t* cr = ctx.get();
    // Scaling comes before the shift, so the region's corner counts in design units. With zoom 2
    // and region.x 100, the point 100 lands on pixel 0 and 150 on pixel 100.
    cairo_scale(cr, zoom, zoom);
    cairo_translate(cr, -region.x, -region.y);
    // Stays null for scenes that finish drawing in their own branch.
    const std::vector<Item>* items = nullptr;
    if (scene == "title") {
        skyBackground(cr);
        place(cr, lib, {"Cloud3", 120, 60});
        place(cr, lib, {"Cloud7", 430, 110});
        items = &titleLayout;
    } else if (scene == "level") {
        skyBackground(cr);
        place(cr, lib, {"Cloud1", 300, 50});
        items = &levelLayout;
    } else if (scene == "castle") {
        castleWall(cr, lib);
        items = &castleLayout;
    } else if (scene == "overlay") {
        // The end-of-level overlay at rest with two gems earned, over a level.
        skyBackground(cr);
        for (const Item& item : levelLayout) place(cr, lib, item);
        // The resting picture of an animation is its last frame. Taking the index from the library
        // keeps this right when the number of drawn frames changes.
        const int scrollEnd = static_cast<int>(lib.find("LevelCompleteScroll")->frames.size()) - 1;
        const int gemEnd = static_cast<int>(lib.find("GemAppear")->frames.size()) - 1;
        const int perfectEnd = static_cast<int>(lib.find("PerfectAnimation")->frames.size()) - 1;
        // The animated pieces use `fixedScale`, so their pixels are drawn at the scale given here;
        // the buttons still have their drawing scale divided out. The scroll comes first because
        // the gems lie on top of it.
        const std::vector<Item> overlay = {{"LevelCompleteScroll", 300, 100, 0, 1, 1, scrollEnd, true},
                                           {"GemAppear", 300 - 46.8, 122, 0, 0.8, 0.8, gemEnd, true},
                                           {"GemAppear", 300, 102, 0, 0.8, 0.8, gemEnd, true},
                                           {"GemAppear", 300 + 46.8, 122, 0, 0.8, 0.8, gemEnd, true},
                                           {"PerfectAnimation", 300, 186, 0, 1, 1, perfectEnd, true},
                                           {"LevelButton", 200, 270},
                                           {"RestartButton", 300, 270},
                                           {"NextButton", 400, 270},
                                           {"MoreGamesButton", 300, 340}};
        for (const Item& item : overlay) place(cr, lib, item);
    } else if (scene == "select") {
        // A page of the level select: faces with their numbers put at (30, 29) from the top-left.
        skyBackground(cr);
        cairo_rectangle(cr, 90, 5, 420, 305);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill(cr);
        // Five columns of 60 and three rows of 75 share what the 420 x 305 panel has left: 120 / 5
        // = 24 across and 80 / 3 = 26.7 down. Half a gap goes before the first cell, and half
        // remains after the last.
        const double gx = (420 - 300) / 5.0, gy = (305 - 225) / 3.0;
        for (int i = 0; i < 15; ++i) {
            // Adding 30 and 37.5 leads from a cell's top-left to its centre. The first cell gives
            // x = 90 + 12 + 30 = 132 and y = 5 + 13.3 + 37.5 = 55.8; the sixth starts the next row
            // at y 157.5.
            const double x = 90 + gx / 2 + (i % 5) * (60 + gx) + 30,
                         y = 5 + gy / 2 + (i / 5) * (75 + gy) + 37.5;
            // Frames 0 to 3 come round in turn, so one page shows the different faces side by
            // side.
            place(cr, lib, {"EmptyButton", x, y, 0, 1, 1, i % 4});
            // Goes back from the centre to the cell's corner before adding the offset, so the
            // first number lands at (132, 47.3).
            place(cr, lib, {"LevelFont", x - 30 + 30, y - 37.5 + 29, 0, 1, 1, i});
        }
        place(cr, lib, {"NextButton", 420, 360});
        place(cr, lib, {"NextButton", 180, 360, 0, -1, 1});
    } else {
        // Thrown before the picture is saved, so an unknown name writes no file.
        throw std::invalid_argument("preview scenes are title, level, castle, overlay and select, not " +
                                    scene);
    }
    if (items)
        for (const Item& item : *items) place(cr, lib, item);
    img.writePng(file);
}
