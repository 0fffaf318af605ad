#pragma once
// Until the level table holds all its levels, tests that need a level number beyond it fill the
// table with copies of level 1.
#include <cstddef>
#include <vector>

#include "data/LevelLoader.hpp"
#include "data/SceneLayout.hpp"

namespace fixture {

/// Fills the level table up to `count` levels with copies of level 1; puts it back afterwards.
class PaddedLevelTable {
public:
    explicit PaddedLevelTable(std::size_t count) {
        LevelLoader::loadLevelTable();
        saved_ = LevelLoader::levels;
        while (LevelLoader::levels.size() < count) LevelLoader::levels.push_back(saved_.front());
    }
    ~PaddedLevelTable() { LevelLoader::levels = saved_; }
    PaddedLevelTable(const PaddedLevelTable&) = delete;
    PaddedLevelTable& operator=(const PaddedLevelTable&) = delete;

private:
    std::vector<SceneLayout> saved_;
};

}  // namespace fixture
