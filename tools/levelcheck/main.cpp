// levelcheck: checks the level files (and their solutions) and prints the table's figures.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Baseline.hpp"
#include "LevelCheck.hpp"
#include "LevelPictures.hpp"
#include "data/LevelTable.hpp"
#include "platform/Formats.hpp"

namespace {

// Reads the command line and then either rewrites layout files in their standard form or checks
// the level folder. A check run first looks for stray file names, loads the chosen levels and the
// optional sprite sheet, and passes them to checkTable. The findings are then split: those of the
// baseline rules are compared with the known lists, and the others are printed and counted
// directly. The exit code is 0 when both parts pass, 1 for failed checks or errors while running,
// and 2 for a bad command line.
const char* usage =
    "usage: levelcheck [--levels DIR] [--sheet FILE] [--level N]... [--all] [--quiet] [--known DIR]\n"
    "                  [--write-known]\n"
    "       levelcheck --format FILE...\n"
    "Checks levelNN.json and levelNN.solution.json in DIR (default: the source tree's level folder)\n"
    "against the table's rules; FILE is the main sprite sheet (spritesheet.dat) for the symbol\n"
    "checks. --level limits the checks to the given levels; --all makes a missing level a fault;\n"
    "--quiet prints only hard findings. Exits with 1 when any hard rule is broken.\n"
    "The rules a level must come to hold are checked against its list of known findings (--known\n"
    "DIR, default tools/levelcheck/known: levelNN.txt, table.txt for the whole table): a listed\n"
    "finding is reported and passes, a new one fails, and a listed one that no longer occurs fails\n"
    "as stale (delete its line; stale lines of table.txt only warn). --write-known rewrites the lists\n"
    "with today's findings. Those rules: H1 a tap area (wooden nail, removable body) within 8 units\n"
    "of a HUD button at 960x640, 1024x768, 1280x720, 2340x1080 or 1080x2340; A1 a tappable item,\n"
    "treasure, guard or trampoline not wholly inside 600 x 400; O1 a body starting more than 2 units\n"
    "inside a solid one; G1 a gap in the ground; G2 treasure or a box inside the earth; V1 a wooden\n"
    "nail less than 70% visible; M1 the table's mix; U2 the solutions' mean taps not rising by\n"
    "blocks of ten levels. One level quickly: levelcheck --level 12 --sheet build/assets/game-assets/\n"
    "spritesheet.dat (the whole-table rules M1 and U2 need every level).\n"
    "--format rewrites each layout file in the table's own form (same values, members in order,\n"
    "one item a line, shortest exact numbers).\n";

// Opens in binary mode so that the text keeps its line endings as stored.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot be read");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pads to two digits, as the file name pattern in main expects: 7 with ".json" gives
// "level07.json".
std::string fileName(int n, const char* suffix) {
    return std::string("level") + (n < 10 ? "0" : "") + std::to_string(n) + suffix;
}

// An empty sheet means no symbol or picture checks, and an empty only means all levels. The two
// folder defaults are macros that the build has to define.
struct Args {
    std::filesystem::path levels = LEVELCHECK_LEVELS_DIR;
    std::filesystem::path sheet;
    std::vector<int> only;
    std::vector<std::filesystem::path> format;
    std::filesystem::path known = LEVELCHECK_KNOWN_DIR;
    bool all = false, quiet = false, writeKnown = false;
};

Args parse(const std::vector<std::string>& args) {
    Args a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Steps i on to the value, so the loop does not read it again as an option. The name in
        // the error is still the option's, because i has not moved when it throws.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
            return args[++i];
        };
        if (args[i] == "--levels") {
            a.levels = value();
        } else if (args[i] == "--sheet") {
            a.sheet = value();
        } else if (args[i] == "--level") {
            const std::string& v = value();
            // The pattern is tested before stoi, which therefore sees only one or two digits: "0",
            // "07" and "100" are refused without a conversion.
            if (!std::regex_match(v, std::regex("[1-9][0-9]?")) || std::stoi(v) > levelCount)
                throw std::invalid_argument("--level: levels are 1 to " + std::to_string(levelCount));
            a.only.push_back(std::stoi(v));
        } else if (args[i] == "--format") {
            a.format.emplace_back(value());
        } else if (args[i] == "--all") {
            a.all = true;
        } else if (args[i] == "--quiet") {
            a.quiet = true;
        } else if (args[i] == "--known") {
            a.known = value();
        } else if (args[i] == "--write-known") {
            a.writeKnown = true;
        } else {
            throw std::invalid_argument("unknown argument \"" + args[i] + "\"");
        }
    }
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace levelcheck;
    const std::vector<std::string> argList(argv + 1, argv + argc);
    // Help is recognised only as the first argument; parse would reject it as unknown anywhere
    // else.
    if (!argList.empty() && (argList[0] == "--help" || argList[0] == "-h")) {
        std::cout << usage;
        return 0;
    }
    Args args;
    try {
        args = parse(argList);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "levelcheck: %s\n%s", e.what(), usage);
        return 2;
    }
    try {
        for (const auto& file : args.format) {
            const SceneLayout layout =
                readSceneLayout(plat::parseJson(readFile(file), file.string()), file.string());
            const std::string text = layoutFileText(layout);
            // Written beside it first, so a failed write leaves the file as it was.
            const std::filesystem::path temp = file.string() + ".tmp";
            {
                // The inner block closes the stream before the rename, which some platforms refuse
                // for an open file. The explicit flush brings out write errors that buffering
                // would hide until the close.
                std::ofstream out(temp, std::ios::binary | std::ios::trunc);
                if (!(out << text) || !out.flush())
                    throw std::runtime_error(temp.string() + ": cannot be written");
            }
            std::filesystem::rename(temp, file);
            std::cout << file.string() << ": written in the table's form\n";
        }
        // Formatting is a mode of its own: once the files are rewritten, no level is checked.
        if (!args.format.empty()) return 0;
        if (!std::filesystem::is_directory(args.levels))
            throw std::runtime_error(args.levels.string() + ": not a folder");
        std::vector<Finding> strays;
        // A file the table would not pick up is a typo or a leftover.
        static const std::regex levelFile(R"(level([0-9]{2})(\.solution)?\.json)");
        for (const auto& entry : std::filesystem::directory_iterator(args.levels)) {
            const std::string name = entry.path().filename().string();
            std::smatch m;
            // The pattern alone would accept level00.json, so the number is tested as well. The
            // conversions run only after a match, when the group holds exactly two digits.
            if (!std::regex_match(name, m, levelFile) || std::stoi(m[1]) < 1 || std::stoi(m[1]) > levelCount)
                strays.push_back(
                    {0, "F1", Severity::Hard, name + " in the level folder is not a level file"});
        }
        std::vector<LevelSource> levels;
        for (int n = 1; n <= levelCount; ++n) {
            if (!args.only.empty() && std::find(args.only.begin(), args.only.end(), n) == args.only.end())
                continue;
            const auto layout = args.levels / fileName(n, ".json");
            // A missing file is passed over here. It is reported by checkTable under --all, or by
            // the size comparison below when --level asked for it.
            if (!std::filesystem::exists(layout)) continue;
            LevelSource source{n, readFile(layout), std::nullopt};
            const auto solution = args.levels / fileName(n, ".solution.json");
            if (std::filesystem::exists(solution)) source.solution = readFile(solution);
            levels.push_back(std::move(source));
        }
        if (!args.only.empty() && levels.size() != args.only.size())
            throw std::runtime_error("a level asked for has no file in " + args.levels.string());
        Symbols symbols = args.sheet.empty() ? Symbols{} : readSymbols(args.sheet);
        if (!args.sheet.empty()) symbols.pictures = std::make_shared<Pictures>(args.sheet);
        // With --level the other levels are absent by choice, so --all has no effect then.
        TableReport report = checkTable(levels, symbols, args.all && args.only.empty());
        // Strays go in front so that they are printed before the findings of the levels.
        report.findings.insert(report.findings.begin(), strays.begin(), strays.end());
        std::vector<int> checked;
        // Entry 0 stands for the table as a whole. A run limited by --level leaves it out, because
        // it does not run the whole-table checks whose known findings would then seem to be gone.
        if (args.only.empty()) checked.push_back(0);
        for (const LevelSource& l : levels) checked.push_back(l.number);
        // Writing the lists ends the run with 0 before any finding is printed or compared.
        if (args.writeKnown) {
            writeBaseline(report.findings, args.known, checked, baselineRules());
            std::cout << "known findings written to " << args.known.string() << "\n";
            return 0;
        }
        std::vector<Finding> others;
        for (const Finding& f : report.findings) {
            if (baselineRules().contains(f.rule)) continue;
            // Stored before the quiet test, so the summary also counts findings that were not
            // printed.
            others.push_back(f);
            if (args.quiet && f.severity != Severity::Hard) continue;
            std::cout << (f.level == 0 ? std::string("table") : "level " + std::to_string(f.level)) << " "
                      << severityName(f.severity) << " " << f.rule << ": " << f.text << "\n";
        }
        std::vector<Finding> baselined;
        for (const Finding& f : report.findings)
            if (baselineRules().contains(f.rule)) baselined.push_back(f);
        // These findings affect the exit code only through this comparison, so a known hard
        // finding does not fail the run by itself.
        const BaselineOutcome baseline = compareWithBaseline(baselined, args.known, checked, baselineRules());
        printBaselineOutcome(baseline, std::cout, args.quiet);
        // The figures are compared with whole-table totals, so they are left out when --level
        // narrows the run.
        if (!args.quiet && args.only.empty())
            for (const std::string& line : report.figures) std::cout << "figure " << line << "\n";
        if (!symbols.known) std::cout << "symbol names not checked (no --sheet)\n";
        // A second report holding only the other findings lets count serve the summary; baseline
        // findings are not part of these numbers.
        TableReport rest;
        rest.findings = others;
        const int hard = rest.count(Severity::Hard);
        std::cout << levels.size() << " levels checked: " << hard << " hard, " << rest.count(Severity::Safe)
                  << " safe, " << rest.count(Severity::Fidelity) << " fidelity, "
                  << rest.count(Severity::Advice) << " advice findings\n";
        // Safe, fidelity and advice findings never change the exit code.
        return hard == 0 && baseline.passed() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelcheck: %s\n", e.what());
        return 1;
    }
}
