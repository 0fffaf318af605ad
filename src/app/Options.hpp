#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

/// A bad command line: the program prints the text with the usage and exits with 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Screenshot {
    double time;  // seconds of game time (headless) or real time (window)
    std::filesystem::path file;
};

/// Largest stage side accepted, in pixels (a headless screen of 8192 x 8192 takes 256 MiB).
constexpr int maxStageSide = 8192;
/// Longest run and latest screenshot accepted, in seconds (about 11.5 days).
constexpr double maxSeconds = 1e6;

struct Options {
    bool headless = false;
    int width = 960, height = 640;
    std::optional<double> seconds;  // run length; headless defaults to 5 s
    std::vector<Screenshot> screenshots;
    std::optional<std::filesystem::path> inputFile;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assetsDir;
    std::optional<std::uint64_t> seed;
    int fps = 60;  // headless frames per second of game time
    bool fullscreen = false;
    std::optional<int> level;  // 1 to 50
    bool debugPhysics = false;
    bool timings = false;  // headless: print when the first frame was drawn and the pack loaded
    bool help = false;
};

/// Reads the arguments after the program name; throws UsageError naming the bad one.
Options parseOptions(const std::vector<std::string>& args);

/// The usage text, for --help and after a UsageError.
std::string usage();
