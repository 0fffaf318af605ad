/*
 * Supplies the allowed names and reference figures that the level checks compare a layout with.
 * Separate outdoor and castle sets are built for ground and decoration, and namesOf joins them
 * into one set per kind. checkItem asks namesOf whether a name fits its kind, then the smaller
 * sets whether it fits the level's setting. Each set or table is a function-local static, built on
 * the first call and constant afterwards, so callers may keep the references and one builder may
 * call another without regard to start-up order.
 */
#include "LevelNames.hpp"

#include "data/BodyOutlines.hpp"

namespace levelcheck {

namespace {

// Both ends are included, and a range with from above to adds nothing. The set comes in by value,
// so the caller's own set stays as it was and the result must be assigned back to grow it.
NameSet numbered(const std::string& stem, int from, int to, NameSet set = {}) {
    for (int i = from; i <= to; ++i) set.insert(stem + std::to_string(i));
    return set;
}

}  // namespace

const NameSet& outdoorGround() {
    // The outdoor tiles of the catalogue's ground list.
    static const NameSet names = [] {
        NameSet n;
        for (const std::string_view name : groundMaterialNames)
            if (name.starts_with("GroundTile")) n.emplace(name);
        return n;
    }();
    return names;
}

const NameSet& castleGround() {
    // The first block has no number, so it goes in as the starting set: CastleBlock, then
    // CastleBlock2 to CastleBlock6, six names.
    static const NameSet names = numbered("CastleBlock", 2, 6, {"CastleBlock"});
    return names;
}

// GroundTileBlank and the CliffSide names count as decoration here, though isEarth treats their
// pictures as earth.
const NameSet& outdoorDecoration() {
    static const NameSet names = [] {
        NameSet n = {"BackgroundBush1",
                     "BackgroundBush2",
                     "BackgroundBush3",
                     "BackgroundRock",
                     "BackgroundRock2",
                     "BackgroundRock3",
                     "BackgroundRock4",
                     "Banner",
                     "Bush",
                     "Bush2",
                     "Bush3",
                     "Bush4",
                     "CastleBackground",
                     "CastleBackground2",
                     "CastleBackground3",
                     "CastleBackground4",
                     "CliffSide1",
                     "CliffSide3",
                     "CliffSide4",
                     "CliffSide5",
                     "GroundTileBlank",
                     "House"};
        // The 22 names above plus 6, 6, 14 and 4 numbered ones make 52. RockDecor without a number
        // is not among them: it belongs to the Static kind.
        n = numbered("RockDecor", 1, 6, n);
        n = numbered("RockDecorSmall", 1, 6, n);
        n = numbered("Scratch", 1, 14, n);
        return numbered("Tree", 1, 4, n);
    }();
    return names;
}

const NameSet& castleDecoration() {
    static const NameSet names = {"CastleCandle",     "CastleChair", "CastleColumn", "CastleCurtain",
                                  "CastleFlowerPot",  "CastleGlass", "CastleShelf",  "CastleShieldSwordSet",
                                  "CastleSwordDecor", "CastleTable", "CastleWindow", "Torch"};
    return names;
}

const NameSet& namesOf(ObjectType type) {
    static const NameSet removable = {
        "BarrelSide",           "Barrel",         "Box",           "SwingingDoor",
        "SwingingDoorWoodLong", "SmallDropDoor2", "SmallDropDoors"};
    // RockObject2 to RockObject4 are allowed for this kind and so pass F8, yet checkItem still
    // reports them under F11.
    static const NameSet nonRemovable = {
        "SwingingDoorMetal", "SwingingDoorMetaSmall", "SwingingDoorMetalLong", "RockBlock",   "RockBlock2",
        "RockObject1",       "RockObject2",           "RockObject3",           "RockObject4", "CircleRock",
        "CircleRock2"};
    static const NameSet collectible = {
        "Coin", "Diamond", "Fruit", "Key", "Meat", "TreasureChestOpened", "TreasureChestNewOpened"};
    static const NameSet rock = {"RockDecor"}, metal = {"MetalNail"}, wooden = {"WoodenNail"},
                         guard = {"DeathKnightIdle"}, trampoline = {"Trampoline"},
                         angled = {"TrampolineAngle"};
    // Works on a copy, so outdoorGround itself keeps only outdoor names. L3 depends on that
    // separation.
    static const NameSet ground = [] {
        NameSet n = outdoorGround();
        n.insert(castleGround().begin(), castleGround().end());
        return n;
    }();
    static const NameSet decoration = [] {
        NameSet n = outdoorDecoration();
        n.insert(castleDecoration().begin(), castleDecoration().end());
        return n;
    }();
    // There is no default, so a compiler can warn when a new ObjectType has no case. A value
    // outside the cases falls through to the decoration set.
    switch (type) {
        case ObjectType::Removable:
            return removable;
        case ObjectType::NonRemovable:
            return nonRemovable;
        case ObjectType::Collectible:
            return collectible;
        case ObjectType::Static:
            return rock;
        case ObjectType::MetalNail:
            return metal;
        case ObjectType::WoodenNail:
            return wooden;
        case ObjectType::Guard:
            return guard;
        case ObjectType::Background:
            return decoration;
        case ObjectType::Ground:
            return ground;
        case ObjectType::Trampoline:
            return trampoline;
        case ObjectType::TrampolineAngled:
            return angled;
    }
    return decoration;
}

// The seven collectible figures add up to 37 + 32 + 27 + 22 + 20 + 8 + 4 = 150, which is 50 levels
// of the 3 treasure items L1 asks for.
const std::map<std::string, int, std::less<>>& tableNameCounts() {
    static const std::map<std::string, int, std::less<>> counts = {
        {"GroundTile1", 15},
        {"GroundTile2", 13},
        {"GroundTile3", 11},
        {"GroundTile4", 5},
        {"GroundTile5", 16},
        {"GroundTileEdge", 34},
        {"GroundTileEdge2", 18},
        {"GroundTileEdge3", 32},
        {"GroundTileInclineDecline", 10},
        {"GroundTileInclineDecline2", 8},
        {"GroundTileInclineLoop", 3},
        {"GroundTileInclineLoop2", 1},
        {"GroundTileInclineLoop3", 2},
        {"CastleBlock", 93},
        {"CastleBlock2", 36},
        {"CastleBlock3", 39},
        {"CastleBlock4", 41},
        {"CastleBlock5", 60},
        {"CastleBlock6", 51},
        {"Barrel", 66},
        {"BarrelSide", 78},
        {"Box", 51},
        {"SmallDropDoor2", 59},
        {"SmallDropDoors", 21},
        {"SwingingDoor", 64},
        {"SwingingDoorWoodLong", 22},
        {"SwingingDoorMetaSmall", 44},
        {"SwingingDoorMetal", 36},
        {"SwingingDoorMetalLong", 15},
        {"RockBlock", 10},
        {"RockBlock2", 4},
        {"CircleRock", 5},
        {"CircleRock2", 6},
        {"RockObject1", 1},
        {"Fruit", 37},
        {"Coin", 32},
        {"Diamond", 27},
        {"TreasureChestOpened", 22},
        {"Meat", 20},
        {"TreasureChestNewOpened", 8},
        {"Key", 4},
        {"RockDecor", 5},
        {"WoodenNail", 224},
        {"MetalNail", 216},
        {"DeathKnightIdle", 80},
        {"Trampoline", 6},
        {"TrampolineAngle", 42},
    };
    return counts;
}

const std::map<int, TellingLevel>& tellingLevels() {
    using T = TellingLevel;
    // Fields are filled by position and nine of the ten are ints, so a swapped pair would still
    // compile. Level 1 reads as 4 layers, 35 items, 2 guards, three Fruit, 3 wooden and 0 metal
    // nails, 2 removable, 0 non-removable, 0 trampolines. The key repeats the entry's level
    // number, and the two must agree.
    static const std::map<int, TellingLevel> levels = {
        {1, T{1, 4, 35, 2, {"Fruit", "Fruit", "Fruit"}, 3, 0, 2, 0, 0}},
        {2, T{2, 4, 69, 2, {"TreasureChestNewOpened", "Fruit", "Fruit"}, 2, 0, 5, 3, 0}},
        {3, T{3, 3, 37, 1, {"Fruit", "Coin", "TreasureChestOpened"}, 2, 0, 6, 1, 0}},
        {5, T{5, 4, 26, 2, {"TreasureChestOpened", "Diamond", "Diamond"}, 4, 0, 0, 2, 0}},
        {6, T{6, 4, 31, 2, {"Diamond", "Fruit", "TreasureChestOpened"}, 0, 0, 8, 0, 0}},
        {14, T{14, 2, 91, 2, {"TreasureChestOpened", "Coin", "Fruit"}, 12, 3, 7, 4, 0}},
        {15, T{15, 1, 90, 2, {"TreasureChestNewOpened", "Diamond", "Fruit"}, 26, 10, 24, 6, 0}},
        {21, T{21, 3, 35, 2, {"Diamond", "TreasureChestOpened", "Coin"}, 2, 2, 4, 3, 1}},
        {22, T{22, 2, 25, 2, {"TreasureChestOpened", "Diamond", "Fruit"}, 0, 0, 8, 1, 0}},
        {24, T{24, 4, 44, 2, {"TreasureChestOpened", "Fruit", "Meat"}, 6, 10, 6, 4, 1}},
        {26, T{26, 2, 32, 1, {"Coin", "Key", "Meat"}, 0, 4, 5, 0, 1}},
        {28, T{28, 2, 34, 2, {"Coin", "Coin", "Meat"}, 6, 0, 4, 2, 1}},
        {36, T{36, 1, 61, 1, {"Fruit", "Coin", "TreasureChestOpened"}, 2, 28, 15, 3, 0}},
        {40, T{40, 1, 70, 1, {"Diamond", "Coin", "Fruit"}, 3, 22, 6, 8, 8}},
        {44, T{44, 1, 37, 3, {"Coin", "Diamond", "Meat"}, 2, 1, 6, 0, 3}},
        {48, T{48, 2, 75, 2, {"Meat", "Diamond", "Coin"}, 10, 16, 23, 3, 1}},
        {50, T{50, 2, 30, 2, {"Coin", "Coin", "TreasureChestOpened"}, 0, 0, 7, 2, 0}},
    };
    return levels;
}

}  // namespace levelcheck
