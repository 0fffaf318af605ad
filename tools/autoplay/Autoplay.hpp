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
        double x = 0, y = 0;         // level scene coordinates
        std::optional<double> wait;  // seconds after the previous tap; none: once the world rests
    };
    std::vector<Point> taps;
    std::optional<int> requireScore;  // a run that ends with another score fails
    std::filesystem::path layout;     // a layout file played as level `level` instead of the built-in one
    struct Shot {
        double time = 0;  // game seconds
        std::filesystem::path file;
    };
    std::vector<Shot> shots;  // PNG pictures of the run
    bool debugPhysics = false;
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
    std::vector<double> crushPeaks;     // each guard's highest crush factor while unhit, in level order
};

/// Reads "--level N [--layout FILE] [--tap X,Y[,S]]... [--solution FILE [--sequence K]]
/// [--require-score N] [--screenshot T:FILE]... [--debug-physics] [--settle S] [--timeout S]
/// [--seed N] [--size WxH] [--assets DIR]"; throws std::invalid_argument
/// naming the bad argument (a solution file that cannot be read is one too).
AutoplayOptions parseAutoplayOptions(const std::vector<std::string>& args,
                                     const std::filesystem::path& defaultAssets);
std::string autoplayUsage();

/// Runs the level; reports each step on `log`.
AutoplayResult autoplay(const AutoplayOptions& options, std::ostream& log);
