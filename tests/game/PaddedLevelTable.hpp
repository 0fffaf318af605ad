#pragma once
// Tests that need level numbers beyond level 1 without the pictures of the real levels: a level
// table made of copies of level 1, which the fixture pack can draw.
#include <cstddef>
#include <vector>

#include "data/LevelLoader.hpp"
#include "data/SceneLayout.hpp"

namespace fixture {

/// Makes the level table `count` copies of level 1; puts the real table back afterwards.
class PaddedLevelTable {
public:
    explicit PaddedLevelTable(std::size_t count) {
        LevelLoader::loadLevelTable();
        saved_ = LevelLoader::levels;
        LevelLoader::levels.assign(count, saved_.front());
    }
    ~PaddedLevelTable() { LevelLoader::levels = saved_; }
    PaddedLevelTable(const PaddedLevelTable&) = delete;
    PaddedLevelTable& operator=(const PaddedLevelTable&) = delete;

private:
    std::vector<SceneLayout> saved_;
};

}  // namespace fixture
