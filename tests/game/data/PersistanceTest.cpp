/*
 * Checks which settings and level results are stored and how they are read back. Most tests work
 * on a memory storage installed as Main::storage; a finished level reaches the stored data through
 * the Game::levelFinished signal, with the level number taken from LevelLoader::lastLevel. The
 * last test uses a real file that breaks off in the middle, and a second storage object that reads
 * the rewritten file.
 */
#include "data/Persistance.hpp"

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "core/Game.hpp"
#include "data/LevelLoader.hpp"
#include "platform/Storage.hpp"

namespace {

class PersistanceTest : public ::testing::Test {
protected:
    PersistanceTest() {
        Main::storage = &storage;
        Persistance::initialize();
    }
    // Storage, signal and level number are global and outlive the fixture. Listeners must go as
    // well, since one test connects a lambda that refers to its own local variables.
    ~PersistanceTest() override {
        Main::storage = nullptr;
        Game::levelFinished.disconnectAll();
        LevelLoader::lastLevel = 0;
    }
    // The signal carries only the item count, so the level has to be set before it is emitted.
    void finish(int level, int items) {
        LevelLoader::lastLevel = level;
        Game::levelFinished.emit(items);
    }

    plat::MemoryStorage storage;
};

TEST_F(PersistanceTest, FreshStorageHasTheDefaults) {
    EXPECT_TRUE(Persistance::getMusicEnabled());
    EXPECT_TRUE(Persistance::getSfxEnabled());
    EXPECT_TRUE(Persistance::firstTimePlaying());
    EXPECT_EQ(Persistance::getLastUnlocked(), 0);
    // Asking for the defaults must not write them.
    EXPECT_TRUE(storage.entries().empty());
}

TEST_F(PersistanceTest, KeepsTheBestScoreAndTheHighestLevelFinished) {
    struct Step {
        int level, items;
        int stored, lastUnlocked;
    };
    // The steps share one storage and build on each other. Level 3 is finished with 2, 1 and 3
    // items: the stored score goes 2, 2, 3, as a worse result does not replace a better one.
    const Step steps[] = {
        {1, 0, 0, 1},                                            // a finish without treasure still counts
        {3, 2, 2, 3}, {3, 1, 2, 3}, {3, 3, 3, 3}, {2, 1, 1, 3},  // an earlier level leaves lastUnlocked alone
        {8, 0, 0, 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("level " + std::to_string(s.level) + " with " + std::to_string(s.items));
        finish(s.level, s.items);
        EXPECT_EQ(storage.getInt("level" + std::to_string(s.level), -1), s.stored);
        EXPECT_EQ(Persistance::getLastUnlocked(), s.lastUnlocked);
    }
    EXPECT_FALSE(Persistance::firstTimePlaying());
    // Jumping from level 3 to 8 leaves no entry for the levels between, so the fallback -1 comes
    // back.
    EXPECT_EQ(storage.getInt("level4", -1), -1);
}

TEST_F(PersistanceTest, ALowerLevelNeverLowersLastUnlocked) {
    storage.setInt("lastUnlocked", 7);
    finish(5, 1);
    EXPECT_EQ(Persistance::getLastUnlocked(), 7);
    finish(8, 1);
    EXPECT_EQ(Persistance::getLastUnlocked(), 8);
}

TEST_F(PersistanceTest, TheSwitchesAreStoredAsTheyAreSet) {
    Persistance::setMusicEnabled(false);
    Persistance::setSfxEnabled(false);
    // Compares the whole contents, so a stray extra entry would fail too.
    EXPECT_EQ(storage.entries(), (plat::Json{{"music", false}, {"sfx", false}}));
    EXPECT_FALSE(Persistance::getMusicEnabled());
    EXPECT_FALSE(Persistance::getSfxEnabled());
}

TEST_F(PersistanceTest, StorageRunsLastAmongTheLevelFinishedListeners) {
    std::vector<std::string> order;
    // Connected after the fixture called initialize(), yet it must still find level1 unwritten:
    // the order of connecting does not decide who runs last.
    Game::levelFinished.connect([&](std::int32_t) {
        order.push_back(storage.getInt("level1", -1) == -1 ? "before storage" : "after storage");
    });
    finish(1, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"before storage"}));
}

TEST(PersistanceFile, ADamagedFileKeepsWhatCanStillBeRead) {
    const auto dir = fixture::scratchDir("storage");
    {
        // The inner scope closes the stream, so the text is on disk before the storage opens the
        // file. The text ends right after the key "level2", which therefore has no value.
        std::ofstream(dir / plat::FileStorage::fileName)
            << R"({"music": false, "level1": 3, "lastUnlocked": 1, "sfx": "loud", "level2": )";
    }
    std::vector<std::string> log;
    plat::FileStorage storage(dir, [&](const std::string& line) { log.push_back(line); });
    Main::storage = &storage;
    EXPECT_FALSE(Persistance::getMusicEnabled());
    EXPECT_TRUE(Persistance::getSfxEnabled());  // a value of the wrong kind reads as absent
    EXPECT_FALSE(Persistance::firstTimePlaying());
    EXPECT_EQ(Persistance::getLastUnlocked(), 1);
    EXPECT_FALSE(log.empty());  // the damage is reported, not silent
    LevelLoader::lastLevel = 2;
    // Takes only the count; the level comes from lastLevel. Storing level 2 also raises
    // lastUnlocked from 1 to 2, which the second storage confirms below.
    Persistance::setCrystals(1);
    Main::storage = nullptr;
    LevelLoader::lastLevel = 0;

    // The next run reads everything back from the rewritten file.
    plat::FileStorage again(dir, [&](const std::string& line) { log.push_back(line); });
    Main::storage = &again;
    EXPECT_FALSE(Persistance::getMusicEnabled());
    EXPECT_EQ(again.getInt("level1", -1), 3);
    EXPECT_EQ(again.getInt("level2", -1), 1);
    EXPECT_EQ(Persistance::getLastUnlocked(), 2);
    Main::storage = nullptr;
}

}  // namespace
