#pragma once
// Reading files that come from outside: only regular files, and never more than a cap.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

/// The whole content of a regular file of at most `maxBytes` bytes. A FIFO, a device, a folder
/// or a larger file is refused without blocking or reading on: throws std::runtime_error
/// naming the file and the fault.
std::string readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

/// `text` in double quotes for a message: control bytes, quotes, backslashes and bytes that are
/// not UTF-8 escaped, and cut after `maxChars` characters with "..." after the closing quote.
std::string quoted(std::string_view text, std::size_t maxChars = 60);

}  // namespace plat
