/*
 * Loads the level table and installs a grey symbol library and the harness's random source in the
 * globals that game code reads. A test then loads levels against those globals and can look up the
 * resulting entities by graphic name. The destructor clears the globals, which point into this
 * fixture's own members.
 */
#pragma once
// The physics world plus a symbol library of plain pictures for every graphic the level
// table uses, so that whole levels load headless.
#include <memory>
#include <vector>

#include "LevelSymbols.hpp"
#include "Main.hpp"
#include "PhysicsFixture.hpp"
#include "core/Game.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "data/MyLibrary.hpp"
#include "platform/Services.hpp"
#include "platform/headless/Harness.hpp"

class LevelFixture : public PhysicsFixture {
protected:
    LevelFixture() {
        LevelLoader::loadLevelTable();
        // The table is shared by the whole program, so this copy lets the destructor undo whatever
        // a test changes in it.
        savedLevels = LevelLoader::levels;
        std::vector<AnimationData> symbols = levelSymbols(1);
        for (const char* name :
             {"Torch", "Trampoline", "TrampolineAngle", "BarrelSide", "TreasureChestOpened", "Coin"})
            symbols.push_back(
                {std::string("more.") + name, 1, {{0, 0, 20, 20, -10, -10}, {0, 0, 20, 20, -10, -10}}});
        symbols.push_back({"CastleBlock3", 0.5, {{0, 0, 20, 20, -10, -10}}});
        library = greyLibrary(harness, symbols);
        Game::library = library.get();
        Main::random = &harness.random();
    }
    ~LevelFixture() override {
        LevelLoader::levels = savedLevels;
        Game::library = nullptr;
        Main::random = nullptr;
    }

    std::vector<std::shared_ptr<Entity>> withGraphic(const std::string& name) const {
        std::vector<std::shared_ptr<Entity>> out;
        for (const auto& e : system.getAllEntities())
            if (auto g = e->getComponent<GraphicsComponent>(); g && g->name == name) out.push_back(e);
        return out;
    }

    // Declared before the library built from it, so it is destroyed after that library.
    plat::headless::Harness harness;
    std::unique_ptr<MyLibrary> library;
    std::vector<SceneLayout> savedLevels;
};
