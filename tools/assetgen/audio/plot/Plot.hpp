#pragma once
#include <filesystem>
#include <string>

#include "audio/Sounds.hpp"

namespace assetgen::audio {

/// Draws a sound into a PNG: its waveform, a spectrogram (log frequency), and for a loop a
/// close view of the samples either side of the joint. Throws std::runtime_error on failure.
void plotSound(const RenderedSound& sound, const std::filesystem::path& png);

/// One line of figures: length, peak, RMS, and the share of power per octave band (63 Hz to 16 kHz, dB).
std::string soundStats(const RenderedSound& sound);

}  // namespace assetgen::audio
