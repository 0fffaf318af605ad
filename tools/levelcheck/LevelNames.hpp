#pragma once
// The names each kind of level item may carry, and the table's known figures.

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "data/LevelTable.hpp"
#include "data/ObjectType.hpp"

namespace levelcheck {

using NameSet = std::set<std::string, std::less<>>;

/// The graphics a kind may name; Background is split into outdoor and castle decoration.
const NameSet& namesOf(ObjectType type);
const NameSet& outdoorDecoration();
const NameSet& castleDecoration();
const NameSet& outdoorGround();
const NameSet& castleGround();

inline bool isOutdoorLevel(int level) {
    return !isCastleLevel(level);
}

/// The table's count of each name it gives a figure for (every kind but decoration).
const std::map<std::string, int, std::less<>>& tableNameCounts();

/// What the telling levels are known to hold.
struct TellingLevel {
    int level;
    int layers, items, guards;
    std::multiset<std::string> treasure;
    int wooden, metal, removable, nonRemovable, trampolines;
};
const std::map<int, TellingLevel>& tellingLevels();

}  // namespace levelcheck
