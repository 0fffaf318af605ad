#pragma once
// The built-in level table: data/levels/levelNN.json, compiled into the program.

#include <string_view>

/// The number of levels the game is made of.
inline constexpr int levelCount = 50;

/// Levels 26 to 50 play inside the castle; the others outdoors.
constexpr bool isCastleLevel(int level) {
    return level >= 26 && level <= 50;
}

/// Level `levelNumber`'s layout as the JSON text of its file (one scene layout), or an empty
/// view when that level has no file, or the number lies outside 1 to `levelCount`.
std::string_view levelText(int levelNumber);
