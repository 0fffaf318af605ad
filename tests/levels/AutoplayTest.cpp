// The autoplayer's arguments: taps, waits, solution files and pictures, and clear refusals.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Autoplay.hpp"
#include "TableRuns.hpp"

namespace {

// The process id in the folder's name keeps runs at the same time apart. Tests of one process
// share the folder, so removing a file's parent_path also removes the files of the others.
std::filesystem::path scratchFile(const std::string& name, const std::string& text) {
    const auto dir = std::filesystem::temp_directory_path() / ("autoplay-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(Autoplay, ReadsTapsWaitsAndPictures) {
    const AutoplayOptions o =
        parseAutoplayOptions({"--level", "7", "--tap", "10,20", "--tap", "30.5,40,1.5", "--screenshot",
                              "9:b.png", "--screenshot", "2:a.png", "--require-score", "3"},
                             "/assets");
    EXPECT_EQ(o.level, 7);
    ASSERT_EQ(o.taps.size(), 2u);
    EXPECT_EQ(o.taps[0].x, 10);
    // A tap without a third number has no wait at all, which is kept distinct from a given one.
    EXPECT_FALSE(o.taps[0].wait);
    EXPECT_EQ(o.taps[1].y, 40);
    EXPECT_EQ(o.taps[1].wait, 1.5);
    ASSERT_EQ(o.shots.size(), 2u);
    EXPECT_EQ(o.shots[0].file, "a.png");  // in time order
    EXPECT_EQ(o.requireScore, 3);
    // The pack folder is derived from the assets path given as the second argument.
    EXPECT_EQ(o.packDir, std::filesystem::path("/assets/game-assets"));
}

TEST(Autoplay, TakesTheTapsOfTheChosenSequenceOfASolution) {
    // "taps" is sequence 1 and the default, and "also" holds those from 2 on. Sequence 2 is
    // therefore the first entry of "also", with two taps.
    const auto file = scratchFile("s.json", R"({"taps": [[1, 2]], "also": [[[3, 4, 0.5], [5, 6]]]})");
    const AutoplayOptions first = parseAutoplayOptions({"--level", "2", "--solution", file.string()}, "/a");
    ASSERT_EQ(first.taps.size(), 1u);
    EXPECT_EQ(first.taps[0].y, 2);
    const AutoplayOptions second =
        parseAutoplayOptions({"--level", "2", "--solution", file.string(), "--sequence", "2"}, "/a");
    ASSERT_EQ(second.taps.size(), 2u);
    EXPECT_EQ(second.taps[0].wait, 0.5);
    EXPECT_EQ(second.taps[1].x, 5);
    std::filesystem::remove_all(file.parent_path());
}

TEST(Autoplay, RefusesBadArgumentsByName) {
    const auto bad = scratchFile("bad.json", R"({"taps": "none"})");
    const auto fifo = bad.parent_path() / "fifo.json";
    // Opening a pipe for reading blocks until someone writes to it. Nobody does here, so a parser
    // that simply opened the file would hang the test instead of throwing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Among these are values of the wrong form or range, options that lack a value or a partner (a
    // sequence without a solution), unknown options, and solutions that are missing, malformed or
    // not regular files.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--level", "0"},
        {"--level", "51"},
        {"--level", "2.5"},
        {"--level", "1", "--tap", "1"},
        {"--level", "1", "--tap", "1,x"},
        {"--level", "1", "--tap", "1,2,-1"},
        {"--level", "1", "--screenshot", "file.png"},
        {"--level", "1", "--screenshot", "-1:f.png"},
        {"--level", "1", "--require-score", "4"},
        {"--level", "1", "--sequence", "2"},
        {"--level", "1", "--solution", "/no/such/file.json"},
        {"--level", "1", "--solution", bad.string()},
        {"--level", "1", "--solution", bad.string(), "--tap", "1,2"},
        {"--level", "1", "--solution", fifo.string()},  // refused, not waited on
        {"--level", "1", "--solution", bad.parent_path().string()},
        {"--level", "1", "--size", "8x8"},
        {"--level", "1", "--settle"},
        {"--level", "1", "--fly"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        SCOPED_TRACE(line);
        EXPECT_THROW(parseAutoplayOptions(args, "/a"), std::invalid_argument);
    }
    std::filesystem::remove_all(bad.parent_path());
}

namespace {

// Without the variable the current folder is used; the tests that need the asset pack then stop at
// their ASSERT if it is not there.
std::filesystem::path fromEnvironment(const char* name) {
    const char* dir = std::getenv(name);
    return dir ? dir : ".";
}

}  // namespace

// Runs of one session start the game afresh: each logs exactly what a process of its own
// prints, also after runs at other window shapes, a naive order of taps and a watch at rest.
TEST(AutoplaySession, EachRunGivesWhatAFreshProcessGives) {
    const std::filesystem::path build = fromEnvironment("GAME_BUILD_DIR"), assets = build / "assets";
    ASSERT_TRUE(std::filesystem::exists(assets / "game-assets.list.json")) << "no asset pack in " << assets;
    const std::filesystem::path levels = fromEnvironment("GAME_SOURCE_DIR") / "src/game/data/levels";
    auto args = [&](int level, int sequence, const std::string& size) {
        // Level numbers are padded to two digits in the file names: 5 gives level05.solution.json,
        // 28 gives level28.solution.json.
        const std::string file =
            (levels / ((level < 10 ? "level0" : "level") + std::to_string(level) + ".solution.json"))
                .string();
        return std::vector<std::string>{"--level",    std::to_string(level),    "--solution", file,
                                        "--sequence", std::to_string(sequence), "--size",     size};
    };
    const std::vector<std::vector<std::string>> runs = {args(5, 1, "600x400"), args(28, 2, "1080x2340"),
                                                        args(40, 3, "1280x720"), args(16, 1, "960x640")};
    // The reference logs: each run is played by the autoplay program in a new process, and its
    // standard output is kept whole for comparison with the session's log.
    std::vector<std::string> fresh;
    for (const auto& a : runs) {
        std::string command = (build / "autoplay").string();
        for (const auto& w : a) command += " " + w;
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[4096];
        // Reads until the program closes its output, since one fread may return only part of it.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
        fresh.push_back(out);
    }
    const AutoplayOptions first = parseAutoplayOptions(runs.front(), assets);
    const AutoplaySession session(first.packDir, first.packList);
    AutoplayOptions survey = parseAutoplayOptions({"--level", "21", "--size", "1024x768"}, assets);
    survey.tapAll = AutoplayOptions::TapAll{AutoplayOptions::TapAll::Order::Shuffled, 7, 0.5};
    AutoplayOptions rest = parseAutoplayOptions({"--level", "36"}, assets);
    rest.watchRest = 12;
    std::ostringstream ignored;
    std::vector<AutoplayResult> before;
    // These two are played first, both to keep their results for the comparison at the end and to
    // leave the session used before the solution runs.
    for (const AutoplayOptions& o : {survey, rest}) before.push_back(session.play(o, ignored));
    // Runs go from the last to the first, so a session that carried something over would do so
    // from other neighbours than in the list. The decrement sits in the condition because k is
    // unsigned: with four runs it takes 3, 2, 1, 0.
    for (std::size_t k = runs.size(); k-- > 0;) {
        SCOPED_TRACE("run " + std::to_string(k));
        std::ostringstream log;
        session.play(parseAutoplayOptions(runs[k], assets), log);
        EXPECT_EQ(log.str(), fresh[k]);
    }
    // And the naive order and the watch give the same again after all that.
    EXPECT_TRUE(session.play(survey, ignored) == before[0]);
    EXPECT_TRUE(session.play(rest, ignored) == before[1]);
    // Equal logs could also be equally empty or equally failed, so one must show a full score.
    // Likewise the watch must have seen something move, or its two results would agree for want of
    // content.
    EXPECT_NE(fresh[0].find("score 3"), std::string::npos);
    EXPECT_FALSE(before[1].moved.empty());
}

// A level still panning in when the run's time is up is refused with the reason and the limit
// that held (the run's own timeout, not a fixed 30 s), and the session plays on afterwards.
TEST(AutoplaySession, ALevelThatDidNotStartIsNamedWithItsReason) {
    const std::filesystem::path build = fromEnvironment("GAME_BUILD_DIR"), assets = build / "assets";
    ASSERT_TRUE(std::filesystem::exists(assets / "game-assets.list.json")) << "no asset pack in " << assets;
    const std::string solution =
        (fromEnvironment("GAME_SOURCE_DIR") / "src/game/data/levels/level02.solution.json").string();
    AutoplayOptions early =
        parseAutoplayOptions({"--level", "2", "--solution", solution, "--timeout", "1"}, assets);
    const AutoplaySession session(early.packDir, early.packList);
    std::ostringstream log;
    try {
        session.play(early, log);
        ADD_FAILURE() << "a run of 1 s started level 2";
    } catch (const std::runtime_error& e) {
        // The text is compared whole, so it fixes both the limit, printed with two decimals, and
        // the reason.
        EXPECT_STREQ(e.what(), "level 2 did not start within 1.00 s: the pan into it had not ended");
    }
    // The same session and options are used again with a longer limit: the refused run must leave
    // nothing behind that spoils this one.
    early.timeout = 90;
    const AutoplayResult result = session.play(early, log);
    EXPECT_EQ(result.score, 3);
}

// A picture fetches its pixels at its first draw, through the renderer that decoded the pack:
// a session's runs draw long after its pack was loaded.
TEST(AutoplaySession, ItsRunsTakePictures) {
    const std::filesystem::path build = fromEnvironment("GAME_BUILD_DIR"), assets = build / "assets";
    ASSERT_TRUE(std::filesystem::exists(assets / "game-assets.list.json")) << "no asset pack in " << assets;
    const std::filesystem::path picture = scratchFile("level30.png", "");
    // scratchFile is called for the folder it creates. The empty file is removed, so that a
    // picture found afterwards must come from this run.
    std::filesystem::remove(picture);
    const AutoplayOptions o = parseAutoplayOptions(
        {"--level", "30", "--screenshot", "3:" + picture.string(), "--timeout", "4"}, assets);
    const AutoplaySession session(o.packDir, o.packList);
    std::ostringstream log;
    session.play(o, log);
    std::ifstream in(picture, std::ios::binary);
    // Starts as eight zero bytes: if the file is missing or short, the comparison with the PNG
    // signature fails.
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    EXPECT_GT(std::filesystem::file_size(picture), 10000u);
}

// The checks play the layouts of the folder they are given, not the ones built into the program:
// a level being edited is checked as it stands in its file.
TEST(TableChecks, PlayTheLayoutsOfTheirFolder) {
    const std::filesystem::path build = fromEnvironment("GAME_BUILD_DIR"), assets = build / "assets";
    ASSERT_TRUE(std::filesystem::exists(assets / "game-assets.list.json")) << "no asset pack in " << assets;
    const std::filesystem::path levels = fromEnvironment("GAME_SOURCE_DIR") / "src/game/data/levels";
    std::ifstream in(levels / "level01.json", std::ios::binary);
    std::string layout((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string box = "\"y\": 267.0000000000001, \"x\": 553";  // the upper box, 100 units higher
    // If the level is edited so that this text no longer occurs, the test stops here; replace
    // would throw on a position that was not found.
    ASSERT_NE(layout.find(box), std::string::npos);
    layout.replace(layout.find(box), box.size(), "\"y\": 167, \"x\": 553");
    const auto draft = scratchFile("level01.json", layout).parent_path();
    // The draft folder gets the solution beside the changed layout, so it holds both files of
    // level 1.
    std::filesystem::copy_file(levels / "level01.solution.json", draft / "level01.solution.json",
                               std::filesystem::copy_options::overwrite_existing);

    const AutoplayOptions o = parseAutoplayOptions({"--level", "1"}, assets);
    const AutoplaySession session(o.packDir, o.packList);
    TableRunOptions check;
    check.levelsDir = draft;
    check.levels = {1};
    check.rest = true;
    std::ostringstream log;
    std::string found;
    for (const levelcheck::Finding& f : runTableChecks(session, check, log)) found += f.text + "\n";
    // The source file has this box at y 267, so a finding at 167 shows that the draft was played.
    EXPECT_NE(found.find("\"Box\" at (553, 167)"), std::string::npos) << found;
    std::filesystem::remove_all(draft);
}
