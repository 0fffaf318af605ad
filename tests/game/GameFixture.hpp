/*
 * Builds a small asset pack from plain pictures, silent sounds and symbol records, and runs the
 * game's start-up over it in a headless engine. File contents are made as byte strings, collected
 * by path, and written to disk next to a list of sizes and MD5 sums. GameHarness uses that pack
 * unless it is given another; a test calls start, then load, then runs frames before it looks at
 * services or pixels. The game keeps state in statics such as Main::view, so two harnesses alive
 * at once would share it.
 */
#pragma once
// A small asset pack on disk and a headless run of the game's start-up over it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "LevelSymbols.hpp"
#include "Main.hpp"
#include "MenuSymbols.hpp"
#include "SceneryFiles.hpp"
#include "ScreenSymbols.hpp"
#include "menu/Scene.hpp"
#include "menu/TransitionManager.hpp"
#include "platform/Formats.hpp"
#include "platform/Md5.hpp"
#include "platform/Storage.hpp"
#include "platform/TypedText.hpp"
#include "platform/headless/Harness.hpp"
#include "platform/headless/HeadlessAudio.hpp"
#include "platform/headless/RecordingServices.hpp"
#include "rendering/SpriteSheetData.hpp"

namespace fixture {

/// Folders made by scratchDir, removed when the test program ends.
struct ScratchDirs {
    std::vector<std::filesystem::path> made;
    // The error_code form keeps a failed removal from throwing out of a destructor, which would
    // end the program.
    ~ScratchDirs() {
        for (const auto& dir : made) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
};

// Asking for the same name again in one process gives the same folder, emptied. A harness without
// a pack of its own uses "pack", so building a second one wipes the files of the first.
inline std::filesystem::path scratchDir(const std::string& name) {
    static ScratchDirs dirs;
    const auto dir =
        std::filesystem::temp_directory_path() / ("core-tests-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    dirs.made.push_back(dir);
    return dir;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A PNG of one colour.
inline std::string png(int w, int h, std::uint32_t rgb, std::uint8_t alpha = 255) {
    plat::headless::Image image{w, h, {}};
    for (int i = 0; i < w * h; ++i) {
        image.rgba.insert(image.rgba.end(),
                          {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), alpha});
    }
    // The encoder writes to a path, so the bytes pass through a temporary file. One name serves
    // every call, which works as long as each call is done with the file before the next begins.
    const auto file =
        std::filesystem::temp_directory_path() / ("core-tests-" + std::to_string(::getpid()) + ".png");
    plat::headless::writePng(file.string(), image);
    std::string bytes = readFile(file);
    std::filesystem::remove(file);
    return bytes;
}

/// A silent mono 16-bit WAV of the given length.
inline std::string wav(double seconds, int rate = 8000) {
    // A fraction of a sample is cut off. One second at 8000 Hz gives 8000 samples and 16000 data
    // bytes, in a file of 16044 bytes.
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t data = samples * 2;
    std::string out;
    // WAV numbers are little-endian whatever the machine: 8000, or 0x1F40, goes out as the bytes
    // 40 1F 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(char(v & 0xff));
        out.push_back(char(v >> 8));
    };
    out += "RIFF";
    // This size counts what follows it: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
    // then the samples.
    u32(36 + data);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(data);
    out.append(data, '\0');
    return out;
}

/// A sprite-sheet file in the typed text form.
inline std::string sheetFile(const std::vector<SpriteSheetData>& sheets) {
    // Arrays and records are closed from the inside out, each begin by its own end. Class and
    // field names are plain strings here, so renaming a C++ member does not change the file.
    plat::typedtext::Writer w;
    w.beginArray();
    for (const SpriteSheetData& sheet : sheets) {
        w.beginClass("com.morvaln.rendering.SpriteSheetData").field("textureName").text(sheet.textureName);
        w.field("animations").beginArray();
        for (const AnimationData& a : sheet.animations) {
            w.beginClass("com.morvaln.rendering.AnimationData").field("name").text(a.name);
            w.field("scale").real(a.scale).field("frames").beginArray();
            for (const SpriteData& f : a.frames) {
                w.beginClass("com.morvaln.rendering.SpriteData");
                w.field("x").integer(f.x).field("y").integer(f.y).field("width").integer(f.width);
                w.field("height").integer(f.height).field("anchorX").real(f.anchorX).field("anchorY").real(
                    f.anchorY);
                w.endRecord();
            }
            w.endArray().endRecord();
        }
        w.endArray().endRecord();
    }
    w.endArray();
    return w.str();
}

struct Pack {
    std::filesystem::path dir;
    std::filesystem::path list;
};

/// The game's own pack made by the build, and the folder its screenshot tests write into.
inline std::filesystem::path buildDir() {
    const char* dir = std::getenv("GAME_BUILD_DIR");
    return dir ? dir : ".";
}
inline Pack builtPack() {
    return {buildDir() / "assets" / "game-assets", buildDir() / "assets" / "game-assets.list.json"};
}
inline std::filesystem::path screenshotDir() {
    const auto dir = buildDir() / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

/// Tests of the game's own pack: skipped where the build made none.
class WithThePack : public testing::Test {
protected:
    // The list file alone decides whether the pack counts as present. A derived fixture with its
    // own SetUp has to call this one, or its tests run without the check.
    void SetUp() override {
        if (!std::filesystem::exists(pack.list)) GTEST_SKIP() << "no asset pack at " << pack.dir;
    }
    const Pack pack = builtPack();
};

/// The window shapes the screenshot tests look at: phone and desktop, wide and tall.
struct ScreenShape {
    int w, h;
    std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
};
// googletest finds this through the namespace of the argument, and a failure message then shows
// 960x640 instead of raw bytes.
inline void PrintTo(const ScreenShape& s, std::ostream* os) {
    *os << s.name();
}
inline constexpr ScreenShape screenShapes[] = {
    {960, 640}, {1280, 720}, {1024, 768}, {2340, 1080}, {1080, 2340}};

/// Writes the files (path inside the pack -> bytes) and their list.
inline Pack writePack(const std::filesystem::path& root, const std::map<std::string, std::string>& files) {
    Pack pack{root / "game-assets", root / "game-assets.list.json"};
    plat::Json list = plat::Json::array();
    for (const auto& [name, bytes] : files) {
        const auto file = pack.dir / name;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(file, std::ios::binary) << bytes;
        list.push_back({{"bytes", bytes.size()}, {"md5", plat::Md5::hexOf(bytes)}, {"name", name}});
    }
    std::ofstream(pack.list) << list.dump(1);
    return pack;
}

/// The records of the main sheet's picture "spritesheet1" that start-up and the levels read.
inline std::vector<AnimationData> startupSymbols() {
    // Every level of the table, so that tests may go on from level 1 to any other.
    std::vector<AnimationData> symbols;
    // Levels may share symbols, and the first record found under a name is kept. Symbols added
    // after the level loop do not pass through this set.
    std::set<std::string> seen;
    // The table has to be loaded before its size is read. Levels count from 1, so level n sits at
    // index n - 1.
    LevelLoader::loadLevelTable();
    for (std::size_t n = 1; n <= LevelLoader::levels.size(); ++n) {
        if (LevelLoader::levels[n - 1].layers.empty()) continue;
        for (AnimationData& a : levelSymbols(static_cast<int>(n)))
            if (seen.insert(a.name).second) symbols.push_back(std::move(a));
    }
    // A frame lists x, y, width, height and the two anchor offsets. This one is 20 by 20 with the
    // anchor in its middle; the next symbol's frames are 10 by 20 with it at the bottom centre.
    symbols.push_back({"items.Box", 1, {{0, 0, 20, 20, -10, -10}}});
    symbols.push_back({"ArcherIdle", 1, {{20, 0, 10, 20, -5, -20}, {30, 0, 10, 20, -5, -20}}});
    for (const AnimationData& screen : screenSymbols()) symbols.push_back(screen);
    const std::vector<AnimationData> menu = menuSymbols();  // first, so that the others win
    symbols.insert(symbols.begin(), menu.begin(), menu.end());
    return symbols;
}

/// What start-up and level 1 read of the pack, with plain pictures and silent sounds.
inline std::map<std::string, std::string> startupFiles() {
    std::map<std::string, std::string> files = {
        {"spritesheet1.png", png(64, 32, 0x996633)},
        {"spritesheet.dat", sheetFile({{"spritesheet1", startupSymbols()}, scenerySheet()})},
        {"background.png", png(4, 4, 0x3399ff)},
        {"VoskGames_brand.png", png(60, 40, 0xff8800)},
        {"QuadrelGamesSplash.png", png(50, 50, 0x22aa44)},
        {"handel.fnt", screenFont()},
        {"handel_0.png", png(16, 16, 0xffffff)},
        {"texts.json", R"({"tutorial": {"lev1": {"text": "Get Rid Of The Guards!", "posX": 180, "posY": 120,
                         "scale": 0.75, "align": "left"}}})"},
        {"sound/MUSIC/ZUB2 - Background Music_1 NO LOOP .wav", wav(2)},
        {"sound/MUSIC/ZUB2 - Background Music_2_LOOP .wav", wav(1)},
    };
    // merge takes over just the names that are not present yet, so a file listed above wins over a
    // scenery file of the same name.
    files.merge(sceneryFiles([](int w, int h, std::uint32_t rgb) { return png(w, h, rgb); },
                             [](const std::vector<SpriteSheetData>& sheets) { return sheetFile(sheets); }));
    for (const char* effect : {"Bar Squeek_1",
                               "Bar Squeek_2",
                               "Barrel Rotating FX",
                               "Chest Open",
                               "Chest Treasure",
                               "Guard HIT",
                               "Hero Footstep_1",
                               "Hero Footstep_2",
                               "Hero Footstep_3",
                               "Hero Jump",
                               "Hero Pick Up Object",
                               "Level Change Harp Effect",
                               "Level Select Barrels Rotating FX",
                               "Mouse Click",
                               "Object Disappear",
                               "Rebound",
                               "Score Screen PERFECT",
                               "Score Screen Star_1",
                               "Score Screen Star_2",
                               "Score Screen Star_3",
                               "Score Screening FX",
                               "Start Screen Text FX",
                               "Surface GRASS",
                               "Surface HARD",
                               "Surface WOOD",
                               "Swoosh IN for Barrels",
                               "Swoosh OUT for Barrels",
                               "TAP SCREEN",
                               "White Hand Appears"}) {
        files[std::string("sound/SFX/ZUB2 - ") + effect + ".wav"] = wav(0.1);
    }
    files["sound/SFX/ZUB2 - Forest Noises Background SHORT LOOP.wav"] = wav(1);
    return files;
}

/// The game's start-up over the headless engine, with recording services and memory storage.
class GameHarness {
public:
    struct Options {
        int width = 600;
        int height = 400;
        std::optional<int> level{};
        std::optional<Pack> pack{};                // the fixture pack when none is given
        plat::Json stored = plat::Json::object();  // storage entries left by an earlier run
    };

    explicit GameHarness(Options options)
        : harness({.stageWidth = options.width, .stageHeight = options.height}),
          storage(harness.storage()),
          audio(harness.audio()),
          analytics(harness.analytics()),
          ads(harness.ads()) {
        // Booleans and integers are stored, and an entry of another type is passed over. This
        // happens before start, so the game finds the entries in place.
        for (const auto& [key, value] : options.stored.items()) {
            if (value.is_boolean()) storage.setBool(key, value.get<bool>());
            if (value.is_number_integer()) storage.setInt(key, value.get<std::int32_t>());
        }
        pack = options.pack ? *options.pack : writePack(scratchDir("pack"), startupFiles());
        level = options.level;
    }
    GameHarness() : GameHarness(Options{}) {}
    // The body runs before the members are destroyed, while the engine and services handed to Main
    // still exist.
    ~GameHarness() { Main::reset(); }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Uses pack and level as they are at this moment, so a test can still change them, or fill the
    // storage, between construction and this call.
    void start() {
        Main::main({harness.engine(), storage, audio, analytics, ads, random, pack.dir, pack.list, level,
                    false, nullptr});
    }
    void frame(double dt = 1.0 / 64) { harness.frame(dt); }
    void run(double seconds, double dt = 1.0 / 64) {
        // Ten additions of 0.1 come to slightly less than 1, so without the margin run(1, 0.1)
        // would make an eleventh frame. dt has to be above zero for the loop to end.
        for (double t = 0; t < seconds - 1e-9; t += dt) frame(dt);
    }
    /// One frame drawn into pixels, for a screenshot.
    plat::headless::Image drawnFrame(double dt = 1.0 / 64) {
        frame(dt);
        return harness.screenshot();
    }
    /// Runs frames until start-up has built the view (the pack has loaded).
    void load() {
        // Needs start to have been called. It gives up after ten frames without reporting it, so a
        // test that depends on the view checks Main::view itself.
        for (int i = 0; i < 10 && !Main::view; ++i) frame();
    }
    /// Runs frames until the camera pan under way has completed (at most `seconds`).
    void finishPan(double seconds = 20) {
        // The manager may be null, so it is tested before its flag. With no pan under way no frame
        // runs, and the default limit allows 1280 frames.
        for (double t = 0; t < seconds && Scene::transitionManager && Scene::transitionManager->inTransition;
             t += 1.0 / 64)
            frame();
    }

    // Has to stay ahead of the references below: they are bound to services that it owns, and
    // members are built in the order of their declaration.
    plat::headless::Harness harness;
    plat::MemoryStorage& storage;
    plat::headless::HeadlessAudio& audio;  // driven by the engine's frames
    plat::headless::RecordingAnalytics& analytics;
    plat::headless::RecordingAds& ads;
    // The fixed seed gives the game the same sequence of random numbers in every harness.
    plat::SplitMix64Random random{7};
    Pack pack;
    std::optional<int> level;
};

}  // namespace fixture
