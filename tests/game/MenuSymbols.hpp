#pragma once
// Sprite-sheet records for the title screen and the level select, for test packs: 20 x 20
// frames centred on their anchor; the interface stills stored at scale 2 as the real sheet has
// them, the title's animations with two frames.
#include <set>
#include <string>
#include <vector>

#include "data/TitleLayout.hpp"
#include "rendering/AnimationData.hpp"

inline std::vector<AnimationData> menuSymbols() {
    const SpriteData frame{0, 0, 20, 20, -10, -10};
    const std::set<std::string> animated = {"DeathKnightIdle", "Diamond", "TreasureChestOpened",
                                            "Barrel",          "Box",     "Key"};
    const std::set<std::string> halfSize = {"Title", "PlayButton", "SettingsButton", "MusicButton",
                                            "SoundButton"};
    const std::set<std::string> notShown = {"PopOutButton", "FacebookButton", "QuadrelGamesButton",
                                            "TwitterButton"};
    std::set<std::string> names = {"XCover", "MoreGamesButton", "NextButton"};
    for (const LayoutLayer& layer : titleLayout().layers)
        for (const LayoutItem& item : layer.items)
            if (!notShown.contains(item.name)) names.insert(item.name);
    std::vector<AnimationData> out;
    for (const std::string& name : names) {
        AnimationData a{"menu." + name, halfSize.contains(name) ? 2.0 : 1.0, {frame}};
        if (animated.contains(name)) a.frames.push_back(frame);
        out.push_back(a);
    }
    out.push_back({"menu.EmptyButton", 1, std::vector<SpriteData>(4, frame)});
    out.push_back({"menu.LevelFont", 2, std::vector<SpriteData>(50, frame)});
    return out;
}
