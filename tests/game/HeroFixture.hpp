#pragma once
// The physics world with a symbol library that holds level 1's graphics and the hero's clips,
// for the tests of the platform map and the hero's set-up.
#include <memory>
#include <string>
#include <vector>

#include "LevelSymbols.hpp"
#include "Main.hpp"
#include "PhysicsFixture.hpp"
#include "core/Game.hpp"
#include "core/components/HeroComponent.hpp"
#include "data/HeroData.hpp"
#include "data/MyLibrary.hpp"
#include "platform/headless/Harness.hpp"

/// Frame records of the hero's clips and effects, `frames` frames each.
inline std::vector<AnimationData> heroSymbols() {
    std::vector<AnimationData> out;
    auto clip = [&](const std::string& name, int frames, double storedScale = 1) {
        AnimationData a{"hero." + name, storedScale, {}};
        for (int i = 0; i < frames; ++i) a.frames.push_back({0, 0, 20, 20, -10, -10});
        out.push_back(a);
    };
    clip("ArcherIdle", 20);
    clip("ArcherGrabItem", 24);
    clip("ArcherJump", 7);
    clip("ArcherJumpFall", 4);
    clip("ArcherJumpLand", 6);
    clip("ArcherRun", 30);
    clip("ArcherSlideStop", 9);
    clip("CoinGrab", 24);
    clip("HandIconTap", 10);
    clip("TreasureChestOpened", 12);
    clip("TreasureChestNewOpened", 12, 2);  // art stored at twice its size
    clip("Diamond", 2);
    return out;
}

class HeroFixture : public PhysicsFixture {
protected:
    HeroFixture() {
        std::vector<AnimationData> symbols = levelSymbols(1);
        for (const AnimationData& a : heroSymbols()) symbols.push_back(a);
        library = greyLibrary(harness, symbols);
        Game::library = library.get();
        Main::random = &harness.random();
    }
    ~HeroFixture() override {
        Game::library = nullptr;
        Main::random = nullptr;
    }

    /// A ground piece at (x, y), as the level loader builds it.
    std::shared_ptr<Entity> ground(const std::string& name, double x, double y, double scaleX = 1) {
        return addItem(item(ObjectType::Ground, name, x, y, scaleX));
    }

    /// The map of the ground in the world, joined but not folded or sorted.
    std::vector<Platform> joined() {
        HeroComponent hero;
        HeroData::calculatePlatformData(hero);
        return hero.platforms;
    }

    plat::headless::Harness harness;
    std::unique_ptr<MyLibrary> library;
};
