#pragma once
// The house style every picture shares: palette, outlines, the one shade and one highlight of a
// flat fill (light from the top left), wood grain, stone, and a seeded random source.
// All sizes are design units; the frame's transform maps them to pixels.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "data/BodyOutlines.hpp"

struct Rgb {
    double r = 0, g = 0, b = 0;
};

constexpr Rgb hex(std::uint32_t v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb darker(Rgb c, double amount);   // towards black
Rgb lighter(Rgb c, double amount);  // towards white

/// A flat fill with its shade (bottom right) and highlight (top left).
struct Material {
    Rgb base, shade, light;
};

namespace pal {
inline constexpr Rgb ink = hex(0x2a1a12);  // every outline
inline constexpr Material wood{hex(0xc98a4b), hex(0x9a5d2e), hex(0xe8b071)};
inline constexpr Material woodDark{hex(0xa86a36), hex(0x7b4622), hex(0xc98a4b)};
inline constexpr Material woodPale{hex(0xdcaa6a), hex(0xb47c43), hex(0xf2cd93)};
inline constexpr Material metal{hex(0x8d9bab), hex(0x5f6b7b), hex(0xc5d0db)};
inline constexpr Material iron{hex(0x5d6673), hex(0x3e4550), hex(0x8994a2)};
inline constexpr Material stone{hex(0xa3a0ad), hex(0x77737f), hex(0xcac7d2)};
inline constexpr Material castleStone{hex(0xc9b08a), hex(0x9c8263), hex(0xe6d2ac)};
inline constexpr Material grass{hex(0x6cc13c), hex(0x3f8f2a), hex(0xa6e05a)};
inline constexpr Material earth{hex(0x9a6238), hex(0x77462a), hex(0xb67d4b)};
inline constexpr Material gold{hex(0xf6c431), hex(0xc98a12), hex(0xfff08a)};
inline constexpr Material leaf{hex(0x4fae3b), hex(0x2f7d2c), hex(0x86d655)};
inline constexpr Material cloth{hex(0xc83c34), hex(0x8e2327), hex(0xee6a55)};
inline constexpr Material cream{hex(0xfbf1d7), hex(0xdcc9a0), hex(0xffffff)};
inline constexpr Rgb sky = hex(0x8fd0f2);
}  // namespace pal

/// Builds a path on the context (the caller fills, strokes or clips it).
using PathFn = std::function<void(cairo_t*)>;

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

/// The body outline of the catalogue row that names the piece `name`; throws std::runtime_error
/// when no row does.
std::span<const OutlinePoint> outlineOf(std::string_view name);

void polygonPath(cairo_t* cr, std::span<const OutlinePoint> points);
/// Polygon with its corners rounded by up to `radius` (less where an edge is short).
void roundedPolygonPath(cairo_t* cr, std::span<const OutlinePoint> points, double radius);
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void circlePath(cairo_t* cr, double x, double y, double r);
/// An arched opening centred on x 0: straight sides from `bottom` up to `spring`, a half circle
/// over them.
void archPath(cairo_t* cr, double halfWidth, double spring, double bottom);
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry);

/// Base fill with a shade band `shade` wide along the bottom-right edges and a highlight band
/// `light` wide along the top-left edges.
void celFill(cairo_t* cr, const PathFn& path, const Material& m, double shade, double light);
/// The same with the light straight from above, for pictures that are also shown mirrored.
void celFillTop(cairo_t* cr, const PathFn& path, const Material& m, double shade, double light);
/// Dark outline lying wholly inside the shape, so the drawn silhouette is the shape itself.
void inkInside(cairo_t* cr, const PathFn& path, double width, Rgb color = pal::ink);
/// Dark outline centred on the shape's edge.
void ink(cairo_t* cr, const PathFn& path, double width, Rgb color = pal::ink);
/// celFill and then inkInside: a solid playing piece.
void solid(cairo_t* cr, const PathFn& path, const Material& m, double shade, double light, double outline);

/// Paints the current path (letters) as lettering and clears it: an ink shadow `drop` below at
/// `shadowAlpha` (round joins), an ink outline `outline` wide (the context's own line join), then
/// the cel fill with bands `shade` and `light`.
void inkLetters(cairo_t* cr, double drop, double shadowAlpha, double outline, const Material& fill,
                double shade, double light);

/// A thick rounded stroke with an outline: limbs, handles, poles.
void capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb fill, double outline);

/// Deterministic random numbers (SplitMix64); every picture seeds its own.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();  // [0, 1)
    double range(double a, double b) { return a + (b - a) * uniform(); }
    int below(int n) { return static_cast<int>(uniform() * n); }

private:
    std::uint64_t state_;
};

/// Wavy grain lines and a knot or two across the rectangle, clipped by the caller.
void woodGrain(cairo_t* cr, double x, double y, double w, double h, bool horizontal, Rng& rng,
               const Material& m);
/// Speckles and a few cracks over the rectangle, clipped by the caller.
void stoneTexture(cairo_t* cr, double x, double y, double w, double h, Rng& rng, const Material& m,
                  double density = 1.0);
/// A four-pointed sparkle star.
void sparkle(cairo_t* cr, double x, double y, double size, double alpha = 1.0);
/// Round rivet or bolt head.
void rivet(cairo_t* cr, double x, double y, double r);

double smoothstep(double t);
double lerp(double a, double b, double t);
constexpr double pi = 3.14159265358979323846;
