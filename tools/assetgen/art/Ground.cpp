// Ground: grass-topped earth tiles of 100-unit cells, slopes, run ends, the earth and cliff
// fillers beneath them, and the castle's stone blocks. The walkable top of every piece lies
// exactly on its body outline.

#include <cmath>
#include <functional>

#include "Parts.hpp"
#include "Style.hpp"

namespace {

// Pieces are 100-unit cells; each fill runs this far past the cell on the sides where a neighbour
// joins, so at any screen scale the joint is covered twice and never shows a gap.
constexpr double overlap = 1.5;
constexpr double cellBottom = 50 + overlap;
constexpr double surfaceInk = 2.4;

using Curve = std::function<double(double)>;

// Depth of the grass lip under the surface: rounded lobes 20 wide, meeting at the cell edges.
double grassDepth(double x, std::uint64_t seed) {
    const double u = (x + 50) / 20;
    const int lobe = static_cast<int>(std::floor(u));
    Rng rng(seed * 131 + static_cast<std::uint64_t>(lobe + 10));
    const double amp = rng.range(3.0, 7.0);
    const double t = u - lobe;
    return 7.5 + amp * std::pow(std::sin(pi * t), 0.8);
}

void curveTo(cairo_t* cr, const Curve& top, double x0, double x1, double offset, std::uint64_t seed,
             bool withLip) {
    // Steps of about one unit, ending exactly on x1.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(x1 - x0))));
    for (int i = 0; i <= steps; ++i) {
        const double x = x0 + (x1 - x0) * i / steps;
        cairo_line_to(cr, x, top(x) + (withLip ? grassDepth(x, seed) : 0) + offset);
    }
}

struct GroundSpec {
    Curve top;  // walkable surface y at x
    double x0 = -50, x1 = 50;
    bool leftEnd = false;  // the run ends at x0 with a rounded grass cap and a cliff edge
    std::uint64_t seed = 1;
};

// Fills the band between the surface (or the lip under it) from x0 to the cell's right and the
// same line `depth` lower.
void surfaceBand(cairo_t* cr, const GroundSpec& g, double x0, double depth, bool withLip, Rgb color) {
    cairo_new_path(cr);
    curveTo(cr, g.top, x0, g.x1, 0, g.seed, withLip);
    curveTo(cr, g.top, g.x1, x0, depth, g.seed, withLip);
    cairo_close_path(cr);
    setColor(cr, color);
    cairo_fill(cr);
}

// Rough cliff line of a run's left end, from the top of the earth down to the cell bottom.
void cliffEdge(cairo_t* cr, double xTop, double yTop, double yBottom, std::uint64_t seed, bool down) {
    Rng rng(seed * 7 + 3);
    const int steps = 8;
    std::vector<OutlinePoint> pts;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double jag = (i == 0 || i == steps) ? 0 : rng.range(-2.2, 2.2);
        pts.push_back({xTop - 2.5 * t + jag, yTop + (yBottom - yTop) * t});
    }
    if (down)
        for (const auto& p : pts) cairo_line_to(cr, p.x, p.y);
    else
        for (auto it = pts.rbegin(); it != pts.rend(); ++it) cairo_line_to(cr, it->x, it->y);
}

void earthDetails(cairo_t* cr, double x0, double x1, const Curve& top, Rng& rng, int pebbles) {
    for (int i = 0; i < pebbles; ++i) {
        const double px = rng.range(x0 + 8, x1 - 8);
        const double py = rng.range(top(px) + 22, cellBottom - 7);
        if (py > cellBottom - 6) continue;
        const double rx = rng.range(2.2, 4.8), ry = rx * rng.range(0.55, 0.8);
        auto shape = [=](cairo_t* c) { ellipsePath(c, px, py, rx, ry); };
        celFill(cr, shape, pal::stone, 1.1, 0.7);
        ink(cr, shape, 1.1, mix(pal::ink, pal::earth.shade, 0.3));
    }
    // A few dark dabs and root strands.
    for (int i = 0; i < 6; ++i) {
        const double px = rng.range(x0 + 5, x1 - 5), py = rng.range(top(px) + 16, cellBottom - 4);
        ellipsePath(cr, px, py, rng.range(1.2, 2.6), rng.range(0.6, 1.2));
        setColor(cr, pal::earth.shade, 0.8);
        cairo_fill(cr);
    }
    const int roots = 1 + rng.below(2);
    for (int i = 0; i < roots; ++i) {
        double px = rng.range(x0 + 12, x1 - 12), py = top(px) + 14;
        cairo_new_path(cr);
        cairo_move_to(cr, px, py);
        double angle = pi / 2 + rng.range(-0.6, 0.6);
        for (int s = 0; s < 4; ++s) {
            angle += rng.range(-0.5, 0.5);
            px += std::cos(angle) * 4;
            py += std::sin(angle) * 4;
            cairo_line_to(cr, px, py);
        }
        setColor(cr, pal::earth.shade);
        cairo_set_line_width(cr, 1.1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

void paintGroundInCell(cairo_t* cr, const GroundSpec& g);

void paintGround(cairo_t* cr, const GroundSpec& g) {
    // Nothing reaches further than the overlap with the neighbouring cells.
    cairo_save(cr);
    cairo_rectangle(cr, -50 - overlap, -130, 100 + 2 * overlap, 180 + overlap);
    cairo_clip(cr);
    paintGroundInCell(cr, g);
    cairo_restore(cr);
}

void paintGroundInCell(cairo_t* cr, const GroundSpec& g) {
    const double capX = g.x0;
    // Earth: from the surface down to the cell bottom.
    auto earthPath = [&](cairo_t* c) {
        cairo_new_path(c);
        curveTo(c, g.top, g.x0, g.x1, 0, g.seed, false);
        cairo_line_to(c, g.x1, cellBottom);
        if (g.leftEnd)
            cliffEdge(c, capX + 1, g.top(capX) + 6, cellBottom, g.seed, false);
        else
            cairo_line_to(c, g.x0, cellBottom);
        cairo_close_path(c);
    };
    cairo_save(cr);
    earthPath(cr);
    cairo_clip(cr);
    setColor(cr, pal::earth.base);
    cairo_paint(cr);
    // Shadow under the grass lip.
    surfaceBand(cr, g, g.x0 - 4, 5.5, true, pal::earth.shade);
    Rng rng(g.seed);
    earthDetails(cr, g.x0, g.x1, g.top, rng, 3 + rng.below(3));
    cairo_restore(cr);
    if (g.leftEnd) {
        // Light catches the cliff's rim on the left.
        cairo_save(cr);
        earthPath(cr);
        cairo_clip(cr);
        cairo_new_path(cr);
        cliffEdge(cr, capX + 1, g.top(capX) + 6, cellBottom, g.seed, true);
        cairo_set_line_width(cr, 7);
        setColor(cr, pal::earth.light);
        cairo_stroke(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        cliffEdge(cr, capX + 1, g.top(capX) + 6, cellBottom, g.seed, true);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }

    // Grass lip, with a rounded cap at a run's end. The cap starts where the body starts.
    const double capStart = g.x0 + 3;
    // From the right along the surface, round the cap at a run's end and back along the lip.
    // Closed, it is the grass; open, the line the lip is inked along.
    auto lip = [&](cairo_t* c, bool closed) {
        cairo_new_path(c);
        curveTo(c, g.top, g.x1, g.leftEnd ? capStart : g.x0, 0, g.seed, false);
        if (g.leftEnd) {
            const double y = g.top(g.x0);
            cairo_curve_to(c, g.x0 - 2.5, y, g.x0 - 4.5, y + 3, g.x0 - 4.5, y + 6.5);
            cairo_curve_to(c, g.x0 - 4.5, y + 11, g.x0 + 1, y + 13.5, capStart + 3,
                           g.top(capStart + 3) + grassDepth(capStart + 3, g.seed));
            curveTo(c, g.top, capStart + 3, g.x1, 0, g.seed, true);
        } else {
            // Open: two separate lines, nothing is drawn along the cell's sides, where tiles meet.
            if (!closed) cairo_new_sub_path(c);
            curveTo(c, g.top, g.x0, g.x1, 0, g.seed, true);
        }
        if (closed) cairo_close_path(c);
    };
    cairo_save(cr);
    lip(cr, true);
    cairo_clip(cr);
    setColor(cr, pal::grass.base);
    cairo_paint(cr);
    // Lighter top band and darker lip edge.
    surfaceBand(cr, g, g.x0 - 6, 3.2, false, pal::grass.light);
    surfaceBand(cr, g, g.x0 - 6, -2.6, true, pal::grass.shade);
    if (g.leftEnd) {  // the cap's lower curve in shade too
        cairo_new_path(cr);
        cairo_arc(cr, g.x0 - 0.5, g.top(g.x0) + 7.5, 5, pi * 0.35, pi * 1.1);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
    // Short strokes of grass texture.
    Rng blades(g.seed * 31 + 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double x = g.x0 + 4; x < g.x1 - 3; x += blades.range(5, 9)) {
        const double y = g.top(x) + blades.range(4.5, 6.5);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + blades.range(-1.2, 1.2), y - blades.range(1.8, 2.8));
    }
    setColor(cr, pal::grass.shade, 0.7);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Ink around the lip, then the walkable surface once more on top, a little heavier.
    lip(cr, false);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
    cairo_new_path(cr);
    curveTo(cr, g.top, g.leftEnd ? capStart : g.x0, g.x1, 0, g.seed, false);
    cairo_set_line_width(cr, surfaceInk);
    cairo_stroke(cr);
}

// The curved slope: the outline's vertices joined by a smooth curve through them.
double inclineDeclineTop(double x) {
    static constexpr OutlinePoint pts[] = {{-50, -50},     {-31.6, -52.5}, {-12.5, -59.5},
                                           {16.45, -76.2}, {33.55, -87.5}, {50, -96.5}};
    for (std::size_t i = 0; i + 1 < std::size(pts); ++i)
        if (x <= pts[i + 1].x || i + 2 == std::size(pts)) {
            const OutlinePoint& a = pts[i];
            const OutlinePoint& b = pts[i + 1];
            const OutlinePoint& p = pts[i == 0 ? 0 : i - 1];
            const OutlinePoint& n = pts[std::min(i + 2, std::size(pts) - 1)];
            const double t = std::clamp((x - a.x) / (b.x - a.x), 0.0, 1.0);
            // Catmull-Rom in y over the x spacing (the x values are near-uniform).
            const double m0 = (b.y - p.y) / (b.x - p.x) * (b.x - a.x);
            const double m1 = (n.y - a.y) / (n.x - a.x) * (b.x - a.x);
            const double t2 = t * t, t3 = t2 * t;
            return (2 * t3 - 3 * t2 + 1) * a.y + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * b.y +
                   (t3 - t2) * m1;
        }
    return -96.5;
}

Piece tile(std::string name, GroundSpec spec) {
    return {std::move(name), {-56, -104, 52, 52}, [spec](cairo_t* cr) { paintGround(cr, spec); }};
}

const Curve flat = [](double) { return -50.0; };
const Curve ramp = [](double x) { return -50 - (x + 50) * 0.465; };

// A castle stone block, 50 x 50, exactly its body.
void castleBlock(cairo_t* cr, int variant) {
    Rng rng(900 + variant);
    auto box = [](cairo_t* c) { roundedRectPath(c, -25, -25, 50, 50, 2.5); };
    // The outline reaches a unit past the body, so blocks side by side overlap on their dark edges.
    auto rim = [](cairo_t* c) { roundedRectPath(c, -26, -26, 52, 52, 3); };
    setColor(cr, pal::ink);
    rim(cr);
    cairo_fill(cr);
    const Material m =
        variant == 5 ? Material{hex(0xb79c7a), hex(0x8c7257), hex(0xd6bf98)} : pal::castleStone;
    celFill(cr, box, m, 4.5, 3);
    cairo_save(cr);
    box(cr);
    cairo_clip(cr);
    stoneTexture(cr, -22, -22, 44, 44, rng, m, 0.7);
    cairo_set_line_width(cr, 1.6);
    setColor(cr, m.shade);
    switch (variant) {
        case 2:  // split into two courses
            cairo_move_to(cr, -25, 1);
            cairo_line_to(cr, 25, 1);
            cairo_move_to(cr, 6, 1);
            cairo_line_to(cr, 6, 25);
            cairo_stroke(cr);
            break;
        case 3: {  // a crack from the top corner
            cairo_move_to(cr, 14, -25);
            cairo_line_to(cr, 9, -14);
            cairo_line_to(cr, 12, -6);
            cairo_line_to(cr, 4, 4);
            cairo_set_line_width(cr, 1.3);
            setColor(cr, darker(m.shade, 0.3));
            cairo_stroke(cr);
            break;
        }
        case 4:  // four small bricks
            cairo_move_to(cr, -25, 0);
            cairo_line_to(cr, 25, 0);
            cairo_move_to(cr, -4, -25);
            cairo_line_to(cr, -4, 0);
            cairo_move_to(cr, 8, 0);
            cairo_line_to(cr, 8, 25);
            cairo_stroke(cr);
            break;
        case 6: {  // moss along the top
            auto moss = [](cairo_t* c) {
                cairo_new_path(c);
                cairo_move_to(c, -26, -26);
                cairo_line_to(c, 26, -26);
                cairo_line_to(c, 26, -19);
                for (double x = 26; x >= -26; x -= 6.5)
                    cairo_curve_to(c, x - 1, -14, x - 5, -14, x - 6.5, -19 + (static_cast<int>(x) % 3));
                cairo_close_path(c);
            };
            celFill(cr, moss, pal::leaf, 1.6, 1.2);
            break;
        }
        default:
            break;
    }
    // Chipped-looking bevel marks on the lit corner.
    setColor(cr, m.light, 0.9);
    cairo_move_to(cr, -19, -21);
    cairo_line_to(cr, -12, -21);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
    inkInside(cr, box, 2.2);
}

}  // namespace

std::vector<Piece> groundPieces() {
    std::vector<Piece> pieces;
    for (int i = 1; i <= 5; ++i)
        pieces.push_back(
            tile("GroundTile" + std::to_string(i), {flat, -50 - overlap, 50 + overlap, false, 10u + i}));
    const char* edges[] = {"GroundTileEdge", "GroundTileEdge2", "GroundTileEdge3"};
    for (int i = 0; i < 3; ++i) pieces.push_back(tile(edges[i], {flat, -37, 50 + overlap, true, 20u + i}));
    pieces.push_back(
        tile("GroundTileInclineDecline", {inclineDeclineTop, -50 - overlap, 50 + overlap, false, 31}));
    pieces.push_back(
        tile("GroundTileInclineDecline2", {inclineDeclineTop, -50 - overlap, 50 + overlap, false, 32}));
    const char* loops[] = {"GroundTileInclineLoop", "GroundTileInclineLoop2", "GroundTileInclineLoop3"};
    for (int i = 0; i < 3; ++i)
        pieces.push_back(tile(loops[i], {ramp, -50 - overlap, 50 + overlap, false, 40u + i}));
    const char* blocks[] = {"CastleBlock",  "CastleBlock2", "CastleBlock3",
                            "CastleBlock4", "CastleBlock5", "CastleBlock6"};
    for (int i = 0; i < 6; ++i)
        pieces.push_back({blocks[i], {-26, -26, 26, 26}, [i](cairo_t* cr) { castleBlock(cr, i + 1); }});
    return pieces;
}

std::vector<Piece> earthFillers() {
    std::vector<Piece> pieces;
    // Plain earth, stretched freely by the layouts: flat colour and a few soft dabs.
    const double o = overlap;
    pieces.push_back({"GroundTileBlank", {-50 - o, -50 - o, 50 + o, 50 + o}, [o](cairo_t* cr) {
                          cairo_rectangle(cr, -50 - o, -50 - o, 100 + 2 * o, 100 + 2 * o);
                          setColor(cr, pal::earth.base);
                          cairo_fill(cr);
                          Rng rng(77);
                          for (int i = 0; i < 7; ++i) {
                              ellipsePath(cr, rng.range(-40, 40), rng.range(-40, 40), rng.range(1.5, 3),
                                          rng.range(0.7, 1.4));
                              setColor(cr, pal::earth.shade, 0.7);
                              cairo_fill(cr);
                          }
                      }});
    // Cliff sides: the earth of a run's end continued downwards, the face on the left.
    const int ids[] = {1, 3, 4, 5};
    for (int id : ids)
        pieces.push_back(
            {"CliffSide" + std::to_string(id), {-50, -50 - o, 50 + o, 50 + o}, [id, o](cairo_t* cr) {
                 Rng rng(500 + id);
                 const double lean = id == 3 ? 10 : id == 4 ? -3 : 2;  // face slant over the cell
                 std::vector<OutlinePoint> face;
                 for (int i = 0; i <= 10; ++i) {
                     const double t = i / 10.0;
                     const double jag = (i == 0 || i == 10) ? 0 : rng.range(-2.5, 2.5);
                     face.push_back({-39.5 + lean * t * t + jag, -50 - o + (100 + 2 * o) * t});
                 }
                 auto path = [&](cairo_t* c) {
                     cairo_new_path(c);
                     for (const auto& p : face) cairo_line_to(c, p.x, p.y);
                     cairo_line_to(c, 50 + o, 50 + o);
                     cairo_line_to(c, 50 + o, -50 - o);
                     cairo_close_path(c);
                 };
                 cairo_save(cr);
                 path(cr);
                 cairo_clip(cr);
                 setColor(cr, pal::earth.base);
                 cairo_paint(cr);
                 cairo_new_path(cr);
                 for (const auto& p : face) cairo_line_to(cr, p.x, p.y);
                 setColor(cr, pal::earth.light);
                 cairo_set_line_width(cr, 7);
                 cairo_stroke(cr);
                 // Rock ledges on the face.
                 const int ledges = id == 4 ? 4 : 2;
                 for (int i = 0; i < ledges; ++i) {
                     const double y = rng.range(-40, 40), x = -36 + rng.range(0, 14);
                     const double rx = rng.range(5, 8);
                     auto rock = [=](cairo_t* c) { ellipsePath(c, x, y, rx, 3.6); };
                     celFill(cr, rock, pal::stone, 1.4, 1.0);
                     ink(cr, rock, 1.2, mix(pal::ink, pal::earth.shade, 0.3));
                 }
                 for (int i = 0; i < 6; ++i) {
                     ellipsePath(cr, rng.range(-25, 40), rng.range(-42, 42), rng.range(1.4, 2.8),
                                 rng.range(0.7, 1.3));
                     setColor(cr, pal::earth.shade, 0.8);
                     cairo_fill(cr);
                 }
                 if (id == 5) {  // hanging roots
                     for (int i = 0; i < 3; ++i) {
                         const double y = -45 + i * 14;
                         cairo_move_to(cr, -38, y);
                         cairo_curve_to(cr, -44, y + 5, -41, y + 10, -45, y + 16);
                     }
                     setColor(cr, pal::woodDark.shade);
                     cairo_set_line_width(cr, 1.3);
                     cairo_stroke(cr);
                 }
                 cairo_restore(cr);
                 cairo_new_path(cr);
                 for (const auto& p : face) cairo_line_to(cr, p.x, p.y);
                 setColor(cr, pal::ink);
                 cairo_set_line_width(cr, 2.2);
                 cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                 cairo_stroke(cr);
             }});
    return pieces;
}

void drawGround(Library& lib) {
    for (const Piece& p : groundPieces()) lib.add(still(p.name, hiRes, p.box, p.paint));
}
