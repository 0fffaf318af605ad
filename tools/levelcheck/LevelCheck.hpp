#pragma once
// Checks of the level table: its form, the rules every layout must keep, its ground
// geometry and the pieces' placement, plus the figures of the whole table.

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/SceneLayout.hpp"

namespace levelcheck {

class Pictures;

/// Hard findings break the game or the table's rules; safe ones give a wrong or ugly play;
/// fidelity ones leave the table's known patterns; advice is a recommendation.
enum class Severity { Hard, Safe, Fidelity, Advice };

struct Finding {
    int level = 0;  // 0 for the whole table
    std::string rule;
    Severity severity = Severity::Hard;
    std::string text;
};

/// One level as stored: its layout file's text and, if it has one, its solution file's text.
struct LevelSource {
    int number = 0;
    std::string text;
    std::optional<std::string> solution;
};

/// The symbol names of the main library, read from the asset pack's sheet file.
struct Symbols {
    std::set<std::string, std::less<>> stills, animations;
    bool known = false;                        // false: symbol checks are skipped
    std::shared_ptr<const Pictures> pictures;  // the sheets' pixels; none: painted checks are skipped
    bool has(std::string_view name) const { return stills.contains(name) || animations.contains(name); }
};

/// Reads "spritesheet.dat" of a pack; throws std::runtime_error naming the file and fault.
Symbols readSymbols(const std::filesystem::path& sheetFile);

struct TableReport {
    std::vector<Finding> findings;
    std::vector<std::string> figures;  // fidelity figures, one line each
    int count(Severity s) const;
};

struct Findings {
    int level = 0;
    std::vector<Finding>* out = nullptr;
    void add(const std::string& rule, Severity s, const std::string& text) const {
        out->push_back({level, rule, s, text});
    }
    void hard(const std::string& rule, const std::string& text) const { add(rule, Severity::Hard, text); }
    void safe(const std::string& rule, const std::string& text) const { add(rule, Severity::Safe, text); }
    void fidelity(const std::string& rule, const std::string& text) const {
        add(rule, Severity::Fidelity, text);
    }
    void advice(const std::string& rule, const std::string& text) const { add(rule, Severity::Advice, text); }
};

/// A layout as its level file holds it: one item a line, members in order, shortest exact numbers.
std::string layoutFileText(const SceneLayout& layout);

/// Form and per-level rules of one layout text (members, order, number form, kinds, names,
/// counts, values). Returns the layout when it could be read.
std::optional<SceneLayout> checkLayoutText(int level, const std::string& text, const Symbols& symbols,
                                           const Findings& out);
/// Ground map, exits, nails, tap points, guards and treasure of a readable layout.
void checkGeometry(int level, const SceneLayout& layout, const Findings& out);
/// A telling level's counts and treasure against what the table is known to hold there.
void checkTelling(int level, const SceneLayout& layout, const Findings& out);

/// A level's stored solution: tap sequences that each win it, the first being the intended one.
struct Solution {
    struct Tap {
        double x = 0, y = 0;
        std::optional<double> wait;  // seconds after the previous tap; none: once the world rests
    };
    std::vector<std::vector<Tap>> sequences;
    /// A quick or timed follow-up: tap `tap` (from 2) of every sequence comes `from` to `to`
    /// seconds after the tap before it; the tempo checks keep to that window there.
    struct Timed {
        std::size_t tap = 2;
        double from = 0, to = 0;
    };
    std::vector<Timed> timed;
};
/// Reads {"taps": [[x, y], ...], "also": [[[x, y], ...], ...], "timed": [[K, from, to], ...]},
/// where a tap [x, y, s] comes s seconds after the one before instead of once the world rests;
/// throws std::runtime_error.
Solution readSolution(const std::string& text, const std::string& source);
/// Taps inside the design area and clear of the HUD buttons.
void checkSolution(int level, const Solution& solution, const Findings& out);

/// Every check over the given levels; `requireAll` makes a level without a file a hard finding.
TableReport checkTable(const std::vector<LevelSource>& levels, const Symbols& symbols, bool requireAll);
/// The fidelity figures of the readable layouts against the table's known figures.
std::vector<std::string> tableFigures(const std::vector<std::pair<int, SceneLayout>>& layouts);

/// The table's mix (M1): the total within 1% of the table's, the counts per kind kept as they
/// were, every name the table counts 15 times or more within 30% of its count, "RockObject1" used.
void checkMix(const std::vector<std::pair<int, SceneLayout>>& layouts, const Findings& out);
/// The tapping the solutions ask for (U2): the mean number of taps of the first sequence rises
/// from block to block of ten levels; a "timed" marking (S3) in at most three levels, none
/// before level 15.
void checkSolutionTable(const std::vector<std::pair<int, Solution>>& solutions, const Findings& out);

/// The rules whose findings a level's known list may hold.
const std::set<std::string>& baselineRules();

const char* severityName(Severity s);

}  // namespace levelcheck
