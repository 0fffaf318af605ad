#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// One scripted event of --input.
struct InputEvent {
    enum class Kind { Press, Resize, Hide, Show, Fullscreen };
    double time = 0;  // seconds
    Kind kind = Kind::Press;
    double x = 0, y = 0;  // press position in stage pixels
    int width = 0, height = 0;
};

/// Reads lines "T press X Y", "T resize W H", "T hide", "T show", "T fullscreen"; blank lines
/// and "#" comments are skipped. Events come out in time order (ties keep their order).
/// Throws std::runtime_error naming `source`, the line and the fault.
std::vector<InputEvent> parseInputScript(std::string_view text, const std::string& source);
/// Reads a regular file of at most `maxInputScriptBytes`; a folder, FIFO or device is refused.
std::vector<InputEvent> readInputScript(const std::filesystem::path& file);

constexpr std::size_t maxInputScriptBytes = 16 << 20;
