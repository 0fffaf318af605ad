#pragma once
// Note voices shared by the music and the effects. Each renders one note, from its attack to
// the end of its release, as a mono buffer peaking near `velocity`.
#include <cstdint>
#include <span>

#include "audio/Dsp.hpp"

namespace assetgen::audio {

/// Plucked string (Karplus-Strong): harp when left ringing, lute when damped after `held` seconds.
struct PluckTone {
    double ring = 2.5;        // seconds to fade by 60 dB while ringing
    double brightness = 0.6;  // 0..1, colour of the pluck
    double held = 0.0;        // 0: let it ring; else damp after this many seconds
};
Mono pluck(double hz, double velocity, const PluckTone& tone, std::uint64_t seed);

/// Soft plucked bass: a few decaying harmonics and a thump.
Mono bass(double hz, double held, double velocity);

/// Wooden flute: near-sine tone with breath, delayed vibrato.
Mono flute(double hz, double held, double velocity);

/// Double-reed (shawm-like) lead: a nasal formant over the harmonics.
Mono reed(double hz, double held, double velocity);

/// String pad: three detuned saws through a soft lowpass, slow swell.
Mono pad(double hz, double held, double velocity, std::uint64_t seed);

/// Brass voice for fanfares: filtered saws with a bright attack and a small pitch scoop.
Mono brass(double hz, double held, double velocity);

enum class BellKind {
    Glockenspiel,  // metal bar: bright, inharmonic, short
    Chime,         // warmer, near-harmonic, long
};
Mono bell(double hz, double velocity, double decay, BellKind kind);

/// Hand drum hit; `hz` is the body pitch.
Mono handDrum(double hz, double velocity, std::uint64_t seed);
/// Tambourine shake: noise and a few jingles.
Mono tambourine(double velocity, std::uint64_t seed);
/// Kettle drum for the fanfare.
Mono timpani(double hz, double velocity, std::uint64_t seed);

/// Struck resonator: a sum of decaying modes, each (frequency ratio, amplitude, decay seconds).
struct Mode {
    double ratio;
    double amplitude;
    double decay;
};
Mono modal(double hz, std::span<const Mode> modes, double length);

}  // namespace assetgen::audio
