#include "data/LevelLoader.hpp"

void LevelLoader::loadLevel(System&, int levelNumber) {
    lastLevel = levelNumber;
}
