/*
 * Checks the reader of timed input scripts in two layers. parseInputScript turns text into events
 * sorted by time, or throws an error that begins with the script's name and line number.
 * readInputScript takes a path and must refuse whatever is not a regular file. Faulty input sits
 * in tables whose messages are compared whole, so a change of wording in the reader has to be made
 * here too.
 */
#include "InputScript.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// The times 2, 0.5, 1, 1, 3 are out of order and must come back as 0.5, 1, 1, 2, 3. One line ends
// in CRLF and the last has no line end at all.
TEST(InputScript, ReadsEveryEventInTimeOrderSkippingCommentsAndBlanks) {
    auto events = parseInputScript(
        "# a comment\n"
        "\n"
        "2 show\n"
        "0.5 press 480 512   # trailing comment\n"
        "1 resize 1280 720\r\n"
        "1 hide\n"
        "3 fullscreen",
        "script.txt");
    ASSERT_EQ(events.size(), 5u);
    using K = InputEvent::Kind;
    EXPECT_EQ(events[0].kind, K::Press);
    EXPECT_EQ(events[0].x, 480);
    EXPECT_EQ(events[0].y, 512);
    EXPECT_EQ(events[1].kind, K::Resize);  // ties keep their order
    EXPECT_EQ(events[1].width, 1280);
    EXPECT_EQ(events[2].kind, K::Hide);
    EXPECT_EQ(events[3].kind, K::Show);
    EXPECT_EQ(events[4].kind, K::Fullscreen);
    EXPECT_EQ(events[4].time, 3);
}

TEST(InputScript, MalformedLinesAreErrorsNamingTheLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"1 press 10", "s.txt:1: \"press\" wants 2 values"},
        {"# ok\n1 jump", "s.txt:2: unknown event \"jump\""},
        {"soon press 1 2", "s.txt:1: time \"soon\" is not a number"},
        {"-1 hide", "s.txt:1: time \"-1\" is negative"},
        {"1 hide now", "s.txt:1: \"hide\" wants 0 values"},
        {"1 resize 0 10", "s.txt:1: size \"0x10\" is out of range"},
        // Outside bytes come back escaped and cut.
        {"1 \x1b]0;pwned\x07", "s.txt:1: unknown event \"\\x1B]0;pwned\\x07\""},
        {"1 " + std::string(5000, 'z'), "s.txt:1: unknown event \"" + std::string(200, 'z') + "\"..."},
        {"1 press 1 y", "s.txt:1: y \"y\" is not a number"},
        {"1", "s.txt:1: no event after the time"},
        {"inf show", "s.txt:1: time \"inf\" is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseInputScript(c.text, "s.txt");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(InputScript, OnlyARegularFileIsRead) {
    // mkfifo fails when the name exists, so the process id keeps parallel runs apart.
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("input-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        const char* fault;
    };
    // /dev/zero has no end: a reader that accepted it would go on reading without finishing.
    const Case cases[] = {
        {"/nonexistent/script.txt", "cannot be read: No such file or directory"},
        {dir, "a folder, not a regular file"},
        {dir / "fifo", "a FIFO, not a regular file"},  // no writer: must not block
        {"/dev/zero", "a device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            readInputScript(c.file);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.file.string() + ": " + c.fault) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}
