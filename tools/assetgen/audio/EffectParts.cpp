/*
 * Builds short percussive and airy sounds from decaying modes, swept sines and filtered noise,
 * which effects then layer with mixInto and may finish with monoRoom. Most are a lambda run by
 * generate, which calls it in time order while the phase, filter or generator it captures by
 * reference advances. Seeds make the noise repeatable.
 */
#include "audio/EffectParts.hpp"

#include <array>
#include <cmath>

#include "audio/Mix.hpp"

namespace assetgen::audio {

Mono woodKnock(double hz, double decay, std::uint64_t seed) {
    const std::array<Mode, 4> modes{
        {{1.0, 1.0, decay}, {2.57, 0.6, decay * 0.6}, {4.73, 0.35, decay * 0.35}, {7.8, 0.18, decay * 0.2}}};
    Mono out = modal(hz, modes, decay * 6.0 + 0.02);
    // The contact noise sits at six times the lowest mode, up to 9 kHz: a 210 Hz knock gets 1260
    // Hz.
    Mono knock = noiseBurst(std::min(hz * 6.0, 9000.0), 1.0, 0.004, seed);
    mixInto(out, knock, 0, 0.5f);
    return out;
}

Mono thud(double hz, double decay) {
    Phase phase;
    return generate(decay * 7.0, [&](double t) {
        // The pitch starts at 2.2 times hz and settles within a few hundredths of a second: 132 Hz
        // down to 60. Accumulating phase keeps the glide free of jumps.
        double f = hz * (1.0 + 1.2 * std::exp(-t / 0.012));
        return sine(phase.step(f)) * std::exp(-t / decay) * smoothRamp(t, 0.001);
    });
}

Mono noiseBurst(double hz, double q, double decay, std::uint64_t seed) {
    Rng rng(seed);
    Biquad band;
    band.bandpass(hz, q);
    // After seven time constants the decay is down to about 0.001, so the cut is barely audible.
    return generate(decay * 7.0 + 0.002, [&](double t) {
        return band.process(rng.white()) * std::exp(-t / decay) * smoothRamp(t, 0.0005);
    });
}

Mono creak(const Envelope& rate, const Envelope& level, std::span<const double> bodyHz, std::uint64_t seed) {
    Rng rng(seed);
    std::vector<Biquad> bodies(bodyHz.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i].bandpass(bodyHz[i], 9.0);
    OnePole soft;
    double phase = 0.0;
    return generate(level.end(), [&](double t) {
        // Each slip of the stick-slip cycle is one sharp pulse, its spacing a little uneven.
        phase += rate.at(t) * rng.range(0.85, 1.15) / sampleRate;
        double pulse = 0.0;
        if (phase >= 1.0) {
            // Keeping the remainder, not resetting to zero, preserves the average pulse rate.
            phase -= 1.0;
            pulse = rng.range(0.6, 1.0);
        }
        double s = 0.0;
        // The resonances carry the sound; a narrow band-pass rings at about 1/(2q) of its kick.
        for (std::size_t i = 0; i < bodies.size(); ++i)
            s += 18.0 * bodies[i].process(float(pulse)) / double(i + 1);
        s += 0.15 * soft.lowpass(float(pulse), 2000.0);
        return s * level.at(t);
    });
}

Mono whoosh(const Envelope& centre, const Envelope& level, double q, std::uint64_t seed) {
    // The white noise takes the next seed so that its draws differ from those behind the pink
    // noise.
    PinkNoise noise(seed);
    Rng rng(seed + 1);
    Svf filter;
    // The level envelope alone sets the length, so it should end at 0 to avoid a click. A shorter
    // centre envelope just holds its last frequency.
    return generate(level.end(), [&](double t) {
        double x = 0.6 * noise.next() + 0.4 * rng.white();
        return filter.process(float(x), centre.at(t), q).band * level.at(t);
    });
}

Mono glint(double hz, double decay) {
    const std::array<Mode, 3> modes{{{1.0, 1.0, decay}, {2.76, 0.3, decay * 0.4}, {5.4, 0.12, decay * 0.2}}};
    return modal(hz, modes, decay * 6.0 + 0.01);
}

void monoRoom(Mono& buffer, double room, double wet, double tail) {
    Stereo s = toStereo(buffer);
    reverb(
        s,
        {.room = room, .damping = 0.5, .wet = wet, .dry = 1.0, .width = 1.0, .predelay = 0.01, .tail = tail});
    // The length follows the reverb's result, so callers needing an exact duration must trim
    // afterwards.
    buffer.resize(s.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = 0.5f * (s.left[i] + s.right[i]);
}

}  // namespace assetgen::audio
