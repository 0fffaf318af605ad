#pragma once
// Reading files that come from outside: only regular files, and never more than a cap.
#include <cstddef>
#include <filesystem>
#include <string>

namespace plat {

/// The whole content of a regular file of at most `maxBytes` bytes. A FIFO, a device, a folder
/// or a larger file is refused without blocking or reading on: throws std::runtime_error
/// naming the file and the fault.
std::string readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace plat
