/*
 * Command-line entry to the headless player, with three ways to run: one level from the arguments,
 * a batch of such runs read from a file or standard input, or checks over the level table held
 * against known findings. main looks for --batch, then --check, and otherwise parses the arguments
 * as a single run. Batch and check both parse everything first, then load the asset pack into one
 * session and play every run through it. The exit code is 0 for success, 1 for a failed run or
 * check and 2 for bad arguments.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Autoplay.hpp"
#include "Baseline.hpp"
#include "TableRuns.hpp"
#include "data/LevelTable.hpp"

namespace {

// The limits, shapes, waits and run counts quoted here are plain text, so a change to them in
// TableRuns.cpp has to be repeated here. The 54 runs are 34 tempos at the first shape plus 5 at
// each of the four others.
const char* checkUsage =
    "       autoplay --batch FILE [--quiet] [--assets DIR]\n"
    "       autoplay --check LIST [--levels A-B | --level N...] [--level-dir DIR] [--known DIR]\n"
    "                [--write-known] [--verbose] [--assets DIR]\n"
    "--batch plays every run of FILE (\"-\": standard input) in one process, the pack loaded once and\n"
    "the game started afresh for each: one run a line, in the arguments above (--level N --solution\n"
    "F --sequence K ...); blank lines and lines from '#' are skipped. Exits with 1 when any run fails.\n"
    "--check runs checks over the levels' solution files (default: every level; DIR defaults to the\n"
    "source tree's level folder), LIST a comma-separated choice of:\n"
    "  replay  each recorded sequence as stored scores 3 (S1), its chests open within 30 degrees\n"
    "          of upright (C1);\n"
    "  tempo   each sequence with waits of 0.5 to 8 s in steps of 0.25 s and three seeded random\n"
    "          waits (0.5 to 8 s) before every tap at 960x640, and waits of 0.5, 2, 3.5 and 8 s and\n"
    "          one random tempo at 1024x768, 1280x720, 2340x1080 and 1080x2340 (54 runs): all score 3\n"
    "          (T1), chests upright (C2). A tap the solution file marks\n"
    "          \"timed\": [[K, from, to]] (tap K comes from..to s after tap K-1) keeps to its window;\n"
    "  rest    with no tap, no body not held by a nail moves more than 3 units in 12 s (R1);\n"
    "  survey  every wooden nail and removable body tapped once, in 31 seeded naive orders (left\n"
    "          to right, right to left, all in one frame, 26 random; fast: 0.5 s apart, slow: once\n"
    "          the world rests): levels 11-50 won with 3 gems by at most 15 orders, levels 2-10 not\n"
    "          by all 31 (U1).\n"
    "Findings listed in the level's known file (--known DIR, default tools/levelcheck/known,\n"
    "levelNN.txt) are reported but pass; a new finding fails, and so does a listed one that no\n"
    "longer occurs (stale: delete its line). --write-known rewrites the files with today's findings.\n"
    "One level quickly: autoplay --check replay,tempo,rest,survey --level 12\n";

// Splits at whitespace and knows no quotes, so an argument in a batch file, such as a path, cannot
// contain a space. A blank line gives an empty list, and no word is ever empty, which lets batch
// look at w[0][0].
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Follows the Linux link to the running executable, so the assets are found beside the real binary
// whatever the working directory. If that fails, the error lands in ec instead of being thrown,
// and the path the program was started by is used.
std::filesystem::path selfDir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) self = argv0;
    return self.parent_path();
}

int batch(const std::vector<std::string>& args, const std::filesystem::path& defaultAssets) {
    std::filesystem::path file, assets = defaultAssets;
    bool quiet = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Moves i on to the value, and the loop's own ++i then steps past it. The test comes
        // before the move, so a flag without a value is named in the message.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
            return args[++i];
        };
        if (args[i] == "--batch")
            file = value();
        else if (args[i] == "--quiet")
            quiet = true;
        else if (args[i] == "--assets")
            assets = value();
        else
            throw std::invalid_argument("--batch: unknown argument \"" + args[i] +
                                        "\" (run arguments go in the file)");
    }
    std::ifstream in;
    if (file != "-") {
        in.open(file);
        if (!in) throw std::invalid_argument("--batch: " + file.string() + " cannot be read");
    }
    // For "-" the file stream stays unopened and the lines come from std::cin. This is only a
    // reference, so `in` has to live until the reading is done.
    std::istream& lines = file == "-" ? std::cin : in;
    std::vector<std::pair<int, AutoplayOptions>> runs;
    // Skipped lines count too, so the number in messages matches the line in the file.
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        const auto w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        // A bad argument is thrown again as the same type with the file and line in front, so main
        // still prints the usage and exits with 2.
        try {
            runs.emplace_back(lineNumber, parseAutoplayOptions(w, assets));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(file.string() + " line " + std::to_string(lineNumber) + ": " +
                                        e.what());
        }
    }
    if (runs.empty()) throw std::invalid_argument("--batch: " + file.string() + " holds no run");
    // Every line has been parsed by now, so a mistake in the last one shows before anything is
    // played. The first run's pack paths serve the whole batch.
    const AutoplaySession session(runs.front().second.packDir, runs.front().second.packList);
    int failed = 0;
    for (const auto& [n, options] : runs) {
        std::ostringstream log;
        const AutoplayResult r = session.play(options, log);
        // A run passes only with a score, which exists once the hero has left. Without
        // --require-score any score will do, even 0.
        const bool ok = r.score && (!options.requireScore || *r.score == *options.requireScore);
        // --quiet drops only the step-by-step log; the result line of each run and the total are
        // still printed.
        if (!quiet) std::cout << log.str();
        std::cout << "line " << n << ": level " << options.level << ": "
                  << (r.score ? "score " + std::to_string(*r.score) : "not finished")
                  << (ok ? "" : ", FAILED") << "\n";
        failed += ok ? 0 : 1;
    }
    std::cout << runs.size() << " runs, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

int check(const std::vector<std::string>& args, const std::filesystem::path& defaultAssets) {
    TableRunOptions o;
    o.levelsDir = AUTOPLAY_LEVELS_DIR;
    std::filesystem::path known = AUTOPLAY_KNOWN_DIR, assets = defaultAssets;
    bool write = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
            return args[++i];
        };
        // Bound before value() moves i on, so the messages below still name the flag and not its
        // value.
        const std::string& a = args[i];
        if (a == "--check") {
            // "replay,rest" switches on two checks. Nothing switches one off again, so a second
            // --check adds to the first.
            std::stringstream list(value());
            for (std::string c; std::getline(list, c, ',');) {
                if (c == "replay")
                    o.replay = true;
                else if (c == "tempo")
                    o.tempo = true;
                else if (c == "rest")
                    o.rest = true;
                else if (c == "survey")
                    o.survey = true;
                else
                    throw std::invalid_argument("--check: \"" + c +
                                                "\" is not replay, tempo, rest or survey");
            }
        } else if (a == "--levels" || a == "--level") {
            const std::string& v = value();
            std::smatch m;
            // Two digits at most keep std::stoi from overflowing. The empty group in the --level
            // pattern gives both patterns two groups, though only --levels reads the second.
            if (!std::regex_match(
                    v, m, std::regex(a == "--level" ? "([0-9]{1,2})()" : "([0-9]{1,2})-([0-9]{1,2})")))
                throw std::invalid_argument(a + ": \"" + v + "\" is not " + (a == "--level" ? "N" : "A-B"));
            const int from = std::stoi(m[1]), to = a == "--level" ? from : std::stoi(m[2]);
            if (from < 1 || to > levelCount || from > to)
                throw std::invalid_argument(a + ": levels are 1 to " + std::to_string(levelCount));
            // Levels are appended, so the flags add up: --level 3 --levels 5-6 plays 3, 5 and 6.
            for (int n = from; n <= to; ++n) o.levels.push_back(n);
        } else if (a == "--level-dir") {
            o.levelsDir = value();
        } else if (a == "--known") {
            known = value();
        } else if (a == "--write-known") {
            write = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--assets") {
            assets = value();
        } else {
            throw std::invalid_argument("unknown argument \"" + a + "\"");
        }
    }
    if (o.levels.empty())
        for (int n = 1; n <= levelCount; ++n) o.levels.push_back(n);
    // An empty rule set shows that no check was chosen, and it is caught here before the pack is
    // loaded.
    const auto rules = tableRunRules(o);
    if (rules.empty()) throw std::invalid_argument("--check needs a list of checks");
    const AutoplaySession session(assets / "game-assets", assets / "game-assets.list.json");
    const auto findings = runTableChecks(session, o, std::cout);
    // Writing returns 0 whatever was found, since these findings become the known ones.
    if (write) {
        levelcheck::writeBaseline(findings, known, o.levels, rules);
        std::cout << findings.size() << " findings written to " << known.string() << "\n";
        return 0;
    }
    // The levels and rules tell the comparison what this run covered, besides what it found.
    const auto outcome = levelcheck::compareWithBaseline(findings, known, o.levels, rules);
    levelcheck::printBaselineOutcome(outcome, std::cout, false);
    return outcome.passed() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << autoplayUsage() << checkUsage;
        return 0;
    }
    const std::filesystem::path assets = selfDir(argv[0]) / "assets";
    // Finds a flag at any position. --batch is tried first, so when both are given batch runs and
    // rejects --check as an unknown argument.
    auto has = [&](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    // std::invalid_argument is itself a std::exception, so its handler has to come first;
    // otherwise a bad argument would exit with 1 and show no usage.
    try {
        if (has("--batch")) return batch(args, assets);
        if (has("--check")) return check(args, assets);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "autoplay: %s\n%s%s", e.what(), autoplayUsage().c_str(), checkUsage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "autoplay: %s\n", e.what());
        return 1;
    }
    // Declared outside the try block because the run below needs it. Parsing and playing are
    // caught apart, so a failure while playing prints only its message and exits with 1.
    AutoplayOptions options;
    try {
        options = parseAutoplayOptions(args, assets);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "autoplay: %s\n%s%s", e.what(), autoplayUsage().c_str(), checkUsage);
        return 2;
    }
    try {
        const AutoplayResult result = autoplay(options, std::cout);
        // Compares only when there is a score. A run without one falls through to the last return,
        // which gives 1 as well.
        if (result.score && options.requireScore && *result.score != *options.requireScore) {
            std::fprintf(stderr, "autoplay: score %d, %d required\n", *result.score, *options.requireScore);
            return 1;
        }
        return result.score ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "autoplay: %s\n", e.what());
        return 1;
    }
}
