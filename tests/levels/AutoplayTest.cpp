// The autoplayer's arguments: taps, waits, solution files and pictures, and clear refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Autoplay.hpp"

namespace {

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
    EXPECT_FALSE(o.taps[0].wait);
    EXPECT_EQ(o.taps[1].y, 40);
    EXPECT_EQ(o.taps[1].wait, 1.5);
    ASSERT_EQ(o.shots.size(), 2u);
    EXPECT_EQ(o.shots[0].file, "a.png");  // in time order
    EXPECT_EQ(o.requireScore, 3);
    EXPECT_EQ(o.packDir, std::filesystem::path("/assets/game-assets"));
}

TEST(Autoplay, TakesTheTapsOfTheChosenSequenceOfASolution) {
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
