// Knocks, thuds and creaks: the sounds of things touching.
#include <array>
#include <cmath>

#include "audio/EffectParts.hpp"
#include "audio/Effects.hpp"
#include "audio/Mix.hpp"

namespace assetgen::audio {

Mono tapScreen() {
    // A soft pop: a quick falling blip over a tiny click.
    Phase phase;
    Mono out = generate(0.12, [&](double t) {
        double f = 700.0 + 800.0 * std::exp(-t / 0.012);
        return sine(phase.step(f)) * strike(t, 0.0015, 0.022);
    });
    mixInto(out, noiseBurst(4500.0, 1.2, 0.002, 3), 0, 0.35f);
    return out;
}

Mono mouseClick() {
    // Press and release of a small wooden button.
    const std::array<Mode, 3> press{{{1.0, 1.0, 0.010}, {1.68, 0.6, 0.007}, {2.35, 0.35, 0.005}}};
    Mono out = modal(2100.0, press, 0.05);
    mixInto(out, noiseBurst(5000.0, 1.0, 0.0015, 5), 0, 0.5f);
    Mono release = modal(2600.0, press, 0.04);
    mixInto(out, release, samplesOf(0.035), 0.45f);
    fadeOut(out, 0.01);
    return out;
}

Mono surfaceWood() {
    Mono out = woodKnock(210.0, 0.06, 7);
    mixInto(out, thud(85.0, 0.04), 0, 0.6f);
    mixInto(out, noiseBurst(1500.0, 0.9, 0.006, 8), 0, 0.5f);
    monoRoom(out, 0.3, 0.08, 0.1);
    fadeOut(out, 0.03);
    return out;
}

Mono surfaceHard() {
    // Stone: a sharp crack, a dull body, high modes that die fast, a little grit after.
    const std::array<Mode, 4> stone{
        {{1.0, 1.0, 0.045}, {1.72, 0.7, 0.035}, {2.69, 0.5, 0.025}, {3.79, 0.3, 0.018}}};
    Mono out = modal(1180.0, stone, 0.3);
    scale(out, 0.7f);
    mixInto(out, noiseBurst(2500.0, 0.8, 0.01, 11), 0, 1.0f);
    mixInto(out, thud(100.0, 0.03), 0, 0.45f);
    mixInto(out, noiseBurst(3400.0, 2.0, 0.008, 12), samplesOf(0.018), 0.3f);
    mixInto(out, noiseBurst(2800.0, 2.0, 0.006, 13), samplesOf(0.041), 0.15f);
    monoRoom(out, 0.35, 0.1, 0.12);
    fadeOut(out, 0.03);
    return out;
}

Mono surfaceGrass() {
    // A soft body landing on turf: low thump, muffled earth, blades of grass brushing.
    Mono out = thud(110.0, 0.035);
    scale(out, 0.7f);
    Rng rng(17);
    OnePole earth;
    Mono body = generate(
        0.25, [&](double t) { return earth.lowpass(rng.white(), 600.0) * 3.0 * strike(t, 0.002, 0.04); });
    mixInto(out, body, 0, 1.0f);
    for (int i = 0; i < 7; ++i) {
        Mono blade =
            noiseBurst(rng.range(3000.0, 6000.0), 1.5, rng.range(0.008, 0.02), 100 + std::uint64_t(i));
        mixInto(out, blade, samplesOf(rng.range(0.0, 0.12)), float(rng.range(0.25, 0.45)));
    }
    fadeOut(out, 0.04);
    return out;
}

Mono barSqueak(int which) {
    const std::array<double, 3> body{620.0, 1340.0, 2450.0};
    if (which == 1) {
        Envelope rate{{0.0, 170.0}, {0.18, 320.0}, {0.45, 230.0}};
        Envelope level{{0.0, 0.0}, {0.04, 1.0}, {0.35, 0.8}, {0.45, 0.0}};
        return creak(rate, level, body, 21);
    }
    Envelope rate{{0.0, 300.0}, {0.12, 260.0}, {0.36, 140.0}};
    Envelope level{{0.0, 0.0}, {0.03, 0.9}, {0.12, 1.0}, {0.3, 0.6}, {0.36, 0.0}};
    const std::array<double, 3> lower{540.0, 1180.0, 2150.0};
    return creak(rate, level, lower, 22);
}

Mono rebound() {
    // Boing: a springy tone that jumps up and wobbles out, over a membrane thump.
    Phase phase;
    Mono out = generate(0.6, [&](double t) {
        double wobble = 1.0 + 0.12 * std::exp(-t / 0.2) * std::sin(twoPi * 12.0 * t);
        double f = (220.0 + 300.0 * (1.0 - std::exp(-t / 0.03))) * wobble;
        double p = phase.step(f);
        return (sine(p) + 0.3 * sine(2.0 * p) + 0.12 * sine(3.0 * p)) * strike(t, 0.004, 0.2);
    });
    mixInto(out, thud(90.0, 0.05), 0, 0.6f);
    fadeOut(out, 0.05);
    return out;
}

Mono guardHit() {
    // Armour struck: a short metallic clang, a punch and a comic bonk.
    const std::array<Mode, 5> armour{
        {{1.0, 1.0, 0.18}, {2.27, 0.7, 0.14}, {3.32, 0.5, 0.1}, {4.61, 0.35, 0.07}, {6.4, 0.2, 0.05}}};
    Mono out = modal(523.0, armour, 0.5);
    scale(out, 0.45f);
    mixInto(out, noiseBurst(4000.0, 0.8, 0.008, 31), 0, 0.6f);
    mixInto(out, thud(80.0, 0.07), 0, 0.9f);
    Phase phase;
    Mono bonk = generate(0.25, [&](double t) {
        return sine(phase.step(250.0 + 180.0 * std::exp(-t / 0.03))) * strike(t, 0.002, 0.06);
    });
    mixInto(out, bonk, 0, 0.5f);
    monoRoom(out, 0.4, 0.1, 0.15);
    fadeOut(out, 0.05);
    return out;
}

Mono barrelRolling() {
    // One turn of the loop: eight stave bumps over a wooden rumble, 1.6 s, exactly periodic.
    const std::size_t period = samplesOf(1.6);
    const int bumps = 8;
    Mono out(period, 0.0f);
    Rng rng(41);
    Mono noise(period);
    for (float& s : noise) s = rng.white();
    processLoop(noise, [](Mono& n) {
        Biquad low;
        low.lowpass(260.0, 0.8);
        OnePole dc;
        for (float& s : n) s = dc.highpass(low.process(s), 30.0);
    });
    for (std::size_t i = 0; i < period; ++i) {
        double turn = double(i) / double(period);
        double stave = 0.5 + 0.5 * std::cos(twoPi * bumps * turn);
        double sway = 0.8 + 0.2 * std::sin(twoPi * turn);
        out[i] = float(noise[i] * 4.0 * (0.45 + 0.55 * stave * stave) * sway);
    }
    for (int b = 0; b < bumps; ++b) {
        Mono knock = woodKnock(135.0 + 10.0 * (b % 3), 0.03, 50 + std::uint64_t(b));
        std::size_t at = std::size_t(double(period) * b / bumps);
        mixInto(out, knock, at, float(0.6 + 0.2 * ((b * 5) % 3)));
    }
    foldLoop(out, period);
    return out;
}

Mono footstep(int which) {
    // A soft step on earth: heel, then toe, with a little rustle.
    static constexpr std::array<double, 3> low{82.0, 96.0, 88.0};
    static constexpr std::array<double, 3> earthHz{900.0, 1100.0, 750.0};
    static constexpr std::array<double, 3> toeAt{0.028, 0.036, 0.024};
    std::size_t i = std::size_t(which - 1) % 3;
    Rng rng(60 + std::uint64_t(which));
    OnePole earth;
    Mono out = generate(0.16, [&](double t) {
        return earth.lowpass(rng.white(), earthHz[i]) * 3.0 * strike(t, 0.002, 0.022);
    });
    mixInto(out, thud(low[i], 0.03), 0, 0.8f);
    Mono toe = noiseBurst(earthHz[i] * 1.5, 0.9, 0.015, 70 + std::uint64_t(which));
    mixInto(out, toe, samplesOf(toeAt[i]), 0.5f);
    mixInto(out, noiseBurst(3600.0, 1.5, 0.012, 80 + std::uint64_t(which)), samplesOf(0.01), 0.12f);
    fadeOut(out, 0.03);
    return out;
}

Mono heroJump() {
    // Cartoon spring up: a rising glide and the rush of the cloak.
    Phase phase;
    Mono out = generate(0.28, [&](double t) {
        double f = 260.0 + 380.0 * smoothRamp(t, 0.14);
        double p = phase.step(f);
        return (sine(p) + 0.2 * sine(2.0 * p)) * smoothRamp(t, 0.01) * (1.0 - smoothRamp(t - 0.06, 0.2));
    });
    Envelope centre{{0.0, 700.0}, {0.2, 2600.0}};
    Envelope level{{0.0, 0.0}, {0.05, 1.0}, {0.25, 0.0}};
    mixInto(out, whoosh(centre, level, 1.2, 91), 0, 1.2f);
    fadeOut(out, 0.02);
    return out;
}

Mono chestOpen() {
    // The latch clicks, the hinges creak, the lid falls back with a wooden knock.
    Mono out = modal(1900.0, std::array<Mode, 2>{{{1.0, 1.0, 0.008}, {1.9, 0.5, 0.006}}}, 0.05);
    mixInto(out, noiseBurst(3500.0, 1.0, 0.002, 101), 0, 0.5f);
    Envelope rate{{0.0, 90.0}, {0.25, 150.0}, {0.5, 120.0}};
    Envelope level{{0.0, 0.0}, {0.05, 0.7}, {0.4, 0.6}, {0.5, 0.0}};
    const std::array<double, 3> hinge{430.0, 910.0, 1720.0};
    mixInto(out, creak(rate, level, hinge, 102), samplesOf(0.08), 2.5f);
    Mono lid = woodKnock(150.0, 0.07, 103);
    mixInto(lid, thud(70.0, 0.06), 0, 0.7f);
    mixInto(out, lid, samplesOf(0.62), 0.6f);
    monoRoom(out, 0.35, 0.08, 0.1);
    fadeOut(out, 0.04);
    return out;
}

Mono levelSelectBarrels() {
    // Barrels roll and pop into place: a rumble under five rising wooden pops.
    Rng rng(111);
    Biquad low;
    low.lowpass(220.0, 0.7);
    Mono out = generate(0.62, [&](double t) {
        return low.process(rng.white()) * 3.0 * smoothRamp(t, 0.05) * (1.0 - smoothRamp(t - 0.35, 0.27));
    });
    for (int i = 0; i < 5; ++i) {
        Mono pop = woodKnock(190.0 * std::pow(1.12, i), 0.04, 120 + std::uint64_t(i));
        mixInto(out, pop, samplesOf(0.03 + 0.11 * i), 0.7f);
    }
    fadeOut(out, 0.04);
    return out;
}

}  // namespace assetgen::audio
