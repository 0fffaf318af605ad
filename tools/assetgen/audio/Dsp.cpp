/*
 * Supplies the unit conversions, seeded noise, oscillators, envelope curves and filters that sound
 * recipes run one sample at a time. Oscillators, noise sources and filters carry state from call
 * to call, so each sound needs its own instances and must step them once per sample, in time
 * order. Envelopes and ramps are pure functions of time in seconds. Randomness starts from a
 * caller's seed, so adding, dropping or reordering draws changes the sound that follows.
 */
#include "audio/Dsp.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace assetgen::audio {

// Negative spans count as zero, so the cast to an unsigned size cannot wrap. For example, 0.0015 s
// is 66.15 samples and gives 66.
std::size_t samplesOf(double seconds) {
    return std::size_t(std::llround(std::max(0.0, seconds) * sampleRate));
}
double secondsOf(std::size_t samples) {
    return double(samples) / sampleRate;
}
double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}
double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}
// The floor keeps the logarithm finite: silence reads as -240 dB.
double gainToDb(double gain) {
    return 20.0 * std::log10(std::max(gain, 1e-12));
}

Rng::Rng(std::uint64_t seed) : state_{seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull} {
    // An all-zero state would stay zero under the shifts and xors, so it is replaced.
    if (state_ == 0) state_ = 0x2545F4914F6CDD1Dull;
    for (int i = 0; i < 4; ++i) next();
}

std::uint64_t Rng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

double Rng::uniform() {
    // The top 53 bits fill a double's mantissa exactly, so the largest result is 1 - 2^-53 and
    // never 1.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}
double Rng::range(double lo, double hi) {
    return lo + (hi - lo) * uniform();
}

namespace {

constexpr int tableSize = 4096;

const std::array<float, tableSize + 1>& sineTable() {
    // The extra last entry closes the cycle, so interpolation can read i + 1 from the final cell.
    static const auto table = [] {
        std::array<float, tableSize + 1> t{};
        for (int i = 0; i <= tableSize; ++i) t[i] = float(std::sin(twoPi * i / tableSize));
        return t;
    }();
    return table;
}

// Correction of a unit step at phase 0, spread over one sample each side.
double polyBlep(double t, double dt) {
    if (t < dt) {
        // Just after the step the correction runs from -1 up to 0; just before it, from 0 up to 1.
        // In the saw, phase 0 gives -1 - (-1) = 0, the middle of the jump.
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

float sine(double phase) {
    const auto& table = sineTable();
    // Taking the floor also wraps negative phases: -0.25 becomes 0.75, entry 3072, which is -1.
    double p = (phase - std::floor(phase)) * tableSize;
    // A tiny negative phase can round up to exactly 1.0; the cap then reads the last cell with
    // frac 1 instead of running past the table.
    int i = std::min(int(p), tableSize - 1);
    float frac = float(p - i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

double Phase::step(double hz) {
    double v = value;
    value += hz / sampleRate;
    value -= std::floor(value);
    return v;
}

float Saw::next(double hz) {
    // Capped at half a cycle so that the two correction windows around the step cannot overlap.
    double dt = std::min(hz / sampleRate, 0.5);
    double t = phase_.step(hz);
    return float(2.0 * t - 1.0 - polyBlep(t, dt));
}

float Square::next(double hz, double width) {
    double dt = std::min(hz / sampleRate, 0.5);
    double t = phase_.step(hz);
    double v = t < width ? 1.0 : -1.0;
    v += polyBlep(t, dt);
    // The falling edge sits at width, so the phase is shifted to put that edge at 0. The
    // correction is subtracted because this step goes down.
    double t2 = t - width;
    v -= polyBlep(t2 - std::floor(t2), dt);
    return float(v);
}

float PinkNoise::next() {
    // Paul Kellet's refined filter bank.
    double w = rng_.white();
    b_[0] = 0.99886 * b_[0] + w * 0.0555179;
    b_[1] = 0.99332 * b_[1] + w * 0.0750759;
    b_[2] = 0.96900 * b_[2] + w * 0.1538520;
    b_[3] = 0.86650 * b_[3] + w * 0.3104856;
    b_[4] = 0.55000 * b_[4] + w * 0.5329522;
    b_[5] = -0.7616 * b_[5] - w * 0.0168980;
    double pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + w * 0.5362;
    // Stored after the sum, so this term adds the previous sample's white noise.
    b_[6] = w * 0.115926;
    return float(pink * 0.11);
}

float BrownNoise::next() {
    // The leak keeps the running sum from drifting: a constant input of 1 would settle at 0.06 /
    // 0.004 = 15.
    y_ = 0.996 * y_ + 0.06 * rng_.white();
    return float(y_);
}

Envelope::Envelope(std::initializer_list<Point> points) : points_{points} {
    assert(!points_.empty() && "an envelope needs a point");
    assert(std::is_sorted(points_.begin(), points_.end(),
                          [](const Point& a, const Point& b) { return a.time < b.time; }) &&
           "envelope points go forward in time");
}

double Envelope::at(double t) const {
    if (t <= points_.front().time) return points_.front().level;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const Point& b = points_[i];
        // Two points at the same time make a jump; the strict comparison never picks that
        // zero-length segment, so the division is sound.
        if (t < b.time) {
            const Point& a = points_[i - 1];
            return a.level + (b.level - a.level) * (t - a.time) / (b.time - a.time);
        }
    }
    return points_.back().level;
}

double strike(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return smoothRamp(t, attack);
    return std::exp(-(t - attack) / tau);
}

double smoothRamp(double t, double length) {
    if (t <= 0.0) return 0.0;
    // With a length of zero this returns before the division, giving a plain step.
    if (t >= length) return 1.0;
    return 0.5 - 0.5 * std::cos(pi * t / length);
}

void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
    // Dividing by a0 here spares process() the division. The sample history is left alone, so a
    // filter can be retuned mid-sound.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::lowpass(double hz, double q) {
    double w = twoPi * std::clamp(hz, 10.0, sampleRate * 0.45) / sampleRate;
    double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::highpass(double hz, double q) {
    double w = twoPi * std::clamp(hz, 10.0, sampleRate * 0.45) / sampleRate;
    double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::bandpass(double hz, double q) {
    double w = twoPi * std::clamp(hz, 10.0, sampleRate * 0.45) / sampleRate;
    double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::peak(double hz, double q, double db) {
    double w = twoPi * std::clamp(hz, 10.0, sampleRate * 0.45) / sampleRate;
    // This factor enters once in the numerator and once inverted in the denominator, so the centre
    // gain is its square: 6 dB gives about 1.41, then 2.
    double a = std::pow(10.0, db / 40.0);
    double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

float Biquad::process(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return float(y);
}

Svf::Out Svf::process(float x, double hz, double q) {
    // The tangent is costly, so it is recomputed only when cutoff or q changes. The initial -1
    // values force it on the first call.
    if (hz != hz_ || q != q_) {
        hz_ = hz;
        q_ = q;
        g_ = std::tan(pi * std::clamp(hz, 10.0, sampleRate * 0.45) / sampleRate);
        k_ = 1.0 / q;
    }
    double g = g_, k = k_;
    double a1 = 1.0 / (1.0 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = x - ic2_;
    double v1 = a1 * ic1_ + a2 * v3;
    double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    // The band output is not normalised: its gain at the cutoff is q.
    return {float(v2), float(v1), float(x - k * v1 - v2)};
}

float OnePole::lowpass(float x, double hz) {
    // For positive hz the factor lies between 0 and 1, so the output moves towards the input
    // without overshooting.
    double a = 1.0 - std::exp(-twoPi * hz / sampleRate);
    y_ += a * (x - y_);
    return float(y_);
}

}  // namespace assetgen::audio
