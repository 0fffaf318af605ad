/*
 * Runs the started game on headless audio and checks which sounds begin and how loud the forest
 * ambience is as frames pass. Music is an intro followed by a loop; the ambience is driven by a
 * SoundEaser, which moves its volume by 1 per second, up to 0.7 and down to 0, where the playback
 * is released. Both follow the music switch, while effects have a switch of their own. The
 * expected times and volumes all rest on that rate.
 */
#include "SoundManager.hpp"

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "Main.hpp"
#include "platform/Audio.hpp"

namespace {

using fixture::GameHarness;

// The space at the end of the two music names is part of them; the comparisons are exact, so it
// must stay.
const std::string intro = "sound/MUSIC/ZUB2 - Background Music_1 NO LOOP ";
const std::string loop = "sound/MUSIC/ZUB2 - Background Music_2_LOOP ";
const std::string forest = "sound/SFX/ZUB2 - Forest Noises Background SHORT LOOP";

class SoundManagerTest : public ::testing::Test {
protected:
    // The stored settings go in at construction because the game is started here and has to find
    // the music setting by then.
    explicit SoundManagerTest(plat::Json stored = plat::Json::object())
        : game({.level = 1, .stored = stored}) {
        game.start();
        game.load();  // the game is started, sound is initialised
    }
    // The music and the ambience started so far; the level's own effects left out.
    std::vector<std::string> started() const {
        // The forest lies under sound/SFX/ though it is ambience, so it is let in here by name and
        // kept out of lastEffect().
        std::vector<std::string> names;
        for (const auto& s : game.audio.started()) {
            if (s.sound.rfind("sound/MUSIC/", 0) == 0 || s.sound == forest) names.push_back(s.sound);
        }
        return names;
    }
    std::string lastEffect() const {
        for (auto it = game.audio.started().rbegin(); it != game.audio.started().rend(); ++it) {
            if (it->sound.rfind("sound/SFX/", 0) == 0 && it->sound != forest) return it->sound;
        }
        return {};
    }
    double ambience() const {
        // -1 means that there is no playback, which sets a released ambience apart from one
        // playing at volume 0.
        const auto& easer = SoundManager::backgroundEaser;
        return easer && easer->playback ? easer->playback->volume.get() : -1;
    }

    GameHarness game;
};

class SoundManagerMusicOff : public SoundManagerTest {
protected:
    SoundManagerMusicOff() : SoundManagerTest({{"music", false}}) {}
};

TEST_F(SoundManagerTest, TheIntroPlaysOnceThenTheLoop) {
    EXPECT_EQ(started(), (std::vector<std::string>{intro, forest}));
    EXPECT_EQ(game.audio.started()[1].volume, 0);
    EXPECT_EQ(lastEffect(), "sound/SFX/ZUB2 - Level Change Harp Effect");
    const double first = ambience();  // one frame has passed since the start
    game.run(0.5);
    EXPECT_NEAR(ambience(), first + 0.5, 1e-9);
    // Unchecked, the volume would pass 0.7 in this half second; the rise has to stop there.
    game.run(0.5);
    EXPECT_NEAR(ambience(), 0.7, 1e-9);
    game.run(1.2);
    EXPECT_EQ(started(), (std::vector<std::string>{intro, forest, loop}));
    EXPECT_TRUE(SoundManager::musicPlayback->looping());
    game.run(5);
    EXPECT_EQ(started().size(), 3u);
}

TEST_F(SoundManagerMusicOff, NothingPlaysUntilMusicIsSwitchedOnThenTheLoop) {
    EXPECT_TRUE(started().empty());
    EXPECT_EQ(ambience(), -1);
    EXPECT_TRUE(SoundManager::set_musicEnabled(true));
    EXPECT_EQ(started(), (std::vector<std::string>{loop, forest}));
    // Just over the 0.7 s that a rise from 0 to 0.7 takes.
    game.run(0.703125);
    EXPECT_NEAR(ambience(), 0.7, 1e-9);
}

TEST_F(SoundManagerTest, MusicOffDuringTheIntroStopsItAndTheLoopNeverStarts) {
    game.run(0.5);
    // Kept because switching off clears the manager's own pointer, and the old playback must still
    // be seen to have ended.
    auto playing = SoundManager::musicPlayback;
    EXPECT_FALSE(SoundManager::set_musicEnabled(false));
    EXPECT_TRUE(playing->complete.get());
    EXPECT_EQ(SoundManager::musicPlayback, nullptr);
    // Long enough for the intro to have run out had it played on, so a loop still waiting for its
    // end would show up here.
    game.run(3);
    EXPECT_EQ(started(), (std::vector<std::string>{intro, forest}));
    EXPECT_EQ(ambience(), -1);  // faded out and released
    SoundManager::set_musicEnabled(true);
    EXPECT_EQ(started().back(), forest);
    EXPECT_EQ(started()[started().size() - 2], loop);
}

TEST_F(SoundManagerTest, SettingTheValueMusicAlreadyHasStartsNothing) {
    SoundManager::set_musicEnabled(true);
    SoundManager::set_musicEnabled(true);
    // The intro and the forest from the start of the game, and nothing more.
    EXPECT_EQ(started().size(), 2u);
    SoundManager::set_musicEnabled(false);
    SoundManager::set_musicEnabled(false);
    EXPECT_EQ(SoundManager::musicPlayback, nullptr);
}

TEST_F(SoundManagerTest, EffectsPlayOnlyWhileSwitchedOn) {
    SoundManager::play("sound/SFX/ZUB2 - Mouse Click");
    EXPECT_EQ(lastEffect(), "sound/SFX/ZUB2 - Mouse Click");
    SoundManager::sfxEnabled = false;
    const auto before = game.audio.started().size();
    SoundManager::play("sound/SFX/ZUB2 - Mouse Click");
    EXPECT_EQ(game.audio.started().size(), before);
    // The effects switch leaves music and ambience playing.
    EXPECT_NE(SoundManager::musicPlayback, nullptr);
    EXPECT_NE(SoundManager::backgroundEaser->playback, nullptr);
}

TEST_F(SoundManagerTest, TheCastleSilencesTheForestAndLeavingItBringsItBack) {
    game.run(1);
    SoundManager::inCastle(true);
    // 0.7 - 0.5 = 0.2; the next 0.25 s takes the volume to 0 and the playback is released.
    game.run(0.5);
    EXPECT_NEAR(ambience(), 0.2, 1e-9);
    game.run(0.25);
    EXPECT_EQ(ambience(), -1);
    EXPECT_NE(SoundManager::musicPlayback, nullptr);  // the music plays on
    SoundManager::inCastle(false);
    // Leaving the castle starts a playback at once, at volume 0, before a frame has passed.
    EXPECT_EQ(ambience(), 0);
    game.run(0.703125);
    EXPECT_NEAR(ambience(), 0.7, 1e-9);
}

TEST_F(SoundManagerMusicOff, LeavingTheCastleWithMusicOffBringsNoForest) {
    SoundManager::inCastle(false);
    EXPECT_EQ(ambience(), -1);
}

TEST_F(SoundManagerTest, PlayDuringAFadeOutTurnsBackWithTheSamePlayback) {
    game.run(1);
    auto& easer = *SoundManager::backgroundEaser;
    auto playback = easer.playback;
    easer.stop();
    game.run(0.25);
    EXPECT_NEAR(ambience(), 0.45, 1e-9);
    easer.play();
    EXPECT_EQ(easer.playback, playback);
    // stop() had left a listener waiting for the fade to end; play() has to drop it, or the
    // revived loop could still be released.
    EXPECT_FALSE(easer.waitListener.connected());
    game.run(0.125);
    // The rise goes on from the present volume: 0.45 + 0.125 = 0.575.
    EXPECT_NEAR(ambience(), 0.575, 1e-9);
    game.run(1);
    EXPECT_NEAR(ambience(), 0.7, 1e-9);
    EXPECT_EQ(easer.playback, playback);
}

TEST_F(SoundManagerTest, TwoStopsMakeOneFadeOut) {
    game.run(1);
    auto& easer = *SoundManager::backgroundEaser;
    easer.stop();
    game.run(0.25);
    easer.stop();  // must not restart the fade from the present volume
    // 0.25 + 0.45 = 0.7 s, the length of one whole fade from 0.7.
    game.run(0.45);
    EXPECT_EQ(easer.playback, nullptr);
}

TEST_F(SoundManagerTest, StoppingASilentLoopReleasesItAtOnce) {
    SoundEaser easer(SoundManager::backgroundNoise, 0.7);
    easer.play();  // no frame has passed: still at volume 0
    // The easer lets go of its pointer in stop(), so the test needs one of its own to see the
    // playback end.
    auto playback = easer.playback;
    easer.stop();
    EXPECT_EQ(easer.playback, nullptr);
    EXPECT_TRUE(playback->complete.get());
    easer.play();
    EXPECT_NE(easer.playback, nullptr);
}

}  // namespace
