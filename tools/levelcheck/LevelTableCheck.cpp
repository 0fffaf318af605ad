// The whole table: every level's checks, the names across levels and the symbol list.
#include <map>
#include <stdexcept>

#include "LevelCheck.hpp"
#include "LevelPictures.hpp"
#include "data/LevelTable.hpp"
#include "platform/TypedText.hpp"
#include "rendering/SpriteSheetData.hpp"

#include <fstream>
#include <sstream>

namespace levelcheck {

// Runs the per-level checks over the loaded levels and gathers their findings in one TableReport.
// checkTable takes the levels in ascending number, hands each check the same findings list, and
// keeps the parsed layouts and solutions for the comparisons that need several levels at once.
// readSymbols prepares the names that the layout check is given. Findings of the rules in
// baselineRules are later compared with a list of known ones, while hard findings of other rules
// fail the run directly.
const char* severityName(Severity s) {
    switch (s) {
        case Severity::Hard:
            return "HARD";
        case Severity::Safe:
            return "SAFE";
        case Severity::Fidelity:
            return "FIDELITY";
        case Severity::Advice:
            return "ADVICE";
    }
    return "?";
}

int TableReport::count(Severity s) const {
    int n = 0;
    for (const Finding& f : findings) n += f.severity == s;
    return n;
}

Symbols readSymbols(const std::filesystem::path& sheetFile) {
    std::ifstream in(sheetFile, std::ios::binary);
    if (!in) throw std::runtime_error(sheetFile.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    const auto doc = plat::typedtext::Document::parse(text.str(), sheetFile.string());
    Symbols symbols;
    for (const SpriteSheetData& sheet : SpriteSheetData::readAll(doc.root(), sheetFile.string()))
        for (const AnimationData& record : sheet.animations) {
            // Only the part after the last dot is kept, so "a.b.c" gives "c" and a name without a
            // dot stays whole. A record with exactly one frame counts as a still, any other as an
            // animation.
            const auto dot = record.name.rfind('.');
            const std::string name = dot == std::string::npos ? record.name : record.name.substr(dot + 1);
            (record.frames.size() == 1 ? symbols.stills : symbols.animations).insert(name);
        }
    // Tells a sheet that was read from a default Symbols, for which main reports that names were
    // not checked.
    symbols.known = true;
    return symbols;
}

TableReport checkTable(const std::vector<LevelSource>& levels, const Symbols& symbols, bool requireAll) {
    TableReport report;
    std::vector<std::pair<int, SceneLayout>> layouts;
    std::map<int, const LevelSource*> byNumber;
    std::vector<std::pair<int, Solution>> solutions;
    // If two sources share a number, the later one wins. The pointers refer into levels, so that
    // vector must not change while the map is used.
    for (const LevelSource& l : levels) byNumber[l.number] = &l;
    for (int n = 1; n <= levelCount; ++n) {
        const Findings out{n, &report.findings};
        const auto it = byNumber.find(n);
        if (it == byNumber.end()) {
            if (requireAll) out.hard("F1", "the level has no file");
            continue;
        }
        const std::optional<SceneLayout> layout = checkLayoutText(n, it->second->text, symbols, out);
        // A level without a usable layout also stays out of layouts, which keeps the whole-table
        // checks below from running.
        if (!layout) continue;
        checkGeometry(n, *layout, out);
        checkTelling(n, *layout, out);
        if (symbols.pictures) checkPainted(n, *layout, *symbols.pictures, out);
        if (!it->second->solution) {
            out.hard("S2", "the level has no solution file");
        } else {
            // A malformed solution becomes a finding of this level and the run goes on.
            // readSolution throws before anything is appended, so solutions holds only parsed
            // ones.
            try {
                solutions.emplace_back(n, readSolution(*it->second->solution, "solution"));
                checkSolution(n, solutions.back().second, out);
            } catch (const std::exception& e) {
                out.hard("S2", e.what());
            }
        }
        layouts.emplace_back(n, *layout);
    }
    // F9: one kind per name across the table
    std::map<std::string, std::pair<ObjectType, int>> kindOf;
    for (const auto& [n, layout] : layouts)
        for (const LayoutLayer& layer : layout.layers)
            for (const LayoutItem& item : layer.items) {
                if (!item.type) continue;
                // emplace keeps an existing entry, so the lowest level that uses a name fixes its
                // kind, and each later item that differs is reported against that level.
                const auto [it, fresh] = kindOf.emplace(item.name, std::make_pair(*item.type, n));
                if (!fresh && it->second.first != *item.type)
                    Findings{n, &report.findings}.hard(
                        "F9", "\"" + item.name + "\" is a " + std::string(objectTypeName(*item.type)) +
                                  " here but a " + std::string(objectTypeName(it->second.first)) +
                                  " in level " + std::to_string(it->second.second));
            }
    report.figures = tableFigures(layouts);
    // Totals and block means only make sense over the full table, so a partial run skips both
    // checks. Level 0 marks their findings as the table's.
    if (layouts.size() == static_cast<std::size_t>(levelCount)) {
        checkMix(layouts, Findings{0, &report.findings});
        checkSolutionTable(solutions, Findings{0, &report.findings});
    }
    return report;
}

void checkSolutionTable(const std::vector<std::pair<int, Solution>>& solutions, const Findings& out) {
    std::map<int, std::pair<double, int>> blocks;  // first level of the block: taps, levels
    std::vector<int> timed;
    for (const auto& [n, s] : solutions) {
        // Integer division maps a level to the first of its ten: level 10 gives 9 / 10 * 10 + 1 =
        // 1, level 11 gives 11. A new block starts from zero.
        auto& [taps, levels] = blocks[(n - 1) / 10 * 10 + 1];
        taps += static_cast<double>(s.sequences.front().size());
        ++levels;
        if (!s.timed.empty()) timed.push_back(n);
    }
    std::optional<std::pair<int, double>> before;
    for (const auto& [first, sum] : blocks) {
        const double mean = sum.first / sum.second;
        // The negated test reports an equal mean too: 4.5 after 4.5 fails.
        if (before && !(mean > before->second))
            out.hard("U2", "mean taps of levels " + std::to_string(first) + "-" + std::to_string(first + 9) +
                               ": " + formatNumber(std::round(mean * 100) / 100) + ", not above the " +
                               formatNumber(std::round(before->second * 100) / 100) + " of levels " +
                               std::to_string(before->first) + "-" + std::to_string(before->first + 9));
        before = {first, mean};
    }
    for (int n : timed)
        if (n < 15) out.hard("S3", "level " + std::to_string(n) + " marks a timed tap: none before level 15");
    if (timed.size() > 3)
        out.hard("S3", std::to_string(timed.size()) + " levels mark a timed tap: at most three");
}

const std::set<std::string>& baselineRules() {
    static const std::set<std::string> rules = {"H1", "A1", "O1", "G1", "G2", "V1", "M1", "U2"};
    return rules;
}

}  // namespace levelcheck
