/*
 * Renders a fixed catalogue of sounds and writes each as an Ogg file. renderSounds runs finish on
 * the entries in parallel: it calls the entry's generator, brings the result to its level, fades
 * one-shot sounds and interleaves stereo. writeSounds then encodes in parallel and saves the files
 * one after another under packDir. Both stages keep catalogue order, from which the stream serials
 * are derived.
 */
#include "audio/Sounds.hpp"

#include <array>
#include <fstream>
#include <functional>
#include <future>
#include <stdexcept>

#include "audio/Effects.hpp"
#include "audio/Mix.hpp"
#include "audio/Music.hpp"
#include "audio/OggWriter.hpp"

namespace assetgen {

namespace {

using namespace audio;

// Rendered sounds are built without a rate, and encodeOgg falls back to audio::sampleRate, so the
// two constants have to agree.
static_assert(soundSampleRate == audio::sampleRate);

struct Entry {
    const char* path;
    bool loops;
    double levelDb;  // RMS of the loudest 50 ms (effects) or of the whole piece (music)
    // Runs on a worker thread alongside the other entries, so generators must not share changing
    // state.
    std::function<Stereo()> render;
    bool music = false;
};

// Music sits under the effects: steady, with its peaks well clear of full scale.
constexpr double musicDb = -21.0;
constexpr double musicPeakDb = -3.0;

// Adapts a plain mono generator to Entry::render by leaving the right channel empty, which finish
// reads as mono.
std::function<Stereo()> mono(Mono (*make)()) {
    return [make] {
        Mono m = make();
        return Stereo{std::move(m), {}};
    };
}

// Binds a variant number as well, so one generator serves several files, as barSqueak does with 1
// and 2.
std::function<Stereo()> mono(Mono (*make)(int), int which) {
    return [make, which] {
        Mono m = make(which);
        return Stereo{std::move(m), {}};
    };
}

// Built once and kept until the program ends, so the jobs in renderSounds may hold references to
// its entries. Position sets the serial in writeSounds, so inserting a row changes the bytes of
// the files after it.
const std::vector<Entry>& catalogue() {
    static const std::vector<Entry> entries{
        {"sound/MUSIC/ZUB2 - Background Music_1 NO LOOP .ogg", false, musicDb, openingMusic, true},
        {"sound/MUSIC/ZUB2 - Background Music_2_LOOP .ogg", true, musicDb, mainLoopMusic, true},
        {"sound/SFX/ZUB2 - Forest Noises Background SHORT LOOP.ogg", true, -24.0, forestAmbience},
        {"sound/SFX/ZUB2 - Barrel Rotating FX.ogg", true, -24.0, mono(barrelRolling)},
        {"sound/SFX/ZUB2 - Bar Squeek_1.ogg", false, -18.0, mono(barSqueak, 1)},
        {"sound/SFX/ZUB2 - Bar Squeek_2.ogg", false, -18.0, mono(barSqueak, 2)},
        {"sound/SFX/ZUB2 - Rebound.ogg", false, -14.0, mono(rebound)},
        {"sound/SFX/ZUB2 - Surface GRASS.ogg", false, -15.0, mono(surfaceGrass)},
        {"sound/SFX/ZUB2 - Surface HARD.ogg", false, -14.0, mono(surfaceHard)},
        {"sound/SFX/ZUB2 - Surface WOOD.ogg", false, -14.0, mono(surfaceWood)},
        {"sound/SFX/ZUB2 - Level Change Harp Effect.ogg", false, -15.0, mono(levelChangeHarp)},
        {"sound/SFX/ZUB2 - TAP SCREEN.ogg", false, -16.0, mono(tapScreen)},
        {"sound/SFX/ZUB2 - Object Disappear.ogg", false, -15.0, mono(objectDisappear)},
        {"sound/SFX/ZUB2 - Guard HIT.ogg", false, -13.0, mono(guardHit)},
        {"sound/SFX/ZUB2 - Hero Jump.ogg", false, -17.0, mono(heroJump)},
        {"sound/SFX/ZUB2 - Hero Footstep_1.ogg", false, -22.0, mono(footstep, 1)},
        {"sound/SFX/ZUB2 - Hero Footstep_2.ogg", false, -22.0, mono(footstep, 2)},
        {"sound/SFX/ZUB2 - Hero Footstep_3.ogg", false, -22.0, mono(footstep, 3)},
        {"sound/SFX/ZUB2 - Hero Pick Up Object.ogg", false, -14.0, mono(pickUp)},
        {"sound/SFX/ZUB2 - Chest Open.ogg", false, -15.0, mono(chestOpen)},
        {"sound/SFX/ZUB2 - Chest Treasure.ogg", false, -15.0, mono(chestTreasure)},
        {"sound/SFX/ZUB2 - White Hand Appears.ogg", false, -16.0, mono(whiteHandAppears)},
        {"sound/SFX/ZUB2 - Score Screening FX.ogg", false, -14.0, mono(scoreScreening)},
        {"sound/SFX/ZUB2 - Score Screen Star_1.ogg", false, -13.0, mono(scoreStar, 1)},
        {"sound/SFX/ZUB2 - Score Screen Star_2.ogg", false, -13.0, mono(scoreStar, 2)},
        {"sound/SFX/ZUB2 - Score Screen Star_3.ogg", false, -13.0, mono(scoreStar, 3)},
        {"sound/SFX/ZUB2 - Score Screen PERFECT.ogg", false, -12.0, mono(scorePerfect)},
        {"sound/SFX/ZUB2 - Start Screen Text FX.ogg", false, -13.0, mono(startScreenText)},
        {"sound/SFX/ZUB2 - Swoosh IN for Barrels.ogg", false, -16.0, mono(swooshIn)},
        {"sound/SFX/ZUB2 - Swoosh OUT for Barrels.ogg", false, -17.0, mono(swooshOut)},
        {"sound/SFX/ZUB2 - Level Select Barrels Rotating FX.ogg", false, -16.0, mono(levelSelectBarrels)},
        {"sound/SFX/ZUB2 - Mouse Click.ogg", false, -18.0, mono(mouseClick)},
    };
    return entries;
}

RenderedSound finish(const Entry& entry) {
    Stereo s = entry.render();
    bool stereo = !s.right.empty();
    RenderedSound sound{entry.path, entry.loops, stereo ? 2 : 1, {}};
    if (stereo) {
        if (entry.music)
            normalise(s, entry.levelDb, musicPeakDb, 0.0);
        else
            normalise(s, entry.levelDb);
        // Loops get no fades, since a dip at either end would be heard at each repeat.
        if (!entry.loops) {
            fadeIn(s.left, 0.002);
            fadeIn(s.right, 0.002);
            fadeOut(s, 0.01);
        }
        // Left and right alternate: frame i lands at 2i and 2i + 1.
        sound.samples.resize(2 * s.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            sound.samples[2 * i] = s.left[i];
            sound.samples[2 * i + 1] = s.right[i];
        }
    } else {
        normalise(s.left, entry.levelDb);
        if (!entry.loops) {
            // The fade comes before the silence is added; the other way round, 1 ms of silence
            // would use up half of the 2 ms fade.
            fadeIn(s.left, 0.002);
            fadeOut(s.left, 0.01);
            // A millisecond of silence first gives the encoder room before a sharp onset.
            s.left.insert(s.left.begin(), samplesOf(0.001), 0.0f);
        }
        sound.samples = std::move(s.left);
    }
    return sound;
}

}  // namespace

std::vector<RenderedSound> renderSounds() {
    // Each sound is independent of the others, so they render side by side.
    std::vector<std::future<RenderedSound>> jobs;
    // std::cref hands over a reference where std::async would copy the entry. Below, get waits for
    // each job in turn, so results keep catalogue order, and it rethrows what a job threw.
    for (const Entry& entry : catalogue())
        jobs.push_back(std::async(std::launch::async, finish, std::cref(entry)));
    std::vector<RenderedSound> sounds;
    for (auto& job : jobs) sounds.push_back(job.get());
    return sounds;
}

void writeSounds(const std::filesystem::path& packDir) {
    std::vector<RenderedSound> sounds = renderSounds();
    // Must be declared after sounds: the tasks read its samples by reference, and if a write
    // throws, these futures are destroyed first and wait for their tasks before the samples go
    // away.
    std::vector<std::future<std::vector<std::uint8_t>>> encoded;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const RenderedSound& s = sounds[i];
        float quality = s.channels == 2 ? 0.4f : 0.5f;
        // Taken from the position, so it is unique within the pack and the same on each run.
        int serial = int(i) + 1;
        encoded.push_back(std::async(std::launch::async, [&s, quality, serial] {
            return encodeOgg(s.samples, s.channels, quality, serial);
        }));
    }
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        std::vector<std::uint8_t> bytes = encoded[i].get();
        std::filesystem::path file = packDir / std::filesystem::path(sounds[i].path);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the remaining bytes, so the check below catches a full disk as well as a
        // file that never opened.
        out.close();
        if (!out) throw std::runtime_error("cannot write sound file \"" + file.string() + "\"");
    }
}

}  // namespace assetgen
