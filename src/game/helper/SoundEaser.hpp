#pragma once
#include <memory>

#include "platform/Signal.hpp"

namespace plat {
class Playback;
class Sound;
}  // namespace plat

/// Keeps one sound looping and fades its volume in and out at one volume unit per second.
class SoundEaser {
public:
    explicit SoundEaser(std::shared_ptr<plat::Sound> sound, double maxVolume = 1);
    ~SoundEaser();
    SoundEaser(const SoundEaser&) = delete;
    SoundEaser& operator=(const SoundEaser&) = delete;

    /// Starts the loop at volume 0 if silent, then fades to maxVolume; a fade-out turns back.
    void play();
    /// Fades to 0, then releases the playback.
    void stop();
    /// The fading volume's change listener.
    void disableOnZero(double newVolume, double oldVolume);

    std::shared_ptr<plat::Sound> sound;
    double maxVolume;
    std::shared_ptr<plat::Playback> playback;
    plat::Connection waitListener;  // connected while a fade-out waits for 0

private:
    void release();

    std::shared_ptr<plat::Playback> released_;  // outlives the dispatch that released it
};
