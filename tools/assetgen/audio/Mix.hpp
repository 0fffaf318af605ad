#pragma once
// Mixing, levels, fades and seamless-loop helpers on sample buffers.
#include <cstddef>
#include <functional>

#include "audio/Dsp.hpp"

namespace assetgen::audio {

/// Adds src * gain into dst from sample `offset` on, growing dst when needed.
void mixInto(Mono& dst, const Mono& src, std::size_t offset, float gain = 1.0f);
/// Adds a mono source into both channels; pan -1 is left, +1 right (equal power).
void mixInto(Stereo& dst, const Mono& src, std::size_t offset, float gain, float pan);
void mixInto(Stereo& dst, const Stereo& src, std::size_t offset, float gain = 1.0f);

void scale(Mono& buffer, float gain);
void scale(Stereo& buffer, float gain);

float peakOf(const Mono& buffer);
float peakOf(const Stereo& buffer);
double rmsOf(const Mono& buffer, std::size_t from = 0, std::size_t count = SIZE_MAX);
/// Loudest short-term level: the largest RMS over windows of `window` seconds.
double loudestRms(const Mono& buffer, double window = 0.05);
double loudestRms(const Stereo& buffer, double window = 0.05);

/// Raised-cosine fades over the first and last seconds of the buffer.
void fadeIn(Mono& buffer, double seconds);
void fadeOut(Mono& buffer, double seconds);
void fadeOut(Stereo& buffer, double seconds);

/// Cuts the tail once it stays below `floorDb` relative to the peak, keeping a short fade.
void trimTail(Mono& buffer, double floorDb = -60.0, double fade = 0.01);

/// Shortens the buffer to at most `seconds`, fading the last `fade` seconds.
void endBy(Mono& buffer, double seconds, double fade);

/// Scales so the loudest `window` seconds reach `rmsDb` (window 0: the whole buffer), then lowers
/// the gain if the peak would pass `peakDb`.
void normalise(Mono& buffer, double rmsDb, double peakDb = -2.0, double window = 0.05);
void normalise(Stereo& buffer, double rmsDb, double peakDb = -2.0, double window = 0.05);

/// Wraps everything past `period` samples onto the start, so tails ring on into the next turn.
void foldLoop(Mono& buffer, std::size_t period);
void foldLoop(Stereo& buffer, std::size_t period);

/// Runs a stateful effect over two turns of a loop and keeps the second, so the effect's
/// state at the joint is the state it has when the loop comes round.
void processLoop(Stereo& loop, const std::function<void(Stereo&)>& effect);
void processLoop(Mono& loop, const std::function<void(Mono&)>& effect);

/// Stereo room reverb (comb and allpass network), added to the buffer. Grows the buffer by
/// `tail` seconds so the decay is kept.
struct ReverbSettings {
    double room = 0.7;     // 0..1, longer decay when larger
    double damping = 0.4;  // 0..1, darker when larger
    double wet = 0.25;
    double dry = 1.0;
    double width = 1.0;
    double predelay = 0.01;  // seconds
    double tail = 0.0;       // seconds appended before processing
};
void reverb(Stereo& buffer, const ReverbSettings& settings);
Stereo toStereo(const Mono& mono);

}  // namespace assetgen::audio
