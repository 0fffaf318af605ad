/*
 * Keeps the sound switches and passes the music from intro to loop. initialize loads the sounds
 * and starts the intro, whose completion signal leads to introFinished and the loop.
 * set_musicEnabled steers music and ambience together afterwards, while inCastle touches the
 * ambience alone.
 */
#include "SoundManager.hpp"

#include "Main.hpp"
#include "data/Persistance.hpp"
#include "platform/Assets.hpp"
#include "platform/Audio.hpp"

namespace {

plat::Audio& audio() {
    return *Main::audio;
}

void startLoop() {
    SoundManager::musicPlayback = audio().loop(SoundManager::musicLoop, 1);
}

}  // namespace

void SoundManager::initialize() {
    sfxEnabled = Persistance::getSfxEnabled();
    // On a fresh start musicLoop is still null here, so this only stores the switch; after the
    // loading below it would start the loop over the intro.
    set_musicEnabled(Persistance::getMusicEnabled());
    musicIntro = Main::pack->sound("sound/MUSIC/ZUB2 - Background Music_1 NO LOOP ");
    musicLoop = Main::pack->sound("sound/MUSIC/ZUB2 - Background Music_2_LOOP ");
    backgroundNoise = Main::pack->sound("sound/SFX/ZUB2 - Forest Noises Background SHORT LOOP");
    backgroundEaser = std::make_unique<SoundEaser>(backgroundNoise, 0.7);
    if (musicEnabled) {
        musicPlayback = audio().play(musicIntro, 1);
        musicPlayback->complete.changed.connect([](bool now, bool before) { introFinished(now, before); });
        backgroundEaser->play();
    }
}

void SoundManager::play(const std::string& name) {
    if (!sfxEnabled || Main::pack == nullptr || Main::audio == nullptr) return;
    audio().play(Main::pack->sound(name), 1);
}

void SoundManager::inCastle(bool inside) {
    // Before initialize there is no ambience to switch.
    if (!backgroundEaser) return;
    if (inside) {
        backgroundEaser->stop();
    } else if (musicEnabled) {
        backgroundEaser->play();
    }
}

bool SoundManager::set_musicEnabled(bool on) {
    // Setting the value it has changes nothing: a second loop must never start.
    const bool changed = on != musicEnabled;
    // Set before the playback is disposed, so introFinished would start no loop if it were called
    // from there.
    musicEnabled = on;
    if (!musicLoop || !changed) return on;
    if (!on) {
        if (auto playing = std::move(musicPlayback)) playing->dispose();
        musicPlayback = nullptr;
        backgroundEaser->stop();
    } else {
        // Switching on goes straight to the loop, even if the intro was cut short.
        startLoop();
        backgroundEaser->play();
    }
    return on;
}

void SoundManager::introFinished(bool complete, bool) {
    if (!complete || !musicEnabled) return;
    // Runs inside the intro's own signal: keep the intro alive past this dispatch.
    retired_ = std::move(musicPlayback);
    if (retired_) retired_->dispose();
    startLoop();
}

void SoundManager::reset() {
    backgroundEaser.reset();
    if (musicPlayback) musicPlayback->dispose();
    musicPlayback = nullptr;
    retired_ = nullptr;
    musicIntro = musicLoop = backgroundNoise = nullptr;
    sfxEnabled = true;
    musicEnabled = true;
}
