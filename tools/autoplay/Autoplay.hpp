#pragma once
// Plays one level of the game headless: taps design-area points in order, each once the world
// has settled, and when the hero takes over taps the treasure left to right.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class AssetPack;
namespace headless {
class Harness;
}
}  // namespace plat

struct AutoplayOptions {
    int level = 1;
    struct Point {
        double x = 0, y = 0;         // level scene coordinates
        std::optional<double> wait;  // seconds after the previous tap; none: once the world rests
    };
    std::vector<Point> taps;
    /// Instead of `taps`: every wooden nail and removable body once, each where it is when its
    /// turn comes; one already gone is skipped.
    struct TapAll {
        enum class Order { LeftToRight, RightToLeft, Shuffled };
        Order order = Order::LeftToRight;  // by their starting places
        std::uint64_t seed = 0;            // of a shuffled order
        std::optional<double> wait;        // as Point::wait, for every tap
    };
    std::optional<TapAll> tapAll;
    std::optional<int> requireScore;  // a run that ends with another score fails
    std::filesystem::path layout;     // a layout file played as level `level` instead of the built-in one
    struct Shot {
        double time = 0;  // game seconds
        std::filesystem::path file;
    };
    std::vector<Shot> shots;  // PNG pictures of the run
    bool debugPhysics = false;
    double settle = 4;     // longest wait for the world to come to rest before a tap, seconds
    double timeout = 90;   // of game time, for the whole run
    double watchRest = 0;  // with no taps: seconds after the level comes into play to watch the bodies
    std::filesystem::path packDir, packList;
    std::uint64_t seed = 1;
    int width = 600, height = 400;  // stage pixels
};

struct AutoplayResult {
    bool handedOver = false;            // the level was won and the hero took over
    std::optional<std::int32_t> score;  // the items collected, once the hero has left
    double time = 0;                    // game seconds run
    std::vector<double> crushPeaks;     // each guard's highest crush factor while unhit, in level order
    int taps = 0;                       // taps made before the hand-over
    struct Chest {
        double x = 0, y = 0;  // where it lay at the hand-over
        double tilt = 0;      // degrees off upright, 0 to 180
        bool operator==(const Chest&) const = default;
    };
    std::vector<Chest> chests;  // at the hand-over
    struct Moved {
        std::string what;     // kind and name
        double x = 0, y = 0;  // where it started
        double travel = 0;    // farthest distance from there while watched
        bool operator==(const Moved&) const = default;
    };
    std::vector<Moved> moved;  // with watchRest: every body not held by a nail, in level order
    bool operator==(const AutoplayResult&) const = default;
};

/// Reads "--level N [--layout FILE] [--tap X,Y[,S]]... [--solution FILE [--sequence K]]
/// [--require-score N] [--screenshot T:FILE]... [--debug-physics] [--settle S] [--timeout S]
/// [--seed N] [--size WxH] [--assets DIR]"; throws std::invalid_argument
/// naming the bad argument (a solution file that cannot be read is one too).
AutoplayOptions parseAutoplayOptions(const std::vector<std::string>& args,
                                     const std::filesystem::path& defaultAssets);
std::string autoplayUsage();

/// The asset pack, loaded once and shared by every run played through it.
class AutoplaySession {
public:
    AutoplaySession(const std::filesystem::path& packDir, const std::filesystem::path& packList);
    ~AutoplaySession();
    /// Runs the level from a fresh start of the game; reports each step on `log`.
    AutoplayResult play(const AutoplayOptions& options, std::ostream& log) const;

private:
    // Pictures are decoded when first drawn, so the decoding renderer lives as long as the pack.
    std::unique_ptr<plat::headless::Harness> decoder_;
    std::shared_ptr<plat::AssetPack> pack_;
};

/// One run in a session of its own.
AutoplayResult autoplay(const AutoplayOptions& options, std::ostream& log);
