// The built-in level table as the game holds it: every level file keeps the table's rules, the
// telling levels their known counts, and the kinds appear in the order the game introduces them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelCheck.hpp"
#include "data/LevelLoader.hpp"
#include "data/LevelTable.hpp"

using namespace levelcheck;

namespace {

std::vector<LevelSource> builtInLevels() {
    std::vector<LevelSource> levels;
    for (int n = 1; n <= levelCount; ++n)
        if (const auto text = levelText(n); !text.empty())
            levels.push_back({n, std::string(text), std::nullopt});
    return levels;
}

std::string listed(const TableReport& report, const std::vector<std::string>& rules, bool hard) {
    std::string out;
    for (const Finding& f : report.findings) {
        // The rules levels are still coming to hold go by their known lists (levelcheck.table).
        const bool wanted =
            hard ? f.severity == Severity::Hard && f.rule != "S2" && !baselineRules().contains(f.rule)
                 : std::find(rules.begin(), rules.end(), f.rule) != rules.end();
        if (wanted) out += "level " + std::to_string(f.level) + " " + f.rule + ": " + f.text + "\n";
    }
    return out;
}

}  // namespace

TEST(LevelTableFiles, EveryLevelKeepsTheHardRules) {
    // Solutions are checked beside their files by the table's own check; here only the layouts count.
    const TableReport report = checkTable(builtInLevels(), Symbols{}, false);
    EXPECT_EQ(listed(report, {}, true), "");
}

TEST(LevelTableFiles, TellingLevelsAndTheOrderOfNewKindsAreKept) {
    const TableReport report = checkTable(builtInLevels(), Symbols{}, false);
    EXPECT_EQ(listed(report, {"L12", "L13"}, false), "");
}

TEST(LevelTableFiles, TheLoaderReadsEveryFileAtItsNumber) {
    LevelLoader::loadLevelTable();
    for (const LevelSource& l : builtInLevels()) {
        SCOPED_TRACE(l.number);
        ASSERT_GE(LevelLoader::levels.size(), static_cast<std::size_t>(l.number));
        const SceneLayout& layout = LevelLoader::levels[static_cast<std::size_t>(l.number - 1)];
        EXPECT_EQ(layoutFileText(layout), l.text);  // read with every number exact
    }
}
