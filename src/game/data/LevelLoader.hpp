#pragma once
// Builds a level's entities, bodies, nails, guards and trampolines from the level table.

#include <vector>

#include "data/SceneLayout.hpp"

class System;

class LevelLoader {
public:
    LevelLoader() = delete;

    /// Builds level `levelNumber` (from 1) into `system` and makes it `lastLevel`.
    /// A number outside the table throws std::runtime_error and changes nothing.
    static void loadLevel(System& system, int levelNumber);

    /// Reads the built-in level table into `levels` once; later calls do nothing. A
    /// damaged table throws std::runtime_error naming the level, layer and item.
    static void loadLevelTable();

    static inline std::vector<SceneLayout> levels;  // level n at n - 1
    static inline int lastLevel = 0;                // the level last loaded; 0 before the first
};
