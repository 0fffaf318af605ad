// The pack's sounds as the game will meet them: written by the generator, decoded by SDL_mixer.
#include "audio/Sounds.hpp"
#include "platform/Audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Frame counts divided by this give seconds, and fractions of it give window sizes: rate / 20 is
// 2205 frames, or 50 ms.
constexpr int rate = 44100;

// The name is the key into decoded_, the file name once ".ogg" is added, and the address given to
// probeSound. It has to match to the last character, including a space at its end.
struct Expected {
    const char* name;  // address in the pack: path without the extension
    double minSeconds;
    double maxSeconds;
    bool loops;
};

// What the game asks of each sound: its exact address, how long it may last, whether it loops.
const Expected expected[] = {
    {"sound/MUSIC/ZUB2 - Background Music_1 NO LOOP ", 8.0, 60.0, false},
    {"sound/MUSIC/ZUB2 - Background Music_2_LOOP ", 60.0, 180.0, true},
    {"sound/SFX/ZUB2 - Forest Noises Background SHORT LOOP", 5.0, 40.0, true},
    {"sound/SFX/ZUB2 - Barrel Rotating FX", 0.5, 5.0, true},
    {"sound/SFX/ZUB2 - Bar Squeek_1", 0.1, 1.0, false},
    {"sound/SFX/ZUB2 - Bar Squeek_2", 0.1, 1.0, false},
    {"sound/SFX/ZUB2 - Rebound", 0.1, 1.0, false},
    {"sound/SFX/ZUB2 - Surface GRASS", 0.05, 0.8, false},
    {"sound/SFX/ZUB2 - Surface HARD", 0.05, 0.8, false},
    {"sound/SFX/ZUB2 - Surface WOOD", 0.05, 0.8, false},
    {"sound/SFX/ZUB2 - Level Change Harp Effect", 1.0, 3.5, false},
    {"sound/SFX/ZUB2 - TAP SCREEN", 0.03, 0.4, false},
    {"sound/SFX/ZUB2 - Object Disappear", 0.2, 1.0, false},
    {"sound/SFX/ZUB2 - Guard HIT", 0.1, 1.0, false},
    {"sound/SFX/ZUB2 - Hero Jump", 0.1, 0.6, false},
    {"sound/SFX/ZUB2 - Hero Footstep_1", 0.05, 0.5, false},
    {"sound/SFX/ZUB2 - Hero Footstep_2", 0.05, 0.5, false},
    {"sound/SFX/ZUB2 - Hero Footstep_3", 0.05, 0.5, false},
    {"sound/SFX/ZUB2 - Hero Pick Up Object", 0.2, 1.2, false},
    {"sound/SFX/ZUB2 - Chest Open", 0.3, 1.5, false},
    {"sound/SFX/ZUB2 - Chest Treasure", 0.3, 1.2, false},
    {"sound/SFX/ZUB2 - White Hand Appears", 0.1, 1.0, false},
    {"sound/SFX/ZUB2 - Score Screening FX", 0.7, 2.75, false},
    {"sound/SFX/ZUB2 - Score Screen Star_1", 0.2, 1.5, false},
    {"sound/SFX/ZUB2 - Score Screen Star_2", 0.2, 1.5, false},
    {"sound/SFX/ZUB2 - Score Screen Star_3", 0.2, 1.5, false},
    {"sound/SFX/ZUB2 - Score Screen PERFECT", 0.3, 2.5, false},
    {"sound/SFX/ZUB2 - Start Screen Text FX", 1.5, 2.5, false},
    {"sound/SFX/ZUB2 - Swoosh IN for Barrels", 0.4, 1.0, false},
    {"sound/SFX/ZUB2 - Swoosh OUT for Barrels", 0.2, 1.0, false},
    {"sound/SFX/ZUB2 - Level Select Barrels Rotating FX", 0.3, 1.0, false},
    {"sound/SFX/ZUB2 - Mouse Click", 0.02, 0.3, false},
};

// One decoded channel.
using Samples = std::vector<float>;

// The caller keeps from + count within x and count above zero, since neither is checked here.
double rms(const Samples& x, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(count));
}

// The floor of 1e-12 turns silence into -240 dB instead of minus infinity, so level comparisons
// stay finite. A gain of 0.5 gives about -6 dB.
double db(double gain) {
    return 20.0 * std::log10(std::max(gain, 1e-12));
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the pack's sounds once and decodes every file through SDL_mixer.
class Sounds : public testing::Test {
protected:
    // Runs once, before the first test of the suite. The path and the map must exist before load()
    // uses them, and the process number keeps simultaneous runs out of each other's folder.
    static void SetUpTestSuite() {
        dir_ = new fs::path(fs::temp_directory_path() / ("sounds-test-" + std::to_string(::getpid())));
        decoded_ = new std::map<std::string, std::vector<Samples>>;
        setupError_ = new std::string(load());
    }

    // Writes the sounds and decodes them; returns what went wrong, if anything.
    static std::string load() {
        fs::remove_all(*dir_);
        assetgen::writeSounds(*dir_);
        // The last argument, 0, keeps a driver already set in the environment. SDL_Init picks the
        // driver, so this has to come first.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed
        if (SDL_Init(SDL_INIT_AUDIO) != 0) return std::string("SDL_Init: ") + SDL_GetError();
        if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) return std::string("Mix_Init: ") + Mix_GetError();
        // Mix_LoadWAV converts each file to the format the device was opened with, so the device
        // must be open before the first load.
        if (Mix_OpenAudio(rate, AUDIO_F32SYS, 2, 1024) != 0)
            return std::string("Mix_OpenAudio: ") + Mix_GetError();
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        // The cast to float and the stride of two in the decoding loop depend on this format.
        if (freq != rate || format != AUDIO_F32SYS || channels != 2) return "the mixer did not open as asked";
        for (const Expected& e : expected) {
            fs::path file = *dir_ / (std::string(e.name) + ".ogg");
            Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
            // A file that does not load just gets no entry. The tests then name that sound, and
            // the others are still decoded.
            if (!chunk) continue;
            const float* data = reinterpret_cast<const float*>(chunk->abuf);
            // alen counts bytes and a stereo float frame takes eight, so one second is 352800
            // bytes and 44100 frames.
            std::size_t frames = chunk->alen / (2 * sizeof(float));
            std::vector<Samples> both(2, Samples(frames));
            for (std::size_t i = 0; i < frames; ++i) {
                both[0][i] = data[2 * i];
                both[1][i] = data[2 * i + 1];
            }
            (*decoded_)[e.name] = std::move(both);
            Mix_FreeChunk(chunk);
        }
        return "";
    }

    // A failed set-up fails every test (rather than skipping them).
    void SetUp() override { ASSERT_EQ(*setupError_, ""); }

    // Closes things in the reverse order of opening, and removes the folder while dir_ still holds
    // its path.
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
        fs::remove_all(*dir_);
        delete decoded_;
        delete dir_;
        delete setupError_;
    }

    // Both channels of a decoded sound (a mono file plays on both), or none if it did not decode.
    static const std::vector<Samples>* channels(const Expected& e) {
        auto it = decoded_->find(e.name);
        return it == decoded_->end() ? nullptr : &it->second;
    }

    // googletest makes a new fixture object for each test, so the results of the single decoding
    // live in static members that the tests share.
    static inline fs::path* dir_ = nullptr;
    static inline std::map<std::string, std::vector<Samples>>* decoded_ = nullptr;
    static inline std::string* setupError_ = nullptr;
};

TEST_F(Sounds, AreWrittenUnderTheirExactNamesAndNothingElse) {
    std::set<std::string> want, got;
    for (const Expected& e : expected) want.insert(std::string(e.name) + ".ogg");
    for (const auto& entry : fs::recursive_directory_iterator(*dir_))
        if (entry.is_regular_file()) got.insert(fs::relative(entry.path(), *dir_).generic_string());
    EXPECT_EQ(got, want);
    // A name entered twice in the table would collapse in the set and bring the count below 32.
    EXPECT_EQ(want.size(), 32u);
}

TEST_F(Sounds, EveryOneDecodesAndLastsAsLongAsItsUseAllows) {
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto* both = channels(e);
        ASSERT_NE(both, nullptr) << "SDL_mixer could not decode it";
        double seconds = double(both->front().size()) / rate;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);
    }
}

TEST_F(Sounds, AreAudibleAndNeverClip) {
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto* both = channels(e);
        ASSERT_NE(both, nullptr);
        for (const Samples& x : *both) {
            float peak = 0.0f;
            for (float s : x) peak = std::max(peak, std::fabs(s));
            EXPECT_LT(db(peak), -1.0) << "peak above -1 dBFS";
            // The loudest 50 ms stand well clear of silence.
            const std::size_t window = rate / 20;
            // Windows of 2205 samples start every 1102, so a burst split by the edge of one window
            // lies better inside the next. A sound shorter than one window stays at zero and
            // fails.
            double loudest = 0.0;
            for (std::size_t from = 0; from + window <= x.size(); from += window / 2)
                loudest = std::max(loudest, rms(x, from, window));
            EXPECT_GT(db(loudest), -32.0);
        }
    }
}

TEST_F(Sounds, OneShotsStartAndEndInSilence) {
    for (const Expected& e : expected) {
        if (e.loops) continue;
        SCOPED_TRACE(e.name);
        const auto* both = channels(e);
        ASSERT_NE(both, nullptr);
        for (const Samples& x : *both) {
            // The loops below read 11 samples from the front and 44 from the back. In a shorter
            // sound the index could run past either end, so the test stops here.
            ASSERT_GT(x.size(), 100u);
            EXPECT_LT(std::fabs(x.front()), 0.01f);
            EXPECT_LT(std::fabs(x.back()), 0.01f);
            // The onset rises from silence rather than stepping (a quarter of a millisecond
            // in it is still soft), and the last millisecond has died away.
            float onset = 0.0f, tail = 0.0f;
            // At 44100 Hz, 11 samples last about 0.25 ms and 44 last about 1 ms.
            for (std::size_t i = 0; i < 11; ++i) onset = std::max(onset, std::fabs(x[i]));
            for (std::size_t i = 0; i < 44; ++i) tail = std::max(tail, std::fabs(x[x.size() - 1 - i]));
            EXPECT_LT(onset, 0.05f);
            EXPECT_LT(tail, 0.02f);
        }
    }
}

TEST_F(Sounds, LoopsJoinWithoutAJump) {
    for (const Expected& e : expected) {
        if (!e.loops) continue;
        SCOPED_TRACE(e.name);
        const auto* both = channels(e);
        ASSERT_NE(both, nullptr);
        for (const Samples& x : *both) {
            const auto n = std::ptrdiff_t(x.size());
            // A negative i leaves a negative remainder in C++, so n is added before the second
            // one: with n = 1000, index -1 gives -1, then 999, the last sample.
            auto at = [&](std::ptrdiff_t i) { return x[std::size_t((i % n + n) % n)]; };
            // Played back to back, the step from the last sample to the first is no larger
            // than the steps around it.
            float joint = std::fabs(at(0) - at(-1));
            float around = 0.0f;
            // 220 samples are 5 ms on either side. Index 0 is left out because its step is the
            // joint being judged.
            for (std::ptrdiff_t i = -220; i <= 220; ++i)
                if (i != 0) around = std::max(around, std::fabs(at(i) - at(i - 1)));
            // The small constant keeps a nearly silent stretch, where the steps around the joint
            // are close to zero, from failing on tiny differences.
            EXPECT_LE(joint, 1.5f * around + 1e-3f);
            // And the level a quarter second before the joint matches the level after it.
            const std::size_t quarter = rate / 4;
            // Needs at least 11025 samples; with fewer, the subtraction would wrap round and rms
            // would read outside the vector.
            double before = rms(x, x.size() - quarter, quarter), after = rms(x, 0, quarter);
            EXPECT_NEAR(db(before), db(after), 6.0);
        }
    }
}

TEST_F(Sounds, TheEngineReadsTheirFormatAndLength) {
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto* both = channels(e);
        ASSERT_NE(both, nullptr);
        std::string bytes = readFile(*dir_ / (std::string(e.name) + ".ogg"));
        plat::SoundInfo info = plat::probeSound(e.name, std::as_bytes(std::span(bytes.data(), bytes.size())));
        EXPECT_EQ(info.format, plat::SoundInfo::Format::Ogg);
        EXPECT_EQ(info.sampleRate, rate);
        EXPECT_TRUE(info.channels == 1 || info.channels == 2);
        EXPECT_NEAR(info.duration, double(both->front().size()) / rate, 1.0 / rate);
    }
}

TEST_F(Sounds, AreTheSameBytesOnEveryRun) {
    // The suffix goes onto the folder's own name and gives a sibling. A folder inside dir_ could
    // turn up in the recursive listing of the test for exact names.
    fs::path again = dir_->string() + "-again";
    assetgen::writeSounds(again);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        std::string first = readFile(*dir_ / (std::string(e.name) + ".ogg"));
        // A missing file reads as an empty string, so two missing files would compare equal
        // without this check.
        EXPECT_FALSE(first.empty());
        // The comparison sits inside EXPECT_TRUE so that a mismatch does not print the binary
        // contents of both files.
        EXPECT_TRUE(first == readFile(again / (std::string(e.name) + ".ogg")));
    }
    fs::remove_all(again);
}

}  // namespace
