// Wooden playing pieces: the removable barrels, box and planks (each vanishes in a puff when
// tapped), the wooden and metal nails, and the trampolines. Each is drawn on its body outline.

#include <cmath>

#include "Clips.hpp"
#include "Parts.hpp"
#include "Style.hpp"

namespace {

// Outline width shared by both barrels and the box; the smaller pieces use 1.9 directly.
constexpr double pieceInk = 2.2;

// Half width of the barrel's outline at height y.
double barrelHalfWidth(double y) {
    // Right side of the outline: (19, 30.5), (25, 7.5), (25, -5.5), (19, -30.5).
    if (y >= 7.5) return 25 - (y - 7.5) / 23 * 6;
    // The half width loses 6 over 23 units of height below the belly and over 25 above it. The
    // hoops at y 17.5 and -21 therefore get 22.4 and 21.3.
    if (y <= -5.5) return 25 - (-5.5 - y) / 25 * 6;
    return 25;
}

void barrel(cairo_t* cr) {
    // The outline is fetched once and the path function refers to it, which is fine as long as
    // that function is not kept after barrel() returns.
    const auto outline = outlineOf("Barrel");
    auto shape = [&](cairo_t* c) { roundedPolygonPath(c, outline, 5); };
    celFill(cr, shape, pal::wood, 4.5, 2.5);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    // Staves, curving with the bulge.
    Rng rng(41);
    for (int i = -2; i <= 2; ++i) {
        const double u = i / 2.6;
        cairo_move_to(cr, u * 19, -31);
        // The middle of the curve lies a quarter of the way from 27u to 19u, at 25u, so the staves
        // bulge in step with the belly's half width of 25. The outermost pair runs from x 14.6 at
        // the ends to 19.2 in the middle.
        cairo_curve_to(cr, u * 27, -12, u * 27, 12, u * 19, 31);
    }
    setColor(cr, pal::wood.shade);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    // The five strips draw from one generator in turn, so their grain differs from strip to strip
    // yet is the same whenever the barrel is painted.
    for (int i = 0; i < 5; ++i) woodGrain(cr, -24 + i * 10, -28, 8, 56, false, rng, pal::wood);
    // Iron hoops.
    for (double y : {-21.0, 17.5}) {
        // One unit more than the barrel's half width pushes the hoop's ends past the outline,
        // where the clip cuts them flush.
        const double hw = barrelHalfWidth(y) + 1;
        auto hoop = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, -hw, y - 2.6);
            // Both edges sag by about 1 in the middle, so the hoop keeps its height of 5.2 while
            // seeming to wrap around the barrel.
            cairo_curve_to(c, -hw * 0.4, y - 1.2, hw * 0.4, y - 1.2, hw, y - 2.6);
            cairo_line_to(c, hw, y + 2.6);
            cairo_curve_to(c, hw * 0.4, y + 4, -hw * 0.4, y + 4, -hw, y + 2.6);
            cairo_close_path(c);
        };
        celFill(cr, hoop, pal::iron, 1.4, 1.0);
        ink(cr, hoop, 1.2);
        rivet(cr, -hw * 0.55, y + 0.8, 1.1);
        rivet(cr, hw * 0.55, y + 0.8, 1.1);
    }
    // The rim of the lid.
    cairo_move_to(cr, -19, -27);
    cairo_curve_to(cr, -8, -25.5, 8, -25.5, 19, -27);
    setColor(cr, pal::wood.shade);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The outline comes after the clip is lifted and on top of staves and hoops, so their trimmed
    // ends disappear under it.
    inkInside(cr, shape, pieceInk);
}

void barrelSide(cairo_t* cr) {
    // The other radii hang on this one: the lid is 26, and the light ring and rivets sit at 28.7,
    // midway across the iron left showing.
    const double r = 31.5;
    auto rim = [=](cairo_t* c) { circlePath(c, 0, 0, r); };
    celFill(cr, rim, pal::iron, 3, 2);
    auto lid = [=](cairo_t* c) { circlePath(c, 0, 0, r - 5.5); };
    celFill(cr, lid, pal::wood, 3.5, 2.5);
    cairo_save(cr);
    lid(cr);
    cairo_clip(cr);
    Rng rng(43);
    for (int i = -2; i <= 2; ++i) {
        const double y = i * 10.5;
        cairo_move_to(cr, -r, y - 5.25);
        cairo_line_to(cr, r, y - 5.25);
        // The strips are as wide as the rim and rely on the clip to round them off. Each is 9 high
        // in a pitch of 10.5, leaving 0.75 free above and below.
        woodGrain(cr, -r, y - 4.5, 2 * r, 9, true, rng, pal::wood);
    }
    setColor(cr, pal::wood.shade);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_restore(cr);
    ink(cr, lid, 1.6);
    // Inner chime ring and the bung.
    circlePath(cr, 0, 0, r - 2.8);
    setColor(cr, pal::iron.light, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    auto bung = [](cairo_t* c) { circlePath(c, 9, 7, 3.6); };
    celFill(cr, bung, pal::woodDark, 1.2, 0.8);
    ink(cr, bung, 1.1);
    for (int i = 0; i < 8; ++i) {
        // The offset of 22.5 degrees keeps rivets off the axes: the first lands at about (26.5,
        // 11).
        const double a = i * pi / 4 + pi / 8;
        rivet(cr, std::cos(a) * (r - 2.8), std::sin(a) * (r - 2.8), 1.1);
    }
    inkInside(cr, rim, pieceInk);
}

void box(cairo_t* cr) {
    // The frame is simply what stays visible of this pale square once the inner boards cover its
    // middle: a border 7 wide.
    auto shape = [](cairo_t* c) { roundedRectPath(c, -26, -26, 52, 52, 2.5); };
    celFill(cr, shape, pal::woodPale, 3.5, 2.5);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    Rng rng(47);
    // Inner boards behind the frame.
    auto inner = [](cairo_t* c) { cairo_rectangle(c, -19, -19, 38, 38); };
    celFill(cr, inner, pal::wood, 0, 2.5);
    for (int i = 0; i < 3; ++i) {
        const double y = -19 + i * 12.67;
        woodGrain(cr, -19, y, 38, 12.67, true, rng, pal::wood);
        cairo_move_to(cr, -19, y);
        cairo_line_to(cr, 19, y);
    }
    setColor(cr, pal::wood.shade);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Diagonal brace.
    auto brace = [](cairo_t* c) {
        cairo_new_path(c);
        // The six corners follow the inner square from its lower left to its upper right, so the
        // brace's ends fit the square's corners exactly.
        cairo_move_to(c, -19, 13);
        cairo_line_to(c, 13, -19);
        cairo_line_to(c, 19, -19);
        cairo_line_to(c, 19, -13);
        cairo_line_to(c, -13, 19);
        cairo_line_to(c, -19, 19);
        cairo_close_path(c);
    };
    celFill(cr, brace, pal::woodPale, 1.8, 1.2);
    ink(cr, brace, 1.4);
    // Inked after the brace so that the square's line also runs across the brace's ends and seats
    // it in the frame.
    ink(cr, inner, 1.6);
    // The rivets sit at 22.5, halfway between the inner edge at 19 and the outer edge at 26.
    for (double x : {-22.5, 22.5})
        for (double y : {-22.5, 22.5}) rivet(cr, x, y, 1.4);
    cairo_restore(cr);
    inkInside(cr, shape, pieceInk);
}

// A wooden plank of length `len`, 12 high, with the pegs of its ends.
void plank(cairo_t* cr, double len, int style) {
    const double hl = len / 2;
    auto shape = [=](cairo_t* c) { roundedRectPath(c, -hl, -6, len, 12, 2.5); };
    // Style 1 selects the darker wood and the middle joint below; other values give a single pale
    // board.
    celFill(cr, shape, style == 1 ? pal::wood : pal::woodPale, 2.2, 1.6);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    // The seed comes from length and style, so planks differ but repaint identically: 72 long
    // gives 216 in style 0 and 217 in style 1, 160 long gives 480.
    Rng rng(static_cast<std::uint64_t>(len * 3 + style));
    woodGrain(cr, -hl, -5, len, 10, true, rng, pal::wood);
    if (style == 1) {  // two boards joined in the middle
        cairo_move_to(cr, 0, -6);
        cairo_line_to(cr, 0, 6);
        setColor(cr, pal::wood.shade);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // Of the lengths drawn here, 160 and 234 pass this test. The straps are centred 22 in from the
    // ends, at x -58 and 58 for a length of 160.
    if (len > 100) {  // iron straps across long planks
        for (double x : {-hl + 22, hl - 22}) {
            // At 14 high on a plank of 12, the strap's top and bottom lines fall outside the clip
            // and it seems to wrap around the wood.
            auto strap = [=](cairo_t* c) { cairo_rectangle(c, x - 4, -7, 8, 14); };
            celFill(cr, strap, pal::iron, 1.2, 0.8);
            ink(cr, strap, 1.1);
            rivet(cr, x, -2.5, 1.0);
            rivet(cr, x, 2.5, 1.0);
        }
    }
    cairo_restore(cr);
    for (double x : {-hl + 6, hl - 6}) {
        circlePath(cr, x, 0, 1.4);
        setColor(cr, pal::wood.shade);
        cairo_fill(cr);
    }
    inkInside(cr, shape, 1.9);
}

void woodenNail(cairo_t* cr) {
    // A peg driven in at the anchor, seen end-on; wide enough to show around a fruit hung on it.
    auto head = [](cairo_t* c) { circlePath(c, 0, 0, 13.5); };
    celFill(cr, head, pal::woodDark, 2.8, 2.2);
    auto face = [](cairo_t* c) { circlePath(c, -0.6, -0.6, 8.8); };
    celFill(cr, face, pal::woodPale, 1.3, 0.9);
    // End grain rings.
    for (double r : {6.0, 3.4}) {
        circlePath(cr, -0.6, -0.6, r);
        setColor(cr, pal::wood.shade, 0.8);
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    circlePath(cr, -0.6, -0.6, 1.3);
    // The centre dot takes the colour and alpha left set by the ring loop, since stroking does not
    // reset the source.
    cairo_fill(cr);
    ink(cr, face, 0.9, pal::woodDark.shade);
    inkInside(cr, head, 1.9);
}

void metalNail(cairo_t* cr) {
    // A bolt head: hexagon with a cross slot.
    std::vector<OutlinePoint> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back({10 * std::cos(i * pi / 3 + pi / 6), 10 * std::sin(i * pi / 3 + pi / 6)});
    auto shape = [&](cairo_t* c) { roundedPolygonPath(c, hexagon, 1.5); };
    celFill(cr, shape, pal::metal, 2.2, 1.8);
    auto dome = [](cairo_t* c) { circlePath(c, 0, 0, 5.6); };
    celFill(cr, dome, pal::metal, 1.4, 1.0);
    ink(cr, dome, 0.9, pal::iron.shade);
    // With round caps of 0.7 the slots reach 4.5 from the centre and stay inside the dome's 5.6.
    cairo_move_to(cr, -3.8, 0);
    cairo_line_to(cr, 3.8, 0);
    cairo_move_to(cr, 0, -3.8);
    cairo_line_to(cr, 0, 3.8);
    setColor(cr, pal::iron.shade);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    inkInside(cr, shape, 1.9);
}

Symbol nailClip() {
    // The peg pops out towards the viewer and fades; the last frame is empty.
    const int frames = 8;
    return animation("WoodenNail", hiRes, {-19, -22, 19, 19}, frames, [=](cairo_t* cr, int f) {
        const double t = static_cast<double>(f) / (frames - 1);
        if (f == frames - 1) return;
        const double s = 1 + 0.3 * smoothstep(t / 0.8);
        // Opaque up to a quarter of the clip, about 0.79 in frame 3 and gone by frame 6, where
        // just the ring is left. The scale reaches 1.3 slightly earlier. Both count on smoothstep
        // holding its end values outside 0 to 1.
        const double a = 1 - smoothstep((t - 0.25) / 0.6);
        cairo_save(cr);
        cairo_translate(cr, 0, -4 * t);
        cairo_scale(cr, s, s);
        // The nail is painted into a group and faded as one picture. Fading its overlapping discs
        // one by one would let the lower ones show through.
        cairo_push_group(cr);
        woodenNail(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, a);
        cairo_restore(cr);
        // Frame 0 skips the ring and has scale 1 and no shift, so it is the plain nail at rest.
        if (f > 0) {
            // Drawn after the restore, so the nail's scale and lift do not affect it. By frame 6
            // it has widened to radius 17.4 with an alpha of 0.11.
            circlePath(cr, 0, 0, 13.5 + 4.5 * t);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.8 * (1 - t));
            cairo_set_line_width(cr, 2 * (1 - t) + 0.5);
            cairo_stroke(cr);
        }
    });
}

// A springboard: red and white pad over coiled springs on an iron base; `squash` in [-1, 1]
// presses the pad down (positive) or stretches it up (negative).
void trampoline(cairo_t* cr, double squash) {
    // The top travels further than the bottom, so the pad thins under load: 10 thick at rest, 8.5
    // at squash 1 and 11.5 at -1. The base stays put and the springs take up the difference.
    const double padTop = -16 + 5 * squash, padBottom = -6 + 3.5 * squash;
    const double baseTop = 5, baseBottom = 11;
    // Springs.
    for (double x : {-17.0, 0.0, 17.0}) {
        cairo_new_path(cr);
        const int coils = 4;
        const double top = padBottom, bottom = baseTop;
        cairo_move_to(cr, x, bottom);
        for (int i = 0; i < coils * 2; ++i) {
            // Eight zigzag points fill the gap, with half a step left at both ends. At rest the
            // gap is 11 and the step 1.375; it closes up as the pad comes down.
            const double y = bottom - (bottom - top) * (i + 0.5) / (coils * 2);
            cairo_line_to(cr, x + (i % 2 ? -4.5 : 4.5), y);
        }
        cairo_line_to(cr, x, top);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 3.6);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The same path is stroked twice, dark and wide and then light and narrow, which leaves a
        // dark edge 1 wide on both sides of the wire.
        cairo_stroke_preserve(cr);
        setColor(cr, pal::metal.light);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    auto base = [=](cairo_t* c) { roundedRectPath(c, -26, baseTop, 52, baseBottom - baseTop, 2); };
    solid(cr, base, pal::iron, 1.6, 1.0, 1.6);
    rivet(cr, -21, baseTop + 3, 1.2);
    rivet(cr, 21, baseTop + 3, 1.2);
    // Pad with stripes.
    auto pad = [=](cairo_t* c) { roundedRectPath(c, -28, padTop, 56, padBottom - padTop, 4.5); };
    celFill(cr, pad, pal::cloth, 2.2, 1.6);
    cairo_save(cr);
    pad(cr);
    cairo_clip(cr);
    for (double x = -24; x <= 24; x += 16) {
        // The stripes start at -24, -8, 8 and 24, and the clip cuts the last at the pad's edge. A
        // height of 20 covers even the fully stretched pad.
        cairo_rectangle(cr, x, padTop - 1, 8, 20);
    }
    setColor(cr, pal::cream.base);
    cairo_fill(cr);
    // A faint shadow along the lower edge, following the pad as it moves.
    cairo_rectangle(cr, -30, padBottom - 2.2, 60, 3);
    setColor(cr, {0, 0, 0}, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
    inkInside(cr, pad, 1.9);
}

// The angled springboard: a wooden wedge whose pad is tilted 30 degrees, rising to the right.
void trampolineAngle(cairo_t* cr, double squash) {
    // Wedge support under the pad.
    auto wedge = [](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -30, 10);
        cairo_line_to(c, 26, 10);
        cairo_line_to(c, 26, -16);
        cairo_line_to(c, 18, -16);
        // This edge climbs 25 over 44, about 29.6 degrees, to run parallel to the tilted pad. The
        // wedge takes no part in the squash.
        cairo_line_to(c, -26, 9);
        cairo_close_path(c);
    };
    celFill(cr, wedge, pal::woodDark, 2.5, 1.6);
    cairo_save(cr);
    wedge(cr);
    cairo_clip(cr);
    Rng rng(53);
    woodGrain(cr, -30, -16, 56, 26, true, rng, pal::woodDark);
    cairo_restore(cr);
    inkInside(cr, wedge, 1.9);
    auto base = [](cairo_t* c) { roundedRectPath(c, -31, 8, 58, 5, 1.5); };
    solid(cr, base, pal::iron, 1.4, 0.8, 1.4);
    // The pad, in its own frame along the strip.
    cairo_save(cr);
    // With y pointing down, a negative angle lifts the right end. Inside this frame the squash
    // moves the pad at right angles to the slope, not straight down.
    cairo_rotate(cr, -pi / 6);
    {
        const double padTop = -16 + 4 * squash, padBottom = -6 + 2.5 * squash;
        // The wedge's slope lies near y -5 in this frame, so posts reaching down to 2 overlap it
        // and leave no gap when the pad is stretched.
        for (double x : {-14.0, 10.0}) {
            cairo_move_to(cr, x, padBottom);
            cairo_line_to(cr, x, 2);
        }
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
        auto pad = [=](cairo_t* c) { roundedRectPath(c, -27, padTop, 54, padBottom - padTop, 4.5); };
        celFill(cr, pad, pal::cloth, 2.0, 1.5);
        cairo_save(cr);
        pad(cr);
        cairo_clip(cr);
        for (double x = -23; x <= 23; x += 16) cairo_rectangle(cr, x, padTop - 1, 8, 20);
        setColor(cr, pal::cream.base);
        cairo_fill(cr);
        cairo_restore(cr);
        inkInside(cr, pad, 1.9);
    }
    cairo_restore(cr);
}

// A bounce: pressed down, then springing up past rest, settling back.
double bounce(double t) {
    // Over 12 frames it peaks at about 0.82 in frame 2, crosses zero halfway and dips to about
    // -0.30 in frame 7, within the range trampoline() expects.
    return std::sin(t * 2 * pi) * (1 - t) * 1.1;
}

}  // namespace

void drawWoodenPieces(Library& lib) {
    lib.add(vanishClip("Barrel", 25, 30.5, barrel));
    lib.add(vanishClip("BarrelSide", 31.5, 31.5, barrelSide));
    lib.add(vanishClip("Box", 26, 26, box));
    // The two numbers after the name are half the piece's width and height, so for planks the
    // first must be half the length given to plank(): 36 for 72, 80 for 160, 117 for 234.
    lib.add(vanishClip("SmallDropDoor2", 36, 6, [](cairo_t* cr) { plank(cr, 72, 0); }));
    lib.add(vanishClip("SmallDropDoors", 36, 6, [](cairo_t* cr) { plank(cr, 72, 1); }));
    lib.add(vanishClip("SwingingDoor", 80, 6, [](cairo_t* cr) { plank(cr, 160, 0); }));
    lib.add(vanishClip("SwingingDoorWoodLong", 117, 6, [](cairo_t* cr) { plank(cr, 234, 0); }));
    lib.add(nailClip());
    lib.add(still("MetalNail", hiRes, {-12, -12, 12, 12}, metalNail));
    const int bounceFrames = 12;
    // The first and last frames get a squash of exactly 0, so the clip starts and ends on the
    // resting pose. The angled board uses the same timing.
    lib.add(animation("Trampoline", hiRes, {-31, -26, 31, 14}, bounceFrames, [=](cairo_t* cr, int f) {
        trampoline(cr,
                   f == 0 || f == bounceFrames - 1 ? 0 : bounce(static_cast<double>(f) / (bounceFrames - 1)));
    }));
    lib.add(animation("TrampolineAngle", hiRes, {-36, -34, 30, 16}, bounceFrames, [=](cairo_t* cr, int f) {
        trampolineAngle(
            cr, f == 0 || f == bounceFrames - 1 ? 0 : bounce(static_cast<double>(f) / (bounceFrames - 1)));
    }));
}
