// The forest ambience: a 24 s stereo loop of wind, leaves and a few birds.
#include <array>
#include <cmath>

#include "audio/EffectParts.hpp"
#include "audio/Effects.hpp"
#include "audio/Mix.hpp"

namespace assetgen::audio {

namespace {

// Bird calls are placed in seconds, but swells and flutter count whole turns of the loop; a new
// length would stretch the wind and leave the calls where they are.
constexpr double loopSeconds = 24.0;

// A rapid run of falling chirps.
Mono trill(std::uint64_t seed) {
    Rng rng(seed);
    // Truncation gives 6 to 9 notes. The order of the draws matters: swapping them changes the
    // song a seed produces.
    int notes = 6 + int(rng.range(0.0, 4.0));
    double base = rng.range(3200.0, 4200.0);
    double gap = rng.range(0.06, 0.075);
    Mono out;
    for (int n = 0; n < notes; ++n) {
        Phase phase;
        // Loudness arches over the run: with six notes the first is mixed at about 0.56 and the
        // third at 0.98.
        double arc = std::sin(pi * (n + 0.5) / notes);
        Mono chirp = generate(0.035, [&](double t) {
            // The pitch falls from 1.15 to 0.9 of the base, so it is stepped through a running
            // phase. The half sine brings each chirp to zero at both ends and avoids clicks.
            double f = base * (1.15 - 0.25 * t / 0.035);
            return sine(phase.step(f)) * std::sin(pi * t / 0.035);
        });
        mixInto(out, chirp, samplesOf(n * gap), float(0.4 + 0.6 * arc));
    }
    return out;
}

// "Tee-too", three times.
Mono twoNote(std::uint64_t seed) {
    Rng rng(seed);
    double high = rng.range(4300.0, 4900.0), low = high * rng.range(0.68, 0.74);
    Mono out;
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 2; ++k) {
            double f0 = k == 0 ? high : low;
            Phase phase;
            Mono note = generate(0.11, [&](double t) {
                return sine(phase.step(f0 * (1.0 - 0.04 * t / 0.11))) * std::sin(pi * t / 0.11);
            });
            // Notes start at 0, 0.15, 0.34, 0.49, 0.68 and 0.83 s, and the repeats drop to 0.85
            // and 0.7 in level.
            mixInto(out, note, samplesOf(r * 0.34 + k * 0.15), 1.0f - 0.15f * float(r));
        }
    }
    return out;
}

// A wandering warble of five syllables.
Mono warble(std::uint64_t seed) {
    Rng rng(seed);
    double centre = rng.range(2500.0, 3100.0);
    Phase phase;
    return generate(0.65, [&](double t) {
        double f = centre + 500.0 * std::sin(twoPi * 22.0 * t) + 300.0 * std::sin(twoPi * 3.0 * t);
        // Five humps of 0.13 s each. The absolute value is needed because a negative number raised
        // to 1.5 is not a number.
        double syllables = std::pow(std::fabs(std::sin(pi * 5.0 * t / 0.65)), 1.5);
        return sine(phase.step(f)) * syllables * std::sin(pi * t / 0.65);
    });
}

// A dove's soft three-note coo, far off.
Mono dove() {
    Mono out;
    const std::array<std::pair<double, double>, 3> coos{{{520.0, 0.35}, {565.0, 0.5}, {500.0, 0.3}}};
    double at = 0.0;
    for (auto [hz, length] : coos) {
        Phase phase;
        Mono coo = generate(length, [&](double t) {
            double p = phase.step(hz * (1.0 + 0.01 * std::sin(twoPi * 6.0 * t)));
            return (sine(p) + 0.3 * sine(2.0 * p)) * std::pow(std::sin(pi * t / length), 2.0);
        });
        mixInto(out, coo, samplesOf(at), 1.0f);
        // A rest of 0.12 s follows each coo, so they start at 0, 0.47 and 1.09 s. With no seed,
        // both dove calls in the loop sound alike.
        at += length + 0.12;
    }
    return out;
}

// Looped noise through a filter chain, so that it joins itself without a seam.
Mono loopNoise(std::size_t period, std::uint64_t seed, double lowHz, double highHz) {
    Rng rng(seed);
    Mono noise(period);
    for (float& s : noise) s = rng.white();
    // Filters remember earlier samples, so a single plain pass would start cold and leave a seam;
    // the chain is therefore handed to processLoop. Its filters are created inside the function
    // and start blank on each run.
    processLoop(noise, [=](Mono& n) {
        Biquad hp, lp;
        hp.highpass(lowHz, 0.6);
        lp.lowpass(highHz, 0.6);
        for (float& s : n) s = lp.process(hp.process(s));
    });
    return noise;
}

// A slow level built from whole cycles per loop, so it comes round where it started.
double swell(double turn, double phase) {
    // The weights keep the level between 0.1 and 1, so it never turns negative. The 2, 5 and 11
    // must remain whole numbers.
    return 0.55 + 0.25 * std::sin(twoPi * 2.0 * turn + phase) +
           0.15 * std::sin(twoPi * 5.0 * turn + 1.1 + phase) +
           0.05 * std::sin(twoPi * 11.0 * turn + 2.0 * phase);
}

}  // namespace

Stereo forestAmbience() {
    const std::size_t period = samplesOf(loopSeconds);
    Stereo out;
    out.resize(period);

    // Wind in the canopy and leaves rustling, a different noise on each side.
    Mono windL = loopNoise(period, 1001, 80.0, 700.0), windR = loopNoise(period, 1002, 80.0, 700.0);
    Mono leafL = loopNoise(period, 1003, 2500.0, 6000.0), leafR = loopNoise(period, 1004, 2500.0, 6000.0);
    for (std::size_t i = 0; i < period; ++i) {
        double turn = double(i) / double(period);
        double gustL = swell(turn, 0.0), gustR = swell(turn, 0.7);
        double flutter = 0.7 + 0.3 * std::sin(twoPi * 37.0 * turn);
        // Squaring the gust makes leaves die away faster than wind: at a level of 0.5 the wind is
        // halved but the leaves fall to a quarter.
        out.left[i] = float(0.5 * windL[i] * gustL + 0.25 * leafL[i] * gustL * gustL * flutter);
        out.right[i] = float(0.5 * windR[i] * gustR + 0.25 * leafR[i] * gustR * gustR * flutter);
    }

    // Birds here and there; the last calls run over the end and come back at the start.
    Stereo birds;
    birds.resize(period);
    struct Call {
        double at;
        int kind;
        float pan;
        float gain;
    };
    // Kinds 0, 1 and 2 pick trill, two-note and warble; anything else is the dove.
    const std::array<Call, 10> calls{{{0.8, 0, -0.6f, 0.7f},
                                      {2.9, 1, 0.5f, 0.55f},
                                      {5.5, 2, 0.2f, 0.4f},
                                      {7.8, 3, -0.3f, 0.45f},
                                      {10.2, 0, 0.7f, 0.5f},
                                      {12.6, 1, -0.5f, 0.6f},
                                      {15.0, 2, -0.1f, 0.5f},
                                      {17.3, 0, 0.3f, 0.4f},
                                      {19.4, 3, 0.6f, 0.4f},
                                      {23.4, 1, 0.1f, 0.4f}}};
    for (std::size_t c = 0; c < calls.size(); ++c) {
        const Call& call = calls[c];
        // The seed follows the position in the table, so inserting a call changes the seeded songs
        // after it.
        std::uint64_t seed = 1100 + c;
        Mono song = call.kind == 0   ? trill(seed)
                    : call.kind == 1 ? twoNote(seed)
                    : call.kind == 2 ? warble(seed)
                                     : dove();
        fadeIn(song, 0.005);
        fadeOut(song, 0.005);
        mixInto(birds, song, samplesOf(call.at), call.gain, call.pan);
    }
    // The call at 23.4 s lasts 0.94 s and overruns by 0.34 s. Folding comes before the reverb so
    // that the wrapped part gets its echo too.
    foldLoop(birds, period);
    processLoop(birds, [](Stereo& s) {
        reverb(s, {.room = 0.6, .damping = 0.6, .wet = 0.25, .dry = 1.0, .width = 1.0, .predelay = 0.02});
    });
    // Mixed in last, so the reverb touches the birds and leaves the wind dry.
    mixInto(out, birds, 0, 0.6f);
    return out;
}

}  // namespace assetgen::audio
