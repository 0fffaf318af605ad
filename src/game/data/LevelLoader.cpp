#include "data/LevelLoader.hpp"

#include <stdexcept>
#include <string>

#include "data/LevelTable.hpp"

void LevelLoader::loadLevelTable() {
    if (levels.empty()) levels = readSceneLayouts(levelTableText(), "level table", "level");
}

void LevelLoader::loadLevel(System&, int levelNumber) {
    loadLevelTable();
    if (levelNumber < 1 || levelNumber > static_cast<int>(levels.size()))
        throw std::runtime_error("level table: there is no level " + std::to_string(levelNumber) +
                                 " (it holds levels 1 to " + std::to_string(levels.size()) + ")");
    lastLevel = levelNumber;
}
