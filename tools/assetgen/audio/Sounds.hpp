#pragma once
// The pack's sounds: every effect and both music pieces, synthesised and written as Ogg Vorbis.
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

constexpr int soundSampleRate = 44100;

/// One sound of the pack, rendered.
struct RenderedSound {
    std::string path;            // inside the pack, "/" between folders, ending in ".ogg"
    bool loops = false;          // the game repeats it back to back
    int channels = 1;            // 1 or 2
    std::vector<float> samples;  // interleaved, -1..1, at soundSampleRate
};

/// Every sound in a fixed order: the two music pieces, then the effects.
std::vector<RenderedSound> renderSounds();

/// Renders every sound and writes it under packDir ("sound/MUSIC/...", "sound/SFX/..."), creating
/// the folders. The same bytes on every run. Throws std::runtime_error naming a file it cannot write.
void writeSounds(const std::filesystem::path& packDir);

}  // namespace assetgen
