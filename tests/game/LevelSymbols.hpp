#pragma once
// Sprite-sheet records for every graphic a level of the table uses, for test packs: one
// 20 x 20 frame at the sheet's origin, two frames for the graphics the game plays as
// animations.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/LevelLoader.hpp"
#include "data/MyLibrary.hpp"
#include "platform/headless/Harness.hpp"
#include "rendering/AnimationData.hpp"

inline std::vector<AnimationData> levelSymbols(int level) {
    LevelLoader::loadLevelTable();
    std::set<std::string> names;
    std::set<std::string> animated;
    for (const LayoutLayer& layer : LevelLoader::levels.at(static_cast<std::size_t>(level - 1)).layers)
        for (const LayoutItem& item : layer.items) {
            names.insert(item.name);
            switch (*item.type) {
                case ObjectType::Removable:
                case ObjectType::WoodenNail:
                case ObjectType::Guard:
                case ObjectType::Collectible:
                case ObjectType::Trampoline:
                case ObjectType::TrampolineAngled:
                    animated.insert(item.name);
                    break;
                case ObjectType::NonRemovable:
                case ObjectType::Static:
                case ObjectType::MetalNail:
                case ObjectType::Background:
                case ObjectType::Ground:
                    break;
            }
        }
    std::vector<AnimationData> out;
    for (const std::string& name : names) {
        AnimationData a{"level." + name, 1, {{0, 0, 20, 20, -10, -10}}};
        if (animated.contains(name)) a.frames.push_back({0, 0, 20, 20, -10, -10});
        out.push_back(a);
    }
    return out;
}

/// The graphics of several levels, each once.
inline std::vector<AnimationData> levelSymbols(const std::vector<int>& levels) {
    std::map<std::string, AnimationData> byName;
    for (int n : levels)
        for (AnimationData& a : levelSymbols(n)) byName.emplace(a.name, std::move(a));
    std::vector<AnimationData> out;
    for (auto& [name, a] : byName) out.push_back(std::move(a));
    return out;
}

/// A symbol library of `symbols` whose every texture is a grey square of the harness.
inline std::unique_ptr<MyLibrary> greyLibrary(plat::headless::Harness& harness,
                                              std::vector<AnimationData> symbols) {
    return std::make_unique<MyLibrary>(
        std::vector<SpriteSheetData>{{"sheet", std::move(symbols)}}, "", [&harness](const std::string& name) {
            return harness.solidTexture(64, 64, plat::Color::rgb(0x808080), name);
        });
}
