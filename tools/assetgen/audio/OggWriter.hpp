#pragma once
#include <cstdint>
#include <vector>

#include "audio/Dsp.hpp"

namespace assetgen::audio {

/// Encodes interleaved samples (-1..1) as Ogg Vorbis in memory. `quality` is libvorbis' VBR
/// quality (-0.1..1); `serial` names the logical stream, fixed so the bytes never change.
std::vector<std::uint8_t> encodeOgg(const std::vector<float>& interleaved, int channels, float quality,
                                    int serial, int rate = sampleRate);

}  // namespace assetgen::audio
