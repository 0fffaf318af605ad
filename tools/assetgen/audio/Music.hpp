#pragma once
#include "audio/Dsp.hpp"

namespace assetgen::audio {

/// The opening piece, played once: a harp sweep, a horn call, the tune's first phrase and a
/// cadence; about 22 s, ending in silence.
Stereo openingMusic();

/// The main piece, 48 bars (80 s) in six sections, seamless when repeated.
Stereo mainLoopMusic();

}  // namespace assetgen::audio
