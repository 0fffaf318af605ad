#pragma once
// Known findings of each level, kept in one file per level, so that checks the table does not
// pass yet can run in CI: a known finding is reported, a new one fails, and a known one that no
// longer occurs is stale (fails too, so the lists only shrink).

#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "LevelCheck.hpp"

namespace levelcheck {

/// A finding's key: its rule and its text up to the first ": " (what it is about).
std::string findingKey(const Finding& f);

/// "DIR/levelNN.txt" for a level, "DIR/table.txt" for the whole table (level 0).
std::filesystem::path baselineFile(const std::filesystem::path& dir, int level);

/// The keys of a baseline file, one a line; blank lines and lines from '#' are skipped. A missing
/// file is empty; an unreadable one throws std::runtime_error.
std::set<std::string> readBaseline(const std::filesystem::path& file);

struct BaselineOutcome {
    std::vector<Finding> fresh, known;
    std::vector<Finding> stale;  // text: the key
    /// Table keys that no longer occur are reported but pass: the whole table's figures move
    /// only when the levels of several authors come together.
    std::vector<Finding> staleTable;
    bool passed() const { return fresh.empty() && stale.empty(); }
};

/// Sorts `findings` of the given rules by the baselines of `levels` (0 for the table). Findings of
/// other rules pass through as fresh ones only when hard.
BaselineOutcome compareWithBaseline(const std::vector<Finding>& findings, const std::filesystem::path& dir,
                                    const std::vector<int>& levels, const std::set<std::string>& rules);

/// Prints the outcome, one line each ("new", "known", "stale"), and a summary line.
void printBaselineOutcome(const BaselineOutcome& outcome, std::ostream& out, bool quiet);

/// The lines of baseline files that list today's findings of `rules` for `levels`, keeping the
/// keys of other rules already listed; one file per level, none written for a level without any.
void writeBaseline(const std::vector<Finding>& findings, const std::filesystem::path& dir,
                   const std::vector<int>& levels, const std::set<std::string>& rules);

}  // namespace levelcheck
