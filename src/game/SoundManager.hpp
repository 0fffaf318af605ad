#pragma once
#include <memory>
#include <string>

#include "helper/SoundEaser.hpp"

namespace plat {
class Playback;
class Sound;
}  // namespace plat

/// The sound switches, the music (an intro once, then a loop) and the forest ambience.
class SoundManager {
public:
    /// Reads the stored switches and starts the intro and the ambience when music is on.
    static void initialize();
    /// Plays a sound of the pack once at full volume while effects are on.
    static void play(const std::string& name);
    /// Inside the castle the forest ambience falls silent.
    static void inCastle(bool inside);
    static bool get_musicEnabled() { return musicEnabled; }
    /// Switches music and ambience; stores nothing. Returns `on`.
    static bool set_musicEnabled(bool on);
    /// The intro playback's completion listener.
    static void introFinished(bool complete, bool previous);

    static inline bool sfxEnabled = true;
    static inline std::shared_ptr<plat::Sound> musicIntro;
    static inline std::shared_ptr<plat::Sound> musicLoop;
    static inline std::shared_ptr<plat::Sound> backgroundNoise;
    static inline std::shared_ptr<plat::Playback> musicPlayback;
    static inline std::unique_ptr<SoundEaser> backgroundEaser;

    /// Drops every sound and playback; for a fresh start in tests.
    static void reset();

private:
    static inline bool musicEnabled = true;
    static inline std::shared_ptr<plat::Playback> retired_;  // the finished intro
};
