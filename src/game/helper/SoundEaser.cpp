/*
 * Fades one looping playback by its volume alone: play and stop retarget that volume from wherever
 * it stands, and a change listener ends the loop when a fade-out arrives at 0.
 */
#include "helper/SoundEaser.hpp"

#include <algorithm>

#include "Main.hpp"
#include "platform/Audio.hpp"

SoundEaser::SoundEaser(std::shared_ptr<plat::Sound> eased, double loudest)
    : sound(std::move(eased)), maxVolume(loudest) {}

SoundEaser::~SoundEaser() {
    waitListener.cut();
    if (playback) playback->dispose();
}

void SoundEaser::play() {
    if (!playback) playback = Main::audio->loop(sound, 0);
    const double present = playback->volume.get();
    // The seconds equal the distance left, which keeps the pace at one unit per second: from 0.25
    // to 1 takes 0.75 s.
    playback->volume.animateTo(maxVolume, std::max(0.0, maxVolume - present));
    waitListener.dispose();
}

void SoundEaser::stop() {
    // A fade-out already under way keeps its one listener.
    if (!playback || waitListener.connected()) return;
    const double present = playback->volume.get();
    // Already silent: there is no fade whose end could be waited for.
    if (present <= 0) {
        release();
        return;
    }
    playback->volume.animateTo(0, present);
    waitListener =
        playback->volume.changed.connect([this](double now, double before) { disableOnZero(now, before); });
}

void SoundEaser::disableOnZero(double newVolume, double) {
    if (newVolume != 0) return;
    waitListener.dispose();
    release();
}

void SoundEaser::release() {
    released_ = std::move(playback);
    playback = nullptr;
    released_->dispose();
}
