#include "OggWriter.hpp"

#include <fstream>
#include <stdexcept>

#include "audio/OggWriter.hpp"

namespace testpack {

void writeOgg(const std::filesystem::path& file, const std::vector<float>& samples, int rate) {
    constexpr int serial = 0x7E57;  // a fixed serial keeps the file the same on every build
    const std::vector<std::uint8_t> bytes = assetgen::audio::encodeOgg(samples, 1, 0.4f, serial, rate);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

}  // namespace testpack
