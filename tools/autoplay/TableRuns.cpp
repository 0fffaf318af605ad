/*
 * Plays levels many times through one shared session and turns what goes wrong into findings, each
 * with a level, a rule code and a text. For each level it reads the recorded solution and then
 * runs the chosen checks in a fixed order: the stored sequences, the same sequences at other waits
 * and window sizes, a run without taps, and the naive tap orders. Each run starts from fresh
 * options and goes through one function that also counts runs and game time. Findings gather in
 * one list, handed over at the end. Shapes, tempos and orders are fixed or seeded, so the same
 * runs are chosen each time.
 */
#include "TableRuns.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/Services.hpp"

namespace {

using levelcheck::Finding;
using levelcheck::Severity;

// The limit itself still passes: 30 degrees is accepted, anything above it is reported. The same
// holds for restTravel.
constexpr double tiltLimit = 30;  // degrees off upright a chest may rest at
constexpr double restTravel = 3;  // units a body may move by itself
constexpr double restSeconds = 12;

// Prints two decimals, then strips idle zeros: 2.50 becomes 2.5 and 100.00 becomes 100. The point
// stops the loop, so the zeros of 100 itself stay; the point is dropped only afterwards.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string shapeName(Shape s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// Throws std::runtime_error when the file cannot be opened. Nothing in Checker catches it, so one
// missing solution ends the whole check run instead of skipping the level.
levelcheck::Solution readSolutionFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return levelcheck::readSolution(text.str(), file.string());
}

// Pads the number to two digits: level 7 with ".json" gives level07.json, level 12 gives
// level12.json.
std::filesystem::path levelFile(const std::filesystem::path& dir, int level, const char* ending) {
    return dir / ((level < 10 ? "level0" : "level") + std::to_string(level) + ending);
}

// Collects the failures of one kind for one sequence into a single finding.
struct Failures {
    std::vector<std::string> cases;
    void add(std::string c) { cases.push_back(std::move(c)); }
    // Adds no finding without a case. At most four cases are spelled out, while the count stays
    // complete: five failures in 54 runs read "5 of 54 runs (a; b; c; d; ...)".
    void report(std::vector<Finding>& out, int level, const std::string& rule, const std::string& subject,
                std::size_t runs) const {
        if (cases.empty()) return;
        std::string text =
            subject + ": " + std::to_string(cases.size()) + " of " + std::to_string(runs) + " runs (";
        for (std::size_t i = 0; i < cases.size() && i < 4; ++i) text += (i ? "; " : "") + cases[i];
        text += cases.size() > 4 ? "; ...)" : ")";
        out.push_back({level, rule, Severity::Hard, text});
    }
};

class Checker {
public:
    Checker(const AutoplaySession& session, const TableRunOptions& options, std::ostream& log)
        : session_(session), options_(options), log_(log) {}

    // The solution is read even when only rest or survey is chosen, so every listed level needs a
    // readable solution file. The list is moved out at the end, so call this once per Checker.
    std::vector<Finding> run() {
        for (int level : options_.levels) {
            const auto file = levelFile(options_.levelsDir, level, ".solution.json");
            const levelcheck::Solution solution = readSolutionFile(file);
            if (options_.replay) replay(level, solution);
            if (options_.tempo) tempo(level, solution);
            if (options_.rest) rest(level);
            if (options_.survey) survey(level);
        }
        return std::move(findings_);
    }

private:
    // All four checks play through here, which keeps the totals complete. Without verbose the
    // run's log goes to a local stream that is dropped on return, and only the checks' summary
    // lines reach log_.
    AutoplayResult play(const AutoplayOptions& o, const std::string& what) {
        std::ostringstream detail;
        const AutoplayResult r = session_.play(o, options_.verbose ? log_ : detail);
        ++runs_;
        gameTime_ += r.time;
        if (options_.verbose) log_ << "-- level " << o.level << " " << what << ": " << outcome(r) << "\n";
        return r;
    }

    // The score is tested first because it exists only once the hero has left. A hand-over without
    // a score means the run ended before that.
    static std::string outcome(const AutoplayResult& r) {
        return r.score        ? "score " + std::to_string(*r.score)
               : r.handedOver ? "hero did not finish"
                              : "not won";
    }

    // Every run plays the folder's layout: a level being edited needs no rebuild.
    AutoplayOptions base(int level) const {
        AutoplayOptions o;
        o.level = level;
        // Without such a file o.layout stays empty and the built-in level is played.
        if (const auto layout = levelFile(options_.levelsDir, level, ".json");
            std::filesystem::exists(layout))
            o.layout = layout;
        return o;
    }

    static void tilts(const AutoplayResult& r, const std::string& what, Failures& f) {
        for (const auto& c : r.chests)
            if (c.tilt > tiltLimit)
                f.add(what + ": chest at (" + number(c.x) + ", " + number(c.y) + ") " + number(c.tilt) +
                      " degrees");
    }

    void replay(int level, const levelcheck::Solution& solution) {
        for (std::size_t k = 0; k < solution.sequences.size(); ++k) {
            AutoplayOptions o = base(level);
            for (const auto& t : solution.sequences[k]) o.taps.push_back({t.x, t.y, t.wait});
            const std::string subject = "sequence " + std::to_string(k + 1);
            const AutoplayResult r = play(o, subject);
            log_ << "level " << level << " " << subject << ": " << outcome(r) << " in " << number(r.time)
                 << " s\n";
            // An empty score also differs from 3, so a run that was not won or not finished is
            // reported here too.
            if (r.score != 3)
                findings_.push_back(
                    {level, "S1", Severity::Hard, subject + ": " + outcome(r) + ", 3 required"});
            Failures chests;
            tilts(r, "as recorded", chests);
            chests.report(findings_, level, "C1", subject, 1);
        }
    }

    // With five shapes a sequence is played 54 times: 34 tempos at the first shape and 5 at each
    // of the other four. Failures are gathered over all of them, so a sequence yields at most one
    // T1 and one C2 finding.
    void tempo(int level, const levelcheck::Solution& solution) {
        for (std::size_t k = 0; k < solution.sequences.size(); ++k) {
            const auto& sequence = solution.sequences[k];
            const std::string subject = "sequence " + std::to_string(k + 1);
            Failures scores, chests;
            std::size_t runs = 0;
            const auto all = tempos(sequence.size(), solution.timed);
            for (std::size_t s = 0; s < windowShapes().size(); ++s)
                for (std::size_t i = 0; i < all.size(); ++i) {
                    // Every tempo at the first shape; at the others the spread's ends and middle
                    // and one random tempo each (its seed by the shape).
                    if (s > 0 && !tempoAtEveryShape(i, s)) continue;
                    const Shape shape = windowShapes()[s];
                    const Tempo& t = all[i];
                    AutoplayOptions o = base(level);
                    o.width = shape.width;
                    o.height = shape.height;
                    // Only the waits differ from the recording; the positions stay. tempos made
                    // one wait per tap of this sequence, so j fits both lists.
                    for (std::size_t j = 0; j < sequence.size(); ++j)
                        o.taps.push_back({sequence[j].x, sequence[j].y, t.waits[j]});
                    const std::string what = t.name + " at " + shapeName(shape);
                    const AutoplayResult r = play(o, subject + ", " + what);
                    ++runs;
                    if (r.score != 3) scores.add(what + ": " + outcome(r));
                    tilts(r, what, chests);
                }
            // A run adds at most one score case, so the difference is the number of winning runs.
            log_ << "level " << level << " " << subject << ": " << runs - scores.cases.size() << " of "
                 << runs << " tempo runs score 3\n";
            scores.report(findings_, level, "T1", subject, runs);
            chests.report(findings_, level, "C2", subject, runs);
        }
    }

    void rest(int level) {
        AutoplayOptions o = base(level);
        // Watching needs a run without taps, and base leaves them empty. The timeout of 17 s
        // covers the 12 s watched and 5 s for the level to come into play.
        o.watchRest = restSeconds;
        o.timeout = restSeconds + 5;
        const AutoplayResult r = play(o, "at rest");
        int moved = 0;
        for (const auto& m : r.moved)
            if (m.travel > restTravel) {
                ++moved;
                findings_.push_back({level, "R1", Severity::Hard,
                                     m.what + " at (" + number(m.x) + ", " + number(m.y) + "): travels " +
                                         number(m.travel) + " units with no tap"});
            }
        log_ << "level " << level << " at rest: " << moved << " of " << r.moved.size()
             << " free bodies move\n";
    }

    void survey(int level) {
        int wins = 0;
        std::string won;
        const auto orders = naiveOrders();
        for (const NaiveOrder& order : orders) {
            AutoplayOptions o = base(level);
            o.tapAll = order.taps;
            const AutoplayResult r = play(o, order.name);
            if (r.score == 3) {
                ++wins;
                won += (won.empty() ? "" : "; ") + order.name;
            }
        }
        const int n = static_cast<int>(orders.size());
        log_ << "level " << level << " survey: " << wins << " of " << n << " naive orders win 3 gems"
             << (won.empty() ? "" : " (" + won + ")") << "\n";
        // From level 11 on, more than half the orders winning is too many: of 31, 15 pass (30 > 31
        // is false) and 16 do not (32 > 31). Levels 2 to 10 fail only when all 31 win, and level 1
        // cannot fail. The limits named in the finding, 31 / 2 = 15 and 31 - 1 = 30, must follow
        // this condition.
        const bool tooEasy = level >= 11 ? 2 * wins > n : level >= 2 && wins == n;
        if (tooEasy)
            findings_.push_back({level, "U1", Severity::Hard,
                                 "naive orders: " + std::to_string(wins) + " of " + std::to_string(n) +
                                     " win 3 gems, at most " +
                                     (level >= 11 ? std::to_string(n / 2) : std::to_string(n - 1))});
    }

public:
    // Changed only by play and read by runTableChecks, which must do so after run() has returned.
    std::size_t runs_ = 0;
    double gameTime_ = 0;

private:
    // Held by reference: the session, options and log must outlive the checker.
    const AutoplaySession& session_;
    const TableRunOptions& options_;
    std::ostream& log_;
    std::vector<Finding> findings_;
};

}  // namespace

// The order matters: tempo plays every tempo at entry 0, and tempoAtEveryShape picks the random
// one by index. The list is static, so the returned reference stays valid after the call.
const std::vector<Shape>& windowShapes() {
    static const std::vector<Shape> shapes = {
        {960, 640}, {1024, 768}, {1280, 720}, {2340, 1080}, {1080, 2340}};
    return shapes;
}

// Five plain orders and a fast and a slow one for each of 13 seeds make 31. The two entries of a
// seed differ only in the wait; an empty wait means each tap comes once the world rests.
std::vector<NaiveOrder> naiveOrders() {
    using Order = AutoplayOptions::TapAll::Order;
    constexpr double fast = 0.5;
    std::vector<NaiveOrder> orders = {
        {"left to right, fast", {Order::LeftToRight, 0, fast}},
        {"left to right, slow", {Order::LeftToRight, 0, std::nullopt}},
        {"right to left, fast", {Order::RightToLeft, 0, fast}},
        {"right to left, slow", {Order::RightToLeft, 0, std::nullopt}},
        {"all in one frame", {Order::LeftToRight, 0, 0.0}},
    };
    for (std::uint64_t seed = 1; seed <= 13; ++seed) {
        orders.push_back({"random " + std::to_string(seed) + ", fast", {Order::Shuffled, seed, fast}});
        orders.push_back(
            {"random " + std::to_string(seed) + ", slow", {Order::Shuffled, seed, std::nullopt}});
    }
    return orders;
}

namespace {

// Fixed waits from 0.5 to 8 s, a quarter second apart: a wait that loses lies between two that win
// often enough that a coarser spread misses it.
constexpr std::size_t fixedTempos = 31;
double fixedWait(std::size_t i) {
    return 0.5 + 0.25 * static_cast<double>(i);
}

}  // namespace

bool tempoAtEveryShape(std::size_t tempo, std::size_t shape) {
    // 0.5, 2, 3.5 and 8 s, then random seed 1, 2, 3, 1 by shape
    if (tempo < fixedTempos) {
        // Quarter seconds are exact in binary floating point, so == finds tempos 0, 6, 12 and 30.
        // With a step such as 0.1 it could miss.
        const double w = fixedWait(tempo);
        return w == 0.5 || w == 2 || w == 3.5 || w == 8;
    }
    // Shapes 1 to 4 give tempos 31, 32, 33 and 31. Shape 0 must not get here, as shape - 1 would
    // wrap around; tempo sorts it out before the call.
    return tempo == fixedTempos + (shape - 1) % 3;
}

// The fixed tempos come first and the three random ones after them, an order tempoAtEveryShape
// relies on. Each tempo holds exactly `taps` waits.
std::vector<Tempo> tempos(std::size_t taps, const std::vector<levelcheck::Solution::Timed>& timed) {
    std::vector<Tempo> out;
    // Solution files count taps from 1, the loops here from 0. Null means the tap has no window;
    // otherwise the pointer leads into `timed`.
    auto window = [&](std::size_t i) -> const levelcheck::Solution::Timed* {
        for (const auto& t : timed)
            if (t.tap == i + 1) return &t;
        return nullptr;
    };
    for (std::size_t s = 0; s < fixedTempos; ++s) {
        // Every tap starts with the same wait, and timed ones are then overwritten. A window of 1
        // to 2 s gives 1, 1.5 and 2 s in tempos 0, 1 and 2, and tempo 3 starts over.
        Tempo t{"waits of " + number(fixedWait(s)) + " s", std::vector<double>(taps, fixedWait(s))};
        // A timed tap takes its window's start, middle and end in turn.
        for (std::size_t i = 0; i < taps; ++i)
            if (const auto* w = window(i))
                t.waits[i] = w->from + (w->to - w->from) * static_cast<double>(s % 3) / 2;
        out.push_back(std::move(t));
    }
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        plat::SplitMix64Random draw(seed);
        Tempo t{"random waits " + std::to_string(seed), {}};
        for (std::size_t i = 0; i < taps; ++i) {
            // One number is drawn per tap, timed or not, so giving one tap a window leaves the
            // waits of the others as they were.
            const auto* w = window(i);
            const double lo = w ? w->from : 0.5, hi = w ? w->to : 8;
            t.waits.push_back(lo + (hi - lo) * draw.next());
        }
        out.push_back(std::move(t));
    }
    return out;
}

// The codes must match those the checks put in their findings, since main passes both on together.
// With no check chosen the set is empty, which main treats as a bad argument.
std::set<std::string> tableRunRules(const TableRunOptions& o) {
    std::set<std::string> rules;
    if (o.replay) rules.insert({"S1", "C1"});
    if (o.tempo) rules.insert({"T1", "C2"});
    if (o.rest) rules.insert("R1");
    if (o.survey) rules.insert("U1");
    return rules;
}

std::vector<Finding> runTableChecks(const AutoplaySession& session, const TableRunOptions& options,
                                    std::ostream& log) {
    Checker checker(session, options, log);
    std::vector<Finding> findings = checker.run();
    log << checker.runs_ << " runs, " << number(checker.gameTime_) << " s of game time\n";
    return findings;
}
