/*
 * Checks how raw frame times turn into component updates, timer calls, stage signals and loaded
 * asset packs. The clock tests call FrameClock directly; the others drive an Engine through a
 * headless Harness, where the test hands in the elapsed time of a frame itself. Callbacks append
 * to local vectors that are compared whole, so a surplus call fails just like a missing one. The
 * pack tests add a temporary folder and a list with sizes and MD5 digests; loading goes on during
 * frames, so a result appears only after further calls of h.frame().
 */
#include "platform/Engine.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/Assets.hpp"
#include "platform/Formats.hpp"
#include "platform/Md5.hpp"
#include "platform/Sprite.hpp"
#include "platform/headless/Harness.hpp"

using namespace plat;

namespace {
// Keeps the dt of each update it receives; a skipped frame leaves no entry, which is how the tests
// tell it from a short one.
struct DtRecorder : Component {
    std::vector<double> dts;
    void onUpdate(double dt) override { dts.push_back(dt); }
};
}  // namespace

TEST(FrameClock, ElapsedTimeRules) {
    struct Case {
        const char* what;
        double raw;
        std::optional<double> update;
    };
    const Case cases[] = {
        {"an ordinary frame", 1.0 / 64, 1.0 / 64},
        {"a long frame counts as one second", 5.0, 1.0},
        {"exactly one second", 1.0, 1.0},
        {"a frame without elapsed time is skipped", 0.0, std::nullopt},
        {"a clock that went backwards is skipped", -0.5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new clock per case, so that no state carries over from the case before.
        FrameClock clock;
        EXPECT_EQ(clock.advance(c.raw), c.update);
    }
}

TEST(FrameClock, NothingRunsWhileHiddenAndTheFirstFrameAfterShowingIsSkipped) {
    FrameClock clock;
    clock.setHidden(true);
    EXPECT_EQ(clock.advance(0.5), std::nullopt);
    clock.setHidden(false);
    EXPECT_EQ(clock.advance(0.5), std::nullopt);
    EXPECT_EQ(clock.advance(0.5), 0.5);
}

// Of six frames three leave an entry: 1/32 as given, 5.0 cut to 1.0, and 0.25. The zero frame, the
// hidden one and the first after show() leave none. The second recorder sits on a child node, so
// the rule is checked below the root too.
TEST(Engine, EveryComponentOfAFrameGetsTheSameCappedDt) {
    headless::Harness h;
    auto a = h.engine().root().emplace<DtRecorder>();
    auto n = Node::make();
    auto b = n->emplace<DtRecorder>();
    h.engine().root().addChild(n);
    h.frame(1.0 / 32);
    h.frame(5.0);
    h.frame(0);
    h.hide();
    h.frame(0.5);
    h.show();
    h.frame(0.5);
    h.frame(0.25);
    EXPECT_EQ(a->dts, (std::vector<double>{1.0 / 32, 1.0, 0.25}));
    EXPECT_EQ(b->dts, a->dts);
}

TEST(Engine, ClockRunsWhileHiddenAndTimersFireBetweenFramesInDueOrder) {
    headless::Harness h;
    Engine& e = h.engine();
    EXPECT_EQ(e.time(), 0);
    std::vector<int> fired;
    e.delay(0.2, [&] { fired.push_back(2); });
    // Set after the 0.2 timer but due before it, so the order of firing must come from the due
    // times and not from the order of the calls.
    e.delay(0.1, [&] { fired.push_back(1); });
    auto cancelled = e.delay(0.15, [&] { fired.push_back(99); });
    cancelled.cancel();
    h.frame(0.125);
    EXPECT_EQ(fired, (std::vector<int>{1}));
    h.hide();
    // Brings the time to 0.25, past both 0.15 and 0.2, so the cancelled timer would have shown up
    // here. Hiding stops updates but not this clock. 0.125 is a binary fraction, so the sum can be
    // compared exactly.
    h.frame(0.125);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    EXPECT_EQ(e.time(), 0.25);
    EXPECT_FALSE(cancelled.pending());
}

TEST(Engine, HiddenFlagSignalsOnlyOnChangeAndStopsDrawing) {
    headless::Harness h;
    std::vector<std::pair<bool, bool>> seen;
    h.engine().hidden().changed.connect([&](bool now, bool before) { seen.emplace_back(now, before); });
    auto n = Node::make();
    n->emplace<FillSprite>(Color{1, 0, 0, 1}, 10, 10);
    h.engine().root().addChild(n);
    h.hide();
    // Already hidden, so this second call must not add an entry to seen.
    h.hide();
    h.frame(0.1);
    EXPECT_TRUE(h.renderer().lastFrame().empty());
    h.show();
    h.frame(0.1);  // skipped as an update, still drawn
    EXPECT_EQ(h.renderer().lastFrame().size(), 1u);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

TEST(Stage, ResizeSignalsOnlyOnARealChangeAndIgnoresEmptySizes) {
    headless::Harness h({.stageWidth = 960, .stageHeight = 640});
    Stage& stage = h.engine().stage();
    int resizes = 0;
    std::vector<std::pair<bool, bool>> fullscreen;
    stage.resized.connect([&] { ++resizes; });
    stage.fullscreen.changed.connect([&](bool now, bool before) { fullscreen.emplace_back(now, before); });
    // The same size as at the start, so it does not count; only 1280 x 720 does. The two sizes
    // after it have a zero or negative side and leave width and height as they were.
    h.resize(960, 640);
    h.resize(1280, 720);
    h.resize(0, 720);
    h.resize(1280, -3);
    h.setFullscreen(true);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(stage.width(), 1280);
    EXPECT_EQ(stage.height(), 720);
    EXPECT_EQ(fullscreen, (std::vector<std::pair<bool, bool>>{{true, false}}));
}

namespace {
namespace fs = std::filesystem;

// A pack folder with one picture and one data file, and its list.
struct PackFixture : ::testing::Test {
    // Named after the running test, so that tests of this fixture do not share a folder even when
    // they run at the same time.
    fs::path dir =
        fs::temp_directory_path() /
        ("engine-pack-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    headless::Harness h;
    void SetUp() override {
        // Clears what an aborted earlier run may have left, since TearDown would not have run
        // then.
        fs::remove_all(dir);
        fs::create_directories(dir / "pack/sub");
        // 3 x 2 pixels of 4 bytes each make the 24 bytes.
        headless::writePng((dir / "pack/sub/pic.png").string(), {3, 2, std::vector<std::uint8_t>(24, 200)});
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // fileMd5 reads it.
        std::ofstream(dir / "pack/notes.txt") << "hello";
        writeList("notes.txt", fileMd5("notes.txt"));
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string fileMd5(const std::string& name) {
        std::ifstream in(dir / "pack" / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        return Md5::hexOf(bytes);
    }
    // Writes the list anew over any earlier one. The picture's size and digest are taken from the
    // file, while the notes' name and digest come from the caller, so a test can list a wrong one.
    // The 5 bytes are the length of "hello".
    void writeList(const std::string& notesName, const std::string& notesMd5) {
        Json list = Json::array();
        list.push_back({{"bytes", fs::file_size(dir / "pack/sub/pic.png")},
                        {"md5", fileMd5("sub/pic.png")},
                        {"name", "sub/pic.png"}});
        list.push_back({{"bytes", 5}, {"md5", notesMd5}, {"name", notesName}});
        std::ofstream(dir / "pack.list.json") << list.dump();
    }
};
}  // namespace

TEST_F(PackFixture, PackArrivesFromALaterFrameAfterItsProgress) {
    std::shared_ptr<AssetPack> got;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    h.engine().loadProgress.connect([&](std::uint64_t a, std::uint64_t b) { progress.emplace_back(a, b); });
    h.engine().loadAssetPack(dir / "pack", dir / "pack.list.json",
                             [&](std::shared_ptr<AssetPack> p) { got = p; });
    EXPECT_FALSE(got);
    h.frame(1.0 / 64);
    EXPECT_FALSE(got);  // the frame that loaded the last file is drawn first
    ASSERT_FALSE(progress.empty());
    // Both numbers are equal in the last report, so progress ends at the full amount before the
    // pack is handed over.
    EXPECT_EQ(progress.back().first, progress.back().second);
    h.frame(1.0 / 64);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->texture("sub/pic")->width(), 3);
    EXPECT_EQ(got->data("notes.txt"), "hello");
    h.frame(1.0 / 64);
    EXPECT_EQ(got.use_count(), 1);  // handed over, not kept
}

TEST_F(PackFixture, FailuresNameTheFile) {
    // Replaces the good list from SetUp with a digest of the usual length that does not match the
    // notes, so the fault must come from comparing contents.
    writeList("notes.txt", std::string(32, '0'));
    h.engine().loadAssetPack(dir / "pack", dir / "pack.list.json",
                             [](std::shared_ptr<AssetPack>) { FAIL(); });
    try {
        // The damaged file is reported by the frame that loads it, not by loadAssetPack, so the
        // try block has to enclose this call.
        h.frame(1.0 / 64);
        FAIL() << "a damaged file was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("notes.txt"), std::string::npos) << e.what();
    }
    // A missing list, in contrast, throws from the call itself, before any frame.
    EXPECT_THROW(h.engine().loadAssetPack(dir / "pack", dir / "absent.list.json", {}), std::runtime_error);
}
