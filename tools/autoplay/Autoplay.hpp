#pragma once
// Plays one level of the game headless: taps design-area points in order, each once the world
// has settled, and when the hero takes over taps the treasure left to right.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct AutoplayOptions {
    int level = 1;
    struct Point {
        double x = 0, y = 0;  // level scene coordinates
    };
    std::vector<Point> taps;
    double settle = 4;    // longest wait for the world to come to rest before a tap, seconds
    double timeout = 90;  // of game time, for the whole run
    std::filesystem::path packDir, packList;
    std::uint64_t seed = 1;
    int width = 600, height = 400;  // stage pixels
};

struct AutoplayResult {
    bool handedOver = false;            // the level was won and the hero took over
    std::optional<std::int32_t> score;  // the items collected, once the hero has left
    double time = 0;                    // game seconds run
};

/// Reads "--level N --tap X,Y ... [--settle S] [--timeout S] [--seed N] [--size WxH] [--assets DIR]";
/// throws std::invalid_argument naming the bad argument.
AutoplayOptions parseAutoplayOptions(const std::vector<std::string>& args,
                                     const std::filesystem::path& defaultAssets);
std::string autoplayUsage();

/// Runs the level; reports each step on `log`.
AutoplayResult autoplay(const AutoplayOptions& options, std::ostream& log);
