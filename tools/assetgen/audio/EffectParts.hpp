#pragma once
// Building blocks the effects share: knocks, thuds, creaks, whooshes and sparkles.
#include <cstdint>
#include <span>
#include <utility>

#include "audio/Dsp.hpp"
#include "audio/Instruments.hpp"

namespace assetgen::audio {

/// A buffer of `seconds` filled by calling `sample(t)` for each sample time.
template <class F>
Mono generate(double seconds, F&& sample) {
    Mono out(samplesOf(seconds), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = float(sample(secondsOf(i)));
    return out;
}

/// Hollow wooden knock; `hz` is the lowest mode.
Mono woodKnock(double hz, double decay, std::uint64_t seed);
/// Low body thud with a falling pitch, `hz` at the end of the fall.
Mono thud(double hz, double decay);
/// Short burst of band-passed noise.
Mono noiseBurst(double hz, double q, double decay, std::uint64_t seed);
/// Stick-slip creak: pulses at a rate that follows `rate` (Hz over time) through wood resonances.
Mono creak(const Envelope& rate, const Envelope& level, std::span<const double> bodyHz, std::uint64_t seed);
/// Air rushing past: noise through a band-pass whose centre follows `centre` (Hz over time).
Mono whoosh(const Envelope& centre, const Envelope& level, double q, std::uint64_t seed);
/// A small metallic glint (high chime with a fast decay).
Mono glint(double hz, double decay);
/// Mono room: the stereo reverb folded down, tail included.
void monoRoom(Mono& buffer, double room, double wet, double tail);

}  // namespace assetgen::audio
