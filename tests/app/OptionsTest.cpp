/*
 * Pins down the command line as parseOptions reads it: one call with every kind of value, one with
 * no arguments, and a table of bad ones. A bad argument must raise UsageError with exactly the
 * text in the table, so limits and wording are both part of what is tested.
 */
#include "Options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Args = std::vector<std::string>;

TEST(Options, EveryOptionIsRead) {
    // The list starts at the first option, with no program name before it. Screenshots may repeat
    // and a file name may hold a space.
    Options o = parseOptions(
        {"--headless",   "--size",          "1280x720", "--seconds", "2.5",        "--screenshot", "1:a.png",
         "--screenshot", "0.5:dir/b c.png", "--input",  "in.txt",    "--data-dir", "data",         "--assets",
         "pack",         "--seed",          "42",       "--fps",     "30",         "--fullscreen", "--level",
         "50",           "--debug-physics", "--timings"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.seconds, 2.5);
    ASSERT_EQ(o.screenshots.size(), 2u);
    // Shots keep the order of the arguments: the one at 0.5 s stays second, behind the one at 1 s.
    EXPECT_EQ(o.screenshots[1].time, 0.5);
    EXPECT_EQ(o.screenshots[1].file, "dir/b c.png");
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.dataDir, "data");
    EXPECT_EQ(o.assetsDir, "pack");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.fps, 30);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.level, 50);
    EXPECT_TRUE(o.debugPhysics);
    EXPECT_TRUE(o.timings);
}

TEST(Options, DefaultsWithoutArguments) {
    Options o = parseOptions({});
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.fps, 60);
    EXPECT_EQ(o.width, 960);
    // Run length and level have no default number: both test false until they are given.
    EXPECT_FALSE(o.seconds);
    EXPECT_FALSE(o.level);
}

TEST(Options, BadArgumentsAreUsageErrorsNamingThem) {
    struct Case {
        Args args;
        std::string message;
    };
    // Many values sit just outside a limit, such as level 51 or 0 frames per second. For a value
    // made of parts, the message quotes only the bad part: "800x-1" is reported as "-1". "nan" is
    // listed because every ordering comparison with it is false, so a plain test for too small or
    // too large would let it pass. The long option is cut after 200 bytes counted before escaping:
    // two dashes, the escape byte, "[2J" and 194 x's.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--size"}, "--size wants a value"},
        {{"--size", "800"}, "--size wants WxH, not \"800\""},
        {{"--size", "0x600"}, "--size wants a whole number from 1 to 8192, not \"0\""},
        {{"--size", "9000x600"}, "--size wants a whole number from 1 to 8192, not \"9000\""},
        {{"--size", "800x-1"}, "--size wants a whole number from 1 to 8192, not \"-1\""},
        {{"--seconds", "-1"}, "--seconds wants a number of seconds from 0 to 1000000, not \"-1\""},
        {{"--seconds", "nan"}, "--seconds wants a number of seconds from 0 to 1000000, not \"nan\""},
        {{"--screenshot", "shot.png"}, "--screenshot wants T:FILE, not \"shot.png\""},
        {{"--screenshot", "1:"}, "--screenshot wants T:FILE, not \"1:\""},
        {{"--screenshot", "x:a.png"}, "--screenshot wants a number of seconds from 0 to 1000000, not \"x\""},
        {{"--seconds", "1e17"}, "--seconds wants a number of seconds from 0 to 1000000, not \"1e17\""},
        {{"--seconds", "1e19"}, "--seconds wants a number of seconds from 0 to 1000000, not \"1e19\""},
        {{"--screenshot", "1e19:a.png"},
         "--screenshot wants a number of seconds from 0 to 1000000, not \"1e19\""},
        {{"--data-dir", ""}, "--data-dir wants a path, not an empty text"},
        {{"--input", ""}, "--input wants a path, not an empty text"},
        {{"--assets", ""}, "--assets wants a path, not an empty text"},
        {{"--\x1b[2J" + std::string(300, 'x')},
         "unknown option \"--\\x1B[2J" + std::string(194, 'x') + "\"..."},
        {{"--fps", "0"}, "--fps wants a whole number from 1 to 1000, not \"0\""},
        {{"--seed", "-5"}, "--seed wants a whole number, 0 or more, not \"-5\""},
        {{"--level", "51"}, "--level wants a whole number from 1 to 50, not \"51\""},
        {{"--level", "3.5"}, "--level wants a whole number from 1 to 50, not \"3.5\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            parseOptions(c.args);
            // Reached only when parseOptions returns. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}
