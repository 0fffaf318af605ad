/*
 * Exercises key-value storage kept in a JSON file: typed reads with defaults, writes that reach
 * the disk at once, and recovery from damaged, missing or unusable files. The fixture gives each
 * test its own directory, and opening a second storage on it plays the part of a restart. Messages
 * from the storage collect in one log, so tests can demand exactly one report or none. The last
 * tests cover the in-memory variant and the salvage function on its own.
 */
#include "platform/Storage.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FileStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep directories apart when several test processes run
        // at once. Leftovers under the same path are removed first, so a test starts from an empty
        // directory.
        root =
            fs::path(::testing::TempDir()) / ("storage-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
        dir = root;
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;  // removed after the test, whatever the test made of `dir`

    // Follows dir, so a test that changes dir also changes where this points.
    fs::path file() const { return dir / plat::FileStorage::fileName; }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a storage opens the file.
    void write(const fs::path& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Reads whatever is on disk at the time of the call. The callback holds a pointer to the
    // fixture, and the lines of all storages opened in a test land in the same log.
    plat::FileStorage open() {
        return plat::FileStorage(dir, [this](const std::string& line) { log.push_back(line); });
    }

    fs::path dir;
    std::vector<std::string> log;
};

}  // namespace

// The inner block ends the first storage before the second opens, so the later reads can only be
// answered from the file. A stored 0 must come back as 0 and not as the default -1.
TEST_F(FileStorageTest, FreshStorageGivesDefaultsAndKeepsWritesAcrossARestart) {
    {
        plat::FileStorage storage = open();
        EXPECT_TRUE(storage.getBool("music", true));
        EXPECT_EQ(storage.getInt("level1", -1), -1);
        EXPECT_FALSE(fs::exists(file()));  // nothing written until a write
        storage.setBool("music", false);
        storage.setInt("level1", 0);
        storage.setInt("lastUnlocked", 7);
        EXPECT_FALSE(storage.getBool("music", true));  // at once
    }
    plat::FileStorage again = open();
    EXPECT_FALSE(again.getBool("music", true));
    EXPECT_EQ(again.getInt("level1", -1), 0);
    EXPECT_EQ(again.getInt("lastUnlocked", 0), 7);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(plat::parseJson(read(file()), "storage.json"),
              (plat::Json{{"music", false}, {"level1", 0}, {"lastUnlocked", 7}}));
}

// A number is no boolean, a boolean is no integer, and 2.0 counts as a real. 3000000000 is above
// the 32-bit limit of 2147483647, while -2147483648 is just within range. None of this is damage,
// so nothing is logged, and a later write must carry the unread entries along unchanged.
TEST_F(FileStorageTest, WrongTypedValuesReadAsAbsentAndSurviveLaterWrites) {
    write(file(), R"({"music": 1, "sfx": "yes", "level1": true, "level2": 2.0, "level3": 3000000000,
                      "level4": -2147483648, "extra": {"keep": [1, 2]}})");
    plat::FileStorage storage = open();
    EXPECT_TRUE(storage.getBool("music", true));
    EXPECT_FALSE(storage.getBool("sfx", false));
    EXPECT_EQ(storage.getInt("level1", -1), -1);
    EXPECT_EQ(storage.getInt("level2", -1), -1);
    EXPECT_EQ(storage.getInt("level3", -1), -1);
    EXPECT_EQ(storage.getInt("level4", -1), -2147483648);
    storage.setInt("level5", 3);
    const plat::Json saved = plat::parseJson(read(file()), "storage.json");
    EXPECT_EQ(saved["extra"], (plat::Json{{"keep", {1, 2}}}));
    EXPECT_EQ(saved["sfx"], "yes");
    EXPECT_TRUE(log.empty());
}

TEST_F(FileStorageTest, DamagedFileIsKeptAsideAndItsReadableEntriesKept) {
    struct Case {
        const char* what;
        std::string text;
        plat::Json recovered;
    };
    // An entry is recovered only when its value is known to be complete. In the first case level2
    // is dropped because the text stops right after the 1, which might have been the start of a
    // longer number. In the second, the pairs on both sides of the garbage survive.
    const Case cases[] = {
        {"truncated mid-write",
         R"({"music": false, "level1": 3, "level2": 1)",
         {{"music", false}, {"level1", 3}}},
        {"garbage in the middle",
         "{\"sfx\": false, \x01\x02 \"level9\": 2, \"lastUnlocked\": 9}",
         {{"sfx", false}, {"level9", 2}, {"lastUnlocked", 9}}},
        {"empty file", "", plat::Json::object()},
        {"not an object", "[1, 2, 3]", plat::Json::object()},
        {"escaped key", R"({"a\"b": true, "x": tru)", {{"a\"b", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting each case from an empty directory also removes the previous backup; otherwise
        // this one would get a numbered name and the checks below would read the wrong file.
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.clear();
        write(file(), c.text);
        plat::FileStorage storage = open();
        EXPECT_EQ(storage.entries(), c.recovered);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("is damaged"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("storage.json.damaged"), std::string::npos) << log[0];
        EXPECT_EQ(read(dir / "storage.json.damaged"), c.text);
        // The recovered entries are saved at once, so they outlive this run even without a write.
        EXPECT_EQ(plat::parseJson(read(file()), "storage.json"), c.recovered);
    }
}

TEST_F(FileStorageTest, ASecondDamagedFileDoesNotReplaceTheFirstBackup) {
    write(file(), "{\"level1\": ");
    // The temporary storage is destroyed at once. Its work is done in the constructor, which keeps
    // the damaged text aside and saves a new file, and the next write then replaces that file.
    open();
    write(file(), "{\"level2\": 2, ");
    plat::FileStorage storage = open();
    EXPECT_EQ(read(dir / "storage.json.damaged"), "{\"level1\": ");
    EXPECT_EQ(read(dir / "storage.json.damaged.2"), "{\"level2\": 2, ");
    // The comma after the 2 shows that the number is complete, so it is recovered even though the
    // object never closes.
    EXPECT_EQ(storage.getInt("level2", -1), 2);
}

TEST_F(FileStorageTest, LeftoverTemporaryFileOfACrashedWriteChangesNothing) {
    {
        plat::FileStorage storage = open();
        storage.setInt("level1", 2);
    }
    write(dir / "storage.json.tmp-Ab12Cd", R"({"level1": )");  // a write cut off before its rename
    plat::FileStorage storage = open();
    EXPECT_EQ(storage.getInt("level1", -1), 2);
    EXPECT_TRUE(log.empty());
    storage.setInt("level1", 3);
    // Opens another storage on the same directory while the first is still alive, which shows that
    // the set value was on disk before setInt returned.
    EXPECT_EQ(open().getInt("level1", -1), 3);
}

// Only the names a save can produce are cleaned up: the storage file or its backup, then ".tmp-"
// and six letters or digits. "notours" has seven characters, and "other" is a different file, so
// both must stay.
TEST_F(FileStorageTest, TemporaryFilesLeftByAKilledRunAreRemovedAtStart) {
    write(dir / "storage.json.tmp-Ab12Cd", "{");
    write(dir / "storage.json.damaged.tmp-x9Y8z7", "{");
    write(dir / "storage.json.tmp-notours", "{");  // not a name a save makes
    write(dir / "other.tmp-Ab12Cd", "{");
    open();
    EXPECT_FALSE(fs::exists(dir / "storage.json.tmp-Ab12Cd"));
    EXPECT_FALSE(fs::exists(dir / "storage.json.damaged.tmp-x9Y8z7"));
    EXPECT_TRUE(fs::exists(dir / "storage.json.tmp-notours"));
    EXPECT_TRUE(fs::exists(dir / "other.tmp-Ab12Cd"));
}

TEST_F(FileStorageTest, ADamagedFileStaysInPlaceUntilItsCopyIsKept) {
    // A run killed at any moment of the salvage must leave the progress readable: when the
    // salvage is reported, the damaged file has not been moved away.
    write(file(), R"({"level1": 3, "lastUnlocked": 1, )");
    bool stillThere = false;
    // The callback runs while the constructor is still at work, so the flag records the state of
    // the directory at the moment of the report. It has to be declared before the storage that
    // writes to it.
    plat::FileStorage storage(dir, [&](const std::string&) { stillThere = fs::exists(file()); });
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(read(dir / "storage.json.damaged"), R"({"level1": 3, "lastUnlocked": 1, )");
    EXPECT_EQ(plat::parseJson(read(file()), "storage.json"),
              (plat::Json{{"level1", 3}, {"lastUnlocked", 1}}));
}

// The highest-numbered backup counts as the newest. Its four entries, lastUnlocked included
// because a comma follows it, are recovered and saved as the new file. The older backup would have
// given level2 as 1 and lastUnlocked as 2, so the values show which one was read. Both backups
// stay on disk.
TEST_F(FileStorageTest, OnlyABackupLeftIsRecoveredAndKept) {
    // What a run killed between keeping the copy and saving left behind in earlier versions.
    write(dir / "storage.json.damaged", R"({"level1": 3, "level2": 1, "lastUnlocked": 2, "sfx": fal)");
    write(dir / "storage.json.damaged.2", R"({"level1": 3, "level2": 2, "level3": 1, "lastUnlocked": 3, )");
    plat::FileStorage storage = open();
    EXPECT_EQ(storage.getInt("level2", -1), 2);  // from the newest backup
    EXPECT_EQ(storage.getInt("lastUnlocked", 0), 3);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("is missing; recovered 4 entries from"), std::string::npos) << log[0];
    EXPECT_EQ(plat::parseJson(read(file()), "storage.json")["level3"], 1);
    EXPECT_TRUE(fs::exists(dir / "storage.json.damaged.2"));
    EXPECT_TRUE(fs::exists(dir / "storage.json.damaged"));
}

TEST_F(FileStorageTest, DeeplyNestedFileIsDamagedAndLaterWritesWork) {
    // Far beyond the limit of 64 levels, and deep enough that a parser recursing once per bracket
    // could exhaust the stack. The salvage must step over the whole value and still find sfx
    // behind it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    write(file(), "{\"level1\": 2, \"junk\": " + deep + ", \"sfx\": false}");
    plat::FileStorage storage = open();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("nests deeper than 64 levels"), std::string::npos) << log[0];
    EXPECT_EQ(storage.getInt("level1", -1), 2);
    storage.setBool("music", false);
    EXPECT_EQ(plat::parseJson(read(file()), "storage.json"),
              (plat::Json{{"level1", 2}, {"sfx", false}, {"music", false}}));
}

// Reading a FIFO without a writer would block, and reading /dev/zero would never end, so the
// storage has to look at the kind of file before it reads. It then works from memory only. The
// single log line covers both the opening and the later setBool, and the path must not have turned
// into a regular file.
TEST_F(FileStorageTest, WhatIsNoRegularFileIsNeitherReadNorReplaced) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* fault;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "a device"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.clear();
        c.make(file());
        plat::FileStorage storage = open();
        EXPECT_TRUE(storage.getBool("music", true));
        storage.setBool("music", false);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.fault), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("saving no changes"), std::string::npos) << log[0];
        EXPECT_FALSE(fs::is_regular_file(file()));
    }
}

TEST_F(FileStorageTest, OversizedFileIsDamagedAndCopiedWhole) {
    // The padding alone is as long as the limit, so the surrounding text pushes the file over it.
    // Nothing is salvaged from such a file, not even level1, but the backup must hold every byte.
    const std::string big =
        "{\"level1\": 2, \"pad\": \"" + std::string(plat::FileStorage::maxFileBytes, 'x') + "\"}";
    write(file(), big);
    plat::FileStorage storage = open();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("is larger than"), std::string::npos) << log[0];
    EXPECT_EQ(read(dir / "storage.json.damaged"), big);
    EXPECT_EQ(plat::parseJson(read(file()), "storage.json"), plat::Json::object());
}

TEST_F(FileStorageTest, FailedWriteIsLoggedAndStillTakesEffectForThisRun) {
    plat::FileStorage storage = open();
    // Removing the directory after the storage has opened makes the next write fail. The value
    // must still change in memory, with the failure showing up only in the log.
    fs::remove_all(dir);
    storage.setBool("sfx", false);
    EXPECT_FALSE(storage.getBool("sfx", true));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("could not write"), std::string::npos) << log[0];
}

TEST_F(FileStorageTest, CreatesAMissingDataDirectory) {
    // Only dir changes here; root still names the top directory, so TearDown removes the nested
    // ones too.
    dir /= "nested/data";
    plat::FileStorage storage = open();
    storage.setInt("lastUnlocked", 1);
    EXPECT_TRUE(fs::exists(file()));
}

TEST(MemoryStorage, ReadsWithDefaultsAndHandsItsEntriesOn) {
    plat::MemoryStorage first;
    EXPECT_TRUE(first.getBool("music", true));
    first.setBool("music", false);
    first.setInt("level3", 2);
    // Passing the entries to a new object imitates a restart without any file.
    plat::MemoryStorage restarted(first.entries());
    EXPECT_FALSE(restarted.getBool("music", true));
    EXPECT_EQ(restarted.getInt("level3", -1), 2);
    EXPECT_EQ(restarted.getInt("music", -1), -1);  // a boolean is no integer
}

TEST(SalvageStorageEntries, KeepsOnlyCompletePairs) {
    struct Case {
        const char* text;
        plat::Json entries;
    };
    // Complete means that something after the value ends it, such as a comma, a blank or a brace.
    // Of two equal keys the later one wins, and texts, fractions and numbers too large for an
    // integer are left out. In the last case the quote before k looks like the end of the
    // unterminated key, yet it must also be able to open the key k.
    const Case cases[] = {
        {R"({"a": 1, "b": 12)", {{"a", 1}}},  // "12" may have been "123"
        {R"({"a": 1, "a": 2 })", {{"a", 2}}},
        {R"({"a": "text", "b": false})", {{"b", false}}},
        {R"({"a": -5, "b": 1.5, "c": 99999999999999999999 })", {{"a", -5}}},
        {R"("unterminated: 1, "k": 4})", {{"k", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plat::salvageStorageEntries(c.text), c.entries);
    }
}
