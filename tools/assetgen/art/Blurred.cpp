// The blurred library of the distant backdrop: the same scenery at the same sizes and anchors,
// hazed towards the sky and softened. Pieces that the backdrop lays edge to edge are blurred
// together with their neighbours, so their joins stay seamless.

#include <cmath>
#include <map>

#include "Parts.hpp"
#include "Style.hpp"
#include "graphics/BlurredSymbols.hpp"

namespace {

constexpr double blurRes = 1.0;  // blurred pictures need no more than one pixel per unit
constexpr double blurRadius = 3.2;
constexpr double haze = 0.38;
const Rgb hazeColor = hex(0xb7dcef);

void hazeImage(Image& img) {
    img.flush();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const std::uint32_t p = img.pixel(x, y);
            const double a = (p >> 24) / 255.0;
            if (a == 0) continue;
            auto channel = [&](int shift, double hazeChannel) {
                const double c = ((p >> shift) & 0xff) / 255.0;
                const double mixed = c * (1 - haze) + hazeChannel * a * haze;
                return static_cast<std::uint32_t>(std::lround(std::clamp(mixed, 0.0, a) * 255));
            };
            img.setPixel(x, y,
                         (p & 0xff000000u) | (channel(16, hazeColor.r) << 16) |
                             (channel(8, hazeColor.g) << 8) | channel(0, hazeColor.b));
        }
    img.markDirty();
}

struct Neighbour {
    std::string name;
    double dx, dy;
};

}  // namespace

void drawBlurredBackdrop(Library& lib) {
    std::map<std::string, Piece> pieces;
    for (Piece& p : outdoorPieces()) pieces.emplace(p.name, std::move(p));
    for (Piece& p : groundPieces()) pieces.emplace(p.name, std::move(p));

    // Pieces laid edge to edge: what lies around each one in the backdrop's runs.
    std::map<std::string, std::vector<Neighbour>> neighbours = {
        {"GroundTile4",
         {{"GroundTile4", -100, 0},
          {"GroundTile4", 100, 0},
          {"GroundTileBlank", 0, 100},
          {"GroundTileBlank", -100, 100},
          {"GroundTileBlank", 100, 100}}},
        {"GroundTileEdge3",
         {{"GroundTile4", 100, 0}, {"GroundTileBlank", 0, 100}, {"GroundTileBlank", 100, 100}}},
        {"GroundTileBlank",
         {{"GroundTileBlank", -100, 0},
          {"GroundTileBlank", 100, 0},
          {"GroundTileBlank", 0, -100},
          {"GroundTileBlank", 0, 100},
          {"GroundTileBlank", -100, -100},
          {"GroundTileBlank", 100, -100},
          {"GroundTileBlank", -100, 100},
          {"GroundTileBlank", 100, 100}}},
    };
    for (const char* cliff : {"CliffSide1", "CliffSide3", "CliffSide4", "CliffSide5"})
        neighbours[cliff] = {{cliff, 0, -100},
                             {cliff, 0, 100},
                             {"GroundTileBlank", 100, 0},
                             {"GroundTileBlank", 100, -100},
                             {"GroundTileBlank", 100, 100}};

    for (const std::string_view symbol : blurredSymbols) {
        const std::string name(symbol);
        const Piece& piece = pieces.at(name);
        const auto it = neighbours.find(name);
        const bool joined = it != neighbours.end();
        // Joined pieces keep exactly their cell; the others get room for the blur to spread.
        const double margin = joined ? 0 : blurRadius * 2.5;
        Box box{piece.box.x0 - margin, piece.box.y0 - margin, piece.box.x1 + margin, piece.box.y1 + margin};
        if (joined) {  // the cell and the overlap its neighbours cover
            box.x0 = std::max(box.x0, -51.5);
            box.x1 = std::min(box.x1, 51.5);
            if (name.starts_with("CliffSide") || name == "GroundTileBlank") box.y0 = -51.5;
            box.y1 = 51.5;
        }
        // Paint with the neighbours around, blur, then keep the piece's own box.
        const double pad = blurRadius * 3;
        Box wide{box.x0 - pad, box.y0 - pad, box.x1 + pad, box.y1 + pad};
        Frame frame = paintFrame(blurRes, wide, [&](cairo_t* cr) {
            if (joined)
                for (const Neighbour& n : it->second) {
                    cairo_save(cr);
                    cairo_translate(cr, n.dx, n.dy);
                    pieces.at(n.name).paint(cr);
                    cairo_restore(cr);
                }
            piece.paint(cr);
        });
        hazeImage(frame.image);
        frame.image.blur(blurRadius * blurRes);
        const int cx = static_cast<int>(std::lround(pad * blurRes)), cy = cx;
        Frame kept;
        kept.image =
            frame.image.cropped({cx, cy, frame.image.width() - 2 * cx, frame.image.height() - 2 * cy});
        kept.originX = frame.originX - cx;
        kept.originY = frame.originY - cy;
        Symbol s{name, blurRes, {}, !joined};
        s.frames.push_back(std::move(kept));
        lib.add(std::move(s));
    }
}
