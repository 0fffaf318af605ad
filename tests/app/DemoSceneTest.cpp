/*
 * Runs the whole program headless inside the test process and judges it by the screenshots it
 * writes or the exception it throws. The fixture gives a test its own scratch folder for input
 * scripts and pictures, while the assets come from the build folder. One test compares a run with
 * a stored picture within tolerances, one compares two runs byte for byte, and one checks that
 * start-up errors say what is wrong.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DemoScene.hpp"
#include "Options.hpp"
#include "Program.hpp"
#include "platform/headless/HeadlessRenderer.hpp"

namespace fs = std::filesystem;

namespace {
fs::path envPath(const char* name, const char* fallback) {
    // An empty variable counts as unset, so the compiled-in fallback is used.
    const char* v = std::getenv(name);
    return v && *v ? fs::path(v) : fs::path(fallback);
}
fs::path sourceDir() {
    return envPath("GAME_SOURCE_DIR", APP_TEST_SOURCE_DIR);
}
fs::path buildDir() {
    return envPath("GAME_BUILD_DIR", APP_TEST_BUILD_DIR);
}

struct Diff {
    double meanAbs;      // per channel, 0 to 255
    double farFraction;  // pixels with a channel off by more than 48
};

// Indexes `b` by the pixel count of `a`, so callers check first that the sizes match. Two
// one-pixel pictures that differ by 60 in a single channel give meanAbs 60 / 4 = 15 and
// farFraction 1.
Diff compare(const plat::headless::Image& a, const plat::headless::Image& b) {
    std::uint64_t sum = 0, far = 0;
    const std::size_t n = a.rgba.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        bool isFar = false;
        for (int c = 0; c < 4; ++c) {
            int d = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
            sum += d;
            isFar = isFar || d > 48;
        }
        // A pixel counts once, however many of its channels are far off.
        far += isFar;
    }
    return {double(sum) / double(n * 4), double(far) / double(n)};
}

struct ProgramRun : ::testing::Test {
    // The test name keeps tests that run side by side out of each other's folder, which TearDown
    // deletes.
    fs::path dir = fs::temp_directory_path() /
                   ("app-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    Options headless(double seconds) {
        Options o;
        o.headless = true;
        o.seconds = seconds;
        o.assetsDir = buildDir() / "assets";
        return o;
    }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};
}  // namespace

// The demo after its intro, with one press on the button, against the committed picture.
TEST_F(ProgramRun, DemoSceneMatchesItsReferencePicture) {
    Options o = headless(1.5);
    o.inputFile = write("input.txt", "0.75 press 480 480\n");
    // A shot at the very end of the run is still taken; one after the end is a UsageError, as the
    // last test shows.
    o.screenshots.push_back({1.5, dir / "demo.png"});
    ASSERT_EQ(runProgram(o, "game", DemoScene::start), 0);
    auto shot = plat::headless::readPicture((dir / "demo.png").string());
    fs::path reference = sourceDir() / "tests/app/data/demo-1.5s.png";
    // Set to anything, even an empty text, this replaces the reference before it is read, so the
    // new picture is then compared with itself.
    if (std::getenv("GAME_UPDATE_REFERENCES"))
        fs::copy_file(dir / "demo.png", reference, fs::copy_options::overwrite_existing);
    auto want = plat::headless::readPicture(reference.string());
    ASSERT_EQ(shot.width, want.width);
    ASSERT_EQ(shot.height, want.height);
    Diff d = compare(shot, want);
    // The mean hides a small patch that is badly wrong; the share of far pixels catches it.
    EXPECT_LT(d.meanAbs, 1.5);
    EXPECT_LT(d.farFraction, 0.005);
}

TEST_F(ProgramRun, SameInputGivesTheSamePicture) {
    Options o = headless(1.0);
    o.inputFile = write("input.txt", "0.5 press 480 480\n0.6 resize 800 600\n");
    o.screenshots.push_back({1.0, dir / "a.png"});
    ASSERT_EQ(runProgram(o, "game", DemoScene::start), 0);
    // Assigned, not appended: the second run must leave a.png from the first one alone.
    o.screenshots = {{1.0, dir / "b.png"}};
    ASSERT_EQ(runProgram(o, "game", DemoScene::start), 0);
    auto a = plat::headless::readPicture((dir / "a.png").string());
    auto b = plat::headless::readPicture((dir / "b.png").string());
    // The width shows that the scripted resize took effect, so the match is not between two runs
    // that ignored their input.
    EXPECT_EQ(a.width, 800);
    EXPECT_EQ(a.rgba, b.rgba);
}

TEST_F(ProgramRun, StartUpFailuresNameTheFile) {
    Options o = headless(0.5);
    o.assetsDir = dir;  // no pack here
    try {
        runProgram(o, "game", DemoScene::start);
        FAIL() << "ran without its pack";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("test-pack.list.json"), std::string::npos) << e.what();
    }
    // Fresh options bring the real assets back, leaving the script as the only fault.
    o = headless(0.5);
    o.inputFile = write("bad.txt", "0.1 press 1\n");
    try {
        runProgram(o, "game", DemoScene::start);
        FAIL() << "took a bad script";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.txt:1:"), std::string::npos) << e.what();
    }
    // The shot is due at 2 s, but the run ends at 0.5 s.
    o = headless(0.5);
    o.screenshots.push_back({2, dir / "late.png"});
    EXPECT_THROW(runProgram(o, "game", DemoScene::start), UsageError);
}
