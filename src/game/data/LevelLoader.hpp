#pragma once

class System;

/// Builds a level's entities from the level table.
class LevelLoader {
public:
    /// Builds level `levelNumber` (from 1) into `system` and makes it `lastLevel`.
    static void loadLevel(System& system, int levelNumber);

    static inline int lastLevel = 0;  // the level last loaded; 0 before the first
};
