// The checks the levels must come to hold: placement findings, the known lists that let the
// table pass meanwhile, the "timed" marking of solutions and the tempos and orders played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

#include "Baseline.hpp"
#include "LevelCheck.hpp"
#include "TableRuns.hpp"
#include "data/LevelTable.hpp"
#include "platform/Formats.hpp"

using namespace levelcheck;

namespace {

// Parses the file text anew on each call, so a test can change its copy without spoiling the next
// case.
SceneLayout levelOne() {
    return readSceneLayout(plat::parseJson(levelText(1), "level 1"), "level 1");
}

std::vector<Finding> geometry(const SceneLayout& layout) {
    std::vector<Finding> found;
    checkGeometry(1, layout, Findings{1, &found});
    return found;
}

// The rule must match exactly but the text only by its start, so a case gives the subject of a
// finding and leaves the wording after it open.
bool about(const std::vector<Finding>& found, const std::string& rule, const std::string& start) {
    for (const Finding& f : found)
        if (f.rule == rule && f.text.starts_with(start)) return true;
    return false;
}

// The countdown sits behind the && and so runs only on items of the right type: nth 1 skips one
// match and returns the second, in layer order. The result refers into the layout passed in, so
// writing to it changes that layout. Too few matches throw, so no case goes on without its item.
LayoutItem& item(SceneLayout& layout, ObjectType type, int nth = 0) {
    for (LayoutLayer& layer : layout.layers)
        for (LayoutItem& i : layer.items)
            if (i.type == type && nth-- == 0) return i;
    throw std::logic_error("no such item");
}

}  // namespace

// Each case moves one piece of level 1 and looks for a finding that names the piece at its new
// place.
TEST(LevelPlacement, FindsTapAreasAtTheHudPiecesOutsideAndBodiesInsideOthers) {
    struct Case {
        std::string what, rule, subject;
        std::function<void(SceneLayout&)> change;
    };
    // The subject carries the position after the change, because findings name a piece by where it
    // stands. The guard moves only in y, so its x stays 153.2 in the expected text.
    const Case cases[] = {
        {"a nail just below the restart button at 960x640", "H1", "WoodenNail \"WoodenNail\" at (570, 130)",
         [](SceneLayout& l) {
             // With its radius of 15 the nail reaches up to y 115, two units above the button's
             // edge at 117.
             item(l, ObjectType::WoodenNail).x = 570, item(l, ObjectType::WoodenNail).y = 130;
         }},
        {"a nail beside the buttons of the wide screen", "H1", "WoodenNail \"WoodenNail\" at (660, 30)",
         [](SceneLayout& l) {
             item(l, ObjectType::WoodenNail).x = 660, item(l, ObjectType::WoodenNail).y = 30;
         }},
        {"a box reaching past the right edge", "A1", "Removable \"Box\" at (580, 267)",
         [](SceneLayout& l) { item(l, ObjectType::Removable).x = 580; }},
        {"a guard below the bottom edge", "A1", "Guard \"DeathKnightIdle\" at (153.2, 390)",
         [](SceneLayout& l) { item(l, ObjectType::Guard).y = 390; }},
        {"a box half inside the other", "O1", "Removable \"Box\" at (553, 300) in Removable \"Box\"",
         [](SceneLayout& l) { item(l, ObjectType::Removable).y = 300; }},
    };
    // The unchanged level serves as the yardstick for all cases. It must be free of H1 and A1
    // altogether; for O1 only the exact subject of the case has to be absent.
    const std::vector<Finding> before = geometry(levelOne());
    for (const char* rule : {"H1", "A1"})
        for (const Finding& f : before) EXPECT_NE(f.rule, rule) << f.text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneLayout layout = levelOne();
        c.change(layout);
        const auto found = geometry(layout);
        EXPECT_TRUE(about(found, c.rule, c.subject));
        // Without this a case could pass on a finding that level 1 had before the change.
        EXPECT_FALSE(about(before, c.rule, c.subject));
    }
    // A nail 9 units from a button is clear of it.
    SceneLayout clear = levelOne();
    LayoutItem& nail = item(clear, ObjectType::WoodenNail);
    nail.x = 570;
    // The sum is 141, which puts the nail's upper edge at 126, exactly 9 below the button.
    nail.y = 117 + 9 + 15;  // the restart button's edge, the clearance, the nail's radius
    EXPECT_FALSE(about(geometry(clear), "H1", "WoodenNail"));
}

TEST(LevelBaseline, KnownFindingsPassNewOnesFailAndStaleOnesAreReported) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("known-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anything reads it. The comment and the blank line must not count as entries, or they
    // would turn up as stale.
    std::ofstream(baselineFile(dir, 7)) << "# comment\nR1 Removable \"Box\" at (1, 2)\nT1 sequence 2\n\n";
    // Number 0 stands for the list of the table as a whole, beside the lists of single levels.
    std::ofstream(baselineFile(dir, 0)) << "M1 name Box\n";
    const std::set<std::string> rules = {"R1", "T1", "M1"};
    auto outcome = [&](std::vector<Finding> found, std::vector<int> levels) {
        return compareWithBaseline(found, dir, levels, rules);
    };
    // A list line is the rule and the finding's text up to the colon. This one matches "R1
    // Removable "Box" at (1, 2)", so the distance travelled may change without making the finding
    // new.
    const Finding box{7, "R1", Severity::Hard, "Removable \"Box\" at (1, 2): travels 9 units"};
    const Finding slow{7, "T1", Severity::Hard, "sequence 2: 3 of 45 runs (...)"};
    const Finding other{7, "T1", Severity::Hard, "sequence 1: 1 of 45 runs (...)"};
    const Finding elsewhere{8, "R1", Severity::Hard, "Removable \"Box\" at (1, 2): travels 9 units"};
    // P1 is not among the rules handed to the comparison, so no list can excuse it.
    const Finding hard{7, "P1", Severity::Hard, "no ground"};
    const Finding advice{7, "P6", Severity::Advice, "leaves from x 500"};

    auto all = outcome({box, slow, advice}, {7});
    EXPECT_TRUE(all.passed());
    // Box and slow are the two known ones; the advice neither counts as known nor makes the run
    // fail.
    EXPECT_EQ(all.known.size(), 2u);

    auto fixed = outcome({box}, {7});  // the slow sequence was fixed: its line must go
    EXPECT_FALSE(fixed.passed());
    ASSERT_EQ(fixed.stale.size(), 1u);
    EXPECT_EQ(fixed.stale[0].text, "T1 sequence 2");

    EXPECT_FALSE(outcome({box, slow, other}, {7}).passed());         // a new finding
    EXPECT_FALSE(outcome({box, slow, elsewhere}, {7, 8}).passed());  // known in another level only
    EXPECT_FALSE(outcome({box, slow, hard}, {7}).passed());          // hard rules outside the lists
    EXPECT_TRUE(outcome({}, {8}).passed());                          // level 7 not checked: nothing stale
    // Nothing found matches "M1 name Box", so that line is stale, but in list 0 this leaves the
    // result passed, unlike the stale line of level 7 above.
    auto table = outcome({box, slow}, {0, 7});
    EXPECT_TRUE(table.passed()) << "the table's stale lines only warn";
    EXPECT_EQ(table.staleTable.size(), 1u);

    // Rewriting keeps the lines of rules not checked, drops the fixed ones, adds today's.
    writeBaseline({other}, dir, {7}, {"T1"});
    EXPECT_EQ(readBaseline(baselineFile(dir, 7)),
              (std::set<std::string>{"R1 Removable \"Box\" at (1, 2)", "T1 sequence 1"}));
    // With no findings and every rule checked no line is left, and the file itself must go.
    writeBaseline({}, dir, {7}, rules);
    EXPECT_FALSE(std::filesystem::exists(baselineFile(dir, 7)));
    std::filesystem::remove_all(dir);
}

TEST(LevelSolution, ReadsTimedTapsAndRefusesBadMarks) {
    const Solution s = readSolution(R"({"taps": [[1, 2], [3, 4], [5, 6]], "timed": [[3, 0.2, 0.6]]})", "s");
    ASSERT_EQ(s.timed.size(), 1u);
    // Taps are numbered from 1, so 3 means the last of the three taps, [5, 6].
    EXPECT_EQ(s.timed[0].tap, 3u);
    EXPECT_EQ(s.timed[0].to, 0.6);
    // In order: the first tap timed, a tap number past the end, a timed mark beside "also", a
    // window that ends before it starts, a window without an end, and an object in place of the
    // list.
    for (const char* bad : {R"({"taps": [[1, 2], [3, 4]], "timed": [[1, 0.2, 0.6]]})",
                            R"({"taps": [[1, 2], [3, 4]], "timed": [[3, 0.2, 0.6]]})",
                            R"({"taps": [[1, 2], [3, 4]], "also": [[[1, 2]]], "timed": [[2, 0, 1]]})",
                            R"({"taps": [[1, 2], [3, 4]], "timed": [[2, 0.6, 0.2]]})",
                            R"({"taps": [[1, 2], [3, 4]], "timed": [[2, 0.5]]})",
                            R"({"taps": [[1, 2], [3, 4]], "timed": {"tap": 2}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(readSolution(bad, "s"), std::runtime_error);
    }
    // At most three levels are timed, none before level 15.
    std::vector<std::pair<int, Solution>> table;
    for (int n : {14, 20, 30, 40}) table.emplace_back(n, s);
    std::vector<Finding> found;
    checkSolutionTable(table, Findings{0, &found});
    int timedFindings = 0;
    for (const Finding& f : found) timedFindings += f.rule == "S3";
    // One finding is for level 14, which comes too early, and one for four timed levels where
    // three are allowed.
    EXPECT_EQ(timedFindings, 2);
}

TEST(TableRuns, TemposSpanHalfASecondToEightAndKeepTimedWindows) {
    // Four taps, so every tempo must hold four waits.
    const auto plain = tempos(4, {});
    ASSERT_GE(plain.size(), 6u);
    // Collects the first wait of each tempo; the set sorts them and drops repeats, which the gap
    // check below relies on.
    std::set<double> fixed;
    for (const Tempo& t : plain) {
        ASSERT_EQ(t.waits.size(), 4u);
        for (double w : t.waits) EXPECT_TRUE(w >= 0.5 && w <= 8) << t.name;
        fixed.insert(t.waits[0]);
    }
    EXPECT_TRUE(fixed.contains(0.5) && fixed.contains(8));
    // The loop stops one short of the end because it looks at the next wait too. The set can't be
    // empty here, since the assertion above demands at least six tempos. Covering 0.5 to 8 in
    // steps of at most 0.25 takes at least 31 different waits.
    for (auto w = fixed.begin(); std::next(w) != fixed.end(); ++w)
        EXPECT_LE(*std::next(w) - *w, 0.25) << "no wider gap than a quarter second after " << *w;
    EXPECT_EQ(tempos(4, {}).back().waits, plain.back().waits) << "random waits are seeded";
    // Tap 3 has its wait at index 2. The window starts below the usual half second, so a tempo
    // that ignored it would be caught.
    for (const Tempo& t : tempos(4, {{3, 0.1, 0.4}}))
        EXPECT_TRUE(t.waits[2] >= 0.1 && t.waits[2] <= 0.4) << t.name;
    const auto orders = naiveOrders();
    EXPECT_EQ(orders.size(), 31u);
    std::set<std::string> names;
    for (const NaiveOrder& o : orders) names.insert(o.name);
    // The set drops repeats, so 31 names from 31 orders means that no two share one.
    EXPECT_EQ(names.size(), 31u);
}
