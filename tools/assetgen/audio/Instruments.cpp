/*
 * Renders single notes into fresh mono buffers, from a feedback string loop, sums of sines,
 * filtered saws or filtered noise. A sustained voice sizes its buffer as held time plus release,
 * runs oscillators and filters that live only for that call, and multiplies in an attack ramp and
 * the shared release curve. The voices then pass through toPeak, which ties loudness to velocity
 * whatever the synthesis produced. Bell and timpani build on modal, which leaves its level
 * unscaled for the caller to set.
 */
#include "audio/Instruments.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/Mix.hpp"

namespace assetgen::audio {

namespace {

// Release: a smooth fade from `held` seconds over `release` seconds, silence after.
double release(double t, double held, double length) {
    if (t <= held) return 1.0;
    // With held 1.0 and length 0.1 the gain falls between 1.0 s and 1.1 s, which is why callers
    // allocate held plus release seconds.
    return 1.0 - smoothRamp(t - held, length);
}

// A peak of 0.5 at velocity 0.8 gives a gain of 1.6. An empty or silent buffer has peak 0 and
// stays as it is, avoiding a division by zero. Run it after the last layer is added, or the peak
// no longer matches velocity.
void toPeak(Mono& buffer, double velocity) {
    float peak = peakOf(buffer);
    if (peak > 0.0f) scale(buffer, float(velocity / peak));
}

}  // namespace

Mono pluck(double hz, double velocity, const PluckTone& tone, std::uint64_t seed) {
    const double damp = 0.12;
    // A damped note needs room only until its damping ends, and never more than the ring time. The
    // extra 0.02 s below is what the closing fadeOut consumes.
    double length = tone.held > 0.0 ? std::min(tone.ring, tone.held + damp) : tone.ring;
    Mono out(samplesOf(length + 0.02), 0.0f);

    // Loop delay = line + half a sample (averaging) + the allpass' fraction.
    double period = sampleRate / hz;
    auto line = std::size_t(std::max(2.0, std::floor(period - 0.7)));
    double frac = period - 0.5 - double(line);
    double coefficient = (1.0 - frac) / (1.0 + frac);
    // The string goes round the loop hz times a second, so after ring * hz trips the gain is
    // 10^-3, or -60 dB. At 200 Hz and 2.5 s that is 500 trips at about 0.986 each.
    double loss = std::pow(10.0, -3.0 / (tone.ring * hz));

    // One period of coloured noise; a comb at the pluck point takes out the harshest overtones.
    Rng rng(seed);
    OnePole colour;
    double cutoff = 600.0 + tone.brightness * 7000.0 * (0.4 + 0.6 * velocity);
    Mono excite(line);
    for (float& s : excite) s = colour.lowpass(rng.white(), cutoff);
    // A short stretch of noise rarely averages to zero, and the averaging loop would keep that
    // offset circulating, so it is removed first.
    double mean = 0.0;
    for (float s : excite) mean += s;
    mean /= double(line);
    std::size_t pickAt = std::max<std::size_t>(1, line / 7);
    Mono shaped(line);
    for (std::size_t i = 0; i < line; ++i)
        shaped[i] = float(excite[i] - mean - (i >= pickAt ? excite[i - pickAt] - mean : 0.0) * 0.6);

    // With line + 1 slots, slot i + 1 holds the sample from line steps ago and slot i the one from
    // line + 1 steps ago. Their average delays by line + 0.5, and slot i must be read before it is
    // overwritten.
    Mono ring(line + 1, 0.0f);
    double apIn = 0.0, apOut = 0.0;
    OnePole dc;  // the loop keeps any offset the pluck leaves; take it out
    for (std::size_t i = 0; i < out.size(); ++i) {
        double a = ring[(i + 1) % (line + 1)];
        double b = ring[i % (line + 1)];
        double v = 0.5 * (a + b);
        // The first-order allpass supplies the fractional delay without changing the level of any
        // frequency, so tuning does not disturb the decay.
        double y = coefficient * v + apIn - coefficient * apOut;
        apIn = v;
        apOut = y;
        double s = (i < line ? shaped[i] : 0.0) + loss * y;
        ring[i % (line + 1)] = float(s);
        // Only the output is high-passed; the loop keeps the unfiltered s, so this filter does not
        // add to the string's losses on every trip.
        out[i] = dc.highpass(float(s), 20.0);
    }
    toPeak(out, velocity);
    // Damping follows toPeak, so velocity describes the freely ringing string.
    if (tone.held > 0.0)
        for (std::size_t i = 0; i < out.size(); ++i) out[i] *= float(release(secondsOf(i), tone.held, damp));
    fadeOut(out, 0.02);
    return out;
}

Mono bass(double hz, double held, double velocity) {
    const double rel = 0.09;
    Mono out(samplesOf(held + rel), 0.0f);
    struct Partial {
        double level, fall;
    };
    std::vector<Partial> partials;
    for (int k = 1; k <= 6 && hz * k <= 6000.0; ++k) {
        // The time constant is 1.4 s for the fundamental, 0.74 s for the second harmonic and 0.5 s
        // for the third. Multiplying by fall once per sample brings a partial to 1/e after tau
        // seconds.
        double tau = 1.4 / (1.0 + 0.9 * (k - 1));  // upper harmonics die first
        partials.push_back({1.0 / std::pow(double(k), 1.6), std::exp(-1.0 / (tau * sampleRate))});
    }
    Phase phase;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = secondsOf(i);
        // All harmonics read whole multiples of one phase, so they stay locked together.
        double p = phase.step(hz);
        double s = 0.0;
        for (std::size_t k = 0; k < partials.size(); ++k) {
            s += sine(p * double(k + 1)) * partials[k].level;
            partials[k].level *= partials[k].fall;
        }
        out[i] = float(s * smoothRamp(t, 0.004) * release(t, held, rel));
    }
    toPeak(out, velocity);
    return out;
}

Mono flute(double hz, double held, double velocity) {
    const double rel = 0.14;
    Mono out(samplesOf(held + rel), 0.0f);
    Phase phase, wobble;
    // The seed comes from the pitch, so repeating a note repeats its breath noise.
    Rng rng(std::uint64_t(hz * 1000.0));
    Biquad breath;
    breath.bandpass(std::min(hz * 2.0, 9000.0), 1.5);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = secondsOf(i);
        // Vibrato eases in from 0.18 s to 0.53 s and then swings the pitch by 0.45 %, about 8
        // cents.
        double vib = 1.0 + 0.0045 * sine(wobble.step(5.1)) * smoothRamp(t - 0.18, 0.35);
        double p = phase.step(hz * vib);
        double tone = sine(p) + 0.35 * sine(2.0 * p) + 0.16 * sine(3.0 * p) + 0.08 * sine(4.0 * p) +
                      0.04 * sine(5.0 * p);
        // Breath starts at 0.33 and settles to 0.08 with a 30 ms time constant, giving an airy
        // attack.
        double air = breath.process(rng.white()) * (0.08 + 0.25 * std::exp(-t / 0.03));
        double swell = smoothRamp(t, 0.05) * (0.88 + 0.12 * std::exp(-t / 0.6));
        out[i] = float((tone + air) * swell * release(t, held, rel));
    }
    toPeak(out, velocity);
    return out;
}

Mono reed(double hz, double held, double velocity) {
    const double rel = 0.1;
    Mono out(samplesOf(held + rel), 0.0f);
    // Partial weights follow two formants, as in a double reed's bore.
    std::array<double, 24> weight{};
    int partials = 0;
    // Partials stop below 8 kHz or at the array's 24: 440 Hz gets 18, 300 Hz gets the full 24. The
    // formant centres stay at 1150 and 2800 Hz whatever the note, so the strongest harmonic number
    // changes with pitch.
    for (int k = 1; k <= int(weight.size()) && hz * k < 8000.0; ++k) {
        double f = hz * k;
        double formant = std::exp(-std::pow((f - 1150.0) / 650.0, 2.0)) +
                         0.45 * std::exp(-std::pow((f - 2800.0) / 800.0, 2.0)) + 0.12;
        weight[std::size_t(k - 1)] = formant / std::pow(double(k), 0.6);
        partials = k;
    }
    Phase phase, wobble;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = secondsOf(i);
        double vib = 1.0 + 0.005 * sine(wobble.step(5.6)) * smoothRamp(t - 0.12, 0.3);
        double p = phase.step(hz * vib);
        double s = 0.0;
        for (int k = 1; k <= partials; ++k) s += weight[std::size_t(k - 1)] * sine(p * k);
        out[i] = float(s * smoothRamp(t, 0.035) * release(t, held, rel));
    }
    toPeak(out, velocity);
    return out;
}

Mono pad(double hz, double held, double velocity, std::uint64_t seed) {
    const double rel = 0.6;
    Mono out(samplesOf(held + rel), 0.0f);
    Rng rng(seed);
    // Random start phases keep the three saws from lining up at the attack. Braced initialisers
    // run left to right, so a seed always hands the same draws to the same saws.
    Saw saws[3] = {Saw(rng.uniform()), Saw(rng.uniform()), Saw(rng.uniform())};
    // The outer saws sit about 6 cents either side of the note, so at 220 Hz they beat against the
    // centre one a little under once a second.
    const double detune[3] = {1.0, 1.0038, 0.9964};
    Svf filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = secondsOf(i);
        double s = 0.0;
        for (int v = 0; v < 3; ++v) s += saws[v].next(hz * detune[v]);
        double cutoff = 1400.0 + 1.5 * hz;
        double lp = filter.process(float(s / 3.0), cutoff, 0.6).low;
        out[i] = float(lp * smoothRamp(t, 0.35) * release(t, held, rel));
    }
    toPeak(out, velocity);
    return out;
}

Mono brass(double hz, double held, double velocity) {
    const double rel = 0.16;
    Mono out(samplesOf(held + rel), 0.0f);
    Saw a(0.0), b(0.37);
    Svf filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = secondsOf(i);
        // The note starts 0.35 semitone flat, a factor of about 0.98, and closes on pitch with a
        // 30 ms time constant.
        double scoop = std::pow(2.0, -0.35 / 12.0 * std::exp(-t / 0.03));
        double f = hz * scoop;
        double s = 0.5 * (a.next(f) + b.next(f * 1.002));
        double bright = 0.35 + 0.65 * strike(t, 0.03, 0.3);
        // Harder notes open the filter further: at velocity 0.8 the cutoff is 5.3 times the pitch
        // when bright is 1 and 2.7 times when it is 0.35, up to the 9 kHz cap.
        double cutoff = std::min(f * (1.3 + 5.0 * bright * velocity), 9000.0);
        double lp = filter.process(float(s), cutoff, 0.8).low;
        out[i] = float(lp * smoothRamp(t, 0.03) * release(t, held, rel));
    }
    toPeak(out, velocity);
    return out;
}

Mono bell(double hz, double velocity, double decay, BellKind kind) {
    static constexpr std::array<Mode, 4> glock{
        {{1.0, 1.0, 1.0}, {2.756, 0.3, 0.25}, {5.404, 0.12, 0.09}, {8.933, 0.05, 0.05}}};
    // The second mode lies 0.1 % above the first, so the pair beats slowly: once a second at 1000
    // Hz.
    static constexpr std::array<Mode, 6> chime{{{1.0, 1.0, 1.0},
                                                {1.0 + 1e-3, 0.35, 0.9},
                                                {2.0, 0.45, 0.6},
                                                {3.0, 0.2, 0.4},
                                                {4.07, 0.1, 0.25},
                                                {5.2, 0.05, 0.15}}};
    std::vector<Mode> modes;
    // The arrays differ in size and thus in type, so both are turned into spans for the
    // conditional to have one type. Table decays are fractions of the caller's decay.
    for (const Mode& m :
         kind == BellKind::Glockenspiel ? std::span<const Mode>(glock) : std::span<const Mode>(chime))
        modes.push_back({m.ratio, m.amplitude, m.decay * decay});
    // Five time constants take the fundamental to about 0.7 % of its start; the 6 s cap bounds
    // very long bells.
    Mono out = modal(hz, modes, std::min(decay * 5.0, 6.0));
    toPeak(out, velocity);
    return out;
}

Mono handDrum(double hz, double velocity, std::uint64_t seed) {
    Mono out(samplesOf(0.6), 0.0f);
    Rng rng(seed);
    Phase body, overtone;
    Biquad slap;
    slap.bandpass(750.0, 0.8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = secondsOf(i);
        // The pitch starts at 1.6 times hz and drops within a few tens of milliseconds. Both tones
        // share the bend, so their 1.59 ratio holds throughout.
        double bend = 1.0 + 0.6 * std::exp(-t / 0.015);
        double s = sine(body.step(hz * bend)) * std::exp(-t / 0.16);
        s += 0.3 * sine(overtone.step(hz * 1.59 * bend)) * std::exp(-t / 0.07);
        s += 0.5 * slap.process(rng.white()) * std::exp(-t / 0.012);
        out[i] = float(s * smoothRamp(t, 0.001));
    }
    toPeak(out, velocity);
    fadeOut(out, 0.05);
    return out;
}

Mono tambourine(double velocity, std::uint64_t seed) {
    Mono out(samplesOf(0.3), 0.0f);
    Rng rng(seed);
    Biquad hiss;
    hiss.highpass(6000.0);
    struct Jingle {
        double hz, tau;
        Phase phase;
    };
    std::array<Jingle, 5> jingles{};
    // These draws come before the noise draws from the same generator, so reordering them changes
    // the sound of every seed.
    for (Jingle& j : jingles) {
        j.hz = rng.range(5200.0, 8800.0);
        j.tau = rng.range(0.05, 0.1);
        j.phase.value = rng.uniform();
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = secondsOf(i);
        double s = hiss.process(rng.white()) * std::exp(-t / 0.04);
        for (Jingle& j : jingles) s += 0.15 * sine(j.phase.step(j.hz)) * std::exp(-t / j.tau);
        out[i] = float(s * smoothRamp(t, 0.003));
    }
    toPeak(out, velocity);
    fadeOut(out, 0.03);
    return out;
}

Mono timpani(double hz, double velocity, std::uint64_t seed) {
    static constexpr std::array<Mode, 4> modes{
        {{1.0, 1.0, 1.0}, {1.5, 0.5, 0.6}, {1.98, 0.25, 0.4}, {2.44, 0.1, 0.25}}};
    Mono out = modal(hz, modes, 2.0);
    Rng rng(seed);
    OnePole mallet;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = secondsOf(i);
        // The mallet noise is added to the finished modes and dies with a 10 ms time constant.
        // Scaling comes afterwards, so the strike counts towards the peak.
        out[i] += float(0.6 * mallet.lowpass(rng.white(), 1000.0) * std::exp(-t / 0.01));
    }
    toPeak(out, velocity);
    fadeOut(out, 0.2);
    return out;
}

Mono modal(double hz, std::span<const Mode> modes, double length) {
    Mono out(samplesOf(length), 0.0f);
    for (const Mode& m : modes) {
        double f = hz * m.ratio;
        // Modes near or above half the sample rate would alias to wrong pitches, so they are
        // dropped. A high note may lose its upper modes, and if none fit the result is silence.
        if (f >= sampleRate * 0.45) continue;
        Phase phase;
        double fall = std::exp(-1.0 / (m.decay * sampleRate));
        double level = m.amplitude;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += float(level * sine(phase.step(f)));
            level *= fall;
        }
    }
    // A 0.8 ms ramp softens the onset without dulling the strike.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] *= float(smoothRamp(secondsOf(i), 0.0008));
    // The quarter-length limit keeps the fade from swallowing very short sounds.
    fadeOut(out, std::min(0.05, length / 4.0));
    return out;
}

}  // namespace assetgen::audio
