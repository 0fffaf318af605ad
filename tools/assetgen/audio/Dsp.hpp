#pragma once
// Small synthesis toolkit: sample buffers, random numbers, oscillators, envelopes and filters.
// Everything runs at one sample rate and is deterministic: noise comes from seeded generators.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace assetgen::audio {

constexpr int sampleRate = 44100;
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

using Mono = std::vector<float>;

/// Two channels of equal length.
struct Stereo {
    Mono left;
    Mono right;

    std::size_t size() const { return left.size(); }
    void resize(std::size_t n) {
        left.resize(n, 0.0f);
        right.resize(n, 0.0f);
    }
};

/// Number of samples in a span of seconds, rounded.
std::size_t samplesOf(double seconds);
double secondsOf(std::size_t samples);
double midiToHz(double midi);
double dbToGain(double db);
double gainToDb(double gain);

/// xorshift64* generator: same seed, same sequence on every machine.
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    std::uint64_t next();
    double uniform();                    // [0, 1)
    double range(double lo, double hi);  // [lo, hi)
    float white() { return float(range(-1.0, 1.0)); }

private:
    std::uint64_t state_;
};

/// sin(2 pi phase) from a table; phase in cycles, any real value.
float sine(double phase);

/// Phase accumulator in cycles, kept in [0, 1).
struct Phase {
    double value = 0.0;
    /// Returns the phase before advancing by one sample at the given frequency.
    double step(double hz);
};

/// Band-limited sawtooth and square (polyBLEP), output in [-1, 1].
class Saw {
public:
    explicit Saw(double startPhase = 0.0) : phase_{startPhase} {}
    float next(double hz);

private:
    Phase phase_;
};

class Square {
public:
    explicit Square(double startPhase = 0.0) : phase_{startPhase} {}
    float next(double hz, double width = 0.5);

private:
    Phase phase_;
};

/// Pink noise (-3 dB per octave) from a seeded white source.
class PinkNoise {
public:
    explicit PinkNoise(std::uint64_t seed) : rng_{seed} {}
    float next();

private:
    Rng rng_;
    double b_[7] = {};
};

/// Brown noise: leaky integrated white noise, roughly unit range.
class BrownNoise {
public:
    explicit BrownNoise(std::uint64_t seed) : rng_{seed} {}
    float next();

private:
    Rng rng_;
    double y_ = 0.0;
};

/// Piecewise-linear envelope through (time in seconds, level) points; holds the last level.
class Envelope {
public:
    struct Point {
        double time;
        double level;
    };
    Envelope(std::initializer_list<Point> points);
    double at(double t) const;
    double end() const { return points_.back().time; }

private:
    std::vector<Point> points_;
};

/// Attack, then exponential decay with the time constant tau (seconds).
double strike(double t, double attack, double tau);

/// Smooth 0..1 ramp (raised cosine) over [0, length].
double smoothRamp(double t, double length);

/// Biquad with the usual cookbook designs; coefficients may change per sample.
class Biquad {
public:
    void lowpass(double hz, double q = 0.7071);
    void highpass(double hz, double q = 0.7071);
    void bandpass(double hz, double q);  // 0 dB at the centre
    void peak(double hz, double q, double db);
    float process(float x);
    void reset() { x1_ = x2_ = y1_ = y2_ = 0.0; }

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// State-variable filter (trapezoidal), stable under fast cutoff sweeps.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out process(float x, double hz, double q);

private:
    double ic1_ = 0.0, ic2_ = 0.0;
    double hz_ = -1.0, q_ = -1.0, g_ = 0.0, k_ = 0.0;  // coefficients of the last cutoff
};

/// One-pole smoothing lowpass.
class OnePole {
public:
    float lowpass(float x, double hz);
    float highpass(float x, double hz) { return x - lowpass(x, hz); }

private:
    double y_ = 0.0;
};

}  // namespace assetgen::audio
