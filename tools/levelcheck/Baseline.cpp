/*
 * Compares the findings of a run with the lists of accepted ones on disk, and rewrites those
 * lists. Both sides meet in a key made of the rule, a space and the start of the finding's text,
 * so a finding stays known while the details after its first ": " change. The comparison sorts
 * findings into fresh and known, and listed keys that matched nothing into stale. Both comparing
 * and rewriting touch only the keys of the rules they are given.
 */
#include "Baseline.hpp"

#include <fstream>
#include <map>
#include <ostream>
#include <stdexcept>

namespace levelcheck {

namespace {

// Rule names must hold no space: "P10 guard 2" gives "P10". A line without a space is taken whole
// as the rule.
std::string ruleOf(const std::string& key) {
    return key.substr(0, key.find(' '));
}

}  // namespace

// Rule "P7" with the text "nail: holds nothing" gives "P7 nail"; a text without ": " goes in
// whole.
std::string findingKey(const Finding& f) {
    return f.rule + " " + f.text.substr(0, f.text.find(": "));
}

std::filesystem::path baselineFile(const std::filesystem::path& dir, int level) {
    if (level == 0) return dir / "table.txt";
    return dir / ((level < 10 ? "level0" : "level") + std::to_string(level) + ".txt");
}

std::set<std::string> readBaseline(const std::filesystem::path& file) {
    std::set<std::string> keys;
    if (!std::filesystem::exists(file)) return keys;
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::string line;
    // Trailing blanks and carriage returns are cut, so a list saved with Windows line ends still
    // matches. A '#' starts a comment only in the first column.
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        keys.insert(line);
    }
    return keys;
}

BaselineOutcome compareWithBaseline(const std::vector<Finding>& findings, const std::filesystem::path& dir,
                                    const std::vector<int>& levels, const std::set<std::string>& rules) {
    BaselineOutcome outcome;
    std::map<int, std::set<std::string>> unseen;
    for (int level : levels)
        for (const std::string& key : readBaseline(baselineFile(dir, level)))
            if (rules.contains(ruleOf(key))) unseen[level].insert(key);
    // The full copy answers whether a key is listed while `unseen` shrinks. Two findings with the
    // same key thus both count as known, though the first one already erased it from `unseen`.
    std::map<int, std::set<std::string>> listed = unseen;
    for (const Finding& f : findings) {
        if (!rules.contains(f.rule)) {
            if (f.severity == Severity::Hard) outcome.fresh.push_back(f);
            continue;
        }
        const std::string key = findingKey(f);
        // A finding of a level outside `levels` meets an empty set here and so counts as fresh.
        if (listed[f.level].contains(key)) {
            outcome.known.push_back(f);
            unseen[f.level].erase(key);
        } else {
            outcome.fresh.push_back(f);
        }
    }
    for (const auto& [level, keys] : unseen)
        for (const std::string& key : keys)
            (level == 0 ? outcome.staleTable : outcome.stale)
                .push_back({level, ruleOf(key), Severity::Hard, key});
    return outcome;
}

void printBaselineOutcome(const BaselineOutcome& o, std::ostream& out, bool quiet) {
    auto where = [](const Finding& f) {
        return f.level == 0 ? std::string("table") : "level " + std::to_string(f.level);
    };
    for (const Finding& f : o.fresh) out << where(f) << " new " << f.rule << ": " << f.text << "\n";
    if (!quiet)
        for (const Finding& f : o.known) out << where(f) << " known " << f.rule << ": " << f.text << "\n";
    for (const Finding& f : o.stale)
        out << where(f) << " stale: \"" << f.text
            << "\" no longer occurs; remove it from the level's known list\n";
    for (const Finding& f : o.staleTable)
        out << where(f) << " stale (passes): \"" << f.text << "\" no longer occurs\n";
    out << o.fresh.size() << " new, " << o.known.size() << " known, " << o.stale.size() + o.staleTable.size()
        << " stale findings\n";
}

void writeBaseline(const std::vector<Finding>& findings, const std::filesystem::path& dir,
                   const std::vector<int>& levels, const std::set<std::string>& rules) {
    for (int level : levels) {
        std::set<std::string> keys;
        // The old file is read before it is truncated below, or the keys of the other rules would
        // be lost.
        for (const std::string& key : readBaseline(baselineFile(dir, level)))
            if (!rules.contains(ruleOf(key))) keys.insert(key);
        for (const Finding& f : findings)
            if (f.level == level && rules.contains(f.rule)) keys.insert(findingKey(f));
        const auto file = baselineFile(dir, level);
        // A level with nothing left to list loses its file; removing one that does not exist is no
        // error.
        if (keys.empty()) {
            std::filesystem::remove(file);
            continue;
        }
        std::filesystem::create_directories(dir);
        std::ofstream out(file, std::ios::trunc);
        out << "# Known findings of this level: each line is reported but does not fail the checks.\n"
               "# Fix the level, then remove its line (a line that no longer occurs fails as stale).\n";
        for (const std::string& key : keys) out << key << "\n";
        if (!out.flush()) throw std::runtime_error(file.string() + ": cannot be written");
    }
}

}  // namespace levelcheck
