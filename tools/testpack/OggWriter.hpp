#pragma once
#include <filesystem>
#include <vector>

namespace testpack {

/// Encodes mono samples (-1 to 1) as an Ogg Vorbis file; throws std::runtime_error on failure.
void writeOgg(const std::filesystem::path& file, const std::vector<float>& samples, int rate);

}  // namespace testpack
