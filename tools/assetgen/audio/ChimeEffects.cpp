// Chimes, sparkles and swooshes: the magic and the menus.
#include <array>
#include <cmath>

#include "audio/EffectParts.hpp"
#include "audio/Effects.hpp"
#include "audio/Instruments.hpp"
#include "audio/Mix.hpp"

namespace assetgen::audio {

namespace {

// D major pentatonic, from D.
constexpr std::array<int, 5> pentatonic{0, 2, 4, 7, 9};

int pentatonicNote(int base, int step) {
    return base + 12 * (step / 5) + pentatonic[std::size_t(step % 5)];
}

// Scattered high pings, as of magic dust.
void sparkle(Mono& out, double from, double to, int count, double level, std::uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double at = from + (to - from) * (double(i) + rng.uniform()) / count;
        int midi = pentatonicNote(86, int(rng.range(0.0, 10.0)));
        mixInto(out, glint(midiToHz(midi), rng.range(0.05, 0.12)), samplesOf(at),
                float(level * rng.range(0.5, 1.0)));
    }
}

}  // namespace

Mono levelChangeHarp() {
    // A glissando up the pentatonic scale, two and a half octaves, left to ring.
    Mono out;
    for (int i = 0; i < 14; ++i) {
        int midi = pentatonicNote(62, i);
        PluckTone tone{.ring = 1.8, .brightness = 0.55, .held = 0.0};
        mixInto(out, pluck(midiToHz(midi), 0.55 + 0.03 * i, tone, 200 + std::uint64_t(i)),
                samplesOf(0.05 * i));
    }
    mixInto(out, bell(midiToHz(86), 0.3, 0.8, BellKind::Chime), samplesOf(0.7), 1.0f);
    monoRoom(out, 0.75, 0.3, 0.6);
    trimTail(out, -45.0, 0.05);
    endBy(out, 3.0, 0.6);
    return out;
}

Mono objectDisappear() {
    // Poof: a puff of air falling in pitch, with a few sparkles.
    Envelope centre{{0.0, 3200.0}, {0.35, 600.0}};
    Envelope level{{0.0, 0.0}, {0.02, 1.0}, {0.12, 0.6}, {0.4, 0.0}};
    Mono out = whoosh(centre, level, 0.9, 301);
    sparkle(out, 0.04, 0.3, 6, 0.25, 302);
    monoRoom(out, 0.5, 0.15, 0.2);
    endBy(out, 0.7, 0.2);
    return out;
}

Mono whiteHandAppears() {
    // A soft rising bloop and a bell.
    Phase phase;
    Mono out = generate(0.3, [&](double t) {
        double f = 420.0 + 500.0 * smoothRamp(t, 0.08);
        return sine(phase.step(f)) * strike(t, 0.006, 0.08);
    });
    mixInto(out, bell(midiToHz(86), 0.5, 0.35, BellKind::Chime), samplesOf(0.05), 1.0f);
    monoRoom(out, 0.5, 0.15, 0.2);
    trimTail(out, -45.0, 0.05);
    endBy(out, 0.8, 0.2);
    return out;
}

Mono pickUp() {
    // Bright two-note bling, a fifth up.
    Mono out = bell(midiToHz(81), 0.8, 0.35, BellKind::Chime);
    mixInto(out, bell(midiToHz(88), 1.0, 0.45, BellKind::Chime), samplesOf(0.07), 1.0f);
    mixInto(out, bell(midiToHz(93), 0.35, 0.25, BellKind::Glockenspiel), samplesOf(0.07), 1.0f);
    monoRoom(out, 0.5, 0.12, 0.2);
    trimTail(out, -45.0, 0.05);
    endBy(out, 1.0, 0.25);
    return out;
}

Mono chestTreasure() {
    // A spill of coins, thick at first and thinning out, over a rising sparkle.
    Mono out(samplesOf(1.1), 0.0f);
    Rng rng(401);
    const std::array<double, 3> ratio{1.0, 1.58, 2.31};
    for (int i = 0; i < 28; ++i) {
        double at = 0.9 * std::pow(rng.uniform(), 1.8);
        double hz = rng.range(2400.0, 4400.0);
        double decay = rng.range(0.04, 0.12);
        std::array<Mode, 3> coin{
            {{ratio[0], 1.0, decay}, {ratio[1], 0.5, decay * 0.7}, {ratio[2], 0.3, decay * 0.5}}};
        mixInto(out, modal(hz, coin, decay * 5.0), samplesOf(at), float(rng.range(0.3, 0.7) * (1.0 - at)));
    }
    for (int i = 0; i < 5; ++i)
        mixInto(out, bell(midiToHz(pentatonicNote(74, 5 + i)), 0.3, 0.3, BellKind::Chime),
                samplesOf(0.06 * i), 1.0f);
    monoRoom(out, 0.55, 0.15, 0.1);
    out.resize(samplesOf(1.15));
    fadeOut(out, 0.25);
    return out;
}

Mono scoreScreening() {
    // The scroll drops in: a falling rush, a papery landing, then a harp flourish.
    Envelope centre{{0.0, 2400.0}, {0.65, 500.0}};
    Envelope level{{0.0, 0.0}, {0.3, 0.7}, {0.62, 1.0}, {0.7, 0.0}};
    Mono out = whoosh(centre, level, 1.0, 501);
    Mono land = thud(80.0, 0.06);
    mixInto(land, noiseBurst(1800.0, 0.8, 0.02, 502), 0, 0.6f);
    mixInto(out, land, samplesOf(0.7), 0.9f);
    const std::array<int, 6> chord{62, 66, 69, 74, 78, 81};
    for (std::size_t i = 0; i < chord.size(); ++i) {
        PluckTone tone{.ring = 1.2, .brightness = 0.6, .held = 0.0};
        mixInto(out, pluck(midiToHz(chord[i]), 0.5, tone, 510 + i), samplesOf(0.78 + 0.06 * double(i)));
    }
    monoRoom(out, 0.6, 0.2, 0.3);
    trimTail(out, -45.0, 0.05);
    endBy(out, 2.0, 0.3);
    return out;
}

Mono scoreStar(int which) {
    // Stars climb the D major triad: D, F sharp, A.
    static constexpr std::array<int, 3> midi{86, 90, 93};
    std::size_t i = std::size_t(which - 1) % 3;
    Mono out = bell(midiToHz(midi[i]), 1.0, 0.5, BellKind::Chime);
    mixInto(out, bell(midiToHz(midi[i] + 12), 0.3, 0.25, BellKind::Glockenspiel), 0, 1.0f);
    sparkle(out, 0.02, 0.25, 4, 0.15, 600 + i);
    monoRoom(out, 0.55, 0.15, 0.2);
    trimTail(out, -45.0, 0.05);
    endBy(out, 1.3, 0.4);
    return out;
}

Mono scorePerfect() {
    // A short fanfare: horns arpeggiate up the D major chord and hold it, bells on top.
    Mono out;
    const std::array<int, 4> rise{62, 66, 69, 74};
    for (std::size_t i = 0; i < rise.size(); ++i) {
        double at = 0.08 * double(i);
        double held = 0.9 - at;
        mixInto(out, brass(midiToHz(rise[i]), held, 0.6), samplesOf(at), 1.0f);
    }
    mixInto(out, brass(midiToHz(50), 0.82, 0.5), samplesOf(0.24), 1.0f);
    const std::array<int, 4> bells{86, 90, 93, 98};
    for (std::size_t i = 0; i < bells.size(); ++i)
        mixInto(out, bell(midiToHz(bells[i]), 0.35, 0.4, BellKind::Chime), samplesOf(0.3 + 0.07 * double(i)));
    Envelope level{{0.0, 0.0}, {0.3, 0.0}, {0.5, 0.15}, {1.2, 0.0}};
    Envelope centre{{0.0, 7000.0}, {1.2, 9000.0}};
    mixInto(out, whoosh(centre, level, 0.7, 701), 0, 1.0f);
    monoRoom(out, 0.6, 0.2, 0.3);
    trimTail(out, -45.0, 0.05);
    endBy(out, 2.0, 0.4);
    return out;
}

Mono startScreenText() {
    // The title falls, lands with a wooden thump and bounces three times, smaller each time
    // (the bounces of a 1.5 s bounce-out drop).
    Envelope centre{{0.0, 600.0}, {0.5, 1800.0}};
    Envelope level{{0.0, 0.0}, {0.4, 0.6}, {0.545, 0.9}, {0.56, 0.0}};
    Mono out = whoosh(centre, level, 1.0, 801);
    const std::array<std::pair<double, double>, 4> bounces{
        {{0.545, 1.0}, {1.09, 0.45}, {1.364, 0.22}, {1.5, 0.1}}};
    for (std::size_t i = 0; i < bounces.size(); ++i) {
        auto [at, gain] = bounces[i];
        Mono land = woodKnock(120.0, 0.08, 810 + i);
        mixInto(land, thud(60.0, 0.09), 0, 1.0f);
        mixInto(out, land, samplesOf(at), float(gain));
    }
    monoRoom(out, 0.45, 0.12, 0.2);
    trimTail(out, -45.0, 0.05);
    endBy(out, 2.0, 0.2);
    return out;
}

Mono swooshIn() {
    // Rising rush that lands 0.55 s in.
    Envelope centre{{0.0, 400.0}, {0.55, 2200.0}};
    Envelope level{{0.0, 0.0}, {0.35, 0.5}, {0.5, 1.0}, {0.56, 0.0}};
    Mono out = whoosh(centre, level, 1.1, 901);
    mixInto(out, woodKnock(180.0, 0.04, 902), samplesOf(0.55), 0.35f);
    fadeOut(out, 0.04);
    return out;
}

Mono swooshOut() {
    // The rush again, leaving: strong at once and falling away.
    Envelope centre{{0.0, 2500.0}, {0.45, 500.0}};
    Envelope level{{0.0, 0.0}, {0.04, 1.0}, {0.2, 0.6}, {0.46, 0.0}};
    Mono out = whoosh(centre, level, 1.1, 911);
    fadeOut(out, 0.04);
    return out;
}

}  // namespace assetgen::audio
