/*
 * Keeps progress and sound switches in the storage Main::storage points to, which must exist
 * before the first read or write. A finished level arrives at setCrystals through the signal
 * connected in initialize, and LevelLoader::lastLevel tells which level it was.
 */
#include "data/Persistance.hpp"

#include <string>

#include "Main.hpp"
#include "core/Game.hpp"
#include "data/LevelLoader.hpp"
#include "platform/Storage.hpp"

namespace {

std::string levelKey(std::int32_t level) {
    return "level" + std::to_string(level);
}

}  // namespace

plat::Storage& Persistance::storage() {
    return *Main::storage;
}

void Persistance::initialize() {
    Game::levelFinished.connect([](std::int32_t count) { setCrystals(count); });
}

bool Persistance::getMusicEnabled() {
    return storage().getBool("music", true);
}

void Persistance::setMusicEnabled(bool on) {
    storage().setBool("music", on);
}

bool Persistance::getSfxEnabled() {
    return storage().getBool("sfx", true);
}

void Persistance::setSfxEnabled(bool on) {
    storage().setBool("sfx", on);
}

bool Persistance::firstTimePlaying() {
    return storage().getInt(levelKey(1), -1) == -1;
}

void Persistance::setCrystals(std::int32_t count) {
    const std::int32_t level = LevelLoader::lastLevel;
    const std::int32_t best = storage().getInt(levelKey(level), -1);
    // The default of -1 lets a first score of 0 be stored, since -1 < 0; for level 1 that also
    // turns firstTimePlaying false.
    if (best < count) storage().setInt(levelKey(level), count);
    if (level > getLastUnlocked()) setLastUnlocked(level);
}

std::int32_t Persistance::getLastUnlocked() {
    return storage().getInt("lastUnlocked", 0);
}

void Persistance::setLastUnlocked(std::int32_t level) {
    storage().setInt("lastUnlocked", level);
}
