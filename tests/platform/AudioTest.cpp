/*
 * Tests sound playback and the reading of sound files. The headless audio moves only when update
 * is called with seconds, so the tests can place completion, looping, fades and hiding at exact
 * times and watch them through a playback's complete and volume signals. The probe tests build WAV
 * bytes by hand or alter an Ogg file from the test pack, then check the length read or the fault
 * named. A recording device further down shows which calls the common audio code makes to a
 * device, and in which order.
 */
#include "platform/Audio.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/headless/HeadlessAudio.hpp"

using plat::headless::HeadlessAudio;

namespace {

// A sound with a name and a length but no samples, which is enough where only time is simulated.
std::shared_ptr<plat::Sound> sound(const char* name, double seconds) {
    return std::make_shared<plat::Sound>(name, seconds);
}

// Every change of a playback's completion flag, as "new/old".
struct CompletionLog {
    // The listener keeps a pointer to this log, so the log must not be moved or destroyed while
    // the playback can still report a change.
    explicit CompletionLog(plat::Playback& p) {
        p.complete.changed.connect([this](bool now, bool old) {
            changes.push_back(std::string(now ? "true" : "false") + "/" + (old ? "true" : "false"));
        });
    }
    std::vector<std::string> changes;
};

// Views the string's bytes without copying them, so the string must outlive the span. A temporary
// is fine as an argument, since it lasts until the call is over.
std::span<const std::byte> span(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

// Makes only the 44-byte header. The caller appends the sample data and may add less than
// dataBytes announces to make a damaged file.
std::string wavHeader(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                      std::uint32_t dataBytes) {
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8)}; };
    // Bytes in one frame across all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    return "RIFF" + u32(36 + dataBytes) + "WAVEfmt " + u32(16) + u16(format) + u16(channels) + u32(rate) +
           u32(rate * block) + u16(block) + u16(bits) + "data" + u32(dataBytes);
}

}  // namespace

TEST(HeadlessAudio, OneShotCompletesOnceAfterItsLengthOfUpdateTime) {
    HeadlessAudio audio;
    auto playback = audio.play(sound("jump", 0.5), 0.8);
    CompletionLog log(*playback);
    EXPECT_EQ(playback->volume.get(), 0.8);
    // Three steps reach 0.375 of 0.5 seconds. Eighths are exact in binary, so the end falls on the
    // fourth step with no rounding to allow for.
    for (int i = 0; i < 3; ++i) audio.update(0.125);
    EXPECT_FALSE(playback->complete.get());
    audio.update(0.125);
    EXPECT_TRUE(playback->complete.get());
    EXPECT_EQ(log.changes, std::vector<std::string>{"true/false"});
    audio.update(0.125);
    playback->dispose();  // already complete: nothing more
    EXPECT_EQ(log.changes, std::vector<std::string>{"true/false"});
    EXPECT_EQ(audio.activeCount(), 0u);
}

TEST(HeadlessAudio, DisposeMarksCompleteAndNotifiesInsideTheCall) {
    HeadlessAudio audio;
    // A loop and a one-shot must behave alike here, though a loop has no end of its own.
    for (const bool looping : {false, true}) {
        SCOPED_TRACE(looping ? "looping" : "one-shot");
        auto playback = looping ? audio.loop(sound("music", 2)) : audio.play(sound("intro", 2));
        bool insideDispose = false;
        std::vector<bool> seenInside;
        // Stores whether the signal arrived while dispose was still running, so a notification put
        // off until the next update would record false.
        playback->complete.changed.connect([&](bool, bool) { seenInside.push_back(insideDispose); });
        audio.update(0.5);
        insideDispose = true;
        playback->dispose();
        insideDispose = false;
        EXPECT_EQ(seenInside, std::vector<bool>{true});
        playback->dispose();
        EXPECT_EQ(seenInside.size(), 1u);
        // Five seconds is well past the sound's length, yet a disposed playback must not complete
        // a second time.
        audio.update(5);
        EXPECT_EQ(seenInside.size(), 1u);
    }
}

TEST(HeadlessAudio, LoopingPlaybackNeverEndsByItself) {
    HeadlessAudio audio;
    auto playback = audio.loop(sound("forest", 0.25), 0);
    // Ten seconds, or forty rounds of the sound. It also plays at volume 0, and silence must not
    // make it count as finished.
    for (int i = 0; i < 40; ++i) audio.update(0.25);
    EXPECT_FALSE(playback->complete.get());
    EXPECT_EQ(audio.activeCount(), 1u);
    // A loop has no end to jump to, so finish refuses it; dispose is the way to stop one.
    EXPECT_THROW(audio.finish(*playback), std::invalid_argument);
}

TEST(HeadlessAudio, IntroThenLoopFromTheCompletionListener) {
    // The intro's listener disposes it and starts the loop; the loop is first advanced next update.
    HeadlessAudio audio;
    std::shared_ptr<plat::Playback> music = audio.play(sound("intro", 1));
    const auto loopSound = sound("loop", 0.1);
    music->complete.changed.connect([&](bool complete, bool) {
        if (!complete) return;
        music->dispose();
        // The assignment drops this test's reference to the intro while the intro's own signal is
        // still running, so the audio has to keep it alive until the listener returns.
        music = audio.loop(loopSound);
    });
    audio.update(1);
    ASSERT_EQ(music->sound(), loopSound);
    // The loop lasts 0.1 seconds and started during an update of a whole second.
    EXPECT_FALSE(music->complete.get());
    ASSERT_EQ(audio.started().size(), 2u);
    EXPECT_EQ(audio.started()[1].sound, "loop");
    EXPECT_TRUE(audio.started()[1].looping);
}

TEST(HeadlessAudio, VolumeFadesWithUpdatesAndAListenerMayDisposeAtZero) {
    // The ambience pattern: fade out at one unit per second, release when the volume reaches 0.
    HeadlessAudio audio;
    auto playback = audio.loop(sound("forest", 3), 0.7);
    std::vector<double> volumes;
    playback->volume.changed.connect([&](double now, double) {
        volumes.push_back(now);
        // The exact comparison with 0 works because a finished tween lands on its target itself,
        // not on a rounded neighbour.
        if (now == 0) playback->dispose();
    });
    // From 0.7 to 0 in 0.7 seconds is one unit per second, so steps of 0.25 give 0.45, then 0.2,
    // then 0 once 0.75 seconds have passed. The fourth update finds nothing left to report.
    playback->volume.animateTo(0, 0.7);
    for (int i = 0; i < 4; ++i) audio.update(0.25);
    EXPECT_TRUE(playback->complete.get());
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_DOUBLE_EQ(volumes[0], 0.45);
    EXPECT_DOUBLE_EQ(volumes[1], 0.2);
    EXPECT_EQ(volumes[2], 0.0);
    // The volume can still be set on a disposed playback, and the value is not clamped.
    playback->volume.set(1.7);  // above 1 stays in the value
    EXPECT_EQ(playback->volume.get(), 1.7);
}

TEST(HeadlessAudio, NothingAdvancesWhileHidden) {
    HeadlessAudio audio;
    auto playback = audio.play(sound("jump", 0.5));
    playback->volume.animateTo(0, 1);
    audio.setHidden(true);
    // A full second would have ended both the sound and the fade if hidden time counted.
    audio.update(1);
    EXPECT_FALSE(playback->complete.get());
    EXPECT_EQ(playback->volume.get(), 1.0);
    audio.setHidden(false);
    // The sound still needs its full half second, so the hidden second was dropped and not saved
    // up.
    audio.update(0.5);
    EXPECT_TRUE(playback->complete.get());
}

TEST(HeadlessAudio, TestsCanEndAOneShotAndItCompletesAtTheNextUpdate) {
    HeadlessAudio audio;
    auto playback = audio.play(sound("long", 60));
    // finish only marks the playback. Completion waits for the next update, however short, so
    // listeners hear of it there as with a natural end.
    audio.finish(*playback);
    EXPECT_FALSE(playback->complete.get());
    audio.update(1.0 / 64);
    EXPECT_TRUE(playback->complete.get());
    EXPECT_THROW(audio.play(nullptr), std::invalid_argument);
}

TEST(HeadlessAudio, DecodesTheLengthOfWavSounds) {
    HeadlessAudio audio;
    struct Case {
        const char* what;
        std::string bytes;
        double seconds;
    };
    // The length is the data size divided by rate times frame size: 88200 / (22050 * 4) = 1 second
    // for the stereo case, and 38400 / (48000 * 8) = 0.1 for the float one.
    const Case cases[] = {
        {"16-bit mono", wavHeader(1, 1, 8000, 16, 8000) + std::string(8000, '\0'), 0.5},
        {"16-bit stereo", wavHeader(1, 2, 22050, 16, 88200) + std::string(88200, '\0'), 1.0},
        {"float stereo", wavHeader(3, 2, 48000, 32, 38400) + std::string(38400, '\0'), 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(audio.decode("s", span(c.bytes))->duration(), c.seconds);
    }
}

TEST(SoundProbe, RejectsDamagedOrUnknownSoundsNamingTheFault) {
    const std::string good = wavHeader(1, 1, 8000, 16, 16) + std::string(16, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        const char* fault;
    };
    // The cuts follow the header's layout: 12 bytes of RIFF start, then 24 of format chunk, so the
    // first 36 bytes stop just before the data chunk. Cutting 4 bytes off the end leaves 12 of the
    // 16 data bytes announced. Formats 1 and 3 are PCM and float, so 2 is refused.
    const Case cases[] = {
        {"empty", "", "not a WAV or Ogg Vorbis sound"},
        {"text", "hello there, not a sound", "not a WAV or Ogg Vorbis sound"},
        {"mp3", "ID3\x03\0\0\0\0\0\0", "MP3 sounds are not read here"},
        {"data cut short", good.substr(0, good.size() - 4), "runs past the end"},
        {"no data chunk", good.substr(0, 36), "no data chunk"},
        {"no format chunk", good.substr(0, 12) + "data" + std::string("\0\0\0\0", 4),
         "data comes before its format"},
        {"compressed wav", wavHeader(2, 1, 8000, 4, 0), "neither PCM nor float"},
        {"no channels", wavHeader(1, 0, 8000, 16, 0), "no channels, rate or frame size"},
        {"ogg header only", "OggS", "no page header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            plat::probeSound("sound/x", span(c.bytes));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // The message has to begin with the name handed to probeSound, so that a failed load
            // shows which sound is meant.
            EXPECT_EQ(std::string(e.what()).rfind("sound/x: ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST(SoundProbe, ReadsTheTestPackOggAndRefusesItDamaged) {
    std::ifstream in("assets/test-pack/sound/tone .ogg", std::ios::binary);  // ctest runs in the build folder
    if (!in) GTEST_SKIP() << "no test pack here";
    std::ostringstream s;
    s << in.rdbuf();
    const std::string ogg = s.str();
    const plat::SoundInfo info = plat::probeSound("tone", span(ogg));
    EXPECT_EQ(info.format, plat::SoundInfo::Format::Ogg);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_DOUBLE_EQ(info.duration, 0.5);

    std::string flipped = ogg;
    // Changes a single bit in the middle of the file and leaves the stored checksums as they were.
    flipped[flipped.size() / 2] ^= 0x10;
    EXPECT_THROW(plat::probeSound("tone", span(flipped)), std::runtime_error);
    try {
        // The last page loses its end, which must be told apart from a sound that is simply
        // shorter.
        plat::probeSound("tone", span(ogg.substr(0, ogg.size() - 100)));
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("is cut short"), std::string::npos) << e.what();
    }
    try {
        // Bytes after the last page are an error too: the reader expects another page to begin
        // there.
        plat::probeSound("tone", span(ogg + "junk"));
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no page header"), std::string::npos) << e.what();
    }
}

TEST(SoundProbe, RefusesOggHeadersTheGameCannotPlayEvenWithValidChecksums) {
    std::ifstream in("assets/test-pack/sound/tone .ogg", std::ios::binary);
    if (!in) GTEST_SKIP() << "no test pack here";
    std::ostringstream s;
    s << in.rdbuf();
    const std::string ogg = s.str();
    // Pages begin with "OggS", so the last match is taken as the start of the final page, whose
    // position field tells how long the sound is.
    const std::size_t lastPage = ogg.rfind("OggS");
    // Changes a byte as a tool that rewrites the file would: the page checksum still matches.
    auto changed = [&](std::size_t page, std::size_t at, std::initializer_list<int> values) {
        std::string out = ogg;
        std::size_t k = at;
        for (int v : values) out[k++] = char(v);
        // A page header has 27 fixed bytes, the last of them the number of segments, followed by
        // one length byte per segment. The sum of those lengths is the size of the body.
        const std::size_t length = 27 + std::uint8_t(out[page + 26]);
        std::size_t body = 0;
        for (std::size_t i = 0; i < std::uint8_t(out[page + 26]); ++i)
            body += std::uint8_t(out[page + 27 + i]);
        const std::uint32_t crc = plat::oggPageCrc(span(out.substr(page, length + body)));
        // The checksum sits in bytes 22 to 25 of the page, low byte first.
        for (int i = 0; i < 4; ++i) out[page + 22 + i] = char(crc >> (8 * i));
        return out;
    };
    // 27 fixed bytes plus a single segment length come before the packet.
    constexpr std::size_t header = 28;  // the identification packet on the first page
    struct Case {
        const char* what;
        std::string bytes;
        const char* fault;
    };
    // Numbers are stored low byte first: 0x23, 0x56 is 0x5623, or 22051, one more than the real
    // rate. In 0x9B the low half gives a short block of 2^11 samples and the high half a long one
    // of 2^9, which is the wrong way round. The last case sets the final position to 0x40000000
    // samples, about 13.5 hours at 22050 Hz.
    const Case cases[] = {
        {"five channels", changed(0, header + 11, {5}), "5 channels; only mono and stereo"},
        {"odd rate", changed(0, header + 12, {0x23, 0x56, 0, 0}), "a sample rate of 22051 Hz"},
        {"huge rate", changed(0, header + 12, {0xFF, 0xFF, 0xFF, 0xFF}), "a sample rate of 2147483647 Hz"},
        {"no block sizes", changed(0, header + 28, {0}), "invalid block sizes"},
        {"short block longer", changed(0, header + 28, {0x9B}), "invalid block sizes"},
        {"no framing bit", changed(0, header + 29, {0}), "invalid block sizes"},
        {"not the first page", changed(0, 5, {0}), "not alone on the first page"},
        {"hours long", changed(lastPage, lastPage + 6, {0, 0, 0, 0x40}), "a length of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            plat::probeSound("tone", span(c.bytes));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST(SoundProbe, RefusesWavSoundsTheGameCannotPlay) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* fault;
    };
    // These files are well formed, so it is the limits on playback that refuse them: 96 bytes are
    // eight whole frames of six channels, and the empty sound has a proper header but no frames.
    const Case cases[] = {
        {"six channels", wavHeader(1, 6, 8000, 16, 96) + std::string(96, '\0'), "6 channels"},
        {"odd rate", wavHeader(1, 1, 7, 16, 16) + std::string(16, '\0'), "a sample rate of 7 Hz"},
        {"empty", wavHeader(1, 1, 8000, 16, 0), "a length of 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            plat::probeSound("s", span(c.bytes));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

namespace {

// A device that records what the sound system asks of it and refuses to start sounds named "busy".
class DeviceLog final : public plat::Audio {
public:
    std::vector<std::string> calls;

    std::shared_ptr<plat::Sound> decode(const std::string& name, std::span<const std::byte>) override {
        return std::make_shared<plat::Sound>(name, 1);
    }
    // Marks the playback that the next update is to report as ended. One is remembered at a time,
    // so a second call replaces the first.
    void end(plat::Playback& p) { endNext = &p; }

protected:
    // A playback that writes its release and volume calls into the device's log. It holds the
    // device by reference, so the device must outlive it.
    class Channel final : public plat::Playback {
    public:
        Channel(std::shared_ptr<plat::Sound> s, bool looping, double startVolume, DeviceLog& log)
            : Playback(std::move(s), looping, startVolume), log_(log) {}

    protected:
        void release() override { log_.calls.push_back("release " + sound()->name()); }
        void applyVolume(double v) override { log_.calls.push_back("volume " + std::to_string(v)); }

    private:
        DeviceLog& log_;
    };

    std::shared_ptr<plat::Playback> create(const std::shared_ptr<plat::Sound>& s, bool looping,
                                           double v) override {
        return std::make_shared<Channel>(s, looping, v, *this);
    }
    // False tells the audio that the device could not start the sound. The attempt is logged
    // either way.
    bool start(plat::Playback& p) override {
        calls.push_back("start " + p.sound()->name());
        return p.sound()->name() != "busy";
    }
    // True means the playback has ended. The elapsed time is ignored, so nothing ends here until
    // end() names it.
    bool advance(plat::Playback& p, double) override { return &p == endNext; }
    void pauseAll(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }

private:
    const plat::Playback* endNext = nullptr;
};

}  // namespace

TEST(Audio, DrivesTheDeviceOnlyWhileAPlaybackIsPlaying) {
    DeviceLog device;
    auto refused = device.play(sound("busy", 1));
    EXPECT_TRUE(refused->complete.get());  // could not start: complete at once
    // A refused playback is over, so neither this volume nor the dispose after it may reach the
    // device: "start busy" stays its only entry.
    refused->volume.set(0.5);
    refused->dispose();

    auto fading = device.loop(sound("wind", 1), 1);
    fading->volume.animateTo(0.5, 1);
    // Half way from 1 to 0.5 the volume is 0.75, which to_string writes with six decimals. The
    // starting volume is not sent as a call of its own.
    device.update(0.5);
    fading->dispose();
    // After the release, a volume set by hand must not reach the device, and the next update must
    // not carry the old fade on.
    fading->volume.set(0.2);
    device.update(0.5);

    auto once = device.play(sound("jump", 1));
    device.end(*once);
    device.update(0.1);
    // The update has already released this playback, so disposing it must not log a second
    // release.
    once->dispose();

    device.setHidden(true);
    // Hiding twice pauses once: the device hears only of real changes of state.
    device.setHidden(true);
    device.setHidden(false);
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{"start busy", "start wind", "volume 0.750000", "release wind",
                                        "start jump", "release jump", "pause", "resume"}));
}

TEST(SoundProbe, EveryCutOfASoundIsReadOrRefusedCleanly) {
    std::ifstream in("assets/test-pack/sound/tone .ogg", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string ogg = s.str();
    const std::string wav = wavHeader(1, 1, 8000, 16, 64) + std::string(64, '\0');
    for (const std::string* file : {&ogg, &wav}) {
        // Without the test pack the stream does not open and the text stays empty. The Ogg part is
        // then passed over and the WAV part still runs, so this test needs no skip.
        if (file->empty()) continue;
        // Tries every length from 0 to one byte short of the whole file. No such part may pass as
        // a sound, and the fault has to be a runtime_error, as another exception type would escape
        // the handler and fail the test.
        for (std::size_t cut = 0; cut < file->size(); ++cut) {
            try {
                plat::probeSound("cut", span(file->substr(0, cut)));
                ADD_FAILURE() << "a cut file of " << cut << " bytes was read";
            } catch (const std::runtime_error&) {
            }
        }
    }
}
