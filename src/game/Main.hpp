#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/Formats.hpp"

namespace plat {
class Ads;
class Analytics;
class AssetPack;
class Audio;
class Engine;
class FillSprite;
class ImageSprite;
class Node;
class Random;
class Script;
class Sprite;
class Storage;
}  // namespace plat

/// What the program hands to the game at start-up; every part lives for the whole run.
struct GameServices {
    plat::Engine& engine;
    plat::Storage& storage;
    plat::Audio& audio;
    plat::Analytics& analytics;
    plat::Ads& ads;
    plat::Random& random;
    std::filesystem::path packDir;          // the folder of the pack "game-assets"
    std::filesystem::path packList;         // its file list
    std::optional<int> level;               // development: enter this level straight after loading
    bool debugPhysics = false;              // development: draw the bodies' outlines
    std::shared_ptr<plat::AssetPack> pack;  // tools: a pack loaded before, used at once
};

/// Start-up and the root of the picture.
class Main {
public:
    /// The game's state that must exist before start-up: the level table and the transition
    /// manager on the engine root.
    static void staticInitialisation(plat::Engine& engine);
    /// The entry point, called once by the program after it made the engine: static
    /// initialisation, the body catalogue, then the asset pack loads behind a small loading bar.
    static void main(const GameServices& services);
    /// Listener of the load's progress; the bar does not follow it.
    static void drawPreloader();
    /// The pack has loaded: services, root nodes, screen fitting, then the splash.
    static void onSuccess(std::shared_ptr<plat::AssetPack> loaded);
    /// Creates the game and initialises sound, scenery, storage and screens.
    static void startGame();
    /// Drops every static of the start-up, for a fresh start in tests.
    static void reset();

    static inline plat::Engine* engine = nullptr;
    static inline plat::Storage* storage = nullptr;
    static inline plat::Audio* audio = nullptr;
    static inline plat::Analytics* analytics = nullptr;
    static inline plat::Ads* ads = nullptr;
    static inline plat::Random* random = nullptr;
    /// A uniform draw in [0, 1) from `random`; 0 while there is none (tests that set none).
    static double uniform();
    static inline std::optional<int> startLevel;

    static inline std::shared_ptr<plat::AssetPack> pack;
    static inline plat::Json texts;
    static inline std::shared_ptr<plat::Node> logicEntity;
    static inline std::shared_ptr<plat::Node> backgroundEntity;
    static inline std::shared_ptr<plat::ImageSprite> background;
    static inline std::shared_ptr<plat::Node> view;
    static inline std::shared_ptr<plat::Sprite> viewSprite;
    static inline std::shared_ptr<plat::Script> globalScript;
    static inline std::shared_ptr<plat::Node> cloudEntity;
    static inline std::shared_ptr<plat::Node> parallaxEntity;
    static inline std::shared_ptr<plat::Node> castleBackgroundEntity;
    static inline std::shared_ptr<plat::FillSprite> bar;
    static inline std::shared_ptr<plat::Node> loadbarEntity;
};
