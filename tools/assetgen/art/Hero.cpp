// The archer hero: a posed figure in a green hood with a quiver and bow on his back, facing
// right. Every clip is drawn with the feet point 78 units below the symbol's origin.

#include <cmath>
#include <vector>

#include "Parts.hpp"
#include "Rig.hpp"
#include "Style.hpp"

namespace {

// Draws the archer from a Pose, a small set of joint targets and angles, and registers seven
// animated clips. A clip is a function from frame number to Pose: idle and run compute it from a
// cyclic phase, while the others blend hand-set keys through keyed and mixPose. heroClip passes
// the pose to paintHero, which shifts to feet coordinates and paints the parts from back to front,
// with leg and arm finding knees and elbows from the targets. Hand targets are plain points, so
// they do not follow a hip or lean changed after they were placed.
constexpr double feetBelowOrigin = 78;
// These lengths limit the poses: a leg spans at most 30 and an arm 22.5. The default hip at (1,
// -30.5) is 27.8 from the near ankle at (5, -3), so a standing knee keeps a slight bend.
constexpr double thigh = 15, shin = 15, upperArm = 11.5, forearm = 11;
constexpr double limbInk = 1.7;

const Rgb skin = hex(0xf6c7a1), hair = hex(0xd9782b), tunic = hex(0x5aae3f), tunicShade = hex(0x3f8a2d),
          tunicLight = hex(0x86d35c), hood = hex(0x3b7a2e), pants = hex(0x8b6a46), boots = hex(0x5c3620),
          belt = hex(0x6b3f22), quiver = hex(0x7c3a24), feather = hex(0xd8443a);

/// Everything that moves, in feet coordinates (feet point at (0, 0), y down).
struct Pose {
    Vec hip{1, -30.5};
    double lean = 0.05;  // torso, radians clockwise (forward)
    double headTilt = 0;
    // Ankles rest at -3 because the shoe drawn by foot has its sole 3 below the ankle, which puts
    // it on the ground line.
    Vec ankleNear{5, -3}, ankleFar{-4, -3};
    double toeNear = 0, toeFar = 0;  // foot turn, radians clockwise (toes down)
    Vec handNear{4, -35}, handFar{-2, -35};
    double hoodSway = 0;
    double mouth = 0;  // 0 closed, 1 open
    bool blink = false;
    bool fist = false;
};

Pose mixPose(const Pose& a, const Pose& b, double t) {
    Pose p;
    p.hip = mixVec(a.hip, b.hip, t);
    p.lean = lerp(a.lean, b.lean, t);
    p.headTilt = lerp(a.headTilt, b.headTilt, t);
    p.ankleNear = mixVec(a.ankleNear, b.ankleNear, t);
    p.ankleFar = mixVec(a.ankleFar, b.ankleFar, t);
    p.toeNear = lerp(a.toeNear, b.toeNear, t);
    p.toeFar = lerp(a.toeFar, b.toeFar, t);
    p.handNear = mixVec(a.handNear, b.handNear, t);
    p.handFar = mixVec(a.handFar, b.handFar, t);
    p.hoodSway = lerp(a.hoodSway, b.hoodSway, t);
    p.mouth = lerp(a.mouth, b.mouth, t);
    p.blink = t < 0.5 ? a.blink : b.blink;
    p.fist = t < 0.5 ? a.fist : b.fist;
    return p;
}

Vec shoulderOf(const Pose& p) {
    return p.hip + rotate({0.5, -20}, p.lean);
}
Vec neckOf(const Pose& p) {
    return p.hip + rotate({0.5, -24}, p.lean);
}

// A hanging arm's hand, swung by `swing` radians forward from straight down.
Vec hangingHand(const Pose& p, double swing, double bend = 0.5) {
    // The angles are negated because a positive turn would carry a downward vector backwards.
    // `bend` adds to the forearm only: with a swing of 0 and a bend of 0.5 the hand hangs about
    // 5.3 ahead of the shoulder and 21.2 below it.
    const Vec s = shoulderOf(p);
    const Vec elbow = s + rotate({0, upperArm}, -swing);
    return elbow + rotate({0, forearm}, -swing - bend);
}

void foot(cairo_t* cr, Vec ankle, double toe, Rgb color) {
    cairo_save(cr);
    cairo_translate(cr, ankle.x, ankle.y);
    cairo_rotate(cr, toe);
    auto shoe = [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, -4, -3);
        cairo_line_to(c, 3, -3.2);
        cairo_curve_to(c, 7, -2.6, 10.5, -0.5, 10.5, 1.6);
        cairo_line_to(c, 10.5, 3);
        cairo_line_to(c, -4.5, 3);
        cairo_curve_to(c, -5.5, 3, -5.5, -3, -4, -3);
        cairo_close_path(c);
    };
    celFill(cr, shoe, {color, darker(color, 0.3), lighter(color, 0.25)}, 1.2, 0.8);
    ink(cr, shoe, limbInk);
    cairo_restore(cr);
}

void leg(cairo_t* cr, Vec hip, Vec ankleTarget, double toe, bool nearSide) {
    const double shade = nearSide ? 0 : 0.22;
    // Knee, boot and foot are built from the point returned here and not from the raw target, so
    // they share one ankle. The bend sign passed to reach below is the opposite of the one arm
    // uses for the elbow.
    const Vec ankle = reachEnd(hip, ankleTarget, thigh, shin);
    const Vec knee = reach(hip, ankle, thigh, shin, -1);
    capsule(cr, hip.x, hip.y, knee.x, knee.y, 8.2, darker(pants, shade), limbInk);
    const Vec bootTop = mixVec(knee, ankle, 0.35);
    capsule(cr, knee.x, knee.y, bootTop.x, bootTop.y, 7.2, darker(pants, shade), limbInk);
    // The boot stops short of the ankle so its round end never reaches below the sole.
    const Vec shinDir = (ankle - knee) * (1 / std::max(1e-6, (ankle - knee).length()));
    const Vec bootEnd = ankle - shinDir * 3;
    capsule(cr, bootTop.x, bootTop.y, bootEnd.x, bootEnd.y, 8.2, darker(boots, shade), limbInk);
    foot(cr, ankle, toe, darker(boots, shade));
}

void arm(cairo_t* cr, Vec shoulder, Vec handTarget, bool nearSide, bool fist) {
    const double shade = nearSide ? 0 : 0.22;
    const Vec hand = reachEnd(shoulder, handTarget, upperArm, forearm);
    const Vec elbow = reach(shoulder, hand, upperArm, forearm, 1);
    capsule(cr, shoulder.x, shoulder.y, elbow.x, elbow.y, 6.6, darker(tunic, shade), limbInk);
    const Vec cuff = mixVec(elbow, hand, 0.45);
    capsule(cr, elbow.x, elbow.y, cuff.x, cuff.y, 5.4, darker(skin, shade), limbInk);
    capsule(cr, cuff.x, cuff.y, hand.x, hand.y, 6.0, darker(belt, shade), limbInk);  // leather bracer
    auto h = [=](cairo_t* c) { circlePath(c, hand.x, hand.y, fist ? 3.2 : 3.5); };
    celFill(cr, h, {darker(skin, shade), darker(skin, shade + 0.2), lighter(skin, 0.3)}, 0.9, 0.6);
    ink(cr, h, limbInk);
}

void backGear(cairo_t* cr) {
    // Bow slung across the back, then the quiver over it, in torso coordinates (hip at origin).
    cairo_new_path(cr);
    cairo_move_to(cr, -1, -34);
    cairo_curve_to(cr, -17, -26, -17, -2, -4, 6);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 3.8);
    // The round cap stays set for the string as well. The save and restore around the call in
    // paintHero keep it from leaking into later parts.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xd49a55));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    cairo_move_to(cr, -1, -34);
    cairo_line_to(cr, -4, 6);
    setColor(cr, pal::cream.base);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, -9, -17);
    cairo_rotate(cr, 0.32);
    for (int i = 0; i < 3; ++i) {
        const double x = -2.2 + i * 2.2;
        capsule(cr, x, -15, x, -9, 0.6, hex(0xe8d9b0), 0.6);
        auto fl = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, x, -20.5);
            cairo_curve_to(c, x + 2.2, -18, x + 1.8, -15, x, -13.5);
            cairo_curve_to(c, x - 1.8, -15, x - 2.2, -18, x, -20.5);
            cairo_close_path(c);
        };
        celFill(cr, fl, {i == 1 ? pal::cream.base : feather, darker(feather, 0.3), lighter(feather, 0.3)},
                0.6, 0.3);
        ink(cr, fl, 1.0);
    }
    auto q = [](cairo_t* c) { roundedRectPath(c, -3.8, -12, 7.6, 21, 2.6); };
    celFill(cr, q, {quiver, darker(quiver, 0.3), lighter(quiver, 0.25)}, 1.6, 1.0);
    cairo_rectangle(cr, -3.8, -9, 7.6, 2.2);
    setColor(cr, darker(quiver, 0.35));
    cairo_fill(cr);
    ink(cr, q, limbInk);
    cairo_restore(cr);
}

void torso(cairo_t* cr, const Pose& p) {
    cairo_save(cr);
    cairo_translate(cr, p.hip.x, p.hip.y);
    cairo_rotate(cr, p.lean);
    static constexpr OutlinePoint tunicPts[] = {{-11, 7},   {12.5, 7},   {10.5, 0},   {11.5, -15},
                                                {7.5, -24}, {-6.5, -24}, {-9.5, -16}, {-9.5, 0}};
    auto shape = [](cairo_t* c) { roundedPolygonPath(c, tunicPts, 4); };
    celFill(cr, shape, {tunic, tunicShade, tunicLight}, 2.6, 1.6);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    // Skirt notch and the belt.
    cairo_move_to(cr, 2, 7);
    cairo_line_to(cr, 1, 3);
    setColor(cr, tunicShade);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The belt is wider than the tunic and trimmed by the clip. Its edge lines are stroked later
    // without a clip, so their ends at -10 and 11 are placed to meet the tunic's sides.
    cairo_rectangle(cr, -12, -2, 26, 4);
    setColor(cr, belt);
    cairo_fill(cr);
    cairo_restore(cr);
    ink(cr, shape, 2.0);
    cairo_move_to(cr, -10, -2);
    cairo_line_to(cr, 11, -2);
    cairo_move_to(cr, -10, 2);
    cairo_line_to(cr, 11, 2);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    auto buckle = [](cairo_t* c) { roundedRectPath(c, 2.5, -2.6, 4.2, 5.2, 1); };
    solid(cr, buckle, pal::gold, 0.7, 0.5, 1.0);
    // Pouch at the hip, where picked-up treasure goes.
    auto pouch = [](cairo_t* c) { roundedRectPath(c, 7.5, 0.5, 6.5, 7.5, 2.2); };
    celFill(cr, pouch, {quiver, darker(quiver, 0.3), lighter(quiver, 0.25)}, 1.2, 0.8);
    ink(cr, pouch, 1.3);
    // Collar.
    auto collar = [](cairo_t* c) { roundedRectPath(c, -6.5, -25.5, 13.5, 4, 2); };
    solid(cr, collar, {hood, darker(hood, 0.3), lighter(hood, 0.2)}, 0.8, 0.6, 1.2);
    cairo_restore(cr);
}

void head(cairo_t* cr, const Pose& p) {
    const Vec neck = neckOf(p);
    // The head takes only 40 percent of the torso's lean plus its own tilt, so the face stays
    // fairly level when the body pitches. In the reaching pose that is 0.9 * 0.4 - 0.5 = -0.14
    // radians. The rotation below must use the same sum, or the head shifts against the neck.
    const Vec c = neck + rotate({2, -13}, p.lean * 0.4 + p.headTilt);
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_rotate(cr, p.lean * 0.4 + p.headTilt);
    // Neck, then the face.
    capsule(cr, -1, 8, -0.5, 12, 5.5, darker(skin, 0.1), limbInk);
    auto face = [](cairo_t* cc) { circlePath(cc, 0.5, 0, 11.5); };
    celFill(cr, face, {skin, darker(skin, 0.18), lighter(skin, 0.3)}, 2.2, 0);
    ink(cr, face, 2.0);
    // Nose and ear.
    auto nose = [](cairo_t* cc) { ellipsePath(cc, 11.5, 1.8, 2.8, 2.3); };
    celFill(cr, nose, {skin, darker(skin, 0.2), lighter(skin, 0.3)}, 0.8, 0);
    ink(cr, nose, 1.5);
    // Eye.
    if (p.blink) {
        cairo_move_to(cr, 3.6, -1);
        cairo_curve_to(cr, 5, 0.4, 7.6, 0.4, 9, -1);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    } else {
        ellipsePath(cr, 6.4, -1.5, 2.9, 3.7);
        setColor(cr, {1, 1, 1});
        cairo_fill_preserve(cr);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
        // The pupil sets no colour and relies on the ink left over from the outline stroke.
        ellipsePath(cr, 7.5, -1.2, 1.6, 2.2);
        cairo_fill(cr);
        circlePath(cr, 8.0, -2.2, 0.6);
        setColor(cr, {1, 1, 1});
        cairo_fill(cr);
    }
    // Brow and mouth.
    cairo_move_to(cr, 3.2, -6.5);
    cairo_line_to(cr, 9, -6.8);
    setColor(cr, darker(hair, 0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    if (p.mouth > 0.3) {
        ellipsePath(cr, 8.2, 6.6, 2.2, 1.6 * p.mouth);
        setColor(cr, hex(0x7a2b25));
        cairo_fill_preserve(cr);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, 6.5, 6.4);
        cairo_curve_to(cr, 7.8, 7.6, 9.2, 7.4, 10, 6.2);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }
    // Hood: covers the head but the face, with its point trailing back and a red feather.
    const double sway = p.hoodSway;
    auto hoodShape = [sway](cairo_t* cc) {
        cairo_new_path(cc);
        cairo_move_to(cc, 6, -12.6);
        cairo_curve_to(cc, 11.5, -12, 14, -7, 13.4, -4.5);
        cairo_curve_to(cc, 9, -8.2, 1.5, -8, -1.5, -3);
        cairo_curve_to(cc, -3.4, 1, -2.5, 7, 1, 10.5);
        cairo_curve_to(cc, -4, 12.5, -9, 11, -11.5, 6);
        // The hood's trailing point. Positive sway drags it back and down, negative sway lifts it:
        // 1.6 in the skid gives (-22.2, 3.6), and -1.4 in the fall gives (-16.2, -14.4).
        cairo_curve_to(cc, -14, 0, -15, -4, -19 - sway * 2, -6 + sway * 6);
        cairo_curve_to(cc, -14, -8, -11, -11, -8.5, -12.5);
        cairo_curve_to(cc, -4, -14.6, 2, -14.2, 6, -12.6);
        cairo_close_path(cc);
    };
    // Fringe under the hood.
    for (int i = 0; i < 3; ++i) {
        auto lock = [i](cairo_t* cc) {
            const double x = 0.5 + i * 3.4;
            cairo_new_path(cc);
            cairo_move_to(cc, x - 1.5, -9);
            cairo_curve_to(cc, x, -8, x + 1.5, -6, x + 1.2, -3.8);
            cairo_curve_to(cc, x + 3, -6, x + 3.5, -8, x + 2.5, -9.5);
            cairo_close_path(cc);
        };
        celFill(cr, lock, {hair, darker(hair, 0.25), lighter(hair, 0.25)}, 0.6, 0.4);
        ink(cr, lock, 1.0);
    }
    auto plume = [sway](cairo_t* cc) {
        cairo_new_path(cc);
        cairo_move_to(cc, -5, -12);
        cairo_curve_to(cc, -8, -19, -14 - sway * 2, -21, -18 - sway * 3, -20);
        cairo_curve_to(cc, -14, -17, -10, -13.5, -6.5, -10.5);
        cairo_close_path(cc);
    };
    celFill(cr, plume, {feather, darker(feather, 0.3), lighter(feather, 0.3)}, 0.9, 0.6);
    ink(cr, plume, 1.3);
    celFill(cr, hoodShape, {hood, darker(hood, 0.3), lighter(hood, 0.22)}, 2.0, 1.4);
    ink(cr, hoodShape, 2.0);
    cairo_restore(cr);
}

void paintHero(cairo_t* cr, const Pose& p) {
    cairo_save(cr);
    cairo_translate(cr, 0, feetBelowOrigin);
    // Call order sets the depth. The near arm comes last to pass in front of the chest, and the
    // torso follows both legs so that the tunic's skirt covers their tops.
    arm(cr, shoulderOf(p), p.handFar, false, p.fist);
    leg(cr, p.hip, p.ankleFar, p.toeFar, false);
    cairo_save(cr);
    cairo_translate(cr, p.hip.x, p.hip.y);
    cairo_rotate(cr, p.lean);
    backGear(cr);
    cairo_restore(cr);
    leg(cr, p.hip, p.ankleNear, p.toeNear, true);
    torso(cr, p);
    head(cr, p);
    arm(cr, shoulderOf(p), p.handNear, true, p.fist);
    cairo_restore(cr);
}

void dust(cairo_t* cr, double x, double y, double t) {
    if (t <= 0 || t >= 1) return;
    cairo_save(cr);
    cairo_translate(cr, 0, feetBelowOrigin);
    for (int i = 0; i < 3; ++i) {
        const double r = (2.5 + i) * std::sin(pi * t) + 1;
        auto ball = [=](cairo_t* c) { circlePath(c, x + i * 4.5 + 6 * t, y - 2 - i * 1.2 - 3 * t, r); };
        // The group flattens fill and outline first, so the fade applies to the finished ball;
        // with alpha on separate draws, the fill would show through the outline.
        cairo_push_group(cr);
        celFill(cr, ball, {hex(0xeee3d0), hex(0xc9b89c), hex(0xffffff)}, r * 0.3, 0);
        ink(cr, ball, 0.9, hex(0x8a7b6c));
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 1 - t * 0.6);
    }
    cairo_restore(cr);
}

// Keyframes blended with an ease between neighbours.
struct Key {
    double frame;
    Pose pose;
};

// Needs at least one key, in ascending frame order; frames outside the range hold the first or
// last pose. When a segment matches, `f` is already greater than its start, so the division cannot
// hit zero even with two keys on one frame. In the grab clip frame 9 lies halfway between keys 4
// and 14, which gives a hip of (7, -25.5).
Pose keyed(const std::vector<Key>& keys, double f) {
    if (f <= keys.front().frame) return keys.front().pose;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        if (f <= keys[i + 1].frame) {
            const double t = (f - keys[i].frame) / (keys[i + 1].frame - keys[i].frame);
            return mixPose(keys[i].pose, keys[i + 1].pose, smoothstep(t));
        }
    return keys.back().pose;
}

Pose standing() {
    return Pose{};
}

Pose withHangingHands(Pose p, double near, double far) {
    p.handNear = hangingHand(p, near);
    p.handFar = hangingHand(p, far);
    return p;
}

Pose idle(int f, int frames) {
    // A full sine over `frames` closes the loop. The ankles stay fixed while the hip moves by up
    // to 0.7 each way, so the knees take up the breathing.
    const double b = std::sin(2 * pi * f / frames);
    Pose p = standing();
    p.hip.y += 0.7 * b;
    p.lean += 0.02 * b;
    p.headTilt = -0.03 * b;
    p.hoodSway = 0.5 * std::sin(2 * pi * f / frames + 1);
    p = withHangingHands(p, 0.12 + 0.05 * b, -0.1 - 0.05 * b);
    p.blink = f >= frames - 6 && f <= frames - 4;
    return p;
}

// One stride of the run: the near foot lands at phase 0 and the far foot at half a cycle.
Vec runAnkle(double phase) {
    phase = std::fmod(phase, 2 * pi);
    // fmod keeps the sign of its input, and run starts with a negative phase because frame 0 lies
    // 8 frames before touchdown.
    if (phase < 0) phase += 2 * pi;
    // Linear, so the planted foot slides back at a constant speed as if on passing ground: 30
    // units in half of a 30-frame cycle, or 2 a frame.
    if (phase < pi) return {15 - 30 * phase / pi, -3};  // on the ground, sweeping back
    const double s = (phase - pi) / pi;                 // swinging forward, lifted
    // The power of 0.75 moves the highest point forward to about 40 percent of the swing, where
    // the ankle is at -18. The lift is zero at both ends, so the path joins the ground part.
    return {-15 + 30 * smoothstep(s), -3 - 15 * std::sin(pi * std::pow(s, 0.75))};
}

double runToe(double phase) {
    phase = std::fmod(phase + 2 * pi, 2 * pi);
    // The foot tips up to 0.5 over the last quarter of the ground phase, and the swing starts from
    // that same 0.5. It ends at -0.25, toes up, for a landing on the heel. smoothstep has to give
    // 0 for the negative input it gets before s = 0.6.
    if (phase < pi) return phase > 0.75 * pi ? 0.5 * (phase - 0.75 * pi) / (0.25 * pi) : 0;
    const double s = (phase - pi) / pi;
    return 0.5 * (1 - s) - 0.25 * smoothstep((s - 0.6) / 0.4);
}

Pose run(int f, int frames) {
    // The near foot touches down at frame 8 and the far foot at frame 23.
    const double phase = 2 * pi * (f - 8) / frames;
    Pose p;
    // Two footfalls per cycle need two bobs, hence the doubled phase. The hip is lowest at
    // touchdown, -27.9, and highest midway through the ground phase, -31.1.
    p.hip = {4, -29.5 + 1.6 * std::cos(2 * phase)};
    p.lean = 0.24;
    p.headTilt = -0.12;
    p.ankleNear = runAnkle(phase);
    p.ankleFar = runAnkle(phase + pi);
    p.toeNear = runToe(phase);
    p.toeFar = runToe(phase + pi);
    // A foot tipped onto its toes lifts its ankle, so the toes stay on the ground.
    auto lift = [](Vec& ankle, double toe) {
        // The toe tip is 10.5 ahead of the ankle in foot, so turning by `toe` pushes it down by
        // 10.5 * sin(toe). At 0.5 the ankle is raised to about -8. Up is negative, so min keeps
        // the height of a swinging foot that is already higher.
        if (toe > 0) ankle.y = std::min(ankle.y, -3 - 10.5 * std::sin(toe));
    };
    lift(p.ankleNear, p.toeNear);
    lift(p.ankleFar, p.toeFar);
    p.hoodSway = 0.8 + 0.3 * std::sin(2 * phase);
    const Vec s = shoulderOf(p);
    auto swingHand = [&](double a) { return s + rotate({0, upperArm}, -a) + rotate({0, forearm}, -a - 1.5); };
    // Arms oppose the legs: at phase 0, when the near foot lands in front, the near hand is
    // furthest back and the far hand furthest forward.
    p.handNear = swingHand(-0.9 * std::cos(phase));
    p.handFar = swingHand(0.9 * std::cos(phase));
    p.fist = true;
    return p;
}

Symbol heroClip(const std::string& name, int frames, const std::function<Pose(int)>& pose,
                const std::function<void(cairo_t*, int)>& extra = {}) {
    // The lambda holds `pose` and `extra` by reference, so it may only be called while heroClip is
    // running. `extra` paints after the hero and so lands on top.
    return animation(name, hiRes, {-34, -16, 60, 84}, frames, [&](cairo_t* cr, int f) {
        paintHero(cr, pose(f));
        if (extra) extra(cr, f);
    });
}

}  // namespace

void drawHero(Library& lib) {
    // The 40 is given twice and both must agree, or the breathing cycle does not close at the
    // loop; the same goes for the 30 of the run.
    lib.add(heroClip("ArcherIdle", 40, [](int f) { return idle(f, 40); }));

    Pose reachOut;
    reachOut.hip = {13, -23};
    reachOut.lean = 0.9;
    reachOut.headTilt = -0.5;
    reachOut.ankleNear = {26, -3};
    reachOut.ankleFar = {-4, -3};
    reachOut.toeFar = 0.3;
    reachOut.handNear = {47, -26};
    // Hip and lean must already be set above, because shoulderOf reads them; this holds for the
    // later poses that add an offset to it too.
    reachOut.handFar = shoulderOf(reachOut) + Vec{-12, 8};
    reachOut.hoodSway = 1;
    Pose crouch = withHangingHands(standing(), 0.3, -0.2);
    // The hands were placed from the standing shoulder and stay there when the hip and lean change
    // here.
    crouch.hip = {1, -28};
    crouch.lean = 0.12;
    // Same place as the reach but with a closed hand, so from frame 14 to 16 the body holds still
    // while the grip closes at 15.
    Pose pulled = reachOut;
    pulled.fist = true;
    Pose back = withHangingHands(standing(), 0.1, -0.1);
    back.handNear = {5, -26};
    back.fist = true;
    const std::vector<Key> grab = {{0, withHangingHands(standing(), 0.12, -0.1)},
                                   {4, crouch},
                                   {14, reachOut},
                                   {16, pulled},
                                   {24, back},
                                   {25, back}};
    lib.add(heroClip("ArcherGrabItem", 26, [grab](int f) {
        Pose p = keyed(grab, f);
        // The hand carries the item in a straight line from the reach to the pouch.
        if (f >= 16 && f <= 24) p.handNear = mixVec(Vec{47, -26}, Vec{5, -26}, (f - 16) / 8.0);
        return p;
    }));

    Pose jumpCrouch = withHangingHands(standing(), -0.6, -0.9);
    jumpCrouch.hip = {1, -22};
    jumpCrouch.lean = 0.32;
    jumpCrouch.ankleNear = {6, -3};
    jumpCrouch.ankleFar = {-4, -3};
    Pose push;
    push.hip = {2, -34};
    push.lean = 0.12;
    push.ankleNear = {3, -4};
    push.ankleFar = {-3, -3};
    push.toeNear = 0.6;
    push.toeFar = 0.7;
    push.handNear = shoulderOf(push) + Vec{13, -7};
    push.handFar = shoulderOf(push) + Vec{-6, -14};
    push.mouth = 1;
    Pose rising;
    rising.hip = {1, -31};
    rising.lean = 0.1;
    rising.ankleNear = {9, -14};
    rising.ankleFar = {-7, -8};
    rising.toeNear = 0.3;
    rising.toeFar = 0.6;
    rising.handNear = shoulderOf(rising) + Vec{14, -8};
    rising.handFar = shoulderOf(rising) + Vec{-9, -14};
    rising.hoodSway = -1;
    rising.mouth = 1;
    const std::vector<Key> jump = {{0, jumpCrouch}, {2, push}, {6, rising}};
    lib.add(heroClip("ArcherJump", 7, [jump](int f) { return keyed(jump, f); }));

    Pose falling;
    falling.hip = {1, -32};
    falling.lean = 0.02;
    falling.ankleNear = {6, -3};
    falling.ankleFar = {-6, -5};
    falling.toeNear = 0.2;
    falling.toeFar = 0.4;
    falling.handNear = shoulderOf(falling) + Vec{16, -3};
    falling.handFar = shoulderOf(falling) + Vec{-13, -7};
    falling.hoodSway = -1.4;
    falling.mouth = 0.6;
    // Starts from the pose that ended the jump, so the two clips join without a jerk. The landing
    // likewise starts from `falling`, with the far foot set down.
    const std::vector<Key> fall = {{0, rising}, {3, falling}};
    lib.add(heroClip("ArcherJumpFall", 4, [fall](int f) { return keyed(fall, f); }));

    Pose touch = falling;
    touch.ankleFar = {-5, -3};
    touch.toeFar = 0;
    Pose squat = withHangingHands(standing(), 0.7, 0.3);
    squat.hip = {2, -21};
    squat.lean = 0.36;
    squat.ankleNear = {6, -3};
    squat.ankleFar = {-5, -3};
    squat.hoodSway = 1;
    const std::vector<Key> land = {{0, touch}, {2, squat}, {7, withHangingHands(standing(), 0.12, -0.1)}};
    lib.add(heroClip("ArcherJumpLand", 8, [land](int f) { return keyed(land, f); }));

    lib.add(heroClip("ArcherRun", 30, [](int f) { return run(f, 30); }));

    Pose skid;
    skid.hip = {-3, -25};
    skid.lean = -0.28;
    skid.headTilt = 0.1;
    skid.ankleNear = {17, -3};
    skid.toeNear = -0.35;
    skid.ankleFar = {-9, -3};
    skid.handNear = shoulderOf(skid) + Vec{13, -4};
    skid.handFar = shoulderOf(skid) + Vec{-14, 2};
    skid.hoodSway = 1.6;
    // Picks up the run three frames after the near foot lands, with that ankle at x = 9, and moves
    // it out to 17 as the body leans back. The repeated key holds the skid from frame 4 to 8.
    const std::vector<Key> slide = {{0, run(11, 30)}, {4, skid}, {8, skid}};
    lib.add(heroClip(
        "ArcherSlideStop", 9, [slide](int f) { return keyed(slide, f); },
        [](cairo_t* cr, int f) {
            // Frame 2 passes 0, which dust ignores, so the puffs show from frame 3 at 0.125 to
            // frame 8 at 0.75, and the clip ends while they are still visible.
            if (f >= 2) dust(cr, 22, 0, (f - 2) / 8.0);
        }));
}
