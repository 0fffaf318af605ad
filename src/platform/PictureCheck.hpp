#pragma once
// Structure checks of picture files, made before a decoder sees their bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace plat {

/// Largest picture side accepted, in pixels.
constexpr int maxPictureSide = 8192;

/// Checks that `bytes` hold a well-formed PNG (every chunk inside the file with a matching
/// CRC, a valid header first, image data, an end chunk) or JPEG (every segment inside the
/// file, a frame header before the scan), of at most `maxPictureSide` on each side. Throws
/// std::runtime_error naming `file` and the fault.
void checkPicture(const std::string& file, std::span<const std::byte> bytes);

/// The CRC-32 that PNG chunks carry, over `bytes`.
std::uint32_t pngCrc(std::span<const std::byte> bytes);

}  // namespace plat
