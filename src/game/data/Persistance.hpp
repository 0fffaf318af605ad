#pragma once
#include <cstdint>

namespace plat {
class Storage;
}

/// The stored sound switches and progress. Every call reads or writes the engine's storage at once:
/// "music" and "sfx" (true when absent), "level" + number (best score, absent until first
/// finished, never lowered) and "lastUnlocked" (highest level finished, 0 when absent, never lowered).
class Persistance {
public:
    /// Adds setCrystals to levelFinished of Game, before the screens add theirs.
    static void initialize();

    static bool getMusicEnabled();
    static void setMusicEnabled(bool on);
    static bool getSfxEnabled();
    static void setSfxEnabled(bool on);
    /// True while no score is stored for level 1.
    static bool firstTimePlaying();
    /// Keeps the best score of the level last loaded and raises lastUnlocked.
    static void setCrystals(std::int32_t count);
    static std::int32_t getLastUnlocked();
    static void setLastUnlocked(std::int32_t level);

private:
    static plat::Storage& storage();
};
