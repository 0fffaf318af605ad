/*
 * Works in place on sample buffers: adding sources together, measuring and setting levels, fading,
 * trimming, closing loops and adding reverb. Stereo versions mostly run the mono routine on both
 * channels, but normalise takes one gain for the pair so that the balance survives. Trimming and
 * shortening finish with fadeOut to avoid a click at the new end. For loops, foldLoop brings
 * overhanging tails back to the start, while processLoop lets an effect with memory settle for one
 * turn before its output is kept. The reverb runs parallel combs into serial allpasses, with
 * separate delay lines for left and right.
 */
#include "audio/Mix.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace assetgen::audio {

void mixInto(Mono& dst, const Mono& src, std::size_t offset, float gain) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void mixInto(Stereo& dst, const Mono& src, std::size_t offset, float gain, float pan) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size());
    // Pan maps to an angle from 0 to a quarter turn, and the factor of root 2 makes the centre
    // unity. Pan 0 gives gain 1 on both sides, while pan -1 gives 1.41 left and 0 right, so the
    // summed power stays constant.
    double angle = (std::clamp(double(pan), -1.0, 1.0) + 1.0) * pi / 4.0;
    float gl = gain * float(std::cos(angle) * std::sqrt(2.0));
    float gr = gain * float(std::sin(angle) * std::sqrt(2.0));
    for (std::size_t i = 0; i < src.size(); ++i) {
        dst.left[offset + i] += src[i] * gl;
        dst.right[offset + i] += src[i] * gr;
    }
}

void mixInto(Stereo& dst, const Stereo& src, std::size_t offset, float gain) {
    mixInto(dst.left, src.left, offset, gain);
    mixInto(dst.right, src.right, offset, gain);
}

void scale(Mono& buffer, float gain) {
    for (float& s : buffer) s *= gain;
}

void scale(Stereo& buffer, float gain) {
    scale(buffer.left, gain);
    scale(buffer.right, gain);
}

float peakOf(const Mono& buffer) {
    float peak = 0.0f;
    for (float s : buffer) peak = std::max(peak, std::fabs(s));
    return peak;
}

float peakOf(const Stereo& buffer) {
    return std::max(peakOf(buffer.left), peakOf(buffer.right));
}

double rmsOf(const Mono& buffer, std::size_t from, std::size_t count) {
    // SIZE_MAX means up to the end and is tested separately, because adding it to a nonzero from
    // would wrap round. An empty range gives 0.
    std::size_t end = count == SIZE_MAX ? buffer.size() : std::min(buffer.size(), from + count);
    if (from >= end) return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < end; ++i) sum += double(buffer[i]) * buffer[i];
    return std::sqrt(sum / double(end - from));
}

// Windows that run past the end are averaged over the samples they really contain, so a short loud
// ending is not diluted by silence.
double loudestRms(const Mono& buffer, double window) {
    std::size_t n = std::max<std::size_t>(1, samplesOf(window));
    double loudest = 0.0;
    for (std::size_t from = 0; from < buffer.size(); from += n / 2)
        loudest = std::max(loudest, rmsOf(buffer, from, n));
    return loudest;
}

double loudestRms(const Stereo& buffer, double window) {
    return std::max(loudestRms(buffer.left, window), loudestRms(buffer.right, window));
}

void fadeIn(Mono& buffer, double seconds) {
    std::size_t n = std::min(buffer.size(), samplesOf(seconds));
    for (std::size_t i = 0; i < n; ++i) buffer[i] *= float(smoothRamp(double(i), double(n)));
}

// Counts back from the end, so the last sample gets the ramp's starting value. A fade longer than
// the buffer is cut to its length and then covers all of it.
void fadeOut(Mono& buffer, double seconds) {
    std::size_t n = std::min(buffer.size(), samplesOf(seconds));
    std::size_t size = buffer.size();
    for (std::size_t i = 0; i < n; ++i) buffer[size - 1 - i] *= float(smoothRamp(double(i), double(n)));
}

void fadeOut(Stereo& buffer, double seconds) {
    fadeOut(buffer.left, seconds);
    fadeOut(buffer.right, seconds);
}

// If the last loud sample is number 599 and the fade lasts 100 samples, last becomes 600 and 700
// samples remain, with the fade falling only on the quiet part. A silent buffer has limit 0,
// nothing is strictly below it, and so nothing is cut.
void trimTail(Mono& buffer, double floorDb, double fade) {
    float limit = peakOf(buffer) * float(dbToGain(floorDb));
    std::size_t last = buffer.size();
    while (last > 0 && std::fabs(buffer[last - 1]) < limit) --last;
    buffer.resize(std::min(buffer.size(), last + samplesOf(fade)));
    fadeOut(buffer, fade);
}

void endBy(Mono& buffer, double seconds, double fade) {
    // A buffer that already fits returns untouched, without a fade.
    if (buffer.size() <= samplesOf(seconds)) return;
    buffer.resize(samplesOf(seconds));
    fadeOut(buffer, fade);
}

namespace {

// Takes the smaller of the gain that reaches the RMS target and the gain that reaches the peak
// ceiling. With loudest 0.05, peak 0.6 and targets of -20 and -2 dB these are 2.0 and 1.32, so
// 1.32 wins and the sound stays below its RMS target. Silence returns 1 to avoid dividing by zero.
float normaliseGain(double loudest, float peak, double rmsDb, double peakDb) {
    if (loudest <= 0.0 || peak <= 0.0f) return 1.0f;
    double gain = dbToGain(rmsDb) / loudest;
    gain = std::min(gain, dbToGain(peakDb) / peak);
    return float(gain);
}

}  // namespace

void normalise(Mono& buffer, double rmsDb, double peakDb, double window) {
    double level = window > 0.0 ? loudestRms(buffer, window) : rmsOf(buffer);
    scale(buffer, normaliseGain(level, peakOf(buffer), rmsDb, peakDb));
}

void normalise(Stereo& buffer, double rmsDb, double peakDb, double window) {
    // The windowed level follows the louder channel, whereas the whole-buffer level averages the
    // power of both.
    double level = window > 0.0 ? loudestRms(buffer, window)
                                : std::sqrt(0.5 * (rmsOf(buffer.left) * rmsOf(buffer.left) +
                                                   rmsOf(buffer.right) * rmsOf(buffer.right)));
    scale(buffer, normaliseGain(level, peakOf(buffer), rmsDb, peakDb));
}

void foldLoop(Mono& buffer, std::size_t period) {
    assert(period > 0 && "a loop has a length");
    if (buffer.size() < period) buffer.resize(period, 0.0f);
    // With a period of 100, sample 250 lands on 50, so tails several turns long still fold in.
    // Writes stay below period and reads start at it, so no sample is read after being changed.
    for (std::size_t i = period; i < buffer.size(); ++i) buffer[i % period] += buffer[i];
    buffer.resize(period);
}

void foldLoop(Stereo& buffer, std::size_t period) {
    foldLoop(buffer.left, period);
    foldLoop(buffer.right, period);
}

void processLoop(Mono& loop, const std::function<void(Mono&)>& effect) {
    std::size_t period = loop.size();
    Mono twice(loop);
    twice.insert(twice.end(), loop.begin(), loop.end());
    // The effect sees both turns as one continuous run and may append a tail, but must not shorten
    // the buffer or shift the sound, since the second turn is cut out by position.
    effect(twice);
    assert(twice.size() >= 2 * period && "a loop effect keeps the length");
    // The second turn already holds what the first turn rings into it; a tail the effect
    // appended is the same ringing again, one turn later.
    loop.assign(twice.begin() + std::ptrdiff_t(period), twice.begin() + std::ptrdiff_t(2 * period));
}

void processLoop(Stereo& loop, const std::function<void(Stereo&)>& effect) {
    std::size_t period = loop.size();
    Stereo twice = loop;
    twice.left.insert(twice.left.end(), loop.left.begin(), loop.left.end());
    twice.right.insert(twice.right.end(), loop.right.begin(), loop.right.end());
    effect(twice);
    assert(twice.size() >= 2 * period && "a loop effect keeps the length");
    auto from = std::ptrdiff_t(period), to = std::ptrdiff_t(2 * period);
    loop.left.assign(twice.left.begin() + from, twice.left.begin() + to);
    loop.right.assign(twice.right.begin() + from, twice.right.begin() + to);
}

namespace {

// Delay line with a lowpass in its feedback path: reading before writing makes the delay equal the
// buffer size. A larger damp makes treble die sooner on each pass, and feedback must stay below 1
// for the echo to decay. The size must not be 0.
class Comb {
public:
    explicit Comb(std::size_t size) : buffer_(size, 0.0f) {}
    float process(float x, float feedback, float damp) {
        float out = buffer_[index_];
        store_ = out * (1.0f - damp) + store_ * damp;
        buffer_[index_] = x + store_ * feedback;
        if (++index_ == buffer_.size()) index_ = 0;
        return out;
    }

private:
    Mono buffer_;
    std::size_t index_ = 0;
    float store_ = 0.0f;
};

// Feeds half of the delayed signal back and subtracts the input from the output, which thickens
// the combs' echoes into a denser wash.
class Allpass {
public:
    explicit Allpass(std::size_t size) : buffer_(size, 0.0f) {}
    float process(float x) {
        float delayed = buffer_[index_];
        buffer_[index_] = x + delayed * 0.5f;
        if (++index_ == buffer_.size()) index_ = 0;
        return delayed - x;
    }

private:
    Mono buffer_;
    std::size_t index_ = 0;
};

// The lengths all differ, so the combs' repeats spread out instead of piling up on one beat.
constexpr std::array<std::size_t, 8> combSizes{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<std::size_t, 4> allpassSizes{556, 441, 341, 225};
// Right-hand lines are this many samples longer, so both ears get different echoes from the same
// mono input.
constexpr std::size_t spread = 23;

}  // namespace

void reverb(Stereo& buffer, const ReverbSettings& s) {
    // The appended silence is processed like the rest, which gives the reverb room to ring out.
    buffer.resize(buffer.size() + samplesOf(s.tail));
    std::vector<Comb> combsL, combsR;
    std::vector<Allpass> passL, passR;
    for (std::size_t n : combSizes) {
        combsL.emplace_back(n);
        combsR.emplace_back(n + spread);
    }
    for (std::size_t n : allpassSizes) {
        passL.emplace_back(n);
        passR.emplace_back(n + spread);
    }
    // Room 0.7 gives 0.896 and room 1 gives 0.98, so the decay lengthens but still ends.
    float feedback = float(0.7 + 0.28 * s.room);
    float damp = float(0.4 * s.damping);
    // Width 1 sends each side only its own reverb; width 0 makes both weights 1.5 * wet, so the
    // reverb becomes mono.
    float wet1 = float(3.0 * s.wet * (s.width / 2.0 + 0.5));
    float wet2 = float(3.0 * s.wet * ((1.0 - s.width) / 2.0));
    std::size_t delay = samplesOf(s.predelay);
    Mono line(delay + 1, 0.0f);
    std::size_t at = 0;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        // Eight combs add up: at feedback 0.896 a steady input grows about 9.6 times in each, 77
        // in total, and 0.015 brings that back to about 1.15.
        line[at] = (buffer.left[i] + buffer.right[i]) * 0.015f;
        // Moving on before reading reaches the oldest slot. With a delay of 3 there are 4 slots,
        // and the next one was written 3 samples ago; with no delay the single slot returns the
        // current input.
        at = (at + 1) % line.size();
        float x = line[at];
        float l = 0.0f, r = 0.0f;
        for (std::size_t c = 0; c < combsL.size(); ++c) {
            l += combsL[c].process(x, feedback, damp);
            r += combsR[c].process(x, feedback, damp);
        }
        for (std::size_t a = 0; a < passL.size(); ++a) {
            l = passL[a].process(l);
            r = passR[a].process(r);
        }
        // Both dry samples are saved before the channels are overwritten with the mix.
        float dl = buffer.left[i], dr = buffer.right[i];
        buffer.left[i] = l * wet1 + r * wet2 + dl * float(s.dry);
        buffer.right[i] = r * wet1 + l * wet2 + dr * float(s.dry);
    }
}

Stereo toStereo(const Mono& mono) {
    return Stereo{mono, mono};
}

}  // namespace assetgen::audio
