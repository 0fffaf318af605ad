#pragma once
// The level table played through in one process: the recorded solutions, at the player's
// tempos and window shapes, each level left alone, and the naive "tap everything" orders.

#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "Autoplay.hpp"
#include "LevelCheck.hpp"

struct TableRunOptions {
    std::filesystem::path levelsDir;  // levelNN.json and levelNN.solution.json
    std::vector<int> levels;
    bool replay = false;   // each recorded sequence as stored: score 3, chests upright
    bool tempo = false;    // each sequence at a spread of waits and random waits, at every shape
    bool rest = false;     // no tap: nothing travels by itself
    bool survey = false;   // every tappable once, in the naive orders
    bool verbose = false;  // every run's log
};

/// The window shapes every check is played at.
struct Shape {
    int width, height;
};
const std::vector<Shape>& windowShapes();

/// The 31 naive orders of the survey; seeded, so a survey repeats exactly.
struct NaiveOrder {
    std::string name;
    AutoplayOptions::TapAll taps;
};
std::vector<NaiveOrder> naiveOrders();

/// The waits of one tempo run of a sequence of `taps` taps (seconds before each tap).
struct Tempo {
    std::string name;
    std::vector<double> waits;
};
std::vector<Tempo> tempos(std::size_t taps, const std::vector<levelcheck::Solution::Timed>& timed);

/// Whether tempo `tempo` of `tempos` is played at window shape `shape` too (all are at shape 0).
bool tempoAtEveryShape(std::size_t tempo, std::size_t shape);

/// The rules the chosen checks report findings of.
std::set<std::string> tableRunRules(const TableRunOptions& options);

/// Runs the chosen checks level by level; findings carry the level. Progress goes to `log`.
std::vector<levelcheck::Finding> runTableChecks(const AutoplaySession& session,
                                                const TableRunOptions& options, std::ostream& log);
