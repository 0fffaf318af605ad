#pragma once
// A level scene with the game's processes in the game's order, for the rules and the guards:
// levels load through the level loader (tests may set their own layouts), taps arrive through
// the engine's pointer signal, sounds play from a small pack into the headless audio, and the
// scene hangs in the engine's tree so that tweens and clips advance with frames.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "HeroFixture.hpp"
#include "LevelFixture.hpp"
#include "core/components/DisplayComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/GuardComponent.hpp"
#include "core/components/HeroComponent.hpp"
#include "core/components/LayerComponent.hpp"
#include "core/process/DisplayProcess.hpp"
#include "core/process/GameLogic.hpp"
#include "core/process/GuardProcess.hpp"
#include "core/process/HeroProcess.hpp"
#include "platform/Assets.hpp"
#include "platform/Movie.hpp"

class RulesFixture : public LevelFixture {
protected:
    static constexpr double hurtScale = 0.5;  // drawing scale of the hurt clip
    static constexpr int smackFrames = 20;    // the smack clip lasts 2/3 s, longer than its turn

    RulesFixture() {
        std::vector<AnimationData> symbols = levelSymbols(1);
        auto clip = [](const std::string& name, double scale = 1, int frames = 2) {
            AnimationData a{"fx." + name, scale, {}};
            for (int i = 0; i < frames; ++i) a.frames.push_back({0, 0, 20, 20, -10, -10});
            return a;
        };
        for (const char* name : {"Trampoline", "TrampolineAngle", "Coin", "BarrelSide", "Torch"})
            symbols.push_back(clip(name));
        for (const AnimationData& a : heroSymbols()) symbols.push_back(a);
        symbols.push_back(clip(GuardProcess::hurtClip, 1 / hurtScale, 3));
        symbols.push_back(clip(GuardProcess::smackClip, 1, smackFrames));
        for (const char* name : {"MetalNail", "CastleBlock3"})
            symbols.push_back({std::string("items.") + name, 1, {{0, 0, 20, 20, -10, -10}}});
        library = greyLibrary(harness, symbols);
        Game::library = library.get();
        Main::random = &random;
        Main::engine = &harness.engine();
        loadSounds();

        Main::view = plat::Node::make("view");
        harness.engine().root().addChild(Main::view);
        system.registerStaticProcess<DisplayProcess>(Interests::any(37));
        system.registerProcess<GameLogic>(Interests::any(GameLogicComponent::bit));
        system.registerProcess<GuardProcess>(Interests::all(GuardComponent::bit | BodyComponent::bit));
        system.registerProcess<HeroProcess>(Interests::any(HeroComponent::bit));
        scene = std::make_shared<DisplayComponent>();
        auto sceneEntity = std::make_shared<Entity>();
        sceneEntity->addComponent(scene);
        system.addEntity(sceneEntity);
        Game::set_running(true);
    }
    ~RulesFixture() override {
        Game::set_running(false);
        PhysicsProcess::set_simulate(false);
        for (auto& e : system.getAllEntities()) system.removeEntity(*e);
        system.run();
        Main::view->detach();
        Main::view = nullptr;
        Main::engine = nullptr;
        Main::pack = nullptr;
        Main::audio = nullptr;
        DisplayProcess::yOffset = 0;
    }

    /// Builds `layout` as level 1 of the table.
    void load(const SceneLayout& layout) {
        LevelLoader::levels = {layout};
        LevelLoader::loadLevel(system, 1);
    }
    /// Level 1 of the game's own table.
    void loadLevelOne() {
        LevelLoader::levels = savedLevels;
        LevelLoader::loadLevel(system, 1);
    }

    /// The rules entity, as the end of the pan into a level adds it.
    std::shared_ptr<Entity> startRules() {
        rules = std::make_shared<Entity>();
        rules->addComponent(std::make_shared<GameLogicComponent>());
        system.addEntity(rules);
        return rules;
    }

    /// A tap where the scene point (x, y) is drawn (the view is not scaled here).
    void tap(double x, double y) { harness.press(x, y + scene->container->y.get()); }
    void frames(double seconds, double dt = 1.0 / 60) { harness.run(seconds, dt); }
    /// One logic step after a frame of one step's length, as the stepper runs them.
    void step() {
        harness.frame(1.0 / 30);
        system.run();
    }

    std::size_t played(const std::string& effect) {
        const auto& all = harness.audio().started();
        return static_cast<std::size_t>(std::count_if(
            all.begin(), all.end(), [&](const auto& s) { return s.sound == "sound/SFX/ZUB2 - " + effect; }));
    }

    std::shared_ptr<Entity> firstWithGraphic(const std::string& name) const {
        auto all = withGraphic(name);
        return all.empty() ? nullptr : all.front();
    }
    static plat::AnimationSprite* clipOf(const std::shared_ptr<Entity>& e) {
        return dynamic_cast<plat::AnimationSprite*>(e->getComponent<GraphicsComponent>()->mc->sprite());
    }
    static bool hasBody(const std::shared_ptr<Entity>& e) {
        return e->getComponent<BodyComponent>() != nullptr;
    }

    plat::SplitMix64Random random{11};
    std::shared_ptr<DisplayComponent> scene;
    std::shared_ptr<Entity> rules;

private:
    // Every effect of the pack as a short silent sound, so that what plays is recorded.
    void loadSounds() {
        std::map<std::string, std::string> files;
        for (const auto& [name, bytes] : fixture::startupFiles())
            if (name.rfind("sound/SFX/", 0) == 0) files[name] = bytes;
        const fixture::Pack pack = fixture::writePack(fixture::scratchDir("rules-sounds"), files);
        plat::AssetDecoders decoders;
        decoders.sound = [this](const std::string& name, std::span<const std::byte> bytes) {
            return harness.audio().decode(name, bytes);
        };
        Main::pack = std::make_shared<plat::AssetPack>(plat::AssetPack::load(pack.dir, pack.list, decoders));
        Main::audio = &harness.audio();
        std::filesystem::remove_all(pack.dir.parent_path());
    }
};

/// A layout item of `type` named `name`.
inline LayoutItem placed(ObjectType type, std::string name, double x, double y, double scaleX = 1) {
    return item(type, std::move(name), x, y, scaleX, 1);
}
